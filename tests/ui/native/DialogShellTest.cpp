/*
 * Exercises modal dialog shells on a headless window backend. RunModal blocks in a nested run
 * loop, so each test first posts a task that acts on the open dialog from inside that loop, then
 * checks what RunModal answers. OnCloseRequested ends a run as accepted (true), while OnClosed and
 * the window's close button end it as cancelled (false). Backend, clock and main run loop are
 * global, so the fixture sets them up before a test and clears them after it.
 */
#include "ui/native/DialogShell.h"

#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/native/AccessibilityExport.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/HostWindow.h"
#include "ui/native/Menu.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace UI;
using namespace UI::Native;
using UI::Native::Dialog::Shell;

class DialogShellTest : public ::testing::Test {
protected:
    DialogShellTest()
        : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        Platform::Clock::SetManual(5000ull * 1000000u);
        m_pBackend = new HeadlessBackend();
        // The backend is handed over here; m_pBackend stays as a borrowed pointer for injecting
        // events and reading views, and must not be deleted.
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
        m_pMain.reset(CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
        // Rect takes left, right, top, bottom with inclusive edges: 100 to 499 by 50 to 349 is 400
        // wide and 300 high.
        m_pMain->Create(nullptr, nullptr, "Main", Rect(100, 499, 50, 349), false, true, HostWindowStyle(), false);
    }
    ~DialogShellTest() override
    {
        // Shells and the main window go while the backend is still installed. Left to the member
        // destructors, they would be destroyed only after SetBackend(nullptr).
        m_vShells.clear();
        m_pMain.reset();
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        Platform::Clock::UseSystem();
    }

    // The palette editor's colour chooser: 400 × 300 at (100, 100).
    Shell& MakeShell(const char* pName = "OrvanePaletteEditor Shell")
    {
        Frame* pFrame = new Frame(&m_canvas, nullptr, nullptr, Point(), "Chooser", Rect(0, 399, 0, 299));
        m_vShells.emplace_back(new Shell(pFrame, nullptr, pName, "Select Color", HostWindowStyle(),
                                                 Rect(100, 499, 100, 399), false));
        // The reference stays good when a later call grows the vector, because the vector holds
        // pointers to the shells.
        return *m_vShells.back();
    }
    // Runs the task from inside the next modal loop.
    static void Soon(std::function<void()> task) { Platform::RunLoop::Main().Post(std::move(task)); }
    // Call this only while the shell runs: once a run has ended the native view is null, and this
    // would dereference it.
    ViewId ViewOf(Shell& shell)
    {
        return static_cast<FrameView*>(shell.GetHostWindow()->GetNativeView())->GetViewId();
    }

    HeadlessBackend* m_pBackend;
    // Declared before the windows that point to it, so it is destroyed after them.
    Canvas m_canvas;
    std::unique_ptr<HostWindow> m_pMain;
    std::vector<std::unique_ptr<Shell>> m_vShells;
};

TEST_F(DialogShellTest, AcceptCancelAndCloseButton)
{
    Shell& shell = MakeShell();
    Frame* pMainFrame = m_pMain->GetFrame();
    // These flags start at the opposite of the expected values, so a task that never ran fails the
    // checks below.
    bool bInputDuringRun = true;
    bool bModalDuringRun = false;
    Rect firstRect;
    bool bFirstShown = false;
    // Capturing locals by reference works because RunModal does not return until the task has
    // ended the run.
    Soon([&] {
        bFirstShown = m_pBackend->IsViewVisible(ViewOf(shell));
        bInputDuringRun = pMainFrame->IsInputEnabled();
        bModalDuringRun = IsModalPanelUp();
        firstRect = shell.GetHostWindow()->GetScreenRect();
        EXPECT_TRUE(shell.GetHostWindow()->GetStyle().bHideTitleButtons);
        shell.OnCloseRequested();
    });
    EXPECT_TRUE(shell.RunModal(nullptr));
    EXPECT_FALSE(bInputDuringRun);
    EXPECT_TRUE(bModalDuringRun);
    EXPECT_TRUE(pMainFrame->IsInputEnabled());
    EXPECT_FALSE(IsModalPanelUp());
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_EQ(nullptr, shell.GetHostWindow()->GetNativeView());

    // Run again: a new window at the same place, shown as the first was;
    // the owner's cancel.
    Rect secondRect;
    bool bSecondShown = false;
    Soon([&] {
        secondRect = shell.GetHostWindow()->GetScreenRect();
        bSecondShown = m_pBackend->IsViewVisible(ViewOf(shell));
        shell.OnClosed();
    });
    EXPECT_FALSE(shell.RunModal(nullptr));
    EXPECT_TRUE(bFirstShown);
    EXPECT_TRUE(bSecondShown);
    EXPECT_EQ(firstRect, secondRect);
    EXPECT_EQ(100, firstRect.left);
    EXPECT_EQ(100, firstRect.top);
    EXPECT_EQ(400, firstRect.GetWidth());

    // The window's close button cancels; the window goes.
    Soon([&] { m_pBackend->InjectCloseRequest(ViewOf(shell)); });
    EXPECT_FALSE(shell.RunModal(nullptr));
    EXPECT_FALSE(shell.IsRunning());
}

