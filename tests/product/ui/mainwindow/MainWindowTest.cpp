// The product's main window over a real product instance: the panels in the
// stack, the panel switch, the preset manager at the first opening, the
// limiter's undo step and the global mix's drag, recall, reset and paste.
#include "product/ui/editor/EditorFixture.h"

#include "base/Clipboard.h"
#include "base/ConfigFile.h"
#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/Limiter.h"
#include "product/ui/distortion/DistortionPanel.h"
#include "product/ui/editor/PanelBase.h"
#include "product/ui/io/IOSlider.h"
#include "product/ui/mainwindow/MainWindow.h"
#include "product/ui/mainwindow/MainWindowControls.h"
#include "product/ui/mainwindow/NavButtonSet.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/PresetDialog.h"
#include "product/ui/presets/PresetWindow.h"
#include "ui/native/HostWindow.h"
#include "ui/lists/ListBox.h"
#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/WindowStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EditorTest;

class MainWindowTest : public EditorFixture {
protected:
    ~MainWindowTest() override { m_pWindow.reset(); }

    UI::MainWindow& Open()
    {
        m_pWindow.reset(new UI::MainWindow(m_pCanvas.get(), nullptr, UI::Point(0, 0), m_pPlugin.get(), m_pState));
        m_pWindow->Open();
        m_pWindow->OnOpened();
        return *m_pWindow;
    }

    std::string LastStep()
    {
        UI::ListBox* pList = m_pWindow->GetHistory()->GetList();
        const unsigned uCount = pList->GetItemCount();
        return uCount ? pList->GetItemText(uCount - 1).CString() : std::string();
    }

    Controller::FloatParam* Mix() { return m_pWindow->GetGlobal()->GetFloatController(String("Global Mix Percent")); }

    std::unique_ptr<UI::MainWindow> m_pWindow;
};

TEST_F(MainWindowTest, TheDistortionPanelSitsAtIndexOneAndShowsOnANewInstance)
{
    UI::MainWindow& window = Open();
    UI::Panel::Distortion* pPanel = dynamic_cast<UI::Panel::Distortion*>(window.GetPanel(1));
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(window.GetPanelStack()->GetShownWindow(), pPanel);
    EXPECT_TRUE(pPanel->IsVisible());
}

TEST_F(MainWindowTest, PanelsSitAtTheirStackIndexesAndFollowTheNavigation)
{
    UI::MainWindow& window = Open();
    const char* const kNames[6] = {"Panel Filter 1", "Panel Distortion", "Panel Filter 2",
                                   "Panel BoxModeler", "Panel Dynamics 0", "Panel Delay"};
    for (unsigned u = 0; u < 6; ++u) {
        UI::Panel::Base* pPanel = window.GetPanel(u);
        ASSERT_NE(pPanel, nullptr) << u;
        EXPECT_EQ(pPanel->GetName(), String(kNames[u]));
        EXPECT_EQ(pPanel->GetModuleIndex(), int(u));
    }
    Controller::EnumParam* pIndex =
        window.GetGlobal()->GetEnumController(String("Global Last Visible Panel Index"));
    ASSERT_NE(pIndex, nullptr);
    // The shown panel and the lit button follow the parameter, and a click
    // on a navigation button sets it.
    EXPECT_EQ(window.GetPanelStack()->GetShownWindow(), window.GetPanel(pIndex->GetValue()));
    EXPECT_EQ(window.GetNavButtons()->GetSelection(), checked_value<unsigned>(pIndex->GetValue()));
    for (unsigned u : {4u, 0u, 5u}) {
        window.OnNavButtonSelected(u);
        EXPECT_EQ(pIndex->GetValue(), u);
        EXPECT_EQ(window.GetPanelStack()->GetShownWindow(), window.GetPanel(u));
        EXPECT_EQ(window.GetNavButtons()->GetSelection(), checked_value<unsigned>(u));
    }
    const struct {
        unsigned uKey;
        checked_value<unsigned> module;
    } keys[] = {{'1', 1u}, {'2', 3u}, {'3', 5u}, {'4', 4u}, {'5', {}}, {'0', {}}, {'A', {}}};
    for (const auto& k : keys)
        EXPECT_EQ(window.GetPanelIndexForKey(k.uKey), k.module) << char(k.uKey);
}

