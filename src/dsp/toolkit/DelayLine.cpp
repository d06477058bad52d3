#include "dsp/toolkit/DelayLine.h"

#include "base/primitives/Fill.h"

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
    : m_fSampleRate(fSampleRate), m_fMaxDelayMs(fMaxDelayMs), m_Buffer(BufferSize(fSampleRate, fMaxDelayMs)) {}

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
    const uint32_t uDistance = (uWrite + uSize - uRead) % uSize;
    // In runs that wrap neither position and are no longer than the delay,
    // no read in the run meets a write of the same run, so the sample loop
    // needs no wrap tests.
    for (uint32_t i = 0; i < uCount;) {
        uint32_t n = std::min({uCount - i, uSize - uWrite, uSize - uRead});
        if (uDistance != 0)
            n = std::min(n, uDistance);
        float* pRun = pSamples + i;
        if (uDistance == 0) {
            // Each read gives back the sample just written.
            std::copy(pRun, pRun + n, pBuffer + uWrite);
        } else {
            const float* pFrom = pBuffer + uRead;
            float* pTo = pBuffer + uWrite;
            for (uint32_t k = 0; k < n; ++k) {
                const float x = pRun[k];
                pRun[k] = pFrom[k];
                pTo[k] = x;
            }
        }
        uWrite += n;
        if (uWrite == uSize)
            uWrite = 0;
        uRead += n;
        if (uRead == uSize)
            uRead = 0;
        i += n;
    }
    m_uWritePos = uWrite;
    m_uReadPos = uRead;
}

} // namespace DSP
