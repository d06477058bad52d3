/*
 * Runs a limiter element on synthetic signals and checks its samples, latency, parameters and gain
 * monitor. The signal tests build an element through the fixture, set parameters, feed channel
 * buffers block by block in place, and then look at what is left in those buffers. The widest
 * comparison runs one signal through a slow frame-by-frame model and wants matching samples in
 * both modes, linked or not, with the latency switched midway. Several tests set Threshold equal
 * to Margin, which makes the output factor 1, so that the buffers show the gain reduction alone.
 */
#include "dsp/dynamics/Maximizer.h"

#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/GainReductionMonitor.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using DSP::Shared::Maximizer::Maximizer;

namespace {

// Each configuration number is one below the channel count that the tests pass to Process with it.
constexpr uint32_t kMono = 0;
constexpr uint32_t kStereo = 1;
constexpr uint32_t kThreeChannels = 2;

// Lets a test decide whether the editor counts as open. The two tests that read the gain monitor
// set the flag before they make the element.
class EditorHost : public FakeElementHost {
public:
    bool m_bEditorOpen = false;
    bool IsEditorOpen() override { return m_bEditorOpen; }
};

// Decibels to linear amplitude: -6 dB gives about 0.501 and -12 dB about 0.251.
float Ceiling(float fMarginDb) { return std::pow(10.0f, fMarginDb / 20.0f); }

// Runs interleaved-free channel buffers through the element in blocks of
// uBlock frames (the last one shorter).
void ProcessInBlocks(Maximizer& m, std::vector<std::vector<float>>& channels, uint32_t uBlock)
{
    // Channel 0 sets the length, so there must be at least one channel and none may be shorter
    // than it.
    const uint32_t uFrames = uint32_t(channels[0].size());
    std::vector<float*> pointers(channels.size());
    // uBlock must be at least 1, or the loop makes no progress. 5000 frames in blocks of 512 give
    // nine full blocks and a last one of 392.
    for (uint32_t uDone = 0; uDone < uFrames;) {
        const uint32_t n = std::min(uBlock, uFrames - uDone);
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + uDone;
        // The element works in place: the same pointers carry the input in and the output back, so
        // the caller's buffers are overwritten.
        m.Process(n, pointers.data());
        uDone += n;
    }
}

// Takes the largest magnitude over the channels together, so one bound covers positive and
// negative peaks on each of them.
float PeakOf(const std::vector<std::vector<float>>& channels)
{
    float fPeak = 0.0f;
    for (const auto& channel : channels)
        for (float x : channel)
            fPeak = std::max(fPeak, std::fabs(x));
    return fPeak;
}

// Both laws written out plainly, frame by frame: for "Hard" a gain-history
// ring per channel that every frame over the threshold lowers whole, read
// and reset at the ring position every frame; "Zero Latency" flips at frame
// uSwitch. The element must give the same samples.
struct Settings {
    float fRate;
    bool bHard, bLink, bZeroLatency;
    uint32_t uSwitch;
};
constexpr float kThresholdDb = -9.0f, kMarginDb = -1.0f, kAttackMs = 20.0f, kReleaseMs = 38.0f;

// The signal comes by value, so the result can overwrite it frame by frame while the caller keeps
// the input for the element.
std::vector<std::vector<float>> PlainReference(std::vector<std::vector<float>> x, const Settings& s)
{
    const uint32_t C = uint32_t(x.size()), n = uint32_t(x[0].size());
    // Lookahead length in frames, rounded to the nearest: 48000 * 0.004535 + 0.5 = 218.18, which
    // gives 218.
    const uint32_t L = uint32_t(std::floor(double(s.fRate) * 0.004535 + 0.5));
    // Envelope decay per frame. After 0.05 s, which is 2400 frames at 48 kHz, the envelope has
    // fallen to 3 % of its value.
    const float d = float(std::pow(0.03, 1.0 / (0.05 * double(s.fRate))));
    const float theta = std::pow(10.0f, kThresholdDb / 20.0f);
    // The output factor moves the threshold to the margin: with -9 and -1 dB it is 10^(8/20),
    // about 2.51, so a sample held at theta (about 0.355) leaves at about 0.891.
    const float fOut = std::pow(10.0f, (kMarginDb - kThresholdDb) / 20.0f);
    // One-pole coefficient that covers all but 1/e of the distance in half the given time: 20 ms
    // at 48 kHz is 480 frames, not 960.
    const auto coefficient = [&](float fMs) { return float(std::exp(-1000.0 / fMs / (0.5 * s.fRate))); };
    const float c = s.bHard ? float(std::exp(-2.0 / double(L))) : coefficient(kAttackMs);
    const float r = coefficient(kReleaseMs);
    // Linked channels share one envelope, one gain history and one gain; otherwise each channel
    // has its own group.
    const uint32_t G = s.bLink ? 1 : C;
    std::vector<std::vector<float>> history(G, std::vector<float>(L, 1.0f)), delay(C, std::vector<float>(L, 0.0f));
    std::vector<float> e(G, 0.0f), g(G, 1.0f);
    uint32_t pos = 0;
    for (uint32_t k = 0; k < n; ++k) {
        // The comparison acts as an exclusive or: the setting holds before uSwitch and is inverted
        // from that frame on.
        const bool bZeroLatency = s.bZeroLatency != (k >= s.uSwitch);
        std::vector<float> in(C);
        for (uint32_t ch = 0; ch < C; ++ch)
            in[ch] = x[ch][k];
        for (uint32_t j = 0; j < G; ++j) {
            const uint32_t first = s.bLink ? 0 : j, last = s.bLink ? C : j + 1;
            float p = 0.0f;
            for (uint32_t ch = first; ch < last; ++ch)
                p = std::max(p, std::fabs(in[ch]));
            // The envelope rises to a new peak at once and decays only while the input is below
            // it. At 1e-9 or less it drops straight to zero instead of shrinking forever.
            if (p < e[j])
                e[j] = e[j] > 1e-9f ? e[j] * d : 0.0f;
            e[j] = std::max(e[j], p);
            float t = 1.0f;
            if (s.bHard) {
                float q = 1.0f;
                if (e[j] >= theta) {
                    // The gain that brings the envelope down to the threshold exactly: with e =
                    // 0.71 and theta = 0.355, q is 0.5.
                    q = theta / e[j];
                    for (float& h : history[j])
                        h = std::min(h, q);
                }
                // The entry at pos was last reset L frames ago and has been lowered by each loud
                // frame since, so it holds the minimum of q over the last L frames, this one
                // included. It must be read before the reset below.
                t = bZeroLatency ? q : history[j][pos];
                history[j][pos] = 1.0f;
            } else if (e[j] >= theta) {
                // The exponent leaves one twentieth of the excess in dB: 10 dB over the threshold
                // gives a gain of -9.5 dB.
                t = std::pow(e[j] / theta, -0.95f);
            }
            // Above the target the gain falls towards it with c; at or below it the gain climbs
            // towards unity with r, not towards the target.
            g[j] = g[j] > t ? g[j] * c + (1.0f - c) * t : g[j] * r + (1.0f - r);
            // In "Hard" the gain may not stand above its target for even one frame. This also
            // stops the release, which aims at unity, from climbing past t.
            if (s.bHard)
                g[j] = std::min(g[j], t);
            for (uint32_t ch = first; ch < last; ++ch) {
                // The delay is filled even while its output is not used, so that a switch to
                // lookahead finds the recent input in it.
                delay[ch][pos] = in[ch];
                // The slot after pos is the oldest one, written L - 1 frames ago. That sample is
                // also the oldest one the L-frame gain history covers, so the gain is already low
                // enough when it leaves.
                const float out = bZeroLatency ? in[ch] : delay[ch][(pos + 1) % L];
                x[ch][k] = fOut * g[j] * out;
            }
        }
        pos = (pos + 1) % L;
    }
    return x;
}

// Holds the host whose address each element receives. The tests keep their elements in local
// variables, which are destroyed before the fixture's members, so the host outlives them.
class MaximizerTest : public ::testing::Test {
protected:
    TemporaryPreferences m_preferences{"maximizer-test"};
    EditorHost m_host;

