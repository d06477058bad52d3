/*
 * Wraps a single Maximizer as a sub-element: the constructor fixes its threshold, margin, mode and
 * stereo link, and later parameter changes reach it through a link, a mirror and a callback.
 * Audio, reset and latency calls are forwarded as they come. Processing never tests the on/off
 * switch here; the switch acts through the maximizer's bypass.
 */
#include "product/dsp/Limiter.h"

#include "dsp/dynamics/Maximizer.h"

namespace DSP {
namespace Limiter {

namespace {

using Shared::Maximizer::Maximizer;

// Indexed by the Behavior enum, as is kReleaseMs, so a new behaviour needs an entry in both, in
// enum order.
const char* const kBehaviorNames[] = {"Quiet", "Loud", "Clipped"};
// The maximizer's release (ms) per behaviour.
const float kReleaseMs[] = {500.0f, 100.0f, 38.0f};

} // namespace

Limiter::Limiter(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, "Limiter", config, 0, 0, fSampleRate),
      m_pMaximizer(std::make_unique<Maximizer>(pHost, config, std::make_pair(false, true), fSampleRate))
{
    AddSubElement(m_pMaximizer.get());
    m_pMaximizer->SetFloatParam(0, Maximizer::kThreshold, -0.1f);
    m_pMaximizer->SetFloatParam(0, Maximizer::kMargin, -0.1f);
    m_pMaximizer->SetEnumParam(0, Maximizer::kMode, Maximizer::kHard);
    m_pMaximizer->SetBoolParam(0, Maximizer::kStereoLink, true);

    // The link inverts: OnOff true sets kBypass false.
    RegisterBoolParam(kOnOff, "OnOff", true, &m_bOnOff).LinkBoolInverted(m_pMaximizer.get(), Maximizer::kBypass);
    RegisterEnumParam(kBehavior, "Behavior", value_range<unsigned int>(kQuiet, kClipped), kQuiet, kBehaviorNames,
                      &m_uBehavior, [this](unsigned int u) { OnBehaviorChanged(u); })
        .StoreInPreferences();
    RegisterMirrorParam(kZeroLatency, "Zero Latency", m_pMaximizer.get(), "Zero Latency");
    GetParamInfo("Zero Latency").SetPersistence(1);
    FinishParamRegistration();
}

Limiter::~Limiter() = default;

void Limiter::OnBehaviorChanged(unsigned int uBehavior)
{
    // Keeps the index inside the table: 2 selects 38 ms, while 3 would leave the release
    // unchanged.
    if (uBehavior < sizeof(kReleaseMs) / sizeof(kReleaseMs[0]))
        m_pMaximizer->SetFloatParam(0, Maximizer::kRelease, kReleaseMs[uBehavior]);
}

bool Limiter::IsEnabled(ElementThreadID threadID) const
{
    // Tag 0 reads the member bound at registration; other tags ask for their own side's value.
    return threadID == 0 ? m_bOnOff : GetBoolParam(threadID, kOnOff);
}

uint32_t Limiter::ComputeLatency(ElementThreadID threadID)
{
    return m_pMaximizer->GetLatency(threadID);
}

uint32_t Limiter::ComputeMaximumLatency()
{
    return m_pMaximizer->GetMaximumLatency();
}

void Limiter::OnReset()
{
    m_pMaximizer->Reset();
}

void Limiter::OnProcess(uint32_t uFrames, float** ppChannels)
{
    m_pMaximizer->Process(uFrames, ppChannels);
}

} // namespace Limiter
} // namespace DSP
