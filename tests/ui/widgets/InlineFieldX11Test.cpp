// The window system's drawn inline field over an editor window embedded in
// a wrapper's X11 window whose own window holds the keyboard, as a window
// manager leaves it: the user's keys (XTest) reach the field all the same,
// and every way of ending it lets the host's pump return at once. The drawn
// menus and alerts end with the editor's window too.

#include "XEditorTest.h"

#include "platform/RunLoop.h"
#include "ui/core/Frame.h"
#include "ui/native/DrawnAlert.h"
#include "ui/native/DrawnInlineEditor.h"
#include "ui/native/DrawnPopupMenu.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"
#include "ui/native/PopupMenu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 240;
constexpr int kHeight = 60;
constexpr int kWrapperX = 120;
constexpr int kWrapperY = 90;
// Only Escape and the editor's closing cancel: a window that leaves the
// screen (unmapped, or destroyed, which unmaps it first) keeps the text as
// the keyboard leaving does.
// The pump must return within 50 ms of the end; the bound leaves room for a
// loaded machine and sanitizers, far below the field that never ends.
constexpr auto kReturnBound = std::chrono::milliseconds(400);

enum class Ending {
    kReturn,
    kTab,
    kEscape,
    kClickOnTheEditor,
    kClickOutsideUs,
    kKeyboardLeaves,
    kHostUnmapsItsWindow,
    kHostDestroysItsWindow,
    kEditorCloses,
};

struct Case {
    const char* pName;
    Ending ending;
    bool bAccepted;
};

const Case kCases[] = {
    {"Return", Ending::kReturn, true},
    {"Tab", Ending::kTab, true},
    {"Escape", Ending::kEscape, false},
    {"ClickOnTheEditor", Ending::kClickOnTheEditor, true},
    {"ClickOutsideUs", Ending::kClickOutsideUs, true},
    {"KeyboardLeaves", Ending::kKeyboardLeaves, true},
    {"HostUnmapsItsWindow", Ending::kHostUnmapsItsWindow, true},
    {"HostDestroysItsWindow", Ending::kHostDestroysItsWindow, true},
    {"EditorCloses", Ending::kEditorCloses, false},
};

class InlineFieldX11Test : public XEditorTest, public ::testing::WithParamInterface<Case> {
protected:
    InlineFieldX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight) {}

    void SetUp() override
    {
        XEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(InstallX11());
        InstallFont(11.0f, true);
        UI::Frame* pFrame = NewHost("Field Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(0xFF203040u));
        ShowHost(Wrapper(), "Field");
        ASSERT_TRUE(PumpUntil([&] { return !ReadBack().empty(); }));
        // The pointer away from every window of ours, the keyboard on the
        // host's own window: its keys would go to the host.
        m_user.MoveTo(10, 10);
        m_user.SetFocus(m_user.GetWrapper());
        Settle();
    }

    void End(Ending ending)
    {
        switch (ending) {
        case Ending::kReturn: m_user.Key("Return"); break;
        case Ending::kTab: m_user.Key("Tab"); break;
        case Ending::kEscape: m_user.Key("Escape"); break;
        case Ending::kClickOnTheEditor:
            m_user.MoveTo(kWrapperX + 200, kWrapperY + 30);
            m_user.Button(1, true);
            m_user.Button(1, false);
            break;
        case Ending::kClickOutsideUs:
            m_user.Button(1, true);
            m_user.Button(1, false);
            break;
        case Ending::kKeyboardLeaves: m_user.SetFocus(m_user.GetWrapper()); break;
        case Ending::kHostUnmapsItsWindow: m_user.UnmapWrapper(); break;
        case Ending::kHostDestroysItsWindow: m_user.DestroyWrapper(); break;
        case Ending::kEditorCloses: m_pHost.reset(); break;
        }
    }
};

