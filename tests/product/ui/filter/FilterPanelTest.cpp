// The filter panel over a real product instance: the view state in the
// preferences, the info area's sequences on the test clock, the layout file,
// the reset, the undo texts of its buttons, its menus and closing the editor.
#include "FilterTestSupport.h"

#include "base/ConfigFile.h"
#include "platform/Clock.h"
#include "product/ui/filter/FilterCurveReadout.h"
#include "product/ui/filter/FilterInfoPanel.h"
#include "product/ui/filter/FilterMiniInfoPanel.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "product/ui/filter/FilterModulationPanel.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/core/WindowAnimator.h"
#include "ui/curves/FreqRuler.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTabGroup.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/StretchableBitmap.h"

#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace FilterTest;

// The helpers use m_pPlugin and m_pPanel from the fixture. Prefs() also works after Close(), as
// the preferences belong to the plugin, while Idle() needs an open panel.
class FilterPanelTest : public FilterFixture {
protected:
    Util::ConfigFile& Prefs() { return m_pPlugin->GetPreferences(); }
    void Idle(int nMs)
    {
        // The clock counts nanoseconds: 50 ms becomes 50,000,000. It moves before OnIdle so that
        // the animations see the new time in this very call. nMs must not be negative, since the
        // cast to unsigned would turn it into a huge step.
        Platform::Clock::Advance(uint64_t(nMs) * 1000000ull);
        m_pPanel->GetFrame()->OnIdle();
    }
    void ExpectRange(const value_range<float>& range, float fMin, float fMax)
    {
        // Both ends are checked even if the first one differs. A failure is reported with these
        // lines, not with the caller's.
        EXPECT_FLOAT_EQ(range.m_min, fMin);
        EXPECT_FLOAT_EQ(range.m_max, fMax);
    }
};

TEST_F(FilterPanelTest, AFirstStartShowsTheDefaultRangesAndTheClosedArea)
{
    UI::Panel::Filter& panel = Open();
    ExpectRange(panel.GetFilterMagScale()->GetRange(), -10.0f, 10.0f);
    ExpectRange(panel.GetSpectrumMagScale()->GetRange(), -120.0f, 0.0f);
    ExpectRange(panel.GetFreqScale()->GetRange(), 20.0f, 20000.0f);
    EXPECT_EQ(panel.GetFreqScale()->m_nScaleType, 3);
    EXPECT_EQ(panel.GetInfoState(), UI::Panel::Filter::kInfoClosed);
    // Closed, the curve is 119 pixels taller than with the area open (347 against 228), and the
    // tabs and the mini info panel lie lower by the same 119: 265 + 119 = 384. The background
    // stays 30 pixels taller than the curve in both states.
    EXPECT_EQ(panel.GetCurve()->GetHeight(), 347);
    EXPECT_EQ(panel.GetCurveBackground()->GetHeight(), 377);
    EXPECT_FALSE(panel.GetInfoPanel()->IsVisible());
    EXPECT_FALSE(panel.GetModulationPanel()->IsVisible());
    EXPECT_EQ(panel.GetMiniInfoPanel()->GetRect().top, 384);
    EXPECT_EQ(panel.GetTab(0)->GetRect().top, 265 + 119);
    EXPECT_EQ(panel.GetShowInfoButton()->GetToolTip(), String("Show the Filter info panel"));
    EXPECT_EQ(panel.GetPreferenceKey("FreqScaleMin"), String("Panel Filter 1.FreqScaleMin"));
}

