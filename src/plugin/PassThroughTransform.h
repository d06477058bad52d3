#pragma once

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/ElementDispatcher.h"
#include "dsp/framework/ParamSetImpl.h"
#include "plugin/TransformBase.h"

#include <memory>

namespace DSP {

// The one element of the pass-through graph: a gain in dB on every channel,
// ramped across each block so that a change does not click.
class GainElement : public ElementDispatcher {
public:
    enum Index : uint32_t { kGain, kCount };

    // [UI]
    GainElement(ElementHost* pHost, ChannelConfig config, float fSampleRate);

    // [UI] A gain works at any rate and channel count.
    bool CanChangeFormat() const override { return true; }

protected:
    // [processing]
    void OnProcess(uint32_t uFrames, float** ppChannels) override;

private:
    void OnGain(float fGainDB);

    float m_fGainDB = 0.0f;
    float m_fTargetGain = 1.0f;
    float m_fCurrentGain = 1.0f;
};

// The element set of the pass-through graph: the "Gain" element.
class PassThroughSet : public DSPSetImpl {
public:
    // [UI]
    PassThroughSet(ElementHost* pHost, ChannelConfig config, float fSampleRate);

    // [UI]
    void BuildElements() override;

private:
    ChannelConfig m_config;
    float m_fSampleRate;
};

// The transform the factory makes until the product's own graph exists: the
// host's channels run through one gain element, and that gain is the one
// automatable parameter.
class PassThroughTransform : public TransformBase {
public:
    // [UI] Builds the set and the parameter list for the configuration and rate.
    PassThroughTransform(Plugin* pPlugin, ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~PassThroughTransform() override;

    DSPSetImpl& GetDSPSet() override { return *m_pSet; }
    ParamSetImpl& GetParamSet() override { return m_params; }
    // [any] The gain has no latency on either side.
    bool IsElementActive(uint32_t, const String&) override { return true; }

protected:
    // [UI, both locks]
    void Prepare(uint32_t uChannelConfig, float fSampleRate) override;
    // [processing]
    void ProcessBlock(uint32_t uFrames, float** ppChannels) override;

private:
    std::unique_ptr<PassThroughSet> m_pSet;
    ParamSetImpl m_params;
};

} // namespace DSP
