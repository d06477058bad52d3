#include "dsp/meters/RunningExp.h"
#include "dsp/meters/RunningSum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<double> Noise(size_t uCount, uint32_t uSeed)
{
    std::mt19937 gen(uSeed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(uCount);
    for (double& x : v)
        x = dist(gen);
    return v;
}

// sum_{j<N} b^j x[n - j], the window before the signal filled with fInitial.
double DirectTaperedSum(const std::vector<double>& x, size_t n, uint32_t N, double b, double dInitial)
{
    double dSum = 0.0, w = 1.0;
    for (uint32_t j = 0; j < N; ++j, w *= b)
        dSum += w * (j <= n ? x[n - j] : dInitial);
    return dSum;
}

} // namespace

TEST(RunningExps, SetupGivesTheTimeConstant)
{
    const struct {
        float fTime, fRate, fExpectedCoeff;
    } kCases[] = {
        {1.0f, 1.0f, float(1.0 - std::exp(-1.0))},
        {0.15f, 48000.0f, float(-std::expm1(-1.0 / (0.15 * 48000.0)))},
        {2.5f, 192000.0f, float(-std::expm1(-1.0 / (2.5 * 192000.0)))},
        {0.0f, 48000.0f, 1.0f},
        {-1.0f, 48000.0f, 1.0f},
        {1.0f, 0.0f, 1.0f},
        {1.0f, -48000.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 48000.0f, 1.0f},
    };
    for (const auto& t : kCases) {
        SCOPED_TRACE(testing::Message() << t.fTime << " s at " << t.fRate);
        RunningExps<float> avg;
        avg.Setup(3, t.fTime, t.fRate, 0.25f);
        ASSERT_EQ(avg.GetCount(), 3u);
        for (uint32_t c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(avg[c].GetCoeff(), t.fExpectedCoeff);
            EXPECT_EQ(avg[c].GetState(), 0.25f);
            EXPECT_EQ(avg[c].GetInitial(), 0.25f);
        }
        EXPECT_TRUE(std::isnan(t.fTime) || avg[0].GetTime() == t.fTime);
    }
}

TEST(RunningExps, AveragesLikeTheOnePoleRecursion)
{
    RunningExps<float> avg;
    avg.Setup(2, 0.01f, 48000.0f, 0.0f);
    const double k = -std::expm1(-1.0 / 480.0);
    const std::vector<double> x = Noise(20000, 1);
    double y = 0.0;
    for (size_t n = 0; n < x.size(); ++n) {
        const double dSquare = x[n] * x[n];
        y += k * (dSquare - y);
        avg[0].Process(float(dSquare));
    }
    EXPECT_NEAR(avg[0].GetState(), y, 1e-4 * y);
    // Channels are independent; a reset returns to the initial value.
    EXPECT_EQ(avg[1].GetState(), 0.0f);
    avg[0].Reset();
    EXPECT_EQ(avg[0].GetState(), 0.0f);

    // Time constant 0: the last value pushed.
    avg.Setup(1, 0.0f, 48000.0f, 0.0f);
    for (float v : {0.5f, -3.0f, 7.25f})
        EXPECT_EQ(avg[0].Process(v), v);

    avg.Setup(0, 1.0f, 48000.0f, 0.0f);
    EXPECT_EQ(avg.GetCount(), 0u);
}

// The tapered sum against direct computation over the same window, for short
// and long windows and odd lengths, across many passes of the history.
TEST(RunningSums, MatchTheDirectTaperedSum)
{
    for (uint32_t N : {1u, 7u, 64u, 511u, 1001u, 4096u}) {
        SCOPED_TRACE(N);
        const double dDecay = 0.999;
        const double b = std::pow(dDecay, 1.0 / N);
        RunningSums<double> sums;
        sums.Setup(2, N, 0.0, dDecay);
        ASSERT_EQ(sums.GetCount(), 2u);
        EXPECT_TRUE(sums[0].IsFresh());
        const std::vector<double> x = Noise(size_t(N) * 5 + 37, N);
        // Every sample for short windows, a spread of them for long ones.
        const size_t uStep = N < 100 ? 1 : 97;
        for (size_t n = 0; n < x.size(); ++n) {
            const double y = sums[0].Process(x[n]);
            if (n % uStep == 0 || n + 1 == x.size()) {
                const double dRef = DirectTaperedSum(x, n, N, b, 0.0);
                ASSERT_NEAR(y, dRef, 1e-9 * std::sqrt(double(N))) << "at " << n;
                EXPECT_EQ(sums[0].GetSum(), y);
            }
        }
        EXPECT_FALSE(sums[0].IsFresh());
        EXPECT_TRUE(sums[1].IsFresh());
        EXPECT_EQ(sums[1].GetSum(), 0.0);
    }
}

TEST(RunningSums, LongWindowHoldsOverManyWindows)
{
    // The level meter's 2 s window at 48 kHz, through 12 window lengths of
    // squared noise: the leaky sums do not drift away from the direct sum.
    const uint32_t N = 96000;
    const double dDecay = 0.999, b = std::pow(dDecay, 1.0 / N);
    RunningSums<double> sums;
    sums.Setup(1, N, 0.0, dDecay);
    std::vector<double> x = Noise(size_t(N) * 12, 5);
    for (double& v : x)
        v *= v;
    double y = 0.0;
    for (double v : x)
        y = sums[0].Process(v);
    const double dRef = DirectTaperedSum(x, x.size() - 1, N, b, 0.0);
    EXPECT_NEAR(y, dRef, 1e-10 * dRef);
}

