#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "dsp/framework/DSPCommand.h"

namespace DSP {
namespace ScrallElements {
namespace Delay {

class Delay;

// Carries the host tempo the delay follows to the editor's delay panel, once
// per command cycle, until the panel clears its pending flag.
class DelayHostTempoCommand : public Object, public DSPCommand {
public:
    // [UI] Post it to the element afterwards.
    explicit DelayHostTempoCommand(Delay* pElement);

    // [processing]
    bool ExecuteProcess() override;
    // [UI] Emits m_sigTempo.
    bool ExecuteUI() override;

    // The tempo in beats per minute, emitted on the UI thread.
    Signal<float> m_sigTempo;

private:
    Delay* m_pElement;
    float m_fTempo = 0.0f;
};

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
