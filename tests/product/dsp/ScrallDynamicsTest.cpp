/*
 * Tests the ScrallDynamics element, which wraps a DynamicsCanopy container, holds three of its
 * settings fixed and offers 90 others as mirrors of the same name. Changes enter through the
 * mirrors, the four-value sidechain filter call or the controllers, and the tests follow them into
 * the container, the saved state and the audio. Values exist once per thread index: 0 for
 * processing, 1 for the editor. While the host is marked as processing, a filter change made by
 * the editor waits for Process before index 0 shows it. Bands 0 to 3 are "Band 1" to "Band 4", and
 * 4 is "Single-band".
 */
#include "product/dsp/ScrallDynamics.h"

#include "dsp/dynamics/DynamicsCanopy.h"
#include "dsp/framework/ElementDispatcherParam.h"
#include "dsp/framework/ElementState.h"
#include "dsp/framework/RecordingHost.h"
#include "product/dsp/ScrallDynamicsControllers.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Controller::ScrallDynamics::ControllerSet;
using Controller::ScrallDynamics::SidechainFilterController;
using Controller::ScrallDynamics::SidechainFilterParams;
using DSP::DynamicsCanopy::DynamicsCanopy;
using DSP::ScrallDynamics::ScrallDynamics;

namespace {

// A configuration code, not a count: the tests pass two channels along with it.
constexpr DSP::ChannelConfig kStereo = 1;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ScrallDynamicsTest : public ::testing::Test {
protected:
    // The element keeps a pointer to the fixture's host. Tests hold it in a local variable, so it
    // is destroyed before the host.
    std::unique_ptr<ScrallDynamics> Make(float fRate = 48000.0f)
    {
        return std::make_unique<ScrallDynamics>(&m_host, kStereo, nullptr, fRate);
    }

    // The element's index of a parameter, by name.
    static uint32_t Index(const ScrallDynamics& element, const char* pName)
    {
        // A linear search, so tests don't depend on the numbering. An unknown name records a
        // failure but returns 0 and lets the test run on with parameter 0, so the first message is
        // the one to read.
        for (uint32_t u = 0; u < element.GetParamCount(); ++u)
            if (element.GetParamName(u) == String(pName))
                return u;
        ADD_FAILURE() << "no parameter " << pName;
        return 0;
    }

    // The level switches every 1500 samples, starting quiet: 0.05 for samples 0 to 1499, 0.9 for
    // 1500 to 2999. Loud stretches give a compressor something to reduce and quiet ones a gate.
    // The channels differ in frequency, so swapped channels would show.
    static std::vector<std::vector<float>> Signal(size_t n)
    {
        std::vector<std::vector<float>> x(2, std::vector<float>(n));
        for (size_t i = 0; i < n; ++i) {
            const float fEnvelope = (i / 1500) % 2 ? 0.9f : 0.05f;
            x[0][i] = fEnvelope * float(std::sin(0.021 * double(i)));
            x[1][i] = fEnvelope * float(std::cos(0.047 * double(i)));
        }
        return x;
    }

    // The largest sample difference; the signals have the same shape.
    static float MaxDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
    {
        // Starts at zero, so a result of 0.0f means that no sample differed.
        float fMax = 0.0f;
        for (size_t c = 0; c < a.size(); ++c)
            for (size_t i = 0; i < a[c].size(); ++i)
                fMax = std::max(fMax, std::fabs(a[c][i] - b[c][i]));
        return fMax;
    }

    // Declared first, so the temporary preferences exist before the host and are removed after it.
    TemporaryPreferences m_preferences{"scrall-dynamics-test"};
    RecordingHost m_host;
};

TEST_F(ScrallDynamicsTest, NewElementFixesTheContainersCharacter)
{
    auto pElement = Make();
    ScrallDynamics& element = *pElement;
    const DynamicsCanopy& canopy = element.GetCanopy();
    EXPECT_EQ(element.GetName(), String("Scrall Dynamics"));
    EXPECT_EQ(canopy.GetName(), String("DynamicsCanopy 1"));
    // The container has to be the one and only sub-element, and the same object that GetCanopy
    // returns.
    EXPECT_EQ(element.GetSubElements(), std::vector<DSP::ElementImpl*>{&element.GetCanopy()});

    // The held settings must be in both copies from the start, without a Process call or a refresh
    // to carry them across.
    for (DSP::ElementThreadID thread : {0u, 1u}) {
        SCOPED_TRACE(thread);
        EXPECT_EQ(canopy.GetEnumParam(thread, DynamicsCanopy::kMode), 0u);        // "Vintage"
        EXPECT_EQ(canopy.GetEnumParam(thread, DynamicsCanopy::kVintageMode), 2u); // "Solid-State"
        EXPECT_EQ(canopy.GetFloatParam(thread, DynamicsCanopy::kLookahead), 0.0f);
        EXPECT_TRUE(element.GetBoolParam(thread, Index(element, "Bypass")));
        EXPECT_FALSE(element.IsEnabled(thread));
        EXPECT_EQ(element.GetLatency(thread), 0u);
    }
    // Switched on, the module still adds no latency: its lookahead is held at 0.
    element.SetBoolParam(0, Index(element, "Bypass"), false);
    EXPECT_TRUE(element.IsEnabled(0));
    // Bypass was cleared on the element only; the container being enabled shows that the mirror
    // passed it on.
    EXPECT_TRUE(canopy.IsEnabled(0));
    EXPECT_EQ(element.GetLatency(0), 0u);

    // The cast yields null if the element offers a plain controller set, and the assertion stops
    // before the pointer is used.
    auto* pSet = dynamic_cast<ControllerSet*>(&element.GetControllerSet());
    ASSERT_NE(pSet, nullptr);
    EXPECT_NE(pSet->GetSidechainFilterController(), nullptr);
}

TEST_F(ScrallDynamicsTest, NinetyMirrorsInNameOrder)
{
    auto pElement = Make();
    ScrallDynamics& element = *pElement;
    ASSERT_EQ(element.GetParamCount(), ScrallDynamics::kParamCount);
    ASSERT_EQ(element.GetParamCount(), 90u);

    // Samples from the start, middle and end of the order. A parameter added or removed shifts the
    // names that sort after it, and the checks that use 67 to 70 directly shift with them.
    const struct {
        uint32_t uIndex;
        const char* pName;
    } names[] = {{0, "Auto Gain Compensation"}, {1, "Band 1 Comp Attack"}, {2, "Band 1 Comp Ratio"},
                 {57, "Bypass"},                {60, "Enable Multiband"},  {67, "Sidechain HPF"},
                 {68, "Sidechain HPF Q"},       {69, "Sidechain LPF"},     {70, "Sidechain LPF Q"},
                 {87, "Solo Sidechain"},        {88, "Threshold Meter Mode"}, {89, "Zero Latency"}};
    for (const auto& entry : names)
        EXPECT_EQ(std::string(element.GetParamName(entry.uIndex).CString()), entry.pName) << entry.uIndex;
    // The three held settings have no mirror, so they can't be changed through the element's
    // parameters.
    for (const char* pName : {"Mode", "Vintage Mode", "Lookahead"})
        EXPECT_EQ(element.GetParams().count(String(pName)), 0u) << pName;

    const checked_value<unsigned> stored[] = {element.GetSidechainHPFIndex(), element.GetSidechainHPFQIndex(),
                                              element.GetSidechainLPFIndex(), element.GetSidechainLPFQIndex()};
    // The four stored indices are consecutive, 67 to 70, in the order high-pass frequency,
    // high-pass Q, low-pass frequency, low-pass Q. Other tests rely on that when they loop from 67
    // to 70.
    for (unsigned u = 0; u < 4; ++u)
        EXPECT_EQ(stored[u], checked_value<unsigned>(67 + u)) << u;

    // Every mirror is a copy of the container's parameter of that name.
    const DynamicsCanopy& canopy = element.GetCanopy();
    for (uint32_t u = 0; u < element.GetParamCount(); ++u) {
        const String sName = element.GetParamName(u);
        SCOPED_TRACE(sName.CString());
        // Each lookup by type gives null for a parameter of another type, so the chain finds the
        // type. A mirror that is none of the three fails the assertion in the last branch.
        if (auto* pFloat = element.GetFloatParamImpl(sName)) {
            auto* pMirror = pFloat;
            auto* pSource = canopy.GetFloatParamImpl(sName);
            // Also catches a mirror whose type differs from its source, as the container is
            // searched for the same type.
            ASSERT_NE(pSource, nullptr);
            EXPECT_EQ(pMirror->GetRange(), pSource->GetRange());
            EXPECT_EQ(pMirror->GetDefault(), pSource->GetDefault());
            EXPECT_EQ(pMirror->GetValue(1), pSource->GetValue(1));
            EXPECT_EQ(pMirror->GetInfo().GetHostNumber(), pSource->GetInfo().GetHostNumber());
            EXPECT_EQ(pMirror->GetInfo().GetPersistence(), pSource->GetInfo().GetPersistence());
        } else if (auto* pBool = element.GetBoolParamImpl(sName)) {
            auto* pMirror = pBool;
            auto* pSource = canopy.GetBoolParamImpl(sName);
            ASSERT_NE(pSource, nullptr);
            EXPECT_EQ(pMirror->GetDefault(), pSource->GetDefault());
            EXPECT_EQ(pMirror->GetInfo().GetPersistence(), pSource->GetInfo().GetPersistence());
        } else {
            auto* pMirror = element.GetEnumParamImpl(sName);
            auto* pSource = canopy.GetEnumParamImpl(sName);
            ASSERT_NE(pMirror, nullptr);
            ASSERT_NE(pSource, nullptr);
            EXPECT_EQ(pMirror->GetRange(), pSource->GetRange());
            EXPECT_EQ(pMirror->GetDefault(), pSource->GetDefault());
            EXPECT_EQ(pMirror->GetInfo().GetPersistence(), pSource->GetInfo().GetPersistence());
            // Both ends of the range are included, so the last choice's name is compared too.
            for (unsigned int v = pSource->GetRange().m_min; v <= pSource->GetRange().m_max; ++v)
                EXPECT_EQ(pMirror->GetValueName(v), pSource->GetValueName(v)) << v;
        }
    }

    // A few figures the product relies on.
    EXPECT_EQ(element.GetParamInfo("Zero Latency").GetPersistence(), 1);
    EXPECT_EQ(element.GetParamInfo("Threshold Meter Mode").GetPersistence(), 1);
    EXPECT_EQ(element.GetParamInfo("Meter View").GetPersistence(), 0);
    // Host numbers are a numbering of their own: in name order this parameter lies between 60 and
    // 67, yet its host number is 7.
    EXPECT_EQ(element.GetParamInfo("Global Gain").GetHostNumber(), 7u);
    EXPECT_EQ(element.GetParamInfo("Band 2 Comp Ratio").GetHostNumber(), 19u);
    EXPECT_EQ(element.GetFloatParamImpl("Single-band Gate Threshold")->GetDefault(), -80.0f);
    EXPECT_EQ(element.GetEnumParamImpl("Threshold Meter Mode")->GetDefault(), 1u);
    // Value 4 is "Band 4", so the values of a source parameter are one higher than the zero-based
    // band indices used elsewhere.
    EXPECT_EQ(element.GetEnumParamImpl("Band 3 Gate Sidechain Source")->GetValueName(4), String("Band 4"));
}

// Changes of a mirror from either side reach the container's parameter of
// the same name, and only that one.
TEST_F(ScrallDynamicsTest, MirrorsForwardToTheContainer)
{
    auto pElement = Make();
    ScrallDynamics& element = *pElement;
    DynamicsCanopy& canopy = element.GetCanopy();
    const struct {
        const char* pName;
        DSP::ElementThreadID thread;
        float fValue;
    } cases[] = {{"Band 2 Comp Ratio", 0, 4.0f},
                 {"Single-band Comp Threshold", 1, -33.0f},
                 {"Global Mix", 0, 40.0f},
                 {"Band 4 Gate Release", 1, 700.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        // No Process call follows, so a change made on thread 1 must already be in the container's
        // processing copy when the setter returns. With the host marked as processing it would
        // have to wait, as a later test shows.
        element.SetFloatParam(c.thread, Index(element, c.pName), c.fValue);
        EXPECT_EQ(canopy.GetFloatParamImpl(c.pName)->GetValue(0), c.fValue);
        EXPECT_EQ(element.GetFloatParam(0, Index(element, c.pName)), c.fValue);
    }
    // Band 2's ratio was set to 4 above; band 1's still being at 1 shows that the change did not
    // land in the neighbouring band.
    EXPECT_EQ(canopy.GetFloatParamImpl("Band 1 Comp Ratio")->GetValue(0), 1.0f);

    element.SetEnumParam(1, Index(element, "Detection Method"), 1);
    EXPECT_EQ(canopy.GetEnumParam(0, DynamicsCanopy::kDetection), 1u);
    element.SetBoolParam(0, Index(element, "Enable Multiband"), true);
    EXPECT_TRUE(canopy.GetBoolParam(0, DynamicsCanopy::kMultiband));
    element.PumpUICommands();
}

TEST_F(ScrallDynamicsTest, KeyRoutingQueriesReadTheBandsParameters)
{
    auto pElement = Make();
    ScrallDynamics& element = *pElement;
    // The position in this array is the band index that the queries take, so "Single-band" has to
    // stay last, at 4.
    const char* bandNames[] = {"Band 1", "Band 2", "Band 3", "Band 4", "Single-band"};
    for (uint32_t b = 0; b < 5; ++b) {
        const std::string sBand = bandNames[b];
        // Each band a distinct pattern, so that a wrong band index shows.
        element.SetBoolParam(0, Index(element, (sBand + " Comp Sidechain Enabled").c_str()), b % 2 == 1);
        // For b = 1 the compressor's flag is on and the gate's off, with sources 1 and 3. For b =
        // 2 both sources are 2, and the flags alone tell compressor and gate apart.
        element.SetBoolParam(0, Index(element, (sBand + " Gate Sidechain Enabled").c_str()), b % 2 == 0);
        element.SetEnumParam(0, Index(element, (sBand + " Comp Sidechain Source").c_str()), b);
        element.SetEnumParam(0, Index(element, (sBand + " Gate Sidechain Source").c_str()), 4 - b);
    }
    for (uint32_t b = 0; b < 5; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(element.IsCompSidechainEnabled(0, b), b % 2 == 1);
        EXPECT_EQ(element.IsGateSidechainEnabled(0, b), b % 2 == 0);
        EXPECT_EQ(element.GetCompSidechainSource(0, b), b);
        EXPECT_EQ(element.GetGateSidechainSource(0, b), 4 - b);
    }
    // Band 5 would land on other bands' parameters: it reads as nothing.
    for (uint32_t b : {5u, 9u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(b);
        // The largest uint32_t also catches a check that adds to the band before comparing, since
        // 0xFFFFFFFF + 1 wraps to 0.
        EXPECT_FALSE(element.IsCompSidechainEnabled(0, b));
        EXPECT_FALSE(element.IsGateSidechainEnabled(0, b));
        EXPECT_EQ(element.GetCompSidechainSource(0, b), 0u);
        EXPECT_EQ(element.GetGateSidechainSource(0, b), 0u);
    }

    // Pointers to member functions let one loop test all three queries. Each flag must start as
    // false, or the check after setting it would prove nothing.
    const struct {
        const char* pName;
        bool (ScrallDynamics::*pfnQuery)(DSP::ElementThreadID) const;
    } flags[] = {{"Enable Multiband", &ScrallDynamics::IsMultibandEnabled},
                 {"Solo Sidechain", &ScrallDynamics::IsSoloSidechain},
                 {"Solo Input", &ScrallDynamics::IsSoloInput}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.pName);
        EXPECT_FALSE((element.*f.pfnQuery)(0));
        element.SetBoolParam(0, Index(element, f.pName), true);
        EXPECT_TRUE((element.*f.pfnQuery)(0));
        // Switched off again, so the next flag is tested with the earlier ones off.
        element.SetBoolParam(0, Index(element, f.pName), false);
    }
    element.PumpUICommands();
}

TEST_F(ScrallDynamicsTest, SidechainFilterSubsetChangesOnlyThoseParameters)
{
    auto pElement = Make();
    ScrallDynamics& element = *pElement;
    const DynamicsCanopy& canopy = element.GetCanopy();
    // A default-constructed checked_value holds no value, which tells the call to leave that
    // parameter as it is.
    const checked_value<float> none;
    // Both designs are taken before the change, so that the high-pass one can be seen to change
    // and the low-pass one to stay.
    const std::vector<double> lowPass = element.GetSidechainLowPassDesign();
    const std::vector<double> highPass = element.GetSidechainHighPassDesign();

    element.SetSidechainFilterParamsUI(checked_value<float>(150.0f), none, none, none);
    for (DSP::ElementThreadID thread : {0u, 1u}) {
        SCOPED_TRACE(thread);
        EXPECT_EQ(element.GetFloatParam(thread, 67), 150.0f);
        EXPECT_EQ(canopy.GetFloatParam(thread, DynamicsCanopy::kSidechainHPF), 150.0f);
        // The other three must still have their defaults: 0.707 for both Q values and 20000 for
        // the low-pass frequency.
        EXPECT_EQ(element.GetFloatParam(thread, 68), 0.707f);
        EXPECT_EQ(element.GetFloatParam(thread, 69), 20000.0f);
        EXPECT_EQ(element.GetFloatParam(thread, 70), 0.707f);
        EXPECT_EQ(canopy.GetFloatParam(thread, DynamicsCanopy::kSidechainLPF), 20000.0f);
    }
    EXPECT_NE(element.GetSidechainHighPassDesign(), highPass);
    EXPECT_EQ(element.GetSidechainLowPassDesign(), lowPass);
    for (uint32_t u = 67; u <= 70; ++u)
        EXPECT_FALSE(element.HasPendingChange(u)) << u;

    // NaN is not a value; values beyond the range are clamped on both sides.
    element.SetSidechainFilterParamsUI(checked_value<float>(kNaN), checked_value<float>(99.0f),
                                       checked_value<float>(1.0f), none);
    // The NaN left the earlier 150 in place, while the two valid values of the same call were
    // applied: 99 was clamped to 5 and 1 to 20.
    EXPECT_EQ(element.GetFloatParam(0, 67), 150.0f);
    for (DSP::ElementThreadID thread : {0u, 1u}) {
        EXPECT_EQ(element.GetFloatParam(thread, 68), 5.0f) << thread;
        EXPECT_EQ(element.GetFloatParam(thread, 69), 20.0f) << thread;
        EXPECT_EQ(canopy.GetFloatParam(thread, DynamicsCanopy::kSidechainHPFQ), 5.0f) << thread;
    }

    // Nothing valid: a command that changes nothing.
    element.SetSidechainFilterParamsUI(none, none, none, none);
    EXPECT_EQ(element.GetFloatParam(0, 67), 150.0f);
    element.PumpUICommands();
}

// While the processing side has not yet taken the change, the views keep
// showing the new values, even across a refresh from the processing side.
TEST_F(ScrallDynamicsTest, SidechainFilterChangeInFlightKeepsTheNewValuesShown)
{
    auto pElement = Make();
    ScrallDynamics& element = *pElement;
    // Set before the change, so that the change is queued for the processing side instead of
    // taking effect at once.
    m_host.m_bProcessingActive = true;
    element.SetSidechainFilterParamsUI(checked_value<float>(300.0f), checked_value<float>(2.0f),
                                       checked_value<float>(8000.0f), checked_value<float>(1.0f));
    // The processing copy still has its default of 20, although the editor has asked for 300.
    EXPECT_EQ(element.GetFloatParam(0, 67), 20.0f);
    for (uint32_t u = 67; u <= 70; ++u)
        EXPECT_TRUE(element.HasPendingChange(u)) << u;
    // The refresh copies processing values to the editor's side, and without the pending marks it
    // would put the old 20 back over 300.
    element.UpdateUIFromProcessing();
    EXPECT_EQ(element.GetFloatParam(1, 67), 300.0f);
    EXPECT_EQ(element.GetFloatParam(1, 70), 1.0f);

    // A block of no frames needs no channel pointers, yet it still takes over the waiting change.
    element.Process(0, nullptr);
    const float expected[] = {300.0f, 2.0f, 8000.0f, 1.0f};
    for (uint32_t u = 0; u < 4; ++u) {
        EXPECT_EQ(element.GetFloatParam(0, 67 + u), expected[u]) << u;
        EXPECT_FALSE(element.HasPendingChange(67 + u)) << u;
    }
    EXPECT_EQ(element.GetCanopy().GetFloatParam(0, DynamicsCanopy::kSidechainLPF), 8000.0f);
    // Nothing is pending any more, so this refresh does read the processing values, and they now
    // agree with what the editor shows.
    element.UpdateUIFromProcessing();
    EXPECT_EQ(element.GetFloatParam(1, 69), 8000.0f);
    // Lowered again because the test calls Process itself and nothing is processing from here on.
    m_host.m_bProcessingActive = false;
    element.PumpUICommands();
}

// The state blob holds the 87 mirrors kept in the state (the three held
// settings are not in it) and brings them back into a new container.
TEST_F(ScrallDynamicsTest, StateRoundTripReachesTheNewContainer)
{
    auto pFirst = Make();
    // 56 floats, 19 bools, 12 enumerations, the extra-state length.
    const uint32_t uSize = DSP::GetElementStateSize(*pFirst);
    // 224 bytes of floats, 19 of bools at one byte each, 48 of enumerations and 4 for the length:
    // 295 in all, for 56 + 19 + 12 = 87 parameters.
    EXPECT_EQ(uSize, 56u * 4 + 19 + 12 * 4 + 4);

    // The changes are made on the editor's side, one for each type of parameter and two through
    // the filter call. No Process call comes before the save, so the blob must hold them already.
    pFirst->SetBoolParam(1, Index(*pFirst, "Bypass"), false);
    pFirst->SetFloatParam(1, Index(*pFirst, "Band 3 Comp Threshold"), -42.0f);
    pFirst->SetEnumParam(1, Index(*pFirst, "Single-band Gate Sidechain Source"), 3);
    pFirst->SetSidechainFilterParamsUI(checked_value<float>(250.0f), checked_value<float>(), checked_value<float>(),
                                       checked_value<float>(2.5f));
    std::vector<uint8_t> blob(uSize);
    ASSERT_TRUE(DSP::SaveElementState(*pFirst, blob.data(), uSize));
    pFirst->PumpUICommands();

    auto pSecond = Make();
    ASSERT_TRUE(DSP::LoadElementState(*pSecond, blob.data(), uSize));
    // Runs before the processing copies are read, so that values the load may have left waiting
    // are taken over first.
    pSecond->Process(0, nullptr);
    const DynamicsCanopy& canopy = pSecond->GetCanopy();
    EXPECT_FALSE(canopy.GetBoolParam(0, DynamicsCanopy::kBypass));
    // GetParamIndex counts bands from zero, so 2 is the "Band 3" set above.
    EXPECT_EQ(canopy.GetFloatParam(0, canopy.GetParamIndex(2, DynamicsCanopy::kCompThreshold)), -42.0f);
    EXPECT_EQ(pSecond->GetGateSidechainSource(0, 4), 3u);
    EXPECT_EQ(canopy.GetFloatParam(0, DynamicsCanopy::kSidechainHPF), 250.0f);
    EXPECT_EQ(canopy.GetFloatParam(0, DynamicsCanopy::kSidechainLPFQ), 2.5f);
    // The held settings are not in the blob; the new element's own construction has to supply
    // them, and the load must not disturb them.
    EXPECT_EQ(canopy.GetEnumParam(0, DynamicsCanopy::kMode), 0u);
    EXPECT_EQ(canopy.GetFloatParam(0, DynamicsCanopy::kLookahead), 0.0f);
    EXPECT_EQ(pSecond->GetLatency(0), 0u);
    pSecond->PumpUICommands();
}

// The order of the members matters. The host comes before the element that points to it, and the
// element before the references into it. The connection is last and so destroyed first, which
// stops the signal before the vector it fills goes away.
struct ControllerRig {
    TemporaryPreferences preferences{"scrall-dynamics-controller-test"};
    RecordingHost host;
    ScrallDynamics element{&host, kStereo, nullptr, 48000.0f};
    // A cast to a reference throws std::bad_cast if the type is wrong, so a rig never holds an
    // unusable set.
    ControllerSet& set = dynamic_cast<ControllerSet&>(element.GetControllerSet());
    SidechainFilterController& filter = *set.GetSidechainFilterController();
    std::vector<SidechainFilterParams> changes;
    ScopedConnection connection;

    ControllerRig()
    {
        // The callback captures this, so a rig must stay where it was built; a copied or moved one
        // would still record into the original.
        connection = filter.m_sigValueChanged.connect(
            [this](const SidechainFilterParams& v) { changes.push_back(v); }, filter);
    }
};

TEST(ScrallDynamicsController, SetValueIsOneNotification)
{
    ControllerRig rig;
    SidechainFilterParams v;
    v.m_fHighPassFreq = 120.0f;
    v.m_fHighPassQ = 1.5f;
    v.m_fLowPassFreq = 9000.0f;
    v.m_fLowPassQ = 0.9f;
    rig.filter.SetValue(v);
    // The four parameters changed together, but a listener must hear of it once, with all the new
    // values, and never see a half-changed filter.
    ASSERT_EQ(rig.changes.size(), 1u);
    EXPECT_EQ(rig.changes[0].m_fHighPassFreq, 120.0f);
    EXPECT_EQ(rig.changes[0].m_fHighPassQ, 1.5f);
    EXPECT_EQ(rig.changes[0].m_fLowPassFreq, 9000.0f);
    EXPECT_EQ(rig.changes[0].m_fLowPassQ, 0.9f);
    EXPECT_EQ(rig.element.GetCanopy().GetFloatParam(0, DynamicsCanopy::kSidechainLPFQ), 0.9f);
    // Read back through the controller, so that GetValue is tested as well as the notification.
    const SidechainFilterParams now = rig.filter.GetValue();
    EXPECT_EQ(now.m_fHighPassFreq, 120.0f);
    EXPECT_EQ(now.m_fLowPassQ, 0.9f);

    // One parameter changed through its own controller: one notification too.
    rig.set.GetFloatController("Sidechain LPF Q")->SetValue(3.0f);
    ASSERT_EQ(rig.changes.size(), 2u);
    // The notification carries the whole set: the changed Q of 3 next to the high-pass frequency
    // of 120 from the first call.
    EXPECT_EQ(rig.changes[1].m_fLowPassQ, 3.0f);
    EXPECT_EQ(rig.changes[1].m_fHighPassFreq, 120.0f);
    EXPECT_EQ(rig.element.GetCanopy().GetFloatParam(0, DynamicsCanopy::kSidechainLPFQ), 3.0f);
    rig.element.PumpUICommands();
}

TEST(ScrallDynamicsController, EditBracketsAllFourParameters)
{
    ControllerRig rig;
    // An unmatched end must not reach the host, which would otherwise see an edit end that had
    // never begun.
    rig.filter.EndEdit(); // without BeginEdit: nothing
    EXPECT_TRUE(rig.host.m_events.empty());

    const char* names[] = {"Sidechain HPF", "Sidechain HPF Q", "Sidechain LPF", "Sidechain LPF Q"};
    rig.filter.BeginEdit();
    for (const char* pName : names)
        EXPECT_TRUE(rig.set.GetFloatController(pName)->m_bEditInProgress) << pName;
    rig.filter.EndEdit();
    for (const char* pName : names)
        EXPECT_FALSE(rig.set.GetFloatController(pName)->m_bEditInProgress) << pName;

    std::vector<std::string> expected;
    // The outer loop makes all four begins come before the first end, eight events in all,
    // starting with "begin Scrall Dynamics.Sidechain HPF". Bracketing one parameter after another
    // would give a different order and fail.
    for (const char* pWhat : {"begin ", "end "})
        for (const char* pName : names)
            expected.push_back(std::string(pWhat) + "Scrall Dynamics." + pName);
    EXPECT_EQ(rig.host.m_events, expected);
}

TEST_F(ScrallDynamicsTest, MetersRefuseBandsBeyondTheSingleBand)
{
    auto pElement = Make();
    ScrallDynamics& element = *pElement;
    // Each kind of meter hands out its own reader number, which the matching read call has to be
    // given.
    const uint32_t uCurve = element.AddCurveMeterReader();
    const uint32_t uGain = element.AddGainMeterReader();
    const uint32_t uLevel = element.AddLevelMeterReader();
    using Read = std::function<bool(float&, uint32_t)>;
    // The lambdas give the four read calls one signature, so that all of them meet the same band
    // checks.
    const struct {
        const char* pName;
        Read read;
    } reads[] = {
        {"gain", [&](float& f, uint32_t b) { return element.ReadGainMeter(f, b, uGain); }},
        {"level", [&](float& f, uint32_t b) { return element.ReadLevelMeter(f, b, uLevel); }},
        {"curve first", [&](float& f, uint32_t b) { return element.ReadCurveMeterFirst(f, b, uCurve); }},
        {"curve second", [&](float& f, uint32_t b) { return element.ReadCurveMeterSecond(f, b, uCurve); }}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.pName);
        // A recognizable start value: it must survive the refused read of band 5, and the read of
        // band 4, the last valid one, must replace it.
        float f = 123.0f;
        EXPECT_FALSE(r.read(f, 5));
        EXPECT_EQ(f, 123.0f);
        // A fresh reader has the reset value waiting.
        EXPECT_TRUE(r.read(f, 4));
        EXPECT_NE(f, 123.0f);
    }
}

// The element is the container in the product's settings: the same audio
// comes out of both at every block size, single-band and per band.
TEST_F(ScrallDynamicsTest, ProcessesLikeTheContainerItHolds)
{
    // The last entry cycles through three uneven sizes. One turn is 1341 samples and six make
    // 8046; then 333 and 7 leave 614 of the 9000, to which the final 1001 is cut.
    const std::vector<uint32_t> blockSizes[] = {{1}, {64}, {512}, {4096}, {333, 7, 1001}};
    for (bool bMultiband : {false, true}) {
        for (const auto& blocks : blockSizes) {
            SCOPED_TRACE(testing::Message() << "multiband " << bMultiband << " first block " << blocks[0]);
            auto pElement = Make();
            ScrallDynamics& element = *pElement;
            // Both objects are new for each combination, so no detector or gain state is carried
            // over from the last one. The reference is a bare container, and the three held
            // settings are made on it by hand.
            DynamicsCanopy reference(&m_host, kStereo, nullptr, false, "1", 48000.0f, nullptr);
            reference.SetEnumParam(0, DynamicsCanopy::kMode, 0);
            reference.SetEnumParam(0, DynamicsCanopy::kVintageMode, 2);
            reference.SetFloatParam(0, DynamicsCanopy::kLookahead, 0.0f);

            // The two lines must name the same band: index 1 is "Band 2" and 4 is "Single-band".
            // The element is set by name and the reference by index.
            const uint32_t uBand = bMultiband ? 1 : 4;
            const char* pBand = bMultiband ? "Band 2" : "Single-band";
            const struct {
                const char* pTemplate;
                uint32_t uTemplate;
                float fValue;
            } settings[] = {{"Comp Threshold", DynamicsCanopy::kCompThreshold, -30.0f},
                            {"Comp Ratio", DynamicsCanopy::kCompRatio, 6.0f},
                            {"Comp Attack", DynamicsCanopy::kCompAttack, 1.0f},
                            {"Gate Threshold", DynamicsCanopy::kGateThreshold, -20.0f},
                            {"Gate Ratio", DynamicsCanopy::kGateRatio, 3.0f}};
            // Only the element starts bypassed. The reference gets no such call: if it passed the
            // audio through, the two checks at the end could not both hold.
            element.SetBoolParam(0, Index(element, "Bypass"), false);
            element.SetBoolParam(0, Index(element, "Enable Multiband"), bMultiband);
            reference.SetBoolParam(0, DynamicsCanopy::kMultiband, bMultiband);
            for (const auto& s : settings) {
                const std::string sName = std::string(pBand) + " " + s.pTemplate;
                element.SetFloatParam(0, Index(element, sName.c_str()), s.fValue);
                reference.SetFloatParam(0, reference.GetParamIndex(uBand, s.uTemplate), s.fValue);
            }

            const auto input = Signal(9000);
            auto x = input;
            auto y = input;
            size_t start = 0;
            for (size_t k = 0; start < x[0].size(); ++k) {
                const uint32_t n = uint32_t(std::min<size_t>(blocks[k % blocks.size()], x[0].size() - start));
                // The detector signal is a quieter copy of the input, so that
                // a detector that was not handed over shows.
                std::vector<std::vector<float>> key(2, std::vector<float>(n));
                for (size_t c = 0; c < 2; ++c)
                    for (uint32_t i = 0; i < n; ++i)
                        key[c][i] = 0.5f * input[c][start + i];
                // The key buffers live until the end of this iteration, so the pointers handed
                // over here stay valid through both Process calls.
                const float* keys[2] = {key[0].data(), key[1].data()};
                float* px[2] = {x[0].data() + start, x[1].data() + start};
                float* py[2] = {y[0].data() + start, y[1].data() + start};
                // Compressor and gate have separate detectors, so the key is handed over once for
                // each.
                for (bool bGate : {false, true}) {
                    element.SetDetectorSignal(checked_value<unsigned>(uBand), n, keys, 2, bGate);
                    reference.SetSidechainBuffers(uBand, n, keys, 2, bGate);
                }
                // The detectors and the current band are set again before each block, in the same
                // order on both sides.
                element.SetCurrentBand(uBand, false);
                reference.SetCurrentBand(uBand, false);
                element.Process(n, px);
                reference.Process(n, py);
                start += n;
            }
            // Exact equality is required: the element must run the same arithmetic as the
            // container and add no step of its own to the audio.
            EXPECT_EQ(MaxDifference(x, y), 0.0f);
            // Without this the test would also pass if both sides left the audio alone.
            EXPECT_GT(MaxDifference(x, input), 0.01f);
        }
    }
}

TEST_F(ScrallDynamicsTest, BypassedModuleAndBypassedBandLeaveTheAudioAlone)
{
    for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 777u}) {
        SCOPED_TRACE(uBlock);
        auto pElement = Make();
        ScrallDynamics& element = *pElement;
        // Settings strong enough to change the audio clearly, for the single band and for band 3,
        // so that an untouched signal can come only from the bypass.
        element.SetFloatParam(0, Index(element, "Single-band Comp Threshold"), -40.0f);
        element.SetFloatParam(0, Index(element, "Single-band Comp Ratio"), 10.0f);
        element.SetFloatParam(0, Index(element, "Band 3 Comp Threshold"), -40.0f);
        element.SetFloatParam(0, Index(element, "Band 3 Comp Ratio"), 10.0f);
        const auto input = Signal(6000);

        // Each run starts from a fresh copy of the input but uses the same element, so parameters
        // set between the runs remain in force.
        auto run = [&](bool bBandBypassed) {
            auto x = input;
            for (size_t start = 0; start < x[0].size(); start += uBlock) {
                const uint32_t n = uint32_t(std::min<size_t>(uBlock, x[0].size() - start));
                float* px[2] = {x[0].data() + start, x[1].data() + start};
                // Band 2 is the "Band 3" configured above.
                element.SetCurrentBand(2, bBandBypassed);
                element.Process(n, px);
            }
            return x;
        };
        // The new element is bypassed.
        EXPECT_EQ(MaxDifference(run(false), input), 0.0f);
        element.SetBoolParam(0, Index(element, "Bypass"), false);
        element.SetBoolParam(0, Index(element, "Enable Multiband"), true);
        // The module is now on, so what keeps the audio unchanged is the flag given to
        // SetCurrentBand.
        EXPECT_EQ(MaxDifference(run(true), input), 0.0f);
        // The counterpart: the same settings with the band not bypassed must change the audio.
        EXPECT_GT(MaxDifference(run(false), input), 0.01f);
        // An invalid detector band is refused without touching anything.
        const float* none[2] = {nullptr, nullptr};
        // The pointers are null although 64 frames are announced, so reading the key before
        // checking the band would dereference null.
        element.SetDetectorSignal(checked_value<unsigned>(), 64, none, 2, false);
        element.SetDetectorSignal(checked_value<unsigned>(5), 64, none, 2, true);
    }
}

