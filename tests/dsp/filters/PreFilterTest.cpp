/*
 * Drives a six-node filter element through its parameters, audio, editor queries and saved state.
 * Audio takes one of three paths: the separate audition filter while that is active, the node
 * engine when neither bypass nor solo/mute is on, or straight through. The element starts
 * bypassed, so tests that need the nodes to run turn bypass off first. Parameters have a
 * processing and a UI side; changes made on the UI side show up in the engine without any audio
 * being run, while modulation values go the other way and arrive only when the UI commands are
 * pumped.
 */
#include "dsp/filters/PreFilter.h"

#include "dsp/filters/AltSolo.h"
#include "dsp/filters/FilterNodeEngine.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "base/ConfigFile.h"
#include "dsp/framework/ElementState.h"
#include "dsp/framework/RecordingHost.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using DSP::PreFilter::PreFilter;

namespace {

constexpr DSP::ElementThreadID kProcessing = 0;
constexpr DSP::ElementThreadID kUI = 1;
// A format value and not a channel count: the buffers used with it hold two channels.
constexpr uint32_t kStereo = 1;
const float kRates[] = {44100.0f, 48000.0f, 96000.0f};

class PreFilterTest : public ::testing::Test {
protected:
    // The preference test opens its stores under this same name.
    PreFilterTest() : m_prefs("prefilter-test") {}

    // The suffix becomes part of the element's name, as in PreFilter 1, and preferences are stored
    // under that name. Two elements made with the same suffix therefore share them.
    std::unique_ptr<PreFilter> Make(float fRate = 48000.0f, const char* pSuffix = " 1")
    {
        return std::make_unique<PreFilter>(&m_host, kStereo, pSuffix, fRate);
    }

