/*
 * Exercises a container that takes over a multiband and a single-band element, mirrors their
 * parameters and sends audio through the one its switch selects. The fixture builds both fakes,
 * hands them over and keeps raw pointers, so tests can set gains and latencies on a fake and read
 * its reset and frame counters. Different gains on the two fakes show from the output factor alone
 * which one ran. Switches hold a value for each thread side, 0 for processing and 1 for the UI,
 * and some tests change just one side to see the two differ.
 */
#include "BandTestElement.h"
#include "dsp/filters/MultibandElementCanopy.h"
#include "dsp/framework/ElementState.h"
#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DSP::MultibandElementCanopy;

// Counts latency reports without forwarding them to the base class, whichever thread they name.
class LatencyHost : public FakeElementHost {
public:
    void LatencyChanged(DSP::ElementThreadID) override { ++m_uLatencyReports; }
    uint32_t m_uLatencyReports = 0;
};

// Both fakes get two bands, although the container mirrors just the first band of the single-band
// one.
constexpr uint32_t kBands = 2;
// Doubles as the index of the enable switch, because the single-band mirrors fill indices 0 to T -
// 1.
constexpr uint32_t T = BandTestElement::kTemplates;

// A deriving container with one own parameter and one extra per-band
// parameter, registered in the reserved ranges.
class DerivedCanopy : public MultibandElementCanopy {
public:
    DerivedCanopy(InnerElement multiband, InnerElement singleBand, const Settings& settings)
        : MultibandElementCanopy(std::move(multiband), std::move(singleBand), settings)
    {
        // The enable, bypass and solo/mute switches take offsets 0 to 2, so the reserved own range
        // starts at offset 3.
        RegisterFloatParam(GetEnableMultibandIndex() + 3, "Oversampling", value_range<float>(0.0f, 1.0f), 0.0f,
                           &m_fOwn);
        // Templates 0 to T - 1 of the band range are mirrors, so the extra parameter is template
        // T, registered once for each band.
        const uint32_t uFirst = GetParamLayout().GetFirstBandParam();
        for (uint32_t b = 0; b < kBands; ++b)
            RegisterFloatParam(GetParamIndex(b, uFirst + T), String("Band %1 Extra").Arg(b + 1),
                               value_range<float>(0.0f, 1.0f), 0.0f, &m_fExtra[b]);
        // Comes last, after the reserved indices have been filled. For the plain container Make
        // does this instead.
        FinishParamRegistration();
    }

    float m_fOwn = 0.0f;
    float m_fExtra[kBands] = {};
};

class MultibandElementCanopyTest : public ::testing::Test {
protected:
    // Settings come by value because the derived case fills in the reserved counts itself. A
    // second call replaces the container, so fake pointers copied before it must not be used
    // afterwards.
    void Make(MultibandElementCanopy::Settings settings = MultibandElementCanopy::Settings(), bool bDerived = false)
    {
        std::unique_ptr<BandTestElement> pMultiband(new BandTestElement(&m_host, "MB", kBands));
        std::unique_ptr<BandTestElement> pSingle(new BandTestElement(&m_host, "SB", kBands));
        // Taken before the moves below, which leave the unique pointers empty.
        m_pMB = pMultiband.get();
        m_pSB = pSingle.get();
        MultibandElementCanopy::InnerElement multiband(std::move(pMultiband));
        MultibandElementCanopy::InnerElement single(std::move(pSingle));
        if (bDerived) {
            settings.m_uExtraOwnParams = 1;
            settings.m_uExtraBandParams = 1;
            m_pCanopy.reset(new DerivedCanopy(std::move(multiband), std::move(single), settings));
        } else {
            m_pCanopy.reset(new MultibandElementCanopy(std::move(multiband), std::move(single), settings));
            m_pCanopy->FinishParamRegistration();
        }
    }

    // Returns the first parameter with that name. A miss is recorded as a test failure and yields
    // an index that no parameter has, as a fatal assertion cannot be used in a function that
    // returns a value.
    uint32_t Index(const char* pName) const
    {
        for (uint32_t u = 0; u < m_pCanopy->GetParamCount(); ++u)
            if (m_pCanopy->GetParamName(u) == pName)
                return u;
        ADD_FAILURE() << "no parameter " << pName;
        return 0xFFFFFFFFu;
    }

