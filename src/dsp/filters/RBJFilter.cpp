#include "dsp/filters/RBJFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/IIRFilter.h"
#include "dsp/toolkit/IIRState.h"

#include <algorithm>
#include <cstring>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

// Returns false for a type this model has no design for.
bool Design(BiquadCoefficients& c, uint32_t uType, double r, double f, double g, double q)
{
    switch (uType)
    {
    case 0: c.SetLowPass(r, f, q); return true;
    case 1: c.SetHighPass(r, f, q); return true;
    case 2: c.SetBandPass(r, f, q); return true;
    case 3: c.SetLowShelf(r, f, g, RBJFilter::ShelfSlope(q)); return true;
    case 4: c.SetHighShelf(r, f, g, RBJFilter::ShelfSlope(q)); return true;
    case 5: c.SetPeak(r, f, g, q); return true;
    default: return false;
    }
}

} // namespace

RBJFilter::RBJFilter() : m_pFilter(new IIRFilter(2, nullptr, 1, 1)) {}

RBJFilter::~RBJFilter() = default;

double RBJFilter::ShelfSlope(double dQ)
{
    return 0.1 + (1.0 - 0.1) * (dQ - 1.0) / (24.0 - 1.0);
}

bool RBJFilter::CurrentKey(DesignKey& key) const
{
    if (!m_pFrequencySmoother || !m_pQSmoother || !m_pGainSmoother || m_uType > 5)
        return false;
    key.m_uType = m_uType;
    key.m_fSampleRate = m_fSampleRate;
    key.m_fFrequency = m_pFrequencySmoother->m_current;
    key.m_fQ = m_pQSmoother->m_current;
    key.m_fGain = m_pGainSmoother->m_current;
    // A zero frequency or width has no design; the last one stays.
    return key.m_fFrequency != 0.0f && key.m_fQ != 0.0f;
}

void RBJFilter::UpdateCoefficients()
{
    DesignKey key;
    if (!CurrentKey(key))
        return;
    // The filter holds this design already.
    if (m_bHasDesign && key == m_Key)
        return;
    BiquadCoefficients c;
    Design(c, key.m_uType, key.m_fSampleRate, key.m_fFrequency, key.m_fGain, key.m_fQ);
    std::copy(c.GetData(), c.GetData() + 6, m_Section);
    m_Key = key;
    TakeSection();
}

void RBJFilter::TakeSection()
{
    m_bHasDesign = true;
    m_bFilterBehind = true;
    ++m_uHandovers;
}

void RBJFilter::HandOver()
{
    if (!m_bFilterBehind)
        return;
    m_pFilter->SetCoefficients(m_Section, true);
    m_bFilterBehind = false;
}

void RBJFilter::FinishStep(const RBJFilter& peer)
{
    if (!NeedsRecompute())
        return;
    DesignKey key;
    if (peer.m_bHasDesign && CurrentKey(key) && key == peer.m_Key && !(m_bHasDesign && key == m_Key))
    {
        // The channels of a node mostly glide alike: one design serves both.
        std::copy(peer.m_Section, peer.m_Section + 6, m_Section);
        m_Key = key;
        TakeSection();
        NoteDesigned();
        return;
    }
    Recompute();
}

void RBJFilter::Process(uint32_t uFrames, float* pSamples)
{
    HandOver();
    m_pFilter->ProcessInPlace(uFrames, pSamples);
    AdvanceSmoothers(uFrames);
}

void RBJFilter::ProcessPair(RBJFilter& a, float* pA, RBJFilter& b, float* pB, uint32_t uFrames)
{
    // Each model filters with its own coefficients, which only its own
    // smoothers change: filtering both first keeps the results.
    a.HandOver();
    b.HandOver();
    IIRFilter::ProcessPair(*a.m_pFilter, pA, pA, *b.m_pFilter, pB, pB, uFrames);
    StepPair(a, b, uFrames);
}

void RBJFilter::StepPair(RBJFilter& a, RBJFilter& b, uint32_t uFrames)
{
    StepSmoothersPair(a, b, uFrames);
    FinishPair(a, b);
}

void RBJFilter::FinishPair(RBJFilter& a, RBJFilter& b)
{
    a.RecomputeIfMoved();
    b.FinishStep(a);
}

bool RBJFilter::AreTwins(const RBJFilter& a, const RBJFilter& b)
{
    return a.m_bHasDesign && b.m_bHasDesign && a.m_Key == b.m_Key &&
           std::memcmp(a.m_Section, b.m_Section, sizeof(a.m_Section)) == 0 && a.IsAlike(b);
}

void RBJFilter::CatchUp(const RBJFilter& a, RBJFilter& b, uint32_t uSections, uint32_t uFrames)
{
    b.FollowParametersOf(a);
    if (uSections != 0)
    {
        std::copy(a.m_Section, a.m_Section + 6, b.m_Section);
        b.m_Key = a.m_Key;
        b.m_uHandovers += uSections;
        b.m_bFilterBehind = true;
    }
    // The second channel's LFO smoother is its own: nothing sets its target
    // within a run, it only steps.
    if (b.m_pLFOSmoother)
    {
        b.m_pLFOSmoother->m_bSnap = false;
        b.m_pLFOSmoother->Advance(uFrames);
    }
}

void RBJFilter::LoadCascadeTaps(const RBJFilter& a, const RBJFilter& b, double* pSectionTaps)
{
    // The sections b0 b1 b2 a0 a1 a2, a0 left out: every design has a0 = 1,
    // so they are the taps the filters hold or will get. A model without a
    // design yet has only its filter's.
    const RBJFilter* pModels[2] = {&a, &b};
    for (uint32_t c = 0; c < 2; ++c)
    {
        const RBJFilter& m = *pModels[c];
        const double* t = m.m_bHasDesign ? m.m_Section : m.m_pFilter->GetChannelState(0)->m_Taps.data();
        pSectionTaps[c] = t[0];
        pSectionTaps[2 + c] = t[1];
        pSectionTaps[4 + c] = t[2];
        pSectionTaps[6 + c] = t[4];
        pSectionTaps[8 + c] = t[5];
    }
}

void RBJFilter::LoadCascade(RBJFilter* const* ppA, RBJFilter* const* ppB, uint32_t uNodes, double* pTaps,
                            double* pState)
{
    for (uint32_t k = 0; k < uNodes; ++k)
    {
        LoadCascadeTaps(*ppA[k], *ppB[k], pTaps + 10 * k);
        for (uint32_t c = 0; c < 2; ++c)
        {
            const std::vector<double>& d = (c == 0 ? ppA : ppB)[k]->m_pFilter->GetChannelState(0)->m_DelayLine;
            pState[4 * k + c] = d[0];
            pState[4 * k + 2 + c] = d[1];
        }
    }
}

void RBJFilter::StoreCascadeState(RBJFilter* const* ppA, RBJFilter* const* ppB, uint32_t uNodes, const double* pState)
{
    for (uint32_t k = 0; k < uNodes; ++k)
        for (uint32_t c = 0; c < 2; ++c)
        {
            std::vector<double>& d = (c == 0 ? ppA : ppB)[k]->m_pFilter->GetChannelState(0)->m_DelayLine;
            d[0] = pState[4 * k + c];
            d[1] = pState[4 * k + 2 + c];
        }
}

void RBJFilter::Reset()
{
    FilterState::Reset();
    m_pFilter->Reset();
}

void RBJFilter::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                              float) const
{
    BiquadCoefficients c;
    if (Design(c, m_uType, fSampleRate, fFrequency, fGain, fQ))
        std::copy(c.GetData(), c.GetData() + 6, pOut);
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
