#pragma once

#include <cstdint>

// Hot inner loops with run-time dispatch: each call runs the best variant the
// processor supports (AVX-512, AVX2, SSE4, SSSE3 or plain scalar code), chosen
// once per process. Sums may be taken in another order than a plain loop
// would, so results match a serial loop only to rounding. All [any]: no
// allocation, no lock, no state.
namespace Simd {

// sum_j a[j] * b[j] over n values.
float Dot(const float* a, const float* b, uint32_t n);

// out[m] = sum_j h[j] * x[m * uStride + j], for m < uOutputs: a FIR over
// consecutive inputs (uStride 1) or a decimating one (keeping every
// uStride-th output). x holds (uOutputs - 1) * uStride + uTaps values.
void StridedFir(const float* h, uint32_t uTaps, const float* x, uint32_t uStride, uint32_t uOutputs, float* out);

// Polyphase interpolation by uPhases: out[n * uPhases + p] =
// sum_j hT[j * uPhases + p] * x[n + j] for n < uInputs, p < uPhases. hT holds
// the phase filters transposed (uTaps rows of uPhases coefficients); x holds
// uInputs + uTaps - 1 values.
void PolyphaseInterpolate(const float* hT, uint32_t uPhases, uint32_t uTaps, const float* x, uint32_t uInputs,
                          float* out);

// Interleaved complex (re, im, ...) over n values: acc[k] += a[k] * b[k];
// acc apart from a and b.
void ComplexMultiplyAccumulate(uint32_t n, const float* a, const float* b, float* acc);

// A waveshaper's table reading over n samples in place. The position
// (v - fLo) * fScale, v the sample (bSymmetric: its magnitude), is clamped
// to [0, fTop] (NaN to 0) and truncated to the index i; the value is
// t[i] + (position - i) (t[i + 1] - t[i]), its sign restored when
// bSymmetric. bLog reads at Warp(v) = sign(v) ln(49 |v| + 1) / ln 50
// instead of v and maps the value back through the inverse, both by Cephes'
// single-precision polynomials. Below 1e-6 in magnitude the result fades to
// the input, which passes unchanged below 1e-7. pTable holds fTop + 2 values.
void ShapeThroughTable(float* x, uint32_t n, const float* pTable, float fLo, float fScale, float fTop, bool bSymmetric,
                       bool bLog);

// The gains around a per-sample shape: u = x fIn, d = u fDrive, and
// x = (shape(d) fWet + u fDry) fOut.
struct ShapeGains {
    float fIn, fDrive, fWet, fDry, fOut;
};
// The shape atan(fSlope d) over n samples in place: a polynomial arctangent
// within 3 float roundings (ULP) of the library's, the gains multiplied
// together before the loop (a rounding or two apart from the products above).
void ArctangentShape(float* x, uint32_t n, const ShapeGains& gains, float fSlope);

// A curve table's reading over n samples in place: d = u fDrive fScale,
// position p = |d| uHalf on the side of d's sign (pCurve interleaves the
// positive and negative sides, uHalf + 1 points each, scaled by 32767);
// p at or beyond uHalf (or NaN) holds the end value. The interpolation's
// division by 32767 and sum are taken in double, as the table is defined.
void CurveTableShape(float* x, uint32_t n, const ShapeGains& gains, float fScale, const float* pCurve,
                     uint32_t uHalf);

} // namespace Simd
