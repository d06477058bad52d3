/*
 * Drives the timers of a UI::Frame with a manual clock and checks ids, firing order, restarts and
 * cleanup. The windows made by the fixture write the ids they receive into one shared log,
 * m_vFired, so a test can read both what fired and in which order. The tests move time through
 * Tick, which advances the clock and then lets OnIdle deliver what is due. The whole suite runs
 * for three values handed to ManualClock::NearWrap.
 */
#include "UITestSupport.h"

#include "ui/core/WindowAnimator.h"

#include <functional>
#include <vector>

namespace {

using UI::Window;
using UITest::FrameTest;
using UITest::ManualClock;

// Records its timer calls and runs an optional action inside each.
class TimerWindow : public Window {
public:
    TimerWindow(UI::Frame* pFrame, Window* pParent, const char* pName, std::vector<unsigned>& vLog)
        : Window(pFrame, pParent, pName), m_vLog(vLog)
    {
    }
    void OnTimer(unsigned uId) override
    {
        // Logged before the action runs, so the id is recorded even when the action removes this
        // very timer.
        m_vLog.push_back(uId);
        if (m_action)
            m_action(uId);
    }
    std::function<void(unsigned)> m_action;

private:
    std::vector<unsigned>& m_vLog;
};

class FrameTimersTest : public FrameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FrameTimersTest() : m_clock(ManualClock::NearWrap(GetParam())) {}

    TimerWindow* MakeWindow(UI::Frame& frame, Window* pParent = nullptr)
    {
        return new TimerWindow(&frame, pParent, "Timed", m_vFired);
    }
    void Tick(uint32_t uMilliseconds)
    {
        m_clock.Advance(uMilliseconds);
        // The clock moves first, so that OnIdle sees the new time.
        GetFrame().OnIdle();
    }

    ManualClock m_clock;
    std::vector<unsigned> m_vFired;
};

TEST_P(FrameTimersTest, IdsFillTheFirstGap)
{
    TimerWindow* pWindow = MakeWindow(GetFrame());
    EXPECT_EQ(GetFrame().AddTimer(pWindow, 10, false), 1u);
    EXPECT_EQ(GetFrame().AddTimer(pWindow, 10, false), 2u);
    EXPECT_EQ(GetFrame().AddTimer(pWindow, 10, false), 3u);
    GetFrame().RemoveTimer(2);
    // Id 7 was never handed out; removing it must leave the numbering alone, so the next timer
    // fills the gap at 2 instead of becoming 4.
    GetFrame().RemoveTimer(7);
    EXPECT_EQ(GetFrame().AddTimer(pWindow, 10, false), 2u);
    Tick(10);
    // Timer 2 was added last, yet it fires in id order.
    EXPECT_EQ(m_vFired, (std::vector<unsigned>{1, 2, 3}));
}

TEST_P(FrameTimersTest, PeriodicTimersFireOncePerTickAndRestartFromIt)
{
    TimerWindow* pWindow = MakeWindow(GetFrame());
    GetFrame().AddTimer(pWindow, 100, false);
    Tick(99);
    EXPECT_TRUE(m_vFired.empty());
    // A late tick fires once and the next period starts from it.
    Tick(251);
    // 99 + 251 = 350 ms covers three periods of 100, but only one call arrives. The next is due
    // 100 ms after this tick, so 99 more are too few and one further millisecond fires it.
    EXPECT_EQ(m_vFired.size(), 1u);
    Tick(99);
    EXPECT_EQ(m_vFired.size(), 1u);
    Tick(1);
    EXPECT_EQ(m_vFired.size(), 2u);
}

TEST_P(FrameTimersTest, AOneShotOfIntervalZeroFiresAtTheNextTickOnly)
{
    TimerWindow* pWindow = MakeWindow(GetFrame());
    const uint32_t uId = GetFrame().AddTimer(pWindow, 0, true);
    // No time passes here: interval 0 is due at once, but the call comes from OnIdle and not from
    // AddTimer.
    Tick(0);
    EXPECT_EQ(m_vFired, std::vector<unsigned>{uId});
    EXPECT_FALSE(GetFrame().HasTimer(uId));
    Tick(10);
    EXPECT_EQ(m_vFired.size(), 1u);
}

