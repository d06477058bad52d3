/*
 * Filters each channel in place with its own second-order band-pass, whose output level is set in
 * decibels. Parameter callbacks redesign one set of coefficients from the stored fields and hand
 * it to the filters, which glide to it by themselves. Processing converts each channel to double
 * precision in small blocks, filters it and converts it back, so state carries over from block to
 * block inside the filters.
 */
#include "dsp/filters/AltSolo.h"

#include "base/primitives/Convert.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/Decibels.h"
#include "dsp/toolkit/SmoothIIRFilter.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace AltSolo {

namespace {
// Conversion runs through a small block on the stack, so processing needs
// neither the heap nor the host's pool.
constexpr uint32_t kScratchFrames = 256;
} // namespace

AltSolo::AltSolo(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, "AltSolo", config, 0, 0, fSampleRate)
{
    const uint32_t uChannels = GetChannelCount();
    m_filters.reserve(uChannels);
    for (uint32_t i = 0; i < uChannels; ++i)
        m_filters.push_back(std::make_shared<SmoothIIRFilter>(2, nullptr, 1, fSampleRate));

    RegisterFloatParam(kFreq, "Alt Solo Freq", value_range<float>(20.0f, 20000.0f), 200.0f, &m_fFreq,
                       [this](float f) { UpdateCoefficients(f); });
    RegisterFloatParam(kGain, "Alt Solo Gain", value_range<float>(-30.0f, 15.0f), 0.0f, &m_fGain,
                       [this](float f) { OnGainChanged(f); });
    RegisterFloatParam(kQ, "Alt Solo Q", value_range<float>(0.2f, 12.0f), 3.0f, &m_fQ,
                       [this](float f) { UpdateCoefficients(f); });
    RegisterBoolParam(kActive, "Alt Solo Active", false, &m_bActive);
    FinishParamRegistration();
}

AltSolo::~AltSolo() = default;

const double* AltSolo::GetTargetCoefficients(uint32_t uChannel) const
{
    // A channel past the last filter yields null rather than an out-of-range access.
    return uChannel < m_filters.size() ? m_filters[uChannel]->GetTargetCoefficients() : nullptr;
}

void AltSolo::OnGainChanged(float fGain)
{
    // The linear factor must be refreshed before the redesign, which multiplies by it; 0 dB gives
    // the factor 1.
    m_fLinearGain = DecibelsToLinear(fGain);
    UpdateCoefficients(fGain);
}

void AltSolo::UpdateCoefficients(float)
{
    // The argument is ignored: the design reads the fields, so these must hold the new value
    // before a callback runs.
    BiquadCoefficients design;
    design.SetBandPass(GetSampleRate(), m_fFreq, m_fQ);
    double dCoefficients[6];
    std::copy(design.GetData(), design.GetData() + 6, dCoefficients);
    // Scaling the three numerator values alone changes the level and leaves the poles, hence the
    // band's shape, as designed.
    for (int i = 0; i < 3; ++i)
        dCoefficients[i] *= m_fLinearGain;
    for (auto& pFilter : m_filters)
        pFilter->SetCoefficients(dCoefficients);
}

void AltSolo::OnReset()
{
    for (auto& pFilter : m_filters)
        pFilter->Reset();
}

void AltSolo::OnProcess(uint32_t uFrames, float** ppChannels)
{
    if (!m_bActive || ppChannels == nullptr)
        return;
    double dScratch[kScratchFrames];
    for (size_t c = 0; c < m_filters.size(); ++c) {
        float* pChannel = ppChannels[c];
        if (pChannel == nullptr)
            continue;
        for (uint32_t uDone = 0; uDone < uFrames;) {
            // The last pass takes the remainder: 600 frames run as 256, 256 and 88.
            const uint32_t uCount = std::min(kScratchFrames, uFrames - uDone);
            Util::ConvertFloatToDouble(uCount, pChannel + uDone, dScratch);
            m_filters[c]->ProcessBlock(uCount, dScratch);
            Util::ConvertDoubleToFloat(uCount, dScratch, pChannel + uDone);
            uDone += uCount;
        }
    }
}

} // namespace AltSolo
} // namespace DSP
