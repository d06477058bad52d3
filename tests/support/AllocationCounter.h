#pragma once

// Replaces the global allocation functions with ones that forward to malloc
// and free and count allocations and frees, on the calling thread, while an
// AllocationCounter runs.
//
// The replacements are definitions: include this header in exactly one
// translation unit of an executable (a second one fails to link). Tests that
// include it therefore get an executable of their own, or are the only such
// file in theirs.

#include <cstddef>
#include <cstdlib>
#include <new>

// Counts the allocations and frees made on this thread from its construction
// on, except while paused, and keeps the size of the largest. One at a time
// per thread.
class AllocationCounter {
public:
    AllocationCounter() { s_uCount = 0, s_uFrees = 0, s_uLargest = 0, s_bCounting = true; }
    ~AllocationCounter() { s_bCounting = false; }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    void Pause() { s_bCounting = false; }
    void Resume() { s_bCounting = true; }
    // Stops counting and returns the count, so that the check reading it
    // is not counted itself.
    std::size_t Stop()
    {
        Pause();
        return s_uCount;
    }
    // The frees counted so far (of non-null pointers); read it after Stop.
    std::size_t GetFrees() const { return s_uFrees; }
    // The most bytes one counted allocation asked for; read it after Stop.
    std::size_t GetLargest() const { return s_uLargest; }

    // The replaced operator new's body.
    static void* Allocate(std::size_t uSize)
    {
        Count(uSize);
        if (void* p = std::malloc(uSize ? uSize : 1))
            return p;
        throw std::bad_alloc();
    }
    // The aligned forms' body: aligned_alloc wants a multiple of the alignment.
    static void* AllocateAligned(std::size_t uSize, std::align_val_t alignment)
    {
        Count(uSize);
        const std::size_t uAlign = static_cast<std::size_t>(alignment);
        const std::size_t uRounded = (uSize ? uSize : 1) + uAlign - 1;
        if (uRounded >= uAlign) {
            if (void* p = std::aligned_alloc(uAlign, uRounded - uRounded % uAlign))
                return p;
        }
        throw std::bad_alloc();
    }
    // The replaced operator delete's body.
    static void Free(void* p) noexcept
    {
        if (s_bCounting && p)
            ++s_uFrees;
        std::free(p);
    }

private:
    static void Count(std::size_t uSize)
    {
        if (!s_bCounting)
            return;
        ++s_uCount;
        if (uSize > s_uLargest)
            s_uLargest = uSize;
    }

    static inline thread_local bool s_bCounting = false;
    static inline thread_local std::size_t s_uCount = 0;
    static inline thread_local std::size_t s_uFrees = 0;
    static inline thread_local std::size_t s_uLargest = 0;
};

void* operator new(std::size_t uSize) { return AllocationCounter::Allocate(uSize); }
void* operator new[](std::size_t uSize) { return AllocationCounter::Allocate(uSize); }
void operator delete(void* p) noexcept { AllocationCounter::Free(p); }
void operator delete[](void* p) noexcept { AllocationCounter::Free(p); }
void operator delete(void* p, std::size_t) noexcept { AllocationCounter::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { AllocationCounter::Free(p); }
// The non-throwing forms pair with the deletes above (a temporary buffer of
// std::stable_sort comes from them and goes back through operator delete).
void* operator new(std::size_t uSize, const std::nothrow_t&) noexcept
{
    try {
        return AllocationCounter::Allocate(uSize);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t uSize, const std::nothrow_t&) noexcept
{
    try {
        return AllocationCounter::Allocate(uSize);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { AllocationCounter::Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { AllocationCounter::Free(p); }
// Members with extended alignment are allocated through these.
void* operator new(std::size_t uSize, std::align_val_t alignment)
{
    return AllocationCounter::AllocateAligned(uSize, alignment);
}
void* operator new[](std::size_t uSize, std::align_val_t alignment)
{
    return AllocationCounter::AllocateAligned(uSize, alignment);
}
void* operator new(std::size_t uSize, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocationCounter::AllocateAligned(uSize, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t uSize, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return AllocationCounter::AllocateAligned(uSize, alignment);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { AllocationCounter::Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { AllocationCounter::Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { AllocationCounter::Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { AllocationCounter::Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { AllocationCounter::Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { AllocationCounter::Free(p); }
