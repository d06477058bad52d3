// The window layer over the headless backend: host windows, the frame
// view's input and painting, display fitting, custom events and timers.

#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/DisplayFitting.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"
#include "ui/native/SimpleTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UI;
using namespace UI::Native;

// Clock units in one millisecond: the manual clock starts at 5000 * kMs, which is 5,000,000,000.
constexpr uint64_t kMs = 1000000u;

// A Frame that records the mouse events its view hands it.
class RecordingFrame : public Frame {
public:
    struct MouseEvent {
        int nKind;
        Point point;
        uint32_t uFlags;
        int nWheel;
    };
    explicit RecordingFrame(Canvas* pCanvas)
        : Frame(pCanvas, nullptr, nullptr, Point(), "Recording", Rect(0, 0, 0, 0))
    {
    }
    // Logs the event before anything else can act on it and returns true for each one, so a test
    // sees exactly what the view sent, in order.
    bool PreviewMouseEvent(int nKind, const Point& point, uint32_t uFlags, int nWheel) override
    {
        m_vMouse.push_back(MouseEvent{nKind, point, uFlags, nWheel});
        return true;
    }
    std::vector<MouseEvent> m_vMouse;
};

// A headless backend installed for the test, the manual clock, a Canvas.
class NativeTest : public ::testing::Test {
protected:
    // The clock is made manual before any window or timer exists, so all times in a test are
    // measured from the same fixed start and move only through Clock::Advance. SetBackend owns the
    // backend; m_pBackend is a borrowed pointer for injecting events and reading view records.
    NativeTest() : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        Platform::Clock::SetManual(5000 * kMs);
        m_pBackend = new HeadlessBackend();
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
    }
    ~NativeTest() override
    {
        // The order matters: the host window goes while its backend and canvas still exist. Then
        // the backend is removed, which leaves m_pBackend dangling, the main loop is reset so that
        // nothing pending runs in the next test, and the system clock comes back last.
        m_pHost.reset();
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        Platform::Clock::UseSystem();
    }

    // An own window of 300 × 200 at (100, 50), shown, painting on.
    HostWindowBackend& MakeWindow(Frame* pFrame = nullptr, void* pParent = nullptr)
    {
        // The new window is created before reset destroys the previous one. After a second call in
        // the same test, references and view ids from the first call must no longer be used.
        m_pHost.reset(static_cast<HostWindowBackend*>(CreateHostWindow(&m_canvas, "Test Window", pFrame, nullptr)));
        // Rect takes left, right, top, bottom with both ends included: 399 - 100 + 1 = 300 wide
        // and 249 - 50 + 1 = 200 high.
        m_pHost->Create(nullptr, pParent, "Title", Rect(100, 399, 50, 249), false, true, HostWindowStyle(), false);
        m_pHost->GetFrame()->SetPaintingEnabled(true);
        return *m_pHost;
    }

    // Runs the main loop on the test's own thread. Tests call it after injecting or posting, and
    // before looking at the effects.
    void Pump() { Platform::RunLoop::Main().Pump(0); }

    HeadlessBackend* m_pBackend;
    Canvas m_canvas;
    std::unique_ptr<HostWindowBackend> m_pHost;
};

TEST_F(NativeTest, FitRectToScreenKeepsRectanglesInsideTheWorkArea)
{
    ScreenInfo screen;
    screen.bounds = ViewRect{0, 0, 1440, 900};
    // ViewRect is x, y, width, height, unlike Rect. This work area covers columns 0 to 1439 and
    // rows 22 to 899, leaving out the top 22 rows of the screen.
    screen.workArea = ViewRect{0, 22, 1440, 878};
    m_pBackend->SetScreens({screen});
    struct Case {
        Rect in;
        Rect out;
    };
    // A rectangle is moved, not shrunk, as long as it fits. In the first row, 300 × 200 ends at
    // 1599, 999; its right edge goes to 1439 and its bottom to 899, which gives left 1140 and top
    // 700. The second row starts above and left of the area, so it moves to 0, 22.
    const Case cases[] = {
        {Rect(1300, 1599, 800, 999), Rect(1140, 1439, 700, 899)},
        {Rect(-50, 249, 10, 209), Rect(0, 299, 22, 221)},
        {Rect(100, 2099, 100, 199), Rect(0, 1439, 100, 199)},     // cut to the width, moved to the left edge
        {Rect(5000, 5099, 5000, 5099), Rect(1340, 1439, 800, 899)}, // on no screen: the first
        {Rect(10, 109, 30, 129), Rect(10, 109, 30, 129)},          // inside: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Rect::ToString(c.in).CString());
        EXPECT_EQ(FitRectToScreen(c.in), c.out);
    }
}