TEST_F(MainWindowTest, TheFirstOpeningShowsTheDockedPresetManagerAndCommandPHidesIt)
{
    UI::MainWindow& window = Open();
    ASSERT_NE(window.GetPresetDialog(), nullptr);
    EXPECT_FALSE(window.IsPresetDetached());
    EXPECT_TRUE(window.GetPresetDialog()->IsVisible());
    EXPECT_TRUE(window.GetPresetButton()->IsOn());
    EXPECT_EQ(window.GetPresetDialog()->GetRect().left, 209);
    EXPECT_EQ(window.GetPresetDialog()->GetRect().top, 56);
    EXPECT_TRUE(window.OnCommandP());
    EXPECT_FALSE(window.GetPresetButton()->IsOn());
    EXPECT_NE(window.GetPresetDialog()->GetState(), UI::Dialog::Base::kVisible);
}

TEST_F(MainWindowTest, NoPresetManagerAtTheFirstOpeningWhenNotShownAtStartup)
{
    m_pPlugin->GetPreferences().SetBool("PresetShowAtStartup", false);
    UI::MainWindow& window = Open();
    EXPECT_FALSE(window.GetPresetDialog()->IsVisible());
    EXPECT_FALSE(window.GetPresetButton()->IsOn());
}

TEST_F(MainWindowTest, TheLimiterSwitchAddsItsUndoStep)
{
    UI::MainWindow& window = Open();
    DSP::DSPSet& set = dynamic_cast<DSP::DSPSet&>(m_pPlugin->GetDSPSet());
    Controller::BoolParam* pOn = set.GetLimiter()->GetBoolController(String("OnOff"));
    ASSERT_NE(pOn, nullptr);
    for (bool bOn : {false, true}) {
        pOn->SetValue(bOn);
        window.OnLimiterClicked();
        EXPECT_EQ(LastStep(), std::string("Limiter: ") + (bOn ? "On" : "Off"));
    }
}

TEST_F(MainWindowTest, MixDragRecallResetAndPaste)
{
    UI::MainWindow& window = Open();
    Controller::FloatParam* pMix = Mix();
    ASSERT_NE(pMix, nullptr);
    UI::IOSlider* pSlider = window.GetMixSlider();
    const unsigned M = pSlider->GetMaximum();
    ASSERT_GT(M, 0u);
    // The thumb follows the parameter.
    pMix->SetValue(50.0f);
    EXPECT_EQ(pSlider->GetPosition(), UI::MainWindowControls::MixPositionForValue(50.0f, M));

    // A recall before any drag goes to 0 and remembers 50.
    window.OnMixRecall();
    EXPECT_FLOAT_EQ(pMix->GetValue(), 0.0f);
    EXPECT_EQ(LastStep(), "Global Mix:  0 %");
    window.OnMixRecall();
    EXPECT_FLOAT_EQ(pMix->GetValue(), 50.0f);

    // Drag from 30 to the end and release: one step; recalls toggle.
    pMix->SetValue(30.0f);
    window.OnMixDragStarted();
    window.OnMixPosition(M);
    window.OnMixDragEnded();
    window.OnMixEditFinished();
    EXPECT_FLOAT_EQ(pMix->GetValue(), 100.0f);
    EXPECT_EQ(LastStep(), "Global Mix:  100 %");
    window.OnMixRecall();
    EXPECT_FLOAT_EQ(pMix->GetValue(), 30.0f);
    EXPECT_EQ(LastStep(), "Global Mix:  30 %");
    window.OnMixRecall();
    EXPECT_FLOAT_EQ(pMix->GetValue(), 100.0f);

    // A reset at 40 sets 100 and forgets nothing of the recall.
    pMix->SetValue(40.0f);
    window.OnMixReset();
    EXPECT_FLOAT_EQ(pMix->GetValue(), 100.0f);
    EXPECT_EQ(LastStep(), "Global Mix:  Reset");
    window.OnMixRecall();
    EXPECT_FLOAT_EQ(pMix->GetValue(), 30.0f);

    // Copy at 42.5, paste elsewhere; a paste adds no step.
    pMix->SetValue(42.5f);
    window.OnMenuCommand(1);
    EXPECT_EQ(Util::Clipboard::GetText(nullptr, 100), String("42.50000"));
    pMix->SetValue(10.0f);
    const std::string sBefore = LastStep();
    window.OnMenuCommand(2);
    EXPECT_FLOAT_EQ(pMix->GetValue(), 42.5f);
    EXPECT_FLOAT_EQ(window.GetRecallMix(), 10.0f);
    EXPECT_EQ(LastStep(), sBefore);
    // Text that is no number changes nothing, not even the recall.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(), {}, String("loud"));
    window.OnMenuCommand(2);
    EXPECT_FLOAT_EQ(pMix->GetValue(), 42.5f);
    EXPECT_FLOAT_EQ(window.GetRecallMix(), 10.0f);
}

} // namespace

