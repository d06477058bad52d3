/*
 * Runs the filter element through 60 blocks with changing parameters and expects no allocation on
 * its processing side. The counter is paused while the UI side handles its commands and resumed
 * before the next block, so only processing work is counted. Two checks at the end make sure that
 * modulation values arrived and that the output stayed finite.
 */
#include "dsp/filters/PreFilter.h"

#include "dsp/framework/RecordingHost.h"
#include "support/AllocationCounter.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::PreFilter::PreFilter;

namespace {

// The filter element's processing side allocates nothing: not its blocks
// (nodes, audition band, bypass), not processing-side parameter changes,
// not the modulation hand-over's processing step.
TEST(PreFilterAllocation, ProcessingAndAutomationNeverAllocate)
{
    // Set up before the element, so that it is in place when the element is constructed.
    TemporaryPreferences prefs("prefilter-alloc");
    RecordingHost host;
    PreFilter element(&host, 1, " 1", 48000.0f);
    element.SetBoolParam(1, PreFilter::kBypass, false);
    element.StartFracUpdates();
    std::vector<float> left(4096), right(4096);
    float* channels[] = {left.data(), right.data()};
    const uint32_t blocks[] = {1, 64, 512, 4096, 333};

    AllocationCounter counting;
    for (int i = 0; i < 60; ++i) {
        const uint32_t uFrames = blocks[i % 5];
        for (size_t k = 0; k < uFrames; ++k)
            left[k] = right[k] = 0.4f * std::sin(0.01f * static_cast<float>(k + 4096 * i));
        const uint32_t n = static_cast<uint32_t>(i) % PreFilter::kNodeCount;
        // Runs through filter types 0 to 22 more than twice while the node changes with each pass.
        element.SetEnumParam(0, PreFilter::NodeParamIndex(n, PreFilter::kFilterType), static_cast<unsigned>(i) % 23);
        element.SetEnumParam(0, PreFilter::NodeParamIndex(n, PreFilter::kTriggerType), static_cast<unsigned>(i) % 3);
        element.SetFloatParam(0, PreFilter::NodeParamIndex(n, PreFilter::kFilterFreq), 100.0f + 50.0f * i);
        element.SetFloatParam(0, PreFilter::NodeParamIndex(n, PreFilter::kLFOFreq), 0.5f + i);
        // On for the last three of every ten passes. The mute below falls on passes 5, 25 and 45,
        // so the two are not active together.
        element.SetBoolParam(0, PreFilter::kAltSoloActive, i % 10 >= 7);
        element.SetFloatParam(0, PreFilter::kAltSoloFreq, 300.0f + 20.0f * i);
        element.SetBoolParam(0, PreFilter::kSoloMute, i % 20 == 5);
        element.Process(uFrames, channels);
        // The UI side may allocate; it sends the modulation command back.
        counting.Pause();
        element.PumpUICommands();
        counting.Resume();
        // A reset in the middle is counted too, and the following blocks run from the reset state.
        if (i == 30)
            element.Reset();
    }
    EXPECT_EQ(counting.Stop(), 0u);
    EXPECT_GT(element.GetModulationFrac(1) + element.GetModulationFrac(2) + element.GetModulationFrac(4) +
                  element.GetModulationFrac(5),
              0.0f)
        << "the modulation command went round";
    // The last block has only 333 frames; the rest of the buffer still holds output of earlier,
    // longer blocks, so this checks those as well.
    for (float f : left)
        ASSERT_TRUE(std::isfinite(f));
}

} // namespace
