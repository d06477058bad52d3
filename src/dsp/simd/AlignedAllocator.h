#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Simd {

// Buffers on 64-byte boundaries: a cache line, the widest vector, and the
// alignment FFTW's aligned plans ask for.
constexpr size_t kAlignment = 64;

// Rounds a count of floats up to whole 64-byte steps, so that arrays laid
// one after another each keep the alignment of the first.
constexpr size_t PadFloats(size_t uCount)
{
    constexpr size_t uStep = kAlignment / sizeof(float);
    return (uCount + uStep - 1) / uStep * uStep;
}

template <class T>
struct AlignedAllocator {
    using value_type = T;

    AlignedAllocator() = default;
    template <class U>
    AlignedAllocator(const AlignedAllocator<U>&)
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{kAlignment})); }
    void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t{kAlignment}); }

    template <class U>
    bool operator==(const AlignedAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const AlignedAllocator<U>&) const
    {
        return false;
    }
};

template <class T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;

} // namespace Simd
