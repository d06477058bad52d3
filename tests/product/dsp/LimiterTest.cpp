/*
 * Checks a limiter through its own parameters and then looks at the maximizer inside it, so each
 * setting is followed from the outer element to the inner one. The first number in each parameter
 * call picks a side: 1 is the side the UI reads, 0 the one the maximizer is read on. The tests go
 * from defaults through release, latency and restored state to real audio. Each limiter is local
 * to its test and is gone before the host and preferences of the fixture.
 */
#include "product/dsp/Limiter.h"

#include "base/ConfigFile.h"
#include "dsp/dynamics/Maximizer.h"
#include "dsp/framework/ElementState.h"
#include "dsp/framework/FakeElementHost.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using DSP::Limiter::Limiter;
using DSP::Shared::Maximizer::Maximizer;

namespace {

class LimiterTest : public ::testing::Test {
protected:
    TemporaryPreferences m_preferences{"limiter-test"};
    FakeElementHost m_host;
};

TEST_F(LimiterTest, NewLimiterDrivesItsMaximizer)
{
    Limiter limiter(&m_host, 1, 44100.0f);
    EXPECT_EQ(limiter.GetName(), String("Limiter"));
    EXPECT_EQ(limiter.GetParamCount(), 3u);
    EXPECT_TRUE(limiter.GetBoolParam(1, Limiter::kOnOff));
    EXPECT_EQ(limiter.GetEnumParam(1, Limiter::kBehavior), uint32_t(Limiter::kQuiet));
    EXPECT_TRUE(limiter.GetBoolParam(1, Limiter::kZeroLatency));
    // Persistence 1 marks what is kept in the preferences and 0 what travels in the element state.
    // The rebuild test below relies on this split.
    EXPECT_EQ(limiter.GetParamInfo("Behavior").GetPersistence(), 1);
    EXPECT_EQ(limiter.GetParamInfo("Zero Latency").GetPersistence(), 1);
    EXPECT_EQ(limiter.GetParamInfo("OnOff").GetPersistence(), 0);

    const Maximizer& m = limiter.GetMaximizer();
    // 500 is the release that goes with kQuiet, the default behavior checked above.
    EXPECT_EQ(m.GetFloatParam(0, Maximizer::kRelease), 500.0f);
    EXPECT_FLOAT_EQ(m.GetFloatParam(0, Maximizer::kThreshold), -0.1f);
    EXPECT_FLOAT_EQ(m.GetFloatParam(0, Maximizer::kMargin), -0.1f);
    EXPECT_EQ(m.GetEnumParam(0, Maximizer::kMode), uint32_t(Maximizer::kHard));
    EXPECT_TRUE(m.GetBoolParam(0, Maximizer::kStereoLink));
    EXPECT_FALSE(m.GetBoolParam(0, Maximizer::kBypass));
    EXPECT_TRUE(m.GetBoolParam(0, Maximizer::kZeroLatency));
    EXPECT_EQ(limiter.GetLatency(0), 0u);
}

TEST_F(LimiterTest, BehaviorPicksTheRelease)
{
    Limiter limiter(&m_host, 1, 48000.0f);
    const struct {
        unsigned int uBehavior;
        float fRelease;
    } cases[] = {{Limiter::kClipped, 38.0f}, {Limiter::kLoud, 100.0f}, {Limiter::kQuiet, 500.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uBehavior);
        // No block is processed between this write and the read below, so a write on side 0 has to
        // reach the maximizer within the call.
        limiter.SetEnumParam(0, Limiter::kBehavior, c.uBehavior);
        EXPECT_EQ(limiter.GetMaximizer().GetFloatParam(0, Maximizer::kRelease), c.fRelease);
    }
}

TEST_F(LimiterTest, LatencyWithLookahead)
{
    // The latencies are whole samples for about 4.5 ms of lookahead. 217 samples at 48000 become
    // 434 at twice the rate, and 217 * 44100 / 48000 = 199.4 gives 199.
    const struct {
        float fRate;
        uint32_t uLatency;
    } cases[] = {{44100.0f, 199}, {48000.0f, 217}, {96000.0f, 434}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fRate);
        Limiter limiter(&m_host, 1, c.fRate);
        limiter.SetBoolParam(0, Limiter::kZeroLatency, false);
        EXPECT_FALSE(limiter.GetMaximizer().GetBoolParam(0, Maximizer::kZeroLatency));
        EXPECT_EQ(limiter.GetLatency(0), c.uLatency);
        // Lookahead is still selected here, yet a bypassed maximizer must report no delay.
        limiter.SetBoolParam(0, Limiter::kOnOff, false);
        EXPECT_TRUE(limiter.GetMaximizer().GetBoolParam(0, Maximizer::kBypass));
        EXPECT_FALSE(limiter.IsEnabled(0));
        EXPECT_EQ(limiter.GetLatency(0), 0u);
    }
}

