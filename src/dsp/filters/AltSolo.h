#pragma once

#include "dsp/framework/ElementDispatcher.h"

#include <memory>
#include <vector>

namespace DSP {
class SmoothIIRFilter;

namespace AltSolo {

// The audition band of the filter module: one band-pass per channel at a
// chosen frequency, Q and gain. Made only by the filter element, which hands
// it whole chunks while the user auditions and drives its parameters
// through links.
class AltSolo : public ElementDispatcher {
public:
    enum Param : uint32_t { kFreq = 0, kGain, kQ, kActive, kParamCount };

    // [UI]
    AltSolo(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~AltSolo() override;

    // [processing] The design the filters glide towards; for tests.
    const double* GetTargetCoefficients(uint32_t uChannel) const;

protected:
    // [processing]
    void OnReset() override;
    // [processing] In place; untouched while inactive.
    void OnProcess(uint32_t uFrames, float** ppChannels) override;

private:
    void OnGainChanged(float fGain);
    void UpdateCoefficients(float);

    float m_fFreq = 200.0f;
    float m_fGain = 0.0f;
    float m_fQ = 3.0f;
    float m_fLinearGain = 1.0f;
    bool m_bActive = false;
    std::vector<std::shared_ptr<SmoothIIRFilter>> m_filters;
};

} // namespace AltSolo
} // namespace DSP
