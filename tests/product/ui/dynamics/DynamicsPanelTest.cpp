/*
 * Builds the whole dynamics panel over a live element and checks it as a user meets it: views,
 * band buttons, menus, reset, linking, stored preferences, meters and threshold sliders. Make
 * builds the panel, applies its layout file and normally runs the deferred set-up; Destroy tears
 * it down, after which the preferences can be inspected. Most input goes through the frame's own
 * mouse and key dispatch or the controls' click signals, and the results are read from parameters,
 * labels and the undo history. The context menu is shared: the fixture owns it and the panel fills
 * it.
 */
#include "DynamicsTestSupport.h"

#include "base/ByteStream.h"
#include "base/Clipboard.h"
#include "base/ConfigFile.h"
#include "params/BoolParamConfigFile.h"
#include "params/BoolParamMemory.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParamMemory.h"
#include "product/ui/analyser/MultibandMiniAnalysers.h"
#include "product/ui/dynamics/DynamicsControlTables.h"
#include "product/ui/dynamics/DynamicsCurve.h"
#include "product/ui/dynamics/DynamicsPanel.h"
#include "product/ui/dynamics/DynamicsThresholdGroup.h"
#include "product/ui/dynamics/ThresholdMeter.h"
#include "product/ui/dynamics/ThresholdSliderGroup.h"
#include "support/FindWindow.h"
#include "ui/core/LayoutFile.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneThumbScrubText.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/WindowStack.h"

#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using DynamicsTest::DynamicsFixture;
using UI::Panel::Dynamics;

class DynamicsPanelTest : public DynamicsFixture {
protected:
    DynamicsPanelTest() : m_waveform(false), m_mainEnum(0u, {"1", "2", "3", "4"})
    {
        m_pMenu = new UI::OrvaneProperMenu(m_pFrame, nullptr, String("Shared Context Menu"));
        m_pFrame->SetContextMenu(m_pMenu);
    }
    // The panel goes first, while the menu it uses still exists. The frame then has to let go of
    // the menu before the menu is deleted.
    ~DynamicsPanelTest() override
    {
        delete m_pPanel;
        m_pFrame->SetContextMenu(nullptr);
        delete m_pMenu;
    }

    // As the main window makes it, with its set-up run unless asked not to.
    Dynamics& Make(bool bSetUp = true)
    {
        // At most one panel exists at a time. A second call invalidates references obtained from
        // the first, along with pointers to that panel's controls.
        delete m_pPanel;
        m_pPanel = new Dynamics(m_pFrame, nullptr, nullptr, m_pHistory, nullptr, &m_waveform, &m_mainEnum);
        m_pPanel->SetRect(0, 0, 726, 453);
        // The tests' canvas names no layout folder: the panel's layout is
        // applied as the editor's canvas finds it.
        std::ifstream file(SCRALL_RESOURCES_DIR "/UI/Layout/Layout_DynamicsPanel.layout");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(UI::LayoutFile::ReadFromText(text.data(), text.size(), m_pFrame, m_pPanel));
        // Set-up runs after the layout, when the windows have their places. Passing false lets a
        // test see the state before it.
        if (bSetUp)
            m_pPanel->RunDeferredSetup();
        return *m_pPanel;
    }
    void Destroy()
    {
        // Tearing down stores the view state in the preferences, so tests that read the stored
        // state call this first. The null keeps the fixture's destructor from deleting the panel
        // twice.
        delete m_pPanel;
        m_pPanel = nullptr;
    }
    // Belongs to the plugin and not to the panel, so values survive from one panel to the next.
    Util::ConfigFile& Settings() { return m_pPlugin->GetPreferences(); }
    // Calls visit(group, band, bAllBands) in the single band view, then
    // for each band in use in the all-bands view; the number of views.
    int ForEachThresholdView(Dynamics& panel,
                             const std::function<void(UI::DynamicsThresholdGroup*, unsigned, bool)>& visit)
    {
        int nViews = 0;
        // Step 0 is the single band view; steps 1 to 4 are columns 0 to 3. The panel must start in
        // the single band view, as the first round expects that group to be visible.
        for (unsigned uView = 0; uView <= 4; ++uView) {
            const bool bAllBands = uView > 0;
            const unsigned uBand = bAllBands ? uView - 1 : 0;
            SCOPED_TRACE(bAllBands ? "band " + std::to_string(uBand + 1) : std::string("single band"));
            // One click switches the view, and the remaining bands are then visited without
            // touching the button again.
            if (uView == 1)
                panel.GetOnOffButton(Dynamics::kShowAllBands)->m_sigClicked();
            UI::DynamicsThresholdGroup* pGroup =
                bAllBands ? panel.GetBandThresholdGroup(uBand) : panel.GetThresholdGroup();
            // Columns of bands not in use are hidden. They are left out of the count too, so a
            // caller can require a minimum and notice when almost nothing was visited.
            if (bAllBands && !pGroup->IsVisible())
                continue;
            EXPECT_TRUE(pGroup->IsVisible());
            ++nViews;
            visit(pGroup, uBand, bAllBands);
        }
        return nViews;
    }
    std::vector<std::string> MenuTexts()
    {
        std::vector<std::string> v;
        for (const auto& item : m_pMenu->GetItems())
            v.push_back(item.m_pText->GetText().CString());
        return v;
    }

