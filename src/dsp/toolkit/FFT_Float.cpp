/*
 * Wraps one real set-up: SetSize replaces it, and Forward and Inverse run it without a work
 * buffer.
 */
#include "dsp/toolkit/FFT_Float.h"

namespace IPP {

FFT_Float::~FFT_Float()
{
    FFTFree_Float(m_pSetup);
}

void FFT_Float::SetSize(uint32_t uSize)
{
    if (uSize == m_uSize)
        return;
    FFTFree_Float(m_pSetup);
    m_pSetup = nullptr;
    m_uSize = 0;

    // A size of 1000 gives order 10; for sizes too large the loop ends at kMaxFFTOrder + 1.
    uint32_t uOrder = 1;
    while (uOrder <= kMaxFFTOrder && (1u << uOrder) < uSize)
        ++uOrder;
    FFTInit_Float(&m_pSetup, uOrder);
    if (m_pSetup)
        m_uSize = uSize;
}

void FFT_Float::Forward(const float* pIn, float* pOut)
{
    FFTForward_Float(pIn, pOut, m_pSetup, nullptr);
}

void FFT_Float::Inverse(const float* pIn, float* pOut)
{
    FFTInverse_Float(pIn, pOut, m_pSetup, nullptr);
}

} // namespace IPP
