// The Canvas's tool-tips over the headless window system: timing on the UI
// clock, placement under the mouse, the quick period and the hides.

#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/core/ToolTip.h"
#include "ui/core/Window.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindow.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace UI;
using namespace UI::Native;

constexpr int kMove = 6;
constexpr int kLeftDown = 0;

// A concrete tool tip sized as the product's: widest line plus 8 by the
// lines times (font height + 2) plus 2.
class PlainToolTip : public ToolTip {
public:
    explicit PlainToolTip(Frame* pFrame) : ToolTip(pFrame, nullptr) {}
    void Paint(DrawContext&) override {}
    void FitToLines() override
    {
        const int nLine = GetFont() ? GetFont()->GetHeight() + 2 : 2;
        SetSize(GetWidestLineWidth() + 8, static_cast<int>(GetLines().size()) * nLine + 2);
    }
};

// A main window at screen (100, 50) holding windows A (10..59 × 10..59)
// and B (60..109 × 10..59) with tool-tips, and a child of A without one.
class ToolTipTest : public ::testing::TestWithParam<uint64_t> {
protected:
    ToolTipTest() : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        Platform::Clock::SetManual(GetParam() * 1000000u);
        m_pBackend = new HeadlessBackend();
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
        m_pMain.reset(CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
        m_pMain->Create(nullptr, nullptr, "Main", Rect(100, 499, 50, 349), false, true, HostWindowStyle(), false);
        m_pFrame = m_pMain->GetFrame();
        m_pA = new Window(m_pFrame, nullptr, "A");
        m_pA->SetRect(10, 10, 50, 50);
        m_pA->SetToolTip("Gain of the band");
        m_pInner = new Window(m_pFrame, m_pA, "Inner");
        m_pInner->SetRect(5, 5, 10, 10);
        m_pB = new Window(m_pFrame, nullptr, "B");
        m_pB->SetRect(60, 10, 50, 50);
        m_pB->SetToolTip("Frequency");
        m_pTipFrame = m_canvas.GetToolTipFrame();
        m_pTip = new PlainToolTip(m_pTipFrame);
        m_canvas.SetToolTipWindow(m_pTip);
    }
    ~ToolTipTest() override
    {
        m_pMain.reset();
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        Platform::Clock::UseSystem();
    }

    // Moves the mouse to a point of the main Frame and reports the move.
    void MoveTo(int x, int y, int nKind = kMove)
    {
        m_pBackend->SetMousePosition(100 + x, 50 + y);
        m_canvas.TrackMouseForToolTip(m_pFrame, nKind, Point(x, y));
    }
    void Wait(uint32_t uMs)
    {
        Platform::Clock::Advance(uint64_t(uMs) * 1000000u);
        m_canvas.UpdateToolTip();
    }
    bool TipOnScreen()
    {
        return m_pBackend->IsViewVisible(static_cast<FrameView*>(m_pTipFrame->GetNativeView())->GetViewId());
    }
    Rect TipRect() { return m_pTipFrame->GetHostWindow() ? TipHost()->GetScreenRect() : Rect(); }
    HostWindow* TipHost() { return static_cast<HostWindow*>(m_pTipFrame->GetHostWindow()); }

    HeadlessBackend* m_pBackend;
    Canvas m_canvas;
    std::unique_ptr<HostWindow> m_pMain;
    Frame* m_pFrame;
    Frame* m_pTipFrame;
    Window* m_pA;
    Window* m_pInner;
    Window* m_pB;
    ToolTip* m_pTip;
};

TEST_P(ToolTipTest, ShowsAt750MsTwentyPixelsBelowTheMouse)
{
    MoveTo(30, 30);
    Wait(749);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    EXPECT_FALSE(TipOnScreen());
    Wait(1);
    // The inner window has no text: its parent's tool-tip shows.
    EXPECT_EQ(m_pA, m_canvas.GetToolTipOwner());
    EXPECT_TRUE(TipOnScreen());
    EXPECT_EQ(String("Gain of the band"), m_pTip->GetText());
    const Rect rect = TipRect();
    EXPECT_EQ(130, rect.left);
    EXPECT_EQ(80 + 20, rect.top);
    EXPECT_EQ(m_pTip->GetWidth(), rect.GetWidth());
    EXPECT_EQ(m_pTip->GetHeight(), rect.GetHeight());
}

TEST_P(ToolTipTest, MovesRestartTheRestAndClicksEndTheQuickPeriod)
{
    MoveTo(30, 30);
    Wait(500);
    MoveTo(30, 30); // the same position: the rest goes on
    Wait(250);
    EXPECT_EQ(m_pA, m_canvas.GetToolTipOwner());

    // Leaving by a move hides it; the neighbour shows at the next tick.
    MoveTo(70, 30);
    EXPECT_FALSE(TipOnScreen());
    Wait(10);
    EXPECT_EQ(m_pB, m_canvas.GetToolTipOwner());
    EXPECT_EQ(String("Frequency"), m_pTip->GetText());

    // A click hides it and ends the quick period: back over A, the full
    // rest is needed again.
    MoveTo(70, 30, kLeftDown);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    MoveTo(30, 30);
    Wait(749);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    Wait(1);
    EXPECT_EQ(m_pA, m_canvas.GetToolTipOwner());
}

