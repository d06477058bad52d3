#pragma once

#include <cstdint>

// The delay's loop kernels with run-time dispatch, like Kernels.h: each call
// runs the best variant the processor supports. [any]: no allocation, no
// lock, no state. Built without fused multiply-adds: where a kernel promises
// its plain loop's bits, it keeps them on every target.
namespace Simd {

// x = sin(x fDrive fAngle) / fNorm over n samples in place, the products
// taken in that order. The sine is a polynomial within 3 float roundings
// (ULP) of the library's for angles up to 39000 in magnitude; a larger or
// non-finite angle goes to the library's sine. Each sample's result depends
// only on its own value, wherever it lies in the array. With pAdd, x[i] +=
// pAdd[i] follows, as AddInPlace would, in the same pass.
void SineShape(float* x, uint32_t n, float fDrive, float fAngle, float fNorm, const float* pAdd = nullptr);

// The analog shape over n samples in place: a = |x|, taken as 0 below
// fFloor; x = sign(x) atan(a^fPower)^fInversePower, evaluated in double and
// rounded once, so within a float rounding or two of the library's float
// functions. NaN stays NaN; infinity reads as the largest float.
void PowerArctangentShape(float* x, uint32_t n, float fPower, float fInversePower, float fFloor);

// max(fPeak, |a[i] b[i]|) over n values, or max(fPeak, |a[i] b[i] c[i]|)
// with c, the products taken in that order. A NaN product is left out, as
// std::max(peak, NaN) leaves it out, so the result is a serial loop's.
float PeakOfProducts(uint32_t n, const float* a, const float* b, const float* c, float fPeak);

// The cubic reading of a stereo memory of uFrames interleaved frames: for
// i < n, with k = pFrames[i] (below uFrames), x = pFractions[i] and y-1, y0,
// y1, y2 channel c's samples at the frames k - 1, k, k + 1, k + 2 modulo
// uFrames: out_c[i] = ((a0 x + a1) x + a2) x + y0, with a0 = y2 - y1 - y-1 +
// y0, a1 = y-1 - y0 - a0 and a2 = y1 - y-1. Runs of consecutive frames are
// read as whole vectors; a sample's result is the same wherever it lies.
void CubicReadStereo(const float* pMemory, uint32_t uFrames, const uint32_t* pFrames, const float* pFractions,
                     uint32_t n, float* pOut0, float* pOut1);

// The read positions of n frames written at uFirst, uFirst + 1, ... (frame
// numbers modulo uFrames, uFirst below uFrames), dDelay frames back: r =
// frame - dDelay, plus pOffsets[i] when pOffsets is given, brought once into
// 0 ... uFrames by adding or taking uFrames (a position still outside, which
// only a non-finite value gives, is 0); pFrames[i] = floor(r) and
// pFractions[i] = r - floor(r) rounded to float. Each lane takes the plain
// loop's operations, so the results are its bits on every target.
void ReadPositions(uint32_t uFirst, uint32_t uFrames, double dDelay, const double* pOffsets, uint32_t n,
                   uint32_t* pFrames, float* pFractions);

// pOut[2 i] = p0[i], pOut[2 i + 1] = p1[i] for i < n: a stereo pair laid
// frame by frame.
void InterleaveStereo(uint32_t n, const float* p0, const float* p1, float* pOut);

// pOut[i] = a[i] b[i] + c[i] d[i], the products rounded first.
void SumOfProducts(uint32_t n, const float* a, const float* b, const float* c, const float* d, float* pOut);

// p[i] += pAdd[i].
void AddInPlace(uint32_t n, float* p, const float* pAdd);

// pOut[i] = double(p[i]) + double(pOffsets[i]).
void OffsetToDouble(uint32_t n, const float* p, const float* pOffsets, double* pOut);

// A stereo chunk from the delayed samples pE to the filters' inputs, in one
// pass with the bits of the kernels above: pLoop_c = SumOfProducts(pDrive,
// pIn_c, pFeedback, pE_c); pE widened (the loop takes the echoes
// unwidened): with m = e0 + e1 and s = (e0 - e1) pSpread[i], e0 = (m + s) /
// 2 and e1 = (m - s) / 2; fInputPeak and fWetPeak raised as
// PeakOfProducts of pIn_c pDry and, unless pWet is null, of the widened
// pE_c pWet pPost; pX_c = OffsetToDouble(widened pE_c, pOffsets_c). Also
// bEchoesFinite, false if a widened sample is not finite (or where huge ones
// meet), and whether every input sample is plain: +0 or at least the
// smallest normal in magnitude, so neither NaN nor -0 nor subnormal.
struct StereoFrontArgs {
    const float* pIn[2];
    const float* pE[2];
    const float* pOffsets[2];
    const float* pDrive;
    const float* pFeedback;
    const float* pSpread;
    const float* pDry;
    const float* pWet;
    const float* pPost;
    float* pLoop[2];
    double* pX[2];
    float fInputPeak;
    float fWetPeak;
    bool bEchoesFinite;
    bool bInputsPlain;
};
void StereoLoopAndPostInputs(uint32_t n, StereoFrontArgs& args);

// pInOut[i] = pInOut[i] pDry[i] + float(pWet[i]) pWetGain[i] pPost[i], the
// products taken in that order.
void MixDryWet(uint32_t n, float* pInOut, const float* pDry, const double* pWet, const float* pWetGain,
               const float* pPost);

} // namespace Simd
