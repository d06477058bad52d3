/*
 * Checks a delay element from settings to sound: how a flat record becomes defaults and ranges,
 * how free and tempo-synced times become frames, what rendered audio contains, and what the two
 * display commands report. A typical audio case builds a Delay, sets parameters on side 0
 * (processing; side 1 is the UI), clears the state and renders in place through the shared
 * fixture. An impulse in a silent buffer turns a delay time into a frame number that can be
 * asserted. The command cases follow a cycle instead: connect, post, process a block, then pump on
 * the UI side.
 */
#include "dsp/delay/Delay.h"

#include "dsp/delay/DelayHostTempoCommand.h"
#include "dsp/delay/DelayImpulseMeterCommand.h"
#include "dsp/framework/FakeElementHost.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using DSP::ScrallElements::Delay::Delay;
using DSP::ScrallElements::Delay::DelayDefaults;
using DSP::ScrallElements::Delay::DelayHostTempoCommand;
using DSP::ScrallElements::Delay::DelayImpulseMeterCommand;
using DSP::ScrallElements::Delay::DelaySettings;

namespace {

// One millisecond is 48 frames at this rate, so 10 ms echoes sit on multiples of 480 and 31.25 ms
// is frame 1500.
constexpr float kRate = 48000.0f;

// The record the product graph passes.
DelaySettings ProductSettings()
{
    // Order matters, because tests overwrite entries by index: 0 is the mode, 3 and 5 the cutoffs,
    // 7 to 10 delay, feedback, amount and spread, 15 to 18 the limits of cutoff and Q, 27 to 30
    // those of amount and spread.
    return {0, 100, 0, 80, 0.2f, 10000, 0.2f, 200, 20, 0.25f, 1.0f, 0, 100, 0, 100, 20, 20000, 0.2f, 12,
            40, 1000, 333.3f, 2000, 0, 3, 0, 200, 0, 1, 0, 2};
}

// The seed fixes the sequence, so a failing render can be repeated. Giving two channels different
// seeds makes a mix-up between them visible.
std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (float& f : v)
        f = dist(gen);
    return v;
}

struct DelayElement : ::testing::Test {
    // Belongs to the fixture, so it outlives the Delay objects that the test bodies create with a
    // pointer to it.
    FakeElementHost m_host;

    // Processes the channels in place, in blocks of uBlock frames.
    static void Render(Delay& delay, std::vector<std::vector<float>>& channels, size_t uBlock = 256)
    {
        // The first channel sets the length for all, so the others must be at least as long.
        const size_t n = channels[0].size();
        for (size_t pos = 0; pos < n; pos += uBlock) {
            std::vector<float*> ptrs;
            for (auto& c : channels)
                ptrs.push_back(c.data() + pos);
            // The last block is cut to what is left: 2000 frames in blocks of 333 give six full
            // blocks and one of 2.
            delay.Process(static_cast<uint32_t>(std::min(uBlock, n - pos)), ptrs.data());
        }
    }

    // Active, wet only at 0 dB, plain digital echoes through the widest post
    // filter, from a cleared state.
    static void MakeWetDigital(Delay& delay, float fDelayMs, float fFeedback)
    {
        // A new element starts bypassed; without this the input would come back unchanged.
        delay.SetBoolParam(0, Delay::kBypass, false);
        // The bottom of the gain range stands for silence, so the dry impulse at frame 0 cannot
        // win a search for the loudest echo.
        delay.SetFloatParam(0, Delay::kDryGain, -30.0f);
        delay.SetFloatParam(0, Delay::kWetGain, 0.0f);
        delay.SetEnumParam(0, Delay::kDistortionMode, 5);
        delay.SetFloatParam(0, Delay::kLowCutoff, 20.0f);
        delay.SetFloatParam(0, Delay::kHighCutoff, 20000.0f);
        delay.SetFloatParam(0, Delay::kFeedback, fFeedback);
        delay.SetFloatParam(0, Delay::kDelay, fDelayMs);
        // Runs after the setters, so rendering starts with these values in place and no old
        // echoes. Tests that change the time or tempo afterwards call it again.
        delay.ForceReset();
    }

