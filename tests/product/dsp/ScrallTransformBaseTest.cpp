/*
 * Tests how a transform crossfades between its processed (wet) and untouched (dry) signal, and
 * what input its chain receives. The first probe is called directly and replaces the signal with a
 * constant, so each output sample reveals its dry share, and the tests follow that share through
 * fades, latency and pending presets. The second probe is made by the plug-in and records what
 * arrives through a full processing call, for a bit-exact comparison. In both, the base class
 * decides from the bypass request whether the chain runs, and the first block after a prepare or
 * Settle takes the requested state without a fade.
 */
#include "product/dsp/ScrallTransformBase.h"

#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using DSP::ScrallTransformBase;

// Dry, wet and silence must give distinct shares. With (kWet - x) / (kWet - kDry), wet gives 0,
// dry gives 1, silence gives 1 / 0.75 = 4/3, and an even mix of 0.625 gives 0.5.
constexpr float kDry = 0.25f;
constexpr float kWet = 1.0f;

// The chain writes a constant, so every output frame tells how much of the
// wet and how much of the (constant) dry signal it holds.
class FadeProbe : public ScrallTransformBase {
public:
    explicit FadeProbe(Plugin& plugin) : ScrallTransformBase(&plugin, 1800) {}

    bool IsBypassRequested() override { return m_bBypass; }
    bool IsElementActive(uint32_t, const String&) override { return true; }
    // Enters at the bypass logic directly, so these blocks skip the plug-in's processing call.
    void Process(uint32_t uFrames, float** ppChannels) { ProcessWithBypass(uFrames, ppChannels); }

    bool m_bBypass = false;
    bool m_bReadsDry = true;
    uint32_t m_uBypassedCalls = 0;

protected:
    // Leaves the channels alone, so the delayed dry signal seen in bypass comes from the base
    // class and not from this hook.
    void ProcessBypassed(uint32_t, float**) override { ++m_uBypassedCalls; }
    bool ChainReadsDry() override { return m_bReadsDry; }
    void ProcessChain(uint32_t uFrames, float** ppChannels) override
    {
        // Overwrites the dry input in place, so a fade can only mix correctly from a copy taken
        // before the chain runs.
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
        // A new plug-in and transform for each call, so the fade state, delay line and latency of
        // an earlier case don't carry over. Latency has to be set after this, on the new plug-in.
        m_pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, fRate, 1);
        m_pTransform = std::make_unique<FadeProbe>(*m_pPlugin);
        m_pTransform->SetSampleRate(1, fRate);
    }

    // The dry share of every output frame of uFrames frames, in host blocks of uBlock.
    std::vector<float> Run(uint32_t uFrames, uint32_t uBlock)
    {
        // Collects shares across block borders, so a test can index frames without regard to
        // uBlock. The last block may be short: 4510 frames in blocks of 1001 run as four full
        // blocks and one of 506. uBlock must not be 0, or the loop would not end.
        std::vector<float> vShare;
        std::vector<float> left(uBlock), right(uBlock);
        float* channels[2] = {left.data(), right.data()};
        for (uint32_t uDone = 0; uDone < uFrames; uDone += uBlock) {
            const uint32_t n = std::min(uBlock, uFrames - uDone);
            // The buffers are processed in place and hold the previous output, so the dry input is
            // written again for each block.
            std::fill(left.begin(), left.end(), kDry);
            std::fill(right.begin(), right.end(), kDry);
            m_pTransform->Process(n, channels);
            for (uint32_t i = 0; i < n; ++i) {
                // The share is computed from the left channel alone, which is valid only while
                // both channels match.
                EXPECT_EQ(left[i], right[i]);
                vShare.push_back((kWet - left[i]) / (kWet - kDry));
            }
        }
        return vShare;
    }

    // Declared first so that it outlives the plug-in and the transform; members are destroyed in
    // reverse order.
    TemporaryPreferences m_preferences{"transform-test"};
    std::unique_ptr<Plugin> m_pPlugin;
    std::unique_ptr<FadeProbe> m_pTransform;
};

