#include "dsp/filters/FilterNodeEngine.h"
#include "dsp/filters/FilterTypes.h"
#include "dsp/filters/MoogFilter.h"
#include "dsp/filters/RBJFilter.h"
#include "dsp/filters/SaturatedFilter.h"
#include "dsp/filters/SynthFilter.h"
#include "dsp/filters/VocalFormant.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <random>

using namespace DSP::FilterNode;
using DSP::ScrallShared::Filter::FilterState;
using DSP::ScrallShared::Filter::RBJFilter;
using Engine = FilterNodeEngine;

namespace {

std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// An engine with every node off but node 0.
std::unique_ptr<Engine> SingleNode(uint32_t uChannels, float fRate, uint32_t uType)
{
    auto p = std::make_unique<Engine>(uChannels, fRate, checked_value<unsigned>(7u));
    for (uint32_t n = 1; n < Engine::kNodeCount; ++n)
        p->SetNodeEnabled(n, false);
    p->SetFilterType(0, uType);
    p->SetNodeParam(0, Engine::kFrequency, 1000.0f);
    p->SetNodeParam(0, Engine::kQ, 2.0f);
    p->SetNodeParam(0, Engine::kResonance, 0.7f);
    return p;
}

void RunMono(Engine& e, std::vector<float>& mono, size_t uOffset, uint32_t uFrames)
{
    float* ch[1] = {mono.data() + uOffset};
    e.Process(uFrames, ch);
}

// One block through a stereo engine and through a four-channel one whose
// first two channels carry the same audio (x and y the other two): the
// stereo engine's channels must come out as the four-channel one's.
void RunStereoBesideFour(Engine& stereo, Engine& four, std::vector<float>& a, std::vector<float>& c,
                         std::vector<float>& x, std::vector<float>& y)
{
    std::vector<float> a4 = a, c4 = c;
    float* ch[2] = {a.data(), c.data()};
    float* ch4[4] = {a4.data(), c4.data(), x.data(), y.data()};
    stereo.Process(uint32_t(a.size()), ch);
    four.Process(uint32_t(a.size()), ch4);
    ASSERT_EQ(a, a4);
    ASSERT_EQ(c, c4);
    // The second channel's models leave the block as the four-channel
    // engine's do: in step with the first, the stereo engine may skip them.
    for (uint32_t n = 0; n < Engine::kNodeCount; ++n)
    {
        SCOPED_TRACE(n);
        const FilterState& s = *stereo.GetCurrentModel(n, 1);
        const FilterState& f = *four.GetCurrentModel(n, 1);
        EXPECT_TRUE(s.IsAlike(f));
        EXPECT_EQ(s.m_pLFOSmoother->m_current, f.m_pLFOSmoother->m_current);
        EXPECT_EQ(s.m_pLFOSmoother->m_bSnap, f.m_pLFOSmoother->m_bSnap);
        const auto* pS = dynamic_cast<const RBJFilter*>(&s);
        const auto* pF = dynamic_cast<const RBJFilter*>(&f);
        if (pS && pF)
        {
            EXPECT_TRUE(RBJFilter::AreTwins(*pS, *pF));
            EXPECT_EQ(pS->GetHandoverCount(), pF->GetHandoverCount());
        }
    }
}

} // namespace

TEST(FilterNodeEngine, ConstructionDefaults)
{
    Engine e(2, 44100.0f);
    const uint32_t kTypes[] = {3, 5, 5, 5, 5, 4};
    const float kFrequencies[] = {50, 160, 500, 1500, 5000, 11000};
    const float kTargets[] = {80, 260, 780, 2300, 6800, 15600};
    for (uint32_t n = 0; n < Engine::kNodeCount; ++n)
    {
        SCOPED_TRACE(n);
        for (uint32_t c = 0; c < 2; ++c)
        {
            const FilterState* m = e.GetCurrentModel(n, c);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m, static_cast<const FilterState*>(e.GetModelSet(n, c)->m_pRBJ.get()));
            EXPECT_EQ(m->m_uType, kTypes[n]);
            EXPECT_EQ(m->m_fFrequency, kFrequencies[n]);
            EXPECT_EQ(m->m_fTargetFrequency, kTargets[n]);
            EXPECT_EQ(m->m_fQ, 0.2f);
            EXPECT_EQ(m->m_fTargetGain, -4.0f);
            EXPECT_EQ(m->m_uTriggerType, 0u);
            EXPECT_EQ(m->m_fLFOPeriodMs, 1000.0f);
            EXPECT_EQ(m->m_pLFOSmoother->m_k, 0.01f);
        }
        // The 50 ms window at 44.1 kHz.
        EXPECT_EQ(e.GetCurrentModel(n, 0)->m_Window.size(), 2205u);
    }
    EXPECT_EQ(e.GetModelSet(0, 0)->m_pVocal->m_uType, 22u);
    EXPECT_EQ(e.GetModelSet(0, 0)->m_pSaturated->m_uType, 17u);
}

