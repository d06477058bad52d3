/*
 * Counts memory allocations while a crossover, and the adaptation that listens through one,
 * process audio and change settings. Each test builds its objects and buffers and runs some audio
 * first, then starts an AllocationCounter and expects Stop() to return zero. Anything that may
 * allocate, such as constructing a set-parameters command, has to happen before the counter is
 * created.
 */
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/CrossOverSetParamsCommand.h"
#include "dsp/filters/CrossoverAdaptation.h"

#include "dsp/filters/CrossOverTestHost.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::CrossOver::CrossOver;

// Host automation of cut-offs, type, band count and buffer size reaches the
// processing side and is designed and installed there without allocating,
// in every type, while audio runs.
TEST(CrossOverAllocation, AutomationNeverAllocates)
{
    for (float fRate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fRate);
        CrossOverTestHost host;
        CrossOver x(&host, 1, nullptr, 3, CrossOver::kAnalog, fRate, {{120.0f, 2000.0f, 10000.0f}}, true, 4, 0);
        // 4096 frames is the largest block used below; each channel is processed in place.
        std::vector<float> l(4096, 0.1f), r(4096, -0.1f);
        float* ch[2] = {l.data(), r.data()};
        // One round before counting, so that lazily made buffers exist.
        for (unsigned int uType = 0; uType < 3; ++uType) {
            x.SetEnumParam(0, CrossOver::kType, uType);
            x.Process(1024, ch);
        }

        AllocationCounter counting;
        const float cutoffs[] = {20.0f, 150.0f, 700.0f, 3000.0f, 9000.0f, 15000.0f};
        // The sizes mix a single frame, powers of two and odd lengths, so that changes meet blocks
        // of very different length.
        const uint32_t blocks[] = {1, 64, 512, 4096, 333, 850};
        for (unsigned int uType = 0; uType < 3; ++uType) {
            x.SetEnumParam(0, CrossOver::kType, uType);
            for (unsigned int uBands = 1; uBands <= 4; ++uBands) {
                x.SetEnumParam(0, CrossOver::kBandCount, uBands);
                for (int k = 0; k < 6; ++k) {
                    // Each cut-off is set twice, by k and k + 3. At k = 3 the first one jumps to
                    // 3000 while the second is still at 150, so designs with cut-offs out of
                    // ascending order are covered as well.
                    x.SetFloatParam(0, CrossOver::kCutoff1 + uint32_t(k % 3), cutoffs[k]);
                    x.Process(blocks[k], ch);
                }
                // Visits the buffer size settings 1, 2, 3 and 0 as the band count goes from 1 to
                // 4.
                x.SetEnumParam(0, CrossOver::kBufferSize, uBands % 4);
                x.Process(1024, ch);
                x.Reset();
                x.Process(512, ch);
            }
        }
        EXPECT_EQ(counting.Stop(), 0u);
    }
}

// A set-parameters command designs on the UI thread; its processing step
// only installs, without allocating.
TEST(CrossOverAllocation, CommandProcessingStepNeverAllocates)
{
    CrossOverTestHost host;
    CrossOver x(&host, 1, nullptr, 3, CrossOver::kAnalog, 48000.0f, {{120.0f, 2000.0f, 10000.0f}}, true, 4, 0);
    std::vector<float> l(512, 0.1f), r(512, -0.1f);
    float* ch[2] = {l.data(), r.data()};
    x.SetEnumParam(0, CrossOver::kType, CrossOver::kDigital);
    x.Process(512, ch);
    // Pairs of type and band count. The band count goes both up and down, and the step from {2, 2}
    // to {1, 2} changes the type alone.
    const unsigned int settings[][2] = {{0, 3}, {1, 4}, {2, 2}, {1, 2}, {2, 4}, {0, 1}};
    for (const auto& k : settings) {
        // The constructor runs outside the count because the design work is done there.
        DSP::CrossOver::CrossOverSetParamsCommand command(&x, k[1], {300.0f, 2500.0f, 9000.0f}, k[0], k[0] == 1,
                                                          8.0f);
        AllocationCounter counting;
        command.ExecuteProcess();
        // Stays inside the count, since this is the first block to run with the newly installed
        // settings.
        x.Process(512, ch);
        EXPECT_EQ(counting.Stop(), 0u) << "type " << k[0] << ", " << k[1] << " bands";
        // Proves that the command took effect, so a count of zero cannot come from a step that did
        // nothing.
        EXPECT_EQ(x.GetEnumParam(0, CrossOver::kBandCount), k[1]);
    }
}

// The adaptation's analysis allocates nothing: every vector is sized by the set-up.
TEST(CrossOverAllocation, AdaptationAnalysisNeverAllocates)
{
    CrossOverTestHost host;
    auto pCrossover = std::make_shared<CrossOver>(&host, 1, nullptr, 4, CrossOver::kAnalog, 48000.0f,
                                                  std::array<float, 3>{{120.0f, 2000.0f, 10000.0f}}, true, 4, 0);
    DSP::CrossoverAdaptation::CrossoverAdaptation a(&host, 1, 48000.0f, pCrossover);
    a.SetBoolParam(0, DSP::CrossoverAdaptation::CrossoverAdaptation::kEnable, true);
    std::vector<float> l(3000), r(3000);
    // The channels carry sines of different frequency, so the analysis gets a signal that is
    // neither silent nor equal on both sides.
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = float(std::sin(0.37 * double(i)));
        r[i] = float(std::cos(0.011 * double(i)));
    }
    float* ch[2] = {l.data(), r.data()};
    a.Process(3000, ch);
    AllocationCounter counting;
    for (int k = 0; k < 20; ++k) {
        a.Process(3000, ch);
        // Cycles through 0 to 3 cut-offs between blocks, which puts changes of the analysis set-up
        // inside the count.
        a.SetEnumParam(0, DSP::CrossoverAdaptation::CrossoverAdaptation::kNumCutoffs, unsigned(k % 4));
    }
    for (int k = 0; k < 4; ++k)
        a.Process(3000, ch);
    EXPECT_EQ(counting.Stop(), 0u);
    // Guards against an empty pass: at least one frame must have been analysed.
    EXPECT_GT(a.GetFrameCount(), 0u);
}
