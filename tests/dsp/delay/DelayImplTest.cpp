#include "dsp/delay/DelayImpl.h"

#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/SmoothIIRFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace DSP::ScrallElements::Delay;

namespace {

constexpr float kRate = 48000.0f;

DelayDefaults WetOnly(uint32_t uMode, float fDelayMs, float fFeedback = 0.0f, float fAmount = 0.25f)
{
    DelayDefaults d;
    d.m_uMode = uMode;
    d.m_fDryPercent = 0.0f;
    d.m_fWetPercent = 100.0f;
    d.m_fDelayMs = fDelayMs;
    d.m_fFeedbackPercent = fFeedback;
    d.m_fAmount = fAmount;
    return d;
}

// Weights of the frames k - 1, k, k + 1, k + 2 at fraction x.
double CubicWeight(int j, double x)
{
    switch (j) {
    case -1: return -x * x * x + 2 * x * x - x;
    case 0: return x * x * x - 2 * x * x + 1;
    case 1: return -x * x * x + x * x + x;
    default: return x * x * x - x * x;
    }
}

// The delayed value of a unit impulse written at frame 0, read at position
// dRel (frames after the impulse's frame: i - delay, plus the wow): the
// impulse is the read's frame k - 1 when k = 1, frame k when k = 0, and so on.
double DelayedImpulse(double dRel)
{
    const double k = std::floor(dRel);
    if (k < -2.0 || k > 1.0)
        return 0.0;
    return CubicWeight(-static_cast<int>(k), dRel - k);
}

// Processes frame by frame and returns the wet peak of every frame: the
// delayed signal before the post filters.
std::vector<float> WetPerFrame(DelayImpl& delay, std::vector<std::vector<float>>& channels)
{
    std::vector<float> peaks(channels[0].size());
    delay.TakePeaks();
    for (size_t i = 0; i < peaks.size(); ++i) {
        std::vector<float*> ptrs;
        for (auto& c : channels)
            ptrs.push_back(c.data() + i);
        delay.Process(1, ptrs.data());
        peaks[i] = delay.TakePeaks().second;
    }
    return peaks;
}

void ProcessBlocks(DelayImpl& delay, std::vector<std::vector<float>>& channels, uint32_t uBlock)
{
    const size_t n = channels[0].size();
    for (size_t pos = 0; pos < n; pos += uBlock) {
        std::vector<float*> ptrs;
        for (auto& c : channels)
            ptrs.push_back(c.data() + pos);
        delay.Process(static_cast<uint32_t>(std::min<size_t>(uBlock, n - pos)), ptrs.data());
    }
}

std::vector<float> Noise(size_t n, unsigned seed, float fLevel = 1.0f)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-fLevel, fLevel);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

} // namespace

TEST(DelayImpl, DryOnlyPassesTheInput)
{
    for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 999u}) {
        SCOPED_TRACE(uBlock);
        DelayImpl delay(2, DelayDefaults(), kRate); // dry 100 %, wet 0 %
        std::vector<std::vector<float>> channels = {Noise(10000, 1), Noise(10000, 2)};
        const auto input = channels;
        ProcessBlocks(delay, channels, uBlock);
        EXPECT_EQ(channels, input);
    }
}

TEST(DelayImpl, ImpulseReturnsOnceAfterTheDelay)
{
    // 10 ms is 480 frames; the others fall between frames.
    for (float fMs : {10.0f, 2.0885417f, 7.3f}) {
        SCOPED_TRACE(fMs);
        DelayImpl delay(1, WetOnly(DelayImpl::kDigital, fMs), kRate);
        const double d = double(fMs) * 0.001 * kRate;
        std::vector<std::vector<float>> channels = {std::vector<float>(1000, 0.0f)};
        channels[0][0] = 1.0f;
        const std::vector<float> wet = WetPerFrame(delay, channels);

        // The output is the delayed impulse through the two post filters.
        DSP::BiquadCoefficients hp, lp;
        hp.SetHighPass(kRate, 80.0, 0.2);
        lp.SetLowPass(kRate, 10000.0, 0.2);
        DSP::SmoothIIRFilter lowCut(2, hp.GetData(), 1, kRate), highCut(2, lp.GetData(), 1, kRate);
        for (size_t i = 0; i < wet.size(); ++i) {
            const double e = DelayedImpulse(double(i) - d);
            ASSERT_NEAR(wet[i], std::fabs(e), 1e-5) << i;
            ASSERT_NEAR(channels[0][i], lowCut.ProcessSample(highCut.ProcessSample(e)), 1e-6) << i;
        }
    }
}

