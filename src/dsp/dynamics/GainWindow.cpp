#include "dsp/dynamics/GainWindow.h"

#include <algorithm>

namespace DSP {
namespace Shared {
namespace Maximizer {

void GainWindow::SetLength(uint32_t uLength)
{
    m_uLength = std::max(uLength, 1u);
    m_values.assign(m_uLength, 1.0f);
    m_suffix.assign(m_uLength + 1, 1.0f);
    Clear();
}

void GainWindow::Clear()
{
    std::fill(m_values.begin(), m_values.end(), 1.0f);
    std::fill(m_suffix.begin(), m_suffix.end(), 1.0f);
    m_fPrefix = 1.0f;
    m_uIndex = 0;
    m_uQuiet = m_uLength;
    m_bUnity = true;
}

void GainWindow::CloseBlock()
{
    float fMinimum = 1.0f;
    for (uint32_t i = m_uLength; i-- > 0;) {
        fMinimum = std::min(fMinimum, m_values[i]);
        m_suffix[i] = fMinimum;
    }
    m_uIndex = 0;
    m_fPrefix = 1.0f;
}

void GainWindow::Run(const float* pGains, uint32_t n, float* pMinima)
{
    // The newest gain below 1 decides how long the window stays non-empty.
    uint32_t uLastAsked = n;
    for (uint32_t k = n; k-- > 0;) {
        if (pGains[k] < 1.0f) {
            uLastAsked = k;
            break;
        }
    }
    const uint32_t uQuiet = uLastAsked < n ? n - 1 - uLastAsked : m_uQuiet + std::min(n, m_uLength);
    m_uQuiet = std::min(uQuiet, m_uLength);
    m_bUnity = m_bUnity && uLastAsked == n;

    float* const pValues = m_values.data();
    const float* const pSuffix = m_suffix.data();
    for (uint32_t k = 0; k < n;) {
        // The prefix stays in a register over the run to the block's end.
        const uint32_t uEnd = k + std::min(n - k, m_uLength - m_uIndex);
        uint32_t i = m_uIndex;
        float fPrefix = m_fPrefix;
        for (; k < uEnd; ++k, ++i) {
            const float fGain = pGains[k];
            pValues[i] = fGain;
            fPrefix = std::min(fPrefix, fGain);
            pMinima[k] = std::min(fPrefix, pSuffix[i + 1]);
        }
        m_uIndex = i;
        m_fPrefix = fPrefix;
        if (i == m_uLength)
            CloseBlock();
    }
}

void GainWindow::Skip(uint32_t n)
{
    if (m_bUnity || n == 0)
        return;
    if (IsEmpty() || n >= m_uLength) {
        // Every gain held is 1: the block positions no longer matter.
        Clear();
        return;
    }
    float fOnes[64], fUnread[64];
    std::fill(fOnes, fOnes + 64, 1.0f);
    for (uint32_t k = 0; k < n; k += 64)
        Run(fOnes, std::min(n - k, 64u), fUnread);
}

} // namespace Maximizer
} // namespace Shared
} // namespace DSP