TEST_F(ScrallTransformBaseTest, FadeOutIsLinearOverOneTenthOfASecond)
{
    for (float fRate : {44100.0f, 48000.0f}) {
        // Covers single frames, sizes that split the fade at odd places, and 4096, where the fade
        // of 4410 or 4800 frames ends in the second block.
        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 1001u}) {
            // A chain that reads no dry copy: the fade's blocks make their own.
            const bool bReadsDry = uBlock != 64u && uBlock != 1001u;
            SCOPED_TRACE(testing::Message() << fRate << " Hz, blocks of " << uBlock
                                            << (bReadsDry ? "" : ", no dry copy"));
            Prepare(fRate);
            m_pTransform->m_bReadsDry = bReadsDry;
            const uint32_t uLength = fRate == 44100.0f ? 4410 : 4800;
            // These active frames are needed: the first block after Prepare takes its state
            // without a fade, so a bypass set before it would leave no ramp to measure.
            EXPECT_EQ(Run(100, uBlock), std::vector<float>(100, 0.0f));
            m_pTransform->m_bBypass = true;
            const std::vector<float> vShare = Run(uLength + 100, uBlock);
            // The ramp starts at 0, so its first frame is still fully wet; at 44100 Hz frame 97
            // has a share of 970 / 44100, about 0.022.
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
    // Makes the next block count as a first one again; without it, clearing the bypass would start
    // a fade in.
    m_pTransform->Settle();
    EXPECT_EQ(Run(512, 512), std::vector<float>(512, 0.0f));
    EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kActive);
}

TEST_F(ScrallTransformBaseTest, FadeInHoldsTheDrySignalForTheLatencyFirst)
{
    Prepare(44100.0f);
    m_pPlugin->SetFrozenSystemDelay(checked_value<uint32_t>(300u));
    m_pPlugin->RecomputeLatency(0, false);
    // The frame numbers below are built on this latency, so the test stops here if it isn't
    // reported.
    ASSERT_EQ(m_pPlugin->GetReportedLatency(0), 300);

    m_pTransform->m_bBypass = true;
    // The result is dropped. A bypassed start puts out silence for the latency, and 512 frames run
    // past those 300 to steady dry signal.
    Run(512, 512);
    m_pTransform->m_bBypass = false;
    // Never active yet, so the dry path is not delayed: the hold shows as
    // pure dry signal.
    const std::vector<float> vShare = Run(300 + 4410 + 64, 64);
    // The hold ends inside a block: 300 frames are four blocks of 64 plus 44, so the switch to the
    // ramp has to be made at the exact frame.
    for (uint32_t p = 0; p < 300; ++p)
        ASSERT_EQ(vShare[p], 1.0f) << p;
    // The ramp counts from the end of the hold: frame 300 is still fully dry, and frame 389 has 1
    // - 890 / 44100, about 0.98.
    for (uint32_t p = 300; p < 300 + 4410; p += 89)
        EXPECT_NEAR(vShare[p], 1.0f - float(p - 300) * 10.0f / 44100.0f, 1e-5f) << p;
    for (uint32_t p = 300 + 4410; p < vShare.size(); ++p)
        ASSERT_EQ(vShare[p], 0.0f) << p;
    EXPECT_EQ(m_pTransform->GetBypassState(), ScrallTransformBase::kActive);
}

