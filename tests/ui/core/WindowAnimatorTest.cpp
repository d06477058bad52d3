/*
 * Drives a Frame's WindowAnimator by hand: a case starts animations on windows, advances a manual
 * clock and calls Tick, then reads back the window's alpha, rectangle or animation value.
 * Advancing the clock alone changes nothing on the windows; the effects and completions checked
 * after an Advance come from the Tick that follows it. The suite is parameterized by how close to
 * the 32-bit wrap the clock starts, and the expected numbers are the same for each start.
 */
#include "UITestSupport.h"

#include "ui/core/WindowAnimator.h"

#include <memory>
#include <vector>

namespace {

using UI::Rect;
using UI::Window;
using UI::WindowAnimator;
using UITest::FrameTest;
using UITest::ManualClock;

// Made without a value, which differs from holding 0: checked_value<unsigned>(0u) is a valid value
// that happens to be zero.
const checked_value<unsigned> kNoTag;
const checked_value<unsigned> kNoAfter;

// Each case starts this many milliseconds before the 32-bit clock wraps, so
// most runs straddle it.
class WindowAnimatorTest : public FrameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The FrameTest base is built before the clock is set, but it makes no Frame until GetFrame is
    // called, so the Frame and its windows see only manual time.
    WindowAnimatorTest() : m_clock(ManualClock::NearWrap(GetParam())) {}

    Window* MakeWindow(const char* pName)
    {
        Window* pWindow = new Window(&GetFrame(), nullptr, pName);
        pWindow->SetRect(0, 0, 10, 10);
        return pWindow;
    }
    WindowAnimator& Animator() { return GetFrame().GetAnimator(); }

    ManualClock m_clock;
};

// The fade covers 0 to 255 in 100 ms, so at 50 ms the exact alpha is 127.5 and rounds to 128. At
// 99 ms it is still running; the tick at exactly 100 ms ends it, calls the completion once and
// frees the id.
TEST_P(WindowAnimatorTest, FadeRoundsHalfAwayFromZeroAndEndsWithItsCompletion)
{
    Window* pWindow = MakeWindow("Faded");
    int nCompleted = 0;
    const unsigned uId = Animator().FadeIn(kNoTag, pWindow, 100, kNoAfter, [&nCompleted]() { ++nCompleted; });
    EXPECT_EQ(uId, 1u);
    EXPECT_EQ(pWindow->GetAlpha(), 0);
    m_clock.Advance(50);
    Animator().Tick();
    EXPECT_EQ(pWindow->GetAlpha(), 128);
    m_clock.Advance(49);
    Animator().Tick();
    EXPECT_EQ(nCompleted, 0);
    EXPECT_TRUE(Animator().HasAnimation(uId));
    m_clock.Advance(1);
    Animator().Tick();
    EXPECT_EQ(pWindow->GetAlpha(), 255);
    EXPECT_EQ(nCompleted, 1);
    EXPECT_FALSE(Animator().HasAnimation(uId));
}

// Id 1 is freed after 10 ms while id 2 still has 990 ms to run, so the next fade takes 1 and not
// 3.
TEST_P(WindowAnimatorTest, IdsAreTheLowestFreeNumbers)
{
    Window* pWindow = MakeWindow("Faded");
    EXPECT_EQ(Animator().FadeIn(kNoTag, pWindow, 10), 1u);
    EXPECT_EQ(Animator().FadeIn(kNoTag, pWindow, 1000), 2u);
    m_clock.Advance(10);
    Animator().Tick();
    EXPECT_FALSE(Animator().HasAnimation(1));
    EXPECT_EQ(Animator().FadeIn(kNoTag, pWindow, 10), 1u);
}

// While switched off, FadeIn sets the final alpha and runs the completion inside the call, and
// returns 0 because no animation was stored. The last argument of FadeOut overrides the switch: it
// gets a real id and leaves the alpha alone until a tick.
TEST_P(WindowAnimatorTest, SwitchedOffAnimationsJumpUnlessForced)
{
    Window* pWindow = MakeWindow("Faded");
    pWindow->SetAlpha(0);
    Animator().SetEnabled(false);
    int nCompleted = 0;
    EXPECT_EQ(Animator().FadeIn(kNoTag, pWindow, 100, kNoAfter, [&nCompleted]() { ++nCompleted; }), 0u);
    EXPECT_EQ(pWindow->GetAlpha(), 255);
    EXPECT_EQ(nCompleted, 1);
    EXPECT_EQ(Animator().FadeOut(kNoTag, pWindow, 100, kNoAfter, WindowAnimator::Completion(), true), 1u);
    EXPECT_EQ(pWindow->GetAlpha(), 255);
    EXPECT_EQ(Animator().GetAnimationCount(), 1u);
}

