#include "dsp/filters/FilterState.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace ScrallShared {
namespace Filter {

FilterState::FilterState() = default;

FilterState::~FilterState() = default;

FilterState& FilterState::operator=(const FilterState& other)
{
    if (this == &other)
        return *this;
    m_uType = other.m_uType;
    m_fSampleRate = other.m_fSampleRate;
    m_fFrequency = other.m_fFrequency;
    m_fGain = other.m_fGain;
    m_fQ = other.m_fQ;
    m_fResonance = other.m_fResonance;
    m_pFrequencySmoother = other.m_pFrequencySmoother;
    m_pQSmoother = other.m_pQSmoother;
    m_pResonanceSmoother = other.m_pResonanceSmoother;
    m_pGainSmoother = other.m_pGainSmoother;

    m_fThreshold = other.m_fThreshold;
    m_fAttack = other.m_fAttack;
    m_fRelease = other.m_fRelease;
    m_fThresholdLinear = other.m_fThresholdLinear;
    m_fThresholdEnergy = other.m_fThresholdEnergy;
    m_dWindowSum = other.m_dWindowSum;
    m_Window = other.m_Window;
    m_uWindowPosition = other.m_uWindowPosition;
    m_bWindowFilled = other.m_bWindowFilled;

    m_uEnvelopeState = other.m_uEnvelopeState;
    m_fEnvelopeLevel = other.m_fEnvelopeLevel;
    m_fEnvelopeIncrement = other.m_fEnvelopeIncrement;

    m_uTriggerType = other.m_uTriggerType;
    m_uLFOPhase = other.m_uLFOPhase;
    m_uLFOShape = other.m_uLFOShape;
    m_uLFOSyncRate = other.m_uLFOSyncRate;
    m_fLFOPeriodMs = other.m_fLFOPeriodMs;
    m_pLFOSmoother = other.m_pLFOSmoother;
    m_fTargetFrequency = other.m_fTargetFrequency;
    m_fTargetGain = other.m_fTargetGain;
    m_fTargetQ = other.m_fTargetQ;
    m_fTargetResonance = other.m_fTargetResonance;

    m_bEnabled = other.m_bEnabled;
    m_bLFOSyncEnabled = other.m_bLFOSyncEnabled;
    m_bSidechainEnabled = other.m_bSidechainEnabled;
    // Models of one node and channel share their buffer; between others the
    // samples are copied (both buffers have kSidechainLength samples).
    if (m_pSidechain && other.m_pSidechain && m_pSidechain != other.m_pSidechain)
        std::copy(other.m_pSidechain->begin(), other.m_pSidechain->end(), m_pSidechain->begin());
    return *this;
}

void FilterState::SetType(uint32_t uType, float fSampleRate)
{
    m_uType = uType;
    PrepareSmoothers(fSampleRate);
    Recompute();
}

void FilterState::Reset()
{
    m_bDesigned = false;
    m_dWindowSum = 0.0;
    std::fill(m_Window.begin(), m_Window.end(), 0.0f);
    m_uWindowPosition = 0;
    m_bWindowFilled = false;
    m_uEnvelopeState = 0;
    m_fEnvelopeLevel = 0.0f;
    m_fEnvelopeIncrement = 0.0f;
    if (m_pFrequencySmoother)
        m_pFrequencySmoother->Snap();
    if (m_pQSmoother)
        m_pQSmoother->Snap();
    if (m_pResonanceSmoother)
        m_pResonanceSmoother->Snap();
    if (m_pGainSmoother)
        m_pGainSmoother->Snap();
    if (m_pLFOSmoother)
        m_pLFOSmoother->Snap();
    m_uLFOPhase = 0;
}

TransferFunction FilterState::GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float fQ,
                                                  float fResonance) const
{
    TransferFunction result;
    result.m_Coefficients.assign(6, 0.0);
    ComputeBiquad(result.m_Coefficients.data(), fSampleRate, fFrequency, fGain, fQ, fResonance);
    result.m_bSections = true;
    return result;
}

checked_value<float> FilterState::GetMaxFrequency(float) const
{
    return checked_value<float>();
}

float FilterState::SmootherCoefficient(float fSampleRate)
{
    return float(1.0 - std::exp(-1.0 / (0.01 * double(fSampleRate))));
}

void FilterState::PrepareSmoothers(float fSampleRate)
{
    if (!m_pFrequencySmoother || !m_pQSmoother || !m_pResonanceSmoother || !m_pGainSmoother || !m_pLFOSmoother)
    {
        m_pFrequencySmoother = std::make_shared<UnsignedSmoother>();
        m_pQSmoother = std::make_shared<UnsignedSmoother>();
        m_pResonanceSmoother = std::make_shared<UnsignedSmoother>();
        m_pGainSmoother = std::make_shared<SignedSmoother>();
        m_pLFOSmoother = std::make_shared<UnsignedSmoother>();
    }
    if (fSampleRate == m_fSampleRate)
        return;
    m_fSampleRate = fSampleRate;
    const float k = SmootherCoefficient(fSampleRate);
    m_pFrequencySmoother->SetCoefficient(k);
    m_pQSmoother->SetCoefficient(k);
    m_pResonanceSmoother->SetCoefficient(k);
    m_pGainSmoother->SetCoefficient(k);
    m_pLFOSmoother->SetCoefficient(k);
}

void FilterState::SetParameters(float fSampleRate, float fFrequency, float fGain, float fQ, float fResonance)
{
    PrepareSmoothers(fSampleRate);
    m_pFrequencySmoother->SetTarget(fFrequency);
    m_pGainSmoother->SetTarget(fGain);
    m_pQSmoother->SetTarget(fQ);
    m_pResonanceSmoother->SetTarget(fResonance);
    Recompute();
}

void FilterState::AdvanceSmoothers(uint32_t uFrames)
{
    if (!m_pFrequencySmoother || !m_pQSmoother || !m_pResonanceSmoother || !m_pGainSmoother)
        return;
    m_pFrequencySmoother->m_bSnap = false;
    m_pQSmoother->m_bSnap = false;
    m_pResonanceSmoother->m_bSnap = false;
    m_pGainSmoother->m_bSnap = false;
    m_pFrequencySmoother->Advance(uFrames);
    m_pQSmoother->Advance(uFrames);
    m_pResonanceSmoother->Advance(uFrames);
    m_pGainSmoother->Advance(uFrames);
    if (m_pLFOSmoother)
    {
        m_pLFOSmoother->m_bSnap = false;
        m_pLFOSmoother->Advance(uFrames);
    }
    // Settled values need no new design.
    if (!m_bDesigned || !(CurrentInputs() == m_Designed))
        Recompute();
}

FilterState::DesignInputs FilterState::CurrentInputs() const
{
    DesignInputs d;
    d.m_uType = m_uType;
    d.m_fSampleRate = m_fSampleRate;
    if (m_pFrequencySmoother)
        d.m_fFrequency = m_pFrequencySmoother->m_current;
    if (m_pQSmoother)
        d.m_fQ = m_pQSmoother->m_current;
    if (m_pResonanceSmoother)
        d.m_fResonance = m_pResonanceSmoother->m_current;
    if (m_pGainSmoother)
    {
        d.m_fGain = m_pGainSmoother->m_current;
        d.m_fGainTarget = m_pGainSmoother->m_target;
    }
    return d;
}

void FilterState::Recompute()
{
    m_Designed = CurrentInputs();
    m_bDesigned = true;
    UpdateCoefficients();
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
