/*
 * Feeds computed 1 kHz sines to Host::LoudnessMeter and compares the integrated loudness with
 * values that can be worked out by hand. Sine makes one float vector per channel; Measure hands
 * them block by block to a fresh meter and returns its result, so no state passes between
 * measurements. The K-weighting filter is also checked without the meter, by its coefficients and
 * through MagnitudeDb.
 */
#include "host/Loudness.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// One part of a test signal: a 1 kHz sine at a level for a time.
struct Segment {
    // Peak level against full scale 1.0; minus infinity is allowed and gives amplitude 0.
    double m_dLevelDb;
    double m_dSeconds;
};

// uChannels channels; only those with bActive[c] carry the sine.
std::vector<std::vector<float>> Sine(double dRate, const std::vector<Segment>& vSegments, size_t uChannels,
                                     const std::vector<bool>& vActive = {})
{
    std::vector<float> signal;
    // Runs on through the segments, so the sine's phase does not jump where the level changes.
    size_t uFrame = 0;
    for (const Segment& segment : vSegments) {
        // Each segment is rounded to whole frames on its own: 0.77 s at 11025 Hz is 8489.25, so
        // 8489 frames.
        const size_t uEnd = uFrame + size_t(std::llround(segment.m_dSeconds * dRate));
        const double dAmplitude = std::pow(10.0, segment.m_dLevelDb / 20.0);
        for (; uFrame < uEnd; ++uFrame)
            signal.push_back(float(dAmplitude * std::sin(2.0 * M_PI * 1000.0 * double(uFrame) / dRate)));
    }
    std::vector<std::vector<float>> vChannels(uChannels, signal);
    // An empty vActive leaves the sine in every channel; a channel past its end keeps the sine
    // too.
    for (size_t c = 0; c < vActive.size() && c < uChannels; ++c)
        if (!vActive[c])
            std::fill(vChannels[c].begin(), vChannels[c].end(), 0.0f);
    return vChannels;
}

// Needs at least one channel, all as long as the first, and a weight for each. uBlock 0 passes the
// whole signal in one call.
double Measure(double dRate, const std::vector<std::vector<float>>& vChannels, const std::vector<double>& vWeights,
               size_t uBlock = 0)
{
    Host::LoudnessMeter meter(dRate, vWeights);
    const size_t uFrames = vChannels.front().size();
    if (uBlock == 0)
        uBlock = std::max<size_t>(uFrames, 1);
    std::vector<const float*> vPointers(vChannels.size());
    for (size_t uStart = 0; uStart < uFrames; uStart += uBlock) {
        for (size_t c = 0; c < vChannels.size(); ++c)
            vPointers[c] = vChannels[c].data() + uStart;
        meter.Process(vPointers.data(), std::min(uBlock, uFrames - uStart));
    }
    return meter.GetIntegrated();
}

// Evaluates both stages' transfer functions on the unit circle, without running audio. z is one
// sample of delay, exp(-jw), and the stages run in series, so their responses multiply.
double MagnitudeDb(const Host::KWeighting& weighting, double dFrequency, double dRate)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * dFrequency / dRate);
    const auto stage = [&z](const Host::Biquad& b) {
        return (b.m_b0 + b.m_b1 * z + b.m_b2 * z * z) / (1.0 + b.m_a1 * z + b.m_a2 * z * z);
    };
    return 20.0 * std::log10(std::abs(stage(weighting.m_shelf) * stage(weighting.m_highPass)));
}

TEST(LoudnessTest, KWeightingAt48kHzIsThePublishedFilter)
{
    const Host::KWeighting weighting = Host::KWeighting::Design(48000.0);
    const double kTolerance = 1e-10;
    EXPECT_NEAR(weighting.m_shelf.m_b0, 1.53512485958697, kTolerance);
    EXPECT_NEAR(weighting.m_shelf.m_b1, -2.69169618940638, kTolerance);
    EXPECT_NEAR(weighting.m_shelf.m_b2, 1.19839281085285, kTolerance);
    EXPECT_NEAR(weighting.m_shelf.m_a1, -1.69065929318241, kTolerance);
    EXPECT_NEAR(weighting.m_shelf.m_a2, 0.73248077421585, kTolerance);
    // 1 - 2 + 1 = 0 removes a constant offset. At the Nyquist frequency the stage's gain is 4 /
    // 3.98012, about 1.005.
    EXPECT_NEAR(weighting.m_highPass.m_b0, 1.0, kTolerance);
    EXPECT_NEAR(weighting.m_highPass.m_b1, -2.0, kTolerance);
    EXPECT_NEAR(weighting.m_highPass.m_b2, 1.0, kTolerance);
    EXPECT_NEAR(weighting.m_highPass.m_a1, -1.99004745483398, kTolerance);
    EXPECT_NEAR(weighting.m_highPass.m_a2, 0.99007225036621, kTolerance);
}