    Controller::BoolParamMemory m_waveform;
    Controller::EnumParamMemory m_mainEnum;
    UI::Menu* m_pMenu = nullptr;
    Dynamics* m_pPanel = nullptr;
};

TEST_F(DynamicsPanelTest, EmptyPreferencesGiveTheSingleBandViewOfBandOne)
{
    // Skips the set-up to see the constructor's own choices, then runs it by hand to show what it
    // changes.
    Dynamics& panel = Make(false);
    EXPECT_EQ(panel.GetName(), String("Panel Dynamics 0"));
    EXPECT_EQ(panel.GetBandStack()->GetShownIndex().Get(), 0u);
    EXPECT_EQ(panel.GetActiveBand().GetValue().Get(), 0u);
    EXPECT_FALSE(panel.GetGainMode().GetValue());
    EXPECT_EQ(panel.GetCurve()->GetMeterScale(), 1u);
    EXPECT_FALSE(panel.GetLinkCheckBox()->IsChecked());
    EXPECT_EQ(panel.GetDecorationCount(), 14u);
    // Multiband starts off, so the set-up turns to the global sliders.
    EXPECT_FALSE(Bool(String("Enable Multiband")).GetValue());
    // The gain mode flips during this call: false before it, true after it, because multiband is
    // off. The visible sliders change with it, group 0 being shown and group 2 hidden.
    panel.RunDeferredSetup();
    EXPECT_TRUE(panel.GetGainMode().GetValue());
    EXPECT_TRUE(panel.GetSliderGroup(0)->IsVisible());
    EXPECT_FALSE(panel.GetSliderGroup(2)->IsVisible());
}

TEST_F(DynamicsPanelTest, TheFirstOpeningClearsLinkingALaterOneRestoresIt)
{
    // The stored true is ignored on the first opening, when the editor has not yet been marked as
    // shown.
    Settings().SetBool(String("LinkDynamics 0Bands"), true);
    const UI::OrvaneProperCheckBox* pLink = Make().GetLinkCheckBox();
    EXPECT_FALSE(pLink->IsChecked());
    // The link box wears the link overlay, not the fill image.
    EXPECT_TRUE(pLink->GetLinkOverlay());
    EXPECT_FALSE(pLink->GetFillImage());
    m_pSet->SetEditorShown(true);
    Destroy();
    // Written again after the teardown, so that the second panel finds true whatever the first one
    // left under the key.
    Settings().SetBool(String("LinkDynamics 0Bands"), true);
    EXPECT_TRUE(Make().GetLinkCheckBox()->IsChecked());
}

TEST_F(DynamicsPanelTest, CurrentBandUndoNamesCarryTheBandAndTheLink)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    // Slider group 9 follows the active band, so its label is rebuilt when multiband, the link or
    // the band changes. The link adds "Linked" with no space before it.
    EXPECT_EQ(panel.GetSliderGroup(9)->m_statusLabel, String("Dynamics: Band 1 Comp Ratio"));
    panel.GetLinkCheckBox()->SetChecked(true);
    EXPECT_EQ(panel.GetSliderGroup(9)->m_statusLabel, String("Dynamics: Band 1 Comp RatioLinked"));
    // Index 2 is written as "Band 3" in the label.
    Set<checked_value<unsigned>>(panel.GetActiveBand(), checked_value<unsigned>(2u));
    EXPECT_EQ(panel.GetSliderGroup(15)->m_statusLabel, String("Dynamics: Band 3 Gate RatioLinked"));
    // Without multiband the band part drops out of the name, while the link suffix stays.
    Set<bool>(Bool(String("Enable Multiband")), false);
    EXPECT_EQ(panel.GetSliderGroup(9)->m_statusLabel, String("Dynamics: Comp RatioLinked"));
    // The band columns keep the names formed at construction.
    EXPECT_EQ(panel.GetSliderGroup(6)->m_statusLabel, String("Dynamics: Band 2 Comp Thresh"));
}

TEST_F(DynamicsPanelTest, LinkedBandThresholdsKeepTheGateBelowTheCompressor)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    panel.GetLinkCheckBox()->SetChecked(true);
    // Column 1 belongs to band 2. The edit goes through the parameter its gate slider is attached
    // to, so the link has to carry it to the other bands.
    Controller::FloatParam* pGate = panel.GetBandThresholdGroup(1)->GetGateGroup()->GetParam();
    ASSERT_NE(pGate, nullptr);
    // A gate threshold close to 0 dB presses against the compressor's, so the ordering has to be
    // enforced in the linked bands as well as in the edited one.
    Set<float>(*pGate, -2.0f);
    for (int b = 1; b <= 4; ++b) {
        const String unit = String("Band %1").Arg(b);
        EXPECT_LE(Float(String("%1 Gate Threshold").Arg(unit)).GetValue(),
                  Float(String("%1 Comp Threshold").Arg(unit)).GetValue())
            << b;
    }
    // Shows that the link really moved band 1. With nothing linked, the inequalities above could
    // hold at the defaults.
    EXPECT_NE(Float(String("Band 1 Gate Threshold")).GetValue(), Float(String("Band 1 Gate Threshold")).GetDefault());
}