    std::unique_ptr<Maximizer> Make(uint32_t uConfig, float fRate, bool bZeroLatency)
    {
        return std::make_unique<Maximizer>(&m_host, uConfig, std::make_pair(false, bZeroLatency), fRate);
    }
};

TEST_F(MaximizerTest, LookaheadLengthAndLatencyFollowTheRate)
{
    // The lengths come from rate * 0.004535, rounded: 44100 gives 199.99, so 200, and 192000 gives
    // 870.72, so 871.
    const struct {
        float fRate;
        uint32_t uLength;
    } cases[] = {{44100.0f, 200}, {48000.0f, 218}, {96000.0f, 435}, {192000.0f, 871}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fRate);
        auto m = Make(kStereo, c.fRate, false);
        EXPECT_EQ(m->GetLookaheadLength(), c.uLength);
        for (DSP::ElementThreadID side : {0u, 1u})
            EXPECT_EQ(m->GetLatency(side), c.uLength - 1);
        // The new latency must be reported right after the setter, with no Process call in
        // between.
        m->SetBoolParam(0, Maximizer::kZeroLatency, true);
        EXPECT_EQ(m->GetLatency(0), 0u);
    }
}

TEST_F(MaximizerTest, ParametersRegisteredWithTheirDefaults)
{
    auto m = Make(kStereo, 48000.0f, true);
    EXPECT_EQ(m->GetParamCount(), uint32_t(Maximizer::kParamCount));
    // The list has to stay in the order of the parameter numbers, because the index i serves both.
    const char* const names[] = {"Threshold", "Margin", "Attack", "Release", "Bypass", "Solo Mute",
                                 "Zero Latency", "Stereo Link", "Mode", "Threshold Meter Mode",
                                 "Gain Reduction Draw Mode", "Meter View"};
    for (uint32_t i = 0; i < Maximizer::kParamCount; ++i)
        EXPECT_EQ(std::string(m->GetParamName(i).CString()), names[i]) << i;
    EXPECT_EQ(m->GetName(), String("Maximizer"));
    EXPECT_EQ(m->GetFloatParam(1, Maximizer::kAttack), 100.0f);
    EXPECT_EQ(m->GetFloatParam(1, Maximizer::kRelease), 100.0f);
    // True because Make was given true above; elements made with false start with lookahead, as
    // the latency test shows.
    EXPECT_TRUE(m->GetBoolParam(1, Maximizer::kZeroLatency));
    EXPECT_TRUE(m->GetBoolParam(1, Maximizer::kStereoLink));
    EXPECT_EQ(m->GetEnumParam(1, Maximizer::kMode), uint32_t(Maximizer::kHard));
    EXPECT_EQ(m->GetEnumParam(1, Maximizer::kMeterView), 1u);
}