    // The frame of the largest magnitude within [uFrom, uTo).
    static size_t PeakFrame(const std::vector<float>& v, size_t uFrom, size_t uTo)
    {
        // Only a strictly larger magnitude replaces the best, so ties go to the earliest frame and
        // an all-zero range gives uFrom. The range has to lie inside v.
        size_t best = uFrom;
        for (size_t i = uFrom; i < uTo; ++i)
            if (std::fabs(v[i]) > std::fabs(v[best]))
                best = i;
        return best;
    }
};

TEST_F(DelayElement, SettingsRecordGivesTheProductDefaults)
{
    const DelayDefaults d = Delay::MakeDefaults(ProductSettings());
    const DelayDefaults product;
    EXPECT_EQ(d.m_uMode, product.m_uMode);
    const float got[] = {d.m_fDryPercent, d.m_fWetPercent, d.m_fLowCutHz, d.m_fLowQ,     d.m_fHighCutHz, d.m_fHighQ,
                         d.m_fDelayMs,    d.m_fFeedbackPercent, d.m_fAmount, d.m_fSpread};
    // Percentages are still percentages at this stage. The step to decibels shows in the
    // parameters, where 100 dry and 0 wet become 0 dB and -30 dB.
    const float want[] = {100, 0, 80, 0.2f, 10000, 0.2f, 200, 20, 0.25f, 1};
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(got[i], want[i]) << "entry " << i;
    EXPECT_EQ(d.m_CutoffRange, value_range<float>(20, 20000));
    EXPECT_EQ(d.m_QRange, value_range<float>(0.2f, 12));
    EXPECT_EQ(d.m_AmountRange, value_range<float>(0, 1));
    EXPECT_EQ(d.m_SpreadRange, value_range<float>(0, 2));

    // Entries that cannot stand keep the product's values.
    DelaySettings bad = ProductSettings();
    bad[0] = std::numeric_limits<float>::quiet_NaN();
    bad[3] = std::numeric_limits<float>::infinity();
    bad[15] = 30000.0f; // above the maximum
    bad[30] = std::numeric_limits<float>::quiet_NaN();
    const DelayDefaults b = Delay::MakeDefaults(bad);
    EXPECT_EQ(b.m_uMode, 0u);
    EXPECT_EQ(b.m_fLowCutHz, 80.0f);
    // Entry 15 would put the lower limit at 30000, over the upper limit of 20000, so the range
    // stays 20 to 20000.
    EXPECT_EQ(b.m_CutoffRange, value_range<float>(20, 20000));
    EXPECT_EQ(b.m_SpreadRange, value_range<float>(0, 2));
    // The other bad entries are still in place: they do not stop a usable mode from being taken.
    bad[0] = 3.0f;
    EXPECT_EQ(Delay::MakeDefaults(bad).m_uMode, 3u);
}

