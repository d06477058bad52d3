// The module panel base on the real "Global" and "Spectrum State" elements,
// and the frame's console gesture.
#include "EditorFixture.h"

#include "params/BoolParam.h"
#include "params/BoolParamMemory.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/OptionsDialogAccess.h"
#include "product/ui/editor/PanelBase.h"
#include "ui/core/Box.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperPushButton.h"

namespace {

using namespace EditorTest;

class Options : public UI::Dialog::OptionsDialogAccess {
public:
    // An invalid tab is recorded as -1, so such a call would show up in the list and not be lost.
    void Open(const checked_value<unsigned>& tab) override { m_vTabs.push_back(tab.m_bValid ? int(tab.m_val) : -1); }
    std::vector<int> m_vTabs;
};

class TestPanel : public UI::Panel::Base {
public:
    // The base is constructed before m_bypass, so the bypass parameter cannot be used until this
    // constructor is done.
    TestPanel(UI::Frame* pFrame, Options* pOptions)
        : Base(pFrame, nullptr, String("Test"), 4, 4, pOptions, nullptr, nullptr, nullptr, true, true),
          m_bypass(false)
    {
    }
    void ResetModule() override { ++m_nResets; }
    void CollectFocusWindows(std::vector<UI::Window*>&) override {}
    // Points at a member of the panel, so the parameter lives exactly as long as the panel and
    // must not be deleted by a caller.
    Controller::BoolParam* GetBypassParam() override { return &m_bypass; }
    Controller::BoolParam* GetSoloMuteParam() override { return nullptr; }
    void SetSoloParam(Controller::BoolParam*) override {}
    void UpdateMeters() override { ++m_nMeterUpdates; }
    void FillContextMenu(UI::Menu* pMenu) override
    {
        // The long text makes the menu wide enough to reach past the panel's right edge in the
        // right-click test.
        pMenu->AddItem(String("Reset Everything To The Defaults"));
        pMenu->UpdateSize();
    }
    void AddDecoration(bool bEnabled)
    {
        Decoration decoration;
        decoration.m_bEnabled = bEnabled;
        m_Decorations.push_back(decoration);
    }

    Controller::BoolParamMemory m_bypass;
    int m_nResets = 0;
    int m_nMeterUpdates = 0;
};

class PanelBaseTest : public EditorFixture {
protected:
    // The parameters are looked up by name and may come back null, so the tests that use them
    // check first. The panel is given a null parent and so sits directly in the frame.
    PanelBaseTest()
    {
        TestRoot& root = OpenRoot();
        m_pFrame = root.GetFrame();
        m_pGlobalBypass = m_pFrame->GetBoolParam(String("Global"), String("Global Bypass"));
        m_pShowOverlay = m_pFrame->GetBoolParam(String("Global"), String("Global Show Panel Inactive Overlay"));
        m_pEnableMeters = m_pFrame->GetBoolParam(String("Global"), String("Global Enable Meters"));
        m_pPanel = new TestPanel(m_pFrame, &m_options);
    }

