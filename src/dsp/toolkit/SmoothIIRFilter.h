#pragma once

#include <cstdint>
#include <vector>

namespace DSP {

// One channel of double samples whose coefficients change without clicks:
// the previous and the new set run side by side; after a change the new
// cascade settles for 20 ms while the old one is heard, then the output
// crossfades linearly to it over another 20 ms. A set given during a glide
// waits until the glide is done; only the latest waiting set is kept.
// Processes second-order cascades (any section count); with another order
// the filter passes its input through unchanged. Built off the processing
// thread; everything else runs on it and never allocates.
class SmoothIIRFilter
{
public:
    // pCoefficients: sections * (2 * order + 2) doubles, or null (identity).
    SmoothIIRFilter(uint32_t uOrder, const double* pCoefficients, uint32_t uSections, float fSampleRate);
    SmoothIIRFilter(const SmoothIIRFilter&) = delete;
    SmoothIIRFilter& operator=(const SmoothIIRFilter&) = delete;

    // [processing] Makes the set (null: identity), normalised by each
    // section's a0 (a section with a0 == 0 stays undivided), the pending set.
    void SetCoefficients(const double* pCoefficients);
    // [processing] Filters uCount samples in place.
    void ProcessBlock(uint32_t uCount, double* pData);
    // [processing] a over pA and b over pB, uCount samples each, in place:
    // the results of a.ProcessBlock and b.ProcessBlock, the two recursions
    // interleaved while both run one settled second-order section.
    static void ProcessBlockPair(SmoothIIRFilter& a, double* pA, SmoothIIRFilter& b, double* pB, uint32_t uCount);
    // [processing] a1 then a2 over pA, b1 then b2 over pB, in place: the
    // results of ProcessBlockPair(a1, pA, b1, pB) and then ProcessBlockPair(a2,
    // pA, b2, pB), all four recursions interleaved while each runs one settled
    // second-order section.
    static void ProcessBlockChainPair(SmoothIIRFilter& a1, SmoothIIRFilter& a2, double* pA, SmoothIIRFilter& b1,
                                      SmoothIIRFilter& b2, double* pB, uint32_t uCount);
    // [processing] When a1, a2, b1 and b2 each run one settled second-order
    // section: their taps and registers as DirectBiquadChainPairInPlace takes
    // them (per signal the first filter's, then the second's), and true; the
    // registers go back with EndSettledChainPair. Otherwise false.
    static bool BeginSettledChainPair(SmoothIIRFilter& a1, SmoothIIRFilter& a2, SmoothIIRFilter& b1,
                                      SmoothIIRFilter& b2, double (&taps)[2][10], double (&state)[2][4]);
    static void EndSettledChainPair(SmoothIIRFilter& a1, SmoothIIRFilter& a2, SmoothIIRFilter& b1,
                                    SmoothIIRFilter& b2, const double (&state)[2][4]);
    // [processing]
    double ProcessSample(double x);
    // [processing] Jumps to the latest set with cleared registers.
    void Reset();

    // The latest set given, normalised.
    const double* GetTargetCoefficients() const { return m_Target.data(); }
    float GetSampleRate() const { return m_fSampleRate; }

private:
    bool Begin();
    void StartGlide();
    double Step(double x);
    void Settled(uint32_t uCount, double* pData);
    bool IsIdentity(const double* pCoefficients) const;
    // One second-order section, no glide, not the identity (after Begin).
    bool IsSettledSection() const;
    // The settled section's taps b0, b1, b2, a1, a2 and registers w1, w2.
    void GetSettledSection(double* pTaps, double* pState) const;
    void SetSettledState(const double* pState);

    uint32_t m_uOrder;
    uint32_t m_uSections;
    uint32_t m_uStride;
    uint32_t m_uCount;
    double m_dStep;
    bool m_bRunning = false;
    bool m_bPending = false;
    // Sets whose zeros cancel their poles pass the input through: such a
    // cascade is not run, and its registers are not needed.
    bool m_bPendingIdentity = false;
    bool m_bNewIdentity = false;
    bool m_bOldIdentity = false;
    std::vector<double> m_Pairs;   // per coefficient: new, old
    std::vector<double> m_Pending;
    std::vector<double> m_Target;
    std::vector<double> m_State;   // per section: w1 new, w1 old, w2 new, w2 old
    double m_dRamp = 1.0;
    float m_fSampleRate;
};

} // namespace DSP