    // Offset 0 is the enable switch, 1 the bypass and 2 solo/mute. Without a thread argument only
    // the processing side is addressed.
    void SetSwitch(uint32_t uOffset, bool bValue, DSP::ElementThreadID threadID = 0)
    {
        m_pCanopy->SetBoolParam(threadID, m_pCanopy->GetEnableMultibandIndex() + uOffset, bValue);
    }

    // Runs blocks of realistic sizes through the container and checks that
    // every sample came out scaled by the factor.
    void ExpectProcessedWithFactor(float fFactor)
    {
        for (uint32_t uFrames : {1u, 64u, 512u, 4096u, 333u}) {
            SCOPED_TRACE(uFrames);
            std::vector<float> vSamples(uFrames);
            // A ramp from -0.04 to 0.056 that repeats every 97 frames, so its period does not line
            // up with the block sizes.
            for (uint32_t i = 0; i < uFrames; ++i)
                vSamples[i] = 0.001f * float(i % 97) - 0.04f;
            // Process works in place, so the input has to be copied first for the comparison.
            const std::vector<float> vInput = vSamples;
            float* pChannel = vSamples.data();
            m_pCanopy->Process(uFrames, &pChannel);
            for (uint32_t i = 0; i < uFrames; ++i)
                ASSERT_FLOAT_EQ(vSamples[i], vInput[i] * fFactor) << "frame " << i;
        }
    }

    // Declared before m_pCanopy and therefore destroyed after it, since the fakes inside hold this
    // host's address.
    LatencyHost m_host;
    // Non-owning pointers: ownership of the fakes went into the container in Make.
    BandTestElement* m_pMB = nullptr;
    BandTestElement* m_pSB = nullptr;
    std::unique_ptr<MultibandElementCanopy> m_pCanopy;
};

TEST_F(MultibandElementCanopyTest, ParameterLayoutWithAndWithoutReservedRanges)
{
    for (bool bDerived : {false, true}) {
        SCOPED_TRACE(bDerived ? "one own and one per-band parameter reserved" : "nothing reserved");
        Make(MultibandElementCanopy::Settings(), bDerived);
        const uint32_t E = bDerived ? 1 : 0;
        const uint32_t F = bDerived ? 1 : 0;
        // T single-band mirrors, three switches and any reserved own parameter come before the
        // band range, which moves it up by one in the derived case.
        const uint32_t uFirst = T + 3 + E;

        EXPECT_EQ(m_pCanopy->GetName(), "MultibandElementCanopy for MB and SB");
        EXPECT_EQ(m_pCanopy->GetParamCount(), uFirst + (T + F) * kBands);
        EXPECT_EQ(m_pCanopy->GetParamLayout().GetBandCount(), kBands);
        EXPECT_EQ(m_pCanopy->GetParamLayout().GetFirstBandParam(), uFirst);
        EXPECT_EQ(m_pCanopy->GetParamLayout().GetParamCount(), T + F);
        EXPECT_EQ(m_pCanopy->GetEnableMultibandIndex(), T);

        // The band range is grouped by parameter, then by band: parameter p of band b sits at
        // uFirst + p * kBands + b. Band 2 Mode has p = 1 and b = 1 and so lands at uFirst + 3.
        const std::vector<std::pair<uint32_t, std::string>> expected = {
            {0, "Single-band Band 1 Gain"},
            {1, "Single-band Band 1 Mode"},
            {2, "Single-band Band 1 Solo Mute"},
            {T, "Enable Multiband"},
            {T + 1, "Bypass"},
            {T + 2, "Solo Mute"},
            {uFirst + 0 * kBands + 0, "Multiband Band 1 Gain"},
            {uFirst + 0 * kBands + 1, "Multiband Band 2 Gain"},
            {uFirst + 1 * kBands + 1, "Multiband Band 2 Mode"},
            {uFirst + 2 * kBands + 0, "Multiband Band 1 Solo Mute"},
        };
        for (const auto& entry : expected)
            EXPECT_EQ(std::string(m_pCanopy->GetParamName(entry.first).CString()), entry.second) << entry.first;
        if (bDerived) {
            EXPECT_EQ(m_pCanopy->GetParamName(T + 3), "Oversampling");
            // The extra parameter follows all the mirrored ones, so its group starts at uFirst + T
            // * kBands and band 2 is one further.
            EXPECT_EQ(m_pCanopy->GetParamName(uFirst + T * kBands + 1), "Band 2 Extra");
        }
    }
}