TEST_F(DynamicsPanelTest, MultibandOffFromAllBandsStoresTheSingleBandUnit)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    panel.GetOnOffButton(Dynamics::kShowAllBands)->m_sigClicked();
    EXPECT_EQ(panel.GetBandStack()->GetShownIndex().Get(), 1u);
    EXPECT_TRUE(panel.GetShowAllBands().GetValue());
    // Switching multiband off while all bands are shown must also leave that view, since there are
    // no separate bands to show. The band buttons and the link box are disabled with it.
    Set<bool>(Bool(String("Enable Multiband")), false);
    EXPECT_EQ(panel.GetBandStack()->GetShownIndex().Get(), 0u);
    EXPECT_FALSE(panel.GetShowAllBands().GetValue());
    EXPECT_TRUE(panel.GetGainMode().GetValue());
    EXPECT_FALSE(panel.GetBandButton(0)->IsEnabled());
    EXPECT_FALSE(panel.GetLinkCheckBox()->IsEnabled());
    Destroy();
    // Index 4 stands for the single-band unit, one past the four bands. The fallbacks -1 and true
    // differ from the expected values, so a key that was not written fails the check.
    EXPECT_EQ(Settings().GetInt(String("Dynamics 0.ActiveBand"), -1), 4);
    EXPECT_FALSE(Settings().GetBool(String("Dynamics 0.AllBandsMode"), true));
}

TEST_F(DynamicsPanelTest, ThreeBandsInAllBandsModeHideTheFourthColumnsFill)
{
    // The band count is set before the panel is built, so the panel has to pick it up at
    // construction rather than from a change.
    SetBands(3);
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    panel.GetOnOffButton(Dynamics::kShowAllBands)->m_sigClicked();
    // Decorations 9 and 12 are on in this view and 13 is off because the fourth band is not in
    // use. Decoration 1 is off here, while 3 stays on.
    EXPECT_TRUE(panel.IsDecorationEnabled(9));
    EXPECT_FALSE(panel.IsDecorationEnabled(13));
    EXPECT_TRUE(panel.IsDecorationEnabled(12));
    EXPECT_FALSE(panel.IsDecorationEnabled(1));
    EXPECT_TRUE(panel.IsDecorationEnabled(3));
    EXPECT_FALSE(panel.GetBandThresholdGroup(3)->IsVisible());
    EXPECT_FALSE(panel.GetBandButton(3)->IsEnabled());
    EXPECT_FALSE(panel.GetScrubText(7)->IsVisible()); // band 4 gain
    EXPECT_TRUE(panel.GetScrubText(6)->IsVisible());
}

TEST_F(DynamicsPanelTest, BandButtonLeavesAllBandsForThatBand)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    panel.GetOnOffButton(Dynamics::kShowAllBands)->m_sigClicked();
    // One click does two things: it leaves the all-bands view and makes that band active, so the
    // label of group 9 changes to band 2 as well.
    panel.GetBandButton(1)->m_sigClicked();
    EXPECT_FALSE(panel.GetShowAllBands().GetValue());
    EXPECT_EQ(panel.GetActiveBand().GetValue().Get(), 1u);
    EXPECT_EQ(panel.GetBandStack()->GetShownIndex().Get(), 0u);
    EXPECT_EQ(panel.GetSliderGroup(9)->m_statusLabel, String("Dynamics: Band 2 Comp Ratio"));
}