TEST_F(FilterPanelTest, StoredViewStateIsShownAndBadValuesFallBackToTheDefaults)
{
    // Each stored value below stands for one case: a good pair (-50 to 20), a frequency under the
    // 20 Hz limit, a value that is not a number, a range with equal ends (3 to 3) and a tab index
    // that does not exist.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    Prefs().SetFloat(String("Panel Filter 1.FilterMagScaleMin"), -50.0f);
    Prefs().SetFloat(String("Panel Filter 1.FilterMagScaleMax"), 20.0f);
    Prefs().SetFloat(String("Panel Filter 1.FreqScaleMin"), 5.0f);
    Prefs().SetFloat(String("Panel Filter 1.SpectrumMagScaleMin"), kNaN);
    Prefs().SetFloat(String("Panel Filter 2.FilterMagScaleMin"), 3.0f);
    Prefs().SetFloat(String("Panel Filter 2.FilterMagScaleMax"), 3.0f);
    Prefs().SetBool(String("Panel Filter 1.InfoPanelVisible"), true);
    Prefs().SetInt(String("Panel Filter 1.InfoPanelTab"), 7);
    UI::Panel::Filter& panel = Open();
    ExpectRange(panel.GetFilterMagScale()->GetRange(), -50.0f, 20.0f);
    EXPECT_FLOAT_EQ(panel.GetFreqScale()->GetRange().m_min, 20.0f);
    // The bad minimum must not leave a half-restored range, so both ends are compared with the
    // defaults.
    ExpectRange(panel.GetSpectrumMagScale()->GetRange(), -120.0f, 0.0f);
    // Panel 2 is the one that uses the "Panel Filter 2" keys; Open() without an argument returned
    // panel 0, which uses "Panel Filter 1".
    auto* pSecond = dynamic_cast<UI::Panel::Filter*>(m_pWindow->GetPanel(2));
    ASSERT_NE(pSecond, nullptr);
    ExpectRange(pSecond->GetFilterMagScale()->GetRange(), -10.0f, 10.0f);
    // An unknown tab reads as the first.
    EXPECT_EQ(panel.GetInfoState(), UI::Panel::Filter::kInfoOpen);
    EXPECT_TRUE(panel.GetInfoPanel()->IsVisible());
    EXPECT_TRUE(panel.GetTab(0)->IsSelected());

    // Each panel writes its own keys when the editor closes.
    panel.GetFilterMagScale()->SetRange(value_range<float>(-6.0f, 6.0f), false, true);
    // The editor's windows are gone after this call, so panel and pSecond must not be used below
    // it. What follows reads the preferences alone.
    Close();
    EXPECT_FLOAT_EQ(Prefs().GetFloat(String("Panel Filter 1.FilterMagScaleMin"), 0.0f), -6.0f);
    // The stored 3 has been replaced by the default that the panel fell back to, so a bad value
    // does not survive a session.
    EXPECT_FLOAT_EQ(Prefs().GetFloat(String("Panel Filter 2.FilterMagScaleMin"), 0.0f), -10.0f);
    EXPECT_TRUE(Prefs().GetBool(String("Panel Filter 1.InfoPanelVisible"), false));
    // The fallback is true on purpose: a false result can only come from a key that was really
    // written. The line above uses the opposite fallback for the same reason.
    EXPECT_FALSE(Prefs().GetBool(String("Panel Filter 2.InfoPanelVisible"), true));
}

TEST_F(FilterPanelTest, AnOpenAreaOnTheModulationTabStartsShort)
{
    Prefs().SetBool(String("Panel Filter 1.InfoPanelVisible"), true);
    Prefs().SetInt(String("Panel Filter 1.InfoPanelTab"), 1);
    UI::Panel::Filter& panel = Open();
    // An area that is open at the start takes its height without any animation: 347 - 119 = 228,
    // with no idle call in between.
    EXPECT_EQ(panel.GetCurve()->GetHeight(), 228);
    EXPECT_EQ(panel.GetCurveBackground()->GetHeight(), 258);
    EXPECT_TRUE(panel.GetTab(1)->IsSelected());
    EXPECT_FALSE(panel.GetTab(0)->IsSelected());
    EXPECT_TRUE(panel.GetModulationPanel()->IsVisible());
    EXPECT_FALSE(panel.GetInfoPanel()->IsVisible());
    EXPECT_EQ(panel.GetShowInfoButton()->GetToolTip(), String("Hide the Filter info panel"));
    EXPECT_EQ(panel.GetMiniInfoPanel()->GetRect().top, 265);
    // The rulers hug the curve: below, right and over its left edge.
    const UI::Rect& curve = panel.GetCurve()->GetRect();
    // The right and bottom of a rectangle are the last pixels inside it, so + 1 puts a ruler
    // directly against the curve with neither a gap nor an overlap.
    EXPECT_EQ(panel.GetFreqRuler()->GetRect().top, curve.bottom + 1);
    EXPECT_EQ(panel.GetMagRuler()->GetRect().left, curve.right + 1);
    EXPECT_EQ(panel.GetSpectrumMagRuler()->GetRect().left, curve.left - 1);
    EXPECT_EQ(panel.GetReadout()->GetRect().right, curve.right - 3 - 1);
    EXPECT_EQ(panel.GetReadout()->GetRect().top, curve.top + 10);
}

