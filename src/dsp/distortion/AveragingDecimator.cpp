/*
 * Replaces each run of m_uFactor samples by held averages, in place. Sums, held values and phase
 * survive between Process calls, so a period may span blocks. SetFactor only records a request;
 * Process or Reset applies it.
 */
#include "dsp/distortion/AveragingDecimator.h"

#include <algorithm>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

AveragingDecimator::AveragingDecimator(uint32_t uChannels)
    : m_uChannels(uChannels),
      m_uFactor(1),
      m_fReciprocal(1.0f),
      m_uPendingFactor(0),
      m_bPending(false),
      m_vSums(uChannels, 0.0f),
      m_vHeld(uChannels, 0.0f),
      m_uPhase(0)
{
}

void AveragingDecimator::SetFactor(uint32_t uFactor)
{
    if (uFactor != m_uFactor && uFactor != 0)
    {
        m_uPendingFactor = uFactor;
        m_bPending = true;
    }
}

void AveragingDecimator::ApplyPending()
{
    m_uFactor = m_uPendingFactor;
    m_fReciprocal = 1.0f / float(m_uFactor);
    m_bPending = false;
}

void AveragingDecimator::Process(uint32_t uFrames, float* const* ppChannels)
{
    if (m_uFactor == 1)
    {
        if (!m_bPending || m_uPendingFactor == 1)
            return;
        // At factor 1 no period is under way, so the change can take effect at once.
        ApplyPending();
    }
    for (uint32_t f = 0; f < uFrames; ++f)
    {
        for (uint32_t c = 0; c < m_uChannels; ++c)
            m_vSums[c] += ppChannels[c][f];
        if (++m_uPhase >= m_uFactor)
        {
            m_uPhase = 0;
            for (uint32_t c = 0; c < m_uChannels; ++c)
            {
                // Updated before the output below, so a period's last frame already carries its
                // average: factor 2 turns 1, 3, 5, 7 into 0, 2, 2, 6.
                m_vHeld[c] = m_vSums[c] * m_fReciprocal;
                m_vSums[c] = 0.0f;
            }
            // Waits until the average is taken, since the old reciprocal matches the number of
            // samples summed.
            if (m_bPending)
                ApplyPending();
        }
        for (uint32_t c = 0; c < m_uChannels; ++c)
            ppChannels[c][f] = m_vHeld[c];
    }
}

void AveragingDecimator::Reset()
{
    if (m_bPending)
        ApplyPending();
    std::fill(m_vSums.begin(), m_vSums.end(), 0.0f);
    std::fill(m_vHeld.begin(), m_vHeld.end(), 0.0f);
    m_uPhase = 0;
}

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
