// The delay panel on a real instance: the post-filter curve, the echo
// graph's ranges and stems, the tempo sync, the view switch and the reset.
#include "PanelFixture.h"

#include "dsp/delay/Delay.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/ui/boxmodeler/BoxModelerPanel.h"
#include "product/ui/boxmodeler/DelayFilterCurve.h"
#include "product/ui/boxmodeler/DelayPanel.h"
#include "product/ui/boxmodeler/ImpulseGraph.h"
#include "product/dsp/Scrall.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/widgets/PixmapButton.h"

#include <cmath>
#include <limits>

namespace {

using namespace PanelTest;

class DelayPanelTest : public PanelFixture {
protected:
    DelayPanelTest()
    {
        Open();
        m_pPanel = dynamic_cast<UI::Panel::Delay*>(m_pWindow->GetPanel(5));
        m_pDelay = m_pSet->GetDelay().get();
        m_pWindow->OnNavButtonSelected(5);
    }

    Controller::FloatParam& Float(const char* pName)
    {
        Controller::FloatParam* p = m_pDelay->GetFloatController(String(pName));
        EXPECT_NE(p, nullptr) << pName;
        return *p;
    }
    Controller::BoolParam& Bool(const char* pName) { return *m_pDelay->GetBoolController(String(pName)); }
    Controller::EnumParam& Enum(const char* pName) { return *m_pDelay->GetEnumController(String(pName)); }
    Controller::EnumParam& MeterView() { return *m_pSet->GetGlobal()->GetEnumController(String("Delay Meter View")); }
    UI::DelayFilterCurve& Curve() { return *m_pPanel->GetFilterCurve(); }
    UI::ImpulseGraph& Graph() { return *m_pPanel->GetImpulseGraph(); }

