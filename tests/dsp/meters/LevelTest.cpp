#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using DSP::Meter::Level::Level;

namespace {

class EditorOpenHost : public FakeElementHost {
public:
    bool IsEditorOpen() override { return true; }
};

const double kPi = 3.14159265358979323846;

// One stereo segment of a test signal: a sine of the level on every channel.
struct Segment {
    double dSeconds;
    double dLevelDb; // peak level of the sine, dBFS
};

struct Meter {
    explicit Meter(DSP::ChannelConfig config = 1, float fRate = 48000.0f)
        : rate(fRate), level(&host, config, "Filter1Level", 1, false, fRate, -23.0f, 1, false)
    {
        host.m_bProcessingActive = true;
        level.SetBoolParam(0, Level::kEnableLufs, true);
        level.SetBoolParam(0, Level::kDetectIntersamplePeaks, true);
    }
    // Feeds sines of fFrequency segment after segment, keeping the phase.
    void Feed(const std::vector<Segment>& segments, double dFrequency = 1000.0, double dPhase = 0.0)
    {
        const uint32_t uChannels = level.GetChannelCount();
        const uint32_t uBlock = m_uBlock;
        std::vector<std::vector<float>> buffers(uChannels, std::vector<float>(uBlock));
        std::vector<float*> pointers;
        for (auto& b : buffers) pointers.push_back(b.data());
        for (const Segment& s : segments) {
            const double dAmplitude = std::pow(10.0, s.dLevelDb / 20.0);
            uint64_t nLeft = static_cast<uint64_t>(std::llround(s.dSeconds * rate));
            while (nLeft > 0) {
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(uBlock, nLeft));
                for (uint32_t i = 0; i < n; ++i) {
                    const float x = static_cast<float>(
                        dAmplitude * std::sin(2.0 * kPi * dFrequency * double(m_nPosition + i) / rate + dPhase));
                    for (auto& b : buffers) b[i] = x;
                }
                level.Process(n, pointers.data());
                m_nPosition += n;
                nLeft -= n;
            }
        }
    }
    double Integrated() const { return 10.0 * std::log10(level.GetMeter(0).m_fIntegrated); }
    double Range() const { return level.GetMeter(0).m_fLraHigh - level.GetMeter(0).m_fLraLow; }
    double TruePeakDb() const { return 20.0 * std::log10(level.GetMeter(0).m_MaxPeak[0]); }

    float rate;
    EditorOpenHost host;
    Level level;
    uint64_t m_nPosition = 0;
    uint32_t m_uBlock = 480;
};

} // namespace

