#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "dsp/framework/DSPCommand.h"

#include <cstdint>

namespace DSP {
namespace ScrallElements {
namespace Delay {

class Delay;

// Carries the delay's input and wet peaks to the editor's echo display: each
// processing step takes the peaks since the previous one and the time between
// the two, each UI step emits them. It circulates until the display clears
// its pending flag.
class DelayImpulseMeterCommand : public Object, public DSPCommand {
public:
    // [UI] Starts the clock; post it to the element afterwards.
    explicit DelayImpulseMeterCommand(Delay* pElement);

    // [processing]
    bool ExecuteProcess() override;
    // [UI] Emits m_sigPeaks while the element's impulse metering is on.
    bool ExecuteUI() override;

    // (input peak, wet peak, elapsed ms), emitted on the UI thread.
    Signal<float, float, float> m_sigPeaks;

private:
    Delay* m_pElement;
    float m_fInputPeak = 0.0f;
    float m_fWetPeak = 0.0f;
    // Clock readings stay integral: as floats they would lose whole
    // milliseconds once the clock has run for a few hours.
    uint64_t m_uLastMs;
    uint64_t m_uNowMs;
    float m_fElapsedMs = 0.0f;
};

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