TEST(FilterNodeEngine, RefusalsLeaveTheNodeAsItWas)
{
    Engine e(2, 48000.0f);
    const FilterState* before = e.GetCurrentModel(1, 1);
    EXPECT_FALSE(e.SetFilterType(1, 23));
    EXPECT_FALSE(e.SetFilterType(1, 1000));
    EXPECT_EQ(e.GetCurrentModel(1, 1), before);
    EXPECT_EQ(before->m_uType, 5u);
    EXPECT_FALSE(e.SetNodeParam(1, 12, 5.0f));
    EXPECT_FALSE(e.SetNodeParam(6, 0, 5.0f));
    EXPECT_FALSE(e.SetNodeParam(1, 0, NAN));
    EXPECT_FALSE(e.SetNodeParam(1, 3, INFINITY));
    EXPECT_EQ(before->m_fFrequency, 160.0f);
    EXPECT_FALSE(e.SetTriggerType(1, 3));
    EXPECT_FALSE(e.SetLFOShape(1, 7));
    EXPECT_FALSE(e.SetLFOSyncRate(1, 22));
    EXPECT_FALSE(e.SetNodeEnabled(6, false));
    EXPECT_FALSE(e.GetMaxFrequency(6).IsValid());
    EXPECT_EQ(e.GetModulationValue(6), 0.0f);
    EXPECT_FALSE(e.IsSidechainEnabled(6));
    EXPECT_TRUE(e.GetTransferFunction(6, false).m_Coefficients.empty());
}

TEST(FilterNodeEngine, TypeChangesPickTheClassModelAndReportItsLimit)
{
    Engine e(1, 44100.0f);
    EXPECT_TRUE(e.SetFilterType(2, 6));
    EXPECT_EQ(e.GetCurrentModel(2, 0), static_cast<const FilterState*>(e.GetModelSet(2, 0)->m_pSynth.get()));
    EXPECT_NEAR(e.GetMaxFrequency(2).Get(), 44100 * 0.5 / 6.33, 1e-2);
    EXPECT_TRUE(e.SetFilterType(2, 9));
    EXPECT_FALSE(e.GetMaxFrequency(2).IsValid());
    EXPECT_TRUE(e.SetFilterType(2, 21));
    EXPECT_EQ(e.GetMaxFrequency(2).Get(), 20000.0f);
    // Settings travel with the node.
    EXPECT_EQ(e.GetCurrentModel(2, 0)->m_fFrequency, 500.0f);
    EXPECT_EQ(e.GetCurrentModel(2, 0)->m_fTargetFrequency, 780.0f);
    EXPECT_EQ(e.GetTransferFunction(2, false).m_Coefficients.size(), 60u);
}

// Coefficients follow the smoothers once per chunk, so the chunking shows
// in a glide: one block of 120 frames is exactly three calls of 50, 50, 20.
TEST(FilterNodeEngine, BlocksAreCutIntoChunksOfFifty)
{
    const std::vector<float> input = Noise(240, 3);
    auto make = [] {
        auto e = SingleNode(1, 48000.0f, 0);
        std::vector<float> warm(50, 0.0f);
        RunMono(*e, warm, 0, 50);
        e->SetNodeParam(0, Engine::kFrequency, 8000.0f);
        return e;
    };
    auto a = make(), b = make(), c = make();
    std::vector<float> xa(input), xb(input), xc(input);
    RunMono(*a, xa, 0, 120);
    RunMono(*b, xb, 0, 50);
    RunMono(*b, xb, 50, 50);
    RunMono(*b, xb, 100, 20);
    RunMono(*c, xc, 0, 60);
    RunMono(*c, xc, 60, 60);
    for (size_t i = 0; i < 120; ++i)
        ASSERT_EQ(xa[i], xb[i]) << i;
    bool bDiffers = false;
    for (size_t i = 0; i < 120; ++i)
        bDiffers |= xa[i] != xc[i];
    EXPECT_TRUE(bDiffers);
}

