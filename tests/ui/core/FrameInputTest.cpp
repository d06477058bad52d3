/*
 * Feeds mouse, key and wheel input to a Frame and checks which windows receive it, in which order
 * and in whose coordinates. InputWindow objects append each call to a log shared through the
 * fixture, and the tests compare that log with the expected events. FocusTest builds on this with
 * a tab chain of three windows and a focus indicator, and turns animations off so that results can
 * be checked right after a key.
 */
#include "UITestSupport.h"

#include "ui/core/FocusIndicator.h"
#include "ui/core/WindowAnimator.h"
#include "ui/core/WindowCreationHooks.h"

#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;
using UI::Window;
using UITest::FrameTest;
using UITest::ManualClock;

// The kind is 0 for a left press, 1 for a left release, 6 for a move and 100 plus the key code for
// a key, so key 65 is logged as 165. Key events carry a default point.
struct Event {
    std::string m_window;
    int m_nKind;
    Point m_point;
    bool operator==(const Event& other) const
    {
        return m_window == other.m_window && m_nKind == other.m_nKind && m_point == other.m_point;
    }
};

// Lets the test library print readable events when two logs differ.
std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << event.m_window << " " << event.m_nKind << " (" << event.m_point.x << ", " << event.m_point.y << ")";
}

// Logs every mouse and key call and answers as told.
class InputWindow : public Window {
public:
    // Rect takes left, right, top, bottom with inclusive edges, while SetRect takes left, top,
    // width, height: Rect(10, 109, 10, 59) becomes position (10, 10) and size 100 by 50.
    InputWindow(UI::Frame* pFrame, Window* pParent, const char* pName, const Rect& rect, std::vector<Event>& vLog,
                bool bHandles)
        : Window(pFrame, pParent, pName), m_vLog(vLog), m_bHandles(bHandles)
    {
        SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
    }
    bool LeftDown(const Point& p, unsigned) override { return Log(0, p); }
    bool LeftUp(const Point& p, unsigned) override { return Log(1, p); }
    bool Move(const Point& p, unsigned) override { return Log(6, p); }
    bool KeyDown(int nKey, unsigned, bool) override { return Log(100 + nKey, Point()); }

private:
    // Logs before it answers, so a window that refuses an event still shows up in the log; the
    // bubbling tests depend on that.
    bool Log(int nKind, const Point& p)
    {
        m_vLog.push_back({GetName().CString(), nKind, p});
        return m_bHandles;
    }
    // The log belongs to the test, so it has to stay alive for as long as input can reach the
    // window.
    std::vector<Event>& m_vLog;
    bool m_bHandles;
};

Window* MakeIndicator(UI::Frame* pFrame, Window* pParent)
{
    return new UI::FocusIndicator(pFrame, pParent);
}

class FrameInputTest : public FrameTest {
protected:
    InputWindow* Make(const char* pName, const Rect& rect, bool bHandles, Window* pParent = nullptr)
    {
        return new InputWindow(&GetFrame(), pParent, pName, rect, m_vLog, bHandles);
    }
    bool Mouse(int nKind, int x, int y, uint32_t uFlags = 0)
    {
        return GetFrame().OnMouseEvent(nKind, Point(x, y), uFlags, 0);
    }
    bool Key(int nKey, uint32_t uFlags = 0)
    {
        return GetFrame().OnKeyEvent(0, nKey, static_cast<int8_t>(nKey), uFlags, false);
    }
    std::vector<Event> m_vLog;
};

TEST_F(FrameInputTest, UnhandledPressesBubbleToLowerSiblingsThenTheParent)
{
    InputWindow* pParent = Make("Parent", Rect(10, 109, 10, 59), true);
    Make("Lower", Rect(0, 49, 0, 29), false, pParent);
    Make("Upper", Rect(20, 69, 10, 39), false, pParent);
    Make("Outside", Rect(80, 89, 0, 9), true, pParent);
    // The point (35, 25) is (25, 15) inside Parent, which starts at (10, 10), and (5, 5) inside
    // Upper, which starts at (20, 10) in Parent. Upper was made after Lower and is asked first.
    // Outside does not contain the point and must not be logged.
    EXPECT_TRUE(Mouse(0, 35, 25));
    EXPECT_EQ(m_vLog, (std::vector<Event>{{"Upper", 0, Point(5, 5)},
                                          {"Lower", 0, Point(25, 15)},
                                          {"Parent", 0, Point(25, 15)}}));
    EXPECT_EQ(GetFrame().GetInputKind(), 3);
}