// The left screen holds 100 × 100 pixels of the rectangle and the right one 200 × 100, so the
// right one wins although the rectangle starts on the left. Its left edge then moves from 900 to
// 1000, and its bottom from 899 to 799.
TEST_F(NativeTest, TheScreenHoldingMostOfARectangleIsTheOneItIsFittedTo)
{
    ScreenInfo left;
    left.bounds = left.workArea = ViewRect{0, 0, 1000, 800};
    ScreenInfo right;
    right.bounds = right.workArea = ViewRect{1000, 0, 1000, 800};
    m_pBackend->SetScreens({left, right});
    // Two thirds on the second screen, reaching below it.
    EXPECT_EQ(FitRectToScreen(Rect(900, 1199, 700, 899)), Rect(1000, 1299, 600, 799));
}

TEST_F(NativeTest, HeadlessIsWindowSystemFour)
{
    EXPECT_EQ(GetWindowSystem(), kWindowSystemHeadless);
    const checked_value<int> system = QueryWindowSystem();
    ASSERT_TRUE(system.m_bValid);
    // Written as a literal beside the named constant, so that renumbering the constant fails here
    // even though the comparison above would still hold.
    EXPECT_EQ(system.m_val, 4);
}

TEST_F(NativeTest, AnOwnWindowIsItsClientAreaAndItsFrameFollowsIt)
{
    HostWindowBackend& host = MakeWindow();
    const HeadlessBackend::ViewRecord* pView = m_pBackend->GetView(host.GetViewId());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->options.kind, ViewKind::kTopLevel);
    // The same place in the two notations: x 100, y 50, 300 × 200 is Rect(100, 399, 50, 249), with
    // no border or title bar added to it.
    EXPECT_EQ(pView->rect, (ViewRect{100, 50, 300, 200}));
    EXPECT_TRUE(pView->bVisible);
    EXPECT_EQ(pView->sTitle, "Title");
    EXPECT_EQ(host.GetFrame()->GetSize(), Point(300, 200));
    EXPECT_EQ(host.GetScreenRect(), Rect(100, 399, 50, 249));

    // The window manager resizes it: the Frame follows.
    m_pBackend->InjectGeometry(host.GetViewId(), ViewRect{120, 60, 400, 250});
    // The host and its Frame are compared after the loop has run. Position 120, 60 with size 400 ×
    // 250 ends at column 519 and row 309.
    Pump();
    EXPECT_EQ(host.GetRect(), Rect(120, 519, 60, 309));
    EXPECT_EQ(host.GetFrame()->GetSize(), Point(400, 250));
}

TEST_F(NativeTest, AWindowInTheWrappersWindowIsABorderlessChildThatEndsWithIt)
{
    // Only a number carried in a pointer, which comes back as uNativeParent. It points to no
    // memory, so it must not be dereferenced.
    void* pParent = reinterpret_cast<void*>(uintptr_t(0x4200017));
    HostWindowBackend& host = MakeWindow(nullptr, pParent);
    const HeadlessBackend::ViewRecord* pView = m_pBackend->GetView(host.GetViewId());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->options.kind, ViewKind::kChild);
    EXPECT_EQ(pView->options.uNativeParent, 0x4200017u);
    EXPECT_TRUE(host.GetStyle().bBorderless);
    EXPECT_FALSE(host.HasOwnWindow());
    EXPECT_TRUE(pView->bVisible);

    int nDestroying = 0;
    host.m_sigDestroying.connect([&](HostWindow*) { ++nDestroying; });
    m_pBackend->DestroyNativeParent(0x4200017u);
    Pump();
    // The signal comes once, and both the host and its Frame drop their view pointers. The host
    // object itself lives on, since m_pHost still owns it until the fixture ends.
    EXPECT_EQ(nDestroying, 1);
    EXPECT_EQ(host.GetNativeView(), nullptr);
    EXPECT_EQ(host.GetFrame()->GetNativeView(), nullptr);
}