TEST_P(FrameTimersTest, TimersAddedOrRemovedInACallbackKeepTheWalkRight)
{
    TimerWindow* pFirst = MakeWindow(GetFrame());
    TimerWindow* pSecond = MakeWindow(GetFrame());
    TimerWindow* pThird = MakeWindow(GetFrame());
    GetFrame().AddTimer(pFirst, 10, false);
    GetFrame().AddTimer(pSecond, 10, false);
    GetFrame().AddTimer(pThird, 10, false);
    // Frees the slot below the timers that are about to fire, so that the callback's new timer
    // lands at an id the walk has already passed.
    GetFrame().RemoveTimer(1);
    uint32_t uAdded = 0;
    // The second removes itself and adds a timer, which takes the free id 1
    // below it and waits for the next tick even with interval 0.
    pSecond->m_action = [&](unsigned uId) {
        GetFrame().RemoveTimer(uId);
        uAdded = GetFrame().AddTimer(pFirst, 0, false);
    };
    Tick(10);
    EXPECT_EQ(uAdded, 1u);
    // Timer 3 is still reached although 2 was removed while the walk stood on it.
    EXPECT_EQ(m_vFired, (std::vector<unsigned>{2, 3}));
    pSecond->m_action = nullptr;
    m_vFired.clear();
    Tick(10);
    // Id 1 is the timer added in the callback, 2 is gone for good, and 3 has completed another 10
    // ms.
    EXPECT_EQ(m_vFired, (std::vector<unsigned>{1, 3}));
}

TEST_P(FrameTimersTest, ANullTargetKeepsItsScheduleAndFiresNothing)
{
    const uint32_t uId = GetFrame().AddTimer(nullptr, 0, true);
    Tick(0);
    EXPECT_FALSE(GetFrame().HasTimer(uId));
}

// A subtree moved to another Frame takes nothing of the old Frame's along,
// and deleting it there leaves nothing dangling in the old one.
TEST_P(FrameTimersTest, ASubtreeLeavingTheFrameTakesItsRolesAlong)
{
    UI::Frame other(&m_canvas, nullptr, nullptr, UI::Point(), "Other", UI::Rect(0, 99, 0, 99));
    UI::Frame& frame = GetFrame();
    TimerWindow* pParent = MakeWindow(frame);
    TimerWindow* pChild = MakeWindow(frame, pParent);
    pChild->SetRect(0, 0, 10, 10);
    frame.AddTimer(pChild, 10, false);
    frame.GetAnimator().FadeIn(checked_value<unsigned>(), pChild, 100);
    frame.SetFocus(pChild);
    frame.SetMouseCapture(pChild);
    frame.SetTabOrder({pChild});
    // Without real focus here, the null check after the move would prove nothing.
    ASSERT_EQ(frame.GetFocus(), pChild);

    // Only the parent is moved while the child holds every role, so the old Frame has to look
    // through the whole subtree.
    pParent->SetParent(nullptr, &other);
    EXPECT_EQ(pChild->GetFrame(), &other);
    EXPECT_FALSE(frame.HasTimer(1));
    EXPECT_EQ(frame.GetAnimator().GetAnimationCount(), 0u);
    EXPECT_EQ(frame.GetFocus(), nullptr);
    EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
    EXPECT_TRUE(frame.GetTabOrder().empty());
    EXPECT_FALSE(pChild->IsFocused());
    delete pParent;
    // The timer would have been due after 10 ms, so an entry left in the old Frame would now call
    // a deleted window.
    Tick(100);
    EXPECT_TRUE(m_vFired.empty());
}

INSTANTIATE_TEST_SUITE_P(AcrossTheWrap, FrameTimersTest, ::testing::Values(5u, 60u, 100000u));

} // namespace