// A quiet impulse passes unchanged, L - 1 frames late with lookahead and at
// once without, whatever the block size.
TEST_F(MaximizerTest, ImpulseDelayedByTheLatency)
{
    for (bool bZeroLatency : {false, true}) {
        for (uint32_t uBlock : {1u, 37u, 64u, 512u, 4096u}) {
            SCOPED_TRACE(testing::Message() << "zero latency " << bZeroLatency << ", block " << uBlock);
            auto m = Make(kMono, 44100.0f, bZeroLatency);
            // At 44.1 kHz the length is 200 frames, so the impulse at frame 10 should leave at
            // frame 209.
            const uint32_t uExpected = bZeroLatency ? 0 : 199;
            ASSERT_EQ(m->GetLatency(0), uExpected);
            std::vector<std::vector<float>> x(1, std::vector<float>(5000, 0.0f));
            x[0][10] = 0.5f;
            ProcessInBlocks(*m, x, uBlock);
            // Looks at each frame and not just the expected one, so a copy or a gap at a block
            // boundary would show as well.
            for (uint32_t i = 0; i < x[0].size(); ++i)
                ASSERT_FLOAT_EQ(x[0][i], i == 10 + uExpected ? 0.5f : 0.0f) << i;
        }
    }
}

// "Hard" holds every output sample at or below 10^(Margin/20), with and
// without lookahead, on signals that jump, click and sweep.
TEST_F(MaximizerTest, HardModeNeverExceedsTheCeiling)
{
    const float fRate = 48000.0f;
    const uint32_t uFrames = 12000;
    const std::function<float(uint32_t, uint32_t)> signals[] = {
        // Full-scale square at 100 Hz, opposite polarity on the second channel.
        [](uint32_t i, uint32_t c) { return ((i / 240) % 2 == 0) == (c == 0) ? 1.0f : -1.0f; },
        // Full-scale clicks over quiet noise-like material: the envelope falls
        // below the threshold before a click leaves the delay.
        [](uint32_t i, uint32_t c) {
            // The channels click 300 frames apart, at 700 and 1000 in the first period, so that
            // with the link off each has to be limited by its own gain.
            if (i % 1500 == 700 + 300 * c)
                return 1.0f;
            // An amplitude of 0.05 is about -26 dB, under the lowest threshold of -20 dB, so only
            // the clicks call for reduction.
            return 0.05f * std::sin(0.37f * float(i) + float(c));
        },
        // Logarithmic sine sweep 20 Hz to 20 kHz at full scale.
        [fRate, uFrames](uint32_t i, uint32_t c) {
            // k is the logarithm of the frequency ratio 20000 / 20, and T the sweep's length, 0.25
            // s. The phase below is the integral of a frequency that grows from 20 Hz by a factor
            // of 1000 over T.
            const double t = double(i) / fRate, T = double(uFrames) / fRate, k = std::log(1000.0);
            const double phase = 2.0 * M_PI * 20.0 * T / k * (std::exp(t / T * k) - 1.0);
            return float(std::sin(phase + 0.5 * c));
        },
    };
    const char* const signalNames[] = {"square", "clicks", "sweep"};
    const uint32_t blocks[] = {64, 512, 4096, 333, 1};
    uint32_t uRun = 0;
    for (bool bZeroLatency : {false, true}) {
        for (bool bLink : {true, false}) {
            for (float fThreshold : {0.0f, -0.5f, -1.0f, -3.0f, -6.0f, -12.0f, -20.0f}) {
                for (float fMargin : {0.0f, -0.1f, -6.0f}) {
                    for (size_t s = 0; s < 3; ++s) {
                        // The block size moves on with each run instead of adding another loop.
                        // Five sizes against three signals have no common factor, so each signal
                        // meets each size.
                        const uint32_t uBlock = blocks[uRun++ % 5];
                        SCOPED_TRACE(testing::Message()
                                     << signalNames[s] << ", threshold " << fThreshold << ", margin " << fMargin
                                     << ", zero latency " << bZeroLatency << ", link " << bLink << ", block " << uBlock);
                        auto m = Make(kStereo, fRate, bZeroLatency);
                        m->SetFloatParam(0, Maximizer::kThreshold, fThreshold);
                        m->SetFloatParam(0, Maximizer::kMargin, fMargin);
                        m->SetBoolParam(0, Maximizer::kStereoLink, bLink);
                        std::vector<std::vector<float>> x(2, std::vector<float>(uFrames));
                        for (uint32_t c = 0; c < 2; ++c)
                            for (uint32_t i = 0; i < uFrames; ++i)
                                x[c][i] = signals[s](i, c);
                        ProcessInBlocks(*m, x, uBlock);
                        // The bound depends on the margin alone, whatever the threshold; the small
                        // relative allowance is for float rounding.
                        EXPECT_LE(PeakOf(x), Ceiling(fMargin) * (1.0f + 1e-5f));
                    }
                }
            }
        }
    }
}