    UI::DSPFrame* m_pFrame;
    Controller::BoolParam* m_pGlobalBypass;
    Controller::BoolParam* m_pShowOverlay;
    Controller::BoolParam* m_pEnableMeters;
    Options m_options;
    TestPanel* m_pPanel;
};

TEST_F(PanelBaseTest, TheOverlayCoversThePanelOnlyWhenAskedForAndABypassIsOn)
{
    ASSERT_NE(m_pGlobalBypass, nullptr);
    ASSERT_NE(m_pShowOverlay, nullptr);
    m_pPanel->RunDeferredSetup();
    // A child added after the overlay, which the overlay must still cover.
    new UI::Window(m_pFrame, m_pPanel, String("Late Child"));
    // All eight combinations: the overlay is visible when it is asked for and at least one of the
    // two bypasses is on. With 1, 0, 1 the module's own bypass suffices; with 0, 1, 1 nothing
    // shows.
    const struct {
        bool bShow, bGlobal, bModule, bVisible;
    } cases[] = {
        {false, false, false, false}, {false, true, false, false}, {false, false, true, false},
        {false, true, true, false},   {true, false, false, false}, {true, true, false, true},
        {true, false, true, true},    {true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bShow << c.bGlobal << c.bModule);
        // Each change alone must bring the overlay up to date.
        m_pShowOverlay->SetValue(c.bShow);
        m_pGlobalBypass->SetValue(c.bGlobal);
        m_pPanel->m_bypass.SetValue(c.bModule);
        m_pPanel->UpdateBypassOverlay();
        // Each bypass goes to its opposite and back, so the row ends on its own values. A listener
        // that followed the first change but missed the second would leave the overlay in the
        // wrong state.
        m_pPanel->m_bypass.SetValue(!c.bModule);
        m_pPanel->m_bypass.SetValue(c.bModule);
        m_pGlobalBypass->SetValue(!c.bGlobal);
        m_pGlobalBypass->SetValue(c.bGlobal);
        EXPECT_EQ(m_pPanel->GetBypassOverlay()->IsVisible(), c.bVisible);
        if (c.bVisible) {
            // The last child lies on top. The late child was added after the overlay, so the
            // overlay has to move to the end when it is shown.
            EXPECT_EQ(m_pPanel->GetChild(m_pPanel->GetChildCount() - 1), m_pPanel->GetBypassOverlay());
        }
    }
}

TEST_F(PanelBaseTest, MetersFollowTheirParametersOnlyWhileThePanelIsShown)
{
    ASSERT_NE(m_pEnableMeters, nullptr);
    m_pPanel->Hide();
    // Setup may have updated the meters already, so the counts are taken relative to this one.
    const int nBefore = m_pPanel->m_nMeterUpdates;
    m_pEnableMeters->SetValue(!m_pEnableMeters->GetValue());
    EXPECT_EQ(m_pPanel->m_nMeterUpdates, nBefore);
    m_pPanel->Show();
    // Showing the panel makes one update, which catches up with the change missed while it was
    // hidden.
    EXPECT_EQ(m_pPanel->m_nMeterUpdates, nBefore + 1);
    m_pEnableMeters->SetValue(!m_pEnableMeters->GetValue());
    EXPECT_EQ(m_pPanel->m_nMeterUpdates, nBefore + 2);
}

TEST_F(PanelBaseTest, DeferredActionsRunOnceAndLateOnesNever)
{
    int nEarly = 0, nLate = 0;
    m_pPanel->AddDeferredSetup([&nEarly] { ++nEarly; });
    m_pPanel->RunDeferredSetup();
    // Added after the setup has run, so the second run below must execute neither this action nor
    // the early one again.
    m_pPanel->AddDeferredSetup([&nLate] { ++nLate; });
    m_pPanel->RunDeferredSetup();
    EXPECT_EQ(nEarly, 1);
    EXPECT_EQ(nLate, 0);
}

TEST_F(PanelBaseTest, ItemStatesDifferWhenTheDecorationCountChanged)
{
    m_pPanel->AddDecoration(true);
    m_pPanel->AddDecoration(false);
    // The capture holds {true, false}, one entry for each decoration in order.
    const std::vector<bool> vStates = m_pPanel->CaptureItemStates();
    EXPECT_TRUE(m_pPanel->ItemStatesEqual(vStates));
    m_pPanel->AddDecoration(false);
    EXPECT_FALSE(m_pPanel->ItemStatesEqual(vStates));
    // Here the count of three matches, but the second state is false in the panel and true in the
    // list, so the values are compared as well.
    EXPECT_FALSE(m_pPanel->ItemStatesEqual({true, true, false}));
    // With three decorations the last index is 2. Index 3 gives an empty name and false instead of
    // reading past the end.
    EXPECT_EQ(m_pPanel->GetDecorationImage(3), String());
    EXPECT_FALSE(m_pPanel->IsDecorationEnabled(3));
}

TEST_F(PanelBaseTest, OptionsPagesOpenTheirTabsAndTheResetButtonResets)
{
    for (int nPage : {0, 1, 2, 3, -1})
        m_pPanel->ShowOptions(static_cast<UI::Panel::Base::OptionsPage>(nPage));
    // Five pages are asked for and three tabs are opened, so two requests, among them values
    // without a tab, open nothing. No -1 appears, which means that each tab passed was valid.
    EXPECT_EQ(m_options.m_vTabs, (std::vector<int>{3, 4, 1}));
    // The button's signal is raised directly, without a mouse event.
    m_pPanel->GetResetButton()->m_sigClicked();
    EXPECT_EQ(m_pPanel->m_nResets, 1);
    EXPECT_EQ(m_pPanel->GetName(), String("Panel Test"));
}

TEST_F(PanelBaseTest, ARightClickOpensTheSharedMenuFlushWithTheRightEdgeWhereItWouldReachPast)
{
    UI::OrvaneProperMenu* pMenu = new UI::OrvaneProperMenu(m_pFrame, nullptr, String("Context Menu"));
    m_pFrame->SetContextMenu(pMenu);
    // The panel covers x from 100 to 500 and starts at y 50, so a click 20 below its top is at 70.
    m_pPanel->SetRect(100, 50, 400, 300);
    // The x values count from the panel's left edge. At 10 the menu opens at the click, 110; at
    // 390 it would start at 490 and pass 500, so it is moved left until its right edge is at 500.
    const struct {
        int x;
        bool bFlush;
    } cases[] = {{10, false}, {390, true}, {399, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const UI::Point click(100 + c.x, 50 + 20);
        m_pFrame->OnMouseEvent(3, click, 0, 0);
        ASSERT_TRUE(pMenu->IsShown());
        const int nWidth = pMenu->GetWidth();
        // A width above 20 ensures that the click at 490 really would carry the menu past 500.
        ASSERT_GT(nWidth, 20);
        EXPECT_EQ(pMenu->GetOrigin().y, 70);
        if (c.bFlush)
            EXPECT_EQ(pMenu->GetOrigin().x + nWidth, 500);
        else
            EXPECT_EQ(pMenu->GetOrigin().x, 110);
        // The release of the same click leaves it open.
        m_pFrame->OnMouseEvent(4, click, 0, 0);
        EXPECT_TRUE(pMenu->IsShown());
        // Closed so that the next click has to open the menu anew.
        pMenu->Close();
    }
}

TEST_F(EditorFixture, TheConsoleGestureNeedsTheCornerAndAllThreeModifiers)
{
    using UI::Native::InlineEditorScript;
    using UI::Native::kModAlt;
    const uint32_t kAll = UI::DSPFrame::kCommandFlag | UI::DSPFrame::kShiftFlag;
    // The corner is 20 wide and 20 high, counted from 0: 19 is still inside, 20 is outside, tested
    // on each axis. The other failing rows take away one modifier each, or the double click.
    const struct {
        const char* pName;
        int nKind, x, y;
        uint32_t uFlags;
        bool bAlt, bOpens;
    } cases[] = {
        {"left double click in the corner", 2, 5, 5, kAll, true, true},
        {"right double click at the corner's far edge", 5, 19, 19, kAll, true, true},
        {"just outside the corner", 2, 20, 5, kAll, true, false},
        {"below the corner", 2, 5, 20, kAll, true, false},
        {"without Option", 2, 5, 5, kAll, false, false},
        {"without Shift", 2, 5, 5, UI::DSPFrame::kCommandFlag, true, false},
        {"without Command", 2, 5, 5, UI::DSPFrame::kShiftFlag, true, false},
        {"a single click", 0, 5, 5, kAll, true, false},
    };
    TestRoot& root = OpenRoot();
    int nPresets = 0;
    root.m_PresetMessage.connect([&nPresets](const ConsoleCommand::ConsoleCommandPresetMessage&, bool) { ++nPresets; },
                                 root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        InlineEditorScript::Get().Reset();
        // Stands in for the user's typing: a field that opens is confirmed with this line. If none
        // opens, the reset of the next round clears it.
        InlineEditorScript::Get().QueueAccept(String("preset status"));
        const int nBefore = nPresets;
        // Option is read from the backend's modifier state, while Command and Shift travel in the
        // event's flags.
        m_pBackend->SetModifierState(c.bAlt ? uint32_t(kModAlt) : 0u);
        root.GetFrame()->OnMouseEvent(c.nKind, UI::Point(c.x, c.y), c.uFlags, 0);
        // Completes the single click with its release, so that a full click is shown to open
        // nothing.
        if (c.nKind == 0)
            root.GetFrame()->OnMouseEvent(1, UI::Point(c.x, c.y), c.uFlags, 0);
        EXPECT_EQ(InlineEditorScript::Get().GetCalls().size(), c.bOpens ? 1u : 0u);
        // The confirmed line ran as a console command.
        EXPECT_EQ(nPresets - nBefore, c.bOpens ? 1 : 0);
    }
    // A cancelled field runs nothing.
    InlineEditorScript::Get().Reset();
    InlineEditorScript::Get().QueueCancel();
    m_pBackend->SetModifierState(kModAlt);
    const int nBefore = nPresets;
    root.GetFrame()->OnMouseEvent(2, UI::Point(5, 5), kAll, 0);
    // The field did open, as one call shows, so the unchanged preset count comes from the cancel
    // and not from a missed gesture.
    EXPECT_EQ(InlineEditorScript::Get().GetCalls().size(), 1u);
    EXPECT_EQ(nPresets, nBefore);
    m_pBackend->SetModifierState(0);
    InlineEditorScript::Get().Reset();
}

} // namespace