// A chain that reads no dry copy: a line that delays is still fed it in
// active blocks, so the fade out mixes toward the delayed dry signal, not
// toward the silence an unfed line would give for the latency.
TEST_F(ScrallTransformBaseTest, FadeOutAfterLatencyMixesTowardTheDelayedDrySignal)
{
    for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 333u}) {
        SCOPED_TRACE(testing::Message() << "blocks of " << uBlock);
        Prepare(44100.0f);
        m_pPlugin->SetFrozenSystemDelay(checked_value<uint32_t>(300u));
        m_pPlugin->RecomputeLatency(0, false);
        m_pTransform->m_bReadsDry = false;
        // More frames than the latency of 300, so the delay line holds only dry signal by the time
        // the fade begins.
        EXPECT_EQ(Run(1000, uBlock), std::vector<float>(1000, 0.0f));
        m_pTransform->m_bBypass = true;
        const std::vector<float> vShare = Run(4410 + 100, uBlock);
        // The first 300 frames are the ones that tell. At frame 280 the share must be about
        // 0.0635; mixing toward silence would read as 0.0635 / 0.75, about 0.085.
        for (uint32_t p = 0; p < 4410; p += 7)
            ASSERT_NEAR(vShare[p], float(p) * 10.0f / 44100.0f, 1e-5f) << p;
        for (uint32_t p = 4410; p < vShare.size(); ++p)
            ASSERT_EQ(vShare[p], 1.0f) << p;
    }
}

TEST_F(ScrallTransformBaseTest, ABypassedStartIsAlignedWithTheLatency)
{
    Prepare(44100.0f);
    m_pPlugin->SetFrozenSystemDelay(checked_value<uint32_t>(300u));
    m_pPlugin->RecomputeLatency(0, false);
    m_pTransform->m_bBypass = true;
    // The dry path starts delayed: its first 300 frames are the delay line's silence.
    const std::vector<float> vShare = Run(600, 64);
    // The output is 0 here, which the share formula turns into 4/3; a value of 1 would mean that
    // the dry signal came out undelayed.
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
    // Stops the fade out after 1000 of its 4410 frames, at a share of about 0.227.
    std::vector<float> vShare = Run(1000, 100);
    EXPECT_NEAR(vShare.back(), 999.0f * 10.0f / 44100.0f, 1e-5f);
    m_pTransform->m_bBypass = false;
    // Without latency the fade in starts at once from a full dry share.
    vShare = Run(4410 + 10, 100);
    // The fade in doesn't pick up at the 0.227 reached above but begins at 1, so 1000 frames later
    // the share is about 0.773.
    EXPECT_EQ(vShare[0], 1.0f);
    EXPECT_NEAR(vShare[1000], 1.0f - 1000.0f * 10.0f / 44100.0f, 1e-5f);
    EXPECT_EQ(vShare.back(), 0.0f);
}

TEST_F(ScrallTransformBaseTest, PendingPresetFadesToDryAndBack)
{
    Prepare(48000.0f);
    Run(64, 64);
    // Takes the same route as a bypass request although m_bBypass stays false throughout this
    // test.
    m_pTransform->SetPresetApplyPending(true);
    // Ten blocks of 480 are 4800 frames, one tenth of a second at 48000 Hz, just enough to finish
    // the fade.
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
    // The 1800 given to the constructor acts as milliseconds: 1800 * 44.1 = 79380 frames, plus
    // one. At 96000 Hz it is 172800 plus one.
    EXPECT_EQ(m_pTransform->GetMaximumDelay(), 79381u);
    m_pTransform->SetSampleRate(1, 96000.0f);
    EXPECT_EQ(m_pTransform->GetMaximumDelay(), 172801u);
}

// Keeps everything the chain is handed (the block, its dry copy and the side
// chain) and passes the block on unchanged. Made by the plug-in, so that the
// side chain of a processing call reaches it.
class InputProbe : public ScrallTransformBase {
public:
    explicit InputProbe(Plugin& plugin) : ScrallTransformBase(&plugin, 1800)
    {
        // The plug-in creates this probe through the maker, with no fixture to prepare it, so it
        // takes its configuration and rate from the plug-in itself.
        SetSampleRate(plugin.GetChannelConfig(), plugin.GetSampleRate());
    }

    bool IsBypassRequested() override { return m_bBypass; }
    bool IsElementActive(uint32_t, const String&) override { return false; }