TEST_F(FrameInputTest, MovesReachTrackingOrCapturingWindowsOnly)
{
    InputWindow* pWindow = Make("Target", Rect(0, 49, 0, 49), true);
    // Without tracking or capture the move is refused and not logged, although the window lies
    // under the mouse and would handle it.
    EXPECT_FALSE(Mouse(6, 5, 5));
    pWindow->SetTrackMouseMoves(true);
    EXPECT_TRUE(Mouse(6, 5, 5));
    pWindow->SetTrackMouseMoves(false);
    GetFrame().SetMouseCapture(pWindow);
    // With the capture, moves anywhere in the Frame arrive.
    EXPECT_TRUE(Mouse(6, 150, 80));
    EXPECT_EQ(m_vLog, (std::vector<Event>{{"Target", 6, Point(5, 5)}, {"Target", 6, Point(150, 80)}}));
}

TEST_F(FrameInputTest, ANewCaptureReleasesThePreviousOneWithALeftUp)
{
    InputWindow* pA = Make("A", Rect(0, 9, 0, 9), true);
    InputWindow* pB = Make("B", Rect(20, 29, 0, 9), true);
    GetFrame().SetMouseCapture(pA);
    // Setting the same holder again must not send it a release. Only the change to B does, and A
    // then gets the point (0, 0), not a mouse position.
    GetFrame().SetMouseCapture(pA);
    EXPECT_TRUE(m_vLog.empty());
    GetFrame().SetMouseCapture(pB);
    EXPECT_EQ(m_vLog, (std::vector<Event>{{"A", 1, Point(0, 0)}}));
    EXPECT_EQ(GetFrame().GetCaptureWindow(), pB);
}

TEST_F(FrameInputTest, CursorUpdatesGiveTheDefaultAndMovesTheDeepestOwnCursor)
{
    InputWindow* pParent = Make("Parent", Rect(0, 99, 0, 99), false);
    InputWindow* pChild = Make("Child", Rect(0, 49, 0, 49), false, pParent);
    pParent->SetCursor(UI::Cursor(5, 0), false);
    pChild->SetCursor(UI::Cursor(7, 0), false);
    // Setting the cursors may already have reached the platform, so the record is emptied before
    // the events under test.
    m_platform.m_vCursors.clear();
    EXPECT_FALSE(Mouse(8, 10, 10));
    EXPECT_TRUE(Mouse(6, 10, 10));
    // (60, 60) misses Child and falls to Parent's cursor 5, after cursor 7 from Child at (10, 10).
    // These moves report true although both windows refuse input; the next one, outside both,
    // restores the default cursor and reports false.
    EXPECT_TRUE(Mouse(6, 60, 60));
    EXPECT_FALSE(Mouse(6, 150, 10));
    EXPECT_EQ(m_platform.m_vCursors,
              (std::vector<UI::Cursor>{UI::Cursor(), UI::Cursor(7, 0), UI::Cursor(5, 0), UI::Cursor()}));
}

TEST_F(FrameInputTest, ACursorIsShownAtOnceOnlyWhereTheMouseFindsItsWindow)
{
    InputWindow* pLower = Make("Lower", Rect(0, 49, 0, 49), false);
    InputWindow* pUpper = Make("Upper", Rect(0, 19, 0, 19), false);
    pUpper->SetCursor(UI::Cursor(3, 0), false);
    m_platform.m_frameScreen = Point(100, 100);
    m_platform.m_vCursors.clear();
    // Under the upper window's own cursor the lower one's change waits.
    m_platform.m_mouseScreen = Point(110, 110);
    pLower->SetCursor(UI::Cursor(7, 0), false);
    EXPECT_TRUE(m_platform.m_vCursors.empty());
    m_platform.m_mouseScreen = Point(130, 130);
    pLower->SetCursor(UI::Cursor(5, 0), false);
    EXPECT_EQ(m_platform.m_vCursors, std::vector<UI::Cursor>{UI::Cursor(5, 0)});
}

