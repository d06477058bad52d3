// Every help button of the editor's windows, clicked and pressed as a screen
// reader presses it: each press brings up one alert (no help file is
// installed here), never two.
#include "WholeEditorFixture.h"

#include "product/ui/options/HostToolDialog.h"
#include "product/ui/options/OptionDialog.h"
#include "product/ui/options/OptionTab.h"
#include "product/ui/presets/PresetWindow.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/native/MessageBox.h"
#include "ui/widgets/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace EditorTest;

// Goes through the help buttons one after another and counts the alerts that the scripted message
// box records for a click and for a direct press. Each table entry has a function that brings its
// window up and returns the button, run just before the button is used. The alert script is
// shared, so it is reset both before and after the test.
class HelpButtonsTest : public WholeEditorFixture {
protected:
    HelpButtonsTest() { UI::Native::AlertScript::Get().Reset(); }
    ~HelpButtonsTest() override { UI::Native::AlertScript::Get().Reset(); }

    // The options dialog's tool dialog that its General page's button shows.
    UI::Window* ToolHelpButton(const char* pButton, const char* pDialog)
    {
        UI::Dialog::Option* pOptions = m_pWindow->GetOptionsDialog();
        // The General page is opened before its button is looked up and clicked. A tool dialog
        // that did not appear, or is of another type, comes back as null and is left to the caller
        // to check.
        pOptions->Open(checked_value<unsigned>(UI::Dialog::Option::kTabGeneral));
        Settle();
        Click(pOptions->GetPage(UI::Dialog::Option::kTabGeneral)->FindChild(String(pButton)));
        Settle();
        auto* pTool = dynamic_cast<UI::Dialog::HostTool*>(m_pWindow->GetFrame()->FindTopLevelWindow(String(pDialog)));
        return pTool ? pTool->GetHelpButton() : nullptr;
    }
};

TEST_F(HelpButtonsTest, EachPressOfAHelpButtonBringsUpOneAlert)
{
    Open();
    // The order matters: undocking the preset manager changes the window that the second entry
    // needs docked, so it comes last.
    const struct {
        const char* pName;
        std::function<UI::Window*()> show;
    } buttons[] = {
        {"main window", [&] { return m_pWindow->GetHelpButton(); }},
        {"docked preset manager", [&] { return m_pWindow->GetPresetWindow()->GetHelpButton(); }},
        {"options dialog",
         [&] {
             m_pWindow->GetOptionsDialog()->Open(checked_value<unsigned>(UI::Dialog::Option::kTabModules));
             Settle();
             return m_pWindow->GetOptionsDialog()->FindChild(String("Help Button"));
         }},
        {"delay compensation",
         [&] { return ToolHelpButton("Delay Compensation Dialog Button", "Dialog DelayCompensation"); }},
        {"buffer sizes", [&] { return ToolHelpButton("Buffer Size Dialog Button", "Dialog BufferSize"); }},
        {"host sync", [&] { return ToolHelpButton("Host Sync Viewer Dialog Button", "Dialog HostSyncViewer"); }},
        {"undocked preset manager",
         [&] {
             m_pWindow->OnPresetDockRequested();
             Settle();
             return m_pWindow->GetPresetWindow()->GetHelpButton();
         }},
    };
    // A reference to the script's own list, so its size grows with each alert and need not be
    // fetched again.
    const std::vector<UI::Native::AlertRequest>& calls = UI::Native::AlertScript::Get().GetCalls();
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.pName);
        UI::Window* pButton = button.show();
        ASSERT_NE(pButton, nullptr);
        ASSERT_TRUE(pButton->IsVisibleUpTo(nullptr));
        const size_t uBefore = calls.size();
        Click(pButton);
        Settle();
        EXPECT_EQ(calls.size(), uBefore + 1) << "a click";
        // The check above lets the test go on when it fails; this one stops it, as back() on an
        // empty list would be undefined.
        ASSERT_GT(calls.size(), uBefore);
        EXPECT_TRUE(calls.back().sMessage.Find("help file").m_bValid) << calls.back().sMessage.CString();
        // Presses the button without mouse events. The count is taken from the same start, so one
        // alert for the click and one for this press make two.
        dynamic_cast<UI::Button&>(*pButton).PerformClick();
        Settle();
        EXPECT_EQ(calls.size(), uBefore + 2) << "a screen reader's press";
        // What the tool dialogs cover goes with them.
        if (auto* pTool = dynamic_cast<UI::Dialog::HostTool*>(pButton->GetParent()))
            pTool->Close(false);
        // For a button whose parent is not a tool dialog the cast gives null, and nothing is
        // closed.
        Settle();
    }
}

} // namespace