// Integrated loudness of the stereo sine sequences of the loudness test set:
// -23 LUFS (-33 for the second) within 0.1 LU.
TEST(LevelLoudness, IntegratedLoudnessOfReferenceSignals)
{
    struct Case {
        const char* pName;
        std::vector<Segment> segments;
        double dExpected;
    };
    const Case cases[] = {
        {"1: -23 dBFS 20 s", {{20, -23}}, -23},
        {"2: -33 dBFS 20 s", {{20, -33}}, -33},
        {"3: relative gate", {{10, -36}, {60, -23}, {10, -36}}, -23},
        {"4: absolute and relative gate", {{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}}, -23},
        {"5: level steps", {{20, -26}, {20.1, -20}, {20, -26}}, -23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        Meter meter;
        meter.Feed(c.segments);
        EXPECT_NEAR(meter.Integrated(), c.dExpected, 0.1);
    }
}

TEST(LevelLoudness, LoudnessRangeOfReferenceSignals)
{
    struct Case {
        const char* pName;
        std::vector<Segment> segments;
        double dExpected;
    };
    const Case cases[] = {
        {"1: -20 then -30", {{20, -20}, {20, -30}}, 10},
        {"2: -20 then -15", {{20, -20}, {20, -15}}, 5},
        {"3: -40 then -20", {{20, -40}, {20, -20}}, 20},
        {"4: five steps", {{20, -50}, {20, -35}, {20, -20}, {20, -35}, {20, -50}}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        Meter meter;
        meter.Feed(c.segments);
        EXPECT_NEAR(meter.Range(), c.dExpected, 1.0);
    }
}

// A quarter-rate sine whose samples miss its peaks by the phase: the true peak
// reads its -6.02 dB within +0.2 / -0.4 dB.
TEST(LevelLoudness, TruePeakOfQuarterRateSines)
{
    for (double dPhaseDegrees : {0.0, 45.0, 60.0, 67.5, 88.2}) {
        SCOPED_TRACE(dPhaseDegrees);
        Meter meter(0);
        meter.Feed({{1.0, -6.0206}}, 12000.0, dPhaseDegrees * kPi / 180.0);
        EXPECT_LE(meter.TruePeakDb(), -6.02 + 0.2);
        EXPECT_GE(meter.TruePeakDb(), -6.02 - 0.4);
    }
}

// The per-sample measures (RMS average, oversampled peak, overs) do not
// depend on how the host cuts the stream, and the loudness of a steady sine
// stays put at any block size, a block of one frame included.
TEST(LevelLoudness, BlockSizeKeepsTheMeasures)
{
    struct Reading {
        float fRmsPower, fMaxPeak;
        uint32_t nOvers;
        double dIntegrated;
    };
    auto measure = [](uint32_t uBlock) {
        Meter meter;
        meter.m_uBlock = uBlock;
        meter.level.SetFloatParam(0, Level::kPeakTarget, -20.0f);
        meter.Feed({{4, -20}}, 997.0, 0.3);
        // The signals of a call fit the scratch the meter reserved, even at
        // the largest block, and all of it is given back.
        EXPECT_EQ(meter.host.GetScratch().GetHeapAllocationCount(), 0u);
        EXPECT_EQ(meter.host.GetScratch().GetUsedBytes(), 0u);
        const auto& s = meter.level.GetMeter(0);
        return Reading{s.m_RmsPower[1], s.m_MaxPeak[1], s.m_OversCount[1], meter.Integrated()};
    };
    const Reading reference = measure(512);
    EXPECT_NEAR(reference.dIntegrated, -20.0, 0.3); // the build-up of the first 0.4 s weighs in
    EXPECT_GT(reference.nOvers, 0u);
    for (uint32_t uBlock : {1u, 64u, 333u, 4096u}) {
        SCOPED_TRACE(uBlock);
        const Reading r = measure(uBlock);
        EXPECT_FLOAT_EQ(r.fRmsPower, reference.fRmsPower);
        EXPECT_NEAR(r.fMaxPeak, reference.fMaxPeak, 1e-6f);
        EXPECT_EQ(r.nOvers, reference.nOvers);
        EXPECT_NEAR(r.dIntegrated, reference.dIntegrated, 0.02);
    }
}

// A reset forgets the gating histograms: what was measured before it, and
// resets with nothing counted in between, leave no trace.
TEST(LevelLoudness, ResetForgetsTheGatedHistory)
{
    Meter fresh;
    fresh.m_nPosition = 48000 * 6;
    fresh.Feed({{6, -30}, {4, -18}});
    Meter reset;
    reset.Feed({{6, -12}});
    reset.level.ResetMeters(true);
    reset.level.ResetMeters(true);
    reset.Feed({{6, -30}, {4, -18}});
    EXPECT_EQ(reset.Integrated(), fresh.Integrated());
    EXPECT_EQ(reset.Range(), fresh.Range());
    EXPECT_GT(fresh.Range(), 5.0);
}

TEST(LevelLoudness, MonoCountsAsBothChannelsAndUngatedUsesTheSameWeights)
{
    Meter mono(0);
    mono.Feed({{20, -23}});
    EXPECT_NEAR(mono.Integrated(), -23.0, 0.1);

    // Without the gate the integrated value is the weighted mean energy: a
    // steady sine reads the same as with the gate.
    Meter ungated;
    ungated.level.SetBoolParam(0, Level::kEnableLufsGate, false);
    ungated.Feed({{20, -23}});
    EXPECT_NEAR(ungated.Integrated(), -23.0, 0.1);
    EXPECT_EQ(ungated.level.GetMeter(0).m_fLraLow, -400.0f);
}

// With loudness and Leq both on, each keeps its own weighting: the loudness
// is the one measured alone, and the Leq reads the A-weighted level.
TEST(LevelLoudness, LoudnessAndLeqRunSideBySide)
{
    Meter alone;
    alone.Feed({{5, -23}}, 100.0);
    Meter both;
    both.level.SetBoolParam(0, Level::kEnableLeq, true);
    both.Feed({{5, -23}}, 100.0);
    EXPECT_NEAR(both.Integrated(), alone.Integrated(), 1e-3);
    // A-weighting at 100 Hz is about -19.1 dB; two channels of mean square
    // 0.5 * 10^(-23/10) each.
    const double dLeqDb = 10.0 * std::log10(both.level.GetMeter(0).m_fLeqIntegrated);
    EXPECT_NEAR(dLeqDb, 10.0 * std::log10(2 * 0.5 * std::pow(10.0, -2.3)) - 19.1, 0.6);
    EXPECT_GT(both.level.GetMeter(0).m_fLeqLong, 0.0f);
}

namespace {
struct PlainMeter : Meter {
    PlainMeter(DSP::ChannelConfig config = 1) : Meter(config)
    {
        level.SetBoolParam(0, Level::kEnableLufs, false);
        level.SetBoolParam(0, Level::kDetectIntersamplePeaks, false);
    }
    void FeedConstant(uint32_t uFrames, float fLeft, float fRight)
    {
        std::vector<float> left(uFrames, fLeft), right(uFrames, fRight);
        float* channels[] = {left.data(), right.data()};
        level.Process(uFrames, channels);
    }
};
} // namespace

TEST(LevelMeter, ParameterCallbacks)
{
    PlainMeter m;
    EXPECT_NEAR(m.level.GetKGain(), std::pow(10.0f, 14.0f / 20.0f), 1e-4f);
    m.level.SetEnumParam(0, Level::kKSystemScaleType, 0);
    EXPECT_NEAR(m.level.GetKGain(), 10.0f, 1e-4f);
    m.level.SetEnumParam(0, Level::kRmsTime, 0);
    EXPECT_NEAR(m.level.GetRmsCoeff(), 1.0f - std::exp(-1.0f / (0.005f * 48000.0f)), 1e-7f);
    m.level.SetEnumParam(0, Level::kPeakHoldTime, 5);
    EXPECT_EQ(m.level.GetPeakHoldBlocks(), 0u);
    m.level.SetEnumParam(0, Level::kPeakHoldTime, 3);
    EXPECT_EQ(m.level.GetPeakHoldBlocks(), 375u);
    EXPECT_EQ(m.level.GetTargetGain(), 1.0f);
    m.level.SetEnumParam(0, Level::kLufsTargetType, 1);
    EXPECT_NEAR(m.level.GetTargetGain(), std::pow(10.0f, 23.0f / 20.0f), 1e-4f);
}

TEST(LevelMeter, PeaksOversAndHolds)
{
    PlainMeter m;
    m.FeedConstant(300, 1.0f, 1.0001f); // target 0 dB: 1.0 is no over, 1.0001 is
    const auto& s = m.level.GetMeter(0);
    EXPECT_FALSE(s.m_Overs[0]);
    EXPECT_TRUE(s.m_Overs[1]);
    EXPECT_EQ(s.m_OversCount[1], 300u);
    EXPECT_FLOAT_EQ(s.m_MaxPeak[0], 1.0f);

    // Infinite hold: the held peak never falls; the peak itself does.
    m.level.SetEnumParam(0, Level::kPeakHoldTime, 5);
    m.level.ResetMeters(true);
    m.FeedConstant(128, 0.5f, 0.5f);
    m.FeedConstant(48000, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.m_PeakHold[0], 0.5f);
    EXPECT_LT(s.m_Peak[0], 0.5f);

    // A held RMS falls again after the hold time, with loudness on as well.
    Meter loud(1);
    loud.Feed({{0.5, -6}, {3, -60}});
    const auto& l = loud.level.GetMeter(0);
    EXPECT_LT(l.m_RmsHold[0], 0.5f * std::pow(10.0f, -0.6f) * 0.5f);
}

TEST(LevelMeter, MidSideAndChannelLimit)
{
    PlainMeter m;
    m.level.SetEnumParam(0, Level::kMeterSource, 1);
    m.FeedConstant(48000, 0.5f, 0.5f);
    EXPECT_NEAR(m.level.GetMeter(0).m_RmsPower[0], 0.25f, 0.01f);
    EXPECT_EQ(m.level.GetMeter(0).m_RmsPower[1], 0.0f) << "L = R has no side";

    EditorOpenHost host;
    host.m_bProcessingActive = true;
    Level wide(&host, 6, "Wide", 1, false, 48000.0f, -23.0f, 1, false); // 8 channels
    std::vector<std::vector<float>> buffers(8, std::vector<float>(256, 0.5f));
    std::vector<float*> pointers;
    for (auto& b : buffers) pointers.push_back(b.data());
    wide.Process(256, pointers.data());
    EXPECT_EQ(wide.GetMeter(0).m_Peak[0], 0.0f) << "more than 6 channels are not measured";
}

TEST(LevelMeter, ResultsReachTheEditor)
{
    PlainMeter m;
    std::vector<std::pair<uint32_t, float>> received;
    m.level.GetSurroundDelegate().m_sigResults.connect(
        [&](DSP::Meter::MeterResultDelegate<DSP::Meter::Level::SurroundMeterMess>*,
            const std::vector<DSP::Meter::Level::SurroundResult*>& v) {
            for (auto* p : v) received.emplace_back(p->m_nFrames, p->m_Values[1]);
        });
    m.level.GetSurroundDelegate().StartShuttle();
    m.level.SetEnumParam(0, Level::kRmsTime, 0);
    m.FeedConstant(300, 0.0f, 0.0f);
    m.FeedConstant(4800, 0.0f, 0.5f);
    m.level.PumpUICommands();
    m.FeedConstant(0, 0.0f, 0.0f);
    m.level.PumpUICommands();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().first, 4800u);
    EXPECT_NEAR(received.back().second, 0.5f, 0.01f);
    m.level.GetSurroundDelegate().StopShuttle();
}

TEST(LevelReadings, ReadersShareFreshFlagsByIndex)
{
    EditorOpenHost host;
    host.m_bProcessingActive = true;
    Level level(&host, 1, "InputOutputLevel", 2, false, 48000.0f, -23.0f, 2, true);
    using DSP::Meter::Level::LevelMeterCommand;
    auto* pReader0 = new LevelMeterCommand(&level, 0, 0);
    auto* pReader1 = new LevelMeterCommand(&level, 0, 1);
    auto* pSharing = new LevelMeterCommand(&level, 0, 1);
    int n0 = 0, n1 = 0, nShared = 0;
    pReader0->m_sigReadings.connect([&] { ++n0; });
    pReader1->m_sigReadings.connect([&] { ++n1; });
    pSharing->m_sigReadings.connect([&] { ++nShared; });
    level.PostCommand(pReader0);
    level.PostCommand(pReader1);
    level.PostCommand(pSharing);

    std::vector<float> left(256, 0.5f), right(256, 0.25f);
    float* channels[] = {left.data(), right.data()};
    for (int i = 0; i < 3; ++i) {
        level.Process(256, channels); // drains the readers, then measures
        level.PumpUICommands();
    }
    EXPECT_EQ(n0, 3);
    EXPECT_EQ(n1 + nShared, 3) << "one fresh flag per reader index";
    EXPECT_FLOAT_EQ(pReader0->GetReadings()[1].m_fMaxPeak, 0.25f);
    EXPECT_EQ(pReader0->GetReadings()[0].m_fMaxIntegrated, 0.0f);

    // Peak off: the peak fields keep the last copy.
    level.SetBoolParam(0, Level::kEnablePeak, false);
    std::fill(left.begin(), left.end(), 0.9f);
    level.Process(256, channels);
    level.Process(0, nullptr);
    level.PumpUICommands();
    EXPECT_FLOAT_EQ(pReader0->GetReadings()[0].m_fMaxPeak, 0.5f);
    for (auto* p : {pReader0, pReader1, pSharing}) p->ClearPending();
    level.Process(0, nullptr);
    level.PumpUICommands();
}

TEST(LevelReadings, EditorResetsRunOnTheProcessingSide)
{
    Meter meter(1);
    std::vector<float> loud(480, 0.99f);
    float* channels[] = {loud.data(), loud.data()};
    meter.level.Process(480, channels);
    const auto& s = meter.level.GetMeter(0);
    ASSERT_TRUE(s.m_TruePeakOver[0]);
    ASSERT_GT(s.m_MaxPeak[0], 0.9f);

    meter.level.ResetClip(0, 0);
    meter.level.ResetClip(5, 0); // out of range: nothing
    EXPECT_TRUE(s.m_TruePeakOver[0]) << "waits for the processing side";
    meter.level.Process(0, nullptr);
    EXPECT_FALSE(s.m_TruePeakOver[0]);
    EXPECT_FALSE(s.m_Overs[0]);
    EXPECT_EQ(s.m_OversCount[0], 0u);
    EXPECT_TRUE(s.m_TruePeakOver[1]);

    meter.level.ResetPeakHold(0, 1, true);
    std::vector<float> silence(480, 0.0f);
    float* quiet[] = {silence.data(), silence.data()};
    meter.level.Process(480, quiet); // applies the reset; its full-reset request runs before measuring
    EXPECT_EQ(s.m_MaxPeak[0], 0.0f) << "a full reset clears every channel";
    meter.level.PumpUICommands();
    EXPECT_EQ(meter.host.InFlight(), 0u);
}
