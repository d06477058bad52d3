#pragma once

#include <cstdint>

namespace DSP {
namespace Meter {
namespace Level {

// The weighting curves of the level meter's Leq readout, in the order of its
// "Leq Weighting Filter" values.
enum LeqWeighting : uint32_t {
    kLeqWeightingA = 0, // "Leq(A)": A-weighting
    kLeqWeightingM = 1, // "Leq(M)": the 468 noise weighting, 2 kHz at 0 dB
};

// The sampling grid and the filter the level meter designs from it.
constexpr uint32_t kLeqDesignLength = 16384;
constexpr uint32_t kLeqMagnitudeCount = kLeqDesignLength / 2 + 1;
constexpr uint32_t kLeqFilterOrder = 12;
constexpr uint32_t kLeqCoefficientCount = 2 * kLeqFilterOrder + 2;
constexpr float kLeqKaiserBeta = 9.0f;

// [any] The target's linear amplitude at fFrequency Hz. The M curve, linear
// in dB against ln(f + 10 Hz) between the points of its table, carries its
// first segment below 31.5 Hz and its last one above 31.5 kHz.
float LeqWeightingMagnitude(LeqWeighting weighting, float fFrequency);

// [any] kLeqMagnitudeCount amplitudes into pMagnitude, entry k at
// k * fSampleRate / kLeqDesignLength.
void SampleLeqWeighting(LeqWeighting weighting, float fSampleRate, float* pMagnitude);

// [any] The weighting filter for fSampleRate: kLeqCoefficientCount doubles,
// one section of order kLeqFilterOrder for DSP::IIRFilter. Heavy: for
// construction time, never the processing thread.
void DesignLeqWeightingFilter(LeqWeighting weighting, float fSampleRate, double* pCoefficients);

// [any] The same design, made once per process, weighting and rate and then
// shared: the kLeqCoefficientCount doubles stay valid and unchanged for the
// life of the process. The first call for a rate is heavy, like the design.
const double* GetLeqWeightingFilter(LeqWeighting weighting, float fSampleRate);

} // namespace Level
} // namespace Meter
} // namespace DSP
