#include "dsp/dynamics/BandProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using DSP::Dynamics::BandProcessor;

// A falling gain curve looked up far beyond its end: extrapolating it crossed
// zero and grew without bound, flipping and exploding very loud signals.
TEST(BandProcessorLookup, LevelsBeyondTheTableHoldTheLastGain)
{
    std::vector<float> table(BandProcessor::kTableSize);
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = 1.0f - 0.9f * float(i) / float(table.size() - 1);
    const float fEnd = table.back();
    for (float fLevel : {16.0f, 17.0f, 1e4f, 1e12f, 1e38f, INFINITY})
        EXPECT_FLOAT_EQ(BandProcessor::Lookup(table.data(), fLevel), fEnd) << fLevel;
    EXPECT_FLOAT_EQ(BandProcessor::Lookup(table.data(), 0.0f), table[0]);
    EXPECT_FLOAT_EQ(BandProcessor::Lookup(table.data(), NAN), table[0]);
}

} // namespace