TEST(DelayImpl, FullFeedbackRepeatsAtFullLevel)
{
    DelayImpl delay(1, WetOnly(DelayImpl::kDigital, 1.0f, 100.0f), kRate); // 48 frames
    std::vector<std::vector<float>> channels = {std::vector<float>(48 * 20 + 10, 0.0f)};
    channels[0][0] = 0.5f;
    const std::vector<float> wet = WetPerFrame(delay, channels);
    for (size_t i = 0; i < wet.size(); ++i)
        ASSERT_EQ(wet[i], (i % 48 == 0 && i > 0) ? 0.5f : 0.0f) << i;
}

TEST(DelayImpl, LoopIsSoftLimitedFrom99Percent)
{
    struct Case { float fFeedback; float fImpulse; double dEcho; };
    const Case cases[] = {
        {100.0f, 2.0f, 0.975}, {99.0f, -3.0f, 0.975}, {200.0f, 0.97f, 0.95 + 0.02 / (1 + 0.16)},
        {100.0f, 0.9f, 0.9}, {98.0f, 2.0f, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fFeedback << " % " << c.fImpulse);
        DelayImpl delay(1, WetOnly(DelayImpl::kDigital, 1.0f, c.fFeedback), kRate);
        std::vector<std::vector<float>> channels = {std::vector<float>(60, 0.0f)};
        channels[0][0] = c.fImpulse;
        EXPECT_NEAR(WetPerFrame(delay, channels)[48], c.dEcho, 1e-6);
    }
}

TEST(DelayImpl, DistortionModesOnSteadyInput)
{
    const double c = 1.14 * 0.5 + 0.1;
    const double dTape = std::sin(c * 0.6 * M_PI / 2) / std::sin(c * M_PI / 2);
    const double z = dTape * std::pow(10.0, 0.9 / 20.0);
    const double dAnalogU = std::sqrt(10.0) * 0.3;
    struct Case { uint32_t uMode; float fAmount; float fInput; double dWetPeak; };
    const Case cases[] = {
        {DelayImpl::kTape, 0.5f, 0.6f, dTape},
        {DelayImpl::kTape, 0.5f, 1.0f, 1.0},
        {DelayImpl::kTapeTube, 0.5f, -0.6f, z / (1 + z)},
        {DelayImpl::kAnalog, 0.5f, 0.3f, std::pow(std::atan(std::pow(dAnalogU, 4.25)), 1 / 4.25) * 0.75},
        {DelayImpl::kLoFiDigital, 1.0f, -0.3f, 9.0 / 32},             // top 6 bits, towards 0
        {DelayImpl::kLoFiDigital, 0.0f, 0.3f, 9830.0 / 32768},        // top 16 bits
        {DelayImpl::kLoFiDigital, 0.0f, -5.0f, 32767.0 / 32768},      // full scale, no overflow
        {DelayImpl::kBrokenBit, 1.0f, -0.3f, 10.0 / 32},              // downwards
        {DelayImpl::kBrokenBit, 0.0f, -1.0f, 1.0},
        {DelayImpl::kBrokenBit, 0.0f, 5.0f, 32767.0 / 32768},
        {DelayImpl::kDigital, 0.5f, 3.0f, 3.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.uMode << " amount " << k.fAmount << " input " << k.fInput);
        DelayImpl delay(1, WetOnly(k.uMode, 1.0f, 0.0f, k.fAmount), kRate);
        std::vector<std::vector<float>> channels = {std::vector<float>(24000, k.fInput)};
        ProcessBlocks(delay, channels, 512);
        delay.TakePeaks();
        channels[0].assign(1000, k.fInput);
        ProcessBlocks(delay, channels, 100);
        EXPECT_NEAR(delay.TakePeaks().second, k.dWetPeak, 1e-5);
    }
}

