#include "product/dsp/ScrallTransformBase.h"

#include "plugin/Plugin.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using DSP::ScrallTransformBase;

constexpr float kDry = 0.25f;
constexpr float kWet = 1.0f;

// The chain writes a constant, so every output frame tells how much of the
// wet and how much of the (constant) dry signal it holds.
class FadeProbe : public ScrallTransformBase {
public:
    explicit FadeProbe(Plugin& plugin) : ScrallTransformBase(&plugin, 1800) {}

    bool IsBypassRequested() override { return m_bBypass; }
    bool IsElementActive(uint32_t, const String&) override { return true; }
    void Process(uint32_t uFrames, float** ppChannels) { ProcessWithBypass(uFrames, ppChannels); }

    bool m_bBypass = false;
    uint32_t m_uBypassedCalls = 0;

protected:
    void ProcessBypassed(uint32_t, float**) override { ++m_uBypassedCalls; }
    void ProcessChain(uint32_t uFrames, float** ppChannels) override
    {
        for (uint32_t c = 0; c < 2; ++c)
            std::fill(ppChannels[c], ppChannels[c] + uFrames, kWet);
    }
};

class ScrallTransformBaseTest : public ::testing::Test {
protected:
    void Prepare(float fRate)
    {
        // The elements use the plug-in as their host: they go first.
        m_pTransform.reset();
        m_pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, fRate, 1);
        m_pTransform = std::make_unique<FadeProbe>(*m_pPlugin);
        m_pTransform->SetSampleRate(1, fRate);
    }

    // The dry share of every output frame of uFrames frames, in host blocks of uBlock.
    std::vector<float> Run(uint32_t uFrames, uint32_t uBlock)
    {
        std::vector<float> vShare;
        std::vector<float> left(uBlock), right(uBlock);
        float* channels[2] = {left.data(), right.data()};
        for (uint32_t uDone = 0; uDone < uFrames; uDone += uBlock) {
            const uint32_t n = std::min(uBlock, uFrames - uDone);
            std::fill(left.begin(), left.end(), kDry);
            std::fill(right.begin(), right.end(), kDry);
            m_pTransform->Process(n, channels);
            for (uint32_t i = 0; i < n; ++i) {
                EXPECT_EQ(left[i], right[i]);
                vShare.push_back((kWet - left[i]) / (kWet - kDry));
            }
        }
        return vShare;
    }

    TemporaryPreferences m_preferences{"transform-test"};
    std::unique_ptr<Plugin> m_pPlugin;
    std::unique_ptr<FadeProbe> m_pTransform;
};

TEST_F(ScrallTransformBaseTest, FadeOutIsLinearOverOneTenthOfASecond)
{
    for (float fRate : {44100.0f, 48000.0f}) {
        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 1001u}) {
            SCOPED_TRACE(testing::Message() << fRate << " Hz, blocks of " << uBlock);
            Prepare(fRate);
            const uint32_t uLength = fRate == 44100.0f ? 4410 : 4800;
            EXPECT_EQ(Run(100, uBlock), std::vector<float>(100, 0.0f));
            m_pTransform->m_bBypass = true;
            const std::vector<float> vShare = Run(uLength + 100, uBlock);
            for (uint32_t p = 0; p < uLength; p += 97)
                EXPECT_NEAR(vShare[p], float(p) * 10.0f / fRate, 1e-5f) << p;
            for (uint32_t p = uLength; p < vShare.size(); ++p)
                ASSERT_EQ(vShare[p], 1.0f) << p;
            EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kBypassed);
        }
    }
}

TEST_F(ScrallTransformBaseTest, FirstBlockAfterPrepareOrSettleTakesTheStateWithoutFade)
{
    Prepare(44100.0f);
    m_pTransform->m_bBypass = true;
    EXPECT_EQ(Run(512, 512), std::vector<float>(512, 1.0f));
    EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kBypassed);

    m_pTransform->m_bBypass = false;
    m_pTransform->Settle();
    EXPECT_EQ(Run(512, 512), std::vector<float>(512, 0.0f));
    EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kActive);
}

