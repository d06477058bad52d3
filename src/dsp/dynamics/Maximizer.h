#pragma once

#include "dsp/dynamics/GainWindow.h"
#include "dsp/framework/ElementDispatcher.h"
#include "dsp/framework/BufferProfiler.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace DSP {
namespace GainReductionMonitor {
class GainReductionMonitor;
}

namespace Shared {
namespace Maximizer {

// A peak limiter with about 4.5 ms of lookahead: pushes the signal into
// "Threshold" and holds every output peak at or below "Margin". "Hard" takes
// the smallest gain needed over the lookahead window, "Soft" is a 20:1 law
// with attack and release. "Zero Latency" drops the delay and the lookahead.
// Its gain per sample goes to a gain-reduction monitor for the editor.
class Maximizer : public ElementDispatcher {
public:
    enum ParamIndex : uint32_t {
        kThreshold,
        kMargin,
        kAttack,
        kRelease,
        kBypass,
        kSoloMute,
        kZeroLatency,
        kStereoLink,
        kMode,
        kThresholdMeterMode,
        kGainReductionDrawMode,
        kMeterView,
        kParamCount
    };
    enum Mode : unsigned int { kSoft, kHard };

    // [UI] The pair gives the defaults of "Bypass" and of "Zero Latency".
    Maximizer(ElementHost* pHost, ChannelConfig config, std::pair<bool, bool> defaults, float fSampleRate);
    ~Maximizer() override;

    // [any] False while "Bypass" or "Solo Mute" is on for that side.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

    // [any] The lookahead in samples, fixed at construction.
    uint32_t GetLookaheadLength() const { return m_uLookahead; }
    // [UI] The monitor the editor's gain-reduction meter reads.
    GainReductionMonitor::GainReductionMonitor* GetGainReductionMonitor() const
    {
        return m_pGainReductionMonitor.get();
    }

protected:
    // [any] L - 1 while enabled with lookahead, else 0.
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    // [any] L - 1.
    uint32_t ComputeMaximumLatency() override;
    // [processing] Unity gain, silent delay, empty gain window.
    void OnReset() override;
    // [processing]
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [processing] Disabled blocks pass untouched.
    bool ShouldProcess() override;

private:
    // Gains are handed to the monitor in runs of this many frames.
    static constexpr uint32_t kGainChunk = 256;
    // Room past the history for this many chunks before it is moved back.
    static constexpr uint32_t kDelayChunks = 8;

    void RegisterParams(bool bBypass, bool bZeroLatency);
    void UpdateOutputGain();
    void OnEnableChanged();
    void ProcessChunk(uint32_t uFrames, float** ppChannels);

    BufferProfiler m_profiler;
    bool m_bBypass = false;
    bool m_bSoloMute = false;
    bool m_bZeroLatency = false;
    bool m_bStereoLink = true;
    unsigned int m_uMode = kHard;
    unsigned int m_uThresholdMeterMode = 1;
    unsigned int m_uGainReductionDrawMode = 1;
    std::unique_ptr<GainReductionMonitor::GainReductionMonitor> m_pGainReductionMonitor;
    float m_fThresholdDb = 0.0f;
    float m_fMarginDb = 0.0f;
    float m_fAttackMs = 100.0f;
    float m_fReleaseMs = 100.0f;
    unsigned int m_uMeterView = 1;

    float m_fThresholdGain = 1.0f;
    float m_fAttackCoeff = 0.0f;
    float m_fAttackComplement = 1.0f;
    float m_fReleaseCoeff = 0.0f;
    float m_fReleaseComplement = 1.0f;
    float m_fLookaheadCoeff = 0.0f;
    float m_fLookaheadComplement = 1.0f;
    float m_fOutputGain = 1.0f;

    uint32_t m_uChannels;
    uint32_t m_uLookahead;
    float m_fEnvelopeDecay;
    std::vector<float> m_envelope;
    std::vector<float> m_gain;
    // Per channel the last L - 1 inputs, oldest first, from m_uDelayStart on,
    // then room for a chunk. Chunks move the start on; the history goes back
    // to the front only once the room past it runs out.
    std::vector<std::vector<float>> m_delay;
    uint32_t m_uDelayStart = 0;
    std::vector<GainWindow> m_gainWindows;
    std::vector<std::vector<float>> m_monitorGains;
    // Per channel how many leading monitor gains already hold 1.
    std::vector<uint32_t> m_unityMonitorFrames;
    // A chunk's peaks, envelopes and targets in turn, and its window gains.
    std::vector<float> m_peaks;
    // m_fEnvelopeDecay^-j for j up to a chunk, for the envelope's end.
    std::vector<float> m_envelopeRises;
    std::vector<float> m_windowGains;
    std::vector<float*> m_chunk;
};

} // namespace Maximizer
} // namespace Shared
} // namespace DSP