TEST(DelayImpl, LoFiAveragesOverEightSamplesAtFullAmount)
{
    struct Case { float fAmount; uint32_t uLength; uint32_t uMask; };
    for (const Case& c : {Case{1.0f, 8, 0xFC000000u}, Case{0.0f, 0, 0xFFFF0000u}}) {
        SCOPED_TRACE(c.fAmount);
        DelayImpl delay(1, WetOnly(DelayImpl::kLoFiDigital, 1.0f, 0.0f, c.fAmount), kRate);
        EXPECT_EQ(delay.GetAverageLength(), c.uLength);
        EXPECT_EQ(delay.GetBitMask(), c.uMask);
        // A square of period 8 averages to nothing over 8 samples.
        std::vector<std::vector<float>> channels = {std::vector<float>(8000)};
        for (size_t i = 0; i < channels[0].size(); ++i)
            channels[0][i] = (i % 8) < 4 ? 0.5f : -0.5f;
        const std::vector<std::vector<float>> square = channels;
        ProcessBlocks(delay, channels, 64);
        delay.TakePeaks();
        channels = square;
        ProcessBlocks(delay, channels, 64);
        const float fPeak = delay.TakePeaks().second;
        if (c.uLength == 8)
            EXPECT_LT(fPeak, 1e-6f);
        else
            EXPECT_GT(fPeak, 0.05f);
    }
}

