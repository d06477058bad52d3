/*
 * Copies an element's averaged spectrum on the processing side and emits that copy on the UI side,
 * so listeners read the command's own buffer and not the element's running sums.
 */
#include "dsp/filters/CrossoverSpectrumCommand.h"

#include "dsp/filters/CrossoverAdaptation.h"

#include <cmath>

namespace DSP {
namespace CrossoverAdaptation {

CrossoverSpectrumCommand::CrossoverSpectrumCommand(CrossoverAdaptation* pElement)
    : Object(String("CrossoverSpectrumCommand")), m_pElement(pElement)
{
    m_magnitudes.reserve(pElement ? pElement->m_uBins : 0);
}

bool CrossoverSpectrumCommand::ExecuteProcess()
{
    if (!m_pElement)
        return false;
    const CrossoverAdaptation& e = *m_pElement;
    m_uFFTSize = e.m_uFFTSize;
    m_magnitudes.resize(e.m_uBins);
    m_uBins = e.m_uBins;
    m_bValid = e.m_bHasData;
    if (m_bValid) {
        const float N = float(e.m_uFFTSize);
        // Turns summed power into a mean and scales it by the FFT size: each magnitude becomes
        // sqrt(sum / frames) / N. Zero frames give 0 instead of a division by zero.
        const float x = e.m_uFrames == 0 ? 0.0f : 1.0f / (float(e.m_uFrames) * N * N);
        for (uint32_t k = 0; k < m_uBins; ++k)
            m_magnitudes[k] = float(std::sqrt(e.m_powerSums[k] * double(x)));
    }
    return true;
}

bool CrossoverSpectrumCommand::ExecuteUI()
{
    if (m_sigSpectrum.empty())
        return false;
    m_sigSpectrum(m_uFFTSize, m_magnitudes, m_uBins, m_uZero, m_bValid);
    return true;
}

} // namespace CrossoverAdaptation
} // namespace DSP