TEST(FilterNodeEngine, DisabledNodesPassAudioUnchanged)
{
    Engine e(2, 44100.0f);
    for (uint32_t n = 0; n < Engine::kNodeCount; ++n)
    {
        e.SetFilterType(n, 9 + n);
        e.SetNodeEnabled(n, false);
    }
    std::vector<float> l = Noise(300, 1), r = Noise(300, 2);
    const std::vector<float> l0 = l, r0 = r;
    float* ch[2] = {l.data(), r.data()};
    e.Process(300, ch);
    EXPECT_EQ(l, l0);
    EXPECT_EQ(r, r0);
}

TEST(FilterNodeEngine, SwitchingAwayAndBackResumesTheLadderMemory)
{
    const std::vector<float> input = Noise(600, 5);
    auto a = SingleNode(1, 44100.0f, 9), b = SingleNode(1, 44100.0f, 9);
    std::vector<float> xa(input), xb(input);
    RunMono(*a, xa, 0, 200);
    RunMono(*b, xb, 0, 200);
    a->SetFilterType(0, 6);
    RunMono(*a, xa, 200, 200);
    a->SetFilterType(0, 9);
    RunMono(*a, xa, 400, 200);
    std::vector<float> xb2(input.begin() + 400, input.end());
    RunMono(*b, xb2, 0, 200);
    for (size_t i = 0; i < 200; ++i)
        ASSERT_EQ(xa[400 + i], xb2[i]) << i;
}

TEST(FilterNodeEngine, MonoEngineUsesChannelZeroOnly)
{
    auto e = SingleNode(1, 44100.0f, 14);
    std::vector<float> x = Noise(500, 9);
    RunMono(*e, x, 0, 500);
    for (float v : x)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(FilterNodeEngine, LFOPeriods)
{
    const struct {
        bool bSync; uint32_t uRate; checked_value<double> tempo; checked_value<unsigned> num, den; uint32_t uSamples;
    } kCases[] = {
        {false, 13, {}, {}, {}, 48000},                     // 1000 ms free-running
        {true, 13, {}, {}, {}, 24000},                      // no tempo: 120 BPM, a quarter is 500 ms
        {true, 18, 120.0, 3u, 4u, 72000},                   // one bar of 3/4 lasts 1.5 s
        {true, 21, 120.0, 3u, 4u, 576000},                  // eight of them
        {true, 2, 90.0, 4u, 4u, 1333},                      // 1/24 quarter at 90 BPM
        {true, 19, 120.0, {}, 0u, 768000},                  // denominator 0 counts as 1: 16 quarters a bar
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.uRate);
        Engine e(1, 48000.0f);
        e.SetLFOSyncEnabled(0, c.bSync);
        e.SetLFOSyncRate(0, c.uRate);
        e.SetHostContext(c.tempo, {}, c.num, c.den, {}, {});
        EXPECT_EQ(e.ComputeLFOPeriod(0), c.uSamples);
    }
}

TEST(FilterNodeEngine, SyncedPhaseLocksToTheHostPosition)
{
    // 3/4 at 120 BPM, 48 kHz: 72000 samples a bar.
    const struct {
        uint32_t uRate; checked_value<double> w, C, ticks; uint32_t uExpected;
    } kCases[] = {
        {12, 3.0, 1000.0, {}, (72000 + 71000) % 36000},
        {14, 6.0, 0.0, {}, 3 * 72000 % 16000},               // bar start: (bars + 1) * t
        {12, {}, {}, 3.5 * 960, (72000 + 12000) % 36000},  // from ticks: 3.5 quarters in
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.uRate);
        auto e = SingleNode(1, 48000.0f, 0);
        e->SetTriggerType(0, kTriggerLFO);
        e->SetLFOSyncEnabled(0, true);
        e->SetLFOSyncRate(0, c.uRate);
        e->SetHostContext(120.0, c.C, 3u, 4u, c.w, c.ticks);
        std::vector<float> x(50, 0.0f);
        RunMono(*e, x, 0, 50);
        const uint32_t P = e->ComputeLFOPeriod(0);
        EXPECT_EQ(e->GetCurrentModel(0, 0)->m_uLFOPhase, (c.uExpected + 50) % P);
    }
}