TEST(DelayImpl, SpreadWidensOnlyTheOutput)
{
    struct Case { float fSpread; float fFirst; float fSecond; };
    // Feedback 50 %: the second echo is 0.5 on the left only, unwidened in
    // the loop, so its widened peak is 0.75 at spread 2 (1.25 if the widened
    // signal fed back).
    const Case cases[] = {{0.0f, 0.5f, 0.25f}, {1.0f, 1.0f, 0.5f}, {2.0f, 1.5f, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fSpread);
        DelayDefaults d = WetOnly(DelayImpl::kDigital, 1.0f, 50.0f);
        d.m_fSpread = c.fSpread;
        DelayImpl delay(2, d, kRate);
        delay.SetSpread(c.fSpread);
        std::vector<std::vector<float>> channels = {std::vector<float>(200, 0.0f), std::vector<float>(200, 0.0f)};
        channels[0][0] = 1.0f;
        const std::vector<float> wet = WetPerFrame(delay, channels);
        EXPECT_NEAR(wet[48], c.fFirst, 1e-6);
        EXPECT_NEAR(wet[96], c.fSecond, 1e-6);
        if (c.fSpread == 0.0f) {
            EXPECT_EQ(channels[0], channels[1]); // mono echoes
        }
    }

    // One channel: the spread does nothing.
    std::vector<float> outputs[2];
    for (int n = 0; n < 2; ++n) {
        DelayDefaults d = WetOnly(DelayImpl::kTape, 1.0f, 50.0f);
        d.m_fSpread = n == 0 ? 0.0f : 2.0f;
        DelayImpl delay(1, d, kRate);
        std::vector<std::vector<float>> channels = {Noise(2000, 3)};
        ProcessBlocks(delay, channels, 64);
        outputs[n] = channels[0];
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(DelayImpl, WowFollowsTheModesPeriodAndDepth)
{
    // Tape at 48 kHz: a 500 ms period (24000 frames) and 0.1 ms (4.8 frames)
    // of depth. Echoes after 125, 250 and 375 ms meet the wow at its crest,
    // its zero and its trough: they arrive 4.8 frames early, on time and
    // 4.8 frames late. Their centres share the tone filter's delay.
    DelayImpl probe(1, WetOnly(DelayImpl::kTape, 125.0f), kRate);
    EXPECT_FLOAT_EQ(probe.GetWowDepthSamples(), 4.8f);
    double dCentres[3];
    for (int n = 0; n < 3; ++n) {
        const size_t uDelay = 6000 * size_t(n + 1);
        DelayImpl delay(1, WetOnly(DelayImpl::kTape, 125.0f * float(n + 1), 0.0f, 1.0f), kRate);
        std::vector<std::vector<float>> channels = {std::vector<float>(uDelay + 200, 0.0f)};
        channels[0][0] = 0.01f; // small: the tape curve is nearly linear there
        const std::vector<float> wet = WetPerFrame(delay, channels);
        double dSum = 0, dWeighted = 0;
        for (size_t i = uDelay - 100; i < wet.size(); ++i) {
            dSum += wet[i];
            dWeighted += wet[i] * double(i);
        }
        ASSERT_GT(dSum, 0.0);
        dCentres[n] = dWeighted / dSum - double(uDelay);
    }
    // Within 0.2: the cubic's weights put the centre of |e| slightly off the
    // fractional position.
    EXPECT_NEAR(dCentres[1] - dCentres[0], 4.8, 0.2);
    EXPECT_NEAR(dCentres[2] - dCentres[1], 4.8, 0.2);

    // Digital has no wow: the echo sits exactly on its frame.
    DelayImpl digital(1, WetOnly(DelayImpl::kDigital, 125.0f), kRate);
    EXPECT_EQ(digital.GetWowDepthSamples(), 0.0f);
    std::vector<std::vector<float>> impulse = {std::vector<float>(6100, 0.0f)};
    impulse[0][0] = 1.0f;
    const std::vector<float> wet = WetPerFrame(digital, impulse);
    EXPECT_EQ(wet[6000], 1.0f);
    EXPECT_EQ(wet[5999] + wet[6001], 0.0f);
}

TEST(DelayImpl, WowPhaseStaysWrappedOverLongRuns)
{
    const double dPeriod = 0.333 * 44100.0; // Tape/Tube: not a whole number of frames
    // Wrapped at the double 2 pi that the sine sees as one full turn.
    const auto Reference = [&](uint64_t n) {
        const long double dTwoPi = WowOscillator::kTwoPi;
        return static_cast<double>(std::fmod((long double)n * (long double)(WowOscillator::kTwoPi / dPeriod), dTwoPi));
    };

    WowOscillator wow;
    wow.SetPeriod(dPeriod);
    wow.Seek(0);
    for (uint64_t n = 0; n < (1ull << 24); ++n)
        wow.Next();
    EXPECT_NEAR(wow.GetPhase(), Reference(1ull << 24), 1e-8);

    for (uint64_t uStart : {1ull << 31, (1ull << 32) - 1000, (1ull << 40)}) {
        SCOPED_TRACE(uStart);
        wow.Seek(uStart);
        EXPECT_NEAR(wow.GetPhase(), Reference(uStart), 1e-8);
        double dPrevious = wow.Next();
        for (uint64_t n = 1; n < 2000; ++n) {
            const double dPhase = wow.Next();
            ASSERT_GE(dPhase, 0.0);
            ASSERT_LT(dPhase, WowOscillator::kTwoPi);
            // Every step is one step: no jump, also across 2^32 frames.
            ASSERT_NEAR(std::remainder(dPhase - dPrevious - wow.GetStep(), WowOscillator::kTwoPi), 0.0, 1e-12);
            ASSERT_NEAR(dPhase, Reference(uStart + n), 1e-8);
            dPrevious = dPhase;
        }
    }
}

TEST(DelayImpl, DelayChangeGlidesOver250Ms)
{
    DelayImpl delay(1, WetOnly(DelayImpl::kDigital, 200.0f), kRate);
    EXPECT_DOUBLE_EQ(delay.GetDelaySamples(), 9600.0);
    std::vector<std::vector<float>> channels = {std::vector<float>(1, 0.0f)};
    ProcessBlocks(delay, channels, 1); // the first step ends the jump after a reset
    delay.SetDelayMs(100.0f);
    channels[0].assign(12000, 0.0f); // 250 ms
    ProcessBlocks(delay, channels, 512);
    EXPECT_NEAR(delay.GetDelaySamples(), 4800.0 + 4800.0 * std::exp(-1.0), 2.0);
    channels[0].assign(48000 * 4, 0.0f);
    ProcessBlocks(delay, channels, 4096);
    EXPECT_NEAR(delay.GetDelaySamples(), 4800.0, 1e-3); // it arrives
}

TEST(DelayImpl, EveryTimeUpToTwiceTheLongestIsReadWhereItBelongs)
{
    // The memory holds twice the 2000 ms maximum, one frame and the 0.1 ms of
    // the deepest wow; longer times stop at L - 1 less the wow in force.
    struct Rate { float fRate; uint32_t uFrames; };
    const Rate rates[] = {{22050.0f, 88204}, {44100.0f, 176406}, {48000.0f, 192006}, {96000.0f, 384011},
                          {192000.0f, 768021}};
    for (const Rate& rate : rates) {
        for (uint32_t uMode = 0; uMode < DelayImpl::kModeCount; ++uMode) {
            SCOPED_TRACE(testing::Message() << rate.fRate << " Hz, mode " << uMode);
            DelayImpl delay(2, WetOnly(uMode, 200.0f), rate.fRate);
            const uint32_t L = delay.GetMemoryFrames();
            EXPECT_EQ(L, rate.uFrames);
            const double dWow = uMode <= DelayImpl::kAnalog ? 0.1 * 0.001 * rate.fRate : 0.0;
            EXPECT_NEAR(delay.GetWowDepthSamples(), dWow, 1e-5);
            const double dLongest = 4.0 * rate.fRate;
            delay.SetDelayMs(4000.0f);
            EXPECT_DOUBLE_EQ(delay.GetDelayTargetSamples(), dLongest);
            delay.SetDelayMs(3999.9f);
            EXPECT_NEAR(delay.GetDelayTargetSamples(), double(3999.9f) * 0.001 * rate.fRate, 1e-6);
            for (float fMs : {4500.0f, 1e6f, INFINITY}) {
                delay.SetDelayMs(fMs);
                EXPECT_NEAR(delay.GetDelayTargetSamples(), L - 1 - dWow, 1e-4) << fMs;
            }
            for (float fMs : {-5.0f, NAN}) {
                delay.SetDelayMs(fMs);
                EXPECT_EQ(delay.GetDelayTargetSamples(), 0.0) << fMs;
            }
        }
    }
}

TEST(DelayImpl, TheLimitFollowsTheModeWhicheverWasSetLast)
{
    // A time set in one mode and the mode changed after it gives the target
    // of that time set in the new mode: the limit is taken from the time as
    // given, not from the target the old mode left.
    const uint32_t modes[] = {DelayImpl::kTape, DelayImpl::kDigital, DelayImpl::kAnalog, DelayImpl::kBrokenBit};
    for (float fMs : {4000.0f, 1e6f, 1999.0f}) {
        for (uint32_t uFrom : modes) {
            for (uint32_t uTo : modes) {
                SCOPED_TRACE(testing::Message() << fMs << " ms, mode " << uFrom << " to " << uTo);
                DelayImpl reference(1, WetOnly(uTo, 200.0f), kRate);
                reference.SetDelayMs(fMs);
                DelayImpl delay(1, WetOnly(uFrom, 200.0f), kRate);
                delay.SetDelayMs(fMs);
                delay.SetMode(uTo);
                EXPECT_EQ(delay.GetDelayTargetSamples(), reference.GetDelayTargetSamples());
                delay.SetMode(uFrom);
                delay.SetMode(uTo);
                EXPECT_EQ(delay.GetDelayTargetSamples(), reference.GetDelayTargetSamples());
            }
        }
    }
    DelayImpl tape(1, WetOnly(DelayImpl::kTape, 4000.0f), kRate);
    EXPECT_EQ(tape.GetDelayTargetSamples(), 192000.0);
}

TEST(DelayImpl, TheReadNeverReachesFreshFrames)
{
    // From a cleared memory every frame older than the input is silent: a
    // read that strays past the oldest frame brings back fresh input at once.
    // At the limit the wow swings the read to L - 1 in Tape; a change from
    // Digital at its limit to Tape glides down meanwhile, its wow held in the
    // room that is left.
    struct Case { uint32_t uMode; uint32_t uThen; };
    const Case cases[] = {{DelayImpl::kTape, DelayImpl::kTape},
                          {DelayImpl::kAnalog, DelayImpl::kAnalog},
                          {DelayImpl::kDigital, DelayImpl::kDigital},
                          {DelayImpl::kDigital, DelayImpl::kTapeTube}};
    for (const Case& c : cases) {
        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 777u}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.uMode << " then " << c.uThen << ", block " << uBlock);
            DelayImpl delay(2, WetOnly(c.uMode, 1e6f, 0.0f, 0.0f), kRate);
            std::vector<std::vector<float>> first = {{0.0f}, {0.0f}};
            ProcessBlocks(delay, first, 1); // ends the jump of the reset: the change glides
            delay.SetMode(c.uThen);
            std::vector<std::vector<float>> channels = {Noise(30000, 11), Noise(30000, 12)}; // over a wow period
            ProcessBlocks(delay, channels, uBlock);
            for (const auto& channel : channels)
                for (size_t i = 0; i < channel.size(); ++i)
                    ASSERT_LT(std::fabs(channel[i]), 1e-6f) << i;
        }
    }
}

