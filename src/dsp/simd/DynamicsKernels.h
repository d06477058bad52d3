#pragma once

#include <cstdint>

// The dynamics module's per-sample work that has no recurrence in it, with
// run-time dispatch like Kernels.h. Each sample gets the same arithmetic
// wherever it falls in a block (a short tail runs through the vector body
// too), so results do not depend on how a signal is cut into blocks; a
// target that fuses a multiply and an add may differ from a plain loop by a
// rounding. All [any]: no allocation, no lock, no state.
namespace Simd {

// A gain table's reading over n levels: v = sqrt(L) fScale for L > 0, else
// 0 (NaN too); v limited to uSize - 1, the index i = trunc(v) to uSize - 2;
// out = t[i] + (t[i + 1] - t[i]) (v - i). pTable holds uSize (2 ... 2^23) values.
void LookupGainTable(const float* pTable, uint32_t uSize, float fScale, const float* pLevels, uint32_t n,
                     float* pOut);

// Three readings of two tables of uSize values in one pass: pOutLevel
// reads table B at L; pOutA reads table A at max(L, mA), mA = max(0,
// wA)^(1/4) fKA fK1 (two products, in that order), a level against the
// fourth-power mean wA; pOutB reads table B at max(L, mB) likewise. Each
// output may be its own mean.
void LookupGainTablesAtMeans(const float* pTableA, const float* pTableB, uint32_t uSize, float fScale,
                             const float* pLevels, const float* pMeansA, const float* pMeansB, float fKA, float fKB,
                             float fK1, uint32_t n, float* pOutA, float* pOutB, float* pOutLevel);

// out = q^4 with q = max(fFloor, min(L, fCap)) (NaN gives fFloor), as
// (q q)(q q).
void CappedFourthPower(const float* pLevels, float fFloor, float fCap, uint32_t n, float* pOut);

// The excitation stage's shaping over n samples: d = fScale (0.8 x) +
// fOffset; i = nMaxIndex for d >= nMaxIndex, trunc(d) for d > 0, else 0
// (NaN too); a and b the two curves of pEntries (pairs of floats per point,
// 0 <= nMaxIndex < 2^22) read at i with the fraction d - i; p = 1.25 a + x,
// q = 1.25 b + x, s = |0.8 x| 0.3 e + x with e the envelope; y = p + k (0.5
// (q - s) + s - p).
// A y that overflows comes out as float arithmetic gives it (inf or NaN);
// returns whether every y is finite. On uChannels channels in one call
// (channel c from ppInput[c] and ppEnvelope[c] to ppOut[c]).
bool ExcitationShape(const float* const* ppInput, const float* const* ppEnvelope, const float* pEntries, float fScale,
                     float fOffset, int32_t nMaxIndex, float k, uint32_t uChannels, uint32_t n, float* const* ppOut);

// The excitation stage's loudness match over n samples: g = sqrt((p_in +
// 1e-15) / (p_out + 1e-15)), 1 where that is NaN, limited to 0.03 ... 10;
// out = g y (which may overflow: the caller saturates); returns whether
// every out is finite. On uChannels channels as ExcitationShape; ppOut[c]
// may be ppY[c].
bool ExcitationGain(const float* const* ppInPower, const float* const* ppOutPower, const float* const* ppY,
                    uint32_t uChannels, uint32_t n, float* const* ppOut);

// The auto gain's level followers over n frames, frame i: for the input
// state a and the output state b, a += (pSumIn[i] - a) fCoef and b +=
// (pSumOut[i] - b) fCoef, each set to 0 unless within 1e-15 ... the largest
// float (NaN too); then, unless pGains is null, pGains[i] = fOutputGain
// min(10, max(0.03, (a + 1e-9) / (b + 1e-9))) with std::min's and
// std::max's choices. pStates holds a and b (in and out); pGains may be
// pSumIn. The bits of that plain loop on every target.
void FollowLevels(const float* pSumIn, const float* pSumOut, float* pStates, float fCoef, float fOutputGain,
                  uint32_t n, float* pGains);

// The excitation stage's six smoothers of two channels over n frames, frame
// i: s_k = s_k + (u_k - s_k) c_k for u = (x_0^2, x_1^2, |x_0|, |x_1|, y_0^2,
// y_1^2), x from ppInput and y from ppShaped; output k (ppOutputs[k]) is
// the step's result, and a state beyond the largest float keeps the largest
// float (a NaN stays). pStates (6, in and out) and pCoeffs (6) in that
// order. A null ppInput leaves the first four out (states and outputs
// untouched), a null ppShaped the last two. With ppShaped, a non-null
// ppSums also steps the auto gain's level followers as FollowLevels does
// (without gains) over the sums ppSums[0] and ppSums[1]: their states in
// pStates[6] and [7], their coefficient in pCoeffs[6]. The bits of that
// plain loop on every target (nothing fused).
void ExcitationSmoothers(const float* const* ppInput, const float* const* ppShaped, const float* const* ppSums,
                         float* pStates, const float* pCoeffs, uint32_t n, float* const* ppOutputs);

// Four gain smoothers side by side over n frames, frame i: for stage k,
// with u its gain, s_k += (u - s_k) r_k where u > s_k, else with f_k; out =
// ((s_0 s_1) s_2) s_3. A null ppGains[k] leaves stage k out (a factor of 1,
// its state untouched). pStates (4, in and out), pRise and pFall (4); pOut
// may be ppGains[0]. The bits of that plain loop on every target.
void SmoothGains(const float* const* ppGains, float* pStates, const float* pRise, const float* pFall, uint32_t n,
                 float* pOut);

// The release history's four running sums over n frames, frame i with x =
// pInput[i]: S0 += (x - S0) a0, T0 += (t0 pRead0[i] - T0) a0, S1 += (x -
// S1) a1, T1 += (t1 pRead1[i] - T1) a1; pWrite[i] = x, pOut0[i] = (S0 - T0)
// v0, pOut1[i] = (S1 - T1) v1. pCoeffs holds a0, a1, t0, t1, v0, v1,
// pStates S0, T0, S1, T1 (in and out). Four frames are read before they are
// written: a read of pRead0 or pRead1 must not fall within the three frames
// before its own frame's write. pOut0 may be pInput. The bits of that plain
// loop on every target.
void ReleaseHistory(const float* pInput, const float* pRead0, const float* pRead1, float* pWrite,
                    const float* pCoeffs, float* pStates, uint32_t n, float* pOut0, float* pOut1);

// ReleaseHistory on four bands side by side: band b's arrays ppInput[b],
// ppRead0[b], ppRead1[b], ppWrite[b], ppOut0[b], ppOut1[b], its coefficients
// pCoeffs + 6 b and its states pStates + 4 b. As there, four frames are
// read before they are written: a read must not fall within the three
// frames before its own frame's write. ppOut0[b] may be ppInput[b]. The
// bits of four ReleaseHistory calls on every target.
void ReleaseHistoriesOfFour(const float* const* ppInput, const float* const* ppRead0, const float* const* ppRead1,
                            float* const* ppWrite, const float* pCoeffs, float* pStates, uint32_t n,
                            float* const* ppOut0, float* const* ppOut1);

// The peak detector on the compressor's and the gate's sidechains side by
// side (one or two channels each) over n frames, frame i: m = max(|x_0|,
// |x_1|) (|x_0| for one channel), e = max(e fDecay, m), out = e fScale,
// where max(a, b) is a unless a < b. pStates holds the two e (in and out).
// The bits of that plain loop on every target.
void PeakPair(const float* const* ppComp, const float* const* ppGate, uint32_t uChannels, float* pStates,
              float fScale, float fDecay, uint32_t n, float* pCompOut, float* pGateOut);

// PeakPair's arguments.
struct PeakPairArgs {
    const float* const* ppComp;
    const float* const* ppGate;
    uint32_t uChannels;
    float* pStates;
    float fScale, fDecay;
    float* pCompOut;
    float* pGateOut;
};

// PeakPair over n frames, then CappedFourthPower of its compressor levels
// and ReleaseHistory over those (pInput left out: the fourth powers), in
// one pass: the bits of the three calls in turn.
void PeakPairThenHistory(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                         const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates, uint32_t n,
                         float* pOut0, float* pOut1);

// SmoothGains' arguments, n its own frame count.
struct GainSmoothing {
    const float* const* ppGains;
    float* pStates;
    const float* pRise;
    const float* pFall;
    uint32_t n;
    float* pOut;
};

// PeakPairThenHistory over n frames and SmoothGains over the smoothing's
// frames (which share nothing with the first's) side by side, so that their
// serial steps overlap: the bits of the two calls in turn.
void PeakPairThenHistoryBeside(const PeakPairArgs& peaks, float fFloor, float fCap, const float* pRead0,
                               const float* pRead1, float* pWrite, const float* pCoeffs, float* pHistoryStates,
                               uint32_t n, float* pOut0, float* pOut1, const GainSmoothing& smoothing);

// PeakPair on four bands of two channels side by side, each sidechain
// sample taken as OffsetFinite leaves it (x + fOffset where x is finite,
// else fOffset): band b's sidechains pppComp[b] and pppGate[b], its two
// states pStates[2 b] and [2 b + 1], its outputs ppCompOut[b] and
// ppGateOut[b]. An output may be a channel of its own band's sidechains
// (frame for frame, in place). The bits of OffsetFinite and four PeakPair
// calls on every target.
void PeakPairsOfFour(const float* const* const* pppComp, const float* const* const* pppGate, float fOffset,
                     float* pStates, float fScale, float fDecay, uint32_t n, float* const* ppCompOut,
                     float* const* ppGateOut);

// The RMS detector's level from n mean powers: float(sqrt(m)) fScale where
// m > fFloor, else 0 (NaN too).
void RootOfMeans(const double* pMeans, double dFloor, float fScale, uint32_t n, float* pOut);

// Whether every one of the n values is below fBound (a NaN is not).
bool AllBelow(const float* p, uint32_t n, float fBound);

// In place over n samples: x + fOffset where x is finite, else fOffset.
void OffsetFinite(float* x, uint32_t n, float fOffset);
// OffsetFinite of pSource's n samples into pOut (a separate array).
void CopyOffsetFinite(const float* pSource, float* pOut, uint32_t n, float fOffset);

// fValue in each of the n samples.
void Fill(float* p, uint32_t n, float fValue);

// The wet gain of the dynamics output on one or two channels in place, frame
// i: w = (g - 1) fMix + 1, y_c = x_c w; pSumIn = |x_0| + |x_1| and pSumOut =
// |y_0| + |y_1| (the first term alone for one channel); then x_0 = y_0 + e
// and x_1 = y_1 + 2 e, e = -1e-10 where bit 7 of uCounter + i is set, else
// 1e-10. The bits of that plain loop on every target (nothing fused).
void WetGain(float* const* ppChannels, uint32_t uChannels, const float* pGain, float fMix, uint8_t uCounter,
             uint32_t n, float* pSumIn, float* pSumOut);

} // namespace Simd
