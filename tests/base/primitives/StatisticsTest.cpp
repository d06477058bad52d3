/*
 * Checks mean, deviation and the noise generator behind the IPP names against values worked out by
 * hand. The noise test also reads the state's own field to see how far the generator has advanced.
 */
#include "base/primitives/Statistics.h"
#include "base/primitives/UniformNoiseState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

TEST(StatisticsTest, MeanAndPopulationDeviation) {
    // The sum is 40, so the mean is 5. The squared deviations add up to 32, and 32 / 8 = 4 has the
    // root 2; dividing by 7 instead would give about 2.14.
    const std::vector<float> v{2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_EQ(5.0f, IPP::Mean_Float(uint32_t(v.size()), v.data()));
    EXPECT_EQ(2.0f, IPP::StdDev_Float(uint32_t(v.size()), v.data()));
    const float one = -3.5f;
    EXPECT_EQ(-3.5f, IPP::Mean_Float(1, &one));
    EXPECT_EQ(0.0f, IPP::StdDev_Float(1, &one));
}

TEST(StatisticsTest, EmptyArrayGivesNaN) {
    EXPECT_TRUE(std::isnan(IPP::Mean_Float(0, nullptr)));
    EXPECT_TRUE(std::isnan(IPP::StdDev_Float(0, nullptr)));
}

TEST(StatisticsTest, DeviationOfALargeOffsetSignal) {
    // +-1 around 1000: the deviations must not drown in the offset.
    std::vector<float> v(100000);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = 1000.0f + (i % 2 ? 1.0f : -1.0f);
    EXPECT_NEAR(1.0f, IPP::StdDev_Float(uint32_t(v.size()), v.data()), 1e-3f);
}

TEST(StatisticsTest, NoiseStateDrawsFromTheSharedGenerator) {
    IPP::UniformNoiseState_Float* pState = nullptr;
    IPP::UniformNoiseInit_Float(&pState, 0, 0.0f, 32767.0f);
    ASSERT_NE(nullptr, pState);
    float f[3];
    IPP::UniformNoise_Float(pState, 3, f);
    // The range 0 to 32767 makes the scale 1, so the raw 15-bit draws show. From seed 0 the first
    // state is 2531011, and 2531011 >> 16 is 38.
    EXPECT_EQ(38.0f, f[0]);
    EXPECT_EQ(2531011u * 214013u * 214013u + 2531011u * 214013u + 2531011u, pState->m_uState);
    EXPECT_EQ(float(((2531011u * 214013u + 2531011u) >> 16) & 0x7FFF), f[1]);
    IPP::UniformNoiseFree_Float(pState);
    IPP::UniformNoiseFree_Float(nullptr);
}

} // namespace