// A right click on a band button opens that band's menu at the pointer and
// leaves the active band's button selected; a right click beside the
// buttons keeps the panel's own menu.
TEST_F(DynamicsPanelTest, ARightClickOnABandButtonOpensItsBandMenuAtThePointer)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    // Three bands, because the third serves as the paste target further down.
    SetBands(3);
    ASSERT_TRUE(panel.GetBandButton(1)->IsEnabled());
    const UI::Point screen = UI::Native::GetFrameScreenPosition(m_pFrame);
    const auto rightClick = [&](const UI::Point& at) {
        // The pointer position is given to the backend in screen coordinates and the events carry
        // frame coordinates. Both must describe the same spot, as the menu is expected exactly
        // there.
        m_pBackend->SetMousePosition(screen.x + at.x, screen.y + at.y);
        m_pFrame->OnMouseEvent(3, at, 0x04, 0);
        m_pFrame->OnMouseEvent(4, at, 0, 0);
    };
    // The menu offers the paste entries only while the clipboard holds this format. The contents
    // are not pasted: the copy further down replaces them first.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(panel.GetBandDataFormat()), std::vector<uint8_t>(40, 0),
                         String());
    for (unsigned uBand : {0u, 1u}) {
        SCOPED_TRACE(uBand);
        const UI::Rect button = panel.GetBandButton(uBand)->GetFrameRect();
        const UI::Point at(button.left + 3, button.top + 4);
        rightClick(at);
        ASSERT_TRUE(m_pMenu->IsShown());
        EXPECT_EQ(MenuTexts(), std::vector<std::string>({"Copy", "Paste", "Paste to All Bands"}));
        EXPECT_EQ(m_pMenu->GetFrameRect().left, at.x);
        EXPECT_EQ(m_pMenu->GetFrameRect().top, at.y);
        // Band 1 stays the active band in both rounds. The round on band 2's button is the telling
        // one, since a right click that selected the button would show there.
        EXPECT_TRUE(panel.GetBandButton(0)->IsSelected());
        EXPECT_FALSE(panel.GetBandButton(1)->IsSelected());
        m_pMenu->Close();
    }
    // "Copy" from band 2's menu copies band 2.
    const auto choose = [&](unsigned uBand, unsigned uItem) {
        const UI::Rect button = panel.GetBandButton(uBand)->GetFrameRect();
        rightClick(UI::Point(button.left + 3, button.top + 4));
        ASSERT_EQ(MenuTexts(), std::vector<std::string>({"Copy", "Paste", "Paste to All Bands"}));
        // Calls the item's activation signal directly instead of clicking on it, and closes the
        // menu afterwards.
        m_pMenu->GetItems()[uItem].m_pActivated->operator()();
        m_pMenu->Close();
    };
    Set<float>(Float(String("Band 2 Comp Ratio")), 6.0f);
    // An ASSERT inside the lambda leaves only the lambda, so the wrapper is needed to stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(choose(1, 0));
    // Gives band 3 a value of its own, so that the 6 read afterwards can only come from the paste.
    Set<float>(Float(String("Band 3 Comp Ratio")), 2.0f);
    ASSERT_NO_FATAL_FAILURE(choose(2, 1));
    EXPECT_EQ(Float(String("Band 3 Comp Ratio")).GetValue(), 6.0f);

    const UI::Rect second = panel.GetBandButton(1)->GetFrameRect();
    // Thirty pixels under the button, on the panel itself, where the panel's own menu takes over.
    const UI::Point beside(second.left + 3, second.bottom + 30);
    rightClick(beside);
    ASSERT_TRUE(m_pMenu->IsShown());
    EXPECT_EQ(MenuTexts(), std::vector<std::string>({"Dynamics Options"}));
    m_pMenu->Close();
}

TEST_F(DynamicsPanelTest, ResetIsOneStepAndKeepsTheSwitches)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    // One value in a band and one in the sidechain filter, so the reset is seen to reach both and
    // still count as a single step.
    Set<float>(Float(String("Band 2 Comp Ratio")), 7.0f);
    Set<float>(Float(String("Sidechain HPF")), 300.0f);
    const size_t uBefore = Steps().size();
    panel.GetResetButton()->m_sigClicked();
    EXPECT_EQ(Steps().size(), uBefore + 1);
    EXPECT_EQ(LastStep(), String("Dynamics: Module Reset"));
    EXPECT_EQ(Float(String("Band 2 Comp Ratio")).GetValue(), Float(String("Band 2 Comp Ratio")).GetDefault());
    EXPECT_EQ(Float(String("Sidechain HPF")).GetValue(), Float(String("Sidechain HPF")).GetDefault());
    // The multiband switch was turned on above and must survive; the reset covers values, not
    // switches.
    EXPECT_TRUE(Bool(String("Enable Multiband")).GetValue());
}

