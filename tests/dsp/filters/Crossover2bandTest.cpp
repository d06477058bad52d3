#include "dsp/filters/Crossover2band.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using DSP::Crossover2band;

namespace {

std::vector<double> LowPassPair(double dRate, double dFreq)
{
    DSP::BiquadCoefficients c;
    c.SetLowPass(dRate, dFreq, 0.7071);
    std::vector<double> v(c.GetData(), c.GetData() + 6);
    v.insert(v.end(), c.GetData(), c.GetData() + 6);
    return v;
}

std::vector<double> Identity() { return {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}; }

// Runs two channels of noise through the splitter in blocks of uBlock and
// returns low, high and undelayed high of channel uChannel.
struct SplitRun
{
    std::vector<float> vInput[2], vLow[2], vHigh[2], vUndelayed[2];
};

SplitRun Split(Crossover2band& x, uint32_t uTotal, uint32_t uBlock, bool bInPlace = false)
{
    SplitRun r;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int c = 0; c < 2; ++c) {
        r.vInput[c].resize(uTotal);
        for (float& f : r.vInput[c])
            f = dist(rng);
        r.vLow[c].assign(uTotal, 0.0f);
        r.vHigh[c].assign(uTotal, 0.0f);
        r.vUndelayed[c].assign(uTotal, 0.0f);
    }
    std::vector<float> vWork[2] = {std::vector<float>(uBlock), std::vector<float>(uBlock)};
    for (uint32_t uPos = 0; uPos < uTotal; uPos += uBlock) {
        const uint32_t n = std::min(uBlock, uTotal - uPos);
        const float* in[2] = {r.vInput[0].data() + uPos, r.vInput[1].data() + uPos};
        float* low[2] = {r.vLow[0].data() + uPos, r.vLow[1].data() + uPos};
        float* high[2] = {r.vHigh[0].data() + uPos, r.vHigh[1].data() + uPos};
        float* und[2] = {r.vUndelayed[0].data() + uPos, r.vUndelayed[1].data() + uPos};
        if (bInPlace) {
            // Low written over the input buffers themselves.
            float* work[2] = {vWork[0].data(), vWork[1].data()};
            for (int c = 0; c < 2; ++c)
                std::copy(in[c], in[c] + n, work[c]);
            x.Process(work, n, work, high, und);
            for (int c = 0; c < 2; ++c)
                std::copy(work[c], work[c] + n, low[c]);
        } else {
            x.Process(in, n, low, high, und);
        }
    }
    return r;
}

} // namespace

TEST(Crossover2band, IdentityWithoutDelaysPassesLowAndSilencesHigh)
{
    Crossover2band x(2, 64, 48000.0f);
    x.Configure(Identity(), 0, 0, 0, true);
    SplitRun r = Split(x, 300, 64);
    for (int c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 300; ++i) {
            ASSERT_EQ(r.vLow[c][i], r.vInput[c][i]);
            ASSERT_EQ(r.vHigh[c][i], 0.0f);
        }
}

// Low + high is the input delayed by p + a + d, whatever the block pattern
// and whether the low band overwrites the input buffers.
TEST(Crossover2band, BandsSumToDelayedInput)
{
    struct Case { int32_t a, d, p; uint32_t uBlock; bool bInPlace; };
    const Case cases[] = {
        {0, 0, 0, 64, false}, {17, 0, 0, 64, false}, {5, 40, 0, 32, false},
        {12, 30, 200, 100, true}, {300, 1000, 3000, 512, false}, {3, 2, 1, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "a " << k.a << " d " << k.d << " p " << k.p << " block " << k.uBlock);
        Crossover2band x(2, 512, 44100.0f);
        x.Configure(LowPassPair(44100.0, 900.0), k.a, k.d, k.p, true);
        EXPECT_EQ(x.GetTotalDelay(), k.a + k.d + k.p);
        const uint32_t uTotal = 6000;
        SplitRun r = Split(x, uTotal, k.uBlock, k.bInPlace);
        const int32_t iDelay = k.a + k.d + k.p;
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < uTotal; ++i) {
                const float fExpected = int32_t(i) >= iDelay ? r.vInput[c][i - iDelay] : 0.0f;
                ASSERT_NEAR(r.vLow[c][i] + r.vHigh[c][i], fExpected, 1e-6f) << "channel " << c << " frame " << i;
                // The undelayed high is the high band d frames earlier.
                if (i + k.d < uTotal) {
                    ASSERT_EQ(r.vUndelayed[c][i], r.vHigh[c][i + k.d]);
                }
            }
        // The low band is delayed by p + d: nothing before it.
        for (int32_t i = 0; i < k.p + k.d && i < int32_t(uTotal); ++i)
            ASSERT_EQ(r.vLow[0][i], 0.0f);
    }
}