    bool m_bBypass = false;
    bool m_bReadsDry = true;
    // The records grow by each block, so a whole pass can be compared at once however it was
    // split. The test clears them between passes.
    std::vector<std::vector<float>> m_main = std::vector<std::vector<float>>(2);
    std::vector<std::vector<float>> m_dry = std::vector<std::vector<float>>(2);
    std::vector<std::vector<float>> m_sidechain = std::vector<std::vector<float>>(3);

protected:
    void ProcessBlock(uint32_t uFrames, float** ppChannels) override { ProcessWithBypass(uFrames, ppChannels); }
    void ProcessBypassed(uint32_t, float**) override {}
    bool ChainReadsDry() override { return m_bReadsDry; }
    void ProcessChain(uint32_t uFrames, float** ppChannels) override
    {
        // A copy must exist exactly when the chain asks for one; the dry channels are read below
        // only in that case.
        EXPECT_EQ(IsDryCopied(), m_bReadsDry);
        float* const* ppSidechain = nullptr;
        uint32_t uSidechainChannels = 0;
        // A failed ASSERT only leaves this function, so the records stay short and the comparisons
        // in the test fail too.
        ASSERT_TRUE(GetSidechain(ppSidechain, uSidechainChannels));
        ASSERT_EQ(uSidechainChannels, 3u);
        for (uint32_t c = 0; c < 3; ++c)
            m_sidechain[c].insert(m_sidechain[c].end(), ppSidechain[c], ppSidechain[c] + uFrames);
        for (uint32_t c = 0; c < 2; ++c) {
            m_main[c].insert(m_main[c].end(), ppChannels[c], ppChannels[c] + uFrames);
            if (m_bReadsDry)
                m_dry[c].insert(m_dry[c].end(), GetDryChannels()[c], GetDryChannels()[c] + uFrames);
        }
    }
};

// Doesn't own the probe: ownership passes to the caller of the maker, so the pointer is good only
// while that plug-in keeps it.
InputProbe* s_pProbe = nullptr;

std::unique_ptr<DSP::TransformBase> MakeInputProbe(Plugin& plugin)
{
    auto pProbe = std::make_unique<InputProbe>(plugin);
    s_pProbe = pProbe.get();
    return pProbe;
}

// Comparing floats with == would treat -0.0 and 0.0 as equal and a NaN as unequal to itself;
// comparing bits avoids both.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The bits of every sample, with 0 for the non-finite ones.
std::vector<uint32_t> ZeroedBits(const std::vector<float>& v)
{
    std::vector<uint32_t> bits;
    for (float f : v)
        bits.push_back(Bits(std::isfinite(f) ? f : 0.0f));
    return bits;
}

// Keeps the bits of non-finite samples too, which is how the test sees that the host's NaNs were
// left exactly as they were.
std::vector<uint32_t> AllBits(const std::vector<float>& v)
{
    std::vector<uint32_t> bits;
    for (float f : v)
        bits.push_back(Bits(f));
    return bits;
}

