/*
 * Checks a seeded generator of floats: the seed fixes the sequence, 15-bit results are scaled onto
 * the range, and an invalid seed is replaced by the time.
 */
#include "base/Random.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Random, SameSeedAndRangeGiveTheSameSequence)
{
    Util::Random a(-2.0f, 3.0f, 99u), b(-2.0f, 3.0f, 99u);
    EXPECT_EQ(a.GetSeed(), 99u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Next(), b.Next());
}

TEST(Random, ValuesFollowTheGeneratorStepWithinTheRange)
{
    // Seed 1: the first 15-bit result is 41.
    Util::Random r(10.0f, 20.0f, 1u);
    // 41 * 10 / 32767 + 10 is about 10.0125.
    EXPECT_EQ(r.Next(), 41.0f * (10.0f / 32767.0f) + 10.0f);
    for (int i = 0; i < 10000; ++i) {
        const float f = r.Next();
        ASSERT_GE(f, 10.0f);
        ASSERT_LE(f, 20.0f);
    }
}

TEST(Random, InvalidSeedTakesTheClock)
{
    const unsigned uBefore = static_cast<unsigned>(std::time(nullptr));
    Util::Random r(0.0f, 1.0f, checked_value<unsigned>());
    // The clock may tick during the test, so two readings enclose the seed.
    EXPECT_GE(r.GetSeed(), uBefore);
    EXPECT_LE(r.GetSeed(), static_cast<unsigned>(std::time(nullptr)));
}