// Every window a shell runs in leaves the desktop's tree as it closes, so
// that a screen reader keeps none of a closed dialog's objects.
TEST_F(DialogShellTest, EachWindowItRunsInLeavesTheExporterAsItCloses)
{
    // Installs itself on construction and restores the previous exporter on destruction. The main
    // window was created earlier, in the fixture, so only the shell's window is counted: 1 during
    // a run, 0 after it.
    struct ViewsHeard : AccessibilityExporter {
        ViewsHeard() : m_pPrevious(GetAccessibilityExporter()) { SetAccessibilityExporter(this); }
        ~ViewsHeard() override { SetAccessibilityExporter(m_pPrevious); }
        void OnViewCreated(HostWindowBackend* pHost) override { m_vLive.push_back(pHost); }
        void OnViewDestroyed(HostWindowBackend* pHost) override
        {
            m_vLive.erase(std::remove(m_vLive.begin(), m_vLive.end(), pHost), m_vLive.end());
        }
        AccessibilityExporter* m_pPrevious;
        std::vector<HostWindowBackend*> m_vLive;
    } heard;
    Shell& shell = MakeShell();
    size_t uLiveDuringRun = 0;
    // One shell is run three times, ended in turn by acceptance, by the owner's cancel and by the
    // window's close button.
    for (const std::function<void()>& end : std::vector<std::function<void()>>{
             [&] { shell.OnCloseRequested(); }, [&] { shell.OnClosed(); },
             [&] { m_pBackend->InjectCloseRequest(ViewOf(shell)); }}) {
        Soon([&] {
            uLiveDuringRun = heard.m_vLive.size();
            end();
        });
        shell.RunModal(nullptr);
        EXPECT_EQ(1u, uLiveDuringRun);
        EXPECT_TRUE(heard.m_vLive.empty());
    }
}

TEST_F(DialogShellTest, EndsAsCancelledWhenTheViewItBelongsToCloses)
{
    // Given a parent, or without one over the window that has the keyboard:
    // the dialog is kept above that window and ends with it.
    for (bool bParent : {true, false}) {
        SCOPED_TRACE(bParent ? "parent given" : "no parent");
        Shell& shell = MakeShell();
        const ViewId main = static_cast<FrameView*>(m_pMain->GetNativeView())->GetViewId();
        // With no parent given, the shell has to find its owner through the keyboard focus, so the
        // main view must be the key view.
        m_pBackend->MakeKeyView(main);
        ViewId transientFor = 0;
        // The fallback task gets its own copy of this pointer, since it runs after the task that
        // posts it has finished.
        Shell* pShell = &shell;
        Soon([&, pShell] {
            transientFor = m_pBackend->GetView(ViewOf(*pShell))->transientFor;
            m_pMain.reset();
            // Should it outlive the window, it still ends, accepted.
            Soon([pShell] {
                if (pShell->IsRunning())
                    pShell->OnCloseRequested();
            });
        });
        // The argument is evaluated before the loop starts, while m_pMain still exists. False also
        // proves that the fallback did not end the run, since that would answer true.
        EXPECT_FALSE(shell.RunModal(bParent ? m_pMain->GetNativeView() : nullptr));
        // Runs the fallback task now if the loop ended before reaching it, so that it is not left
        // queued for the next pass.
        Platform::RunLoop::Main().Pump(0);
        EXPECT_EQ(main, transientFor);
        EXPECT_FALSE(shell.IsRunning());
        EXPECT_FALSE(IsModalPanelUp());
        EXPECT_TRUE(m_pBackend->GetViews().empty());
        // The next pass reads m_pMain again, so the window closed by the task is replaced.
        m_pMain.reset(CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
        m_pMain->Create(nullptr, nullptr, "Main", Rect(100, 499, 50, 349), false, true, HostWindowStyle(), false);
    }
}

TEST_F(DialogShellTest, SecondRunWhileRunningAnswersFalse)
{
    Shell& shell = MakeShell();
    bool bSecond = true;
    size_t uViews = 0;
    Soon([&] {
        uViews = m_pBackend->GetViews().size();
        // The nested call must return at once without opening a window or disturbing the first
        // run, which is still accepted afterwards.
        bSecond = shell.RunModal(nullptr);
        EXPECT_EQ(uViews, m_pBackend->GetViews().size());
        shell.OnCloseRequested();
    });
    EXPECT_TRUE(shell.RunModal(nullptr));
    EXPECT_FALSE(bSecond);
    shell.EndModal(); // nothing runs: nothing happens
}

TEST_F(DialogShellTest, OuterDialogEndedFromAnInnerOneEndsAfterIt)
{
    Shell& outer = MakeShell("Outer");
    Shell& inner = MakeShell("Inner");
    bool bInnerResult = false;
    bool bInnerReturned = false;
    // The outer loop runs this task, which queues the ending task before inner.RunModal blocks;
    // the inner loop then runs that one. The outer shell's acceptance has to be remembered until
    // the inner run has returned.
    Soon([&] {
        Soon([&] {
            outer.OnCloseRequested(); // the outer loop is not the current one
            inner.OnClosed();
        });
        bInnerResult = inner.RunModal(nullptr);
        bInnerReturned = true;
    });
    EXPECT_TRUE(outer.RunModal(nullptr));
    // bInnerResult starts out false, so this flag is what shows that the inner run really
    // returned, and did so before the outer one.
    EXPECT_TRUE(bInnerReturned);
    EXPECT_FALSE(bInnerResult);
}

} // namespace
