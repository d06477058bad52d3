#pragma once

#include "base/ZeroPageBuffer.h"

#include <cstdint>

namespace DSP {

// A single-channel circular delay with a fixed maximum, for latency
// compensation. Sized at construction; SetDelay, Clear and Process never
// allocate. A change of the maximum or of the rate means a new delay line.
// Plain value without locks, owned by one processing path.
class DelayLine {
public:
    // Room for ceil(maxDelayMs / 1000 * sampleRate) samples of delay, all
    // zero, delay 0. A negative or non-finite maximum or rate gives room for
    // no delay at all.
    DelayLine(float fSampleRate, float fMaxDelayMs);

    // [processing] Delays by uSamples, at most the maximum; the read position
    // then trails the write position by that many samples.
    void SetDelay(uint32_t uSamples);
    // [processing] Zeroes the samples still waiting to come out.
    void Clear();
    // [processing] Delays uCount samples in place.
    void Process(uint32_t uCount, float* pSamples);

    uint32_t GetDelay() const { return m_uDelay; }
    // The delay in milliseconds, for display and bookkeeping.
    float GetDelayMs() const { return m_fDelayMs; }
    uint32_t GetMaxDelay() const { return uint32_t(m_Buffer.size()) - 1; }
    float GetMaxDelayMs() const { return m_fMaxDelayMs; }
    float GetSampleRate() const { return m_fSampleRate; }

private:
    float m_fSampleRate;
    float m_fMaxDelayMs;
    // Untouched zero pages until the write position first passes them.
    ZeroPageBuffer<float> m_Buffer;
    float m_fDelayMs = 0.0f;
    uint32_t m_uDelay = 0;
    uint32_t m_uWritePos = 0;
    uint32_t m_uReadPos = 0;
};

} // namespace DSP
