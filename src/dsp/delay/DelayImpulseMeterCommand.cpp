/*
 * Hands peaks across threads: ExecuteProcess stores them with the time they cover in members, and
 * ExecuteUI emits the latest stored set.
 */
#include "dsp/delay/DelayImpulseMeterCommand.h"

#include "base/Time.h"
#include "dsp/delay/Delay.h"

namespace DSP {
namespace ScrallElements {
namespace Delay {

DelayImpulseMeterCommand::DelayImpulseMeterCommand(Delay* pElement)
    : Object(String("DelayImpulseMeterCommand"))
    , m_pElement(pElement)
    , m_uLastMs(Util::Time::GetMilliseconds())
    , m_uNowMs(m_uLastMs)
{
}

bool DelayImpulseMeterCommand::ExecuteProcess()
{
    const std::pair<float, float> peaks = m_pElement->TakePeaks();
    m_fInputPeak = peaks.first;
    m_fWetPeak = peaks.second;
    m_uNowMs = Util::Time::GetMilliseconds();
    // Subtracts as integers before narrowing to float: readings 5000 and 5016 give 16.0, the span
    // in which the peaks just taken built up.
    m_fElapsedMs = static_cast<float>(m_uNowMs - m_uLastMs);
    m_uLastMs = m_uNowMs;
    return true;
}

bool DelayImpulseMeterCommand::ExecuteUI()
{
    if (m_pElement->IsImpulseMetering())
        m_sigPeaks(m_fInputPeak, m_fWetPeak, m_fElapsedMs);
    return true;
}

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
