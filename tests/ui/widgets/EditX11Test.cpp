// An Edit in an editor window embedded in a wrapper's X11 window, under a
// virtual X server: the user clicks it, types into the window system's
// drawn field and commits with Return, all through XTest.

#include "XEditorTest.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/Edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using UI::Point;
using UI::Rect;

constexpr int kWidth = 240;
constexpr int kHeight = 60;
constexpr int kWrapperX = 120;
constexpr int kWrapperY = 90;
constexpr int kEditLeft = 30;
constexpr int kEditTop = 20;

class EditX11Test : public XEditorTest {
protected:
    EditX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight) {}
    // The window's widgets log into m_vEdited: closed while it lives.
    ~EditX11Test() override { m_pHost.reset(); }

    void SetUp() override
    {
        XEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(InstallX11());
        InstallFont(11.0f, true);

        UI::Frame* pFrame = NewHost("Edit Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(0xFF203040u));
        m_pEdit = new UI::Edit(pFrame, nullptr, "Name Edit", "Preset 1");
        m_pEdit->SetRect(kEditLeft, kEditTop, 120, 20);
        m_pEdit->m_sigEdited.connect([this] { m_vEdited.push_back(m_pEdit->m_strText.CString()); });
        ShowHost(Wrapper(), "Edit");
    }

    UI::Edit* m_pEdit = nullptr;
    std::vector<std::string> m_vEdited;
};

TEST_F(EditX11Test, ClickTypeAndReturnCommitOnce)
{
    ASSERT_NE(m_pHost->GetViewId(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !m_user.ReadBack(m_pHost->GetViewId(), kWidth, kHeight).empty(); }));

    // A click opens the field with all of its text selected, so typing
    // replaces it.
    std::string sOpenedWith;
    ASSERT_TRUE(TypeIntoInlineField(
        [&] {
            m_user.MoveTo(kWrapperX + kEditLeft + 20, kWrapperY + kEditTop + 10);
            m_user.Button(1, true);
            m_user.Button(1, false);
        },
        {"l", "e", "a", "d", "2", "Return"}, sOpenedWith))
        << "the field did not open";
    // Whatever else the click or the focus did, there was one field only.
    Settle();
    EXPECT_EQ("Preset 1", sOpenedWith);
    EXPECT_EQ((std::vector<std::string>{"lead2"}), m_vEdited);
    EXPECT_EQ(String("lead2"), m_pEdit->m_strText);
    EXPECT_EQ(String("lead2"), m_pEdit->GetTextWindow()->GetText());
    EXPECT_EQ(m_pEdit, m_pHost->GetFrame()->GetFocus());
    EXPECT_FALSE(m_pEdit->IsEditorOpen());
}

} // namespace