TEST_F(DelayElement, ParametersTakeDefaultsAndRangesFromTheRecord)
{
    // The changed entries differ from the product's numbers, so a default or limit fixed in the
    // code could not pass for one read from the record.
    DelaySettings s = ProductSettings();
    s[3] = 100;
    s[5] = 9000;
    s[7] = 300;
    s[8] = 30;
    s[9] = 0.5f;
    s[10] = 1.5f;
    s[15] = 30;
    s[16] = 18000;
    s[17] = 0.3f;
    s[18] = 10;
    s[27] = 0;
    s[28] = 2;
    s[29] = 0;
    s[30] = 3;
    Delay delay(&m_host, 1, s, kRate);
    EXPECT_EQ(delay.GetName(), "Delay");
    EXPECT_EQ(delay.GetChannelCount(), 2u);
    EXPECT_EQ(delay.GetParamCount(), uint32_t(Delay::kParamCount));

    struct Case {
        uint32_t uIndex;
        const char* pName;
        value_range<float> range;
        float fDefault;
    };
    // Both Q parameters start at 0.79 although entries 4 and 6 hold 0.2: the record decides their
    // range, not their starting value.
    const Case cases[] = {
        {Delay::kDryGain, "Dry Gain", {-30, 0}, 0},        {Delay::kWetGain, "Wet Gain", {-30, 0}, -30},
        {Delay::kLowCutoff, "Low Cutoff", {30, 18000}, 100}, {Delay::kLowQ, "Low Q", {0.3f, 10}, 0.79f},
        {Delay::kHighCutoff, "High Cutoff", {30, 18000}, 9000}, {Delay::kHighQ, "High Q", {0.3f, 10}, 0.79f},
        {Delay::kDelay, "Delay", {0.1f, 2000}, 300},       {Delay::kFeedback, "Feedback", {0, 200}, 30},
        {Delay::kScrall, "Scrall", {0, 2}, 0.5f},          {Delay::kSpread, "Spread", {0, 3}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(delay.GetParamName(c.uIndex), c.pName);
        Controller::FloatParam* p = delay.GetFloatController(c.pName);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRange(), c.range);
        EXPECT_EQ(p->GetDefault(), c.fDefault);
        EXPECT_EQ(delay.GetFloatParam(0, c.uIndex), c.fDefault);
        // Works because the two gains have the lowest indices. They are the float parameters whose
        // minimum means no signal at all.
        EXPECT_EQ(p->IsMinusInfAtMinimum(), c.uIndex <= Delay::kWetGain);
    }
    EXPECT_EQ(delay.GetFloatController("Dry Gain")->GetUnits(), "dB");

    const char* const bools[] = {"Host Tempo Sync", "Bypass", "Solo Mute"};
    // Counts up from kHostTempoSync, so the three switches must keep consecutive indices in this
    // order.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(delay.GetParamName(Delay::kHostTempoSync + i), bools[i]);
    EXPECT_FALSE(delay.GetBoolParam(1, Delay::kHostTempoSync));
    EXPECT_TRUE(delay.GetBoolParam(1, Delay::kBypass));
    EXPECT_EQ(delay.GetParamInfo("Solo Mute").GetPersistence(), 2);
    EXPECT_EQ(delay.GetParamInfo("Bypass").GetPersistence(), 0);

    Controller::EnumParam* pMode = delay.GetEnumController("Distortion Mode");
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(pMode->GetRange(), value_range<unsigned int>(0, 5));
    EXPECT_EQ(pMode->GetDefault(), 0u);
    EXPECT_EQ(pMode->GetValueName(3), "Lo-fi Digital");
    EXPECT_EQ(pMode->GetValueName(5), "Digital");
    Controller::EnumParam* pRatio = delay.GetEnumController("Host Tempo Sync Ratio");
    ASSERT_NE(pRatio, nullptr);
    EXPECT_EQ(pRatio->GetRange(), value_range<unsigned int>(0, 21));
    EXPECT_EQ(pRatio->GetDefault(), 9u);
    EXPECT_EQ(pRatio->GetValueName(0), "64 (.)");
    EXPECT_EQ(pRatio->GetValueName(9), "8 (.)");
    EXPECT_EQ(pRatio->GetValueName(17), "2 (T)");
    EXPECT_EQ(pRatio->GetValueName(21), "8x");
}

TEST_F(DelayElement, SyncedTimesFollowTheHostTempo)
{
    Delay delay(&m_host, 1, ProductSettings(), kRate);
    EXPECT_EQ(delay.GetHostTempo(), 120.0);
    EXPECT_FLOAT_EQ(delay.GetDelayMs(), 200.0f);
    delay.SetFloatParam(0, Delay::kDelay, 123.0f);
    EXPECT_FLOAT_EQ(delay.GetDelayMs(), 123.0f);

    // A host that never reported a tempo: 120 bpm.
    delay.SetBoolParam(0, Delay::kHostTempoSync, true);
    struct Case {
        unsigned int uRatio;
        double dMs;
    };
    // A time is the ratio's quarter notes times 60000 / tempo. At 120 bpm a quarter is 500 ms, so
    // ratio 9, a dotted eighth of 0.75 quarters, gives 375 ms, and ratio 21, 32 quarters, gives
    // 16000 ms.
    const Case cases[] = {
        {9, 375.0},   {18, 2000.0}, {13, 500.0}, {10, 250.0}, {0, 46.875},
        {11, 500.0 * double(1.0f / 3.0f)}, {2, 500.0 * double(1.0f / 24.0f)},
        {21, 16000.0}, // not limited to the "Delay" range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uRatio);
        delay.SetEnumParam(0, Delay::kHostTempoSyncRatio, c.uRatio);
        EXPECT_FLOAT_EQ(delay.GetDelayMs(), static_cast<float>(c.dMs));
    }
    // The last ratio is 21; an index past it counts as one quarter note.
    EXPECT_EQ(Delay::GetSyncQuarterNotes(22), 1.0);

    delay.SetEnumParam(0, Delay::kHostTempoSyncRatio, 9);
    // Unset, zero, negative, NaN and infinite tempos give no usable time, so each must leave the
    // stored tempo and the delay as they were.
    const checked_value<double> ignored[] = {checked_value<double>(), checked_value<double>(0.0),
                                             checked_value<double>(-120.0),
                                             checked_value<double>(std::numeric_limits<double>::quiet_NaN()),
                                             checked_value<double>(std::numeric_limits<double>::infinity())};
    for (const checked_value<double>& tempo : ignored) {
        delay.SetHostTempo(tempo);
        EXPECT_EQ(delay.GetHostTempo(), 120.0);
        EXPECT_FLOAT_EQ(delay.GetDelayMs(), 375.0f);
    }
    // A quarter now lasts 1000 ms, and 0.75 of it is 750 ms.
    delay.SetHostTempo(checked_value<double>(60.0));
    EXPECT_FLOAT_EQ(delay.GetDelayMs(), 750.0f);
    // An unset tempo keeps the last accepted one, 60, and does not go back to 120.
    delay.SetHostTempo(checked_value<double>());
    EXPECT_EQ(delay.GetHostTempo(), 60.0);

    // Off again: the "Delay" value.
    delay.SetBoolParam(0, Delay::kHostTempoSync, false);
    // The free time set before syncing has survived the ratio and tempo changes.
    EXPECT_FLOAT_EQ(delay.GetDelayMs(), 123.0f);
}

