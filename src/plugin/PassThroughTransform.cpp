/*
 * Runs the audio through a single gain element. PassThroughTransform builds the set first and then
 * the parameter list from it, so the element must be registered before m_params.Build looks it up.
 * A parameter change only moves the target gain; the next block with frames ramps to it.
 */
#include "plugin/PassThroughTransform.h"

#include <cmath>

namespace DSP {

namespace {

const char* const kGainName = "Gain";

} // namespace

GainElement::GainElement(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, kGainName, config, 0, 0, fSampleRate)
{
    RegisterFloatParam(kGain, kGainName, value_range<float>(-24.0f, 24.0f), 0.0f, &m_fGainDB,
                       [this](float fGainDB) { OnGain(fGainDB); })
        .SetUnits("dB");
    FinishParamRegistration();
    // Starts at the target, so that the first block is not faded in from another gain.
    m_fCurrentGain = m_fTargetGain;
}

void GainElement::OnGain(float fGainDB)
{
    // Turns dB into a factor: 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1.
    m_fTargetGain = std::pow(10.0f, fGainDB / 20.0f);
}

void GainElement::OnProcess(uint32_t uFrames, float** ppChannels)
{
    // Besides avoiding a division by zero, this keeps m_fCurrentGain, so a pending change still
    // ramps over the next real block.
    if (uFrames == 0 || ppChannels == nullptr)
        return;
    const float fStart = m_fCurrentGain;
    const float fStep = (m_fTargetGain - fStart) / static_cast<float>(uFrames);
    const uint32_t uChannels = GetChannelCount();
    for (uint32_t c = 0; c < uChannels; ++c) {
        float* pChannel = ppChannels[c];
        if (pChannel == nullptr)
            continue;
        // Counting from i + 1 makes the last frame reach the target: from 1 to 2 over 4 frames the
        // factors are 1.25, 1.5, 1.75 and 2.
        for (uint32_t i = 0; i < uFrames; ++i)
            pChannel[i] *= fStart + fStep * static_cast<float>(i + 1);
    }
    m_fCurrentGain = m_fTargetGain;
}

PassThroughSet::PassThroughSet(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : DSPSetImpl(pHost), m_config(config), m_fSampleRate(fSampleRate)
{
}

void PassThroughSet::BuildElements()
{
    auto pGain = std::make_shared<GainElement>(GetHost(), m_config, m_fSampleRate);
    GetElementMap()[kGainName] = pGain;
    RegisterElementParams(kGainName, pGain);
}

PassThroughTransform::PassThroughTransform(Plugin* pPlugin, ElementHost* pHost, ChannelConfig config,
                                           float fSampleRate)
    : TransformBase(pPlugin), m_pSet(new PassThroughSet(pHost, config, fSampleRate))
{
    m_pSet->BuildElements();
    m_params.Build(*m_pSet, {ParamSetImpl::Record{String(kGainName), String(kGainName), String(kGainName)}});
}

PassThroughTransform::~PassThroughTransform() = default;

void PassThroughTransform::Prepare(uint32_t uChannelConfig, float fSampleRate)
{
    for (const auto& entry : m_pSet->GetElements())
        entry.second->SetFormat(uChannelConfig, fSampleRate);
}

void PassThroughTransform::ProcessBlock(uint32_t uFrames, float** ppChannels)
{
    for (const auto& entry : m_pSet->GetElements())
        entry.second->Process(uFrames, ppChannels);
}

} // namespace DSP