TEST_P(ToolTipTest, ShownOnceUntilTheMouseLeaves)
{
    MoveTo(30, 30);
    Wait(750);
    MoveTo(30, 30, kLeftDown);
    MoveTo(31, 30);
    Wait(2000);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    // Out (over nothing) and back in.
    MoveTo(5, 5);
    MoveTo(30, 30);
    Wait(750);
    EXPECT_EQ(m_pA, m_canvas.GetToolTipOwner());
    // The leave check notices a mouse that left without an event.
    m_pBackend->SetMousePosition(0, 0);
    Wait(1000);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    EXPECT_FALSE(TipOnScreen());
}

TEST_P(ToolTipTest, ChildWithTextAndIgnoredEvents)
{
    m_pInner->SetToolTip("Inner");
    // Events of the tool-tip Frame itself do nothing.
    m_pBackend->SetMousePosition(120, 70);
    m_canvas.TrackMouseForToolTip(m_pTipFrame, kMove, Point(20, 20));
    Wait(800);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    MoveTo(20, 20);
    Wait(750);
    EXPECT_EQ(m_pInner, m_canvas.GetToolTipOwner());
}

TEST_P(ToolTipTest, RequestListenerMayHideTheToolTip)
{
    // The listener takes the tool-tip widget away.
    m_pA->m_sigToolTipRequest.connect([this](Window* pWindow) {
        EXPECT_EQ(m_pA, pWindow);
        delete m_pTip;
    });
    MoveTo(30, 30);
    Wait(750);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    EXPECT_FALSE(TipOnScreen());
    EXPECT_EQ(nullptr, m_pTipFrame->GetClientWindow());
}

TEST_P(ToolTipTest, RemovedOwnerOrWidgetStopsTheToolTip)
{
    MoveTo(30, 30);
    Wait(750);
    delete m_pA;
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    EXPECT_FALSE(TipOnScreen());

    MoveTo(70, 30);
    delete m_pTip;
    Wait(1000);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
    EXPECT_EQ(nullptr, m_pTipFrame->GetClientWindow());

    // Switched off by null as well.
    m_pTip = new PlainToolTip(m_pTipFrame);
    m_canvas.SetToolTipWindow(m_pTip);
    m_canvas.SetToolTipWindow(nullptr);
    MoveTo(70, 30);
    Wait(1000);
    EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
}

// A drawn alert's or a file dialog's hold: input reaches none of the main
// window's views.
class AlertHold : public ModalEventFilter {
public:
    bool FilterEvent(const Event&) override { return false; }
    bool OwnsView(ViewId) const override { return false; }
    void OnViewClosing(ViewId) override {}
};

// While a modal session holds the main window's controls off (an alert or
// a file dialog in a window of its own, a modal shell that turned the
// Frame's input off, a modal dialog drawn in the Frame away from the
// mouse), none of them shows its tool-tip, however long the mouse rests;
// one that shows when the session opens goes at the next tick. Once the
// session is over the tool-tips come back.
TEST_P(ToolTipTest, NoneForAWindowAModalSessionHoldsOff)
{
    struct Session {
        const char* pName;
        std::function<std::function<void()>()> open; // answers the close
    };
    const Session sessions[] = {
        {"alert", [] {
             auto pHold = std::make_shared<AlertHold>();
             return std::function<void()>([pHold]() mutable { pHold.reset(); });
         }},
        {"modal shell", [this] {
             m_pFrame->SetInputEnabled(false);
             return std::function<void()>([this] { m_pFrame->SetInputEnabled(true); });
         }},
        {"modal dialog", [this] {
             auto* pDialog = new Dialog::Base(m_pFrame, nullptr, "Question", "Question", 4, true, false);
             pDialog->SetRect(200, 10, 100, 100);
             pDialog->Show();
             return std::function<void()>([pDialog] { delete pDialog; });
         }},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.pName);
        // Opened while the mouse rests over A, as a click there opens it.
        MoveTo(30, 30, kLeftDown);
        std::function<void()> close = session.open();
        Wait(750);
        Wait(2000);
        EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
        EXPECT_FALSE(TipOnScreen());
        // And a move onto B meanwhile shows nothing either.
        MoveTo(70, 30);
        Wait(750);
        EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
        close();
        Wait(750);
        MoveTo(30, 30);
        Wait(750);
        EXPECT_EQ(m_pA, m_canvas.GetToolTipOwner());

        // Opened while A's tool-tip shows (from a key or a timer).
        close = session.open();
        Wait(1);
        EXPECT_EQ(nullptr, m_canvas.GetToolTipOwner());
        EXPECT_FALSE(TipOnScreen());
        close();
        MoveTo(5, 5);
    }
}

// Starting 5 s into the clock, and 300 ms before its 32 bits wrap.
INSTANTIATE_TEST_SUITE_P(Clock, ToolTipTest, ::testing::Values(uint64_t(5000), (uint64_t(1) << 32) - 300));

} // namespace