TEST(FilterNodeEngine, NegativeDistanceToTheBarNeverLocks)
{
    auto e = SingleNode(1, 48000.0f, 0);
    e->SetTriggerType(0, kTriggerLFO);
    e->SetLFOSyncEnabled(0, true);
    e->SetHostContext(120.0, -5.0, 4u, 4u, 7.0, {});
    std::vector<float> x(120, 0.0f);
    RunMono(*e, x, 0, 120);
    EXPECT_EQ(e->GetCurrentModel(0, 0)->m_uLFOPhase, 120u);
}

TEST(FilterNodeEngine, SampleAndHoldDrawsOncePerPeriodFromTheSeededGenerator)
{
    auto run = [](unsigned seed) {
        Engine e(1, 48000.0f, checked_value<unsigned>(seed));
        e.SetTriggerType(0, kTriggerLFO);
        e.SetLFOShape(0, kShapeSampleHold);
        e.SetNodeParam(0, Engine::kLFOPeriod, 1000.0f * 200.0f / 48000.0f); // 200 samples
        std::vector<float> targets;
        std::vector<float> x(50, 0.0f);
        for (int i = 0; i < 16; ++i)
        {
            RunMono(e, x, 0, 50);
            targets.push_back(e.GetCurrentModel(0, 0)->m_pLFOSmoother->m_target);
        }
        return targets;
    };
    const std::vector<float> a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // New values in the chunks where the period ends (phase 150 + 50 = 200).
    for (size_t i = 1; i < a.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (i % 4 == 3)
            EXPECT_NE(a[i], a[i - 1]);
        else
            EXPECT_EQ(a[i], a[i - 1]);
        EXPECT_GE(a[i], 0.0f);
        EXPECT_LE(a[i], 1.0f);
    }
}

TEST(FilterNodeEngine, LFOPeriodOfZeroLeavesTheNodeUntouched)
{
    auto e = SingleNode(1, 48000.0f, 0);
    e->SetTriggerType(0, kTriggerLFO);
    e->SetNodeParam(0, Engine::kLFOPeriod, 0.0f);
    std::vector<float> x = Noise(100, 4);
    const std::vector<float> x0 = x;
    RunMono(*e, x, 0, 100);
    EXPECT_EQ(x, x0);
}

TEST(FilterNodeEngine, LFOSweepsBetweenBaseAndTarget)
{
    auto e = SingleNode(1, 48000.0f, 0);
    e->SetNodeParam(0, Engine::kTargetFrequency, 5000.0f);
    e->SetTriggerType(0, kTriggerLFO);
    e->SetLFOShape(0, kShapeSquare);
    e->SetNodeParam(0, Engine::kLFOPeriod, 100.0f); // 4800 samples
    std::vector<float> x(4800, 0.0f);
    RunMono(*e, x, 0, 2400);
    // First half: the square is 0, the node sits at its base.
    EXPECT_NEAR(e->GetModulationValue(0), 0.0f, 1e-6f);
    RunMono(*e, x, 2400, 2400);
    EXPECT_NEAR(e->GetModulationValue(0), 1.0f, 1e-3f);
    EXPECT_NEAR(e->GetCurrentModel(0, 0)->m_pFrequencySmoother->m_target, 5000.0f, 5.0f);
}

