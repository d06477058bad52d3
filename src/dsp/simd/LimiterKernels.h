#pragma once

#include <cstdint>

// The limiter's per-sample passes that need no state from the frame before,
// and the end of its envelope, which does: every result is bit-equal to a
// plain loop's on every instruction set. All [any]: no allocation, no lock.
namespace Simd {

// pPeaks[k] = the largest |ppChannels[c][k]| over uChannels channels, 0 at
// least; NaN and infinite samples are left out. Answers the largest
// pPeaks[k] (0 when n is 0).
float LimiterPeaks(const float* const* ppChannels, uint32_t uChannels, uint32_t n, float* pPeaks);

// In place over n envelope values: x[k] = fTheta / x[k] where x[k] >= fTheta,
// else 1 (the gain that brings an envelope down to fTheta).
void LimiterTargets(float* x, uint32_t n, float fTheta);

// One step of a clamped gain from each target to the next, for k from 1 to
// n - 1: with g = pTargets[k - 1] and t = pTargets[k], g moves towards t
// (g fAttack + fAttackComplement t) when above it, else recovers
// (g fRelease + fReleaseComplement), and pSteps[k] is the smaller of that
// and t. pSteps[0] is left alone.
void ClampedGainSteps(const float* pTargets, uint32_t n, float fAttack, float fAttackComplement, float fRelease,
                      float fReleaseComplement, float* pSteps);

// pOut[k] = (fScale * pGains[k]) * pSource[k]; pSource may be pOut.
void ApplyGains(const float* pSource, const float* pGains, float fScale, uint32_t n, float* pOut);

// The peak envelope after n frames of peaks (each 0 at least) from the
// envelope e: the last value of e = max(pPeaks[k], e > 1e-9 ? e fDecay : 0)
// over k, bit-equal to that loop. pRises[j] for j up to n is fDecay^-j to
// float precision (infinite past the float range: the loop itself then runs).
float LimiterEnvelopeEnd(const float* pPeaks, uint32_t n, float e, float fDecay, const float* pRises);

} // namespace Simd
