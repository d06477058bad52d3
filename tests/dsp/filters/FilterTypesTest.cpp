/*
 * Checks the filter type predicates, the type table, the name lists and the sync rate lengths
 * against literal values. The expectations are written by number, so renumbering a type or moving
 * a table entry fails here.
 */
#include "dsp/filters/FilterTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace DSP::FilterNode;

TEST(FilterTypes, PredicatesSplitTheTypesWhereTheModelsDo)
{
    // Runs past the last type on purpose: an unknown number such as 30 must count as no biquad,
    // use resonance and ignore gain.
    for (uint32_t t = 0; t < 40; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_EQ(IsBiquadFilterType(t), t < 6);
        EXPECT_EQ(TypeUsesResonance(t), t > 5);
        const bool bGain = t == 3 || t == 4 || t == 5 || t == 21 || t == 22;
        EXPECT_EQ(TypeIgnoresGain(t), !bGain);
    }
}

TEST(FilterTypes, TableHoldsTwentyThreeNamedTypesAndItsSides)
{
    const uint32_t kLow[] = {0, 3, 6, 7, 8, 9, 10, 13, 14, 17};
    const uint32_t kHigh[] = {1, 4, 11, 15, 18};
    for (uint32_t t = 0; t < kFilterTypeCount; ++t)
    {
        SCOPED_TRACE(t);
        ASSERT_NE(kFilterTypes[t].m_pName, nullptr);
        ASSERT_NE(kFilterTypes[t].m_pDescription, nullptr);
        // A type in neither list, such as 2 or 22, must have side 1.
        uint32_t uSide = 1;
        for (uint32_t l : kLow)
            if (l == t)
                uSide = 2;
        for (uint32_t h : kHigh)
            if (h == t)
                uSide = 0;
        EXPECT_EQ(kFilterTypes[t].m_uSide, uSide);
    }
    // The entry one past the count has a null name and ends the table.
    EXPECT_EQ(kFilterTypes[kFilterTypeCount].m_pName, nullptr);
    EXPECT_STREQ(kFilterTypes[9].m_pName, "Screaming LP");
    EXPECT_STREQ(kFilterTypes[22].m_pDescription, "Vocal formant filter with vowel control");
}

// The index of the null is also the number of names: 3, 7 and 22.
TEST(FilterTypes, NameListsEndWithNull)
{
    EXPECT_STREQ(kTriggerTypeNames[2], "Envelope");
    EXPECT_EQ(kTriggerTypeNames[3], nullptr);
    EXPECT_STREQ(kLFOShapeNames[5], "Sample+Hold");
    EXPECT_EQ(kLFOShapeNames[7], nullptr);
    EXPECT_STREQ(kSyncRateNames[0], "64 (.)");
    EXPECT_STREQ(kSyncRateNames[13], "4");
    EXPECT_STREQ(kSyncRateNames[21], "8x");
    EXPECT_EQ(kSyncRateNames[22], nullptr);
}

TEST(FilterTypes, SyncRateLengths)
{
    // Index 13, named 4, has length 1, so index 0 is a dotted sixty-fourth: 1.5 / 16 = 0.09375.
    // From 18 the tested lengths count bars, and 22, one past the last name, gives 0.
    const struct { uint32_t uIndex; float fLength; bool bBars; } kCases[] = {
        {0, 0.09375f, false}, {2, 1.0f / 24.0f, false}, {11, 1.0f / 3.0f, false}, {13, 1.0f, false},
        {17, 4.0f / 3.0f, false}, {18, 1.0f, true}, {19, 2.0f, true}, {21, 8.0f, true}, {22, 0.0f, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.uIndex);
        EXPECT_FLOAT_EQ(GetSyncRateLength(c.uIndex), c.fLength);
        EXPECT_EQ(SyncRateCountsBars(c.uIndex), c.bBars);
    }
}