TEST_F(DelayElement, EchoesLandAtTheDelayTime)
{
    std::vector<float> reference;
    // The first size produces the reference and the rest must match it sample for sample. 4096
    // exceeds the buffer, so that run is a single call with 2000 frames.
    for (size_t uBlock : {256u, 1u, 64u, 333u, 4096u}) {
        SCOPED_TRACE(uBlock);
        // The 0 goes with one-channel buffers; the tests that pass 1 render two channels.
        Delay delay(&m_host, 0, ProductSettings(), kRate);
        MakeWetDigital(delay, 10.0f, 50.0f);
        std::vector<std::vector<float>> ch{std::vector<float>(2000, 0.0f)};
        ch[0][0] = 1.0f;
        Render(delay, ch, uBlock);
        if (reference.empty()) {
            reference = ch[0];
        } else {
            // How the host cuts the stream changes nothing.
            EXPECT_EQ(ch[0], reference);
            // The checks below have already run on the reference, and an equal buffer would only
            // repeat their answers.
            continue;
        }
        float fLast = 0.0f;
        for (size_t k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            // Echoes are 480 frames apart, so a margin of 100 keeps the neighbours out: the second
            // one is searched for in 860 to 1060.
            const size_t uPeak = PeakFrame(ch[0], k * 480 - 100, k * 480 + 100);
            EXPECT_NEAR(double(uPeak), double(k * 480), 2.0);
            if (k > 1) {
                // Feedback of 50 percent halves each repeat. The first echo has no predecessor to
                // compare with, hence k > 1.
                EXPECT_NEAR(ch[0][uPeak] / fLast, 0.5, 0.03);
            }
            fLast = ch[0][uPeak];
        }
        EXPECT_GT(fLast, 0.1f); // the post filter spreads each echo over a few frames
        // Nothing before the first echo.
        for (size_t i = 0; i < 470; ++i)
            ASSERT_LT(std::fabs(ch[0][i]), 1e-6f) << i;
    }
}