TEST_F(FilterPanelTest, TheAreaOpensAndClosesOnTheClockAndASecondClickReverses)
{
    // The clock is taken over before the editor opens, so no animation can start on real time. The
    // start value is 10 seconds in nanoseconds.
    Platform::Clock::SetManual(uint64_t(10) * 1000000000ull);
    UI::Panel::Filter& panel = Open();
    // The signal is emitted directly, so the test does not depend on the button's place or on
    // mouse handling.
    panel.GetShowInfoButton()->m_sigClicked();
    EXPECT_EQ(panel.GetInfoState(), UI::Panel::Filter::kInfoOpening);
    EXPECT_EQ(panel.GetShowInfoButton()->GetToolTip(), String("Hide the Filter info panel"));
    Idle(50);
    const int nMidway = panel.GetCurve()->GetHeight();
    // After 50 ms the height has to lie strictly between the two end states, which shows that the
    // geometry is really animated and does not jump.
    EXPECT_LT(nMidway, 347);
    EXPECT_GT(nMidway, 228);
    // Mid-way a second click completes the opening at once and closes.
    panel.GetShowInfoButton()->m_sigClicked();
    EXPECT_EQ(panel.GetInfoState(), UI::Panel::Filter::kInfoClosing);
    // No time has passed since the second click. The full 228 can only come from finishing the
    // opening on the spot, so the closing starts from a complete layout.
    EXPECT_EQ(panel.GetCurve()->GetHeight(), 228);
    EXPECT_FALSE(panel.GetTab(0)->IsSelected());
    // The fade comes first, the geometry after it.
    Idle(60);
    EXPECT_EQ(panel.GetCurve()->GetHeight(), 228);
    // The time goes by in several idle calls, not in one jump, because the closing runs in phases
    // that follow one another. With the 60 ms above this makes 360 ms since the click.
    for (int i = 0; i < 6; ++i)
        Idle(50);
    EXPECT_EQ(panel.GetInfoState(), UI::Panel::Filter::kInfoClosed);
    EXPECT_EQ(panel.GetCurve()->GetHeight(), 347);
    EXPECT_EQ(panel.GetTab(1)->GetRect().top, 265 + 119);
    EXPECT_EQ(panel.GetCurveBackground()->GetHeight(), 377);

    // A tab click while closed opens the area on that tab and stores it.
    panel.GetTab(1)->Click();
    // The tab is stored at the click itself, before the animation has run and without the editor
    // being closed.
    EXPECT_EQ(Prefs().GetInt(String("Panel Filter 1.InfoPanelTab"), 0), 1);
    for (int i = 0; i < 6; ++i)
        Idle(50);
    EXPECT_EQ(panel.GetInfoState(), UI::Panel::Filter::kInfoOpen);
    EXPECT_TRUE(panel.GetModulationPanel()->IsVisible());
    EXPECT_FALSE(panel.GetInfoPanel()->IsVisible());
    EXPECT_EQ(panel.GetCurve()->GetHeight(), 228);
}