TEST_P(InlineFieldX11Test, KeysReachTheFieldAndEveryEndingReturnsThePump)
{
    const Case& test = GetParam();
    UI::Native::DrawnInlineEditorRunner& runner = UI::Native::DrawnInlineEditorRunner::Get();
    UI::Frame* pFrame = m_pHost->GetFrame();
    String text("7");
    bool bAccepted = false;
    bool bRan = false;
    Platform::RunLoop::Main().Post([&] {
        bAccepted = UI::Native::RunInlineTextEditor(pFrame, UI::Point(60, 30), text, checked_value<int>(80), {},
                                                    false, 0);
        bRan = true;
    });

    // From inside the field's loop: once it holds the keyboard, type, and
    // once the keys are in, end it. A field the keys never reach is ended
    // by a click beside it, later by closing the editor.
    enum class Stage { kWaitForFocus, kWaitForText, kEnded } stage = Stage::kWaitForFocus;
    bool bFocusTaken = false;
    std::string sTyped;
    const Clock::time_point start = Clock::now();
    Clock::time_point ended;
    const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(5, true, [&] {
        const auto elapsed = Clock::now() - start;
        if (stage == Stage::kWaitForFocus && runner.GetView() != 0 && m_user.GetFocus() == runner.GetView()) {
            bFocusTaken = true;
            m_user.Key("1");
            m_user.Key("2");
            stage = Stage::kWaitForText;
        } else if (stage == Stage::kWaitForText && runner.GetField() &&
                   runner.GetField()->GetText() == String("12")) {
            sTyped = "12";
            stage = Stage::kEnded;
            ended = Clock::now();
            End(test.ending);
        } else if (stage != Stage::kEnded && elapsed > std::chrono::seconds(5)) {
            stage = Stage::kEnded;
            ended = Clock::now();
            End(Ending::kClickOnTheEditor);
        } else if (elapsed > std::chrono::seconds(10) && m_pHost) {
            m_pHost.reset();
        }
    });
    Platform::RunLoop::Main().Pump(0);
    const Clock::time_point returned = Clock::now();
    Platform::RunLoop::Main().RemoveTimer(timer);

    ASSERT_TRUE(bRan);
    EXPECT_TRUE(bFocusTaken) << "the field never took the keyboard";
    EXPECT_EQ(sTyped, "12") << "the keys never reached the field";
    EXPECT_LT(returned - ended, kReturnBound)
        << "the pump came back " << std::chrono::duration_cast<std::chrono::milliseconds>(returned - ended).count()
        << " ms after the field's end";
    EXPECT_EQ(runner.GetView(), 0u);
    EXPECT_EQ(bAccepted, test.bAccepted);
    EXPECT_EQ(std::string(text.CString()), test.bAccepted ? "12" : "7");
    // The keyboard goes back to the host's window when the field closes
    // by a key.
    if (test.ending == Ending::kReturn || test.ending == Ending::kTab || test.ending == Ending::kEscape) {
        EXPECT_EQ(m_user.GetFocus(), m_user.GetWrapper());
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, InlineFieldX11Test, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.pName); });

