#pragma once

#include <cstdint>

// Whole-array arithmetic for the DSP inner loops. Plain loops written for the
// compiler's vectoriser (this library builds at -O3, without -ffast-math, so
// results equal the scalar loops exactly; sums run first to last).
// Counts come first, then sources, then scalars, then the destination. Nothing
// is validated: arrays must be long enough and either identical or disjoint
// as each operation allows. All functions are [any], keep no state, never
// allocate or lock.
namespace VecMath {

// x[i] += c
void AddScalar(uint32_t n, float* x, float c);
// b[i] = a[i] + b[i]
void Add(uint32_t n, const float* a, float* b);
// out[i] = a[i] + b[i]
void Add(uint32_t n, const float* a, const float* b, float* out);
// c[i] = a[i] * b[i] + c[i]
void MultiplyAdd(uint32_t n, const float* a, const float* b, float* c);
// c[i] = a[i] * gain + c[i]
void ScaleAdd(uint32_t n, const float* a, float gain, float* c);
// x[i] *= gain
void Scale(uint32_t n, float* x, float gain);
void Scale(uint32_t n, double* x, double gain);
// out[i] = in[i] * gain
void Scale(uint32_t n, const float* in, float gain, float* out);
// b[i] = a[i] * b[i]
void Multiply(uint32_t n, const float* a, float* b);
// out[i] = a[i] * b[i]
void Multiply(uint32_t n, const float* a, const float* b, float* out);

// Interleaved complex (re, im, re, im, ...), n complex values, no conjugation.
// b[k] = a[k] * b[k]
void ComplexMultiply(uint32_t n, const float* a, float* b);
// out[k] = a[k] * b[k]
void ComplexMultiply(uint32_t n, const float* a, const float* b, float* out);
// b[k] = a[k] * b[k]
void ComplexMultiply(uint32_t n, const double* a, double* b);

// Natural logarithm; values strictly inside (-1e-36, 1e-36) give -1e35 in
// place of the logarithm of zero; negative values give NaN.
void Log(uint32_t n, const float* in, float* out);
void Log(uint32_t n, const double* in, double* out);

// out[f * channels + c] = in[c][f]. The channel arrays and out are disjoint.
void Interleave(uint32_t channels, uint32_t frames, const float* const* in, float* out);
void Interleave(uint32_t channels, uint32_t frames, const double* const* in, double* out);
// out[c][f] = in[f * channels + c]. in and the channel arrays are disjoint.
void Deinterleave(uint32_t channels, uint32_t frames, const float* in, float* const* out);
void Deinterleave(uint32_t channels, uint32_t frames, const double* in, double* const* out);

// out[i] = |in[i]|
void Abs(uint32_t n, const float* in, float* out);
void Abs(uint32_t n, float* x);

// Sum in single precision, first element to last; 0 when n is 0.
float Sum(uint32_t n, const float* x);
// Largest element; 0 when n is 0.
float Max(uint32_t n, const float* x);
double Max(uint32_t n, const double* x);
// Index of the (first) smallest element, its value written to *pMinimum when
// given; 0 and nothing written when n is 0.
uint32_t MinIndex(uint32_t n, const float* x, float* pMinimum = nullptr);

// out[k] = sqrt(re^2 + im^2) of interleaved complex input, in single precision.
void ComplexMagnitude(uint32_t n, const float* in, float* out);
// out[i] = sqrt(re[i]^2 + im[i]^2) of split complex input.
void Magnitude(uint32_t n, const double* re, const double* im, double* out);

// x[i] = floor where floor > x[i] (NaN stays NaN).
void ClampMin(uint32_t n, float* x, float floor);
void ClampMin(uint32_t n, double* x, double floor);
// x[i] = ceiling where x[i] > ceiling.
void ClampMax(uint32_t n, float* x, float ceiling);

// out[k] = imaginary part of interleaved complex in[k].
void ImagPart(uint32_t n, const float* in, float* out);
// out[k] = (re[k], im[k]); a null part is written as 0; both null: nothing
// is written. out must not overlap re or im.
void MakeComplex(uint32_t n, const float* re, const float* im, float* out);

// out[i] = sqrt(in[i])
void Sqrt(uint32_t n, const float* in, float* out);
void Sqrt(uint32_t n, float* x);

} // namespace VecMath

namespace Util {

// Writes the smallest and the largest element; nothing when n is 0. [any]
void VectorMinMax(uint32_t n, const float* x, float* pMinimum, float* pMaximum);

// In place z[k] = 1 / z[k] over interleaved complex doubles; a value whose
// magnitude is below the floor becomes (1 / floor, 0). Does nothing when z is
// null, n is 0 or the floor is not above 0. [any]
void VectorComplexReciprocal(uint32_t n, double* z, double floor);

// sqrt of the sum of squares: squares in single precision, summed first to
// last in double, the root in double; 0 when n is 0. [any]
float VectorNorm(uint32_t n, const float* x);

} // namespace Util