TEST_F(NativeTest, WheelButtonsReachTheFrameAsKindSevenWith120PerNotch)
{
    // Handed over to the host window and not deleted here; the raw pointer is good only while that
    // window lives.
    RecordingFrame* pFrame = new RecordingFrame(&m_canvas);
    HostWindowBackend& host = MakeWindow(pFrame);
    struct Case {
        unsigned uButton;
        uint32_t uState;
        int nWheel;
        uint32_t uFlags;
    };
    // Buttons 4 and 6 give +120, buttons 5 and 7 give -120. Modifiers are translated and combined:
    // Control and Super together are 0x20 + 0x08 = 0x28.
    const Case cases[] = {
        {4, 0, 120, 0},
        {5, 0, -120, 0},
        {6, 0, 120, 0},
        {7, kModShift, -120, 0x10},
        {4, kModControl | kModSuper, 120, 0x28}, // Control is Command (0x20), Super is Control (0x08)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uButton);
        pFrame->m_vMouse.clear();
        // bPress is left as it starts, which is a press; only the copy made for the release clears
        // it.
        RawButton press;
        press.view = host.GetViewId();
        press.uButton = c.uButton;
        press.x = 12;
        press.y = 34;
        press.uState = c.uState;
        m_pBackend->InjectButton(press);
        RawButton release = press;
        release.bPress = false;
        m_pBackend->InjectButton(release);
        Pump();
        // One event for the press and release together: the release of a wheel button must not
        // scroll a second time.
        ASSERT_EQ(pFrame->m_vMouse.size(), 1u);
        EXPECT_EQ(pFrame->m_vMouse[0].nKind, 7);
        EXPECT_EQ(pFrame->m_vMouse[0].nWheel, c.nWheel);
        EXPECT_EQ(pFrame->m_vMouse[0].point, Point(12, 34));
        EXPECT_EQ(pFrame->m_vMouse[0].uFlags, c.uFlags);
    }
}

TEST_F(NativeTest, ClicksAreCountedSoAnEvenCountIsADoubleClick)
{
    RecordingFrame* pFrame = new RecordingFrame(&m_canvas);
    HostWindowBackend& host = MakeWindow(pFrame);
    // One full click, press then release, at row 10. Nothing is pumped in between, so the clock
    // advance among the clicks counts only if their times are taken at injection.
    auto click = [&](unsigned uButton, int x) {
        RawButton raw;
        raw.view = host.GetViewId();
        raw.uButton = uButton;
        raw.x = x;
        raw.y = 10;
        m_pBackend->InjectButton(raw);
        raw.bPress = false;
        m_pBackend->InjectButton(raw);
    };
    click(1, 10);
    click(1, 12);  // double
    click(1, 12);  // triple: single again
    Platform::Clock::Advance(401 * kMs);
    click(1, 12);  // too late: single
    click(1, 20);  // too far: single
    click(3, 20);  // right, another button: single
    click(3, 20);  // right double
    Pump();
    std::vector<int> vKinds;
    for (const auto& event : pFrame->m_vMouse)
        vKinds.push_back(event.nKind);
    // Seven clicks give fourteen events. Left uses 0 for down, 1 for up and 2 for a double press;
    // right uses 3, 4 and 5 likewise. The third click is odd in the count and so is 0 again.
    // Moving from 12 to 20, waiting 401 ms or changing the button restarts the count, while moving
    // from 10 to 12 does not.
    EXPECT_EQ(vKinds, (std::vector<int>{0, 1, 2, 1, 0, 1, 0, 1, 0, 1, 3, 4, 5, 4}));
    // Index 10 is the first right press, after five left clicks of two events each.
    EXPECT_EQ(pFrame->m_vMouse[10].uFlags, 0x04u);
}