TEST_F(DelayElement, SyncedEchoesFollowTheTempo)
{
    Delay delay(&m_host, 1, ProductSettings(), kRate);
    // The free time of 500 ms would land at frame 24000, far outside the 3000-frame buffers, so a
    // delay that ignored the sync could not pass. No feedback leaves a single echo to find.
    MakeWetDigital(delay, 500.0f, 0.0f);
    delay.SetBoolParam(0, Delay::kHostTempoSync, true);
    delay.SetEnumParam(0, Delay::kHostTempoSyncRatio, 1); // "64": 31.25 ms at 120 bpm
    // The ratio is 1/16 of a quarter. At 90 bpm that is 60000 / 90 / 16 = 41.67 ms, or 2000
    // frames.
    const struct {
        double dTempo;
        size_t uFrames;
    } cases[] = {{120.0, 1500}, {240.0, 750}, {90.0, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dTempo);
        delay.SetHostTempo(checked_value<double>(c.dTempo));
        // Keeps what the previous tempo left in the memory out of this buffer.
        delay.ForceReset();
        std::vector<std::vector<float>> ch{std::vector<float>(3000, 0.0f), std::vector<float>(3000, 0.0f)};
        ch[0][0] = ch[1][0] = 1.0f;
        Render(delay, ch);
        for (auto& v : ch)
            EXPECT_NEAR(double(PeakFrame(v, 0, v.size())), double(c.uFrames), 2.0);
    }

    // "8x" at 120 bpm (16 s) is more than the memory holds: still a clean render.
    delay.SetHostTempo(checked_value<double>(120.0));
    delay.SetEnumParam(0, Delay::kHostTempoSyncRatio, 21);
    delay.ForceReset();
    // The time asked for is 768000 frames and the buffer has 24000, so the check is that samples
    // stay finite, not where an echo lands.
    std::vector<std::vector<float>> ch{Noise(24000, 3), Noise(24000, 4)};
    Render(delay, ch);
    for (auto& v : ch)
        for (float f : v)
            ASSERT_TRUE(std::isfinite(f));
}

TEST_F(DelayElement, SyncedTwoBarsLandOnTheirFrameWhicheverOfModeAndTimeCameLast)
{
    // "2x" at 120 bpm: 4000 ms, 192000 frames, twice the "Delay" maximum.
    for (bool bModeLast : {false, true}) {
        for (size_t uBlock : {1u, 64u, 512u, 4096u, 999u}) {
            SCOPED_TRACE(testing::Message() << (bModeLast ? "mode last" : "time last") << ", block " << uBlock);
            Delay delay(&m_host, 0, ProductSettings(), kRate);
            MakeWetDigital(delay, 500.0f, 0.0f);
            if (bModeLast)
                delay.SetEnumParam(0, Delay::kDistortionMode, 0); // "Tape" while the time is set
            delay.SetBoolParam(0, Delay::kHostTempoSync, true);
            delay.SetEnumParam(0, Delay::kHostTempoSyncRatio, 19);
            // Here the mode changes while the 4000 ms time is already in force, the reverse of the
            // order in the other pass.
            if (bModeLast)
                delay.SetEnumParam(0, Delay::kDistortionMode, 5);
            delay.ForceReset();
            EXPECT_FLOAT_EQ(delay.GetDelayMs(), 4000.0f);
            // 4 s at 48000 frames per second is 192000; the extra 100 frames let a slightly late
            // echo show up as a wrong peak.
            std::vector<std::vector<float>> ch{std::vector<float>(192100, 0.0f)};
            ch[0][0] = 1.0f;
            Render(delay, ch, uBlock);
            // Exact, without the two frames of tolerance granted to the shorter times.
            EXPECT_EQ(PeakFrame(ch[0], 0, ch[0].size()), 192000u);
            EXPECT_GT(std::fabs(ch[0][192000]), 0.5f);
        }
    }
}

TEST_F(DelayElement, WetAtItsMinimumIsSilent)
{
    Delay delay(&m_host, 1, ProductSettings(), kRate);
    delay.SetBoolParam(0, Delay::kBypass, false);
    // 960 frames, well inside the 9600 rendered, so a wet signal leaking through would alter the
    // buffer.
    delay.SetFloatParam(0, Delay::kDelay, 20.0f);
    const std::vector<std::vector<float>> input{Noise(9600, 1), Noise(9600, 2)};
    std::vector<std::vector<float>> ch = input;
    Render(delay, ch);
    // Bit-exact equality needs the dry path at unity gain and a wet minimum that means nothing at
    // all, not a factor of about 0.032.
    EXPECT_EQ(ch, input);

    // Just above the minimum the echoes come back.
    delay.SetFloatParam(0, Delay::kWetGain, -29.9f);
    ch = input;
    Render(delay, ch);
    EXPECT_NE(ch, input);
}

struct DelayCommands : DelayElement {
    // Time now moves only when a test advances it, which makes the reported intervals predictable.
    DelayCommands() { Platform::Clock::SetManual(1000000000000ull); }
    // The clock setting is shared by the whole process, so it has to be put back for the tests
    // that follow.
    ~DelayCommands() override { Platform::Clock::UseSystem(); }
};