// Bursts over and under the threshold, clicks, and a stretch of silence
// that lets the envelope fall to nothing, in blocks of every size, with
// "Zero Latency" switched in the middle.
TEST_F(MaximizerTest, MatchesThePlainLaws)
{
    const uint32_t uFrames = 40000;
    std::vector<std::vector<float>> x(2, std::vector<float>(uFrames));
    uint32_t uSeed = 12345;
    for (uint32_t i = 0; i < uFrames; ++i) {
        // A linear congruential generator on uint32_t, where the wrap at 2^32 is well defined, so
        // the signal is the same in each run.
        uSeed = uSeed * 1664525u + 1013904223u;
        const float fBurst = (i / 3000) % 2 ? 1.0f : 0.2f;
        // The upper 24 bits divided by 2^24 fit a float exactly and give 0 up to just under 1, so
        // the noise stays within 0.05 of zero. The quiet bursts then reach about 0.25, under the
        // threshold of 0.355, and the loud ones go well over it.
        x[0][i] = fBurst * std::sin(0.02f * float(i)) + 0.1f * (float(uSeed >> 8) / 16777216.0f - 0.5f);
        x[1][i] = (i % 1234 == 17) ? -1.0f : 0.3f * std::sin(0.005f * float(i));
        // 19001 frames of zeros. At 44.1 kHz the envelope needs about 13000 frames to fall from 1
        // to 1e-9, so the step to zero is reached; the tiny values after it stay below that limit.
        if (i >= 16000 && i < 36000)
            x[0][i] = x[1][i] = i > 35000 ? 1e-10f * float(i % 7) : 0.0f;
    }
    const uint32_t blocks[] = {1, 37, 64, 333, 512, 4096, 256, 255, 257};
    uint32_t uRun = 0;
    for (bool bHard : {true, false}) {
        for (bool bLink : {true, false}) {
            for (bool bZeroLatency : {false, true}) {
                for (float fRate : {44100.0f, 96000.0f}) {
                    // Sixteen runs share nine sizes, so each size is used at least once.
                    const uint32_t uBlock = blocks[uRun++ % 9];
                    // The switch lands on a block boundary.
                    const Settings settings{fRate, bHard, bLink, bZeroLatency, (9000 / uBlock + 1) * uBlock};
                    SCOPED_TRACE(testing::Message() << "hard " << bHard << ", link " << bLink << ", zero latency "
                                                    << bZeroLatency << ", rate " << fRate << ", block " << uBlock);
                    const auto expected = PlainReference(x, settings);
                    auto m = Make(kStereo, fRate, bZeroLatency);
                    m->SetEnumParam(0, Maximizer::kMode, bHard ? Maximizer::kHard : Maximizer::kSoft);
                    m->SetFloatParam(0, Maximizer::kThreshold, kThresholdDb);
                    m->SetFloatParam(0, Maximizer::kMargin, kMarginDb);
                    // The reference ignores the attack time in "Hard", so setting it there must
                    // not change the output.
                    m->SetFloatParam(0, Maximizer::kAttack, kAttackMs);
                    m->SetFloatParam(0, Maximizer::kRelease, kReleaseMs);
                    m->SetBoolParam(0, Maximizer::kStereoLink, bLink);
                    std::vector<std::vector<float>> y = x;
                    // The switch can only come between two Process calls, so the signal is cut in
                    // two at uSwitch. For blocks of 64 that is (9000 / 64 + 1) * 64 = 9024.
                    std::vector<std::vector<float>> head(2), tail(2);
                    for (uint32_t c = 0; c < 2; ++c) {
                        head[c].assign(y[c].begin(), y[c].begin() + settings.uSwitch);
                        tail[c].assign(y[c].begin() + settings.uSwitch, y[c].end());
                    }
                    ProcessInBlocks(*m, head, uBlock);
                    m->SetBoolParam(0, Maximizer::kZeroLatency, !bZeroLatency);
                    // The same element goes on with its delay, envelope and gain history, as the
                    // reference does across uSwitch.
                    ProcessInBlocks(*m, tail, uBlock);
                    for (uint32_t c = 0; c < 2; ++c) {
                        // The inner copy runs first and returns the position in y just after the
                        // head, where the tail then goes.
                        std::copy(tail[c].begin(), tail[c].end(),
                                  std::copy(head[c].begin(), head[c].end(), y[c].begin()));
                        for (uint32_t i = 0; i < uFrames; ++i)
                            ASSERT_FLOAT_EQ(y[c][i], expected[c][i]) << c << " " << i;
                    }
                }
            }
        }
    }
}