TEST_F(MultibandElementCanopyTest, MirrorsKeepTheirSourceAndSoloMuteIsNeverSaved)
{
    Make();
    // Mirrors copy range, default and persistence of their source.
    struct Case {
        const char* pName;
        // 0 marks a value that goes into the saved state and 2 one that stays out; the state round
        // trip further down shows the effect of both.
        int32_t nPersistence;
    };
    for (const Case& c : {Case{"Multiband Band 2 Gain", 0}, Case{"Single-band Band 1 Mode", 0},
                          Case{"Multiband Band 1 Solo Mute", 2}, Case{"Single-band Band 1 Solo Mute", 2},
                          Case{"Enable Multiband", 0}, Case{"Bypass", 0}, Case{"Solo Mute", 2}}) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(m_pCanopy->GetParamInfo(c.pName).GetPersistence(), c.nPersistence);
    }
    EXPECT_EQ(m_pCanopy->GetFloatParamImpl("Multiband Band 2 Gain")->GetRange().m_max, 4.0f);
    EXPECT_EQ(m_pCanopy->GetFloatParamImpl("Single-band Band 1 Gain")->GetDefault(), 1.0f);
    EXPECT_EQ(m_pCanopy->GetEnumParamImpl("Multiband Band 1 Mode")->GetValueName(2), "Hot");

    // Changes reach the right inner element and band, from either side.
    m_pCanopy->SetFloatParam(0, Index("Multiband Band 2 Gain"), 3.0f);
    m_pCanopy->SetFloatParam(1, Index("Single-band Band 1 Gain"), 2.5f);
    m_pCanopy->SetEnumParam(1, Index("Multiband Band 1 Mode"), 2);
    EXPECT_EQ(m_pMB->m_vGains[1], 3.0f);
    // The neighbouring band must keep its default, which would reveal a mirror bound to the wrong
    // band.
    EXPECT_EQ(m_pMB->m_vGains[0], 1.0f);
    EXPECT_EQ(m_pSB->m_vGains[0], 2.5f);
    EXPECT_EQ(m_pSB->m_vGains[1], 1.0f);
    EXPECT_EQ(m_pMB->m_vModes[0], 2u);
    EXPECT_EQ(m_pSB->m_vModes[0], 0u);
}

TEST_F(MultibandElementCanopyTest, ModeNames)
{
    EXPECT_EQ(MultibandElementCanopy::MakeSingleBandName("X"), "Single-band X");
    EXPECT_EQ(MultibandElementCanopy::MakeMultibandName("X"), "Multiband X");
    EXPECT_EQ(MultibandElementCanopy::MakeModeName("Band 1 Gain", false), "Single-band Band 1 Gain");
    EXPECT_EQ(MultibandElementCanopy::MakeModeName("Band 1 Gain", true), "Multiband Band 1 Gain");
}

TEST_F(MultibandElementCanopyTest, OnlyTheActiveVariantProcessesAndTheOtherIsClearedOnSwitching)
{
    std::vector<bool> hookValues;
    MultibandElementCanopy::Settings settings;
    settings.m_fnEnableMultibandHook = [&hookValues](bool b) { hookValues.push_back(b); };
    Make(settings);
    // Written straight to the fakes, past the parameters: an output factor of 2 now means the
    // single-band element ran and 3 the multiband one.
    m_pSB->m_vGains[0] = 2.0f;
    m_pMB->m_vGains[0] = 3.0f;
    // Equal on purpose, so a container that reported only when the latency value differed would
    // fail the count at the end.
    m_pSB->m_uLatency = 7;
    m_pMB->m_uLatency = 7;

    ExpectProcessedWithFactor(2.0f);
    EXPECT_EQ(m_pMB->m_uFramesProcessed, 0u);
    EXPECT_EQ(m_pCanopy->GetLatency(0), 7u);

    // Counters are read right before the switch, because building the container and the first run
    // may already have raised them.
    const uint32_t uSingleResets = m_pSB->m_uResets;
    const uint32_t uReports = m_host.m_uLatencyReports;
    SetSwitch(0, true);
    // The element being left has just run, so it is not clean and gets exactly one reset.
    EXPECT_EQ(m_pSB->m_uResets, uSingleResets + 1);
    ExpectProcessedWithFactor(3.0f);
    const uint64_t uSingleFrames = m_pSB->m_uFramesProcessed;

    const uint32_t uMultiResets = m_pMB->m_uResets;
    SetSwitch(0, false);
    EXPECT_EQ(m_pMB->m_uResets, uMultiResets + 1);
    ExpectProcessedWithFactor(2.0f);
    EXPECT_GT(m_pSB->m_uFramesProcessed, uSingleFrames);

    // Equal latencies: the change is reported anyway, once per toggle.
    EXPECT_EQ(m_host.m_uLatencyReports, uReports + 2);
    // The first false comes from setting up the container with the default value; the other two
    // are the toggles.
    EXPECT_EQ(hookValues, (std::vector<bool>{false, true, false}));
}

