#include "dsp/filters/FilterNodeController.h"

#include "dsp/filters/PreFilter.h"
#include "dsp/filters/PreFilterControllerSet.h"
#include "dsp/framework/RecordingHost.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Controller::FilterNodeController;
using DSP::PreFilter::PreFilter;

namespace {

constexpr DSP::ElementThreadID kUI = 1;

class FilterNodeControllerTest : public ::testing::Test {
protected:
    FilterNodeControllerTest()
        : m_prefs("filternode-test"), m_element(&m_host, 1, " 1", 48000.0f),
          m_set(dynamic_cast<Controller::PreFilter::ControllerSet&>(m_element.GetControllerSet()))
    {
        m_pNode = m_set.GetFilterNodeController(2);
        m_connection = m_pNode->m_sigValueChanged.connect([this](const DSP::FilterNodeParams& p) {
            m_emitted.push_back(p);
        });
    }

    uint32_t Index(uint32_t uParam) const { return PreFilter::NodeParamIndex(2, uParam); }
    size_t CountChanges() const
    {
        return std::count_if(m_host.m_events.begin(), m_host.m_events.end(),
                             [](const std::string& s) { return s.rfind("changed", 0) == 0; });
    }

    TemporaryPreferences m_prefs;
    RecordingHost m_host;
    PreFilter m_element;
    Controller::PreFilter::ControllerSet& m_set;
    FilterNodeController* m_pNode = nullptr;
    ScopedConnection m_connection;
    std::vector<DSP::FilterNodeParams> m_emitted;
};

TEST_F(FilterNodeControllerTest, OneControllerPerNode)
{
    for (uint32_t n = 0; n < 6; ++n) {
        ASSERT_NE(m_set.GetFilterNodeController(n), nullptr);
        EXPECT_EQ(m_set.GetFilterNodeController(n)->GetBandIndex(), static_cast<int>(n));
    }
    EXPECT_EQ(m_set.GetFilterNodeController(6), nullptr);
    EXPECT_EQ(m_set.GetFilterNodeController(0)->GetFreqController(), m_set.GetFloatController("Filter Freq: Filter 1"));
}

TEST_F(FilterNodeControllerTest, ValueIsTheNodesParameters)
{
    const DSP::FilterNodeParams p = m_pNode->GetValue();
    EXPECT_EQ(p.m_uType, 5u);
    EXPECT_EQ(p.m_fFreq, 500.0f);
    EXPECT_EQ(p.m_fTargetFreq, 780.0f);
    EXPECT_EQ(p.m_fTargetGain, -4.0f);
    EXPECT_EQ(p.m_fLFOFreq, 2.0f);
    EXPECT_EQ(p.m_fEnvAttack, 100.0f);
    EXPECT_EQ(p.m_fEnvRelease, 200.0f);
    EXPECT_EQ(p.m_uSyncRate, 13u);
    EXPECT_TRUE(p.m_bEnabled);

    m_element.SetFloatParam(kUI, Index(PreFilter::kEnvelopeRelease), 300.0f);
    ASSERT_EQ(m_emitted.size(), 1u) << "any of the 19 parameters announces the record";
    EXPECT_EQ(m_emitted[0].m_fEnvRelease, 300.0f);
}

TEST_F(FilterNodeControllerTest, SetValueAnnouncesOnceAndAppliesOnlyTheCurveFields)
{
    DSP::FilterNodeParams p = m_pNode->GetValue();
    p.m_fFreq = 700.0f;
    p.m_fTargetGain = 6.0f;
    m_pNode->SetValue(p);
    ASSERT_EQ(m_emitted.size(), 1u);
    EXPECT_EQ(m_emitted[0].m_fFreq, 700.0f);
    EXPECT_EQ(m_emitted[0].m_fTargetGain, 6.0f);
    EXPECT_EQ(CountChanges(), 2u);

    m_emitted.clear();
    m_host.m_events.clear();
    p.m_fLFOFreq = 9.0f;
    m_pNode->SetValue(p);
    EXPECT_EQ(m_emitted.size(), 1u);
    EXPECT_EQ(CountChanges(), 0u);
    EXPECT_EQ(m_element.GetFloatParam(kUI, Index(PreFilter::kLFOFreq)), 2.0f);

    // Connections unblocked again afterwards.
    m_emitted.clear();
    m_element.SetFloatParam(kUI, Index(PreFilter::kFilterGain), 3.0f);
    EXPECT_EQ(m_emitted.size(), 1u);
}

TEST_F(FilterNodeControllerTest, SetPointPassesEachChangeOn)
{
    const DSP::FilterNodeParams before = m_pNode->GetValue();
    m_pNode->SetPoint(1200.0f, before.m_fGain, before.m_fQ, before.m_fResonance);
    ASSERT_EQ(m_emitted.size(), 1u);
    EXPECT_EQ(m_emitted[0].m_fFreq, 1200.0f);

    m_emitted.clear();
    m_pNode->SetTargetPoint(2000.0f, 3.0f, before.m_fTargetQ, before.m_fTargetResonance);
    EXPECT_EQ(m_emitted.size(), 2u);
    EXPECT_EQ(m_pNode->GetValue().m_fTargetFreq, 2000.0f);
    EXPECT_EQ(m_pNode->GetValue().m_fTargetGain, 3.0f);
    EXPECT_EQ(m_pNode->GetValue().m_fFreq, 1200.0f);
}

TEST_F(FilterNodeControllerTest, EditCoversAllButTheSyncParameters)
{
    const char* const names[] = {
        "Filter Freq: Filter 3", "Filter Gain: Filter 3", "Filter Q: Filter 3", "Filter Resonance: Filter 3",
        "Filter Target Freq: Filter 3", "Filter Target Gain: Filter 3", "Filter Target Q: Filter 3",
        "Filter Target Resonance: Filter 3", "LFO Freq: Filter 3", "Envelope Threshold: Filter 3",
        "Envelope Attack: Filter 3", "Envelope Release: Filter 3"};
    const char* const enums[] = {"Filter Type: Filter 3", "Trigger Type: Filter 3", "LFO Type: Filter 3"};
    const char* const bools[] = {"Enabled: Filter 3", "Envelope Sidechain: Filter 3"};
    auto check = [&](bool bExpected) {
        for (const char* p : names)
            EXPECT_EQ(m_set.GetFloatController(p)->m_bEditInProgress, bExpected) << p;
        for (const char* p : enums)
            EXPECT_EQ(m_set.GetEnumController(p)->m_bEditInProgress, bExpected) << p;
        for (const char* p : bools)
            EXPECT_EQ(m_set.GetBoolController(p)->m_bEditInProgress, bExpected) << p;
        EXPECT_FALSE(m_set.GetEnumController("LFO Sync Rate: Filter 3")->m_bEditInProgress);
        EXPECT_FALSE(m_set.GetBoolController("LFO Sync Enable: Filter 3")->m_bEditInProgress);
    };
    m_host.m_events.clear();
    m_pNode->BeginEdit();
    check(true);
    EXPECT_EQ(m_host.m_events.size(), 17u);
    EXPECT_EQ(m_host.m_events.front(), "begin PreFilter 1.Filter Freq: Filter 3");
    m_pNode->EndEdit();
    check(false);
    EXPECT_EQ(m_host.m_events.size(), 34u);
    EXPECT_EQ(m_host.m_events.back(), "end PreFilter 1.Envelope Sidechain: Filter 3");

    m_pNode->GrabAll();
    EXPECT_TRUE(m_pNode->GetEnabledController()->m_bEditInProgress);
    m_pNode->ReleaseAll();
    EXPECT_FALSE(m_pNode->GetEnabledController()->m_bEditInProgress);
}

TEST_F(FilterNodeControllerTest, TypeQueriesFollowTheTypeController)
{
    for (unsigned int uType = 0; uType < 23; ++uType) {
        SCOPED_TRACE(uType);
        m_pNode->GetTypeController()->SetValue(uType);
        EXPECT_EQ(m_pNode->TypeUsesResonance(), uType > 5);
        const bool bUsesGain = uType == 3 || uType == 4 || uType == 5 || uType == 21 || uType == 22;
        EXPECT_EQ(m_pNode->TypeIgnoresGain(), !bUsesGain);
        EXPECT_FALSE(m_pNode->ExtraQuery());
    }
}

} // namespace