// Without lookahead a constant level above the threshold leaves at the
// ceiling from its first frame.
TEST_F(MaximizerTest, HardZeroLatencyConstantLeavesAtTheCeiling)
{
    const struct {
        float fThreshold, fMargin, fLevel;
    } cases[] = {{-6.0f, 0.0f, 0.9f}, {-20.0f, -3.0f, 0.5f}, {-0.1f, -0.1f, 1.0f}};
    // In the second case the gain is 0.1 / 0.5 = 0.2 and the output factor 10^(17/20), about 7.08,
    // so 0.5 comes out at 0.708, which is -3 dB.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fThreshold << " " << c.fMargin);
        auto m = Make(kMono, 44100.0f, true);
        m->SetFloatParam(0, Maximizer::kThreshold, c.fThreshold);
        m->SetFloatParam(0, Maximizer::kMargin, c.fMargin);
        std::vector<std::vector<float>> x(1, std::vector<float>(2048, c.fLevel));
        ProcessInBlocks(*m, x, 512);
        for (float y : x[0])
            ASSERT_NEAR(y, Ceiling(c.fMargin), 1e-5f);
    }
}

// "Soft" follows 20:1 above the threshold: 10 dB over comes out 0.5 dB over.
TEST_F(MaximizerTest, SoftModeStaticLaw)
{
    for (bool bZeroLatency : {true, false}) {
        SCOPED_TRACE(bZeroLatency);
        auto m = Make(kMono, 48000.0f, bZeroLatency);
        m->SetEnumParam(0, Maximizer::kMode, Maximizer::kSoft);
        m->SetFloatParam(0, Maximizer::kThreshold, -20.0f);
        m->SetFloatParam(0, Maximizer::kMargin, -20.0f);
        m->SetFloatParam(0, Maximizer::kAttack, 10.0f);
        const float fLevel = std::pow(10.0f, -10.0f / 20.0f);
        // One second of a constant level is long against the 10 ms attack, so the last sample
        // shows the settled gain, and the delay makes no difference to it.
        std::vector<std::vector<float>> x(1, std::vector<float>(48000, fLevel));
        ProcessInBlocks(*m, x, 64);
        const float fReductionDb = 20.0f * std::log10(x[0].back() / fLevel);
        EXPECT_NEAR(fReductionDb, -9.5f, 0.05f);
    }
}

