#pragma once

#include <cstdint>

namespace DSP {

// Designs one recursive section of order p whose magnitude follows a sampled
// target: a Kaiser-windowed linear-phase FIR by frequency sampling, made
// minimum phase through the real cepstrum, then fitted by Prony's method.
// Heavy (FFT set-ups of its own, a 2^18-point cepstrum, an SVD): for
// construction time only, never the processing thread. Keeps no state, so
// calls may run on any threads at once ([any]).
//
// pMagnitude: N/2 + 1 linear amplitudes, entry k at k * fs / N.
// pCoefficients: 2p + 2 doubles, b0 ... bp then a0 = 1 ... ap, the layout of
// one section of order p in DSP::IIRFilter.
// N must be a power of two above p + 2 and at most 2^18, and every amplitude
// finite and not negative; otherwise nothing is designed, the coefficients
// become the identity (b0 = a0 = 1, the rest 0) and the call returns false.
// Out of memory throws std::bad_alloc.
bool DesignIIRFromMagnitude(const float* pMagnitude, uint32_t uOrder, uint32_t uLength, double* pCoefficients,
                            float fKaiserBeta);

// The Prony step on its own: fits H(z) = B(z) / A(z) of order p to the
// impulse response h[0 ... N - 1] by linear least squares (the minimum-norm
// solution when the system is rank deficient). The last sample, h[N - 1],
// takes no part. Writes 2p + 2 doubles as above; false (identity) unless
// N > p + 2. [any]
bool FitIIRToImpulseResponse(const float* pImpulse, uint32_t uLength, uint32_t uOrder, double* pCoefficients);

// The cepstrum length of the minimum-phase step, and so the longest design.
constexpr uint32_t kIIRFromMagnitudeMaxLength = uint32_t(1) << 18;

} // namespace DSP