// Designed for the rate, the response at a frequency does not depend on it
// (up to the bilinear transform's warping near the Nyquist frequency).
TEST(LoudnessTest, KWeightingResponseIsTheSameAtEveryRate)
{
    const Host::KWeighting reference = Host::KWeighting::Design(48000.0);
    for (double dRate : {22050.0, 44100.0, 88200.0, 96000.0, 192000.0}) {
        const Host::KWeighting weighting = Host::KWeighting::Design(dRate);
        for (double dFrequency : {10.0, 38.0, 100.0, 500.0, 1000.0, 1682.0, 3000.0, 6000.0}) {
            SCOPED_TRACE(testing::Message() << dRate << " Hz rate, " << dFrequency << " Hz");
            EXPECT_NEAR(MagnitudeDb(weighting, dFrequency, dRate), MagnitudeDb(reference, dFrequency, 48000.0),
                        0.05);
        }
    }
}

// EBU Tech 3341 cases 1 to 5 (stereo 1 kHz sines) and mono, at both rates.
TEST(LoudnessTest, MeasuresTheReferenceSignals)
{
    struct Case {
        const char* m_pName;
        std::vector<Segment> m_vSegments;
        size_t m_uChannels;
        double m_dExpected;
    };
    // A sine's power lies 3 dB under its peak level and two equal channels add 3 dB, so stereo at
    // -23 reads -23 and mono -26. In case 3 the mean over all 80 s is about -24.2; the relative
    // gate, 10 dB lower, drops the -36 parts and leaves -23. Without that gate the result would
    // miss the tolerance. In case 5 the gate drops nothing: 40 s at -26 and 20.1 s at -20 average
    // to -23.0.
    const std::vector<Case> cases = {
        {"case 1", {{-23.0, 20.0}}, 2, -23.0},
        {"case 2", {{-33.0, 20.0}}, 2, -33.0},
        {"case 3: relative gate", {{-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}}, 2, -23.0},
        {"case 4: absolute gate", {{-72.0, 10.0}, {-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}, {-72.0, 10.0}}, 2,
         -23.0},
        {"case 5", {{-26.0, 20.0}, {-20.0, 20.1}, {-26.0, 20.0}}, 2, -23.0},
        {"mono", {{-23.0, 20.0}}, 1, -26.0},
    };
    for (double dRate : {44100.0, 48000.0})
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::Message() << test.m_pName << " at " << dRate << " Hz");
            const auto vChannels = Sine(dRate, test.m_vSegments, test.m_uChannels);
            EXPECT_NEAR(Measure(dRate, vChannels, std::vector<double>(test.m_uChannels, 1.0)), test.m_dExpected,
                        0.1);
        }
}

TEST(LoudnessTest, SurroundChannelsAreWeightedAndTheLfeIsLeftOut)
{
    const double dRate = 48000.0;
    struct Case {
        size_t m_uChannels;
        size_t m_uActive;
        double m_dExpected;
    };
    // One channel at -23 dBFS reads -26 LUFS with weight 1.
    const double dSurround = -26.0 + 10.0 * std::log10(1.41);
    const double dMinusInf = -std::numeric_limits<double>::infinity();
    // With one active channel the reading shows that channel's weight alone: 1.41 adds 1.49 dB, so
    // about -24.5. Index 3 is a surround channel among five but the LFE among six, where weight 0
    // leaves no power at all.
    const Case cases[] = {
        {5, 2, -26.0}, {5, 3, dSurround}, {6, 3, dMinusInf}, {6, 5, dSurround}, {8, 7, dSurround}, {3, 2, -26.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.m_uChannels << " channels, channel " << test.m_uActive);
        std::vector<bool> vActive(test.m_uChannels, false);
        vActive[test.m_uActive] = true;
        const auto vChannels = Sine(dRate, {{-23.0, 5.0}}, test.m_uChannels, vActive);
        const double dMeasured = Measure(dRate, vChannels, Host::ChannelWeights(test.m_uChannels, nullptr));
        // The difference of two infinities is NaN, so a tolerance is no use here.
        if (std::isinf(test.m_dExpected))
            EXPECT_EQ(dMeasured, test.m_dExpected);
        else
            EXPECT_NEAR(dMeasured, test.m_dExpected, 0.1);
    }
}

