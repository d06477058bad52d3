/*
 * Runs the delay's processing side through its modes and block sizes while counting heap
 * allocations, and expects none. Whatever may allocate, such as the element, the commands and the
 * buffers, is set up before the counter starts.
 */
#include "dsp/delay/Delay.h"
#include "dsp/delay/DelayHostTempoCommand.h"
#include "dsp/delay/DelayImpulseMeterCommand.h"

#include "dsp/framework/FakeElementHost.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::ScrallElements::Delay::Delay;
using DSP::ScrallElements::Delay::DelayDefaults;

// Every mode, synced and free times, tempo changes, the post filter, bypass
// turning on (which clears the memory) and both editor commands' processing
// steps, between host blocks of every size: nothing touches the heap.
TEST(DelayAllocation, ProcessingNeverAllocates)
{
    FakeElementHost host;
    Delay delay(&host, 1, DelayDefaults(), 48000.0f);
    // Both commands live on the stack and are never posted; their processing step is called
    // directly.
    DSP::ScrallElements::Delay::DelayImpulseMeterCommand peaks(&delay);
    DSP::ScrallElements::Delay::DelayHostTempoCommand tempo(&delay);
    std::vector<float> left(4096), right(4096);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = 0.8f * std::sin(0.02f * float(i));
        right[i] = 0.5f * std::sin(0.007f * float(i));
    }
    float* channels[2] = {left.data(), right.data()};
    delay.SetBoolParam(0, Delay::kBypass, false);
    delay.SetFloatParam(0, Delay::kWetGain, 0.0f);
    // One active block runs before counting begins.
    delay.Process(512, channels);

    AllocationCounter counting;
    const uint32_t blocks[] = {1, 64, 512, 4096, 333};
    for (unsigned int uMode = 0; uMode < 6; ++uMode) {
        delay.SetEnumParam(0, Delay::kDistortionMode, uMode);
        delay.SetFloatParam(0, Delay::kScrall, float(uMode) / 5.0f);
        delay.SetFloatParam(0, Delay::kFeedback, uMode % 2 ? 100.0f : 40.0f);
        delay.SetBoolParam(0, Delay::kHostTempoSync, uMode % 2 == 1);
        // Gives ratios 0 to 20, within the valid 0 to 21; odd modes run synced, even ones free.
        delay.SetEnumParam(0, Delay::kHostTempoSyncRatio, uMode * 4);
        for (uint32_t uBlock : blocks) {
            // The remainders vary the values by block size while keeping them in range: 333 gives
            // 123 bpm and, below, a delay of 338 ms.
            delay.SetHostTempo(checked_value<double>(90.0 + uBlock % 50));
            delay.SetFloatParam(0, Delay::kLowCutoff, 40.0f + float(uBlock % 300));
            delay.SetFloatParam(0, Delay::kHighQ, 0.5f + float(uBlock % 7));
            delay.SetFloatParam(0, Delay::kDelay, 5.0f + float(uBlock % 1900));
            delay.Process(uBlock, channels);
            peaks.ExecuteProcess();
            tempo.ExecuteProcess();
        }
        delay.SetBoolParam(0, Delay::kBypass, true);
        delay.Process(64, channels);
        delay.SetBoolParam(0, Delay::kBypass, false);
    }
    // Counting stops before the first assertion, which keeps gtest's own work out of the result.
    EXPECT_EQ(counting.Stop(), 0u);
    delay.SetBoolParam(0, Delay::kHostTempoSync, false);
    delay.SetFloatParam(0, Delay::kDelay, 5.0f);
    delay.ForceReset();
    delay.Process(4096, channels);
    EXPECT_GT(delay.TakePeaks().second, 0.0f); // the echoes do run
}
