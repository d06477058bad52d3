/*
 * Checks the uniform noise generator against a second, scalar run of the same recurrence. The
 * state object carries the sequence from one call to the next, so it has to be created before any
 * generation and destroyed afterwards.
 */
#include "base/primitives/UniformNoise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(UniformNoiseTest, CreateSetsTheFields) {
    Util::UniformNoise* pNoise = nullptr;
    Util::CreateUniformNoise(&pNoise, 12345u, -1.0f, 3.0f);
    ASSERT_NE(nullptr, pNoise);
    EXPECT_EQ(-1.0f, pNoise->m_fMin);
    EXPECT_EQ(3.0f, pNoise->m_fMax);
    EXPECT_EQ(12345u, pNoise->m_uState);
    // The span of 4 is divided by 32767, the largest 15-bit draw, so that this draw lands on the
    // maximum.
    EXPECT_EQ(4.0f / 32767.0f, pNoise->m_fScale);
    Util::DestroyUniformNoise(pNoise);
    Util::DestroyUniformNoise(nullptr);
}

TEST(UniformNoiseTest, FollowsTheGeneratorAndStaysInRange) {
    const float kMin = -0.5f, kMax = 0.5f;
    Util::UniformNoise* pNoise = nullptr;
    Util::CreateUniformNoise(&pNoise, 1u, kMin, kMax);
    const float fScale = pNoise->m_fScale;

    // Generated in two runs, so the state must carry over between calls.
    std::vector<float> values(70000);
    Util::GenerateUniformNoise(pNoise, 1000, values.data());
    Util::GenerateUniformNoise(pNoise, uint32_t(values.size() - 1000), values.data() + 1000);

    // The state is stepped before it is used: seed 1 becomes 2745024, whose bits 16 to 30 give 41,
    // so the first value is 41 / 32767 - 0.5, about -0.4987.
    uint32_t uState = 1u;
    float fLow = kMax, fHigh = kMin;
    for (size_t i = 0; i < values.size(); ++i) {
        uState = uState * 214013u + 2531011u;
        float fExpected = float((uState >> 16) & 32767u) * fScale + kMin;
        ASSERT_EQ(fExpected, values[i]) << "at " << i;
        fLow = std::min(fLow, values[i]);
        fHigh = std::max(fHigh, values[i]);
    }
    EXPECT_EQ(uState, pNoise->m_uState);
    // The 15-bit output covers both ends of the range.
    EXPECT_EQ(kMin, fLow);
    EXPECT_EQ(kMax, fHigh);

    float untouched = 42.0f;
    // A count of zero must neither write nor advance the state.
    Util::GenerateUniformNoise(pNoise, 0, &untouched);
    EXPECT_EQ(42.0f, untouched);
    EXPECT_EQ(uState, pNoise->m_uState);
    Util::DestroyUniformNoise(pNoise);
}

} // namespace
