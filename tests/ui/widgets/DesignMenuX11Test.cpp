// Design mode's window menu over an editor window embedded in a wrapper's
// X11 window under a virtual X server, Caps Lock on as the user turns it
// on: opened by a right press, the menu chooses the window whose row that
// press is released on, and otherwise holds the pointer until a click beside
// it closes it, one on another program's window included, which that
// program never hears.

#include "XEditorTest.h"

#include "base/ConfigFile.h"
#include "platform/RunLoop.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Design.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/DrawnPopupMenu.h"
#include "ui/native/PopupMenuTracking.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWrapperX = 100;
constexpr int kWrapperY = 100;
// Where the right press opens the menu: on the backdrop and on the panel's
// knob, so the menu has a plain row and a row with a submenu.
const UI::Point kPress(60, 60);

class DesignMenuX11Test : public XEditorTest {
protected:
    DesignMenuX11Test() : XEditorTest(kWrapperX, kWrapperY, 300, 200), m_preferences("design-menu-x11") {}
    ~DesignMenuX11Test() override
    {
        if (m_bCapsLock)
            m_user.Key("Caps_Lock");
        UI::Native::SetPopupMenuTracker(m_pPreviousTracker);
    }

    void SetUp() override
    {
        XEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(InstallX11());
        InstallFont(11.0f, true);
        m_pPreviousTracker = UI::Native::SetPopupMenuTracker(&UI::Native::DrawnPopupMenuTracker::Get());
        // Read when the Frame is made.
        Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
        m_pFrame = NewHost("Design Window");
        m_pBackdrop = MakeWindow(nullptr, "Backdrop", UI::Rect(0, 299, 0, 199));
        UI::Window* pPanel = MakeWindow(nullptr, "Panel", UI::Rect(20, 219, 20, 169));
        m_pKnob = MakeWindow(pPanel, "Knob", UI::Rect(20, 79, 20, 79));
        ShowHost(Wrapper(), "Design");
        m_pHost->StartUpdateTimer(30);
        ASSERT_TRUE(PumpUntil([&] { return !ReadBack().empty(); }));
        m_user.Key("Caps_Lock");
        m_bCapsLock = true;
        ASSERT_TRUE(PumpUntil([&] { return m_pFrame->GetDesign().IsActive(); }));
        std::string sError;
        ASSERT_TRUE(m_other.Open(s_pServer->GetDisplayName(), 700, 500, 200, 150, sError)) << sError;
        MoveTo(kPress);
        Settle();
    }

    UI::Window* MakeWindow(UI::Window* pParent, const char* pName, const UI::Rect& rect)
    {
        UI::Window* pWindow = new UI::Window(m_pFrame, pParent, pName);
        pWindow->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
        return pWindow;
    }

    // The centre of a row of the menu's level on the screen.
    UI::Point RowCentre(size_t uLevel, uint32_t uRow) const
    {
        const UI::Native::DrawnPopupMenuTracker& tracker = UI::Native::DrawnPopupMenuTracker::Get();
        const UI::Rect level = tracker.GetLevelScreenRect(uLevel);
        const UI::Rect row = tracker.GetItemRect(uLevel, uRow);
        return UI::Point(level.left + (row.left + row.right) / 2, level.top + (row.top + row.bottom) / 2);
    }
    size_t Levels() const { return UI::Native::DrawnPopupMenuTracker::Get().GetLevelCount(); }

    // A right press at kPress opens the menu, whose loop runs inside its
    // dispatch: the steps run from a timer there, each until it answers
    // true, a tick apart; a menu still up after them, or stuck, is ended by
    // Escape. True once every step was done and the menu is gone.
    bool RightPressThen(const std::vector<std::function<bool()>>& vSteps)
    {
        size_t uStep = 0;
        const auto start = std::chrono::steady_clock::now();
        const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(20, true, [&] {
            if (uStep < vSteps.size() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
                if (vSteps[uStep]())
                    ++uStep;
            } else if (Levels() > 0) {
                m_user.Key("Escape");
            }
        });
        m_user.Button(3, true);
        const bool bDone = PumpUntil([&] { return uStep == vSteps.size() && Levels() == 0; });
        Platform::RunLoop::Main().RemoveTimer(timer);
        m_user.Button(3, false);
        Settle();
        return bDone;
    }