TEST(DelayImpl, SameModeAgainChangesNothing)
{
    // The same render with and without a repeated SetMode halfway: the wow
    // and the tone filters keep their state.
    std::vector<std::vector<float>> outputs[2];
    for (int n = 0; n < 2; ++n) {
        DelayImpl delay(2, WetOnly(DelayImpl::kTapeTube, 20.0f, 60.0f, 0.7f), kRate);
        outputs[n] = {Noise(6000, 6), Noise(6000, 7)};
        float* ptrs[2] = {outputs[n][0].data(), outputs[n][1].data()};
        delay.Process(3000, ptrs);
        if (n == 1)
            delay.SetMode(DelayImpl::kTapeTube);
        ptrs[0] += 3000;
        ptrs[1] += 3000;
        delay.Process(3000, ptrs);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(DelayImpl, BlockSizeDoesNotChangeTheResult)
{
    // Frame by frame (blocks of 1) is the reference. Longer blocks run
    // stage by stage over as many frames as the delay allows: delays shorter
    // than a stage, gliding across it, a soft-limited loop and channel counts
    // around the stereo pair must all give the same samples and peaks; so
    // must a held delay, whose positions are taken in vectors.
    struct Case { uint32_t uMode; float fMs; float fThenMs; float fFeedback; uint32_t uChannels; };
    const Case cases[] = {
        {DelayImpl::kTape, 3.7f, 5.1f, 70.0f, 2},        {DelayImpl::kTape, 0.1f, 0.1f, 99.5f, 2},
        {DelayImpl::kTapeTube, 0.5f, 2.5f, 99.0f, 3},    {DelayImpl::kAnalog, 1.4f, 0.2f, 90.0f, 2},
        {DelayImpl::kLoFiDigital, 1.0f, 1.0f, 80.0f, 1}, {DelayImpl::kBrokenBit, 0.3f, 30.0f, 99.5f, 2},
        {DelayImpl::kDigital, 2.0f, 0.1f, 120.0f, 3},    {DelayImpl::kTape, 4000.0f, 0.1f, 60.0f, 2},
        {DelayImpl::kTape, 3.7f, 3.7f, 70.0f, 2},        {DelayImpl::kAnalog, 2.2f, 2.2f, 90.0f, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<float>> reference;
        std::pair<float, float> referencePeaks;
        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 777u, 37u}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.uMode << ", " << c.fMs << " ms to " << c.fThenMs
                                            << ", " << c.uChannels << " channels, block " << uBlock);
            DelayDefaults d = WetOnly(c.uMode, c.fMs, c.fFeedback, 0.6f);
            d.m_fDryPercent = 80.0f;
            d.m_fSpread = 1.5f;
            DelayImpl delay(c.uChannels, d, kRate);
            delay.SetDelayMs(c.fThenMs); // gliding throughout, or held
            std::vector<std::vector<float>> channels;
            for (uint32_t ch = 0; ch < c.uChannels; ++ch)
                channels.push_back(Noise(9000, 8 + ch));
            ProcessBlocks(delay, channels, uBlock);
            const std::pair<float, float> peaks = delay.TakePeaks();
            if (reference.empty()) {
                reference = channels;
                referencePeaks = peaks;
            } else {
                EXPECT_EQ(channels, reference);
                EXPECT_EQ(peaks, referencePeaks);
            }
        }
    }
}