TEST_F(MultibandElementCanopyTest, LatencyFollowsTheActiveVariantForEachSide)
{
    Make();
    m_pSB->m_uLatency = 5;
    m_pMB->m_uLatency = 32;
    m_pMB->m_uMaxLatency = 128;
    m_pSB->m_uMaxLatency = 64;
    // Only the processing side switches, so side 0 reports the multiband latency of 32 and side 1
    // still the single-band 5.
    SetSwitch(0, true, 0);
    EXPECT_EQ(m_pCanopy->GetLatency(0), 32u);
    EXPECT_EQ(m_pCanopy->GetLatency(1), 5u);
    // The larger of the two maxima, 128 and 64.
    EXPECT_EQ(m_pCanopy->GetMaximumLatency(), 128u);

    // A disabled active element disables the container on that side: latency drops to 0 and audio
    // passes unchanged. Side 1 still selects the single-band element and stays enabled.
    m_pMB->m_bEnabled = false;
    EXPECT_FALSE(m_pCanopy->IsEnabled(0));
    EXPECT_TRUE(m_pCanopy->IsEnabled(1));
    EXPECT_EQ(m_pCanopy->GetLatency(0), 0u);
    // With a gain of 3 a stray run of the disabled element would show in the output.
    m_pMB->m_vGains[0] = 3.0f;
    ExpectProcessedWithFactor(1.0f);
    EXPECT_EQ(m_pMB->m_uFramesProcessed, 0u);
}

TEST_F(MultibandElementCanopyTest, BypassAndSoloMutePassAudioUnchangedAndResetBothVariants)
{
    for (uint32_t uSwitch : {1u, 2u}) {
        SCOPED_TRACE(uSwitch == 1 ? "bypass" : "solo/mute");
        std::vector<bool> hookValues;
        MultibandElementCanopy::Settings settings;
        (uSwitch == 1 ? settings.m_fnBypassHook : settings.m_fnSoloMuteHook) = [&hookValues](bool b) {
            hookValues.push_back(b);
        };
        // Each switch gets a fresh container, so nothing carries over from the bypass round to the
        // solo/mute round.
        Make(settings);
        m_pSB->m_vGains[0] = 2.0f;
        m_pSB->m_uLatency = 9;
        ExpectProcessedWithFactor(2.0f);

        const uint32_t uResets = m_pSB->m_uResets;
        const uint32_t uReports = m_host.m_uLatencyReports;
        const uint64_t uFrames = m_pSB->m_uFramesProcessed;
        SetSwitch(uSwitch, true, 0);
        EXPECT_EQ(m_pSB->m_uResets, uResets + 1);
        // Passing audio through takes the latency from 9 to 0, which the host has to hear about;
        // releasing the switch brings it back and is reported again.
        EXPECT_EQ(m_host.m_uLatencyReports, uReports + 1);
        EXPECT_FALSE(m_pCanopy->IsEnabled(0));
        EXPECT_EQ(m_pCanopy->GetLatency(0), 0u);
        // The UI side has not seen the switch yet.
        EXPECT_EQ(m_pCanopy->GetLatency(1), 9u);
        ExpectProcessedWithFactor(1.0f);
        // An unchanged frame count shows that the inner element was not run at all, not merely
        // that its output was dropped.
        EXPECT_EQ(m_pSB->m_uFramesProcessed, uFrames);

        SetSwitch(uSwitch, false, 0);
        EXPECT_EQ(m_host.m_uLatencyReports, uReports + 2);
        EXPECT_EQ(m_pCanopy->GetLatency(0), 9u);
        ExpectProcessedWithFactor(2.0f);
        EXPECT_EQ(hookValues, (std::vector<bool>{false, true, false}));
    }
}

