/*
 * Checks a single-channel delay line that works in place, with its capacity set in milliseconds
 * and its delay in samples. Samples wait in a circular buffer between Process calls, so the tests
 * vary block length, wrap position and clearing, and compare the output with the shifted input.
 */
#include "dsp/toolkit/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(DelayLineTest, SizeAndClamp) {
    DSP::DelayLine line(48000.0f, 10.0f);
    EXPECT_EQ(480u, line.GetMaxDelay());
    line.SetDelay(1000);
    EXPECT_EQ(480u, line.GetDelay());
    EXPECT_EQ(10.0f, line.GetDelayMs());
    line.SetDelay(48);
    EXPECT_EQ(48u, line.GetDelay());
    EXPECT_FLOAT_EQ(1.0f, line.GetDelayMs());
}

TEST(DelayLineTest, BadSizesGiveNoRoom) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Negative, NaN and overflowing sizes must all end as a capacity of 0. The delay is then
    // clamped to 0 and Process passes its input through unchanged.
    for (auto [fRate, fMs] : {std::pair{48000.0f, -5.0f}, {kNaN, 10.0f}, {48000.0f, kNaN}, {1e30f, 1e30f}}) {
        SCOPED_TRACE(testing::Message() << fRate << " " << fMs);
        DSP::DelayLine line(fRate, fMs);
        EXPECT_EQ(0u, line.GetMaxDelay());
        line.SetDelay(10);
        EXPECT_EQ(0u, line.GetDelay());
        float x[3] = {1, 2, 3};
        line.Process(3, x);
        EXPECT_EQ(3.0f, x[2]);
    }
}

// Processed in blocks of uneven length, the output is the input shifted by
// exactly the delay, across every wrap of the buffer.
TEST(DelayLineTest, DelaysByExactlyTheSetDelay) {
    for (uint32_t uDelay : {0u, 1u, 3u, 479u, 480u}) {
        for (uint32_t uBlock : {1u, 7u, 64u, 512u}) {
            SCOPED_TRACE(testing::Message() << "delay " << uDelay << " block " << uBlock);
            DSP::DelayLine line(48000.0f, 10.0f);
            line.SetDelay(uDelay);
            // 3000 samples go round a 480-sample line more than six times, and the 512 block is
            // longer than the line itself. Inputs start at 1 so that none can pass for the initial
            // silence.
            const uint32_t uTotal = 3000;
            std::vector<float> x(uTotal);
            for (uint32_t i = 0; i < uTotal; ++i)
                x[i] = float(i + 1);
            std::vector<float> y = x;
            for (uint32_t uPos = 0; uPos < uTotal; uPos += uBlock)
                line.Process(std::min(uBlock, uTotal - uPos), y.data() + uPos);
            for (uint32_t i = 0; i < uTotal; ++i)
                ASSERT_EQ(i < uDelay ? 0.0f : x[i - uDelay], y[i]) << i;
        }
    }
}

TEST(DelayLineTest, ImpulseComesOutLaterUnlessCleared) {
    DSP::DelayLine line(1000.0f, 10.0f);
    line.SetDelay(3);
    std::vector<float> x{1, 0, 0, 0, 0};
    line.Process(5, x.data());
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1, 0}), x);

    std::vector<float> a{1, 0};
    line.Process(2, a.data());
    line.Clear();
    // Without the Clear, the impulse would appear here as 0 1 0 0, two of its three samples of
    // delay having passed in the previous call.
    std::vector<float> b{0, 0, 0, 0};
    line.Process(4, b.data());
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), b);
}

TEST(DelayLineTest, ClearAcrossTheWrapAndChangingTheDelay) {
    DSP::DelayLine line(1000.0f, 4.0f); // 5 samples
    line.SetDelay(4);
    std::vector<float> x{1, 2, 3, 4, 5, 6, 7};
    line.Process(7, x.data());
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 1, 2, 3}), x);
    // Waiting: 4 5 6 7, stored across the end of the buffer.
    line.Clear();
    std::vector<float> y{8, 9, 10, 11, 12};
    // The 8 arriving after four zeros shows that Clear empties the samples but keeps the delay of
    // 4.
    line.Process(5, y.data());
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 8}), y);

    // Shortening the delay replays from the same write position.
    line.SetDelay(1);
    // 9 to 12 were waiting; a delay of 1 reaches back only to 12, so 9, 10 and 11 are never
    // output.
    std::vector<float> z{13, 14};
    line.Process(2, z.data());
    EXPECT_EQ((std::vector<float>{12, 13}), z);
}

} // namespace