TEST(DelayImpl, ABlocksWowFollowsWhatChangedSinceTheBlockBefore)
{
    // A held delay's first wow of a block may be taken in the block before:
    // a mode with another period and depth, a new time, a reset or a block
    // of another length in between must give what frame by frame gives.
    std::vector<std::vector<float>> reference;
    for (uint32_t uBlock : {1u, 512u, 300u, 97u}) {
        SCOPED_TRACE(uBlock);
        DelayImpl delay(2, WetOnly(DelayImpl::kTape, 40.0f, 50.0f), kRate);
        std::vector<std::vector<float>> channels = {Noise(24000, 30), Noise(24000, 31)};
        size_t uPos = 0;
        auto run = [&](size_t uFrames, uint32_t uSize) {
            for (const size_t uEnd = uPos + uFrames; uPos < uEnd;) {
                const uint32_t n = uint32_t(std::min<size_t>(uSize, uEnd - uPos));
                float* ptrs[2] = {channels[0].data() + uPos, channels[1].data() + uPos};
                delay.Process(n, ptrs);
                uPos += n;
            }
        };
        run(4096, uBlock);
        delay.SetMode(DelayImpl::kTapeTube);
        run(4096, uBlock);
        delay.SetMode(DelayImpl::kAnalog);
        run(4096, uBlock);
        delay.SetDelayMs(45.0f);
        run(4096, uBlock);
        run(1024, uBlock == 1 ? 1 : 64);
        delay.ResetProcessing();
        run(24000 - uPos, uBlock);
        if (reference.empty())
            reference = channels;
        else
            EXPECT_EQ(channels, reference);
    }
}

