#include "dsp/toolkit/DelayLine.h"

#include "dsp/primitives/Fill.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

size_t BufferSize(float fSampleRate, float fMaxDelayMs) {
    const float fSamples = std::ceil(fMaxDelayMs / 1000.0f * fSampleRate);
    // NaN fails the comparison as well; positions are 32-bit.
    if (!(fSamples >= 0.0f) || !(fSamples < 4294967040.0f))
        return 1;
    return size_t(std::llround(fSamples)) + 1;
}

} // namespace

DelayLine::DelayLine(float fSampleRate, float fMaxDelayMs)
    : m_fSampleRate(fSampleRate), m_fMaxDelayMs(fMaxDelayMs), m_Buffer(BufferSize(fSampleRate, fMaxDelayMs), 0.0f) {}

void DelayLine::SetDelay(uint32_t uSamples) {
    const uint32_t uSize = uint32_t(m_Buffer.size());
    uSamples = std::min(uSamples, uSize - 1);
    if (uSamples == m_uDelay)
        return;
    m_uDelay = uSamples;
    m_fDelayMs = float(uSamples) / m_fSampleRate * 1000.0f;
    m_uReadPos = (m_uWritePos + uSize - uSamples) % uSize;
}

void DelayLine::Clear() {
    const uint32_t uSize = uint32_t(m_Buffer.size());
    float* pBuffer = m_Buffer.data();
    if (m_uReadPos < m_uWritePos) {
        Util::Zero<float>(m_uWritePos - m_uReadPos, pBuffer + m_uReadPos);
    } else if (m_uReadPos > m_uWritePos) {
        Util::Zero<float>(uSize - m_uReadPos, pBuffer + m_uReadPos);
        Util::Zero<float>(m_uWritePos, pBuffer);
    }
}

void DelayLine::Process(uint32_t uCount, float* pSamples) {
    const uint32_t uSize = uint32_t(m_Buffer.size());
    float* pBuffer = m_Buffer.data();
    uint32_t uWrite = m_uWritePos, uRead = m_uReadPos;
    for (uint32_t i = 0; i < uCount; ++i) {
        pBuffer[uWrite] = pSamples[i];
        if (++uWrite == uSize)
            uWrite = 0;
        pSamples[i] = pBuffer[uRead];
        if (++uRead == uSize)
            uRead = 0;
    }
    m_uWritePos = uWrite;
    m_uReadPos = uRead;
}

} // namespace DSP
