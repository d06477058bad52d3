/*
 * Pins down the generator's seeding, integer range and float scaling, so that a given seed keeps
 * giving the same sequence.
 */
#include "base/Lcg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

TEST(Lcg, SeedOneStartsWith41)
{
    Util::Lcg lcg(1u);
    EXPECT_EQ(lcg.GetSeed(), 1u);
    EXPECT_EQ(lcg.NextInt(), 41u);
}

TEST(Lcg, ScaleIsNearestFloatToOneOver32767)
{
    Util::Lcg lcg(1u);
    const float fScale = lcg.GetScale();
    uint32_t uBits;
    std::memcpy(&uBits, &fScale, sizeof uBits);
    // These bits are 2^-15 * (1 + 2^-15), the closest float to 1/32767. Comparing bits catches an
    // error in the last place.
    EXPECT_EQ(uBits, 0x38000100u);
    EXPECT_EQ(32767.0f * fScale, 1.0f);
}

TEST(Lcg, NextFloatIsIntegerTimesScale)
{
    // Equal seeds keep the two generators in step, so the integers of one predict the floats of
    // the other.
    Util::Lcg ints(12345u), floats(12345u);
    for (int i = 0; i < 1000; ++i) {
        const unsigned u = ints.NextInt();
        ASSERT_LE(u, 32767u);
        const float f = floats.NextFloat();
        ASSERT_EQ(f, static_cast<float>(u) * ints.GetScale());
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(Lcg, ReseedRepeatsTheSequence)
{
    Util::Lcg lcg(7u);
    const unsigned uFirst = lcg.NextInt();
    lcg.NextInt();
    EXPECT_EQ(lcg.Seed(7u), 7u);
    EXPECT_EQ(lcg.NextInt(), uFirst);
}

TEST(Lcg, InvalidSeedTakesTheClock)
{
    // Reading the clock before and after brackets the seed, even if the second changes in between.
    const unsigned uBefore = static_cast<unsigned>(std::time(nullptr));
    Util::Lcg lcg;
    const unsigned uAfter = static_cast<unsigned>(std::time(nullptr));
    EXPECT_GE(lcg.GetSeed(), uBefore);
    EXPECT_LE(lcg.GetSeed(), uAfter);

    const unsigned uSeed = lcg.Seed(checked_value<unsigned>());
    EXPECT_GE(uSeed, uBefore);
    EXPECT_EQ(lcg.GetSeed(), uSeed);
}
