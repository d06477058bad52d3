#include "base/ZeroPageBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

// Below this a mapping of its own wastes more than the pages it leaves
// untouched; the heap serves.
constexpr size_t kMapThreshold = 64 * 1024;
constexpr size_t kAlignment = ZeroPageStorage::kAlignment;

} // namespace

void* ZeroPageStorage::Allocate(size_t uBytes)
{
    if (uBytes == 0)
        return nullptr;
    if (uBytes < kMapThreshold) {
        // aligned_alloc wants a multiple of the alignment.
        const size_t uRounded = (uBytes + kAlignment - 1) / kAlignment * kAlignment;
        void* p = std::aligned_alloc(kAlignment, uRounded);
        if (p == nullptr)
            throw std::bad_alloc();
        std::memset(p, 0, uRounded);
        return p;
    }
    return AllocatePages(uBytes);
}

void* ZeroPageStorage::AllocatePages(size_t uBytes)
{
    if (uBytes == 0)
        return nullptr;
    // A fresh anonymous mapping reads as zero and has no resident pages.
    void* p = mmap(nullptr, uBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

void ZeroPageStorage::Free(void* p, size_t uBytes)
{
    if (p == nullptr)
        return;
    if (uBytes < kMapThreshold)
        std::free(p);
    else
        FreePages(p, uBytes);
}

void ZeroPageStorage::FreePages(void* p, size_t uBytes)
{
    if (p != nullptr)
        munmap(p, uBytes);
}