TEST(RunningSums, ConstantInputSettlesAtTheTaperedLength)
{
    for (uint32_t N : {64u, 14400u}) {
        SCOPED_TRACE(N);
        RunningSums<double> sums;
        sums.Setup(1, N, 0.0, 0.999);
        double y = 0.0;
        for (uint32_t n = 0; n < 2 * N; ++n)
            y = sums[0].Process(1.0);
        const double b = std::pow(0.999, 1.0 / N);
        EXPECT_NEAR(y, (1.0 - 0.999) / (1.0 - b), 1e-9 * N);
        EXPECT_NEAR(y / N, 0.9995, 1e-4);
    }
}

TEST(RunningSums, InitialValueFillsTheWindow)
{
    // A window full of 2: pushing 2 keeps the full tapered sum of 2s from
    // the first sample on, and a reset returns there.
    const uint32_t N = 100;
    const double b = std::pow(0.999, 1.0 / N);
    const double dFull = 2.0 * (1.0 - 0.999) / (1.0 - b);
    RunningSums<double> sums;
    sums.Setup(1, N, 2.0, 0.999);
    EXPECT_NEAR(sums[0].GetSum(), dFull, 1e-9);
    for (int n = 0; n < 3 * int(N); ++n)
        ASSERT_NEAR(sums[0].Process(2.0), dFull, 1e-9) << n;
    sums[0].Process(50.0);
    EXPECT_FALSE(sums[0].IsFresh());
    sums[0].Reset();
    EXPECT_TRUE(sums[0].IsFresh());
    EXPECT_NEAR(sums[0].GetSum(), dFull, 1e-9);
    EXPECT_NEAR(sums[0].Process(3.0), dFull + 1.0, 1e-9);
}

TEST(RunningSums, ResetRestartsOnlyAfterUse)
{
    RunningSums<double> sums;
    sums.Setup(1, 16, 0.0, 0.999);
    const std::vector<double> x = Noise(40, 9);
    std::vector<double> first;
    for (double v : x)
        first.push_back(sums[0].Process(v));
    sums[0].Reset();
    // After a reset the same input gives the same outputs.
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_EQ(sums[0].Process(x[n]), first[n]) << n;
    sums[0].Reset();
    sums[0].Reset();
    EXPECT_EQ(sums[0].Process(x[0]), first[0]);
}

TEST(RunningSums, LengthZeroPassesValues)
{
    RunningSums<double> sums;
    sums.Setup(2, 0, 0.0, 0.999);
    ASSERT_EQ(sums.GetCount(), 2u);
    for (double v : {0.5, -2.0, 1e-40, 3.0})
        EXPECT_EQ(sums[1].Process(v), v);
    EXPECT_EQ(sums[1].GetLength(), 0u);
}

TEST(RunningSums, SilenceFlushesToZero)
{
    // After a burst the leaky sums fall to exactly 0 instead of lingering
    // in denormal numbers.
    RunningSums<double> sums;
    sums.Setup(1, 64, 0.0, 0.5);
    for (int n = 0; n < 64; ++n)
        sums[0].Process(n % 2 ? 1.0 : -1.0);
    double y = 1.0;
    for (int n = 0; n < 20000; ++n)
        y = sums[0].Process(0.0);
    EXPECT_EQ(y, 0.0);
}

TEST(RunningSums, DecayOutsideItsRangeIsClamped)
{
    // Decay 1 or above cannot be held by the leaky form: it is taken just
    // below 1, and stays a nearly flat sum. A NaN decay counts as 0, which
    // leaves only the newest value.
    RunningSums<double> sums;
    for (double dDecay : {1.0, 5.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(dDecay);
        sums.Setup(1, 10, 0.0, dDecay);
        double y = 0.0;
        for (int n = 0; n < 30; ++n)
            y = sums[0].Process(1.0);
        EXPECT_NEAR(y, 10.0, 1e-6);
    }
    for (double dDecay : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(dDecay);
        sums.Setup(1, 10, 0.0, dDecay);
        sums[0].Process(4.0);
        EXPECT_EQ(sums[0].Process(1.5), 1.5);
    }
}

TEST(RunningSums, CopiesCarryTheirWholeState)
{
    RunningSums<double> sums;
    sums.Setup(2, 50, 0.0, 0.999);
    const std::vector<double> x = Noise(300, 3);
    for (size_t n = 0; n < 120; ++n) {
        sums[0].Process(x[n]);
        sums[1].Process(-x[n]);
    }
    RunningSums<double> copy = sums;
    for (size_t n = 120; n < x.size(); ++n) {
        ASSERT_EQ(copy[0].Process(x[n]), sums[0].Process(x[n])) << n;
        ASSERT_EQ(copy[1].Process(x[n]), sums[1].Process(x[n])) << n;
    }
    // Independent: pushing into the copy leaves the original alone.
    const double dBefore = sums[0].GetSum();
    copy[0].Process(100.0);
    EXPECT_EQ(sums[0].GetSum(), dBefore);
}