// Linked channels get one gain from the largest peak of any channel, and
// the monitor shows it for every channel.
TEST_F(MaximizerTest, StereoLinkSharesTheGainOfTheLoudestChannel)
{
    for (uint32_t uLoud : {0u, 1u, 2u}) {
        SCOPED_TRACE(uLoud);
        m_host.m_bEditorOpen = true;
        auto m = Make(kThreeChannels, 48000.0f, true);
        // The quiet level 0.1 is below the threshold of about 0.251 and would pass unchanged by
        // itself, so its reduction can only come from the link, which is on by default.
        m->SetFloatParam(0, Maximizer::kThreshold, -12.0f);
        m->SetFloatParam(0, Maximizer::kMargin, -12.0f);
        auto* pMonitor = m->GetGainReductionMonitor();
        pMonitor->RequestWidth(100);
        std::vector<std::vector<float>> x(3, std::vector<float>(4800, 0.1f));
        for (uint32_t i = 0; i < 4800; ++i)
            x[uLoud][i] = 1.0f;
        ProcessInBlocks(*m, x, 512);
        // Reduced by 12 dB: every channel, loud or not.
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(x[c].back(), (c == uLoud ? 1.0f : 0.1f) * Ceiling(-12.0f), 1e-6f) << c;

        using DSP::GainReductionMonitor::GainReductionMonitor;
        // CopyRow gets one entry per channel in each vector, and the statistics are indexed first
        // by kind and then by channel.
        std::vector<unsigned int> in(3), out(3), gain(3);
        DSP::GainReductionMonitor::Statistics stats(GainReductionMonitor::kStatisticCount,
                                                    std::vector<std::vector<float>>(3));
        pMonitor->CopyRow(0, in, out, gain, stats);
        const auto& gains = stats[GainReductionMonitor::kGain];
        ASSERT_EQ(gains.size(), 3u);
        ASSERT_FALSE(gains[0].empty());
        // The monitor's gains are in dB. The minimum finds the reduction even if other columns
        // show none.
        EXPECT_NEAR(*std::min_element(gains[0].begin(), gains[0].end()), -12.0f, 0.01f);
        for (uint32_t c = 1; c < 3; ++c)
            EXPECT_EQ(gains[c], gains[0]) << c;
    }
}