TEST(FilterNodeEngine, EnvelopeAttacksHoldsAndReleases)
{
    auto e = SingleNode(1, 48000.0f, 0);
    e->SetTriggerType(0, kTriggerEnvelope);
    e->SetNodeParam(0, Engine::kThreshold, -20.0f);
    e->SetNodeParam(0, Engine::kAttack, 10.0f);   // 9.6 chunks
    e->SetNodeParam(0, Engine::kRelease, 100.0f); // 96 chunks
    const FilterState& m0 = *e->GetCurrentModel(0, 0);
    EXPECT_FLOAT_EQ(m0.m_fThresholdEnergy, 0.01f * 2400.0f);
    std::vector<float> loud(50, 1.0f);
    RunMono(*e, loud, 0, 50);
    // Mono detector: 1.5 x^2, extrapolated from 50 of 2400 slots.
    EXPECT_EQ(m0.m_uEnvelopeState, 1u);
    EXPECT_NEAR(m0.m_fEnvelopeLevel, 1.0f / 9.6f, 1e-6f);
    for (int i = 0; i < 9; ++i)
    {
        std::fill(loud.begin(), loud.end(), 1.0f);
        RunMono(*e, loud, 0, 50);
    }
    EXPECT_EQ(m0.m_uEnvelopeState, 3u);
    EXPECT_EQ(e->GetModulationValue(0), 1.0f);
    // Silence: the window empties, then the level falls over the release.
    std::vector<float> quiet(50, 0.0f);
    int chunks = 0;
    while (m0.m_uEnvelopeState != 2 && chunks < 200)
    {
        std::fill(quiet.begin(), quiet.end(), 0.0f);
        RunMono(*e, quiet, 0, 50);
        ++chunks;
    }
    ASSERT_EQ(m0.m_uEnvelopeState, 2u);
    int releaseChunks = 1;
    while (m0.m_uEnvelopeState == 2 && releaseChunks < 500)
    {
        std::fill(quiet.begin(), quiet.end(), 0.0f);
        RunMono(*e, quiet, 0, 50);
        ++releaseChunks;
    }
    EXPECT_EQ(m0.m_uEnvelopeState, 0u);
    EXPECT_NEAR(releaseChunks, 96, 2);
    EXPECT_EQ(e->GetModulationValue(0), 0.0f);
}

// The sidechain buffer keeps 4096 frames: a longer block reads silence past
// them instead of reading beyond the buffer.
TEST(FilterNodeEngine, SidechainBlocksLongerThanTheBuffer)
{
    auto e = SingleNode(2, 48000.0f, 0);
    e->SetTriggerType(0, kTriggerEnvelope);
    e->SetSidechainEnabled(0, true);
    e->SetNodeParam(0, Engine::kThreshold, -30.0f);
    EXPECT_TRUE(e->IsSidechainEnabled(0));
    std::vector<float> side(9000, 1.0f);
    const float* sc[1] = {side.data()};
    e->SetSidechainInput(0, 9000, sc, 1);
    std::vector<float> l(9000, 0.0f), r(9000, 0.0f);
    float* ch[2] = {l.data(), r.data()};
    e->Process(9000, ch);
    // Driven by the sidechain though the input is silent.
    EXPECT_GT(e->GetCurrentModel(0, 0)->m_fEnvelopeLevel, 0.0f);
    EXPECT_EQ(e->GetCurrentModel(0, 1)->m_pSidechain.get()[4095], 1.0f);
}

// Each node and channel has a sidechain buffer of its own, of the full
// length, that starts silent: feeding one leaves every other as it was.
TEST(FilterNodeEngine, SidechainBuffersAreSeparateAndStartSilent)
{
    const uint32_t kNodes = Engine::kNodeCount;
    Engine e(2, 48000.0f, checked_value<unsigned>(7u));
    const uint32_t n = FilterState::kSidechainLength;
    for (uint32_t uNode = 0; uNode < kNodes; ++uNode)
        for (uint32_t c = 0; c < 2; ++c) {
            const float* p = e.GetCurrentModel(uNode, c)->m_pSidechain.get();
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(std::all_of(p, p + n, [](float f) { return f == 0.0f; })) << uNode << " " << c;
        }
    std::vector<std::vector<float>> vFeeds;
    for (uint32_t uNode = 0; uNode < kNodes; ++uNode) {
        vFeeds.assign(2, std::vector<float>(n));
        for (uint32_t c = 0; c < 2; ++c)
            std::fill(vFeeds[c].begin(), vFeeds[c].end(), float(1 + 2 * uNode + c));
        const float* ppFeeds[2] = {vFeeds[0].data(), vFeeds[1].data()};
        e.SetSidechainInput(uNode, n, ppFeeds, 2);
    }
    for (uint32_t uNode = 0; uNode < kNodes; ++uNode)
        for (uint32_t c = 0; c < 2; ++c) {
            const float* p = e.GetCurrentModel(uNode, c)->m_pSidechain.get();
            const float fExpected = float(1 + 2 * uNode + c);
            EXPECT_TRUE(std::all_of(p, p + n, [fExpected](float f) { return f == fExpected; })) << uNode << " " << c;
        }
}

