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
    // The minimum is exact in any order: four frames a step, only one
    // comparison a step stays in the serial chain.
    const float* const v = m_values.data();
    float* const pSuffix = m_suffix.data();
    float fMinimum = 1.0f;
    uint32_t i = m_uLength;
    for (; i >= 4; i -= 4) {
        const float a3 = v[i - 1];
        const float a2 = std::min(a3, v[i - 2]);
        const float a1 = std::min(a2, v[i - 3]);
        const float a0 = std::min(a1, v[i - 4]);
        pSuffix[i - 1] = std::min(fMinimum, a3);
        pSuffix[i - 2] = std::min(fMinimum, a2);
        pSuffix[i - 3] = std::min(fMinimum, a1);
        pSuffix[i - 4] = fMinimum = std::min(fMinimum, a0);
    }
    while (i-- > 0)
        pSuffix[i] = fMinimum = std::min(fMinimum, v[i]);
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
        // Four frames a step, as in CloseBlock.
        for (; k + 4 <= uEnd; k += 4, i += 4) {
            const float g0 = pGains[k], g1 = pGains[k + 1], g2 = pGains[k + 2], g3 = pGains[k + 3];
            pValues[i] = g0;
            pValues[i + 1] = g1;
            pValues[i + 2] = g2;
            pValues[i + 3] = g3;
            const float a1 = std::min(g0, g1), a2 = std::min(a1, g2), a3 = std::min(a2, g3);
            pMinima[k] = std::min(std::min(fPrefix, g0), pSuffix[i + 1]);
            pMinima[k + 1] = std::min(std::min(fPrefix, a1), pSuffix[i + 2]);
            pMinima[k + 2] = std::min(std::min(fPrefix, a2), pSuffix[i + 3]);
            fPrefix = std::min(fPrefix, a3);
            pMinima[k + 3] = std::min(fPrefix, pSuffix[i + 4]);
        }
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