// Filter changes from the editor while blocks run: the element's and the
// container's commands each complete, and both end on the last values.
TEST(ConcurrencyScrallDynamics, SidechainFilterChangesWhileProcessing)
{
    TemporaryPreferences preferences{"scrall-dynamics-concurrency-test"};
    RecordingHost host;
    // Set before the element is built and the thread starts, so all the changes below are handed
    // over as they would be during playback.
    host.m_bProcessingActive = true;
    ScrallDynamics element(&host, kStereo, nullptr, 48000.0f);
    element.SetBoolParam(1, element.GetBoolParamImpl("Bypass")->GetIndex(), false);
    std::atomic<bool> bDone{false};
    std::thread processing([&] {
        std::vector<float> left(64), right(64);
        float* channels[2] = {left.data(), right.data()};
        while (!bDone.load()) {
            // Process overwrites the buffers, so they are refilled each time; otherwise each block
            // would process the output of the one before.
            for (size_t i = 0; i < left.size(); ++i)
                left[i] = right[i] = 0.5f * float(std::sin(0.02 * double(i)));
            element.SetCurrentBand(4, false);
            element.Process(64, channels);
        }
        // The loop can see bDone before it has taken the last change. This empty block comes after
        // that and picks up what is still waiting.
        element.Process(0, nullptr);
    });
    float fLast = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // The last round, i = 1999, gives 20 + 499 = 519 for the frequency and 0.5 + 3 = 3.5 for
        // the low-pass Q, the figure checked at the end.
        fLast = 20.0f + float(i % 500);
        element.SetSidechainFilterParamsUI(checked_value<float>(fLast), checked_value<float>(),
                                           checked_value<float>(), checked_value<float>(0.5f + float(i % 4)));
        // Pumped on each round, so the editor's side does its part of the exchange while blocks
        // are still running.
        element.PumpUICommands();
    }
    // Stored after the last change, so a thread that reads true also sees that change.
    bDone = true;
    // The processing copies are read from this thread below, which must wait until the other
    // thread has ended.
    processing.join();
    element.PumpUICommands();
    element.UpdateUIFromProcessing();

    const DynamicsCanopy& canopy = element.GetCanopy();
    for (DSP::ElementThreadID thread : {0u, 1u}) {
        SCOPED_TRACE(thread);
        EXPECT_EQ(element.GetFloatParam(thread, 67), fLast);
        EXPECT_EQ(canopy.GetFloatParam(thread, DynamicsCanopy::kSidechainHPF), fLast);
        EXPECT_EQ(element.GetFloatParam(thread, 70), 3.5f);
        EXPECT_EQ(canopy.GetFloatParam(thread, DynamicsCanopy::kSidechainLPFQ), 3.5f);
    }
    // No pending mark may be left, or a later refresh would go on holding back the processing
    // values.
    for (uint32_t u = 67; u <= 70; ++u)
        EXPECT_FALSE(element.HasPendingChange(u)) << u;
    host.m_bProcessingActive = false;
    element.PumpUICommands();
}

} // namespace