// Every gesture of the detection button that changes the method is one
// step named after the new method; one that changes nothing, or a change
// from outside the button, is none.
TEST_F(DynamicsPanelTest, EveryDetectionButtonGestureThatChangesTheMethodIsOneStep)
{
    Dynamics& panel = Make();
    auto* pButton = dynamic_cast<UI::Button*>(FindWindowNamed(&panel, String("Detection Mode PushButton")));
    ASSERT_NE(pButton, nullptr);
    ASSERT_TRUE(pButton->IsVisibleUpTo(nullptr));
    Controller::EnumParam& method = *Dyn().GetEnumController(String("Detection Method"));
    // The table counts on 0 being the default: an Option-click then takes 1 to 0 and has nothing
    // to do at 0.
    ASSERT_EQ(method.GetDefault(), 0u);
    const UI::Rect rect = pButton->GetFrameRect();
    const UI::Point at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // Copies the history as plain strings, so that a whole before and after can be compared and a
    // mismatch prints readably.
    const auto steps = [this] {
        std::vector<std::string> v;
        for (const String& step : Steps())
            v.push_back(step.CString());
        return v;
    };

    enum Gesture { kLeft, kRight, kOption, kEnter, kShiftEnter };
    struct Case {
        const char* pName;
        Gesture gesture;
        unsigned uFrom;
        unsigned uTo;
        const char* pStep; // null: no step
    } const cases[] = {
        {"left click", kLeft, 0, 1, "Dynamics: Detection Method: RMS"},
        {"left click wrapping", kLeft, 1, 0, "Dynamics: Detection Method: Peak"},
        {"right click", kRight, 0, 1, "Dynamics: Detection Method: RMS"},
        {"Option-click", kOption, 1, 0, "Dynamics: Detection Method: Peak"},
        {"Option-click at the default", kOption, 0, 0, nullptr},
        {"Enter", kEnter, 0, 1, "Dynamics: Detection Method: RMS"},
        {"Shift+Enter", kShiftEnter, 1, 0, "Dynamics: Detection Method: Peak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // The starting value is set before the history is copied, so that only the gesture itself
        // can add a step.
        Set<unsigned>(method, c.uFrom);
        const std::vector<std::string> before = steps();
        switch (c.gesture) {
        case kLeft:
        case kOption:
            // Option is read from the backend's modifier state and not from the event. It is held
            // through press and release, then cleared so that later cases do not inherit it.
            m_pBackend->SetModifierState(c.gesture == kOption ? uint32_t(UI::Native::kModAlt) : 0u);
            m_pFrame->OnMouseEvent(0, at, 0x01, 0);
            m_pFrame->OnMouseEvent(1, at, 0, 0);
            m_pBackend->SetModifierState(0);
            break;
        case kRight:
            m_pFrame->OnMouseEvent(3, at, 0x04, 0);
            m_pFrame->OnMouseEvent(4, at, 0, 0);
            break;
        case kEnter:
        case kShiftEnter: {
            const uint32_t uFlags = c.gesture == kShiftEnter ? UI::Button::kShiftFlag : 0;
            // Key events go to the focused window, so the button needs the focus before Enter is
            // sent.
            pButton->Focus();
            EXPECT_TRUE(m_pFrame->OnKeyEvent(0, UI::Button::kKeyEnter, 0, uFlags, false));
            m_pFrame->OnKeyEvent(1, UI::Button::kKeyEnter, 0, uFlags, false);
            break;
        }
        }
        EXPECT_EQ(method.GetValue(), c.uTo);
        // The full history is compared, which catches an extra step as well as a missing or
        // wrongly named one. For the null case it must be unchanged.
        std::vector<std::string> expected = before;
        if (c.pStep)
            expected.push_back(c.pStep);
        EXPECT_EQ(steps(), expected);
    }
    // Undo, automation and presets set the value from outside the button.
    const std::vector<std::string> before = steps();
    // The last case left the method at 0, so both calls are real changes and still add nothing to
    // the history.
    Set<unsigned>(method, 1u);
    Set<unsigned>(method, 0u);
    EXPECT_EQ(steps(), before);
}

TEST_F(DynamicsPanelTest, BandMenuCopiesAndPastesThroughTheMiniSpectrumsFormat)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    // Fills the clipboard with data under another format, so that no band record from elsewhere
    // can bring up the paste entries.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(0x51524154u), {1, 2, 3}, String());
    ASSERT_FALSE(Util::Clipboard::HasData(panel.GetBandDataFormat()));
    panel.ShowBandButtonMenu(1, UI::Point(10, 10));
    EXPECT_EQ(MenuTexts(), std::vector<std::string>({"Copy"}));
    m_pMenu->Close();

    const char* const kKinds[] = {"Comp Ratio", "Comp Threshold", "Gate Threshold", "Gain", "Mix"};
    // Halving moves band 2 away from its present values, so a paste that did nothing would show in
    // band 3. A value of 0 stays 0 and proves less.
    for (const char* pKind : kKinds)
        Set<float>(Float(String("Band 2 %1").Arg(pKind)), Float(String("Band 2 %1").Arg(pKind)).GetValue() * 0.5f);
    // The menu is closed by now, but its items remain until it is filled again, so the copy can
    // still be activated.
    m_pMenu->GetItems()[0].m_pActivated->operator()();
    ASSERT_TRUE(Util::Clipboard::HasData(panel.GetBandDataFormat()));
    panel.ShowBandButtonMenu(2, UI::Point(10, 10));
    EXPECT_EQ(MenuTexts(), std::vector<std::string>({"Copy", "Paste", "Paste to All Bands"}));
    m_pMenu->GetItems()[1].m_pActivated->operator()();
    m_pMenu->Close();
    for (const char* pKind : kKinds)
        EXPECT_EQ(Float(String("Band 3 %1").Arg(pKind)).GetValue(), Float(String("Band 2 %1").Arg(pKind)).GetValue())
            << pKind;

    // A record of another length under the format changes nothing.
    Set<float>(Float(String("Band 3 Gain")), 4.0f);
    // The format matches, so the menu still offers Paste; the length is checked only when the
    // record is applied. The gain of 4 must survive.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(panel.GetBandDataFormat()), std::vector<uint8_t>(12, 1),
                         String());
    panel.ShowBandButtonMenu(2, UI::Point(10, 10));
    m_pMenu->GetItems()[1].m_pActivated->operator()();
    m_pMenu->Close();
    EXPECT_EQ(Float(String("Band 3 Gain")).GetValue(), 4.0f);
}

