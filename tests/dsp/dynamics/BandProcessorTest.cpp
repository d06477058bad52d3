#include "dsp/dynamics/BandProcessor.h"

#include "dsp/simd/EachTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The block form of the release history gives the single-step form's values
// bit for bit on every target, over runs that wrap both read positions and
// the history, with histories short enough to be read back within four
// frames, and through an infinity and a NaN (which then stays; NaN matches
// NaN, whatever its sign).
TEST(DualRunningSum, BlockFormMatchesSteps)
{
    struct Case {
        uint32_t uLength0, uLength1;
    } const cases[] = {{1, 1}, {7, 3}, {2, 9}, {4, 6}, {64, 100}, {300, 200}};
    ForEachTarget([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.uLength0 << ", " << c.uLength1);
            DSP::Dynamics::DualRunningSum stepped, blocked;
            stepped.Setup(c.uLength0, c.uLength1, 0.25f, 0.9f);
            blocked.Setup(c.uLength0, c.uLength1, 0.25f, 0.9f);
            std::vector<float> input(4777);
            for (size_t i = 0; i < input.size(); ++i)
                input[i] = float((i * 37) % 101) * 0.01f;
            input[500] = INFINITY;
            input[4000] = NAN;
            std::vector<float> out0(input.size()), out1(input.size());
            for (uint32_t uDone = 0, uRun = 1; uDone < input.size(); uDone += uRun, uRun = uRun * 3 % 257 + 1) {
                const uint32_t n = std::min<uint32_t>(uRun, uint32_t(input.size()) - uDone);
                blocked.Process(n, input.data() + uDone, out0.data() + uDone, out1.data() + uDone);
            }
            auto same = [](float a, float b) { return SameBits(a, b) || (std::isnan(a) && std::isnan(b)); };
            for (size_t i = 0; i < input.size(); ++i) {
                const std::pair<float, float> w = stepped.Process(input[i]);
                ASSERT_TRUE(same(w.first, out0[i])) << i << ": " << w.first << " vs " << out0[i];
                ASSERT_TRUE(same(w.second, out1[i])) << i << ": " << w.second << " vs " << out1[i];
            }
        }
    });
}
