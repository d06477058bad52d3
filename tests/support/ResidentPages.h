#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Resident pages of [p, p + uBytes), as the kernel reports them; SIZE_MAX
// when it cannot tell.
inline size_t ResidentPages(const void* p, size_t uBytes)
{
    const size_t uPage = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t uStart = reinterpret_cast<uintptr_t>(p) / uPage * uPage;
    const size_t uLength = reinterpret_cast<uintptr_t>(p) + uBytes - uStart;
    std::vector<unsigned char> vPages((uLength + uPage - 1) / uPage);
    if (mincore(reinterpret_cast<void*>(uStart), uLength, vPages.data()) != 0)
        return SIZE_MAX;
    size_t n = 0;
    for (unsigned char u : vPages)
        n += u & 1u;
    return n;
}
