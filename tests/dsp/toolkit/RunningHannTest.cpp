/*
 * Checks a running filter whose output is the Hann-weighted mean of the last 2N + 1 samples, N
 * being the half length. SetLength sets N and fills the history with a value, after which each
 * Process call takes one sample and returns one output. The tests compare outputs with directly
 * computed weights and sums, also over many wraps of the window, where rounding errors could build
 * up. RunningHanns is tested as a resizable set of such windows.
 */
#include "dsp/toolkit/RunningHann.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// Weight of the sample k steps back, for k from 0 to L - 1. With L = 3 the weights are 1/6, 2/3
// and 1/6, which add up to 1.
double Weight(int k, int L)
{
    return (1.0 - std::cos(kPi * (2 * k + 1) / L)) / L;
}

} // namespace

TEST(RunningHann, HalfLengthZeroIsIdentity)
{
    RunningHann<double> h;
    EXPECT_EQ(h.Process(4.0), 4.0); // not set up yet: no window, no crash
    // The window is a single sample, so the fill value 3.0 must not show in any output.
    h.SetLength(0, 3.0);
    for (double x : {1.0, -2.5, 7.0, 0.0})
        EXPECT_EQ(h.Process(x), x);
}

TEST(RunningHann, ImpulseGivesTheHannWeights)
{
    for (int N : {1, 3, 50})
    {
        SCOPED_TRACE(N);
        const int L = 2 * N + 1;
        RunningHann<double> h;
        h.SetLength(N, 0.0);
        double dSum = 0.0;
        // Running for three window lengths also checks that the impulse leaves no residue once it
        // has dropped out after L samples.
        for (int k = 0; k < 3 * L; ++k)
        {
            const double y = h.Process(k == 0 ? 1.0 : 0.0);
            const double expected = k < L ? Weight(k, L) : 0.0;
            ASSERT_NEAR(y, expected, 1e-12) << k;
            dSum += y;
        }
        EXPECT_NEAR(dSum, 1.0, 1e-12);
    }
}

TEST(RunningHann, ConstantInputHoldsItsValueOverManyWraps)
{
    for (int N : {0, 1, 2, 7, 100, 1000, 32767})
    {
        SCOPED_TRACE(N);
        const uint64_t uSamples = uint64_t(2 * N + 1) * 130;
        RunningHann<double> d;
        RunningHann<float> f;
        d.SetLength(N, 0.37);
        f.SetLength(N, 0.37f);
        double dWorst = 0.0, fWorst = 0.0;
        for (uint64_t n = 0; n < uSamples; ++n)
        {
            dWorst = std::max(dWorst, std::abs(d.Process(0.37) - 0.37) / 0.37);
            // The error is taken against 0.37f widened to double, so the rounding of the constant
            // itself does not count.
            fWorst = std::max(fWorst, std::abs(double(f.Process(0.37f)) - double(0.37f)) / 0.37);
        }
        EXPECT_LT(dWorst, 1e-12);
        EXPECT_LT(fWorst, 1e-6);
        // A new fill value is output until new samples arrive.
        d.SetLength(N, -2.0);
        EXPECT_NEAR(d.Process(-2.0), -2.0, 2e-12);
    }
}

TEST(RunningHann, RandomInputMatchesTheWindowedSumAcrossRecomputations)
{
    const int N = 20, L = 2 * N + 1;
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(size_t(L) * 300);
    for (double& v : x)
        v = dist(gen);
    RunningHann<double> h;
    h.SetLength(N, 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double y = h.Process(x[n]);
        // The direct sum is costly, so only some outputs are checked. 97 shares no factor with L =
        // 41, so the checks fall on changing positions in the window.
        if (n % 97 != 0)
            continue;
        double ref = 0.0;
        // Samples before the first are the fill value 0 and add nothing, so the sum can stop at k
        // = n.
        for (int k = 0; k < L && k <= int(n); ++k)
            ref += x[n - k] * Weight(k, L);
        ASSERT_NEAR(y, ref, 1e-9) << n;
    }
}

TEST(RunningHanns, SetupStaggersAndResizes)
{
    RunningHanns<float> set;
    set.Setup(4, 10, 0.0f);
    ASSERT_EQ(set.GetCount(), 4u);
    // Windows of equal length wrap on the same sample; different starting wrap counts spread their
    // recomputations out.
    const uint32_t expected[] = {0, 32, 64, 95};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(set[i].GetWrapCount(), expected[i]);
        EXPECT_EQ(set[i].GetHalfLength(), 10);
    }
    // Leaves a foreign sample in an entry that survives the shrink to two, so the next Setup has
    // to clear it.
    set[1].Process(5.0f);
    set.Setup(2, 3, 1.5f);
    ASSERT_EQ(set.GetCount(), 2u);
    EXPECT_FLOAT_EQ(set[1].Process(1.5f), 1.5f); // kept entries are rebuilt
    EXPECT_EQ(set[1].GetHalfLength(), 3);
    set.Setup(0, 3, 0.0f);
    EXPECT_EQ(set.GetCount(), 0u);
}

// A window that lives in reserved room and is set again and again (longer,
// shorter, refilled, cleared after passes that did or did not wrap) gives
// bit for bit what a window set up afresh gives: nothing stale survives.
TEST(RunningHann, ReservedRoomSetAgainMatchesAFreshWindow)
{
    struct Step {
        int32_t nHalf;
        double dFill;
        int iSamples;
    } steps[] = {{40, 0.0, 30}, {40, 0.0, 200}, {10, 0.0, 7},  {60, 0.0, 500}, {25, 0.5, 90},
                 {60, 0.0, 3},  {5, -0.0, 40},  {60, 0.0, 61}, {0, 0.0, 5},    {60, 0.0, 121}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    RunningHann<double> reserved;
    // 60 is the largest half length among the steps, so each later SetLength fits the reserved
    // room.
    reserved.Reserve(60);
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.nHalf << " " << s.dFill << " " << s.iSamples);
        RunningHann<double> fresh;
        fresh.SetLength(s.nHalf, s.dFill);
        reserved.SetLength(s.nHalf, s.dFill);
        // Every wrap recomputes from the whole history.
        for (RunningHann<double>* p : {&fresh, &reserved})
        {
            // Both windows need the same count and period: exact equality holds only if they
            // recompute on the same samples.
            p->SetWrapCount(0);
            p->SetRecomputePeriod(1);
        }
        for (int i = 0; i < s.iSamples; ++i)
        {
            const double x = dist(rng);
            ASSERT_EQ(reserved.Process(x), fresh.Process(x)) << i;
        }
    }
}
