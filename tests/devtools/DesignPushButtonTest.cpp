/*
 * Sends raw mouse and key events to a Frame in design mode and checks what they do to a push
 * button. A click has to select the whole button, even where a child window covers it. A key
 * sequence walks through the two prompts, first name and then caption, and the readout text shows
 * which one is open.
 */
#include "ui/core/UITestSupport.h"

#include "base/ConfigFile.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Design.h"
#include "ui/widgets/PushButton.h"

#include <string>
#include <vector>

namespace {

using UI::Window;

// Design mode over a panel holding a push button "Go" captioned "Start".
class DesignPushButtonTest : public UITest::FrameTest {
protected:
    DesignPushButtonTest() : m_preferences("design-push-button")
    {
        Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
        m_platform.m_bCapsLock = true;
        m_pPanel = new Window(&GetFrame(), nullptr, "Panel");
        m_pPanel->SetRect(0, 0, 200, 100);
        m_pButton = new UI::PushButton(&GetFrame(), m_pPanel, "Go", String("Start"), checked_value<String>());
        m_pButton->SetRect(20, 20, 100, 20);
        GetFrame().OnIdle();
    }
    void Key(int nKey, uint32_t uFlags = 0) { GetFrame().OnKeyEvent(0, nKey, 0, uFlags, false); }
    // Turns text into key events. Letters are sent by their uppercase code, with flag 0x10 for
    // those that are uppercase in the text: "O" is 79 with 0x10, "k" is 75 with 0. Other
    // characters keep their own code, so a space is 32.
    void Type(const char* pText)
    {
        for (const char* p = pText; *p; ++p)
            Key(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p, *p >= 'A' && *p <= 'Z' ? 0x10 : 0);
    }

    TemporaryPreferences m_preferences;
    Window* m_pPanel;
    UI::PushButton* m_pButton;
};

TEST_F(DesignPushButtonTest, AClickOnAPartSelectsTheButtonAsAWhole)
{
    ASSERT_TRUE(GetFrame().GetDesign().IsActive());
    Window* pInner = new Window(&GetFrame(), m_pButton, "Inner");
    pInner->SetLayoutMode(1);
    // The inner window covers the button's full 100 by 20, so the click at (70, 30) lands on it at
    // (50, 10).
    pInner->SetRect(0, 0, 100, 20);
    GetFrame().OnMouseEvent(0, UI::Point(70, 30), 0, 0);
    GetFrame().OnMouseEvent(1, UI::Point(70, 30), 0, 0);
    EXPECT_EQ(GetFrame().GetDesign().GetSelection(), std::vector<Window*>{m_pButton});
}

TEST_F(DesignPushButtonTest, F2RenamesTheButtonAndItsParentFindsTheNewName)
{
    GetFrame().GetDesign().SelectWindow(m_pButton);
    Key(113);
    EXPECT_EQ(std::string(GetFrame().GetDesign().GetReadoutText().CString()), "Enter Button name: Go");
    // Three backspaces for the two letters of "Go": the extra one meets an empty text and must do
    // no harm.
    Key(8);
    Key(8);
    Key(8);
    Type("Ok 2");
    EXPECT_EQ(std::string(GetFrame().GetDesign().GetReadoutText().CString()), "Enter Button name: Ok 2");
    // Key 4096 accepts the name and opens the caption prompt, which starts with the present
    // caption.
    Key(4096);
    EXPECT_EQ(std::string(GetFrame().GetDesign().GetReadoutText().CString()), "Enter Button caption: Start");
    for (int i = 0; i < 5; ++i)
        Key(8);
    Type("Run");
    // Return is no confirmation; keypad Enter is.
    Key(13);
    Key(4096);
    EXPECT_EQ(m_pPanel->FindChild("Ok 2"), m_pButton);
    EXPECT_EQ(m_pPanel->FindChild("Go"), nullptr);
    EXPECT_EQ(std::string(m_pButton->GetCaptionText().CString()), "Run");
}

} // namespace
