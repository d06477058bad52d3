/*
 * Drives a VowelFilter from the node's smoothed frequency and resonance and scales its output by a
 * level with a smoother of its own. SetType has to come first, since it creates the filters;
 * before that Process leaves the samples alone and UpdateCoefficients does nothing. Process works
 * sample by sample: filter, level step, then one step of the node's smoothers.
 */
#include "dsp/filters/VocalFormant.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

// The resonators' output taken down by 18 dB (three formants) or 30 dB
// (ten bands).
constexpr float kThreeBandLevel = 0.12589254f;
constexpr float kTenBandLevel = 0.031622777f;

uint32_t KindOf(uint32_t uType)
{
    return uType == 22 ? 0 : 1;
}

} // namespace

VocalFormant::VocalFormant() = default;

VocalFormant::~VocalFormant() = default;

float VocalFormant::VowelFromFrequency(float fFrequency)
{
    // The comparison is false for NaN, which so ends at 20 Hz. The map is linear in hertz: 20
    // gives 0, 10010 gives 4.5 and 20000 gives 9.
    const float f = fFrequency >= 20.0f ? std::min(fFrequency, 20000.0f) : 20.0f;
    return 9.0f * (f - 20.0f) / 19980.0f;
}

float VocalFormant::OutputLevel(uint32_t uType, float fGainDb)
{
    // Below -400 dB the factor is exactly 0. For type 22 a gain of +18 dB about cancels the fixed
    // reduction and gives 1.
    const float fFactor = fGainDb < -400.0f ? 0.0f : float(std::pow(10.0, double(fGainDb) / 20.0));
    return fFactor * (uType == 22 ? kThreeBandLevel : kTenBandLevel);
}

const VowelFilter* VocalFormant::GetVowelFilter(uint32_t uType) const
{
    return uType == 22 ? m_pThreeBand.get() : m_pTenBand.get();
}

VowelFilter* VocalFormant::CurrentFilter() const
{
    return m_uType == 22 ? m_pThreeBand.get() : m_pTenBand.get();
}

void VocalFormant::SetType(uint32_t uType, float fSampleRate)
{
    m_uType = uType;
    // Both filters are kept whatever the type, so a change of type at the same rate allocates
    // nothing here. A new rate replaces them and drops their memory.
    if (!m_pThreeBand || m_pThreeBand->GetBank().GetSampleRate() != double(fSampleRate))
        m_pThreeBand.reset(new VowelFilter(0, fSampleRate));
    if (!m_pTenBand || m_pTenBand->GetBank().GetSampleRate() != double(fSampleRate))
        m_pTenBand.reset(new VowelFilter(1, fSampleRate));
    m_Level.SetCoefficient(SmootherCoefficient(fSampleRate));
    PrepareSmoothers(fSampleRate);
    Recompute();
}

void VocalFormant::UpdateCoefficients()
{
    if (!m_pThreeBand || !m_pTenBand || !m_pFrequencySmoother || !m_pResonanceSmoother || !m_pGainSmoother)
        return;
    CurrentFilter()->SetVowel(VowelFromFrequency(m_pFrequencySmoother->m_current),
                              m_pResonanceSmoother->m_current);
    // Takes the gain smoother's target, not its current value: m_Level glides by itself, and the
    // gain would otherwise be smoothed twice.
    m_Level.SetTarget(OutputLevel(m_uType, m_pGainSmoother->m_target));
}

void VocalFormant::Process(uint32_t uFrames, float* pSamples)
{
    VowelFilter* pFilter = CurrentFilter();
    if (!pFilter)
        return;
    for (uint32_t i = 0; i < uFrames; ++i)
    {
        const double y = FlushOutput(pFilter->Process(pSamples[i]));
        // Ends the snap left by Reset: a target set before the first sample is taken over at once,
        // later ones are glided to.
        m_Level.m_bSnap = false;
        m_Level.Step();
        // Flushed again: a small y times the level can fall below the
        // normal range.
        pSamples[i] = float(FlushOutput(y * m_Level.m_current));
        AdvanceSmoothers(1);
    }
}

void VocalFormant::Reset()
{
    FilterState::Reset();
    if (m_pThreeBand)
        m_pThreeBand->Reset();
    if (m_pTenBand)
        m_pTenBand->Reset();
    m_Level.Snap();
}

TransferFunction VocalFormant::GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float,
                                                   float fResonance) const
{
    TransferFunction result;
    result.m_Coefficients =
        VowelFilter::GetSections(KindOf(m_uType), fSampleRate, VowelFromFrequency(fFrequency), fResonance);
    const double dLevel = OutputLevel(m_uType, fGain);
    // Only the first section's numerator is scaled. The sections multiply, so scaling each of ten
    // would apply the level ten times.
    for (int i = 0; i < 3; ++i)
        result.m_Coefficients[i] *= dLevel;
    result.m_bSections = true;
    return result;
}

void VocalFormant::ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                                 float fResonance) const
{
    const TransferFunction tf = GetTransferFunction(fSampleRate, fFrequency, fGain, fQ, fResonance);
    // Six values are there for every type, as KindOf yields only the kinds with three or ten
    // sections.
    std::copy(tf.m_Coefficients.begin(), tf.m_Coefficients.begin() + 6, pOut);
}

checked_value<float> VocalFormant::GetMaxFrequency(float) const
{
    return 20000.0f;
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