namespace {

TEST_F(MainWindowTest, UndockingMovesTheManagerToItsToolWindowAndOnlyAButtonCloseWritesTheOffsets)
{
    UI::MainWindow& window = Open();
    ASSERT_NE(window.GetPresetToolWindow(), nullptr);
    window.OnPresetDockRequested();
    EXPECT_TRUE(window.IsPresetDetached());
    EXPECT_FALSE(window.GetPresetDialog()->IsVisible());
    EXPECT_NE(window.GetPresetToolWindow()->GetNativeView(), nullptr);
    EXPECT_TRUE(window.GetPresetButton()->IsOn());
    EXPECT_FALSE(window.GetPresetWindow()->IsDocked());
    Pump();
    // The close box writes no offsets.
    window.OnToolWindowCloseRequested();
    EXPECT_EQ(m_pPlugin->GetPreferences().GetUInt("PresetManagerX", 12345u), 12345u);
    // A close through the button writes them.
    window.ClosePresetToolWindow();
    Pump();
    // Unset offsets open it 100, 100 from the editor, and that is what is kept.
    EXPECT_EQ(m_pPlugin->GetPreferences().GetUInt("PresetManagerX", 12345u), 100u);
    EXPECT_EQ(m_pPlugin->GetPreferences().GetUInt("PresetManagerY", 12345u), 100u);
    EXPECT_FALSE(window.GetPresetButton()->IsOn());
    // Docking again shows the dialog with the window inside it.
    window.OpenPresetToolWindow();
    window.OnPresetDockRequested();
    EXPECT_FALSE(window.IsPresetDetached());
    EXPECT_TRUE(window.GetPresetDialog()->IsVisible());
    EXPECT_TRUE(window.GetPresetWindow()->IsDocked());
    EXPECT_EQ(window.GetPresetWindow()->GetParent(), window.GetPresetDialog());
}

TEST_F(MainWindowTest, TheEditorClosesWhereverThePresetManagerWas)
{
    // Each row: what happens to the manager before the editor closes; its
    // window must go with the editor and nothing may read it after.
    enum Step { kDock, kCloseToolWindow };
    const struct {
        const char* pName;
        std::vector<Step> vSteps;
        bool bDetached;
    } cases[] = {
        {"docked", {}, false},
        {"undocked", {kDock}, true},
        {"undocked and docked again", {kDock, kDock}, false},
        {"undocked, docked, undocked", {kDock, kDock, kDock}, true},
        {"undocked, its window closed", {kDock, kCloseToolWindow}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.pName);
        // Each editor opens with the manager docked, whatever the last left.
        m_pPlugin->GetPreferences().SetBool("PresetAttached", true);
        UI::MainWindow& window = Open();
        Pump();
        ASSERT_FALSE(window.IsPresetDetached());
        for (Step step : row.vSteps) {
            if (step == kDock)
                window.OnPresetDockRequested();
            else
                window.ClosePresetToolWindow();
            Pump();
        }
        EXPECT_EQ(window.IsPresetDetached(), row.bDetached);
        m_pWindow.reset();
        Pump();
    }
}

} // namespace