// The monitor follows the gain down and back to unity, also when a reset
// brings the gain back at once and quiet blocks of every length follow.
TEST_F(MaximizerTest, GainMonitorReturnsToUnity)
{
    // The sizes include single frames and blocks longer than the lookahead of 218 frames.
    for (uint32_t uBlock : {1u, 7u, 64u, 333u, 512u, 4096u}) {
        SCOPED_TRACE(uBlock);
        m_host.m_bEditorOpen = true;
        auto m = Make(kStereo, 48000.0f, false);
        m->SetFloatParam(0, Maximizer::kThreshold, -12.0f);
        m->SetFloatParam(0, Maximizer::kMargin, -12.0f);
        auto* pMonitor = m->GetGainReductionMonitor();
        pMonitor->RequestWidth(100);
        // Copies the row afresh at each call, so the test can compare the display before and after
        // the reset.
        const auto lastGains = [&] {
            using DSP::GainReductionMonitor::GainReductionMonitor;
            std::vector<unsigned int> in(2), out(2), gain(2);
            DSP::GainReductionMonitor::Statistics stats(GainReductionMonitor::kStatisticCount,
                                                        std::vector<std::vector<float>>(2));
            pMonitor->CopyRow(0, in, out, gain, stats);
            return stats[GainReductionMonitor::kGain];
        };
        const auto run = [&](float fLevel, uint32_t uFrames) {
            std::vector<std::vector<float>> x(2, std::vector<float>(uFrames, fLevel));
            ProcessInBlocks(*m, x, uBlock);
        };

        run(0.1f, 4800);
        run(1.0f, 48000);
        for (const auto& channel : lastGains()) {
            ASSERT_FALSE(channel.empty());
            EXPECT_NEAR(*std::min_element(channel.begin(), channel.end()), -12.0f, 0.01f);
        }
        // Bypass has to be on while audio runs, so that the element processes blocks in that state
        // before it is switched back.
        m->SetBoolParam(0, Maximizer::kBypass, true);
        run(0.1f, 4800);
        m->SetBoolParam(0, Maximizer::kBypass, false);
        // Longer than the display, so that every column shows the quiet part.
        run(0.1f, 5 * 48000);
        for (const auto& channel : lastGains()) {
            ASSERT_FALSE(channel.empty());
            // Minimum and maximum must both be exactly 0 dB, so a gain that merely comes close to
            // unity in some column fails.
            EXPECT_EQ(*std::min_element(channel.begin(), channel.end()), 0.0f);
            EXPECT_EQ(*std::max_element(channel.begin(), channel.end()), 0.0f);
        }
    }
}

// A NaN or infinite sample passes as it is and leaves the gain alone.
TEST_F(MaximizerTest, NonFiniteSamplesDoNotStickInTheState)
{
    for (float fBad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(fBad);
        auto m = Make(kMono, 48000.0f, false);
        // The steady level of 0.25 is about -12 dB, under the threshold, so it should come out
        // unchanged.
        m->SetFloatParam(0, Maximizer::kThreshold, -6.0f);
        m->SetFloatParam(0, Maximizer::kMargin, -6.0f);
        std::vector<std::vector<float>> x(1, std::vector<float>(2000, 0.25f));
        x[0][100] = fBad;
        ProcessInBlocks(*m, x, 64);
        const uint32_t uLatency = m->GetLookaheadLength() - 1;
        // The first 217 outputs are the delay's initial silence. The bad sample from frame 100
        // leaves at frame 317, and the frames after it show whether it disturbed the envelope or
        // the gain.
        for (uint32_t i = uLatency; i < 2000; ++i) {
            if (i == 100 + uLatency)
                EXPECT_FALSE(std::isfinite(x[0][i]));
            else
                ASSERT_FLOAT_EQ(x[0][i], 0.25f) << i;
        }
    }
}

// Bypass passes audio untouched and reports no latency; switching back on
// starts from unity gain and a silent delay.
TEST_F(MaximizerTest, BypassResetsTheState)
{
    auto m = Make(kMono, 44100.0f, false);
    m->SetFloatParam(0, Maximizer::kThreshold, -12.0f);
    m->SetFloatParam(0, Maximizer::kMargin, -12.0f);
    std::vector<std::vector<float>> loud(1, std::vector<float>(4410, 1.0f));
    ProcessInBlocks(*m, loud, 441);
    // Makes sure that the gain really is down, at about 0.251, so that the reset below has
    // something to undo.
    ASSERT_LT(loud[0].back(), 0.5f);

    m->SetBoolParam(0, Maximizer::kBypass, true);
    EXPECT_EQ(m->GetLatency(0), 0u);
    std::vector<std::vector<float>> through(1, std::vector<float>(300, 0.7f));
    ProcessInBlocks(*m, through, 64);
    for (float y : through[0])
        ASSERT_EQ(y, 0.7f);

    m->SetBoolParam(0, Maximizer::kBypass, false);
    EXPECT_EQ(m->GetLatency(0), 199u);
    std::vector<std::vector<float>> quiet(1, std::vector<float>(400, 0.1f));
    ProcessInBlocks(*m, quiet, 64);
    // The first 199 frames must be zero, or loud samples were left in the delay; 0.1 from then on
    // shows that the gain did not have to recover from the reduction.
    for (uint32_t i = 0; i < 400; ++i)
        ASSERT_FLOAT_EQ(quiet[0][i], i < 199 ? 0.0f : 0.1f) << i;
}

} // namespace
