/*
 * Defines the block copies, moves, fills and clears for the individual element types. Each
 * specialisation only forwards to one of three local templates, which hold the zero-count check
 * and take their byte length from ByteCount. Zero is a fill with zero and so shares the memset
 * path of FillElements.
 */
#include "base/primitives/Fill.h"

#include <cstring>

namespace Util {

namespace {

// Counted in size_t, so that a count of 2^30 floats or more copies all of
// them instead of a wrapped 32-bit byte length.
template <typename T>
size_t ByteCount(uint32_t uCount) {
    return size_t(uCount) * sizeof(T);
}

// memcpy, memmove and memset with a null pointer are undefined even for 0
// bytes, so a count of 0 returns before touching them.
template <typename T>
void CopyElements(uint32_t uCount, const T* pSource, T* pDestination) {
    if (uCount != 0)
        std::memcpy(pDestination, pSource, ByteCount<T>(uCount));
}

// memmove instead of memcpy, so shifting samples within one buffer works in either direction.
template <typename T>
void MoveElements(uint32_t uCount, const T* pSource, T* pDestination) {
    if (uCount != 0)
        std::memmove(pDestination, pSource, ByteCount<T>(uCount));
}

template <typename T>
void FillElements(uint32_t uCount, T* pDestination, T value) {
    if (uCount == 0)
        return;
    // Zero is all zero bytes for int and for IEEE floats, so memset can write it. NaN compares
    // unequal and takes the loop.
    if (value == T(0)) {
        std::memset(pDestination, 0, ByteCount<T>(uCount));
        return;
    }
    for (uint32_t i = 0; i < uCount; ++i)
        pDestination[i] = value;
}

} // namespace

// Copy.h declares the general template without a body, so an element type needs its own definition
// like this one to link.
template <>
void Copy<int32_t>(uint32_t uCount, const int32_t* pSource, int32_t* pDestination) {
    CopyElements(uCount, pSource, pDestination);
}

template <>
void Copy<uint32_t>(uint32_t uCount, const uint32_t* pSource, uint32_t* pDestination) {
    CopyElements(uCount, pSource, pDestination);
}

template <>
void Copy<double>(uint32_t uCount, const double* pSource, double* pDestination) {
    CopyElements(uCount, pSource, pDestination);
}

template <>
void Move<float>(uint32_t uCount, const float* pSource, float* pDestination) {
    MoveElements(uCount, pSource, pDestination);
}

template <>
void Move<double>(uint32_t uCount, const double* pSource, double* pDestination) {
    MoveElements(uCount, pSource, pDestination);
}

template <>
void Fill<int>(uint32_t uCount, int* pDestination, int value) {
    FillElements(uCount, pDestination, value);
}

template <>
void Fill<float>(uint32_t uCount, float* pDestination, float value) {
    FillElements(uCount, pDestination, value);
}

template <>
void Fill<double>(uint32_t uCount, double* pDestination, double value) {
    FillElements(uCount, pDestination, value);
}

template <>
void Zero<float>(uint32_t uCount, float* pDestination) {
    FillElements(uCount, pDestination, 0.0f);
}

template <>
void Zero<double>(uint32_t uCount, double* pDestination) {
    FillElements(uCount, pDestination, 0.0);
}

// The count is in bytes already, so no element size is applied.
void ZeroBytes(uint32_t uCount, void* pDestination) {
    if (uCount != 0)
        std::memset(pDestination, 0, uCount);
}

} // namespace Util