TEST_F(MultibandElementCanopyTest, ResetClearsBothVariants)
{
    // Whichever variant ran is cleared (an element already clean skips its reset).
    Make();
    ExpectProcessedWithFactor(1.0f);
    const uint32_t uSingleResets = m_pSB->m_uResets;
    m_pCanopy->ForceReset();
    EXPECT_EQ(m_pSB->m_uResets, uSingleResets + 1);
    SetSwitch(0, true);
    ExpectProcessedWithFactor(1.0f);
    // Read after the switch and the run, so that whatever they did to the counter is not taken for
    // the reset under test.
    const uint32_t uMultiResets = m_pMB->m_uResets;
    m_pCanopy->ForceReset();
    EXPECT_EQ(m_pMB->m_uResets, uMultiResets + 1);
}

TEST_F(MultibandElementCanopyTest, StateRoundTripCarriesBothExtraStatesButNotSoloMute)
{
    Make();
    m_pMB->m_vExtra = {1, 2};
    m_pSB->m_vExtra = {3};
    m_pMB->m_vDefaultExtra = {4, 4, 4};
    // Eight bytes up front, then eight plus the payload for each element: 8 + 10 + 9 = 27. An
    // empty payload still costs its eight, so the default size is 8 + 11 + 8, again 27.
    EXPECT_EQ(m_pCanopy->GetExtraStateSize(), 8u + (8 + 2) + (8 + 1));
    EXPECT_EQ(m_pCanopy->GetDefaultExtraStateSize(), 8u + (8 + 3) + (8 + 0));
    m_pCanopy->SetFloatParam(1, Index("Multiband Band 2 Gain"), 3.5f);
    SetSwitch(0, true, 1);
    SetSwitch(2, true, 1);

    std::vector<uint8_t> state(DSP::GetElementStateSize(*m_pCanopy));
    ASSERT_TRUE(DSP::SaveElementState(*m_pCanopy, state.data(), static_cast<uint32_t>(state.size())));

    // All saved values are changed before loading, so a load that did nothing could not pass.
    m_pMB->m_vExtra = {9};
    m_pSB->m_vExtra.clear();
    m_pCanopy->SetFloatParam(1, Index("Multiband Band 2 Gain"), 0.5f);
    SetSwitch(0, false, 1);
    // Solo/mute was on while saving and is turned off here. If the state carried it, loading would
    // turn it on again.
    SetSwitch(2, false, 1);
    ASSERT_TRUE(DSP::LoadElementState(*m_pCanopy, state.data(), static_cast<uint32_t>(state.size())));

    EXPECT_EQ(m_pMB->m_vExtra, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(m_pSB->m_vExtra, (std::vector<uint8_t>{3}));
    EXPECT_EQ(m_pMB->m_vGains[1], 3.5f);
    EXPECT_TRUE(m_pCanopy->GetBoolParam(0, T));
    EXPECT_FALSE(m_pCanopy->GetBoolParam(1, T + 2));
    EXPECT_FALSE(m_pCanopy->GetBoolParam(0, T + 2));
}

TEST_F(MultibandElementCanopyTest, SettingsNameAndDefaultTheSwitches)
{
    MultibandElementCanopy::Settings settings;
    settings.m_sBypassName = "Module Bypass";
    settings.m_sSoloMuteName = "Module Solo/Mute";
    // Starts the container on the multiband element, with no toggle needed.
    settings.m_bEnableMultibandDefault = true;
    Make(settings);
    EXPECT_EQ(m_pCanopy->GetEnableMultibandParam(), "Enable Multiband");
    EXPECT_EQ(m_pCanopy->GetModuleBypassParam(), "Module Bypass");
    EXPECT_EQ(m_pCanopy->GetModuleSoloMuteParam(), "Module Solo/Mute");
    EXPECT_EQ(m_pCanopy->GetParamName(T + 1), "Module Bypass");
    EXPECT_TRUE(m_pCanopy->GetBoolParam(0, T));
    EXPECT_EQ(m_pCanopy->GetMultibandElement(), m_pMB);
    EXPECT_EQ(m_pCanopy->GetSingleBandElement(), m_pSB);
    m_pMB->m_vGains[0] = 3.0f;
    ExpectProcessedWithFactor(3.0f);
    // Zero frames shows that the default took effect before the first block.
    EXPECT_EQ(m_pSB->m_uFramesProcessed, 0u);
}

} // namespace
