#pragma once

#include "dsp/framework/ElementDispatcher.h"

#include <cstdint>
#include <memory>

namespace DSP {
namespace Shared {
namespace Maximizer {
class Maximizer;
}
} // namespace Shared

namespace Limiter {

// The product's output limiter: a maximizer held at a -0.1 dB threshold and
// ceiling in "Hard" mode with linked channels, offered as three controls:
// "OnOff", a "Behavior" that picks the release, and "Zero Latency".
// Processing, reset and latency are the maximizer's.
class Limiter : public ElementDispatcher {
public:
    enum ParamIndex : uint32_t { kBehavior, kOnOff, kZeroLatency, kParamCount };
    enum Behavior : unsigned int { kQuiet, kLoud, kClipped };

    // [UI]
    Limiter(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    ~Limiter() override;

    // [any] The value of "OnOff" on that side.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

    // [any] The maximizer doing the work.
    Shared::Maximizer::Maximizer& GetMaximizer() const { return *m_pMaximizer; }

protected:
    // [any] The maximizer's.
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    uint32_t ComputeMaximumLatency() override;
    // [processing] Resets the maximizer.
    void OnReset() override;
    // [processing] The maximizer limits the chunk in place.
    void OnProcess(uint32_t uFrames, float** ppChannels) override;

private:
    void OnBehaviorChanged(unsigned int uBehavior);

    std::unique_ptr<Shared::Maximizer::Maximizer> m_pMaximizer;
    bool m_bOnOff = true;
    unsigned int m_uBehavior = kQuiet;
};

} // namespace Limiter
} // namespace DSP
