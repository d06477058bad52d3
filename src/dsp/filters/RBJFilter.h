#pragma once

#include "dsp/filters/FilterState.h"

#include <memory>

namespace DSP {
class IIRFilter;
namespace ScrallShared {
namespace Filter {

// Types 0 to 5: one second-order section of the standard designs (low-,
// high-, band-pass, low and high shelf, peak), run in double precision.
class RBJFilter : public FilterState
{
public:
    RBJFilter();
    ~RBJFilter() override;

    void UpdateCoefficients() override;
    void Process(uint32_t uFrames, float* pSamples) override;
    // Two channels' models at once: the results of a.Process then b.Process.
    static void ProcessPair(RBJFilter& a, float* pA, RBJFilter& b, float* pB, uint32_t uFrames);
    // The part of ProcessPair after the filtering: both models' smoothers
    // advance by uFrames and their designs follow.
    static void StepPair(RBJFilter& a, RBJFilter& b, uint32_t uFrames);
    // The designs' part of StepPair, for smoothers advanced elsewhere.
    static void FinishPair(RBJFilter& a, RBJFilter& b);
    // Whether b would go through a run exactly as a does: alike in settings,
    // smoothers and design (two channels of a linked stereo node).
    static bool AreTwins(const RBJFilter& a, const RBJFilter& b);
    // For a twin b left out of a run in which a took uSections new sections
    // and its smoothers stepped uFrames times: b's state then, as if it had
    // gone through the run beside a.
    static void CatchUp(const RBJFilter& a, RBJFilter& b, uint32_t uSections, uint32_t uFrames);
    // Counts the sections the model took: a caller holding the taps
    // elsewhere reads them again when it moves.
    uint32_t GetHandoverCount() const { return m_uHandovers; }
    // The filters of node pairs in series (ppA[k] and ppB[k] filter the two
    // channels at node k) in the layout of Simd::BiquadCascadePair: taps
    // and registers of uNodes sections, and the registers back. While the
    // registers are out, the models' own filters must not run.
    static void LoadCascade(RBJFilter* const* ppA, RBJFilter* const* ppB, uint32_t uNodes, double* pTaps,
                            double* pState);
    static void LoadCascadeTaps(const RBJFilter& a, const RBJFilter& b, double* pSectionTaps);
    static void StoreCascadeState(RBJFilter* const* ppA, RBJFilter* const* ppB, uint32_t uNodes,
                                  const double* pState);
    void Reset() override;
    // Leaves pOut untouched for a type above 5.
    void ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                       float fResonance) const override;

    // The node's Q mapped onto the shelf slope: Q 1..24 onto 0.1..1, not
    // clamped.
    static double ShelfSlope(double dQ);

private:
    // The values a design is made from; equal keys give equal sections.
    struct DesignKey
    {
        uint32_t m_uType = 0;
        float m_fSampleRate = 0.0f;
        float m_fFrequency = 0.0f;
        float m_fGain = 0.0f;
        float m_fQ = 0.0f;
        bool operator==(const DesignKey& o) const
        {
            return m_uType == o.m_uType && m_fSampleRate == o.m_fSampleRate && m_fFrequency == o.m_fFrequency &&
                   m_fGain == o.m_fGain && m_fQ == o.m_fQ;
        }
    };
    // False when the smoothers are missing or the values have no design.
    bool CurrentKey(DesignKey& key) const;
    // Recomputes if the smoothers moved, taking the section from a model
    // whose last design had the same values.
    void FinishStep(const RBJFilter& peer);
    // Takes m_Section as the new design; the filter gets it when it next
    // runs, so that a run holding the taps elsewhere hands over nothing.
    void TakeSection();
    // Gives the filter the section it is behind on.
    void HandOver();

    std::unique_ptr<IIRFilter> m_pFilter;
    // The filter's section and what it was designed from; no design yet
    // while m_bHasDesign is false.
    DesignKey m_Key;
    double m_Section[6] = {};
    bool m_bHasDesign = false;
    // Counts the sections taken.
    uint32_t m_uHandovers = 0;
    // The filter still holds an earlier section than m_Section.
    bool m_bFilterBehind = false;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