TEST(LoudnessTest, WeightsFollowTheFilesChannelMap)
{
    // The order differs from the default six-channel layout on purpose: the LFE sits at index 1,
    // not 3, so weights taken by position would fail.
    const int map[] = {SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_LFE,       SF_CHANNEL_MAP_CENTER,
                       SF_CHANNEL_MAP_REAR_RIGHT, SF_CHANNEL_MAP_MONO,     SF_CHANNEL_MAP_TOP_CENTER};
    const std::vector<double> vExpected = {1.41, 0.0, 1.0, 1.41, 1.0, 1.0};
    EXPECT_EQ(Host::ChannelWeights(6, map), vExpected);
    EXPECT_EQ(Host::ChannelWeights(2, nullptr), std::vector<double>(2, 1.0));
    EXPECT_EQ(Host::ChannelWeights(12, nullptr), std::vector<double>(12, 1.0));
}

TEST(LoudnessTest, NothingToMeasureGivesMinusInfinity)
{
    const double dRate = 44100.0;
    const std::vector<double> vStereo(2, 1.0);
    struct Case {
        const char* m_pName;
        std::vector<Segment> m_vSegments;
    };
    // Four ways to end with no block to average: no frames, amplitude 0, a stereo level of -75
    // under the gate at -70, and 17596 frames where a 400 ms block needs 17640.
    const Case cases[] = {
        {"no audio", {}},
        {"silence", {{-std::numeric_limits<double>::infinity(), 10.0}}},
        {"below the absolute gate", {{-75.0, 5.0}}},
        {"shorter than one block", {{-10.0, 0.399}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_pName);
        auto vChannels = Sine(dRate, test.m_vSegments, 2);
        EXPECT_EQ(Measure(dRate, vChannels, vStereo), -std::numeric_limits<double>::infinity());
    }
    // One whole block is enough.
    EXPECT_NEAR(Measure(dRate, Sine(dRate, {{-23.0, 0.4}}, 2), vStereo), -23.0, 0.1);
}

// One bad sample in one channel must spoil the whole result. Comparisons with NaN are false, so a
// gate could otherwise drop the affected blocks and return a number that looks valid.
TEST(LoudnessTest, ASampleThatIsNotFiniteGivesNaN)
{
    const double dRate = 48000.0;
    auto vChannels = Sine(dRate, {{-23.0, 2.0}}, 2);
    vChannels[1][1000] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(Measure(dRate, vChannels, {1.0, 1.0})));
    vChannels[1][1000] = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(Measure(dRate, vChannels, {1.0, 1.0})));
}

// Block edges fall on rounded 100 ms steps, also at rates whose step is not
// a whole number of frames; how the audio is cut must not matter.
TEST(LoudnessTest, ResultDoesNotDependOnTheBlockSize)
{
    // 100 ms are 1102.5 frames at 11025 Hz and exactly 4410 at 44100 Hz.
    for (double dRate : {11025.0, 44100.0}) {
        const auto vChannels = Sine(dRate, {{-30.0, 1.3}, {-14.0, 0.77}, {-40.0, 1.1}}, 2);
        const double dWhole = Measure(dRate, vChannels, {1.0, 1.0});
        ASSERT_TRUE(std::isfinite(dWhole));
        for (size_t uBlock : {size_t(1), size_t(64), size_t(512), size_t(4096), size_t(777), size_t(1103)}) {
            SCOPED_TRACE(testing::Message() << dRate << " Hz, blocks of " << uBlock);
            // Leaves room for rounding in the sums, not for a block edge that moved.
            EXPECT_NEAR(Measure(dRate, vChannels, {1.0, 1.0}, uBlock), dWhole, 1e-9);
        }
    }
}

TEST(LoudnessTest, RefusesRatesItCannotWeight)
{
    EXPECT_THROW(Host::LoudnessMeter(4000.0, {1.0}), std::invalid_argument);
    // NaN is not less than any minimum, so a plain "rate < minimum" check would let it through.
    EXPECT_THROW(Host::LoudnessMeter(std::numeric_limits<double>::quiet_NaN(), {1.0}), std::invalid_argument);
    EXPECT_THROW(Host::LoudnessMeter(48000.0, {}), std::invalid_argument);
    // The limit itself is still accepted.
    EXPECT_NO_THROW(Host::LoudnessMeter(Host::LoudnessMeter::kMinSampleRate, {1.0}));
}

} // namespace
