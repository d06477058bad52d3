#pragma once

#include <cstdint>

// Double-precision IIR sections with run-time dispatch like Kernels.h. All
// [any]: no allocation, no lock.
namespace Simd {

// Several independent signals at once, one per vector lane: every lane
// computes exactly the operations of a plain one-signal loop (no fused
// multiply-adds, no reordering), so the results are bit-equal to it on every
// instruction set.

// Four independent cascades of two second-order sections in transposed
// direct form II (a0 taken as 1), one per lane, float in and out.
struct BiquadLanes {
    // taps[k][j][l]: section k's b0, b1, b2, a1, a2 (j = 0..4) for lane l.
    double taps[2][5][4];
    // state[k][i][l]: section k's delay values s0, s1 for lane l; updated.
    double state[2][2][4];
    // Lane l reads in[l] (never null) and writes out[l] (null: dropped); an
    // output may be the same array as its lane's input.
    const float* in[4];
    float* out[4];
    // Used only with an offset array (below).
    float gain[4];
};

// Filters uCount samples through uGroups groups of four lanes. A lane's
// double result y is narrowed to float; with pOffsets (uCount values) the
// output is (y + pOffsets[n]) * gain[l], taken in float.
void CascadeTwoBiquadLanes(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets);

// The results of CascadeTwoBiquadLanes over pGroups, then over pThen
// without offsets, where pThen's inputs may be pGroups' outputs (pGroups'
// inputs must not be pThen's outputs). With at most four groups in all, the
// second groups' recursions run a few samples behind, alongside the first's.
void CascadeTwoBiquadLanesThen(uint32_t uCount, BiquadLanes* pGroups, uint32_t uGroups, const float* pOffsets,
                               BiquadLanes* pThen, uint32_t uThen);

// One first-order section y[n] = b0 x[n] + s, s = b1 x[n] - a1 y[n] (a0
// taken as 1) over uCount floats in place, in double, *pState holding s
// before and after. Several outputs are taken at once from their closed
// form over the last output, so the results equal a plain loop's only to
// double rounding (a few units in the last place of the double values,
// which for a stable section do not build up).
void FirstOrderInPlace(uint32_t uCount, float* pData, double b0, double b1, double a1, double* pState);
// The state FirstOrderInPlace would leave in *pState after the same inputs,
// without writing its outputs: a weighted sum of the inputs, a quarter of
// its cost, equal to it only to double rounding.
void FirstOrderStateAfter(uint32_t uCount, const float* pData, double b0, double b1, double a1, double* pState);

// Two independent biquads (a0 taken as 1), signal A in one lane and B in the
// other, bit-equal to their plain loops. Taps are b0, b1, b2, a1, a2.

// Transposed direct form II from float to float (an output may be its
// input): y = b0 x + s0, s0 = b1 x + s1 - a1 y, s1 = b2 x - a2 y, y narrowed
// to float; pStateA and pStateB hold s0, s1 before and after.
void BiquadPairFromFloat(uint32_t uCount, const float* pInA, float* pOutA, const float* pInB, float* pOutB,
                         const double* pTapsA, const double* pTapsB, double* pStateA, double* pStateB);

// Direct form II over doubles in place: w = (x - a2 w2) - a1 w1,
// y = b0 w + b1 w1 + b2 w2; pStateA and pStateB hold w1, w2 before and after.
void DirectBiquadPairInPlace(uint32_t uCount, double* pA, double* pB, const double* pTapsA, const double* pTapsB,
                             double* pStateA, double* pStateB);

// Two such sections in a row, the second filtering the first's output:
// pTapsA and pTapsB hold the first's five taps, then the second's; pStateA
// and pStateB its w1, w2, then the second's. The results of the two passes
// one after the other, the two recursions overlapping.
void DirectBiquadChainPairInPlace(uint32_t uCount, double* pA, double* pB, const double* pTapsA,
                                  const double* pTapsB, double* pStateA, double* pStateB);

// The arguments of BiquadPairFromFloat and of DirectBiquadChainPairInPlace.
struct TransposedPairArgs {
    const float* pInA;
    float* pOutA;
    const float* pInB;
    float* pOutB;
    const double* pTapsA;
    const double* pTapsB;
    double* pStateA;
    double* pStateB;
};
struct DirectPairArgs {
    double* pA;
    double* pB;
    const double* pTapsA;
    const double* pTapsB;
    double* pStateA;
    double* pStateB;
};

// A sine and cosine stepped by rotation and a phase stepped and wrapped,
// uCount times, in double: before each step pOut[j] = dSin dScale; then
// dSin = dSin dStepCos + dCos dStepSin, dCos = dCos dStepCos - dSin
// dStepSin (the old dSin), dPhase += dPhaseStep, less dWrap once it reaches
// dWrap. dSin, dCos and dPhase are updated.
struct RotationArgs {
    double* pOut;
    uint32_t uCount;
    double dScale;
    double dSin, dCos, dStepSin, dStepCos;
    double dPhase, dPhaseStep, dWrap;
};

// The rotation's uCount steps on their own.
void Rotate(RotationArgs& rotation);

// BiquadPairFromFloat(uCount, tone...) and DirectBiquadChainPairInPlace(
// uCount, chain...) in one pass, each with its own bits: for two filters
// over unrelated signals, whose recursions then overlap. With tone.pOutB
// null, the tone's outputs go frame by frame to tone.pOutA (A, B, A, B,
// ...), which must not hold its inputs. With pRotation, its steps (any
// count) run in the same pass, with the plain loop's bits.
void BiquadPairBesideChainPair(uint32_t uCount, const TransposedPairArgs& tone, const DirectPairArgs& chain,
                               RotationArgs* pRotation = nullptr);

} // namespace Simd