TEST_F(FilterPanelTest, EveryLayoutEntryFindsItsWindow)
{
    UI::Panel::Filter& panel = Open();
    TiXmlDocument document;
    // The walk needs a root element, so a file that does not load ends the test here.
    ASSERT_TRUE(document.LoadFile(SCRALL_RESOURCES_DIR "/UI/Layout/Layout_FilterPanel.layout"));
    std::vector<std::string> vMissing;
    // The lambda calls itself for nested entries, which needs a named std::function captured by
    // reference; an auto variable could not be used in its own initialiser.
    std::function<void(const TiXmlElement*, UI::Window*)> walk = [&](const TiXmlElement* pParent,
                                                                      UI::Window* pWindow) {
        for (const TiXmlElement* p = pParent->FirstChildElement("Child"); p; p = p->NextSiblingElement("Child")) {
            UI::Window* pChild = pWindow->FindChild(String(p->Attribute("Name")));
            if (!pChild) {
                // Missing names are collected so that the walk goes on with the siblings. The
                // entries below a missing window are skipped, as there is no window to search in.
                vMissing.push_back(p->Attribute("Name"));
                continue;
            }
            // These two are only required to exist, and their positions are not compared with the
            // file. Their children are still walked.
            if (pChild->GetName() != String("Filter Curve") && pChild->GetName() != String("Curve Readout")) {
                // An attribute that is absent leaves the variable untouched, so an entry without X
                // or Y is expected at 0.
                int x = 0, y = 0;
                p->QueryIntAttribute("X", &x);
                p->QueryIntAttribute("Y", &y);
                EXPECT_EQ(pChild->GetLayoutRect().left, x) << p->Attribute("Name");
                EXPECT_EQ(pChild->GetLayoutRect().top, y) << p->Attribute("Name");
            }
            walk(p, pChild);
        }
    };
    walk(document.RootElement(), &panel);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(vMissing.empty()) << vMissing.front();
}

TEST_F(FilterPanelTest, ResetIsOneStepAndLeavesTheNodesAndScalesAtTheirDefaults)
{
    UI::Panel::Filter& panel = Open();
    // The helpers add 1 to the node: 1, 4 and 5 change "Filter 2", "Filter 5" and "Filter 6". One
    // float, one enum and one bool stand for the three kinds of parameter.
    Float("Filter Freq: Filter %1", 1)->SetValue(2000.0f);
    Enum("Filter Type: Filter %1", 4)->SetValue(14);
    Bool("Enabled: Filter %1", 5)->SetValue(false);
    panel.GetFilterMagScale()->SetRange(value_range<float>(-3.0f, 3.0f), false, true);
    panel.GetFreqScale()->SetRange(value_range<float>(100.0f, 1000.0f), false);
    // Counted after the edits, so that any steps they added themselves are not taken for steps of
    // the reset.
    const size_t uSteps = Steps().size();
    panel.ResetModule();
    ASSERT_EQ(Steps().size(), uSteps + 1);
    EXPECT_EQ(LastStep(), "Filter 1: Module Reset");
    EXPECT_FLOAT_EQ(Float("Filter Freq: Filter %1", 1)->GetValue(), Float("Filter Freq: Filter %1", 1)->GetDefault());
    EXPECT_EQ(Enum("Filter Type: Filter %1", 4)->GetValue(), Enum("Filter Type: Filter %1", 4)->GetDefault());
    EXPECT_TRUE(Bool("Enabled: Filter %1", 5)->GetValue());
    // The scales are view state and not parameters, so they are checked separately from the
    // controllers.
    ExpectRange(panel.GetFilterMagScale()->GetRange(), -10.0f, 10.0f);
    ExpectRange(panel.GetFreqScale()->GetRange(), 20.0f, 20000.0f);
}

TEST_F(FilterPanelTest, BypassAddsAStepWithTheModulesPrefixAndSoloNone)
{
    Open(2);
    UI::OrvaneProperOnOffButton* pBypass = m_pPanel->GetModuleButton(0);
    // The next two texts depend on this starting state: a step names the state after the click, so
    // a lit button gives "Off" first and "On" second.
    ASSERT_TRUE(pBypass->IsOn());
    pBypass->PerformClick();
    EXPECT_EQ(LastStep(), "Filter 2: Bypass: Off");
    pBypass->PerformClick();
    EXPECT_EQ(LastStep(), "Filter 2: Bypass: On");
    const size_t uSteps = Steps().size();
    // Button 1 is clicked with the history at a known length. The length must stay the same, which
    // a look at the last text alone would not prove.
    m_pPanel->GetModuleButton(1)->PerformClick();
    EXPECT_EQ(Steps().size(), uSteps);
}