TEST(FilterNodeEngine, ResetClearsDetectorAndEnvelope)
{
    auto e = SingleNode(1, 48000.0f, 0);
    e->SetTriggerType(0, kTriggerEnvelope);
    std::vector<float> x(500, 1.0f);
    RunMono(*e, x, 0, 500);
    EXPECT_GT(e->GetModulationValue(0), 0.0f);
    e->Reset();
    const FilterState& m0 = *e->GetCurrentModel(0, 0);
    EXPECT_EQ(m0.m_fEnvelopeLevel, 0.0f);
    EXPECT_EQ(m0.m_uWindowPosition, 0u);
    EXPECT_EQ(m0.m_dWindowSum, 0.0);
}

// A type change hands the node's one window to the next model, filled as
// it was and in the storage reserved up front; the model left holds none.
TEST(FilterNodeEngine, TypeChangesMoveTheDetectorWindow)
{
    auto e = SingleNode(2, 48000.0f, 0);
    e->SetTriggerType(0, kTriggerEnvelope);
    std::vector<float> l(700), r(700);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = 0.001f * float(i % 97);
        r[i] = -0.002f * float(i % 13);
    }
    float* channels[] = {l.data(), r.data()};
    e->Process(700, channels);
    const ZeroPageVector<float>& window = e->GetCurrentModel(0, 0)->m_Window;
    const std::vector<float> expected(window.begin(), window.end());
    const float* pStorage = e->GetCurrentModel(0, 0)->m_Window.data();
    const uint32_t uPosition = e->GetCurrentModel(0, 0)->m_uWindowPosition;
    ASSERT_EQ(expected.size(), 2400u);
    for (uint32_t uType : {9u, 22u, 6u, 14u, 0u})
    {
        SCOPED_TRACE(uType);
        const FilterState* pBefore = e->GetCurrentModel(0, 0);
        ASSERT_TRUE(e->SetFilterType(0, uType));
        const FilterState& m0 = *e->GetCurrentModel(0, 0);
        ASSERT_NE(&m0, pBefore);
        EXPECT_EQ(std::vector<float>(m0.m_Window.begin(), m0.m_Window.end()), expected);
        EXPECT_EQ(m0.m_Window.data(), pStorage);
        EXPECT_EQ(m0.m_uWindowPosition, uPosition);
        EXPECT_TRUE(pBefore->m_Window.empty());
    }
}

// A 0 dB threshold against DC: a mono detector weighs the square by 1.5,
// a stereo one adds channels 0 and 1 and ignores the rest; with the
// sidechain on both detector channels read the first sidechain channel.
TEST(FilterNodeEngine, DetectorWeighting)
{
    const struct {
        const char* pName; uint32_t uChannels; float fLevel0, fLevel1; bool bSidechain; bool bTriggers;
    } kCases[] = {
        {"mono 0.9 (1.215)", 1, 0.9f, 0.0f, false, true},
        {"mono 0.8 (0.96)", 1, 0.8f, 0.0f, false, false},
        {"stereo 0.7 (0.98)", 2, 0.7f, 0.7f, false, false},
        {"stereo 0.72 (1.037)", 2, 0.72f, 0.72f, false, true},
        {"three channels, third ignored", 3, 0.7f, 0.7f, false, false},
        {"sidechain 0.75 twice (1.125)", 2, 0.75f, 0.0f, true, true},
        {"sidechain 0.7 twice (0.98)", 2, 0.7f, 0.0f, true, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pName);
        Engine e(c.uChannels, 48000.0f);
        e.SetTriggerType(0, kTriggerEnvelope);
        e.SetSidechainEnabled(0, c.bSidechain);
        std::vector<std::vector<float>> buffers(c.uChannels, std::vector<float>(50));
        std::vector<float*> ch;
        for (uint32_t i = 0; i < c.uChannels; ++i)
        {
            const float v = c.bSidechain ? 0.0f : i == 0 ? c.fLevel0 : i == 1 ? c.fLevel1 : 1.0f;
            std::fill(buffers[i].begin(), buffers[i].end(), v);
            ch.push_back(buffers[i].data());
        }
        std::vector<float> s0(50, c.fLevel0), s1(50, c.fLevel1);
        const float* sc[2] = {s0.data(), s1.data()};
        e.SetSidechainInput(0, 50, sc, 2);
        e.Process(50, ch.data());
        EXPECT_EQ(e.GetCurrentModel(0, 0)->m_uEnvelopeState, c.bTriggers ? 1u : 0u);
    }
}