TEST(DelayImpl, TheWowDepthFollowsATimeGivenBeforeTheFirstBlock)
{
    // 0.05 ms (2.4 frames) leaves the tape's 4.8-frame wow 2.4 frames of
    // room. A time given before the first block is taken at once; the first
    // frame still reads with the narrow depth, every later one with the full
    // depth, however the blocks are cut.
    std::vector<std::vector<float>> reference;
    for (uint32_t uBlock : {1u, 7u, 512u}) {
        SCOPED_TRACE(uBlock);
        DelayImpl delay(2, WetOnly(DelayImpl::kTape, 0.05f, 30.0f), kRate);
        EXPECT_FLOAT_EQ(delay.GetWowDepthSamples(), 2.4f);
        delay.SetDelayMs(50.0f);
        std::vector<std::vector<float>> channels = {Noise(6000, 20), Noise(6000, 21)};
        ProcessBlocks(delay, channels, uBlock);
        EXPECT_FLOAT_EQ(delay.GetWowDepthSamples(), 4.8f);
        if (reference.empty())
            reference = channels;
        else
            EXPECT_EQ(channels, reference);
    }
}

TEST(DelayImpl, TurningBypassOnClearsTheEchoes)
{
    for (int nWhich = 0; nWhich < 2; ++nWhich) {
        SCOPED_TRACE(nWhich == 0 ? "Bypass" : "Solo Mute");
        DelayImpl delay(1, WetOnly(DelayImpl::kDigital, 10.0f, 90.0f), kRate);
        std::vector<std::vector<float>> channels = {Noise(400, 10)};
        ProcessBlocks(delay, channels, 400);
        if (nWhich == 0) {
            delay.SetBypass(true);
        } else {
            delay.SetSoloMute(true);
        }
        channels[0].assign(4000, 0.0f);
        ProcessBlocks(delay, channels, 400);
        EXPECT_EQ(delay.TakePeaks().second, 0.0f);
        for (float x : channels[0])
            ASSERT_LT(std::fabs(x), 1e-7f);
    }
}

