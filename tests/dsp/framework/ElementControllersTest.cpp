/*
 * Checks the controllers through which a UI sees an element's parameters: lookup by name and kind,
 * change signals, edit gestures and units. A controller is fetched from the element's set, and
 * values are then changed through it, through the element by name, or on the processing side. The
 * recording host shows which of these changes are reported to it.
 */
#include "dsp/framework/ElementDispatcherControllerSet.h"

#include "RecordingHost.h"
#include "TestElement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ElementControllers : ::testing::Test {
    RecordingHost m_host;
    TestElement m_element{&m_host};
    // Refers to the set owned by m_element, so it has to be declared after it.
    Controller::ControllerSet& m_set = m_element.GetControllerSet();
};

TEST_F(ElementControllers, OneControllerPerNameOfTheKindFirstAskedFor)
{
    // Asking with the wrong kind yields null and does not use up the name: the float request that
    // follows succeeds.
    EXPECT_EQ(m_set.GetBoolController("Gain"), nullptr);
    Controller::FloatParam* pGain = m_set.GetFloatController("Gain");
    ASSERT_NE(pGain, nullptr);
    EXPECT_EQ(m_set.GetFloatController("Gain"), pGain);
    EXPECT_EQ(m_set.GetEnumController("Gain"), nullptr);
    EXPECT_EQ(m_set.GetFloatController("Nothing"), nullptr);
    EXPECT_NE(m_set.GetBoolController("Bypass"), nullptr);
    Controller::EnumParam* pMode = m_set.GetEnumController("Mode");
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(pMode->GetValueName(0), "Soft");
    EXPECT_EQ(pMode->GetRange(), value_range<unsigned int>(0, 2));
    EXPECT_EQ(pMode->GetDefault(), 1u);
    EXPECT_EQ(m_element.GetFloatController("Gain"), pGain);
}

TEST_F(ElementControllers, SignalFollowsEveryUISideChangeAndOnlyChanges)
{
    Controller::FloatParam* pGain = m_set.GetFloatController("Gain");
    std::vector<float> seen;
    pGain->m_sigValueChanged.connect([&](const float& f) { seen.push_back(f); });

    // Clamped to the maximum of 24, which is the value that the signal carries. Setting 24 again
    // is no change and gives no signal.
    pGain->SetValue(30.0f);
    EXPECT_EQ(pGain->GetValue(), 24.0f);
    pGain->SetValue(24.0f);
    // From outside the controller: a set by name and a processing-side change.
    m_element.SetParamValue(1, "Gain", DSP::ParamValue(-3.0f));
    // Side 0 is the processing side. The UI side learns of the value in UpdateUIFromProcessing,
    // which is when the signal fires.
    m_element.SetFloatParam(0, TestElement::kGain, 5.0f);
    m_element.UpdateUIFromProcessing();
    EXPECT_EQ(seen, (std::vector<float>{24.0f, -3.0f, 5.0f}));
    // Two events for three signals: the changes to 24 and -3 came from the UI side, while the 5
    // came from processing and is not reported.
    EXPECT_EQ(m_host.m_events, (std::vector<std::string>{"changed Test.Gain", "changed Test.Gain"}));
}

TEST_F(ElementControllers, EditsAreHostGesturesAndLeaveTheFlagToTheView)
{
    Controller::FloatParam* pGain = m_set.GetFloatController("Gain");
    pGain->BeginEdit();
    // The begin call reaches the host but leaves the flag false; setting it is up to the view.
    EXPECT_FALSE(pGain->m_bEditInProgress);
    pGain->EndEdit();
    EXPECT_EQ(m_host.m_events, (std::vector<std::string>{"begin Test.Gain", "end Test.Gain"}));
}

TEST_F(ElementControllers, UnitsAndMinusInfinityFollowTheInfo)
{
    Controller::FloatParam* pGain = m_set.GetFloatController("Gain");
    EXPECT_EQ(pGain->GetUnits(), "dB");
    EXPECT_FALSE(pGain->IsMinusInfAtMinimum());
    // Changed after the controller was made, so the checks below pass only if the controller reads
    // the info on every call.
    m_element.GetParamInfo("Gain").SetUnits("%");
    m_element.GetParamInfo("Gain").SetMinusInfAtMinimum(true);
    EXPECT_EQ(pGain->GetUnits(), "%");
    EXPECT_TRUE(pGain->IsMinusInfAtMinimum());
}

} // namespace
