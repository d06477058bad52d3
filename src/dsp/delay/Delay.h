#pragma once

#include "base/CheckedValue.h"
#include "dsp/delay/DelayDefaults.h"
#include "dsp/delay/DelayImpl.h"
#include "dsp/framework/ElementDispatcher.h"
#include "dsp/toolkit/BiquadCoefficients.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace DSP {
namespace ScrallElements {
namespace Delay {

// The settings record the product graph hands to the delay: entries 0-10 are
// the starting values of DelayDefaults in field order (entry 0 the mode),
// 15-16 the cutoff range, 17-18 the Q range, 27-28 the amount range and 29-30
// the spread range; the other entries are not read here.
using DelaySettings = std::array<float, 31>;

// The product's delay module as an element: its parameters drive the delay
// processing, synced delay times follow the host's tempo, and two commands
// (DelayImpulseMeterCommand, DelayHostTempoCommand) feed the editor's delay
// panel. Starts bypassed.
class Delay : public ElementDispatcher {
public:
    using Impl = DelayImpl;

    enum ParamIndex : uint32_t {
        kDryGain,
        kWetGain,
        kLowCutoff,
        kLowQ,
        kHighCutoff,
        kHighQ,
        kDelay,
        kFeedback,
        kScrall,
        kSpread,
        kHostTempoSync,
        kBypass,
        kSoloMute,
        kDistortionMode,
        kHostTempoSyncRatio,
        kParamCount
    };
    static constexpr uint32_t kSyncRatioCount = 22;

    // [UI] Registered under the name "Delay"; the defaults give the starting
    // state, some parameter defaults and the ranges of the filter, amount
    // and spread parameters.
    Delay(ElementHost* pHost, ChannelConfig config, const DelayDefaults& defaults, float fSampleRate);
    // [UI] The same from the product graph's settings record.
    Delay(ElementHost* pHost, ChannelConfig config, const DelaySettings& settings, float fSampleRate);

    // [any] The defaults the settings record stands for; unusable entries
    // (a NaN, an inverted range) keep the values of DelayDefaults.
    static DelayDefaults MakeDefaults(const DelaySettings& settings);
    // [any] The length of a synced delay in quarter notes; 1 for an index
    // outside the ratios.
    static double GetSyncQuarterNotes(uint32_t uRatio);

    // [any] False while "Bypass" or "Solo Mute" is on for that side.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

    // [processing] The host's tempo in beats per minute, before each block in
    // which the host reports one. A tempo that is invalid, not finite or not
    // above 0 is ignored, so synced times keep the last good tempo (120 from
    // construction).
    void SetHostTempo(checked_value<double> tempo);
    // [processing]
    double GetHostTempo() const { return m_dHostTempo; }
    // [processing] The delay time now in force, in ms, before the delay
    // memory limits it.
    float GetDelayMs() const { return m_pImpl->GetDelayMs(); }
    // [processing] The largest input and wet magnitudes since the last call;
    // both restart at 0.
    std::pair<float, float> TakePeaks();

    // [UI] The post filter's sections, designed from the UI-side values, for
    // drawing its response: the low cut (a high-pass) and the high cut (a
    // low-pass), one section each.
    std::vector<BiquadCoefficients> GetLowCutBiquads() const;
    std::vector<BiquadCoefficients> GetHighCutBiquads() const;

    // [UI] Whether the impulse meter command reports its peaks; on from
    // construction.
    void SetImpulseMetering(bool bOn) { m_bImpulseMetering = bOn; }
    bool IsImpulseMetering() const { return m_bImpulseMetering; }

protected:
    // [processing]
    void OnReset() override;
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [UI] A Controller::Delay::ControllerSet.
    Controller::ControllerSet* CreateControllerSet() override;

private:
    // The processing-side values of the parameters, in index order.
    struct ParamStorage {
        float m_fDryGainDb = 0.0f;
        float m_fWetGainDb = 0.0f;
        float m_fLowCutHz = 0.0f;
        float m_fLowQ = 0.0f;
        float m_fHighCutHz = 0.0f;
        float m_fHighQ = 0.0f;
        float m_fDelayMs = 0.0f;
        float m_fFeedbackPercent = 0.0f;
        float m_fAmount = 0.0f;
        float m_fSpread = 0.0f;
        bool m_bHostTempoSync = false;
        bool m_bBypass = false;
        bool m_bSoloMute = false;
        unsigned int m_uMode = 0;
        unsigned int m_uSyncRatio = 0;
    };

    void RegisterParams(const DelayDefaults& defaults);
    void UpdateDelayTime();

    std::unique_ptr<Impl> m_pImpl;
    ParamStorage m_params;
    double m_dHostTempo = 120.0;
    bool m_bImpulseMetering = true;
};

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