TEST(Crossover2band, EmptyBlockChangesNothingAndResetClearsHistory)
{
    Crossover2band x(2, 64, 48000.0f);
    x.Configure(LowPassPair(48000.0, 500.0), 4, 8, 16, true);
    SplitRun r1 = Split(x, 640, 64);
    float dummy = 0.0f;
    float* none[2] = {&dummy, &dummy};
    x.Process(none, 0, none, none, none);
    EXPECT_EQ(dummy, 0.0f);

    // After a reset the histories are zero, so the run is the first one again.
    x.Reset();
    SplitRun r2 = Split(x, 640, 64);
    for (int c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 640; ++i) {
            ASSERT_FLOAT_EQ(r2.vLow[c][i], r1.vLow[c][i]);
            ASSERT_FLOAT_EQ(r2.vHigh[c][i], r1.vHigh[c][i]);
        }
    for (uint32_t i = 0; i < 28; ++i)
        ASSERT_EQ(r2.vLow[0][i] + r2.vHigh[0][i], 0.0f);

    // A new configuration with clear set discards the history the same way.
    x.Configure(LowPassPair(48000.0, 500.0), 4, 8, 16, true);
    SplitRun r3 = Split(x, 640, 64);
    for (uint32_t i = 0; i < 640; ++i)
        ASSERT_FLOAT_EQ(r3.vLow[1][i], r1.vLow[1][i]);
}

// The low band really is the low-pass of the input: a tone far above the
// cutoff leaves the low output nearly silent and the high output near full.
TEST(Crossover2band, LowBandIsLowPassed)
{
    Crossover2band x(1, 256, 48000.0f);
    x.Configure(LowPassPair(48000.0, 200.0), 0, 0, 0, true);
    std::vector<float> in(4800), low(4800), high(4800);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::cos(0.5 * M_PI * double(i)));
    for (size_t i = 0; i < in.size(); i += 256) {
        const float* pi[1] = {in.data() + i};
        float* pl[1] = {low.data() + i};
        float* ph[1] = {high.data() + i};
        x.Process(pi, uint32_t(std::min<size_t>(256, in.size() - i)), pl, ph, nullptr);
    }
    float fLowPeak = 0.0f, fHighPeak = 0.0f;
    for (size_t i = 2400; i < in.size(); ++i) {
        fLowPeak = std::max(fLowPeak, std::fabs(low[i]));
        fHighPeak = std::max(fHighPeak, std::fabs(high[i]));
    }
    EXPECT_LT(fLowPeak, 0.01f);
    EXPECT_GT(fHighPeak, 0.98f);
}

TEST(Crossover2band, SilentBeforeTheFirstConfigure)
{
    Crossover2band x(1, 16, 48000.0f);
    std::vector<float> in(16, 1.0f), low(16, 5.0f), high(16, 5.0f);
    const float* pi[1] = {in.data()};
    float* pl[1] = {low.data()};
    float* ph[1] = {high.data()};
    x.Process(pi, 16, pl, ph, nullptr);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(low[i], 0.0f);
        EXPECT_EQ(high[i], 0.0f);
    }
}