TEST_F(FilterPanelTest, TheFrequencyMenuMarksAndHighlightsTheMapping)
{
    UI::Panel::Filter& panel = Open();
    panel.GetFreqScale()->SetScaleType(1);
    panel.ShowFrequencyZoomMenu();
    auto* pMenu = dynamic_cast<UI::Menu*>(panel.GetFrame()->GetContextMenu());
    ASSERT_NE(pMenu, nullptr);
    ASSERT_EQ(pMenu->GetItems().size(), 7u);
    // Item 0 resets the range and the mappings come after it, so type 1 is item 2 here and item 4
    // below sets type 3.
    EXPECT_EQ(pMenu->GetItems()[2].m_pText->GetText(), String("< Mel >"));
    EXPECT_EQ(pMenu->GetHighlighted(), checked_value<unsigned>(2u));
    (*pMenu->GetItems()[4].m_pActivated)();
    EXPECT_EQ(panel.GetFreqScale()->m_nScaleType, 3);
    // The range is narrowed first, since the reset through item 0 would otherwise have nothing to
    // change and the check would pass without it.
    panel.GetFreqScale()->SetRange(value_range<float>(200.0f, 2000.0f), false);
    panel.OnFrequencyZoomMenuItem(0);
    ExpectRange(panel.GetFreqScale()->GetRange(), 20.0f, 20000.0f);
    panel.GetFilterMagScale()->SetRange(value_range<float>(-2.0f, 1.0f), false, true);
    panel.OnMagnitudeZoomMenuItem(0);
    ExpectRange(panel.GetFilterMagScale()->GetRange(), -10.0f, 10.0f);
}

TEST_F(FilterPanelTest, ClosingAnEditorWithBypassedFiltersLeavesThePulseTimerAlone)
{
    UI::Panel::Filter& panel = Open();
    // A new instance's filters are bypassed and blink.
    EXPECT_TRUE(panel.GetModuleButton(0)->IsOn());
    // The indicators are switched to mode 1 just before the close, so the panel is torn down in
    // that state. The test has no check after it: it passes when both editors close without
    // trouble.
    panel.SetIndicatorMode(1);
    Close();
    Open(2);
    Close();
}

TEST_F(FilterPanelTest, TheReadoutShowsTheLevelAndFrequencyUnderTheMouseOnlyOverTheCurve)
{
    UI::Panel::Filter& panel = Open();
    // The readout's switch is a parameter of the "Spectrum State" element, and it is turned on
    // before the panel is activated.
    m_pPlugin->GetDSPSet().FindElement(String("Spectrum State"))->GetBoolController(String("Readout"))->SetValue(true);
    m_pWindow->SelectPanel(0);
    panel.OnActivated();
    UI::FilterCurveReadout& readout = *panel.GetReadout();
    ASSERT_TRUE(readout.IsVisibleUpTo(nullptr));
    UI::FilterCurve& curve = *panel.GetCurve();
    const UI::Point screen = UI::Native::GetFrameScreenPosition(panel.GetFrame());
    // Turns a point on the curve into screen coordinates: the frame's place on the screen, plus
    // the curve's origin in the frame, plus the local point. No mouse event is sent; Update()
    // reads the position from the backend. The text is copied because the next call changes the
    // label.
    auto mouse = [&](int lx, int ly) {
        m_pBackend->SetMousePosition(screen.x + curve.GetOrigin().x + lx, screen.y + curve.GetOrigin().y + ly);
        readout.Update();
        return std::string(readout.GetLabel()->GetText().CString());
    };
    EXPECT_EQ(mouse(-40, 20), "");
    const std::string inside = mouse(200, 20);
    // The expected frequency comes from the curve's own mapping at x = 200. The level is 0.0 dB
    // although the pointer is just 20 pixels below the top, so it is not the pointer's height on
    // the scale.
    const float fFreq = curve.PixelToFreq(200, false);
    EXPECT_EQ(inside, (String("%1 dB %1 Hz").Arg(0.0f, 1).Arg(fFreq, 0)).CString());
    // The text keeps its right edge at the box's.
    EXPECT_EQ(readout.GetLabel()->GetRect().right, readout.GetWidth() - 1);
    // The right edge is the last pixel inside, so right - left is the last local x that still
    // shows a text. One pixel further the readout has to be empty.
    const int nLast = curve.GetRect().right - curve.GetRect().left;
    EXPECT_NE(mouse(nLast, 20), "");
    EXPECT_EQ(mouse(nLast + 1, 20), "");
}