TEST_F(DelayCommands, ImpulseMeterReportsPeaksAndTimeBetweenSteps)
{
    Delay delay(&m_host, 0, ProductSettings(), kRate);
    MakeWetDigital(delay, 10.0f, 0.0f);
    delay.SetFloatParam(0, Delay::kDryGain, 0.0f);
    delay.SetFloatParam(0, Delay::kWetGain, -29.9f);
    delay.ForceReset();

    // The test never deletes the command; posting hands it to the cycle between processing and UI.
    auto* pCommand = new DelayImpulseMeterCommand(&delay);
    std::vector<std::tuple<float, float, float>> seen;
    // Connected before posting, since posting may itself deliver a first report, as the tempo case
    // below expects.
    pCommand->m_sigPeaks.connect([&](float fIn, float fWet, float fMs) { seen.emplace_back(fIn, fWet, fMs); });
    delay.PostCommand(pCommand);

    // The clock counts nanoseconds: 40 ms here and 60 ms after the render add up to the 100 ms
    // expected.
    Platform::Clock::Advance(40000000ull);
    std::vector<std::vector<float>> ch{std::vector<float>(1000, 0.0f)};
    ch[0][0] = 1.0f;
    Render(delay, ch);
    Platform::Clock::Advance(60000000ull);
    // A block of zero frames with no channels gives the command a processing step without any
    // audio.
    delay.Process(0, nullptr);
    delay.PumpUICommands();
    delay.PumpUICommands();

    ASSERT_FALSE(seen.empty());
    float fIn = 0, fWet = 0, fMs = 0;
    for (const auto& t : seen) {
        // Peaks are joined by maximum and times by sum, so the result does not depend on how many
        // reports the measurement is split into.
        fIn = std::max(fIn, std::get<0>(t));
        fWet = std::max(fWet, std::get<1>(t));
        fMs += std::get<2>(t);
    }
    EXPECT_FLOAT_EQ(fIn, 1.0f);
    EXPECT_NEAR(fWet, std::pow(10.0, -29.9 / 20.0), 1e-6); // about 0.032
    EXPECT_FLOAT_EQ(fMs, 100.0f);
    // Taken peaks start again from 0.
    EXPECT_EQ(delay.TakePeaks(), std::make_pair(0.0f, 0.0f));
    // Nothing has cleared the command, so it is still circulating.
    EXPECT_EQ(m_host.InFlight(), 1u);
}

TEST_F(DelayCommands, ImpulseMeterIsSilentWhileMeteringIsOff)
{
    Delay delay(&m_host, 0, ProductSettings(), kRate);
    EXPECT_TRUE(delay.IsImpulseMetering());
    auto* pCommand = new DelayImpulseMeterCommand(&delay);
    unsigned uReports = 0;
    pCommand->m_sigPeaks.connect([&](float, float, float) { ++uReports; });
    // Switched off before posting, so that a report made by posting itself would be counted as a
    // failure too.
    delay.SetImpulseMetering(false);
    delay.PostCommand(pCommand);
    delay.Process(0, nullptr);
    delay.PumpUICommands();
    EXPECT_EQ(uReports, 0u);
    // The command keeps circulating and reports again once metering is on.
    delay.SetImpulseMetering(true);
    delay.Process(0, nullptr);
    delay.PumpUICommands();
    EXPECT_GT(uReports, 0u);
    // Ends the cycle. The pump that follows lets go of the command, so pCommand must not be used
    // after it.
    pCommand->ClearPending();
    delay.Process(0, nullptr);
    delay.PumpUICommands();
}

TEST_F(DelayCommands, TempoCommandReportsTheStoredTempo)
{
    Delay delay(&m_host, 1, ProductSettings(), kRate);
    auto* pCommand = new DelayHostTempoCommand(&delay);
    std::vector<float> seen;
    pCommand->m_sigTempo.connect([&](float f) { seen.push_back(f); });
    delay.PostCommand(pCommand);
    // Posting alone delivers the stored tempo; no block has been processed yet.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 120.0f);

    // 140.5 is exact in float as well, so the reported value can be compared for equality.
    delay.SetHostTempo(checked_value<double>(140.5));
    delay.Process(0, nullptr);
    delay.PumpUICommands();
    EXPECT_EQ(seen.back(), 140.5f);

    // A display that closes ends the cycle; the next pump deletes the command.
    pCommand->ClearPending();
    delay.Process(0, nullptr);
    delay.PumpUICommands();
    EXPECT_EQ(m_host.InFlight(), 0u);
}

