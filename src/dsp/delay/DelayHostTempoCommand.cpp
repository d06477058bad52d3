/*
 * Copies the delay's host tempo on the processing thread and emits it on the UI thread, with
 * m_fTempo carrying the value from ExecuteProcess to ExecuteUI.
 */
#include "dsp/delay/DelayHostTempoCommand.h"

#include "dsp/delay/Delay.h"

namespace DSP {
namespace ScrallElements {
namespace Delay {

DelayHostTempoCommand::DelayHostTempoCommand(Delay* pElement)
    : Object(String("DelayHostTempoCommand")), m_pElement(pElement)
{
}

bool DelayHostTempoCommand::ExecuteProcess()
{
    m_fTempo = static_cast<float>(m_pElement->GetHostTempo());
    return true;
}

bool DelayHostTempoCommand::ExecuteUI()
{
    m_sigTempo(m_fTempo);
    return true;
}

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
