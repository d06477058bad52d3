#pragma once

#include <cstdint>

namespace DSP {

// Abstract multichannel block processor: channel count, sample rate and the
// largest block are set up front (Setup, off the processing thread), then
// blocks of non-interleaved float channels are processed in place or into
// separate outputs.
class AudioProcessor
{
public:
    virtual ~AudioProcessor() = default;
    // Every subclass stores the three values (StoreSetup) and prepares its
    // state; may allocate.
    virtual void Setup(int32_t nChannels, int32_t nSampleRate, int32_t nMaxFrames) = 0;
    // [processing] ppIn: nChannels channel pointers; ppOut null: in place.
    virtual void Process(float* const* ppIn, int32_t nFrames, float* const* ppOut) = 0;
    // [processing] Clears the processing history.
    virtual void Reset() = 0;
    // Setup again with the stored channels and rate; may allocate.
    virtual void SetMaxFrames(int32_t nFrames);

    // Grows the buffers (SetMaxFrames) when a block is larger than announced.
    void EnsureMaxFrames(int32_t nFrames);

    int32_t GetMaxFrames() const { return m_nMaxFrames; }
    int32_t GetChannels() const { return m_nChannels; }
    int32_t GetSampleRate() const { return m_nSampleRate; }

protected:
    void StoreSetup(int32_t nChannels, int32_t nSampleRate, int32_t nMaxFrames)
    {
        m_nChannels = nChannels;
        m_nSampleRate = nSampleRate;
        m_nMaxFrames = nMaxFrames;
    }

    int32_t m_nMaxFrames = 0;
    int32_t m_nChannels = 0;
    int32_t m_nSampleRate = 0;
};

} // namespace DSP