TEST_F(ScrallTransformBaseTest, FadeInHoldsTheDrySignalForTheLatencyFirst)
{
    Prepare(44100.0f);
    m_pPlugin->SetFrozenSystemDelay(checked_value<uint32_t>(300u));
    m_pPlugin->RecomputeLatency(0, false);
    ASSERT_EQ(m_pPlugin->GetReportedLatency(0), 300);

    m_pTransform->m_bBypass = true;
    Run(512, 512);
    m_pTransform->m_bBypass = false;
    // Never active yet, so the dry path is not delayed: the hold shows as
    // pure dry signal.
    const std::vector<float> vShare = Run(300 + 4410 + 64, 64);
    for (uint32_t p = 0; p < 300; ++p)
        ASSERT_EQ(vShare[p], 1.0f) << p;
    for (uint32_t p = 300; p < 300 + 4410; p += 89)
        EXPECT_NEAR(vShare[p], 1.0f - float(p - 300) * 10.0f / 44100.0f, 1e-5f) << p;
    for (uint32_t p = 300 + 4410; p < vShare.size(); ++p)
        ASSERT_EQ(vShare[p], 0.0f) << p;
    EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kActive);
}

TEST_F(ScrallTransformBaseTest, ABypassedStartIsAlignedWithTheLatency)
{
    Prepare(44100.0f);
    m_pPlugin->SetFrozenSystemDelay(checked_value<uint32_t>(300u));
    m_pPlugin->RecomputeLatency(0, false);
    m_pTransform->m_bBypass = true;
    // The dry path starts delayed: its first 300 frames are the delay line's silence.
    const std::vector<float> vShare = Run(600, 64);
    for (uint32_t p = 0; p < 300; ++p)
        ASSERT_EQ(vShare[p], kWet / (kWet - kDry)) << p;
    for (uint32_t p = 300; p < 600; ++p)
        ASSERT_EQ(vShare[p], 1.0f) << p;
}

TEST_F(ScrallTransformBaseTest, ChangeDuringAFadeRestartsTheOppositeFade)
{
    Prepare(44100.0f);
    Run(64, 64);
    m_pTransform->m_bBypass = true;
    std::vector<float> vShare = Run(1000, 100);
    EXPECT_NEAR(vShare.back(), 999.0f * 10.0f / 44100.0f, 1e-5f);
    m_pTransform->m_bBypass = false;
    // Without latency the fade in starts at once from a full dry share.
    vShare = Run(4410 + 10, 100);
    EXPECT_EQ(vShare[0], 1.0f);
    EXPECT_NEAR(vShare[1000], 1.0f - 1000.0f * 10.0f / 44100.0f, 1e-5f);
    EXPECT_EQ(vShare.back(), 0.0f);
}

TEST_F(ScrallTransformBaseTest, PendingPresetFadesToDryAndBack)
{
    Prepare(48000.0f);
    Run(64, 64);
    m_pTransform->SetPresetApplyPending(true);
    Run(4800, 480);
    EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kBypassed);
    EXPECT_GT(m_pTransform->m_uBypassedCalls, 0u);
    m_pTransform->SetPresetApplyPending(false);
    const std::vector<float> vShare = Run(4800 + 10, 480);
    EXPECT_EQ(vShare.back(), 0.0f);
    EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kActive);
}

TEST_F(ScrallTransformBaseTest, MaximumDelayFollowsTheRateOfThePrepare)
{
    Prepare(44100.0f);
    EXPECT_EQ(m_pTransform->GetMaximumDelay(), 79381u);
    m_pTransform->SetSampleRate(1, 96000.0f);
    EXPECT_EQ(m_pTransform->GetMaximumDelay(), 172801u);
}

} // namespace