TEST(FilterNodeEngine, NoiseShapeGlidesOverOnePeriod)
{
    Engine e(1, 48000.0f, checked_value<unsigned>(5u));
    e.SetTriggerType(0, kTriggerLFO);
    e.SetLFOShape(0, kShapeNoise);
    EXPECT_EQ(e.GetCurrentModel(0, 0)->m_pLFOSmoother->m_k, 0.001f);
    e.SetNodeParam(0, Engine::kLFOPeriod, 1000.0f * 100.0f / 48000.0f); // 100 samples
    std::vector<float> x(100, 0.0f);
    RunMono(e, x, 0, 50);
    RunMono(e, x, 50, 50);
    EXPECT_FLOAT_EQ(e.GetCurrentModel(0, 0)->m_pLFOSmoother->m_k, float(1.0 - std::exp(-1.0 / 100.0)));
}

// A stereo engine runs neighbouring nodes of the standard designs together,
// each chunk through all of them; an engine of four channels runs them one
// after the other. Its detectors and LFOs read channels 0 and 1 as a stereo
// engine's do, so those two channels must come out bit for bit alike
// through glides, LFO sweeps, an envelope that attacks, holds and releases,
// a node that a run skips, and type changes that break a run.
TEST(FilterNodeEngine, NodesRunTogetherGiveWhatTheyGiveOneAfterTheOther)
{
    const auto configure = [](Engine& e) {
        e.SetTriggerType(1, kTriggerLFO);
        e.SetNodeParam(1, Engine::kLFOPeriod, 143.0f);
        e.SetNodeParam(1, Engine::kGain, 6.0f);
        e.SetTriggerType(2, kTriggerLFO);
        e.SetLFOShape(2, kShapeTriangle);
        e.SetNodeParam(2, Engine::kLFOPeriod, 37.0f);
        e.SetNodeParam(2, Engine::kTargetQ, 3.0f);
        e.SetTriggerType(3, kTriggerEnvelope);
        e.SetNodeParam(3, Engine::kThreshold, -12.0f);
        e.SetNodeParam(3, Engine::kAttack, 10.0f);
        e.SetNodeParam(3, Engine::kRelease, 30.0f);
        e.SetNodeParam(3, Engine::kGain, -3.0f);
        e.SetNodeParam(3, Engine::kTargetGain, 9.0f);
        e.SetTriggerType(4, kTriggerLFO);
        e.SetNodeParam(4, Engine::kLFOPeriod, 0.001f); // a period of 0: untouched
    };
    Engine stereo(2, 48000.0f, checked_value<unsigned>(1u));
    Engine four(4, 48000.0f, checked_value<unsigned>(1u));
    configure(stereo);
    configure(four);
    const uint32_t kBlocks[] = {1, 37, 64, 333, 512, 4096, 50, 7};
    const auto l = Noise(4096 * 8, 1), r = Noise(4096 * 8, 2), o = Noise(4096 * 8, 3);
    size_t uPos = 0;
    bool bHeld = false, bReleased = false;
    for (int b = 0; b < 42; ++b)
    {
        SCOPED_TRACE(b);
        if (b == 4)
            for (Engine* e : {&stereo, &four})
            {
                e->SetNodeParam(0, Engine::kFrequency, 900.0f);
                e->SetNodeParam(5, Engine::kGain, 9.0f);
            }
        if (b == 12)
            for (Engine* e : {&stereo, &four})
                e->SetFilterType(2, 0);
        if (b == 16)
            for (Engine* e : {&stereo, &four})
                e->SetFilterType(5, 9); // a ladder ends the run before it
        if (b == 38)
            for (Engine* e : {&stereo, &four})
                e->SetNodeEnabled(3, false);
        const uint32_t n = kBlocks[b % 8];
        // Loud and quiet stretches move the envelope up and down; the long
        // quiet one lets its glides come to rest before the next attack.
        const float fLevel = (b < 10 || b >= 34 || (b >= 16 && b < 19)) ? 1.0f : 0.05f;
        if (b == 34)
        {
            EXPECT_TRUE(stereo.GetCurrentModel(3, 0)->IsQuiet());
        }
        std::vector<float> a(n), c(n), x(n), y(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            a[i] = fLevel * l[uPos + i];
            c[i] = fLevel * r[uPos + i];
            x[i] = o[uPos + i];
            y[i] = -o[uPos + i];
        }
        uPos += n;
        ASSERT_NO_FATAL_FAILURE(RunStereoBesideFour(stereo, four, a, c, x, y));
        EXPECT_EQ(stereo.GetModulationValue(3), four.GetModulationValue(3));
        bHeld = bHeld || stereo.GetModulationValue(3) == 1.0f;
        bReleased = bReleased || (bHeld && stereo.GetModulationValue(3) < 0.5f);
    }
    EXPECT_TRUE(bHeld && bReleased);
}