TEST_F(FrameInputTest, WheelStepsAccumulatePerTarget)
{
    UI::Frame& frame = GetFrame();
    const uintptr_t a = UI::Frame::GetWheelTargetKey(nullptr, 1);
    const uintptr_t b = UI::Frame::GetWheelTargetKey(nullptr, 2);
    // The rows build on each other, so their order matters. The steps fit a sum that keeps its
    // fraction and restarts when the key changes: 0.4 three times makes 1.2 and gives 1, then b
    // and a each start again with 0.9 and give 0. Adding 1.0 makes 1.9, gives 1 and leaves 0.9,
    // and -2.5 then makes -1.6, which is cut to -1.
    const struct {
        uintptr_t key;
        float fDelta;
        int nSteps;
    } cases[] = {{a, 0.4f, 0}, {a, 0.4f, 0}, {a, 0.4f, 1}, {b, 0.9f, 0}, {a, 0.9f, 0}, {a, 1.0f, 1}, {a, -2.5f, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(frame.AccumulateWheel(c.key, c.fDelta), c.nSteps);
}

class FocusTest : public FrameInputTest {
protected:
    FocusTest()
    {
        m_canvas.GetCreationHooks().m_pCreateFocusIndicator = &MakeIndicator;
        for (int n = 0; n < 3; ++n)
            m_vChain.push_back(Make(m_names[n], Rect(n * 20, n * 20 + 9, 0, 9), false));
        GetFrame().SetTabOrder(m_vChain);
        // Lets the tests read the indicator's final rectangle straight after a key, with no idle
        // calls.
        GetFrame().GetAnimator().SetEnabled(false);
    }
    const char* m_names[3] = {"One", "Two", "Three"};
    std::vector<Window*> m_vChain;
};

TEST_F(FocusTest, TabShowsTheFocusFirstThenWalksAndWraps)
{
    UI::Frame& frame = GetFrame();
    Window* pIndicator = frame.GetFocusIndicator();
    ASSERT_NE(pIndicator, nullptr);
    frame.SetFocus(m_vChain[0]);
    EXPECT_FALSE(pIndicator->IsVisible());
    // The focus is set but not yet shown, so the first Tab only reveals it; the second one moves
    // on to Two.
    EXPECT_TRUE(Key(9));
    EXPECT_EQ(frame.GetFocus(), m_vChain[0]);
    EXPECT_TRUE(pIndicator->IsVisible());
    EXPECT_EQ(pIndicator->GetRect(), Rect(0, 9, 0, 9));
    Key(9);
    EXPECT_EQ(frame.GetFocus(), m_vChain[1]);
    EXPECT_EQ(pIndicator->GetRect(), Rect(20, 29, 0, 9));
    m_vChain[2]->Hide();
    Key(9);
    EXPECT_EQ(frame.GetFocus(), m_vChain[0]);
    // The flag 0x10 stands for Shift. Going back from One reaches Three, which is hidden, so the
    // walk goes on to Two.
    Key(9, 0x10);
    EXPECT_EQ(frame.GetFocus(), m_vChain[1]);
}

TEST_F(FocusTest, FromOutsideTheChainTabTakesTheFirstAndShiftTabTheLast)
{
    UI::Frame& frame = GetFrame();
    Window* pOutside = Make("Outside", Rect(100, 109, 0, 9), false);
    // The automatic hiding is given an empty value, and from outside the chain the first Tab
    // already moves the focus.
    frame.SetFocusIndicatorAutoHide(checked_value<int>());
    frame.SetFocus(pOutside);
    Key(9);
    EXPECT_EQ(frame.GetFocus(), m_vChain[0]);
    frame.SetFocus(pOutside);
    Key(9, 0x10);
    EXPECT_EQ(frame.GetFocus(), m_vChain[2]);
    // With every entry hidden the focus stays where it is.
    for (Window* pEntry : m_vChain)
        pEntry->Hide();
    frame.SetFocus(pOutside);
    Key(9);
    EXPECT_EQ(frame.GetFocus(), pOutside);
    EXPECT_TRUE(frame.GetFocusIndicator()->IsVisible());
}

TEST_F(FocusTest, TheIndicatorHidesItselfAfterItsDelayAcrossTheWrap)
{
    ManualClock clock(ManualClock::NearWrap(1000));
    UI::Frame& frame = GetFrame();
    frame.SetFocus(m_vChain[1]);
    Key(9);
    ASSERT_TRUE(frame.GetFocusIndicator()->IsVisible());
    // The delay is exactly 3000 ms: still visible at 2999, hidden one later. The clock wraps on
    // the way, so the elapsed time has to come from a difference, not from comparing two absolute
    // times.
    clock.Advance(2999);
    frame.OnIdle();
    EXPECT_TRUE(frame.GetFocusIndicator()->IsVisible());
    clock.Advance(1);
    frame.OnIdle();
    EXPECT_FALSE(frame.GetFocusIndicator()->IsVisible());
    EXPECT_FALSE(frame.IsFocusIndicatorActive());
}

TEST_F(FocusTest, KeysGoToTheFocusedWindowAndItsAncestors)
{
    UI::Frame& frame = GetFrame();
    InputWindow* pParent = Make("Parent", Rect(0, 99, 20, 99), true);
    InputWindow* pChild = Make("Child", Rect(0, 9, 0, 9), false, pParent);
    frame.SetFocus(pChild);
    EXPECT_TRUE(Key(65));
    EXPECT_EQ(m_vLog, (std::vector<Event>{{"Child", 165, Point()}, {"Parent", 165, Point()}}));
    // A handled key shows the indicator.
    EXPECT_TRUE(frame.GetFocusIndicator()->IsVisible());
}

TEST_F(FocusTest, AnUnhandledKeyGoesToTheCanvasKeyFrame)
{
    UI::Frame keyFrame(&m_canvas, &m_nativeView, nullptr, Point(), "Key", Rect(0, 99, 0, 99));
    std::vector<Event> vLog;
    InputWindow* pTaker = new InputWindow(&keyFrame, nullptr, "Taker", Rect(0, 9, 0, 9), vLog, true);
    keyFrame.SetFocus(pTaker);
    m_canvas.m_pKeyFrame = &keyFrame;
    EXPECT_TRUE(Key(65));
    EXPECT_EQ(vLog, (std::vector<Event>{{"Taker", 165, Point()}}));
    // The canvas outlives this local Frame, so its pointer is cleared before keyFrame is
    // destroyed.
    m_canvas.m_pKeyFrame = nullptr;
}

TEST_F(FocusTest, AWindowThatIsNotKeyTakesNoFocusUntilAPressMakesItKey)
{
    UI::Frame& frame = GetFrame();
    frame.SetFocus(m_vChain[0]);
    m_platform.m_bKeyWindow = false;
    frame.SetFocus(m_vChain[1]);
    // The refused call does more than ignore Two: it also takes the focus away from One.
    EXPECT_EQ(frame.GetFocus(), nullptr);
    EXPECT_FALSE(m_vChain[0]->IsFocused());
    // The press asks the platform once to make the window key, after which SetFocus works again.
    Mouse(0, 25, 5);
    EXPECT_EQ(m_platform.m_nMadeKey, 1);
    frame.SetFocus(m_vChain[1]);
    EXPECT_EQ(frame.GetFocus(), m_vChain[1]);
}

TEST_F(FocusTest, SettingTheChainDropsAHiddenFocusAndStoresFocusTargets)
{
    // A window that passes its focus on to another one. The tab order must keep that target and
    // not the forwarder itself, so FocusFirst lands on Three.
    class Forwarder : public Window {
    public:
        Forwarder(UI::Frame* pFrame, Window* pTarget) : Window(pFrame, nullptr, "Forwarder"), m_pTarget(pTarget) {}
        Window* GetFocusTarget() override { return m_pTarget; }
        Window* m_pTarget;
    };
    UI::Frame& frame = GetFrame();
    Forwarder forwarder(&frame, m_vChain[2]);
    frame.SetFocus(m_vChain[0]);
    m_vChain[0]->Hide();
    EXPECT_EQ(frame.GetFocus(), nullptr);
    frame.SetTabOrder({&forwarder});
    EXPECT_EQ(frame.GetTabOrder(), std::vector<Window*>{m_vChain[2]});
    frame.FocusFirst();
    EXPECT_EQ(frame.GetFocus(), m_vChain[2]);
}

} // namespace
