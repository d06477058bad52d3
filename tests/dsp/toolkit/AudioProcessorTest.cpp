/*
 * Checks that EnsureMaxFrames runs Setup again only for a frame count above the stored one, and
 * then with channel count and sample rate kept, by counting Setup calls in a minimal subclass.
 */
#include "dsp/toolkit/AudioProcessor.h"

#include <gtest/gtest.h>

namespace {

class Recorder : public DSP::AudioProcessor
{
public:
    void Setup(int32_t nChannels, int32_t nSampleRate, int32_t nMaxFrames) override
    {
        StoreSetup(nChannels, nSampleRate, nMaxFrames);
        ++m_nSetups;
    }
    void Process(float* const*, int32_t, float* const*) override {}
    void Reset() override {}
    int m_nSetups = 0;
};

} // namespace

TEST(AudioProcessor, EnsureMaxFramesGrowsOnlyWhenNeeded)
{
    Recorder r;
    r.Setup(2, 48000, 512);
    r.EnsureMaxFrames(512);
    r.EnsureMaxFrames(1);
    EXPECT_EQ(r.m_nSetups, 1);
    r.EnsureMaxFrames(4096);
    EXPECT_EQ(r.m_nSetups, 2);
    EXPECT_EQ(r.GetMaxFrames(), 4096);
    EXPECT_EQ(r.GetChannels(), 2);
    EXPECT_EQ(r.GetSampleRate(), 48000);
    // Equal to the size just stored, so the count stays at 2.
    r.EnsureMaxFrames(4096);
    EXPECT_EQ(r.m_nSetups, 2);
}