TEST_F(DelayElement, BypassAndSoloMuteLeaveTheAudioAlone)
{
    Delay delay(&m_host, 1, ProductSettings(), kRate);
    delay.SetFloatParam(0, Delay::kWetGain, 0.0f);
    // 240 frames at full wet gain: echoes would change the 4800-frame buffers if bypass let them
    // through.
    delay.SetFloatParam(0, Delay::kDelay, 5.0f);
    EXPECT_FALSE(delay.IsEnabled(0));
    EXPECT_FALSE(delay.IsEnabled(1));
    const std::vector<std::vector<float>> input{Noise(4800, 5), Noise(4800, 6)};
    std::vector<std::vector<float>> ch = input;
    Render(delay, ch);
    EXPECT_EQ(ch, input);

    delay.SetBoolParam(0, Delay::kBypass, false);
    EXPECT_TRUE(delay.IsEnabled(0));
    EXPECT_FALSE(delay.IsEnabled(1)); // the UI side has not seen it yet
    // Solo mute disables the element by itself, as bypass is off at this point.
    delay.SetBoolParam(0, Delay::kSoloMute, true);
    EXPECT_FALSE(delay.IsEnabled(0));
    ch = input;
    Render(delay, ch);
    EXPECT_EQ(ch, input);
}

TEST_F(DelayElement, BypassOffAgainStartsFromAClearedMemory)
{
    // The run without the toggle is the control: it proves that an echo was pending, so silence in
    // the other run comes from the bypass switch.
    for (bool bToggle : {false, true}) {
        SCOPED_TRACE(bToggle);
        Delay delay(&m_host, 0, ProductSettings(), kRate);
        MakeWetDigital(delay, 10.0f, 0.0f);
        std::vector<std::vector<float>> ch{std::vector<float>(100, 0.0f)};
        ch[0][0] = 1.0f;
        Render(delay, ch);
        if (bToggle) {
            delay.SetBoolParam(0, Delay::kBypass, true);
            // No block runs between the two calls, so the clearing must not depend on one being
            // rendered while bypassed.
            delay.SetBoolParam(0, Delay::kBypass, false);
        }
        // 100 of the echo's 480 frames have passed, so a surviving echo would land at frame 380 of
        // this buffer.
        std::vector<std::vector<float>> after{std::vector<float>(1000, 0.0f)};
        Render(delay, after);
        float fPeak = 0.0f;
        for (float f : after[0])
            fPeak = std::max(fPeak, std::fabs(f));
        if (bToggle) {
            EXPECT_LT(fPeak, 1e-6f);
        } else {
            EXPECT_GT(fPeak, 0.5f);
        }
    }
}

TEST_F(DelayElement, PostFilterSectionsFollowTheUIValues)
{
    Delay delay(&m_host, 1, ProductSettings(), kRate);
    // The values go in through the UI controllers and no block is processed, so the sections must
    // be worked out from the UI side.
    delay.GetFloatController("Low Cutoff")->SetValue(200.0f);
    delay.GetFloatController("Low Q")->SetValue(2.0f);
    delay.GetFloatController("High Cutoff")->SetValue(5000.0f);
    delay.GetFloatController("High Q")->SetValue(0.5f);
    DSP::BiquadCoefficients low, high;
    low.SetHighPass(kRate, 200.0, 2.0);
    high.SetLowPass(kRate, 5000.0, 0.5);
    const std::vector<DSP::BiquadCoefficients> lows = delay.GetLowCutBiquads();
    const std::vector<DSP::BiquadCoefficients> highs = delay.GetHighCutBiquads();
    // Each cutoff is a single second-order section.
    ASSERT_EQ(lows.size(), 1u);
    ASSERT_EQ(highs.size(), 1u);
    // The four settings are exact in both float and double, so both sides compute their six
    // coefficients from the same numbers.
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(lows[0][i], low[i]) << i;
        EXPECT_DOUBLE_EQ(highs[0][i], high[i]) << i;
    }
}

} // namespace
