/*
 * Checks the conversions between amplitude and decibels, mainly at the -400 dB floor, which
 * corresponds to an amplitude of 1e-20, and for infinities and NaN.
 */
#include "dsp/toolkit/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(DecibelsTest, LevelsAndTheFloor) {
    EXPECT_EQ(0.0f, DSP::LinearToDecibels(1.0f));
    // The expected value is the float one step above -20, so this exact comparison fixes the
    // rounding of the float calculation.
    EXPECT_EQ(-19.999998f, DSP::LinearToDecibels(0.1f));
    EXPECT_NEAR(6.0206f, DSP::LinearToDecibels(2.0f), 1e-4f);
    EXPECT_NEAR(-400.0f, DSP::LinearToDecibels(1.0001e-20f), 1e-2f);
    for (float x : {1e-21f, 0.0f, -0.0f, -1.0f, -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(-400.0f, DSP::LinearToDecibels(x)) << x;
    EXPECT_TRUE(std::isnan(DSP::LinearToDecibels(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), DSP::LinearToDecibels(std::numeric_limits<float>::infinity()));
}

TEST(DecibelsTest, GainsAndTheFloor) {
    EXPECT_EQ(1.0f, DSP::DecibelsToLinear(0.0f));
    EXPECT_NEAR(0.1f, DSP::DecibelsToLinear(-20.0f), 1e-7f);
    EXPECT_NEAR(2.0f, DSP::DecibelsToLinear(6.0206f), 1e-4f);
    // The floor itself still converts to a tiny positive gain, and only levels below it give 0.
    // Silence sent through both directions therefore returns as about 1e-20, not 0.
    EXPECT_GT(DSP::DecibelsToLinear(-400.0f), 0.0f);
    for (float x : {-400.001f, -1000.0f, -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(0.0f, DSP::DecibelsToLinear(x)) << x;
    EXPECT_TRUE(std::isnan(DSP::DecibelsToLinear(std::numeric_limits<float>::quiet_NaN())));
    // A round trip through both directions.
    for (float fDb : {-60.0f, -6.0f, 3.0f, 10.0f})
        EXPECT_NEAR(fDb, DSP::LinearToDecibels(DSP::DecibelsToLinear(fDb)), 1e-4f) << fDb;
}

} // namespace
