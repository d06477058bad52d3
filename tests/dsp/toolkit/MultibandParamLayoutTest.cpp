/*
 * Checks how a per-band parameter maps to one flat index: all bands of a parameter lie side by
 * side, at first + (param - first) * bands + band.
 */
#include "dsp/toolkit/MultibandParamLayout.h"

#include <gtest/gtest.h>

TEST(MultibandParamLayout, FlatIndexes)
{
    struct Case
    {
        uint32_t uBands, uFirst, uCount, uBand, uParam, uExpected;
    } cases[] = {
        {4, 1, 40, 0, 1, 1}, {4, 1, 40, 3, 1, 4},   {4, 1, 40, 0, 2, 5},   {4, 1, 40, 2, 5, 19},
        {4, 1, 40, 3, 39, 156}, {6, 7, 19, 5, 18, 78}, {6, 7, 19, 0, 7, 7}, {1, 3, 10, 0, 9, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.uBands << "/" << c.uFirst << " band " << c.uBand << " p " << c.uParam);
        DSP::MultibandParamLayout layout;
        layout.Init(c.uBands, c.uFirst, c.uCount);
        EXPECT_EQ(layout.GetBandCount(), c.uBands);
        EXPECT_EQ(layout.GetFirstBandParam(), c.uFirst);
        EXPECT_EQ(layout.GetParamCount(), c.uCount);
        // For 4 bands, first 1, band 2 and parameter 5 this is 1 + 4 * 4 + 2 = 19.
        EXPECT_EQ(layout.GetParamIndex(c.uBand, c.uParam), c.uExpected);
    }
    // One band: every template parameter keeps its own index.
    DSP::MultibandParamLayout one;
    one.Init(1, 2, 12);
    // With one band the formula reduces to p.
    for (uint32_t p = 2; p < 12; ++p)
        EXPECT_EQ(one.GetParamIndex(0, p), p);
}