// A drawn menu or alert opened from a posted task, as a control opens it
// from an event; the pump that ran the task comes back once it ends.
class DrawnLoopX11Test : public XEditorTest {
protected:
    DrawnLoopX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight) {}
    ~DrawnLoopX11Test() override
    {
        UI::Native::SetPopupMenuTracker(m_pPreviousTracker);
        UI::Native::SetAlertRunner(m_pPreviousRunner);
    }

    void SetUp() override
    {
        XEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(InstallX11());
        InstallFont(11.0f, true);
        m_pPreviousTracker = UI::Native::SetPopupMenuTracker(&UI::Native::DrawnPopupMenuTracker::Get());
        m_pPreviousRunner = UI::Native::SetAlertRunner(&UI::Native::DrawnAlertRunner::Get());
        OpenEditor();
    }

    void OpenEditor()
    {
        NewHost("Loop Window");
        ShowHost(Wrapper(), "Loop");
        ASSERT_TRUE(PumpUntil([&] { return !ReadBack().empty(); }));
    }

    // Runs open from a posted task and end from inside its loop once up()
    // holds; the time from the end to the pump's return.
    Clock::duration RunAndEnd(const std::function<void()>& open, const std::function<bool()>& up,
                              const std::function<void()>& end)
    {
        bool bRan = false;
        Platform::RunLoop::Main().Post([&] {
            open();
            bRan = true;
        });
        bool bEnded = false;
        Clock::time_point ended;
        const Clock::time_point start = Clock::now();
        const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(5, true, [&] {
            if (!bEnded && (up() || Clock::now() - start > std::chrono::seconds(5))) {
                bEnded = true;
                ended = Clock::now();
                end();
            } else if (Clock::now() - start > std::chrono::seconds(10)) {
                m_user.Key("Escape");
            }
        });
        Platform::RunLoop::Main().Pump(0);
        const Clock::time_point returned = Clock::now();
        Platform::RunLoop::Main().RemoveTimer(timer);
        EXPECT_TRUE(bRan);
        EXPECT_TRUE(bEnded);
        return returned - ended;
    }

    UI::Native::PopupMenuTracker* m_pPreviousTracker = nullptr;
    UI::Native::AlertRunner* m_pPreviousRunner = nullptr;
};

TEST_F(DrawnLoopX11Test, MenusAndAlertsEndWithTheEditorsWindow)
{
    UI::Native::DrawnPopupMenuTracker& tracker = UI::Native::DrawnPopupMenuTracker::Get();
    UI::Native::DrawnAlertRunner& alerts = UI::Native::DrawnAlertRunner::Get();
    std::unique_ptr<UI::Native::PopupMenu> pMenu(UI::Native::CreatePopupMenu());
    pMenu->AddItem(false, "Alpha", false, 0, 0, nullptr, {}, {});
    pMenu->AddItem(false, "Beta", false, 0, 0, nullptr, {}, {});
    bool bChosen = true;
    const auto openMenu = [&] {
        bChosen = pMenu->TrackAt(m_pHost->GetNativeView(), UI::Point(kWrapperX + 30, kWrapperY + 20)).IsValid();
    };
    const auto menuUp = [&] { return tracker.GetLevelCount() > 0; };
    bool bAnswer = true;
    const auto openAlert = [&] {
        bAnswer = UI::Native::Dialog::AskOkCancel(m_pHost->GetNativeView(), "", "Sure?", false, 0, 2);
    };
    const auto alertUp = [&] { return alerts.GetView() != 0; };
    const auto closeEditor = [&] { m_pHost.reset(); };

    {
        SCOPED_TRACE("the menu, the editor closes");
        EXPECT_LT(RunAndEnd(openMenu, menuUp, closeEditor), kReturnBound);
        EXPECT_FALSE(bChosen);
        EXPECT_EQ(tracker.GetLevelCount(), 0u);
    }
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    {
        SCOPED_TRACE("the alert, the editor closes");
        EXPECT_LT(RunAndEnd(openAlert, alertUp, closeEditor), kReturnBound);
        EXPECT_FALSE(bAnswer);
        EXPECT_EQ(alerts.GetView(), 0u);
    }
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    {
        SCOPED_TRACE("the menu, the host unmaps its window");
        EXPECT_LT(RunAndEnd(openMenu, menuUp, [&] { m_user.UnmapWrapper(); }), kReturnBound);
        EXPECT_FALSE(bChosen);
        EXPECT_EQ(tracker.GetLevelCount(), 0u);
    }
    {
        SCOPED_TRACE("the alert, the host destroys its window");
        EXPECT_LT(RunAndEnd(openAlert, alertUp, [&] { m_user.DestroyWrapper(); }), kReturnBound);
        EXPECT_FALSE(bAnswer);
        EXPECT_EQ(alerts.GetView(), 0u);
    }
}

} // namespace