TEST(DelayImpl, AResetClearsEveryFrameWrittenSinceTheLast)
{
    // The writes before the reset: inside the memory, across its end, and
    // round it several times; then two more resets with nothing written. At
    // the longest time the reads then sweep the memory ahead of the writes.
    const float fRate = 22050.0f;
    struct Case { uint32_t uChannels; uint32_t uBlock; double dMemories; };
    const Case cases[] = {{1, 64, 0.3}, {2, 4096, 0.3}, {2, 511, 1.2}, {1, 4097, 1.2}, {2, 512, 3.5}, {2, 1, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uChannels << " channels, " << c.uBlock << " frames a block, "
                                        << c.dMemories << " memories");
        DelayImpl delay(c.uChannels, WetOnly(DelayImpl::kDigital, 1500.0f, 50.0f), fRate);
        const uint32_t L = delay.GetMemoryFrames();
        std::vector<std::vector<float>> channels;
        for (uint32_t u = 0; u < c.uChannels; ++u)
            channels.push_back(Noise(size_t(c.dMemories * L), 20 + u));
        ProcessBlocks(delay, channels, c.uBlock);
        delay.SetDelayMs(4000.0f);
        delay.SetBypass(true);
        delay.SetBypass(false);
        delay.SetSoloMute(true);
        delay.SetSoloMute(false);
        delay.SetBypass(true);
        for (auto& channel : channels)
            channel.assign(L, 0.0f);
        ProcessBlocks(delay, channels, std::max(c.uBlock, 64u));
        for (const auto& channel : channels)
            for (float x : channel)
                ASSERT_LT(std::fabs(x), 1e-7f);
    }
}

TEST(DelayImpl, EveryModeAtMaximumFeedbackStaysFinite)
{
    // 60 s of full-scale noise at 200 % feedback.
    for (uint32_t uMode = 0; uMode < DelayImpl::kModeCount; ++uMode) {
        SCOPED_TRACE(uMode);
        DelayDefaults d = WetOnly(uMode, 37.0f, 200.0f, 1.0f);
        d.m_fDryPercent = 100.0f;
        DelayImpl delay(2, d, kRate);
        std::vector<std::vector<float>> channels(2, std::vector<float>(4800));
        float fMax = 0.0f;
        for (int nBlock = 0; nBlock < 600; ++nBlock) {
            channels[0] = Noise(4800, 100 + nBlock);
            channels[1] = Noise(4800, 900 + nBlock);
            ProcessBlocks(delay, channels, 4800);
            for (const auto& c : channels)
                for (float x : c) {
                    ASSERT_TRUE(std::isfinite(x)) << "block " << nBlock;
                    fMax = std::max(fMax, std::fabs(x));
                }
        }
        EXPECT_LT(fMax, 6.0f);
    }
}