// Halfway through 200 ms the left edge has gone from 0 to 50 and the right edge from 9 to 59, so
// the window stays 10 wide.
TEST_P(WindowAnimatorTest, RectangleMovesKeepTheirSize)
{
    Window* pWindow = MakeWindow("Moved");
    Animator().AnimateRect(kNoTag, pWindow, 200, Rect(0, 9, 0, 9), Rect(100, 109, 0, 9));
    m_clock.Advance(100);
    Animator().Tick();
    EXPECT_EQ(pWindow->GetRect(), Rect(50, 59, 0, 9));
}

TEST_P(WindowAnimatorTest, WaitingAnimationsStartWhenTheirPredecessorEnds)
{
    Window* pWindow = MakeWindow("Chained");
    const unsigned uFirst = Animator().AnimateValue(kNoTag, pWindow, 100, 0.0f, 1.0f);
    // A valid 0 means no predecessor.
    const unsigned uFree = Animator().AnimateValue(kNoTag, pWindow, 100, 0.0f, 2.0f, checked_value<unsigned>(0u));
    // Waits for uFirst, so at 60 ms the alpha is still 255. The tick at 100 ms ends uFirst and
    // starts this one; 50 ms later it is halfway from 255 to 55, at 155. Counted from its creation
    // it would have been over by then.
    const unsigned uSecond = Animator().AnimateAlpha(kNoTag, pWindow, 100, uint8_t(255), uint8_t(55), uFirst);
    m_clock.Advance(60);
    Animator().Tick();
    EXPECT_FLOAT_EQ(pWindow->m_fAnimationValue, 1.2f);
    EXPECT_EQ(pWindow->GetAlpha(), 255);
    m_clock.Advance(40);
    Animator().Tick();
    EXPECT_FALSE(Animator().HasAnimation(uFirst));
    EXPECT_FALSE(Animator().HasAnimation(uFree));
    // Runs its full time from the end of the first.
    m_clock.Advance(50);
    Animator().Tick();
    EXPECT_EQ(pWindow->GetAlpha(), 155);
    EXPECT_TRUE(Animator().HasAnimation(uSecond));
}

// Cancelling removes the tagged animation but does not release what waits for it, so the waiting
// one is still there after 500 ms. EndAnimation with the id that is already gone does release it,
// and its 100 ms run from that moment.
TEST_P(WindowAnimatorTest, CancellingATagLeavesOthersWaitingForItsAnimations)
{
    Window* pWindow = MakeWindow("Tagged");
    const unsigned uTagged = Animator().AnimateValue(1u, pWindow, 100, 0.0f, 1.0f);
    const unsigned uWaiting = Animator().AnimateValue(2u, pWindow, 100, 0.0f, 1.0f, uTagged);
    Animator().CancelAnimationsWithTag(1u);
    EXPECT_FALSE(Animator().HasAnimation(uTagged));
    m_clock.Advance(500);
    Animator().Tick();
    EXPECT_TRUE(Animator().HasAnimation(uWaiting));
    Animator().EndAnimation(uTagged, false);
    m_clock.Advance(100);
    Animator().Tick();
    EXPECT_FALSE(Animator().HasAnimation(uWaiting));
}

// Both animations are due in the same tick. The completion of id 1 cancels id 2 and starts a new
// animation, which gets the freed id 2 and not 1, since 1 is still taken while its completion
// runs. The tick must not mistake the newcomer for the due animation that held the id before, so
// its value stays 0.
TEST_P(WindowAnimatorTest, ACompletionsNewAnimationOnAFreedIdDoesNotEndInTheSameTick)
{
    Window* pWindow = MakeWindow("Reused");
    Window* pOther = MakeWindow("Other");
    unsigned uNew = 0;
    WindowAnimator& animator = Animator();
    const auto completion = [&]() {
        animator.CancelAnimationsWithTag(1u);
        uNew = animator.AnimateValue(kNoTag, pOther, 1000, 0.0f, 1.0f);
    };
    EXPECT_EQ(animator.AnimateValue(kNoTag, pWindow, 10, 0.0f, 1.0f, kNoAfter, completion), 1u);
    EXPECT_EQ(animator.AnimateValue(1u, pOther, 10, 0.0f, 1.0f), 2u);
    m_clock.Advance(10);
    animator.Tick();
    EXPECT_EQ(uNew, 2u);
    EXPECT_TRUE(animator.HasAnimation(2));
    EXPECT_FLOAT_EQ(pOther->m_fAnimationValue, 0.0f);
}

// With 5, an advance of 50 ms takes the 32-bit time from 2^32 - 5 to 45, and only an unsigned
// difference still gives 50. With 50, the same advance lands exactly on 0. With 100000 no case
// reaches the wrap, as the longest advances 600 ms.
INSTANTIATE_TEST_SUITE_P(AcrossTheWrap, WindowAnimatorTest, ::testing::Values(5u, 50u, 100000u));

} // namespace