TEST_F(DynamicsPanelTest, BuildAndTeardownCyclesKeepTheMetersFed)
{
    // Each round deletes the panel before it. Meter readers that were not given back would pile up
    // here, and the last panel might get none.
    for (int i = 0; i < 10; ++i)
        Make();
    Set<bool>(Bool(String("Bypass")), false);
    Set<bool>(Bool(String("Enable Multiband")), false);
    // The panel is shown and its meters updated before the signal runs, and only then are the
    // meter and the curve asked to refresh. An amplitude of 0.5 is about -6 dB, well inside both
    // displays.
    m_pPanel->Show();
    m_pPanel->UpdateMeters();
    ProcessLevel(0.5f, 8, 512);
    m_pPanel->GetThresholdGroup()->GetMeter()->Update();
    EXPECT_GT(m_pPanel->GetThresholdGroup()->GetMeter()->GetLevelPx(0), 0);
    m_pPanel->GetCurve()->UpdateLevelMarker();
    EXPECT_GT(m_pPanel->GetCurve()->GetLevelColumn(), 0);
}

// Every entry of the panel's layout names a window of the built panel, and
// every child it places lies inside its parent.
void CheckLayoutEntries(const TiXmlElement* pParentElement, UI::Window* pParent, const std::string& sPath)
{
    // Walks the layout tree and the window tree together: each entry is looked up among the
    // children of the window its parent entry named. A fatal failure ends only the current level
    // of the recursion, so the siblings further up are still checked.
    for (const TiXmlElement* p = pParentElement->FirstChildElement("Child"); p; p = p->NextSiblingElement("Child")) {
        const char* pName = p->Attribute("Name");
        ASSERT_NE(pName, nullptr);
        UI::Window* pWindow = pParent->FindChild(String(pName));
        ASSERT_NE(pWindow, nullptr) << sPath << "/" << pName;
        const UI::Rect& r = pWindow->GetRect();
        EXPECT_GE(r.left, 0) << pName;
        EXPECT_GE(r.top, 0) << pName;
        // Right and bottom are inclusive: in a parent 100 pixels wide, 99 is the last column
        // allowed.
        EXPECT_LE(r.right, pParent->GetWidth() - 1) << pName;
        EXPECT_LE(r.bottom, pParent->GetHeight() - 1) << pName;
        CheckLayoutEntries(p, pWindow, sPath + "/" + pName);
    }
}

TEST_F(DynamicsPanelTest, EveryLayoutEntryPlacesAWindowInsideItsParent)
{
    Dynamics& panel = Make();
    // Make has already applied this same file. Parsing it again here gives an independent list of
    // the names and nesting it contains.
    TiXmlDocument document((std::string(SCRALL_RESOURCES_DIR) + "/UI/Layout/Layout_DynamicsPanel.layout").c_str());
    ASSERT_TRUE(document.LoadFile());
    // The root element stands for the panel itself, so the search starts with the panel's
    // children.
    CheckLayoutEntries(document.RootElement(), &panel, "");
}

TEST(DynamicsThresholdMeterText, PeakReadoutTakesOneDecimalBelowTen)
{
    // The number of decimals is chosen before rounding: 9.96 is under 10, keeps one decimal and
    // becomes 10.0, whereas 10 itself has none. Positive peaks carry a plus sign, and negative
    // ones lose their minus.
    struct Case {
        float fDb;
        const char* pText;
    } const cases[] = {{-9.96f, "10.0"}, {10.0f, "+10"}, {-3.27f, "3.3"}, {-12.0f, "12"}, {0.5f, "+0.5"}};
    for (const Case& c : cases)
        EXPECT_EQ(UI::DynamicsThresholdMeter::FormatPeak(c.fDb), String(c.pText)) << c.fDb;
}

} // namespace

// Frame point at the middle of a threshold slider group's thumb.
UI::Point ThumbCentre(UI::ThresholdSliderGroup* pGroup)
{
    // The thumb's rectangle is relative to the group, so the group's origin in the frame is added
    // to get a point the frame's dispatch can use.
    const UI::Rect thumb = pGroup->GetThumbRect();
    const UI::Point origin = pGroup->GetOrigin();
    return UI::Point(origin.x + (thumb.left + thumb.right) / 2, origin.y + (thumb.top + thumb.bottom) / 2);
}