    TemporaryPreferences m_prefs;
    // Outlives the elements, which are local to the test bodies and hold its address.
    RecordingHost m_host;
};

// Two channels of a sine, processed in blocks of 512.
struct StereoBuffer
{
    StereoBuffer(uint32_t uFrames, float fFreq, float fRate) : m_left(uFrames), m_right(uFrames)
    {
        // The peak is 0.5, the reference for the level checks in the tests.
        for (uint32_t i = 0; i < uFrames; ++i)
            m_left[i] = m_right[i] = 0.5f * std::sin(2.0 * M_PI * fFreq * i / fRate);
        // Left and right are equal here, so one copy serves as the reference for both.
        m_original = m_left;
    }
    // Filters in place, so a second call would process audio that is already filtered. That is why
    // the tests build a new buffer for each measurement.
    void ProcessThrough(DSP::Element& element)
    {
        for (uint32_t uDone = 0; uDone < m_left.size(); uDone += 512) {
            // The last block may be short: 22050 frames make 43 full blocks and one of 34.
            const uint32_t uCount = std::min<uint32_t>(512, m_left.size() - uDone);
            float* channels[] = {m_left.data() + uDone, m_right.data() + uDone};
            element.Process(uCount, channels);
        }
    }
    // Peak of the left channel over its last quarter.
    float TailPeak() const
    {
        // Skips the first three quarters, where the filter is still settling or ringing from an
        // earlier tone, and so measures the steady level.
        float fPeak = 0.0f;
        for (size_t i = m_left.size() * 3 / 4; i < m_left.size(); ++i)
            fPeak = std::max(fPeak, std::fabs(m_left[i]));
        return fPeak;
    }
    std::vector<float> m_left, m_right, m_original;
};

TEST_F(PreFilterTest, RegistersTheNodeParametersInBandMajorLayout)
{
    auto pElement = Make();
    EXPECT_EQ(pElement->GetName(), String("PreFilter 1"));
    // Seven parameters for the whole element plus 19 for each of six nodes: 7 + 114 = 121.
    ASSERT_EQ(pElement->GetParamCount(), 121u);
    // Node parameters are grouped by parameter, then by node: the index is 7 + parameter * 6 +
    // node. Filter Q is parameter 3, so node 2 gets 27.
    EXPECT_EQ(pElement->GetParamIndex(2, PreFilter::kFilterQ), 2u + 7u + 3u * 6u);

    struct Case { uint32_t uIndex; const char* pName; };
    const Case cases[] = {
        {0, "Alt Solo Freq"}, {6, "Show gridlines"},
        {7, "Filter Type: Filter 1"}, {12, "Filter Type: Filter 6"},
        {13, "Filter Freq: Filter 1"}, {79, "LFO Sync Rate: Filter 1"},
        {85, "LFO Sync Enable: Filter 1"}, {91, "Envelope Threshold: Filter 1"},
        {114, "Envelope Sidechain: Filter 6"}, {115, "Enabled: Filter 1"}, {120, "Enabled: Filter 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(pElement->GetParamName(c.uIndex), String(c.pName));
    }
    for (uint32_t u = 0; u < 121; ++u)
        EXPECT_FALSE(pElement->GetParamName(u).IsEmpty()) << u;

    // 0 is kept in the saved state, 1 in the preferences and 2 in neither. The preference test at
    // the end relies on this split.
    EXPECT_EQ(pElement->GetParamInfo("Alt Solo Freq").GetPersistence(), 2);
    EXPECT_EQ(pElement->GetParamInfo("Alt Solo Q").GetPersistence(), 1);
    EXPECT_EQ(pElement->GetParamInfo("Show gridlines").GetPersistence(), 1);
    EXPECT_EQ(pElement->GetParamInfo("Bypass").GetPersistence(), 0);
    EXPECT_EQ(pElement->GetParamInfo("Alt Solo Freq").GetUnits(), String("Hz"));
}

TEST_F(PreFilterTest, NodesStartFromTheirDefaultsOnBothSides)
{
    auto pElement = Make();
    // Type 3 is a low shelf and 5 a peak. The tables are indexed by node from 0, while the
    // parameter names count from Filter 1.
    const unsigned int types[] = {3, 5, 5, 5, 5, 4};
    const float freqs[] = {50, 160, 500, 1500, 5000, 11000};
    const float targets[] = {80, 260, 780, 2300, 6800, 15600};
    const DSP::FilterNode::FilterNodeEngine& engine = pElement->GetProcessingEngine();
    for (uint32_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        // Both sides are read, as a default applied to one side alone would leave the editor and
        // the audio apart.
        for (DSP::ElementThreadID thread : {kProcessing, kUI}) {
            EXPECT_EQ(pElement->GetEnumParam(thread, PreFilter::NodeParamIndex(n, PreFilter::kFilterType)), types[n]);
            EXPECT_EQ(pElement->GetFloatParam(thread, PreFilter::NodeParamIndex(n, PreFilter::kFilterFreq)), freqs[n]);
            EXPECT_EQ(pElement->GetFloatParam(thread, PreFilter::NodeParamIndex(n, PreFilter::kFilterTargetFreq)),
                      targets[n]);
            EXPECT_TRUE(pElement->GetBoolParam(thread, PreFilter::NodeParamIndex(n, PreFilter::kEnabled)));
            EXPECT_EQ(pElement->GetEnumParam(thread, PreFilter::NodeParamIndex(n, PreFilter::kLFOSyncRate)), 13u);
        }
        const auto* pModel = engine.GetCurrentModel(n, 0);
        ASSERT_NE(pModel, nullptr);
        EXPECT_FLOAT_EQ(pModel->m_fLFOPeriodMs, 500.0f) << "LFO Freq 2 Hz is a 500 ms period";
        EXPECT_TRUE(pModel->m_bEnabled);
    }
}

TEST_F(PreFilterTest, LFOFrequencyReachesTheEngineAsAPeriod)
{
    auto pElement = Make();
    const uint32_t uIndex = PreFilter::NodeParamIndex(3, PreFilter::kLFOFreq);
    struct Case { float fHz; float fMs; };
    // The period is 1000 / Hz after limiting the frequency to 0.05 to about 30 Hz. So 100 Hz gives
    // the same 33.3 ms as the upper limit, and 0 Hz gives the finite 20000 ms of the lower one.
    const Case cases[] = {{2.0f, 500.0f}, {0.05f, 20000.0f}, {30.000002f, 33.333332f}, {100.0f, 33.333332f},
                          {0.0f, 20000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fHz);
        pElement->SetFloatParam(kUI, uIndex, c.fHz);
        // The tolerance is relative, one part in a thousand: 0.5 ms at 500 ms and 20 ms at 20000
        // ms.
        EXPECT_NEAR(pElement->GetProcessingEngine().GetCurrentModel(3, 0)->m_fLFOPeriodMs, c.fMs, 1e-3f * c.fMs);
    }
}

TEST_F(PreFilterTest, BypassAndSoloMutePassAudioUntouched)
{
    auto pElement = Make();
    EXPECT_FALSE(pElement->IsEnabled(kProcessing));
    EXPECT_FALSE(pElement->IsEnabled(kUI));
    // A boost on node 3 makes the filter audible once it runs.
    pElement->SetFloatParam(kUI, PreFilter::NodeParamIndex(2, PreFilter::kFilterGain), 12.0f);

    StereoBuffer bypassed(4096, 500.0f, 48000.0f);
    bypassed.ProcessThrough(*pElement);
    // Compared exactly, since a bypassed element must not touch a single sample, not even by
    // rounding.
    EXPECT_EQ(bypassed.m_left, bypassed.m_original);

    pElement->SetBoolParam(kUI, PreFilter::kBypass, false);
    EXPECT_TRUE(pElement->IsEnabled(kProcessing));
    StereoBuffer running(4096, 500.0f, 48000.0f);
    running.ProcessThrough(*pElement);
    // The input peak is 0.5 and 12 dB is a factor of about 3.98, so the settled level is close to
    // 2. The limit of 1.5 still rules out an element that passes audio unchanged.
    EXPECT_GT(running.TailPeak(), 1.5f) << "+12 dB at the peak's centre";

    // Bypass stays off here, so this shows that solo/mute is enough by itself to stop the
    // processing.
    pElement->SetBoolParam(kUI, PreFilter::kSoloMute, true);
    EXPECT_FALSE(pElement->IsEnabled(kProcessing));
    EXPECT_FALSE(pElement->IsEnabled(kUI));
    StereoBuffer muted(4096, 500.0f, 48000.0f);
    muted.ProcessThrough(*pElement);
    EXPECT_EQ(muted.m_left, muted.m_original);
    EXPECT_EQ(muted.m_right, muted.m_original);
}

TEST_F(PreFilterTest, AltSoloTakesOverWhateverBypassAndSoloMuteHold)
{
    for (float fRate : kRates) {
        SCOPED_TRACE(fRate);
        auto pElement = Make(fRate);
        EXPECT_EQ(pElement->GetAltSolo().GetSampleRate(), fRate);
        EXPECT_EQ(pElement->GetProcessingEngine().GetSampleRate(), fRate);
        // The rate is fixed when built; the product graph rebuilds the element instead.
        EXPECT_FALSE(pElement->CanChangeFormat());
        EXPECT_FALSE(pElement->GetAltSolo().CanChangeFormat());
        // The request for another rate is ignored, as the next check shows; the engine and the
        // audition filter were both built for the first one.
        pElement->SetFormat(kStereo, 22050.0f);
        EXPECT_EQ(pElement->GetSampleRate(), fRate);
        // Bypass is still on from the start, so both switches are now against processing and only
        // the audition filter can change the audio.
        pElement->SetBoolParam(kUI, PreFilter::kSoloMute, true);
        pElement->SetBoolParam(kUI, PreFilter::kAltSoloActive, true);
        EXPECT_FALSE(pElement->IsEnabled(kProcessing)) << "auditioning plays no part in IsEnabled";
        pElement->SetFloatParam(kUI, PreFilter::kAltSoloFreq, 1000.0f);
        pElement->SetFloatParam(kUI, PreFilter::kAltSoloQ, 4.0f);

        // Half a second of audio, so the measured tail begins after 0.375 s.
        const uint32_t uFrames = static_cast<uint32_t>(fRate / 2);
        StereoBuffer centre(uFrames, 1000.0f, fRate);
        centre.ProcessThrough(*pElement);
        EXPECT_NEAR(centre.TailPeak(), 0.5f, 0.01f) << "0 dB at the band's centre";
        StereoBuffer far(uFrames, 10000.0f, fRate);
        far.ProcessThrough(*pElement);
        // At ten times the centre frequency a band-pass with Q 4 passes roughly 1 / (4 * 9.9),
        // about 0.025. That takes the peak of 0.5 down to about 0.013, well under the limit.
        EXPECT_LT(far.TailPeak(), 0.05f);

        pElement->SetBoolParam(kUI, PreFilter::kAltSoloActive, false);
        // The tone that the audition filter has just suppressed is used again, so an unchanged
        // output proves that the filter is out of the path.
        StereoBuffer off(4096, 10000.0f, fRate);
        off.ProcessThrough(*pElement);
        EXPECT_EQ(off.m_left, off.m_original) << "solo-muted again";
    }
}

TEST_F(PreFilterTest, AltSoloDesignFollowsTheLinkedParametersWithinItsOwnRange)
{
    auto pElement = Make(44100.0f);
    DSP::AltSolo::AltSolo& solo = pElement->GetAltSolo();
    // The element's own Q goes higher than the audition filter's, which stops at 12. The link
    // passes the value on and the receiving parameter limits it.
    EXPECT_EQ(solo.GetFloatParam(kProcessing, DSP::AltSolo::AltSolo::kQ), 12.0f) << "the default 18, clamped";
    EXPECT_EQ(solo.GetFloatParam(kProcessing, DSP::AltSolo::AltSolo::kFreq), 200.0f);
    EXPECT_FALSE(solo.GetBoolParam(kProcessing, DSP::AltSolo::AltSolo::kActive));

    // Input values come first, then what the audition filter should use. The third case limits Q
    // from 100 to 12 and the fourth frequency from 10 to 20 Hz. fLinear is 10^(dB / 20), so 15 dB
    // gives 5.623.
    struct Case { float fFreq, fGain, fQ; float fExpectedFreq, fExpectedQ, fLinear; };
    const Case cases[] = {
        {1000.0f, -30.0f, 5.0f, 1000.0f, 5.0f, 0.0316228f},
        {1000.0f, 0.0f, 12.0f, 1000.0f, 12.0f, 1.0f},
        {3000.0f, 15.0f, 100.0f, 3000.0f, 12.0f, 5.623413f},
        {10.0f, 0.0f, 1.2f, 20.0f, 1.2f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fFreq);
        pElement->SetFloatParam(kUI, PreFilter::kAltSoloFreq, c.fFreq);
        pElement->SetFloatParam(kUI, PreFilter::kAltSoloGain, c.fGain);
        pElement->SetFloatParam(kUI, PreFilter::kAltSoloQ, c.fQ);
        EXPECT_EQ(solo.GetFloatParam(kProcessing, DSP::AltSolo::AltSolo::kQ), c.fExpectedQ);
        DSP::BiquadCoefficients expected;
        expected.SetBandPass(44100.0, c.fExpectedFreq, c.fExpectedQ);
        for (uint32_t ch = 0; ch < 2; ++ch) {
            // Target coefficients follow a parameter change without any audio being processed, so
            // no block has to run before they are read.
            const double* pCoefficients = solo.GetTargetCoefficients(ch);
            ASSERT_NE(pCoefficients, nullptr);
            // The first three values are the numerator and carry the gain; the last three are the
            // denominator and must stay as designed, so gain changes the level and not the shape
            // of the band.
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR(pCoefficients[i], expected[i] * (i < 3 ? c.fLinear : 1.0), 1e-6) << i;
        }
    }
    // Only channels 0 and 1 exist; an index past them gives null.
    EXPECT_EQ(solo.GetTargetCoefficients(2), nullptr);
}

TEST_F(PreFilterTest, ResetClearsTheAuditionFilterToo)
{
    auto pElement = Make();
    pElement->SetBoolParam(kUI, PreFilter::kAltSoloActive, true);
    pElement->SetFloatParam(kUI, PreFilter::kAltSoloQ, 12.0f);
    // A tone at the default centre of 200 Hz with the highest Q leaves the filter full of energy,
    // which would ring on into the silence below if the reset missed it.
    StereoBuffer loud(8192, 200.0f, 48000.0f);
    loud.ProcessThrough(*pElement);
    pElement->Reset();
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    float* channels[] = {left.data(), right.data()};
    pElement->Process(256, channels);
    EXPECT_EQ(left, std::vector<float>(256, 0.0f)) << "silence after a reset, no ringing";
}

TEST_F(PreFilterTest, AltSoloInactiveOrEmptyLeavesAudioAlone)
{
    auto pElement = Make();
    DSP::AltSolo::AltSolo& solo = pElement->GetAltSolo();
    StereoBuffer buffer(1024, 300.0f, 48000.0f);
    // Goes straight through the audition filter, past the element, to show that it checks its own
    // active flag.
    buffer.ProcessThrough(solo);
    EXPECT_EQ(buffer.m_left, buffer.m_original);
    solo.SetBoolParam(kUI, DSP::AltSolo::AltSolo::kActive, true);
    float* channels[] = {buffer.m_left.data(), buffer.m_right.data()};
    // Zero frames on an active filter must leave the buffers as they are, even though the pointers
    // are valid.
    solo.Process(0, channels);
    EXPECT_EQ(buffer.m_left, buffer.m_original);
}

TEST_F(PreFilterTest, SetNodeParamsChangesOnlyTheFieldsItApplies)
{
    auto pElement = Make();
    // Reads a node's UI-side values back into a parameter struct, so a test can change single
    // fields and leave the rest equal to what is set. The sync and envelope fields keep the
    // struct's own defaults.
    auto current = [&](uint32_t n) {
        DSP::FilterNodeParams p;
        auto f = [&](uint32_t q) { return pElement->GetFloatParam(kUI, PreFilter::NodeParamIndex(n, q)); };
        auto e = [&](uint32_t q) { return pElement->GetEnumParam(kUI, PreFilter::NodeParamIndex(n, q)); };
        p.m_uType = e(PreFilter::kFilterType);
        p.m_fFreq = f(PreFilter::kFilterFreq);
        p.m_fGain = f(PreFilter::kFilterGain);
        p.m_fQ = f(PreFilter::kFilterQ);
        p.m_fResonance = f(PreFilter::kFilterResonance);
        p.m_fTargetFreq = f(PreFilter::kFilterTargetFreq);
        p.m_fTargetGain = f(PreFilter::kFilterTargetGain);
        p.m_fTargetQ = f(PreFilter::kFilterTargetQ);
        p.m_fTargetResonance = f(PreFilter::kFilterTargetResonance);
        p.m_uTriggerType = e(PreFilter::kTriggerType);
        p.m_uLFOType = e(PreFilter::kLFOType);
        p.m_bEnabled = pElement->GetBoolParam(kUI, PreFilter::NodeParamIndex(n, PreFilter::kEnabled));
        p.m_fLFOFreq = f(PreFilter::kLFOFreq);
        return p;
    };
    // Drops the events recorded so far, so the counts below come from SetNodeParams alone.
    m_host.m_events.clear();
    pElement->SetNodeParams(1, current(1));
    // Values equal to the current ones cause no events at all.
    EXPECT_TRUE(m_host.m_events.empty());

    // Everything changed here is a field that SetNodeParams leaves out: LFO frequency, sync and
    // envelope settings. The sidechain flag therefore stays off as well.
    DSP::FilterNodeParams ignored = current(1);
    ignored.m_fLFOFreq = 7.0f;
    ignored.m_uSyncRate = 3;
    ignored.m_bSyncEnable = true;
    ignored.m_fEnvThreshold = -20.0f;
    ignored.m_fEnvAttack = 500.0f;
    ignored.m_fEnvRelease = 500.0f;
    ignored.m_bEnvSidechain = true;
    pElement->SetNodeParams(1, ignored);
    EXPECT_TRUE(m_host.m_events.empty());
    EXPECT_FALSE(pElement->NodeUsesSidechain(1));

    DSP::FilterNodeParams changed = current(1);
    changed.m_fFreq = 900.0f;
    changed.m_bEnabled = false;
    // One bad field does not hold back the others: frequency and enable still go through, and the
    // target Q keeps its finite value.
    changed.m_fTargetQ = std::nanf("");
    pElement->SetNodeParams(1, changed);
    EXPECT_EQ(m_host.m_events.size(), 2u) << "a NaN is refused, the other two are set";
    EXPECT_EQ(pElement->GetFloatParam(kProcessing, PreFilter::NodeParamIndex(1, PreFilter::kFilterFreq)), 900.0f);
    EXPECT_FALSE(pElement->GetProcessingEngine().GetCurrentModel(1, 0)->m_bEnabled);
    EXPECT_TRUE(std::isfinite(pElement->GetFloatParam(kUI, PreFilter::NodeParamIndex(1, PreFilter::kFilterTargetQ))));

    // Nodes run from 0 to 5, so index 6 is ignored. The struct differs from the defaults, so an
    // accepted call would have added events.
    pElement->SetNodeParams(6, changed);
    EXPECT_EQ(m_host.m_events.size(), 2u);
}

TEST_F(PreFilterTest, EditorQueriesFollowTheUISideValues)
{
    auto pElement = Make();
    // Node 1's curve is a low shelf at 50 Hz at 0 dB: flat until the gain changes.
    const auto flat = pElement->GetNodeTransferFunction(0, false);
    pElement->SetFloatParam(kUI, PreFilter::NodeParamIndex(0, PreFilter::kFilterGain), 12.0f);
    const auto boosted = pElement->GetNodeTransferFunction(0, false);
    EXPECT_NE(flat.m_Coefficients, boosted.m_Coefficients);
    // The target curve uses the target parameters, here 80 Hz against the 50 Hz of the current
    // one, so the two must differ.
    const auto target = pElement->GetNodeTransferFunction(0, true);
    EXPECT_NE(target.m_Coefficients, boosted.m_Coefficients);

    pElement->SetEnumParam(kUI, PreFilter::NodeParamIndex(0, PreFilter::kFilterType), 6);
    EXPECT_TRUE(pElement->GetNodeMaxFrequency(0).m_bValid) << "the UI-side engine follows the type";
    // A node index past the end gets a neutral answer from each query: no maximum frequency, no
    // sidechain and no modulation.
    EXPECT_FALSE(pElement->GetNodeMaxFrequency(6).m_bValid);
    EXPECT_FALSE(pElement->NodeUsesSidechain(6));
    EXPECT_EQ(pElement->GetModulationFrac(6), 0.0f);

    struct Case { uint32_t uType; bool bIgnoresGain, bUsesResonance, bBiquad; };
    // The cases sit on both sides of the points where an answer flips: 2 and 3, 5 and 6, 20 and
    // 21, 22 and 23. The last, 23, is one past the known types.
    const Case cases[] = {{0, true, false, true},   {2, true, false, true},  {3, false, false, true},
                          {5, false, false, true},  {6, true, true, false},  {20, true, true, false},
                          {21, false, true, false}, {22, false, true, false}, {23, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uType);
        EXPECT_EQ(PreFilter::TypeIgnoresGain(c.uType), c.bIgnoresGain);
        EXPECT_EQ(PreFilter::TypeUsesResonance(c.uType), c.bUsesResonance);
        EXPECT_EQ(PreFilter::IsBiquadFilterType(c.uType), c.bBiquad);
    }
}

TEST_F(PreFilterTest, ModulationValuesTravelToTheUIWithTheFracCommand)
{
    auto pElement = Make();
    pElement->SetBoolParam(kUI, PreFilter::kBypass, false);
    pElement->SetEnumParam(kUI, PreFilter::NodeParamIndex(2, PreFilter::kTriggerType), 1);
    pElement->SetEnumParam(kUI, PreFilter::NodeParamIndex(2, PreFilter::kLFOType), 4);
    for (uint32_t n = 0; n < 6; ++n)
        EXPECT_EQ(pElement->GetModulationFrac(n), 0.0f);

    // Called before any audio runs; until the commands are pumped the UI side reads 0 for every
    // node.
    pElement->StartFracUpdates();
    float fSeen = 0.0f;
    // Stops at the first value above zero. Twenty blocks are 81920 frames, about 1.7 s, which
    // covers more than three periods of the default 2 Hz LFO.
    for (int i = 0; i < 20 && fSeen == 0.0f; ++i) {
        StereoBuffer block(4096, 300.0f, 48000.0f);
        block.ProcessThrough(*pElement);
        // The order matters: audio produces the value, pumping delivers it to the UI side, and
        // only then can it be read.
        pElement->PumpUICommands();
        fSeen = pElement->GetModulationFrac(2);
        EXPECT_EQ(pElement->GetModulationFrac(0), 0.0f) << "trigger off";
    }
    EXPECT_GT(fSeen, 0.0f);
    EXPECT_LE(fSeen, 1.0f);
}

TEST_F(PreFilterTest, SidechainFlagAndInputReachTheEngine)
{
    auto pElement = Make();
    const auto index = [](uint32_t uParam) { return PreFilter::NodeParamIndex(4, uParam); };
    pElement->SetBoolParam(kUI, PreFilter::kBypass, false);
    pElement->SetEnumParam(kUI, index(PreFilter::kTriggerType), 2);
    // The sidechain level of 0.25 is about -12 dB and so lies well above this threshold.
    pElement->SetFloatParam(kUI, index(PreFilter::kEnvelopeThreshold), -40.0f);
    pElement->SetBoolParam(kUI, index(PreFilter::kEnvelopeSidechain), true);
    EXPECT_TRUE(pElement->NodeUsesSidechain(4));
    EXPECT_FALSE(pElement->NodeUsesSidechain(3));

    // Silent main input: only the sidechain can open node 5's envelope.
    std::vector<float> side(256, 0.25f), left(256), right(256);
    const float* sidechain[] = {side.data()};
    float* channels[] = {left.data(), right.data()};
    // The feed comes right before each Process call and is repeated for every block. The channels
    // are cleared each time because Process writes into them. Forty blocks are 10240 frames, about
    // 0.2 s.
    auto run = [&](const auto& feed) {
        for (int i = 0; i < 40; ++i) {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            feed();
            pElement->Process(256, channels);
        }
        return pElement->GetProcessingEngine().GetModulationValue(4);
    };
    // Three calls that must be refused: a null channel list, a channel count of 0 and a node past
    // the last. This run goes first, while the detector is still at rest.
    EXPECT_EQ(run([&] {
                  pElement->SetNodeSidechainInput(4, 256, nullptr, 1);
                  pElement->SetNodeSidechainInput(4, 256, sidechain, 0);
                  pElement->SetNodeSidechainInput(9, 256, sidechain, 1);
              }),
              0.0f)
        << "refused inputs leave the detector silent";
    EXPECT_GT(run([&] { pElement->SetNodeSidechainInput(4, 256, sidechain, 1); }), 0.0f);
}

TEST_F(PreFilterTest, PreferenceParametersStayOutOfTheStateAndApartPerInstance)
{
    const String sDomain("prefilter-test");
    auto pFirst = Make();
    pFirst->SetBoolParam(kUI, PreFilter::kShowGridlines, false);
    pFirst->SetFloatParam(kUI, PreFilter::kAltSoloQ, 40.0f);
    pFirst->SetFloatParam(kUI, PreFilter::kAltSoloFreq, 900.0f);
    pFirst->SetBoolParam(kUI, PreFilter::kAltSoloActive, true);
    pFirst->SetBoolParam(kUI, PreFilter::kBypass, false);
    {
        // The store lives only inside this block, so it is gone before the same domain is opened
        // again below.
        Util::ConfigFile store(sDomain);
        DSP::SaveElementParamsToPreferences(pFirst->GetName(), *pFirst, store);
    }
    std::vector<uint8_t> state(DSP::GetElementStateSize(*pFirst));
    ASSERT_TRUE(DSP::SaveElementState(*pFirst, state.data(), static_cast<uint32_t>(state.size())));

    // Made with the default suffix, so it has the first element's name and will find its
    // preferences.
    auto pSecond = Make();
    ASSERT_TRUE(DSP::LoadElementState(*pSecond, state.data(), static_cast<uint32_t>(state.size())));
    // Bypass, with persistence 0, is the only one of the five changed parameters that the state
    // brings across.
    EXPECT_FALSE(pSecond->GetBoolParam(kUI, PreFilter::kBypass));
    EXPECT_TRUE(pSecond->GetBoolParam(kUI, PreFilter::kShowGridlines)) << "not in the state";
    EXPECT_EQ(pSecond->GetFloatParam(kUI, PreFilter::kAltSoloQ), 18.0f);
    EXPECT_EQ(pSecond->GetFloatParam(kUI, PreFilter::kAltSoloFreq), 200.0f);
    EXPECT_FALSE(pSecond->GetBoolParam(kUI, PreFilter::kAltSoloActive));
    {
        Util::ConfigFile store(sDomain);
        DSP::LoadElementParamsFromPreferences(pSecond->GetName(), *pSecond, store);
    }
    EXPECT_FALSE(pSecond->GetBoolParam(kUI, PreFilter::kShowGridlines));
    EXPECT_EQ(pSecond->GetFloatParam(kUI, PreFilter::kAltSoloQ), 40.0f);
    EXPECT_EQ(pSecond->GetAltSolo().GetFloatParam(kProcessing, DSP::AltSolo::AltSolo::kQ), 12.0f)
        << "a loaded value reaches the audition filter through the link";
    // Frequency has persistence 2, so neither the state nor the preferences brought back the 900
    // Hz.
    EXPECT_EQ(pSecond->GetFloatParam(kUI, PreFilter::kAltSoloFreq), 200.0f);

    // The other suffix gives another name, so loading from the same domain finds nothing for this
    // element and the defaults remain.
    auto pOther = Make(48000.0f, " 2");
    {
        Util::ConfigFile store(sDomain);
        DSP::LoadElementParamsFromPreferences(pOther->GetName(), *pOther, store);
    }
    EXPECT_TRUE(pOther->GetBoolParam(kUI, PreFilter::kShowGridlines)) << "each instance keeps its own";
    EXPECT_EQ(pOther->GetFloatParam(kUI, PreFilter::kAltSoloQ), 18.0f);
}

} // namespace