// Non-finite host samples reach neither the chain, nor the dry copies (the
// bypassed output), nor the side chain, whose host buffers stay as they were;
// every finite sample, signed zero and denormal included, keeps its bits.
TEST(ScrallTransformBaseInput, NonFiniteHostSamplesAreZeroedAndCounted)
{
    TemporaryPreferences preferences{"transform-input-test"};
    // Has to come before the plug-in is built, since its construction calls the maker and thereby
    // sets s_pProbe.
    SetTransformMaker(&MakeInputProbe);
    auto pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, 48000.0f, 1);
    ASSERT_NE(s_pProbe, nullptr);
    InputProbe& probe = *s_pProbe;

    const float kValues[] = {NAN, 0.3f, INFINITY, -0.0f, 1e-40f, -INFINITY, FLT_MAX, -FLT_MAX, FLT_MIN, -NAN, -0.7f};
    const size_t kValueCount = sizeof kValues / sizeof kValues[0];
    const size_t kFrames = 9000;
    // Gives the same samples for the same channel each time, so expected data can be made again
    // after the in-place processing. Every fifth sample is a special value, shifted by three per
    // channel: sample 5 of channel 1 takes entry (1 + 3) % 11 = 4, the denormal.
    auto signal = [&](size_t uChannel) {
        std::vector<float> v(kFrames);
        for (size_t i = 0; i < kFrames; ++i)
            v[i] = i % 5 == 0 ? kValues[(i / 5 + 3 * uChannel) % kValueCount] : 0.1f * float(i % 17) - 0.8f;
        return v;
    };
    std::vector<std::vector<float>> sidechain = {signal(2), signal(3), signal(4)};
    const std::vector<std::vector<float>> sidechainBefore = sidechain;
    // Counts over all five channels, because the side chain's non-finite samples are counted along
    // with the main ones.
    uint64_t uNonFinite = 0;
    for (size_t c = 0; c < 5; ++c)
        for (float f : signal(c))
            uNonFinite += std::isfinite(f) ? 0 : 1;

    // An active chain that reads no dry copy gets none made, and the same input.
    const struct {
        bool bBypass, bReadsDry;
    } kModes[] = {{false, true}, {false, false}, {true, true}};
    uint64_t uPasses = 0;
    for (const auto& mode : kModes) {
        const bool bBypass = mode.bBypass;
        SCOPED_TRACE(bBypass ? "bypassed" : mode.bReadsDry ? "active" : "active, no dry copy");
        // The first block after a settle takes the bypass without a fade.
        probe.m_bBypass = bBypass;
        probe.m_bReadsDry = mode.bReadsDry;
        // Needed for each mode: otherwise the change to bypass would fade, and the chain would
        // still run during a pass expected to be fully bypassed.
        probe.Settle();
        for (auto* pRecord : {&probe.m_main, &probe.m_dry, &probe.m_sidechain})
            for (auto& channel : *pRecord)
                channel.clear();
        std::vector<std::vector<float>> main = {signal(0), signal(1)};
        const uint32_t kBlocks[] = {1, 64, 512, 4096, 37};
        for (size_t uDone = 0, k = 0; uDone < kFrames; ++k) {
            // One round of sizes covers 4710 frames. In the second round the block of 4096 is cut
            // to the 3713 frames left, which ends the signal exactly at 9000.
            const uint32_t uFrames = uint32_t(std::min<size_t>(kBlocks[k % 5], kFrames - uDone));
            float* channels[2] = {main[0].data() + uDone, main[1].data() + uDone};
            float* sidechainChannels[3] = {sidechain[0].data() + uDone, sidechain[1].data() + uDone,
                                           sidechain[2].data() + uDone};
            float** const buses[1] = {sidechainChannels};
            const uint32_t uBusChannels = 3;
            pPlugin->onProcessInPlace(uFrames, channels, nullptr, false, false, 1, buses, &uBusChannels);
            uDone += uFrames;
        }
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const std::vector<uint32_t> expected = ZeroedBits(signal(c));
            // Holds for each mode: the active chain passes its input on unchanged, and in bypass
            // the dry signal comes out.
            EXPECT_EQ(AllBits(main[c]), expected) << "the output";
            // The records are filled by the chain, so they mean something only in passes where it
            // runs.
            if (!bBypass) {
                EXPECT_EQ(AllBits(probe.m_main[c]), expected) << "the chain's input";
            }
            if (!bBypass && mode.bReadsDry) {
                EXPECT_EQ(AllBits(probe.m_dry[c]), expected) << "the dry copy";
            }
        }
        for (size_t c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            if (!bBypass) {
                EXPECT_EQ(AllBits(probe.m_sidechain[c]), ZeroedBits(sidechain[c])) << "the side chain";
            }
            EXPECT_EQ(AllBits(sidechain[c]), AllBits(sidechainBefore[c])) << "the host's side-chain buffer";
        }
        // The count is a running total that Settle doesn't reset: after the second pass it is
        // twice uNonFinite. The bypassed pass adds the same amount, side chain included.
        EXPECT_EQ(probe.GetNonFiniteInputCount(), ++uPasses * uNonFinite);
    }

    pPlugin.reset();
    // The maker outlasts this test's plug-in, so it is cleared to keep plug-ins built later from
    // getting this probe.
    SetTransformMaker(nullptr);
}

} // namespace