// The detector listens to its node's input: what the nodes before it left
// of each chunk, not the block as it entered the engine.
TEST(FilterNodeEngine, EnvelopeHearsTheNodesBeforeIt)
{
    for (bool bHighPass : {false, true})
    {
        SCOPED_TRACE(bHighPass);
        Engine e(2, 48000.0f, checked_value<unsigned>(1u));
        e.SetFilterType(0, 1);
        e.SetNodeParam(0, Engine::kFrequency, 15000.0f);
        e.SetNodeParam(0, Engine::kQ, 0.7f);
        e.SetNodeEnabled(0, bHighPass);
        e.SetTriggerType(1, kTriggerEnvelope);
        e.SetNodeParam(1, Engine::kThreshold, -20.0f);
        e.SetNodeParam(1, Engine::kAttack, 10.0f);
        // A loud 100 Hz tone, which the high-pass removes.
        std::vector<float> a(512), b(512);
        for (int blk = 0; blk < 20; ++blk)
        {
            for (size_t i = 0; i < a.size(); ++i)
                a[i] = b[i] = 0.9f * float(std::sin(2.0 * 3.141592653589793 * 100.0 * double(blk * 512 + i) / 48000.0));
            float* ch[2] = {a.data(), b.data()};
            e.Process(512, ch);
        }
        if (bHighPass)
            EXPECT_EQ(e.GetModulationValue(1), 0.0f);
        else
            EXPECT_EQ(e.GetModulationValue(1), 1.0f);
    }
}

// Peaks and shelves at 0 dB, and peaks above the Nyquist frequency, hand
// their input on unchanged, so a stereo run leaves them out, and a block in
// which nothing moves goes through in one pass; the four-channel engine runs
// every section. The two agree while a node rises from 0 dB, when its glide
// crosses the Nyquist frequency with audio in its registers, and while it
// comes back to 0 dB.
TEST(FilterNodeEngine, LevelNodesLeftOutOfARunGiveWhatRunningThemGives)
{
    Engine stereo(2, 32000.0f, checked_value<unsigned>(1u));
    Engine four(4, 32000.0f, checked_value<unsigned>(1u));
    const uint32_t kBlocks[] = {512, 1, 64, 4096, 333};
    const auto l = Noise(4096, 1), r = Noise(4096, 2);
    for (int b = 0; b < 40; ++b)
    {
        SCOPED_TRACE(b);
        for (Engine* e : {&stereo, &four})
        {
            if (b == 5)
                e->SetNodeParam(3, Engine::kGain, 6.0f);
            if (b == 15)
                e->SetNodeParam(3, Engine::kFrequency, 20000.0f);
            if (b == 25)
            {
                e->SetNodeParam(3, Engine::kFrequency, 1500.0f);
                e->SetNodeParam(3, Engine::kGain, 0.0f);
            }
        }
        const uint32_t n = kBlocks[b % 5];
        const std::vector<float> in(l.begin(), l.begin() + n);
        std::vector<float> a = in, c(r.begin(), r.begin() + n), x = a, y = c;
        ASSERT_NO_FATAL_FAILURE(RunStereoBesideFour(stereo, four, a, c, x, y));
        if (b < 5)
        {
            ASSERT_EQ(a, in) << "every node at 0 dB";
        }
    }
}