// Both views: with the thumbs apart, a drag on either thumb moves only its
// own threshold, through the frame's own dispatch, and each readout shows
// its value inside its thumb.
TEST_F(DynamicsPanelTest, ADragOnAThresholdThumbMovesOnlyThatThreshold)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    for (bool bAllBands : {false, true}) {
        SCOPED_TRACE(bAllBands ? "all bands" : "single band");
        if (bAllBands)
            panel.GetOnOffButton(Dynamics::kShowAllBands)->m_sigClicked();
        UI::DynamicsThresholdGroup* pGroup = bAllBands ? panel.GetBandThresholdGroup(0) : panel.GetThresholdGroup();
        ASSERT_TRUE(pGroup->IsVisible());
        Controller::FloatParam& comp = Float(String("Band 1 Comp Threshold"));
        Controller::FloatParam& gate = Float(String("Band 1 Gate Threshold"));
        // Set afresh for each view, because the first round drags both. At 70 dB apart the thumbs
        // do not overlap, so each press can reach only one of them.
        Set<float>(comp, -10.0f);
        Set<float>(gate, -80.0f);
        for (UI::ThresholdSliderGroup* pSlider : {pGroup->GetCompGroup(), pGroup->GetGateGroup()}) {
            const bool bComp = pSlider == pGroup->GetCompGroup();
            SCOPED_TRACE(bComp ? "compressor" : "gate");
            UI::Slider* pThemed = pSlider->GetSlider();
            UI::Text* pReadout = pThemed->GetReadout();
            const std::string expected = bComp ? "-10.0" : "-80.0";
            EXPECT_EQ(std::string(pReadout->GetText().CString()), expected);
            EXPECT_TRUE(pReadout->IsVisible());
            const UI::Rect thumb = pSlider->GetThumbRect();
            // The readout's rectangle is already in frame coordinates while the thumb's is not,
            // hence the origin added in the comparison.
            const UI::Rect readout = pReadout->GetFrameRect();
            const UI::Point origin = pSlider->GetOrigin();
            EXPECT_GE(readout.left, origin.x + thumb.left);
            EXPECT_LE(readout.right, origin.x + thumb.right);

            const float fOtherBefore = (bComp ? gate : comp).GetValue();
            const float fBefore = (bComp ? comp : gate).GetValue();
            const UI::Point from = ThumbCentre(pSlider);
            // Up means louder: 20 pixels towards the top must raise the value.
            const UI::Point to(from.x, from.y - 20);
            // Press, move and release all go through the frame, so it is the frame that has to
            // find the right slider under the pointer.
            EXPECT_TRUE(m_pFrame->OnMouseEvent(0, from, 0x01, 0));
            m_pFrame->OnMouseEvent(6, to, 0x01, 0);
            m_pFrame->OnMouseEvent(1, to, 0, 0);
            EXPECT_GT((bComp ? comp : gate).GetValue(), fBefore);
            EXPECT_EQ((bComp ? gate : comp).GetValue(), fOtherBefore);
            // The text must have followed the drag, with the same single decimal as before it.
            EXPECT_EQ(std::string(pReadout->GetText().CString()),
                      std::string(String("%1").Arg((bComp ? comp : gate).GetValue(), 1).CString()));
        }
        // Between the thumbs, on the meter, nothing moves.
        const float fComp = comp.GetValue(), fGate = gate.GetValue();
        const UI::Point origin = pGroup->GetOrigin();
        // A point in the gap left between the two thumbs; a slider that took presses outside its
        // thumb would move a threshold here.
        m_pFrame->OnMouseEvent(0, UI::Point(origin.x + 40, origin.y + 140), 0x01, 0);
        m_pFrame->OnMouseEvent(1, UI::Point(origin.x + 40, origin.y + 140), 0, 0);
        EXPECT_EQ(comp.GetValue(), fComp);
        EXPECT_EQ(gate.GetValue(), fGate);
    }
}

// Both views, every band in use, from a fresh panel: a press on a
// threshold's value, which fills most of its thumb, is the press a
// Shift-click swaps back to. After two drags from the value a Shift-click
// gives the value at the second press and a second one the dragged value
// again; after a still click on the value a Shift-click changes nothing.
// A press on a band's value makes that band the active one.
TEST_F(DynamicsPanelTest, APressOnAThresholdsValueIsThePressItsShiftClickSwapsBackTo)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    // Evaluated anew for each press, because the readout travels with its thumb.
    const auto onValue = [](UI::ThresholdSliderGroup* pSlider) {
        const UI::Rect readout = pSlider->GetSlider()->GetReadout()->GetFrameRect();
        return UI::Point((readout.left + readout.right) / 2, (readout.top + readout.bottom) / 2);
    };
    // nDown is the drag distance in pixels, positive downwards and so towards lower values. With 0
    // no move is sent, which makes it a still click. The 0x10 passed in uFlags marks Shift.
    const auto press = [this](const UI::Point& at, int nDown, unsigned uFlags) {
        m_pFrame->OnMouseEvent(0, at, 0x01 | uFlags, 0);
        if (nDown != 0)
            m_pFrame->OnMouseEvent(6, UI::Point(at.x, at.y + nDown), 0x01 | uFlags, 0);
        m_pFrame->OnMouseEvent(1, UI::Point(at.x, at.y + nDown), uFlags, 0);
    };
    const auto visit = [&](UI::DynamicsThresholdGroup* pGroup, unsigned uBand, bool bAllBands) {
        for (bool bGate : {false, true}) {
            SCOPED_TRACE(bGate ? "gate" : "compressor");
            Controller::FloatParam& mine = Float(String("Band %1 %2 Threshold").Arg(uBand + 1).Arg(bGate ? "Gate" : "Comp"));
            UI::ThresholdSliderGroup* pSlider = bGate ? pGroup->GetGateGroup() : pGroup->GetCompGroup();
            if (bAllBands) {
                // Another band active, and room below the value (the single
                // band's round moved band 1).
                Set<checked_value<unsigned>>(panel.GetActiveBand(), checked_value<unsigned>((uBand + 1) % 2));
                Set<float>(mine, bGate ? -60.0f : -10.0f);
            }
            const float fStart = mine.GetValue();
            // With the values called A, B and C, this drag goes from A to B and the next from B to
            // C. The second press was made at B, so the first Shift-click gives B and the second
            // gives C again.
            press(onValue(pSlider), 12, 0);
            const float fFirst = mine.GetValue();
            EXPECT_LT(fFirst, fStart);
            if (bAllBands) {
                EXPECT_EQ(panel.GetActiveBand().GetValue(), checked_value<unsigned>(uBand));
            }
            press(onValue(pSlider), 12, 0);
            const float fSecond = mine.GetValue();
            EXPECT_LT(fSecond, fFirst);
            press(onValue(pSlider), 0, 0x10);
            EXPECT_EQ(mine.GetValue(), fFirst);
            press(onValue(pSlider), 0, 0x10);
            EXPECT_EQ(mine.GetValue(), fSecond);
            // A still click counts as a press too and records the present value, so the
            // Shift-click after it swaps the value with itself.
            press(onValue(pSlider), 0, 0);
            press(onValue(pSlider), 0, 0x10);
            EXPECT_EQ(mine.GetValue(), fSecond);
        }
    };
    // The single band view and at least two bands.
    EXPECT_GE(ForEachThresholdView(panel, visit), 3);
}

