// The window system's drawn inline field over an editor window embedded in
// a wrapper's X11 window whose own window holds the keyboard, as a window
// manager leaves it: the user's keys (XTest) reach the field all the same,
// and every way of ending it lets the host's pump return at once. The drawn
// menus and alerts end with the editor's window too, and a drawn menu takes
// the keys as the field does. Opened from a key press, each of them lets the
// pump that dispatched it return at once.

#include "XEditorTest.h"

#include "platform/RunLoop.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/DrawnAlert.h"
#include "ui/native/DrawnInlineEditor.h"
#include "ui/native/DrawnPopupMenu.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"
#include "ui/native/PopupMenu.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 240;
constexpr int kHeight = 60;
constexpr int kWrapperX = 120;
constexpr int kWrapperY = 90;
// Only Escape and the editor's closing cancel: a window that leaves the
// screen (unmapped, or destroyed, which unmaps it first) keeps the text as
// the keyboard leaving does.
// Only a guard against hanging, never reached on the slowest machine: a loop
// that outlives the end it was given is let go of only after it, and fails.
constexpr auto kGuard = std::chrono::seconds(30);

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
    bool bLetGo = false;
    const Clock::time_point start = Clock::now();
    Clock::time_point ended;
    const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(5, true, [&] {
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
        } else if (stage != Stage::kEnded && Clock::now() - start > kGuard) {
            stage = Stage::kEnded;
            ended = Clock::now();
            End(Ending::kClickOnTheEditor);
        } else if (stage == Stage::kEnded && m_pHost && Clock::now() - ended > kGuard) {
            bLetGo = true;
            m_pHost.reset();
        }
    });
    Platform::RunLoop::Main().Pump(0);
    Platform::RunLoop::Main().RemoveTimer(timer);

    ASSERT_TRUE(bRan);
    EXPECT_TRUE(bFocusTaken) << "the field never took the keyboard";
    EXPECT_EQ(sTyped, "12") << "the keys never reached the field";
    EXPECT_FALSE(bLetGo) << "the field outlived its end until the editor closed";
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

    // Runs open from a posted task and ends its loop as EndAndReturn does.
    bool RunAndEnd(const std::function<void()>& open, const std::function<bool()>& up,
                   const std::function<void()>& end)
    {
        bool bRan = false;
        Platform::RunLoop::Main().Post([&] {
            open();
            bRan = true;
        });
        return EndAndReturn(up, end, bRan);
    }

    // Pumps as a host does until bRan, running end from inside the loop
    // under way once up() holds; false when the loop outlived its end and
    // only an Escape after the guard let it go.
    bool EndAndReturn(const std::function<bool()>& up, const std::function<void()>& end, const bool& bRan)
    {
        bool bEnded = false;
        bool bLetGo = false;
        Clock::time_point ended;
        const Clock::time_point start = Clock::now();
        const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(5, true, [&] {
            if (!bEnded && (up() || Clock::now() - start > kGuard)) {
                bEnded = true;
                ended = Clock::now();
                end();
            } else if (bEnded && Clock::now() - ended > kGuard) {
                bLetGo = true;
                m_user.Key("Escape");
            }
        });
        while (!bRan && Clock::now() - start < 3 * kGuard)
            Platform::RunLoop::Main().Pump(10);
        Platform::RunLoop::Main().RemoveTimer(timer);
        EXPECT_TRUE(bRan);
        EXPECT_TRUE(bEnded);
        return !bLetGo;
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
        EXPECT_TRUE(RunAndEnd(openMenu, menuUp, closeEditor));
        EXPECT_FALSE(bChosen);
        EXPECT_EQ(tracker.GetLevelCount(), 0u);
    }
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    {
        SCOPED_TRACE("the alert, the editor closes");
        EXPECT_TRUE(RunAndEnd(openAlert, alertUp, closeEditor));
        EXPECT_FALSE(bAnswer);
        EXPECT_EQ(alerts.GetView(), 0u);
    }
    ASSERT_NO_FATAL_FAILURE(OpenEditor());
    {
        SCOPED_TRACE("the menu, the host unmaps its window");
        EXPECT_TRUE(RunAndEnd(openMenu, menuUp, [&] { m_user.UnmapWrapper(); }));
        EXPECT_FALSE(bChosen);
        EXPECT_EQ(tracker.GetLevelCount(), 0u);
    }
    {
        SCOPED_TRACE("the alert, the host destroys its window");
        EXPECT_TRUE(RunAndEnd(openAlert, alertUp, [&] { m_user.DestroyWrapper(); }));
        EXPECT_FALSE(bAnswer);
        EXPECT_EQ(alerts.GetView(), 0u);
    }
}

// A drawn menu takes the user's keys while the wrapper's window holds the
// keyboard and the pointer rests on the menu, where the server gives the
// keys to the focus: Down twice and Return choose the second row.
TEST_F(DrawnLoopX11Test, AMenuTakesTheKeysWhereverTheKeyboardWas)
{
    UI::Native::DrawnPopupMenuTracker& tracker = UI::Native::DrawnPopupMenuTracker::Get();
    std::unique_ptr<UI::Native::PopupMenu> pMenu(UI::Native::CreatePopupMenu());
    pMenu->AddItem(false, "Alpha", false, 0, 0, nullptr, {}, {});
    pMenu->AddItem(false, "Beta", false, 0, 0, nullptr, {}, {});
    m_user.SetFocus(m_user.GetWrapper());
    Settle();
    // Keys that went astray leave the menu up: the editor's closing ends it.
    const Clock::time_point start = Clock::now();
    const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(50, true, [&] {
        if (m_pHost && Clock::now() - start > kGuard)
            m_pHost.reset();
    });
    checked_value<unsigned> chosen;
    RunAndEnd(
        [&] { chosen = pMenu->TrackAt(m_pHost->GetNativeView(), UI::Point(kWrapperX + 30, kWrapperY + 20)); },
        [&] { return tracker.GetLevelCount() > 0; },
        [&] {
            const UI::Rect menu = tracker.GetLevelScreenRect(0);
            m_user.MoveTo(menu.right - 5, menu.bottom - 2);
            m_user.Key("Down");
            m_user.Key("Down");
            m_user.Key("Return");
        });
    Platform::RunLoop::Main().RemoveTimer(timer);
    EXPECT_TRUE(m_pHost) << "the keys did not reach the menu";
    EXPECT_EQ(checked_value<unsigned>(1u), chosen);
    EXPECT_EQ(tracker.GetLevelCount(), 0u);
}