    // A step that waits the ticks before it is done.
    static std::function<bool()> Wait(int nTicks)
    {
        auto pLeft = std::make_shared<int>(nTicks);
        return [pLeft] { return --*pLeft <= 0; };
    }

    TemporaryPreferences m_preferences;
    UI::Native::PopupMenuTracker* m_pPreviousTracker = nullptr;
    UI::Frame* m_pFrame = nullptr;
    UI::Window* m_pBackdrop = nullptr;
    UI::Window* m_pKnob = nullptr;
    XOtherProgram m_other;
    bool m_bCapsLock = false;
};

// The right press carried onto a row and released there chooses its
// window, in the menu and in its submenu.
TEST_F(DesignMenuX11Test, ARightPressReleasedOnARowChoosesItsWindow)
{
    struct Case {
        const char* pName;
        bool bSubmenu;
    };
    for (const Case& c : {Case{"the backdrop's row", false}, Case{"the knob's row in the panel's submenu", true}}) {
        SCOPED_TRACE(c.pName);
        UI::Window* pExpected = c.bSubmenu ? m_pKnob : m_pBackdrop;
        std::vector<std::function<bool()>> vSteps = {
            [&] { return Levels() == 1; },
            [&] {
                const UI::Point row = RowCentre(0, c.bSubmenu ? 1 : 0);
                m_user.MoveTo(row.x, row.y);
                return true;
            },
        };
        if (c.bSubmenu) {
            vSteps.push_back([&] { return Levels() == 2; });
            vSteps.push_back([&] {
                const UI::Point row = RowCentre(1, 0);
                m_user.MoveTo(row.x, row.y);
                return true;
            });
        }
        vSteps.push_back(Wait(5));
        vSteps.push_back([&] {
            m_user.Button(3, false);
            return true;
        });
        EXPECT_TRUE(RightPressThen(vSteps));
        EXPECT_EQ(m_pFrame->GetDesign().GetSelection(), std::vector<UI::Window*>{pExpected});
        MoveTo(kPress);
        Settle();
    }
}

// A right press held a while and released where it opened the menu chooses
// nothing and leaves the menu up, holding the pointer, also once a submenu
// opened and closed again; a click on another program's window then closes
// the menu and reaches that program not at all.
TEST_F(DesignMenuX11Test, TheMenuHoldsThePointerUntilAClickOnAnotherProgramClosesIt)
{
    bool bHeldAfterRelease = false;
    bool bHeldAfterSubmenu = false;
    EXPECT_TRUE(RightPressThen({
        [&] { return Levels() == 1; },
        Wait(15),
        [&] {
            m_user.Button(3, false);
            return true;
        },
        Wait(5),
        [&] {
            bHeldAfterRelease = !m_other.GrabPointer();
            const UI::Point row = RowCentre(0, 1);
            m_user.MoveTo(row.x, row.y);
            return true;
        },
        [&] { return Levels() == 2; },
        [&] {
            const UI::Point row = RowCentre(0, 0);
            m_user.MoveTo(row.x, row.y);
            return true;
        },
        [&] { return Levels() == 1; },
        [&] {
            bHeldAfterSubmenu = !m_other.GrabPointer();
            m_user.MoveTo(800, 575);
            m_user.Button(1, true);
            m_user.Button(1, false);
            return true;
        },
        [&] { return Levels() == 0; },
    }));
    EXPECT_TRUE(bHeldAfterRelease);
    EXPECT_TRUE(bHeldAfterSubmenu);
    EXPECT_EQ(m_other.CountPresses(), 0);
    EXPECT_EQ(m_other.CountReleases(), 0);
    EXPECT_TRUE(m_pFrame->GetDesign().GetSelection().empty());
    EXPECT_TRUE(m_other.GrabPointer());
}

} // namespace
