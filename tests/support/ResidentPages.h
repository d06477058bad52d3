#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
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

// The process's peak resident memory since the last reset, in bytes; 0 when
// the kernel does not tell.
inline size_t PeakResident()
{
    std::ifstream status("/proc/self/status");
    for (std::string sLine; std::getline(status, sLine);)
        if (sLine.compare(0, 6, "VmHWM:") == 0)
            return size_t(std::stoull(sLine.substr(6))) * 1024;
    return 0;
}

// Brings the peak down to what is resident now.
inline void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