// A rebuilt limiter takes "Behavior" and "Zero Latency" back from the
// preferences and "OnOff" from the state, and its maximizer follows.
TEST_F(LimiterTest, RebuildRestoresPreferencesAndState)
{
    Limiter old(&m_host, 1, 44100.0f);
    old.SetEnumParam(1, Limiter::kBehavior, Limiter::kClipped);
    old.SetBoolParam(1, Limiter::kZeroLatency, false);
    old.SetBoolParam(1, Limiter::kOnOff, false);
    Util::ConfigFile store("com.example.limiter");
    DSP::SaveElementParamsToPreferences("Limiter", old, store);
    std::vector<uint8_t> blob(DSP::GetElementStateSize(old));
    ASSERT_TRUE(DSP::SaveElementState(old, blob.data(), uint32_t(blob.size())));

    // The new limiter runs at another rate than the old one, so anything derived from the rate
    // must be worked out afresh and not restored.
    Limiter limiter(&m_host, 1, 48000.0f);
    DSP::LoadElementParamsFromPreferences("Limiter", limiter, store);
    ASSERT_TRUE(DSP::LoadElementState(limiter, blob.data(), uint32_t(blob.size())));
    // The loads are followed by this call before side 1 is read, so that the UI values compared
    // below are the restored ones.
    limiter.UpdateUIFromProcessing();
    EXPECT_EQ(limiter.GetEnumParam(1, Limiter::kBehavior), uint32_t(Limiter::kClipped));
    EXPECT_FALSE(limiter.GetBoolParam(1, Limiter::kZeroLatency));
    EXPECT_FALSE(limiter.GetBoolParam(1, Limiter::kOnOff));
    const Maximizer& m = limiter.GetMaximizer();
    EXPECT_EQ(m.GetFloatParam(0, Maximizer::kRelease), 38.0f);
    EXPECT_FALSE(m.GetBoolParam(0, Maximizer::kZeroLatency));
    EXPECT_TRUE(m.GetBoolParam(0, Maximizer::kBypass));
    // Switching on again brings the restored lookahead back into the latency: 217 belongs to
    // 48000, where the old limiter's rate would give 199.
    limiter.SetBoolParam(1, Limiter::kOnOff, true);
    EXPECT_EQ(limiter.GetLatency(1), 217u);
}

// Full-scale material leaves at or below -0.1 dBFS at every block size;
// switched off, it passes untouched.
TEST_F(LimiterTest, HoldsTheCeilingAndPassesWhenOff)
{
    // 10^(-0.1 / 20) is about 0.9886.
    const float fCeiling = std::pow(10.0f, -0.1f / 20.0f);
    for (bool bZeroLatency : {true, false}) {
        // 9000 frames are no multiple of 64, 512, 4096 or 999, so those runs end in a short block,
        // such as 808 frames after two of 4096.
        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 999u}) {
            SCOPED_TRACE(testing::Message() << "zero latency " << bZeroLatency << ", block " << uBlock);
            Limiter limiter(&m_host, 1, 48000.0f);
            limiter.SetBoolParam(0, Limiter::kZeroLatency, bZeroLatency);
            std::vector<float> l(9000), r(9000);
            for (uint32_t i = 0; i < l.size(); ++i) {
                // The left channel stays loud throughout, while the right is quiet with a
                // single-sample spike every 700 frames. The first spike comes at frame 3, before
                // the limiter has had time to settle.
                l[i] = 1.4f * std::sin(0.05f * float(i));
                r[i] = (i % 700 == 3) ? -2.0f : 0.3f * std::sin(0.11f * float(i));
            }
            for (uint32_t uDone = 0; uDone < l.size(); uDone += uBlock) {
                const uint32_t n = std::min<uint32_t>(uBlock, uint32_t(l.size()) - uDone);
                float* ch[2] = {l.data() + uDone, r.data() + uDone};
                limiter.Process(n, ch);
            }
            float fPeak = 0.0f;
            for (uint32_t i = 0; i < l.size(); ++i)
                fPeak = std::max({fPeak, std::fabs(l[i]), std::fabs(r[i])});
            EXPECT_LE(fPeak, fCeiling * (1.0f + 1e-5f));
            // The lower bound keeps silence or far too much gain reduction from passing as a held
            // ceiling.
            EXPECT_GT(fPeak, 0.9f * fCeiling);

            limiter.SetBoolParam(0, Limiter::kOnOff, false);
            // 1.7 lies above the ceiling, so any limiting would show. The comparison is exact from
            // the first frame, so nothing left over from the audio before may come out either.
            std::vector<float> a(uBlock, 1.7f), b(uBlock, -1.7f);
            float* ch[2] = {a.data(), b.data()};
            limiter.Process(uBlock, ch);
            for (uint32_t i = 0; i < uBlock; ++i) {
                ASSERT_EQ(a[i], 1.7f);
                ASSERT_EQ(b[i], -1.7f);
            }
        }
    }
}

} // namespace