// Runs a task on its first key press, from inside the dispatch of that key.
class KeyOpener : public UI::Window {
public:
    KeyOpener(UI::Frame* pFrame, std::function<void()> open)
        : Window(pFrame, nullptr, "Opener"), m_open(std::move(open))
    {
    }
    bool KeyDown(int, unsigned, bool) override
    {
        if (m_bOpened)
            return false;
        m_bOpened = true;
        m_open();
        return true;
    }
    bool m_bOpened = false;

private:
    std::function<void()> m_open;
};

enum class Loop { kInlineField, kMenu, kAlert };

// The field, a menu or an alert opened by a key press that came with more
// events behind it, which the loop reads; the user ends it with Escape, and
// the pump that dispatched the key comes back within the bound, with no
// further event from the server.
class KeyOpenedLoopX11Test : public DrawnLoopX11Test, public ::testing::WithParamInterface<Loop> {};

TEST_P(KeyOpenedLoopX11Test, ThePumpReturnsOnceTheLoopEnds)
{
    UI::Native::DrawnInlineEditorRunner& fields = UI::Native::DrawnInlineEditorRunner::Get();
    UI::Native::DrawnPopupMenuTracker& menus = UI::Native::DrawnPopupMenuTracker::Get();
    UI::Native::DrawnAlertRunner& alerts = UI::Native::DrawnAlertRunner::Get();
    std::unique_ptr<UI::Native::PopupMenu> pMenu(UI::Native::CreatePopupMenu());
    pMenu->AddItem(false, "Alpha", false, 0, 0, nullptr, {}, {});
    UI::Frame* pFrame = m_pHost->GetFrame();
    String text("7");
    bool bKept = false;
    bool bRan = false;
    KeyOpener* pOpener = new KeyOpener(pFrame, [&] {
        switch (GetParam()) {
        case Loop::kInlineField:
            bKept = !UI::Native::RunInlineTextEditor(pFrame, UI::Point(60, 30), text, checked_value<int>(80), {},
                                                     false, 0) &&
                    text == String("7");
            break;
        case Loop::kMenu:
            bKept = !pMenu->TrackAt(m_pHost->GetNativeView(), UI::Point(kWrapperX + 30, kWrapperY + 20)).IsValid();
            break;
        case Loop::kAlert:
            bKept = !UI::Native::Dialog::AskOkCancel(m_pHost->GetNativeView(), "", "Sure?", false, 0, 2);
            break;
        }
        bRan = true;
    });
    pOpener->SetRect(0, 0, kWidth, kHeight);
    pFrame->SetClientWindow(pOpener);
    const auto up = [&] {
        switch (GetParam()) {
        case Loop::kInlineField: return fields.GetView() != 0 && m_user.GetFocus() == fields.GetView();
        case Loop::kMenu: return menus.GetLevelCount() > 0;
        case Loop::kAlert: return alerts.GetView() != 0;
        }
        return false;
    };
    m_user.SetFocus(View());
    MoveTo(UI::Point(10, 10));
    Settle();

    // The key, and more moves behind it than the loop's end leaves queued,
    // all at the editor before it reads any.
    m_user.Key("F2");
    for (int i = 1; i <= 40; ++i)
        MoveTo(UI::Point(10 + 5 * i, 10 + i % 20));
    m_user.Sync();
    pollfd arrived{Platform::RunLoop::Main().GetFd(), POLLIN, 0};
    ASSERT_EQ(poll(&arrived, 1, int(std::chrono::milliseconds(kGuard).count())), 1) << "no event reached the editor";

    // A pump stuck on the connection comes back only once woken, after the
    // guard.
    XWaker waker(s_pServer->GetDisplayName(), View());
    const bool bReturned = EndAndReturn(
        up,
        [&] {
            waker.Arm(kGuard);
            m_user.Key("Escape");
        },
        bRan);
    ASSERT_TRUE(pOpener->m_bOpened) << "the key never reached the editor";
    EXPECT_FALSE(waker.HasWoken()) << "the pump stayed on the connection after the loop's end until woken";
    EXPECT_TRUE(bReturned) << "the loop outlived its end";
    EXPECT_TRUE(bKept) << "Escape did not cancel";
    EXPECT_EQ(fields.GetView(), 0u);
    EXPECT_EQ(menus.GetLevelCount(), 0u);
    EXPECT_EQ(alerts.GetView(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Loops, KeyOpenedLoopX11Test,
                         ::testing::Values(Loop::kInlineField, Loop::kMenu, Loop::kAlert),
                         [](const ::testing::TestParamInfo<Loop>& info) {
                             switch (info.param) {
                             case Loop::kInlineField: return std::string("InlineField");
                             case Loop::kMenu: return std::string("Menu");
                             case Loop::kAlert: return std::string("Alert");
                             }
                             return std::string();
                         });

} // namespace
