#include "dsp/dynamics/GainWindow.h"

#include <algorithm>

namespace DSP {
namespace Shared {
namespace Maximizer {

void GainWindow::SetLength(uint32_t uLength)
{
    m_uLength = std::max(uLength, 1u);
    m_gains.assign(m_uLength, 1.0f);
    m_frames.assign(m_uLength, 0u);
    Clear();
}

void GainWindow::Clear()
{
    m_uHead = 0;
    m_uCount = 0;
    m_uFrame = 0;
}

void GainWindow::Expire(uint32_t uFrame)
{
    // Frame numbers wrap; their differences stay right.
    while (m_uCount > 0 && uFrame - m_frames[m_uHead] >= m_uLength) {
        m_uHead = Wrap(m_uHead + 1);
        --m_uCount;
    }
}

void GainWindow::Skip(uint32_t uFrames)
{
    if (uFrames == 0)
        return;
    m_uFrame += uFrames;
    Expire(m_uFrame - 1);
}

float GainWindow::Step(bool bAsked, float fGain)
{
    const uint32_t uFrame = m_uFrame++;
    Expire(uFrame);
    if (bAsked) {
        // A newer gain at or below an older one outlives it in the window.
        while (m_uCount > 0 && m_gains[Wrap(m_uHead + m_uCount - 1)] >= fGain)
            --m_uCount;
        const uint32_t uTail = Wrap(m_uHead + m_uCount);
        m_gains[uTail] = fGain;
        m_frames[uTail] = uFrame;
        ++m_uCount;
    }
    return m_uCount > 0 ? m_gains[m_uHead] : 1.0f;
}

} // namespace Maximizer
} // namespace Shared
} // namespace DSP
