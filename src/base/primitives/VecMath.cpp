/*
 * Runs plain element-by-element loops over arrays the caller owns: real and complex arithmetic,
 * logarithms, channel interleaving, clamping and reductions. Several float and double overloads
 * share a template, and the complex products choose among three loops by how their arrays overlap.
 * No state is kept between calls, so they may come in any order. The Util functions at the end add
 * floors, empty-input rules and mixed precision on top of the same kind of loop.
 */
#include "base/primitives/VecMath.h"

#include "base/primitives/Copy.h"

#include <cmath>
#include <cstddef>

namespace VecMath {

void AddScalar(uint32_t n, float* x, float c)
{
    for (uint32_t i = 0; i < n; ++i)
        x[i] += c;
}

void Add(uint32_t n, const float* a, float* b)
{
    for (uint32_t i = 0; i < n; ++i)
        b[i] = a[i] + b[i];
}

void Add(uint32_t n, const float* a, const float* b, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = a[i] + b[i];
}

void MultiplyAdd(uint32_t n, const float* a, const float* b, float* c)
{
    for (uint32_t i = 0; i < n; ++i)
        c[i] = a[i] * b[i] + c[i];
}

void ScaleAdd(uint32_t n, const float* a, float gain, float* c)
{
    for (uint32_t i = 0; i < n; ++i)
        c[i] = a[i] * gain + c[i];
}

void Scale(uint32_t n, float* x, float gain)
{
    for (uint32_t i = 0; i < n; ++i)
        x[i] *= gain;
}

void Scale(uint32_t n, double* x, double gain)
{
    for (uint32_t i = 0; i < n; ++i)
        x[i] *= gain;
}

void Scale(uint32_t n, const float* in, float gain, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = in[i] * gain;
}

void Multiply(uint32_t n, const float* a, float* b)
{
    for (uint32_t i = 0; i < n; ++i)
        b[i] = a[i] * b[i];
}

void Multiply(uint32_t n, const float* a, const float* b, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = a[i] * b[i];
}

namespace {

// Compares addresses as integers, because ordering pointers into different arrays is not defined
// by the language. The ranges are half-open, so arrays that merely touch count as apart: 8 floats
// at address 1000 end at 1032, and an array starting at 1032 is disjoint from them.
template <typename T>
inline bool Disjoint(const T* p, const T* q, uint32_t uCount)
{
    const auto pBegin = reinterpret_cast<uintptr_t>(p), qBegin = reinterpret_cast<uintptr_t>(q);
    // Widened before the multiplication, so the byte count is not limited to 32 bits where
    // addresses are wider.
    const uintptr_t uBytes = uintptr_t(uCount) * sizeof(T);
    return pBegin + uBytes <= qBegin || qBegin + uBytes <= pBegin;
}

// Both parts are read before either is written, so out may be a or b.
template <typename T>
inline void ComplexMultiplyAnyLoop(uint32_t n, const T* a, const T* b, T* out)
{
    for (size_t k = 0; k < n; ++k) {
        const T ar = a[2 * k], ai = a[2 * k + 1];
        const T br = b[2 * k], bi = b[2 * k + 1];
        // For example (1 + 2i)(3 + 4i) gives 3 - 8 = -5 here and 4 + 6 = 10 for the imaginary
        // part.
        out[2 * k] = ar * br - ai * bi;
        out[2 * k + 1] = ar * bi + ai * br;
    }
}

// The same with the output known apart from the sources, which lets the
// interleaved halves vectorise.
template <typename T>
inline void ComplexMultiplyDisjointLoop(uint32_t n, const T* __restrict a, const T* __restrict b, T* __restrict out)
{
    for (size_t k = 0; k < n; ++k) {
        const T ar = a[2 * k], ai = a[2 * k + 1];
        const T br = b[2 * k], bi = b[2 * k + 1];
        out[2 * k] = ar * br - ai * bi;
        out[2 * k + 1] = ar * bi + ai * br;
    }
}

// In place over b with a apart from b.
template <typename T>
inline void ComplexMultiplyIntoLoop(uint32_t n, const T* __restrict a, T* __restrict b)
{
    for (size_t k = 0; k < n; ++k) {
        const T ar = a[2 * k], ai = a[2 * k + 1];
        const T br = b[2 * k], bi = b[2 * k + 1];
        b[2 * k] = ar * br - ai * bi;
        b[2 * k + 1] = ar * bi + ai * br;
    }
}

// Identical arrays are allowed, so restrict is used only once the arrays are
// seen to be apart.
template <typename T>
inline void ComplexMultiplyLoop(uint32_t n, const T* a, const T* b, T* out)
{
    const uint32_t uValues = 2 * n;
    if (out == b && Disjoint(a, b, uValues))
        ComplexMultiplyIntoLoop(n, a, out);
    else if (Disjoint(out, a, uValues) && Disjoint(out, b, uValues))
        ComplexMultiplyDisjointLoop(n, a, b, out);
    else
        ComplexMultiplyAnyLoop(n, a, b, out);
}

// Stereo has its own loop with the two channel pointers held in restrict locals, so the compiler
// need not reload them from in after each write. Left {1, 2} and right {5, 6} become {1, 5, 2, 6}.
template <typename T>
inline void InterleaveLoop(uint32_t channels, uint32_t frames, const T* const* in, T* __restrict out)
{
    if (channels == 2) {
        const T* __restrict left = in[0];
        const T* __restrict right = in[1];
        for (size_t f = 0; f < frames; ++f) {
            out[2 * f] = left[f];
            out[2 * f + 1] = right[f];
        }
        return;
    }
    for (size_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < channels; ++c)
            out[size_t(f) * channels + c] = in[c][f];
}

// The inverse of InterleaveLoop, with the same stereo branch. In the general loop with 3 channels,
// frame 2 of channel 1 is read from in[2 * 3 + 1], which is in[7].
template <typename T>
inline void DeinterleaveLoop(uint32_t channels, uint32_t frames, const T* __restrict in, T* const* out)
{
    if (channels == 2) {
        T* __restrict left = out[0];
        T* __restrict right = out[1];
        for (size_t f = 0; f < frames; ++f) {
            left[f] = in[2 * f];
            right[f] = in[2 * f + 1];
        }
        return;
    }
    for (size_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < channels; ++c)
            out[c][f] = in[size_t(f) * channels + c];
}

} // namespace

// Passing b as source and destination selects the in-place restrict loop when a is apart from b.
// Squaring an array, with a equal to b, falls through to the loop that allows overlap.
void ComplexMultiply(uint32_t n, const float* a, float* b)
{
    ComplexMultiplyLoop(n, a, b, b);
}

void ComplexMultiply(uint32_t n, const float* a, const float* b, float* out)
{
    ComplexMultiplyLoop(n, a, b, out);
}

void ComplexMultiply(uint32_t n, const double* a, double* b)
{
    ComplexMultiplyLoop(n, a, b, b);
}

void Log(uint32_t n, const float* in, float* out)
{
    for (uint32_t i = 0; i < n; ++i) {
        const float v = in[i];
        // Both comparisons are strict, so 1e-36 itself reaches std::log and gives about -82.9. The
        // replacement is finite, so later sums and scalings do not start from an infinity. NaN
        // fails both comparisons and stays NaN.
        out[i] = (v > -1e-36f && v < 1e-36f) ? -1e35f : std::log(v);
    }
}

void Log(uint32_t n, const double* in, double* out)
{
    for (uint32_t i = 0; i < n; ++i) {
        const double v = in[i];
        out[i] = (v > -1e-36 && v < 1e-36) ? -1e35 : std::log(v);
    }
}

void Interleave(uint32_t channels, uint32_t frames, const float* const* in, float* out)
{
    // With one channel the two layouts are the same, so no reordering is needed; the double
    // overload sends this case through the general loop.
    if (channels == 1) {
        Util::Copy<float>(frames, in[0], out);
        return;
    }
    InterleaveLoop(channels, frames, in, out);
}

void Interleave(uint32_t channels, uint32_t frames, const double* const* in, double* out)
{
    InterleaveLoop(channels, frames, in, out);
}

void Deinterleave(uint32_t channels, uint32_t frames, const float* in, float* const* out)
{
    if (channels == 1) {
        Util::Copy<float>(frames, in, out[0]);
        return;
    }
    DeinterleaveLoop(channels, frames, in, out);
}

void Deinterleave(uint32_t channels, uint32_t frames, const double* in, double* const* out)
{
    DeinterleaveLoop(channels, frames, in, out);
}

void Abs(uint32_t n, const float* in, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = std::fabs(in[i]);
}

// Source and destination may be the same array because each element is read before it is written
// and no later step reads it again.
void Abs(uint32_t n, float* x)
{
    Abs(n, x, x);
}

float Sum(uint32_t n, const float* x)
{
    // Single precision can swallow small terms after large ones: {16777216, 1, 1} sums to
    // 16777216. Reordering the loop or widening the total would change results.
    float fSum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        fSum += x[i];
    return fSum;
}

namespace {

template <typename T>
inline T MaxLoop(uint32_t n, const T* x)
{
    if (n == 0)
        return T(0);
    // Starts from the first element, not from 0, so {-3, -1} gives -1. A NaN in first place stays
    // the result, as no comparison with it is true, while a later NaN is skipped.
    T m = x[0];
    for (uint32_t i = 1; i < n; ++i)
        m = x[i] > m ? x[i] : m;
    return m;
}

} // namespace

float Max(uint32_t n, const float* x)
{
    return MaxLoop(n, x);
}

double Max(uint32_t n, const double* x)
{
    return MaxLoop(n, x);
}

uint32_t MinIndex(uint32_t n, const float* x, float* pMinimum)
{
    if (n == 0)
        return 0;
    uint32_t uIndex = 0;
    float m = x[0];
    for (uint32_t i = 1; i < n; ++i) {
        // The strict comparison keeps the earliest of equal values: {3, 1, 1} gives index 1.
        if (x[i] < m) {
            m = x[i];
            uIndex = i;
        }
    }
    if (pMinimum)
        *pMinimum = m;
    return uIndex;
}

// out may be the same array as in, since element k is written only after the input up to 2k + 1
// has been read. The squares are formed in float, so a part above roughly 1.8e19 gives infinity.
void ComplexMagnitude(uint32_t n, const float* in, float* out)
{
    for (size_t k = 0; k < n; ++k) {
        const float re = in[2 * k], im = in[2 * k + 1];
        out[k] = std::sqrt(re * re + im * im);
    }
}

void Magnitude(uint32_t n, const double* re, const double* im, double* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

void ClampMin(uint32_t n, float* x, float floor)
{
    for (uint32_t i = 0; i < n; ++i)
        x[i] = floor > x[i] ? floor : x[i];
}

void ClampMin(uint32_t n, double* x, double floor)
{
    for (uint32_t i = 0; i < n; ++i)
        x[i] = floor > x[i] ? floor : x[i];
}

// A false comparison keeps the element, so NaN passes through and does not become the ceiling.
void ClampMax(uint32_t n, float* x, float ceiling)
{
    for (uint32_t i = 0; i < n; ++i)
        x[i] = x[i] > ceiling ? ceiling : x[i];
}

void ImagPart(uint32_t n, const float* in, float* out)
{
    for (size_t k = 0; k < n; ++k)
        out[k] = in[2 * k + 1];
}

// Overlap would break the loop: with out equal to re, writing out[1] for k = 0 replaces re[1]
// before k = 1 reads it.
void MakeComplex(uint32_t n, const float* re, const float* im, float* out)
{
    if (!re && !im)
        return;
    for (size_t k = 0; k < n; ++k) {
        out[2 * k] = re ? re[k] : 0.0f;
        out[2 * k + 1] = im ? im[k] : 0.0f;
    }
}

void Sqrt(uint32_t n, const float* in, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = std::sqrt(in[i]);
}

void Sqrt(uint32_t n, float* x)
{
    Sqrt(n, x, x);
}

} // namespace VecMath

namespace Util {

void VectorMinMax(uint32_t n, const float* x, float* pMinimum, float* pMaximum)
{
    // Without this return an empty array would still write Max's 0 to *pMaximum while *pMinimum
    // stayed untouched.
    if (n == 0)
        return;
    VecMath::MinIndex(n, x, pMinimum);
    *pMaximum = VecMath::Max(n, x);
}

void VectorComplexReciprocal(uint32_t n, double* z, double floor)
{
    // Written as a negated comparison so that a NaN floor is rejected too.
    if (!z || n == 0 || !(floor > 0.0))
        return;
    const double floorSquared = floor * floor;
    const double floorReciprocal = 1.0 / floor;
    for (size_t k = 0; k < n; ++k) {
        const double re = z[2 * k], im = z[2 * k + 1];
        const double m = re * re + im * im;
        // Comparing squares avoids a root per value. With a floor of 0.1, (0.03, 0.04) has m =
        // 0.0025, below 0.01, and becomes (10, 0); (3, 4) has m = 25 and becomes (0.12, -0.16). A
        // value exactly at the floor is divided normally.
        if (floorSquared > m) {
            z[2 * k] = floorReciprocal;
            z[2 * k + 1] = 0.0;
        } else {
            z[2 * k] = re / m;
            z[2 * k + 1] = -im / m;
        }
    }
}

float VectorNorm(uint32_t n, const float* x)
{
    double dSum = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        // The float variable rounds each square before it joins the double total; squaring in
        // double would change the result's last digits.
        const float fSquare = x[i] * x[i];
        dSum += fSquare;
    }
    return static_cast<float>(std::sqrt(dSum));
}

} // namespace Util