TEST_F(FilterPanelTest, TheSpectrumFollowsTheEQSpectrumSwitch)
{
    UI::Panel::Filter& panel = Open();
    m_pWindow->SelectPanel(0);
    Controller::BoolParam* pSwitch =
        m_pPlugin->GetDSPSet().FindElement(String("Spectrum State"))->GetBoolController(String("Enable EQ Spectrum"));
    ASSERT_NE(pSwitch, nullptr);
    // Off comes first and on second, so both changes are seen whatever the switch was at the
    // start.
    pSwitch->SetValue(false);
    EXPECT_FALSE(panel.GetSpectrumView()->IsVisible());
    pSwitch->SetValue(true);
    EXPECT_TRUE(panel.GetSpectrumView()->IsVisible());
}

TEST_F(FilterPanelTest, TheFocusFollowsTheCurvesSelectionAlongTheNodeTable)
{
    // The area has to be open with its first tab, as the rows that take the focus are in the info
    // panel.
    Prefs().SetBool(String("Panel Filter 1.InfoPanelVisible"), true);
    UI::Panel::Filter& panel = Open();
    m_pWindow->SelectPanel(0);
    UI::FilterInfoPanel& info = *panel.GetInfoPanel();
    UI::Window* pGain2 = info.GetRow(1).m_fields[UI::FilterNodeRow::kGain];
    UI::Window* pGain5 = info.GetRow(4).m_fields[UI::FilterNodeRow::kGain];
    // Nodes 1 and 4 belong to rows 1 and 4 of the table, and their parameters are named "Filter 2"
    // and "Filter 5".
    for (unsigned n : {1u, 4u})
        Enum("Filter Type: Filter %1", n)->SetValue(5);
    pGain2->Focus();
    // The starting focus is asserted, because the move below means something only if the focus was
    // already in the table.
    ASSERT_EQ(panel.GetFrame()->GetFocus(), pGain2);
    info.SetNode(4u);
    // The focus changes row but keeps its column: from the gain of node 1 to the gain of node 4.
    EXPECT_EQ(panel.GetFrame()->GetFocus(), pGain5);
}

TEST_F(FilterPanelTest, TheCurvesSelectionReachesTheInfoPanelsAndBack)
{
    UI::Panel::Filter& panel = Open();
    UI::FilterCurve& curve = *panel.GetCurve();
    // The curve selects points, the panels know nodes. FindNodePoint turns a node into its point
    // and GetPointNode turns it back, so the two indices must not be mixed up.
    curve.SetSelectedPoint(curve.FindNodePoint(3), true);
    // The signal is emitted by hand with the new selection, as the info panels learn of the change
    // through it.
    curve.m_sigSelectionChanged(curve.m_uSelected);
    EXPECT_EQ(panel.GetMiniInfoPanel()->GetNode(), checked_value<unsigned>(3u));
    EXPECT_TRUE(panel.GetMiniInfoPanel()->GetRow().m_pButton->IsVisible());
    panel.GetInfoPanel()->m_sigNodeSelected(checked_value<unsigned>(1u));
    ASSERT_TRUE(curve.m_uSelected.IsValid());
    EXPECT_EQ(curve.GetPointNode(curve.m_uSelected.Get()), checked_value<unsigned>(1u));
}

} // namespace