// Takes the capture with a press, left or right, and gives it back with
// the release, as the controls do (or keeps it, as a menu a press opened
// does); logs what reaches it.
class CapturingWindow : public Window {
public:
    CapturingWindow(Frame* pFrame, bool bKeepsCapture) : Window(pFrame, nullptr, "Capturing"), m_bKeeps(bKeepsCapture)
    {
        // Here the arguments are x, y, width and height. Sitting at the Frame's origin, the window
        // logs the same coordinates that were injected.
        SetRect(0, 0, 300, 200);
    }
    bool LeftDown(const Point& point, unsigned) override { return Press("left down", point); }
    bool RightDown(const Point& point, unsigned) override { return Press("right down", point); }
    bool LeftUp(const Point& point, unsigned) override { return Release("left up", point); }
    bool RightUp(const Point& point, unsigned) override { return Release("right up", point); }
    bool Move(const Point& point, unsigned) override { return Log("move", point); }
    std::vector<std::string> m_vLog;

private:
    bool Log(const char* pWhat, const Point& point)
    {
        // Builds entries such as "left down 10,10"; the expected logs below are compared with this
        // text exactly.
        m_vLog.push_back(std::string(pWhat) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        return true;
    }
    bool Press(const char* pWhat, const Point& point)
    {
        // Takes the capture before logging, so later moves and the release come to this window.
        GetFrame()->SetMouseCapture(this);
        return Log(pWhat, point);
    }
    bool Release(const char* pWhat, const Point& point)
    {
        // Releases only a capture this window still holds, so that it cannot take away one that
        // has passed to another window in the meantime.
        if (!m_bKeeps && GetFrame()->GetCaptureWindow() == this)
            GetFrame()->ReleaseMouseCapture();
        return Log(pWhat, point);
    }
    const bool m_bKeeps;
};

// A press whose release went elsewhere (over another program's window)
// ends at the first move made with no button held, as its release would;
// moves with the button held drag on, and a capture whose release came, or
// that no press took, hears button-less moves as moves.
TEST_F(NativeTest, APressHoldingTheCaptureEndsAtAMoveMadeWithNoButtonHeld)
{
    struct Step {
        enum { kPress, kRelease, kMove } what;
        unsigned uButton; // press, release; for a move the one held (0: none)
        int x;
        int y;
    };
    // In the first case, the move with button 1 held is logged as a move. The next one has no
    // button held and arrives as "left up 30,12", which gives the capture back, and the last move
    // at 40,10 adds no entry. The third case had its real release, so its later move stays a move
    // although the capture is kept.
    const struct Case {
        const char* pName;
        bool bKeepsCapture;
        std::vector<Step> vSteps;
        std::vector<std::string> vLog;
    } cases[] = {
        {"left release lost",
         false,
         {{Step::kPress, 1, 10, 10}, {Step::kMove, 1, 20, 10}, {Step::kMove, 0, 30, 12}, {Step::kMove, 0, 40, 10}},
         {"left down 10,10", "move 20,10", "left up 30,12"}},
        {"right release lost",
         false,
         {{Step::kPress, 3, 10, 10}, {Step::kMove, 3, 20, 10}, {Step::kMove, 0, 30, 12}, {Step::kMove, 0, 40, 10}},
         {"right down 10,10", "move 20,10", "right up 30,12"}},
        {"released, capture kept",
         true,
         {{Step::kPress, 1, 10, 10}, {Step::kRelease, 1, 12, 10}, {Step::kMove, 0, 30, 12}},
         {"left down 10,10", "left up 12,10", "move 30,12"}},
    };
    // Turns a button number into the state bit that says it is held. Anything other than 1 or 3
    // gives 0, which the steps use for no button.
    auto held = [](unsigned uButton) -> uint32_t {
        return uButton == 1 ? uint32_t(kModButton1) : uButton == 3 ? uint32_t(kModButton3) : 0u;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // A fresh window for each case, so no capture or half-finished press carries over from the
        // one before.
        HostWindowBackend& host = MakeWindow();
        CapturingWindow* pWindow = new CapturingWindow(host.GetFrame(), c.bKeepsCapture);
        for (const Step& step : c.vSteps) {
            if (step.what == Step::kMove) {
                RawMotion motion;
                motion.view = host.GetViewId();
                motion.x = step.x;
                motion.y = step.y;
                motion.uState = held(step.uButton);
                m_pBackend->InjectMotion(motion);
            } else {
                RawButton button;
                button.view = host.GetViewId();
                button.bPress = step.what == Step::kPress;
                button.uButton = step.uButton;
                button.x = step.x;
                button.y = step.y;
                // The state tells what was held just before the event: nothing for a press, the
                // button itself for its release.
                button.uState = button.bPress ? 0u : held(step.uButton);
                m_pBackend->InjectButton(button);
            }
            // Pumped after every step, so a capture taken or given back by one step is in force
            // when the next is injected.
            Pump();
        }
        EXPECT_EQ(pWindow->m_vLog, c.vLog);
        EXPECT_EQ(host.GetFrame()->GetCaptureWindow(), c.bKeepsCapture ? pWindow : nullptr);
    }

    // A capture no press took (a menu shown from code) stays.
    HostWindowBackend& host = MakeWindow();
    CapturingWindow* pWindow = new CapturingWindow(host.GetFrame(), false);
    host.GetFrame()->SetMouseCapture(pWindow);
    // uState keeps its default, so the move has no button held, just like the moves that ended a
    // press above. The difference is that no press came first.
    RawMotion motion;
    motion.view = host.GetViewId();
    motion.x = 30;
    motion.y = 12;
    m_pBackend->InjectMotion(motion);
    Pump();
    EXPECT_EQ(pWindow->m_vLog, (std::vector<std::string>{"move 30,12"}));
    EXPECT_EQ(host.GetFrame()->GetCaptureWindow(), pWindow);
}

TEST_F(NativeTest, PaintingPresentsTheFramesPixels)
{
    HostWindowBackend& host = MakeWindow();
    host.GetFrame()->SetBackgroundColor(checked_value<uint32_t>(0xFF336699u));
    host.GetFrame()->Invalidate(Rect(0, 299, 0, 199), false);
    Pump();
    const std::vector<uint32_t> vPixels = m_pBackend->Snapshot(host.GetViewId());
    ASSERT_EQ(vPixels.size(), 300u * 200u);
    EXPECT_EQ(vPixels[0], 0xFF336699u);
    // Pixels are stored row by row, 300 to a row, so this is the bottom right one, index 59,999.
    // With the first pixel it shows that both far corners were painted.
    EXPECT_EQ(vPixels[199 * 300 + 299], 0xFF336699u);
    EXPECT_TRUE(host.GetFrame()->GetDirtyRects().empty());

    // A later invalidation repaints only its area.
    host.GetFrame()->SetBackgroundColor(checked_value<uint32_t>(0xFF00FF00u));
    host.GetFrame()->Invalidate(Rect(10, 19, 10, 19), false);
    Pump();
    const std::vector<uint32_t> vAfter = m_pBackend->Snapshot(host.GetViewId());
    EXPECT_EQ(vAfter[15 * 300 + 15], 0xFF00FF00u);
    // Pixel 25, 25 lies outside the invalidated 10 to 19 square. It keeps the old colour although
    // the background has already changed, which shows that the rest was not repainted.
    EXPECT_EQ(vAfter[25 * 300 + 25], 0xFF336699u);
}

// Every exposure paints the whole dirty list: rectangles invalidated apart
// are painted by one exposure, each once.
TEST_F(NativeTest, RectanglesInvalidatedApartArePaintedOnceEach)
{
    HostWindowBackend& host = MakeWindow();
    host.GetFrame()->Invalidate(Rect(0, 299, 0, 199), false);
    // Paints the whole window once first, so the count below covers the three small rectangles
    // alone.
    Pump();
    host.GetFrame()->SetBackgroundColor(checked_value<uint32_t>(0xFF00FF00u));
    const Rect areas[] = {Rect(10, 19, 10, 19), Rect(100, 109, 50, 59), Rect(200, 209, 150, 159)};
    for (const Rect& area : areas)
        host.GetFrame()->Invalidate(area, false);
    const unsigned uBefore = m_pBackend->GetView(host.GetViewId())->uPresentCount;
    Pump();
    // The count goes up by one for each rectangle, not for each exposure. Less than 3 would mean
    // rectangles were lost or merged, more that one was painted twice.
    EXPECT_EQ(m_pBackend->GetView(host.GetViewId())->uPresentCount - uBefore, 3u);
    const std::vector<uint32_t> vPixels = m_pBackend->Snapshot(host.GetViewId());
    for (const Rect& area : areas)
        EXPECT_EQ(vPixels[size_t(area.top) * 300 + size_t(area.left)], 0xFF00FF00u);
    EXPECT_TRUE(host.GetFrame()->GetDirtyRects().empty());
}

TEST_F(NativeTest, OpacityIsSetOnOwnTopLevelWindowsOnlyAndNeverBelow51)
{
    HostWindowBackend& host = MakeWindow();
    SetWindowAlpha(host.GetNativeView(), 0);
    // A request for 0 is raised to 51, so the window cannot become wholly invisible this way; 200
    // is above that floor and passes unchanged.
    EXPECT_EQ(m_pBackend->GetView(host.GetViewId())->uOpacity, 51);
    SetWindowAlpha(host.GetNativeView(), 200);
    EXPECT_EQ(m_pBackend->GetView(host.GetViewId())->uOpacity, 200);

    // Replaces the first window, so host is dangling from here on. This one has a native parent,
    // and its opacity stays at the full 255 whatever is asked.
    HostWindowBackend& embedded = MakeWindow(nullptr, reinterpret_cast<void*>(uintptr_t(99)));
    SetWindowAlpha(embedded.GetNativeView(), 0);
    EXPECT_EQ(m_pBackend->GetView(embedded.GetViewId())->uOpacity, 255);
}

// Adds the event id and the data value into one number, so a single comparison checks both: id 7
// with data 1 is logged as 8. pContext must be the test's vector and outlive the handler's use.
void* CountEvent(void* pContext, uint32_t uEventId, void* pData)
{
    static_cast<std::vector<uint32_t>*>(pContext)->push_back(uEventId + uint32_t(reinterpret_cast<uintptr_t>(pData)));
    return nullptr;
}

TEST_F(NativeTest, CustomEventsArriveLaterAndAreDroppedWhenTheirWindowHasGone)
{
    HostWindowBackend& host = MakeWindow();
    std::vector<uint32_t> vReceived;
    host.SetCustomEventHandler(&CountEvent, &vReceived, {7});
    PostCustomEvent(host.GetNativeView(), 7, reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_TRUE(vReceived.empty()); // never inside the caller
    Pump();
    EXPECT_EQ(vReceived, std::vector<uint32_t>{8});

    // With null data a delivery would log 7, so an unchanged list proves that this event was
    // dropped.
    PostCustomEvent(host.GetNativeView(), 7, nullptr);
    // The window is destroyed between the post and the pump, while the event is still waiting;
    // delivering it would call into a freed object.
    m_pHost.reset();
    Pump(); // ASan: nothing touches the freed host window
    EXPECT_EQ(vReceived, std::vector<uint32_t>{8});
}

TEST_F(NativeTest, TheCloseButtonEmitsBothSignalsAndEndsTheView)
{
    HostWindowBackend& host = MakeWindow();
    int nRequested = 0;
    int nClosing = 0;
    host.m_sigCloseRequested.connect([&] { ++nRequested; });
    host.m_sigClosing.connect([&](HostWindow*) { ++nClosing; });
    // With this set, a close request emits its signals but leaves the view alone, so ending it is
    // up to the owner.
    host.SetOwnerClosesWindow(true);
    m_pBackend->InjectCloseRequest(host.GetViewId());
    Pump();
    EXPECT_EQ(nRequested, 1);
    EXPECT_EQ(nClosing, 1);
    EXPECT_NE(host.GetNativeView(), nullptr); // the owner ends it

    // Without SetOwnerClosesWindow the window ends its own view. Making it also destroys the first
    // window, which is why no views are left at the end of the test.
    HostWindowBackend& other = MakeWindow();
    other.m_sigCloseRequested.connect([&] { ++nRequested; });
    other.RequestClose();
    other.RequestClose(); // one close only
    // The close is deferred: the view is still there until the pump, so a caller may go on using
    // it after RequestClose returns.
    EXPECT_NE(other.GetNativeView(), nullptr);
    Pump();
    // One request came from the first window and one from this one; the repeated RequestClose
    // added none.
    EXPECT_EQ(nRequested, 2);
    EXPECT_EQ(other.GetNativeView(), nullptr);
    EXPECT_TRUE(m_pBackend->GetViews().empty());
}

TEST_F(NativeTest, ASimpleTimerFiresAtTheNextPumpThenEveryInterval)
{
    int nFired = 0;
    {
        SimpleTimer timer([&] { ++nFired; }, 50, false, nullptr, 0, checked_value<int>());
        // The first firing needs no time to pass. The interval runs from there: 49 ms is too
        // early, and one more makes the 50.
        Pump();
        EXPECT_EQ(nFired, 1);
        Platform::Clock::Advance(49 * kMs);
        Pump();
        EXPECT_EQ(nFired, 1);
        Platform::Clock::Advance(1 * kMs);
        Pump();
        EXPECT_EQ(nFired, 2);
    }
    // The timer was destroyed with its block. Two more intervals pass, and the count has to stay
    // at 2.
    Platform::Clock::Advance(100 * kMs);
    Pump();
    EXPECT_EQ(nFired, 2);
}

TEST_F(NativeTest, AFiftyMillisecondTimerFiresInsideANestedLoop)
{
    int nFired = 0;
    bool bEnd = false;
    SimpleTimer timer(
        [&] {
            // The first firing comes without waiting and the second 50 ms later; only the second
            // ends the nested loop.
            if (++nFired == 2)
                bEnd = true;
        },
        50, false, nullptr, 0, checked_value<int>());
    // A modal loop whose only progress is the clock moving on.
    Platform::RunLoop::Main().Post([&] {
        // The manual clock stands still by itself, so this timer moves it. Each run adds 10 ms,
        // which makes the 1 ms timer due again, and about five runs bring the 50 ms timer to its
        // second firing. The callback captures nothing, so it depends on no local of the test.
        Platform::RunLoop::Main().AddTimer(1, true, [] { Platform::Clock::Advance(10 * kMs); },
                                           Platform::RunLoop::FirstFire::kNextPump);
        // Returns once bEnd is true. If timers did not run inside a nested loop, the test would
        // hang here instead of failing.
        Platform::RunLoop::Main().RunUntil(bEnd);
    });
    Pump();
    EXPECT_EQ(nFired, 2);
}

TEST_F(NativeTest, ASimpleTimerDestroyedOnAnotherThreadNeverFiresAgain)
{
    int nFired = 0;
    SimpleTimer* pTimer = new SimpleTimer([&] { ++nFired; }, 50, false, nullptr, 0, checked_value<int>());
    Pump();
    EXPECT_EQ(nFired, 1);
    // Joining at once means the deletion is complete before the clock moves, so the two threads
    // never touch the timer or nFired at the same time.
    std::thread([pTimer] { delete pTimer; }).join();
    Platform::Clock::Advance(50 * kMs);
    Pump(); // frees the state (ASan: no leak, no use after free)
    // A second interval shows that the timer is gone for good and did not merely skip one firing.
    Platform::Clock::Advance(50 * kMs);
    Pump();
    EXPECT_EQ(nFired, 1);
}

} // namespace