// Both views, every band: a Shift-click on either thumb swaps that
// threshold with its value at its thumb's last press, even while the other
// threshold's slider lies on top; the other threshold stays.
TEST_F(DynamicsPanelTest, AShiftClickSwapsTheThresholdWhoseThumbIsUnderThePointer)
{
    Dynamics& panel = Make();
    Set<bool>(Bool(String("Enable Multiband")), true);
    // A point on the thumb clear of the readout inside it, or the readout's
    // middle (the readout lies on the host, above both sliders).
    const auto onThumb = [](UI::ThresholdSliderGroup* pSlider, bool bReadout) {
        const UI::Rect thumb = pSlider->GetThumbRect();
        const UI::Rect readout = pSlider->GetSlider()->GetReadout()->GetFrameRect();
        if (bReadout)
            return UI::Point((readout.left + readout.right) / 2, (readout.top + readout.bottom) / 2);
        const UI::Point origin = pSlider->GetOrigin();
        // Scans the thumb row by row for the first pixel outside the readout. If there is none,
        // the test is marked as failed and the point returned lies outside the frame.
        for (int y = origin.y + thumb.top; y <= origin.y + thumb.bottom; ++y)
            for (int x = origin.x + thumb.left; x <= origin.x + thumb.right; ++x)
                if (x < readout.left || x > readout.right || y < readout.top || y > readout.bottom)
                    return UI::Point(x, y);
        ADD_FAILURE() << "the readout covers the thumb";
        return UI::Point(-1, -1);
    };
    const auto visit = [&](UI::DynamicsThresholdGroup* pGroup, unsigned uBand, bool) {
        Controller::FloatParam& comp = Float(String("Band %1 Comp Threshold").Arg(uBand + 1));
        Controller::FloatParam& gate = Float(String("Band %1 Gate Threshold").Arg(uBand + 1));
        // Cases 0 and 1 take the gate, 2 and 3 the compressor; the odd ones click on the readout
        // instead of the bare thumb.
        for (int nCase = 0; nCase < 4; ++nCase) {
            const bool bGate = nCase < 2, bReadout = nCase % 2 == 1;
            SCOPED_TRACE(std::string(bGate ? "gate" : "compressor") + (bReadout ? ", on its readout" : ""));
            Controller::FloatParam& mine = bGate ? gate : comp;
            Controller::FloatParam& other = bGate ? comp : gate;
            UI::ThresholdSliderGroup* pSlider = bGate ? pGroup->GetGateGroup() : pGroup->GetCompGroup();
            // Resets both for each case, because the swap and the nudge of the other threshold
            // leave them changed.
            Set<float>(comp, -20.0f);
            Set<float>(gate, -70.0f);
            // A still click on the thumb is the press the swap goes back to.
            const UI::Point at = onThumb(pSlider, false);
            m_pFrame->OnMouseEvent(0, at, 0x01, 0);
            m_pFrame->OnMouseEvent(1, at, 0, 0);
            const float fPressed = mine.GetValue();
            // Changes the value without a press, so the remembered one stays. For the gate that is
            // -70 at the press and -75 now, and the Shift-click must bring back -70.
            Set<float>(mine, bGate ? -75.0f : -25.0f);
            // The other threshold's slider, touched last, lies on top.
            Set<float>(other, other.GetValue() + 1.0f);
            // Read after the nudge, which is itself a change; only what the click does from here
            // on counts.
            const float fOther = other.GetValue();
            // Looked up after both changes, since the thumb has moved from where the first click
            // hit it.
            const UI::Point shifted = onThumb(pSlider, bReadout);
            EXPECT_TRUE(m_pFrame->OnMouseEvent(0, shifted, 0x01 | 0x10, 0));
            m_pFrame->OnMouseEvent(1, shifted, 0x10, 0);
            EXPECT_EQ(mine.GetValue(), fPressed);
            EXPECT_EQ(other.GetValue(), fOther);
        }
    };
    // The single band view and at least two bands.
    EXPECT_GE(ForEachThresholdView(panel, visit), 3);
}