    UI::Panel::Delay* m_pPanel = nullptr;
    DSP::ScrallElements::Delay::Delay* m_pDelay = nullptr;
};

TEST_F(DelayPanelTest, QMapsToTheHandleGridAndSurvivesADrag)
{
    ASSERT_NE(m_pPanel, nullptr);
    const value_range<float> q(UI::DelayFilterCurve::kMinQ, UI::DelayFilterCurve::kMaxQ);
    const struct {
        float fQ;
        int nHandle;
    } cases[] = {{0.2f, 50}, {0.79f, 48}, {6.1f, 30}, {12.0f, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(UI::TwoNodeFilterCurve::QToHandle(c.fQ, q), c.nHandle) << c.fQ;

    Float("Low Q").SetValue(0.79f);
    Float("Low Cutoff").SetValue(120.0f);
    ASSERT_EQ(Curve().GetPointCount(), 2u);
    const UI::Point node = Curve().GetPoint(0)->m_ptPosition;
    ASSERT_TRUE(Curve().LeftDown(node, 0x02));
    Curve().Move(node, 0x02);
    Curve().LeftUp(node, 0);
    EXPECT_FLOAT_EQ(Float("Low Q").GetValue(), 0.79f);
    Curve().SetSelectedPoint(0u, false);
    Float("Low Cutoff").SetValue(120.0f);
    const size_t uSteps = Steps().size();
    Curve().CommitEdit();
    EXPECT_EQ(LastStep(), "Delay: Filter HPF: Freq 120.0, Q 0.79");
    EXPECT_EQ(Steps().size(), uSteps + 1);
}

TEST_F(DelayPanelTest, DoubleClickResetsTheNodesFilterAloneAndTheModuleResetBoth)
{
    Float("Low Cutoff").SetValue(300.0f);
    Float("Low Q").SetValue(3.0f);
    Float("High Cutoff").SetValue(5000.0f);
    Float("High Q").SetValue(2.0f);
    Curve().SetSelectedPoint(1u, false);
    Curve().OnPointDoubleClick();
    EXPECT_EQ(Float("High Cutoff").GetValue(), Float("High Cutoff").GetDefault());
    EXPECT_EQ(Float("High Q").GetValue(), Float("High Q").GetDefault());
    EXPECT_EQ(Float("Low Cutoff").GetValue(), 300.0f);
    EXPECT_EQ(Float("Low Q").GetValue(), 3.0f);
    EXPECT_EQ(LastStep().rfind("Delay: Filter LPF: Freq ", 0), 0u) << LastStep();

    // The reset: every value to its default, one step of its own.
    Bool("Host Tempo Sync").SetValue(true);
    Float("Feedback").SetValue(70.0f);
    Enum("Distortion Mode").SetValue(3);
    const size_t uSteps = Steps().size();
    m_pPanel->ResetModule();
    EXPECT_EQ(Steps().size(), uSteps + 1);
    EXPECT_EQ(LastStep(), "Delay: Module Reset");
    for (const char* pName : {"Low Cutoff", "Low Q", "Feedback"})
        EXPECT_EQ(Float(pName).GetValue(), Float(pName).GetDefault()) << pName;
    EXPECT_EQ(Enum("Distortion Mode").GetValue(), Enum("Distortion Mode").GetDefault());
    EXPECT_EQ(Bool("Host Tempo Sync").GetValue(), Bool("Host Tempo Sync").GetDefault());
    EXPECT_EQ(m_pPanel->GetSliderGroup(0)->IsVisible(), !Bool("Host Tempo Sync").GetValue());
    EXPECT_TRUE(m_pPanel->GetModeButton(Enum("Distortion Mode").GetValue())->IsSelected());
}

TEST_F(DelayPanelTest, TheEchoGraphPicksTheShortestRangeThatHoldsTheAudibleEchoes)
{
    const struct {
        float fDelay, fWet, fFeedback;
        unsigned uRange;
    } cases[] = {{250.0f, 1.0f, 0.5f, 1}, {150.0f, 0.0f, 0.5f, 4}, {300.0f, 1.0f, 1.0f, 0}, {40.0f, 1.0f, 0.0f, 5}};
    for (const auto& c : cases) {
        Graph().SetParams(1.0f, c.fWet, c.fFeedback, c.fDelay);
        EXPECT_EQ(Graph().GetScaleIndex().m_val, c.uRange) << c.fDelay;
    }
    // 250 ms on the 4000 ms range: echoes at every multiple of its column,
    // halving; from the second on they are capped at 10.
    Graph().SetParams(1.0f, 1.0f, 0.5f, 250.0f);
    const std::vector<float>& stems = Graph().GetStems();
    const int nColumn = int(std::lround((Graph().GetPlotRight() - Graph().GetPlotLeft()) * 250.0 / 4000.0));
    EXPECT_FLOAT_EQ(stems[0], 1.0f);
    EXPECT_FLOAT_EQ(stems[size_t(nColumn)], 1.0f);
    EXPECT_FLOAT_EQ(stems[size_t(2 * nColumn)], 0.5f);
    EXPECT_FLOAT_EQ(stems[size_t(3 * nColumn)], 0.25f);
    Graph().SetParams(1.0f, 4.0f, 3.0f, 250.0f);
    ASSERT_EQ(Graph().GetScaleIndex().m_val, 0u);
    const int nLong = int(std::lround((Graph().GetPlotRight() - Graph().GetPlotLeft()) * 250.0 / 8000.0));
    EXPECT_FLOAT_EQ(Graph().GetStems()[size_t(nLong)], 4.0f);
    EXPECT_FLOAT_EQ(Graph().GetStems()[size_t(2 * nLong)], 10.0f);

    // The wheel: below a notch nothing, -240 two ranges longer, never past 0.
    Graph().SetScaleIndex(3);
    Graph().Wheel(UI::Point(10, 10), 119, 0);
    EXPECT_EQ(Graph().GetScaleIndex().m_val, 3u);
    Graph().Wheel(UI::Point(10, 10), -240, 0);
    EXPECT_EQ(Graph().GetScaleIndex().m_val, 1u);
    Graph().Wheel(UI::Point(10, 10), -480, 0);
    EXPECT_EQ(Graph().GetScaleIndex().m_val, 0u);
    Graph().Wheel(UI::Point(10, 10), 120, 0);
    EXPECT_EQ(Graph().GetScaleIndex().m_val, 1u);
    // The right button steps on, with Command back.
    Graph().SetScaleIndex(5);
    EXPECT_TRUE(Graph().RightDown(UI::Point(10, 10), 0));
    EXPECT_EQ(Graph().GetScaleIndex().m_val, 0u);
    Graph().RightDown(UI::Point(10, 10), 0x20);
    EXPECT_EQ(Graph().GetScaleIndex().m_val, 5u);
    EXPECT_FALSE(Graph().LeftDown(UI::Point(10, 10), 0));
}

TEST_F(DelayPanelTest, ANarrowPlotOrADelayThatIsNoNumberIsSafe)
{
    // A zero delay puts its echoes one column apart; the range loop ends.
    Graph().SetParams(1.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(Graph().GetScaleIndex().m_val, 5u);
    for (float fDelay : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Graph().SetParams(1.0f, 1.0f, 1.0f, fDelay);
        const std::vector<float>& stems = Graph().GetStems();
        ASSERT_FALSE(stems.empty());
        EXPECT_FLOAT_EQ(stems[0], 1.0f);
        for (size_t i = 1; i < stems.size(); ++i)
            ASSERT_EQ(stems[i], 0.0f) << fDelay << " " << i;
    }
    // Widths around the single column (27 + the widest amplitude label).
    for (int nWidth = 1; nWidth < 60; ++nWidth) {
        Graph().SetRect(0, 0, nWidth, 75);
        Graph().SetParams(1.0f, 1.0f, 0.5f, 250.0f);
        Graph().OnMeterResult(0.5f, 0.5f, 20.0f);
        EXPECT_EQ(Graph().GetStems().size(), size_t(std::max(0, Graph().GetPlotRight() - Graph().GetPlotLeft() + 1)));
    }
}

TEST_F(DelayPanelTest, SyncHandsTheGraphTheNoteLengthAtTheHostTempo)
{
    Bool("Host Tempo Sync").SetValue(true);
    EXPECT_FALSE(m_pPanel->GetSliderGroup(0)->IsVisible());
    EXPECT_TRUE(m_pPanel->GetSliderGroup(6)->IsVisible());
    m_pPanel->OnHostTempo(120.0f);
    const struct {
        unsigned uRatio;
        float fMs;
        const char* pName;
    } cases[] = {{9, 375.0f, "8 (.)"}, {13, 500.0f, "4"}, {21, 16000.0f, "8x"}};
    for (const auto& c : cases) {
        Enum("Host Tempo Sync Ratio").SetValue(c.uRatio);
        EXPECT_FLOAT_EQ(Graph().GetDelayMs(), c.fMs) << c.uRatio;
        EXPECT_EQ(m_pPanel->GetSliderGroup(6)->m_readoutText, String(c.pName));
    }
    // With sync off the graph follows "Delay" and a tempo is only stored.
    Bool("Host Tempo Sync").SetValue(false);
    EXPECT_FLOAT_EQ(Graph().GetDelayMs(), Float("Delay").GetValue());
    m_pPanel->OnHostTempo(90.0f);
    EXPECT_EQ(m_pPanel->GetHostTempo(), 90.0f);
    EXPECT_FLOAT_EQ(Graph().GetDelayMs(), Float("Delay").GetValue());
    EXPECT_TRUE(m_pPanel->GetSliderGroup(0)->IsVisible());
}

TEST_F(DelayPanelTest, TheViewFollowsTheMeterViewAndTheMeterSwitch)
{
    Controller::BoolParam* pMeters = m_pSet->GetGlobal()->GetBoolController(String("Global Enable Meters"));
    ASSERT_NE(pMeters, nullptr);
    pMeters->SetValue(false);
    MeterView().SetValue(1);
    EXPECT_TRUE(m_pPanel->GetViewButton(1)->IsSelected());
    EXPECT_FALSE(m_pPanel->GetViewButton(0)->IsSelected());
    EXPECT_TRUE(m_pDelay->IsImpulseMetering());
    EXPECT_FALSE(Graph().IsVisible());
    EXPECT_FALSE(Graph().IsEnabled());
    EXPECT_FALSE(Curve().IsVisible());
    // Showing the panel again keeps it so.
    m_pWindow->OnNavButtonSelected(3);
    m_pWindow->OnNavButtonSelected(5);
    EXPECT_FALSE(Graph().IsVisible());
    pMeters->SetValue(true);
    EXPECT_TRUE(Graph().IsVisible());

    // Back to the curve: readouts only for a selected node.
    MeterView().SetValue(0);
    EXPECT_FALSE(m_pDelay->IsImpulseMetering());
    EXPECT_TRUE(Curve().IsVisible());
    EXPECT_FALSE(m_pPanel->GetLowCutFreq()->IsVisible());
    const UI::Point node = Curve().GetPoint(0)->m_ptPosition;
    Curve().LeftDown(node, 0x02);
    Curve().LeftUp(node, 0);
    EXPECT_TRUE(m_pPanel->GetLowCutFreq()->IsVisible());
    EXPECT_FALSE(m_pPanel->GetHighCutFreq()->IsVisible());
    EXPECT_TRUE(m_pPanel->GetFreqUnitLabel()->IsVisible());
    MeterView().SetValue(1);
    EXPECT_FALSE(m_pPanel->GetLowCutFreq()->IsVisible());
    EXPECT_FALSE(m_pPanel->GetFreqUnitLabel()->IsVisible());
}

TEST_F(DelayPanelTest, ModeButtonsAndOnOffButtonsRecordTheirSteps)
{
    m_pPanel->GetModeButton(2)->PerformClick();
    EXPECT_EQ(Enum("Distortion Mode").GetValue(), 2u);
    EXPECT_EQ(LastStep(), "Delay: Mode: Analog");
    Enum("Distortion Mode").SetValue(4);
    EXPECT_TRUE(m_pPanel->GetModeButton(4)->IsSelected());
    EXPECT_EQ(LastStep(), "Delay: Mode: Analog");
}

} // namespace

namespace {

// The same panels over a one-channel instance (channel configuration 0).
class MonoPanelTest : public PanelFixture {
protected:
    MonoPanelTest()
    {
        m_pPlugin.reset(
            new Plugin(&EditorTest::WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 0));
        m_pPlugin->Initialize();
        Open();
    }
};

TEST_F(MonoPanelTest, WidthAndSeparationAreDisabled)
{
    auto* pBox = dynamic_cast<UI::Panel::BoxModeler*>(m_pWindow->GetPanel(3));
    auto* pDelay = dynamic_cast<UI::Panel::Delay*>(m_pWindow->GetPanel(5));
    ASSERT_NE(pBox, nullptr);
    ASSERT_NE(pDelay, nullptr);
    EXPECT_TRUE(pBox->GetSliderGroup(0)->IsEnabled());
    EXPECT_FALSE(pBox->GetSliderGroup(2)->IsEnabled());
    EXPECT_FALSE(pBox->GetSliderGroup(3)->IsEnabled());
    EXPECT_FALSE(pDelay->GetSliderGroup(5)->IsEnabled());
    EXPECT_TRUE(pDelay->GetSliderGroup(5)->IsVisible());
    EXPECT_TRUE(pDelay->GetSliderGroup(1)->IsEnabled());
}

} // namespace
