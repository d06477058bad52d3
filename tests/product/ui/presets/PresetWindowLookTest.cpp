// The preset manager in the product's palette: with the built-in
// "<Default>" chosen, Delete and Update are drawn fainter than Add, and the
// startup box shows whether it is ticked.
#include "platform/RunLoop.h"
#include "plugin/Plugin.h"
#include "product/ui/presets/PresetDialog.h"
#include "product/ui/presets/PresetExplorerView.h"
#include "product/ui/presets/PresetTestHome.h"
#include "product/ui/presets/PresetWindow.h"
#include "support/ControlLook.h"
#include "ui/core/UITestSupport.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/palette/SCRALLPALETTE.h"

#include <gtest/gtest.h>

namespace {

// The fixture puts a frame over the plug-in instance of PresetTestHome. The test docks the preset
// window in its dialog, selects the built-in entry, pumps the run loop and then compares the
// brightest values of the drawn buttons.
class PresetWindowLookTest : public UITest::FrameTest {
protected:
    PresetWindowLookTest() : m_home("product-ui-presetlook")
    {
        m_canvas.SetPalette(new UI::SCRALLPALETTE);
        UI::MainWindowFontSet::Build(&m_canvas, 0);
    }
    ~PresetWindowLookTest() override
    {
        // Members of this class are destroyed before those of the base, so without this reset the
        // plug-in in m_home would go while the frame's windows still point to it.
        m_pFrame.reset();
        Platform::RunLoop::Main().Reset();
    }

    template <typename T>
    T& Child(const char* pName)
    {
        // A name found with another type also gives null here, so the expectation covers the
        // control's type as well as its presence.
        T* pWindow = dynamic_cast<T*>(m_pWindow->FindChild(String(pName)));
        EXPECT_NE(pWindow, nullptr) << pName;
        return *pWindow;
    }

    PresetTestHome m_home;
    UI::PresetWindow* m_pWindow = nullptr;
};

TEST_F(PresetWindowLookTest, TheDefaultsButtonsLookDisabledAndTheStartupBoxShowsItsState)
{
    m_pWindow = new UI::PresetWindow(&GetFrame(), nullptr, &m_home.GetPlugin(), 14, UI::Point(0, 0), nullptr);
    auto* pDialog = new UI::Dialog::Preset(&GetFrame(), nullptr, &m_home.GetPlugin(), 14, m_pWindow);
    pDialog->SetRect(209, 56, pDialog->GetWidth(), pDialog->GetHeight());
    pDialog->SetDocked(true);
    m_pWindow->Refresh();
    const String defaults(UI::PresetExplorerView::kDefault);
    m_pWindow->GetBrowser()->ClearSelectedFiles();
    m_pWindow->GetBrowser()->AddSelectedFile(defaults);
    m_pWindow->onPresetChosen(defaults);
    // The choice takes effect through the run loop, so the button states below are read only after
    // it.
    Platform::RunLoop::Main().Pump(0);

    auto& add = Child<UI::OrvaneDialogButton>("Add Button");
    auto& remove = Child<UI::OrvaneDialogButton>("Delete Button");
    auto& update = Child<UI::OrvaneDialogButton>("Update Button");
    ASSERT_TRUE(add.IsEnabled());
    ASSERT_FALSE(remove.IsEnabled());
    ASSERT_FALSE(update.IsEnabled());
    const double dAdd = ControlLook::Brightest(add);
    // The floor makes sure the fainter buttons are measured against a lit one. With Add at 0.8,
    // Delete and Update must each stay below 0.56.
    EXPECT_GT(dAdd, 0.5);
    EXPECT_LT(ControlLook::Brightest(remove), dAdd * 0.7);
    EXPECT_LT(ControlLook::Brightest(update), dAdd * 0.7);

    ControlLook::ExpectPlainState(Child<UI::OrvaneProperCheckBox>("Show At Startup CheckBox"),
                                  [] { Platform::RunLoop::Main().Pump(0); });
}

} // namespace
