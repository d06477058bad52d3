#pragma once

#include "base/ZeroPageVector.h"

#include <cstdint>
#include <utility>

namespace Simd {
struct PeakPairArgs;
struct GainSmoothing;
}

namespace DSP {
namespace Dynamics {

// Two tapered running sums of different lengths over one shared history:
// out_k is the sum of the last L_k inputs weighted by (1 - alpha_k)^m for the
// input m samples ago. The program-dependent release of the vintage
// compressor reads it. Reserve and Setup beyond the reserved length
// allocate; Process and Reset are [processing] and never allocate.
class DualRunningSum
{
public:
    // Makes room for histories of up to uLength values, resident only once
    // they run.
    void Reserve(uint32_t uLength) { m_History.reserve(uLength); }

    // Lengths below 1 are raised to 1, so that both normalisers stay finite.
    void Setup(uint32_t uLength0, uint32_t uLength1, float fInitial, float fDecay);
    // Returns (out0, out1); (x, x) before any Setup.
    std::pair<float, float> Process(float x);
    // The same over uFrames inputs, out0 and out1 to their arrays; pOut0
    // may be pInput.
    void Process(uint32_t uFrames, const float* pInput, float* pOut0, float* pOut1);
    // The same over the capped fourth powers (floor fFloor, ceiling m_fCap)
    // of the compressor levels that the peak detector of peaks finds over
    // those frames, in one pass with the detector (Simd::PeakPair, whose
    // outputs it writes too): their recurrences overlap. With pBeside, the
    // gain smoothing of other frames (Simd::SmoothGains) runs along too.
    void ProcessPeaks(uint32_t uFrames, const Simd::PeakPairArgs& peaks, float fFloor, float* pOut0, float* pOut1,
                      const Simd::GainSmoothing* pBeside = nullptr);
    // The same on four sums side by side (their recurrences overlap), each
    // over uFrames inputs of its own.
    static void ProcessFour(DualRunningSum* const* ppSums, uint32_t uFrames, const float* const* ppInput,
                            float* const* ppOut0, float* const* ppOut1);
    // Back to the initial value, unless nothing was taken since the last one.
    void Reset();

    uint32_t GetLength0() const { return m_uLength0; }
    uint32_t GetLength1() const { return m_uLength1; }

    // Set by the owner directly: the normalisation factors and the input ceiling.
    float m_fK0 = 0.0f;
    float m_fK1 = 0.0f;
    float m_fCap = 0.0f;

private:
    // run(uDone, n, pRead0, pRead1, pWrite, coeffs, states) over the stretches
    // of uFrames where no position wraps; false (nothing run) without a
    // history.
    template <class Run>
    bool ForEachStretch(uint32_t uFrames, const Run& run);

    bool m_bFresh = true;
    uint32_t m_uWritePos = 0;
    // Resident only as far as the sums run.
    ZeroPageVector<float> m_History;
    float m_fInitial = 0.0f;
    float m_fAlpha0 = 0.0f, m_fAlpha1 = 0.0f;
    float m_fTail0 = 0.0f, m_fTail1 = 0.0f;
    float m_fInv0 = 0.0f, m_fInv1 = 0.0f;
    float m_fS0 = 0.0f, m_fS1 = 0.0f, m_fT0 = 0.0f, m_fT1 = 0.0f;
    uint32_t m_uRead0 = 0, m_uRead1 = 0;
    uint32_t m_uLength0 = 0, m_uLength1 = 0;
};

} // namespace Dynamics
} // namespace DSP
