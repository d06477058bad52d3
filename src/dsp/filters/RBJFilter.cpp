#include "dsp/filters/RBJFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/IIRFilter.h"

#include <algorithm>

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

void RBJFilter::UpdateCoefficients()
{
    if (!m_pFrequencySmoother || !m_pQSmoother || !m_pGainSmoother)
        return;
    const float f = m_pFrequencySmoother->m_current;
    const float q = m_pQSmoother->m_current;
    // A zero frequency or width has no design; the last one stays.
    if (f == 0.0f || q == 0.0f)
        return;
    BiquadCoefficients c;
    if (Design(c, m_uType, m_fSampleRate, f, m_pGainSmoother->m_current, q))
        m_pFilter->SetCoefficients(c.GetData(), true);
}

void RBJFilter::Process(uint32_t uFrames, float* pSamples)
{
    m_pFilter->ProcessInPlace(uFrames, pSamples);
    AdvanceSmoothers(uFrames);
}

void RBJFilter::ProcessPair(RBJFilter& a, float* pA, RBJFilter& b, float* pB, uint32_t uFrames)
{
    // Each model filters with its own coefficients, which only its own
    // smoothers change: filtering both first keeps the results.
    IIRFilter::ProcessPair(*a.m_pFilter, pA, pA, *b.m_pFilter, pB, pB, uFrames);
    a.AdvanceSmoothers(uFrames);
    b.AdvanceSmoothers(uFrames);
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
