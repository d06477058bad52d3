/*
 * Checks the scroll bar's thumb geometry, wheel, arrows, paging and dragging. TestScrollBar fixes
 * the layout, so a pointer at x stands at track pixel x - 10. The tests call the bar's mouse
 * handlers directly, then read its position and two logs filled from its signals. Auto-repeat runs
 * on Frame timers: Hold sets where the pointer is, and Tick advances the clock and lets OnIdle
 * fire what is due.
 */
#include "UITestSupport.h"

#include "ui/core/ScrollBar.h"

#include <vector>

namespace {

using UI::Point;
using UI::Rect;

// A horizontal bar: 10-pixel arrows at both ends and the track between.
class TestScrollBar : public UI::ScrollBar {
public:
    // nTrack is the length of the track alone. For 200 the bar is 220 wide: arrows at 0 to 9 and
    // 210 to 219, the track at 10 to 209.
    TestScrollBar(UI::Frame* pFrame, int nTrack) : UI::ScrollBar(pFrame, nullptr, "Bar", 0)
    {
        SetRect(0, 0, nTrack + 20, 12);
        m_sigPositionChanged.connect([this](int n) { m_vPositions.push_back(n); });
        m_sigLimitReached.connect([this](int n) { m_vLimits.push_back(n); });
    }
    Rect GetDecrementArrowRect() override { return Rect(0, 9, 0, 11); }
    Rect GetIncrementArrowRect() override { return Rect(GetWidth() - 10, GetWidth() - 1, 0, 11); }
    Rect GetTrackRect() override { return Rect(10, GetWidth() - 11, 0, 11); }
    int GetMinThumbLength() override { return m_nMinThumb; }

    // Read by GetMinThumbLength on each call, so a test can change it in mid-run.
    int m_nMinThumb = 8;
    std::vector<int> m_vPositions;
    std::vector<int> m_vLimits;
};

class ScrollBarTest : public UITest::FrameTest {
protected:
    ScrollBarTest() : m_clock(5000) {}
    void Tick(uint32_t uMilliseconds)
    {
        m_clock.Advance(uMilliseconds);
        GetFrame().OnIdle();
    }
    // The pointer in frame coordinates, for the auto-repeat.
    void Hold(const Point& point) { m_platform.m_mouse = point; }

    UITest::ManualClock m_clock;
};

TEST_F(ScrollBarTest, ThumbGeometry)
{
    TestScrollBar* pBar = new TestScrollBar(&GetFrame(), 200);
    pBar->SetRange({0, 100}, 0, 100);
    // A page as large as the span takes half the track. That leaves 100 free pixels, so position
    // 100 puts the thumb at offset 100.
    EXPECT_EQ(100, pBar->GetThumbLength());
    EXPECT_EQ(0, pBar->GetThumbOffset());
    pBar->SetRange({0, 100}, 100, 100);
    EXPECT_EQ(100, pBar->GetThumbOffset());
    // No page: the thumb fills the track.
    pBar->SetRange({0, 100}, 50, 0);
    EXPECT_EQ(200, pBar->GetThumbLength());
    EXPECT_EQ(0, pBar->GetThumbOffset());
    // Never below the minimum.
    pBar->m_nMinThumb = 30;
    // In proportion, a page of 10 in 100000 would be less than a pixel, so the minimum decides.
    pBar->SetRange({0, 100000}, 0, 10);
    EXPECT_EQ(30, pBar->GetThumbLength());
    // An inverted range: no thumb, position 0.
    pBar->SetRange({10, 5}, 7, 10);
    EXPECT_EQ(0, pBar->GetThumbLength());
    EXPECT_EQ(0, pBar->GetPosition());
    EXPECT_FALSE(pBar->HasRange());
    // The widest range keeps its arithmetic in range.
    pBar->SetRange({-2147483647 - 1, 2147483647}, 2147483647, 2147483647);
    // The span of this range is 2^32 - 1, too large for an int. At the last position the thumb
    // still has to end exactly at the end of the track.
    EXPECT_EQ(200 - pBar->GetThumbLength(), pBar->GetThumbOffset());
    EXPECT_TRUE(pBar->m_vPositions.empty());
}

TEST_F(ScrollBarTest, SetRangeStoresQuietly)
{
    TestScrollBar* pBar = new TestScrollBar(&GetFrame(), 200);
    pBar->SetRange({0, 1000}, 2000, 50);
    // The position asked for, 2000, is cut to the end of the range.
    EXPECT_EQ(1000, pBar->GetPosition());
    // Painting clears what the first SetRange marked dirty, so that anything found dirty
    // afterwards comes from the second call.
    GetFrame().Paint(true);
    // The same values change nothing, not even the screen.
    pBar->SetRange({0, 1000}, 1000, 50);
    EXPECT_TRUE(GetFrame().GetDirtyRects().empty());
    EXPECT_TRUE(pBar->m_vPositions.empty());
}

TEST_F(ScrollBarTest, WheelMovesTheThumbByPixels)
{
    TestScrollBar* pBar = new TestScrollBar(&GetFrame(), 200);
    // Page 1001 gives a thumb of 100, so 100 pixels are free.
    pBar->SetRange({0, 1000}, 100, 1001);
    ASSERT_EQ(100, pBar->GetThumbLength());
    ASSERT_EQ(10, pBar->GetThumbOffset());
    // 1000 units over 100 free pixels make 10 units a pixel. A turn of -120 moves the thumb 3
    // pixels, from 100 to 130; with flag 0x20 it moves 1 pixel, to 110.
    EXPECT_TRUE(pBar->Wheel(Point(50, 5), -120, 0));
    EXPECT_EQ(130, pBar->GetPosition());
    pBar->SetRange({0, 1000}, 100, 1001);
    pBar->Wheel(Point(50, 5), 120, 0x10);
    // With flag 0x10 the step is at least the 10 pixels that were left, so the position stops at
    // 0.
    EXPECT_EQ(0, pBar->GetPosition());
    pBar->SetRange({0, 1000}, 100, 1001);
    pBar->Wheel(Point(50, 5), -120, 0x20);
    EXPECT_EQ(110, pBar->GetPosition());
    // The SetRange calls that put the position back to 100 between the turns leave no entries.
    EXPECT_EQ((std::vector<int>{130, 0, 110}), pBar->m_vPositions);
}

TEST_F(ScrollBarTest, ArrowsStepATenthOfAPageAndRepeat)
{
    TestScrollBar* pBar = new TestScrollBar(&GetFrame(), 200);
    pBar->SetRange({0, 1000}, 500, 100);
    // The repeat takes the pointer from the platform and not from the press, so both have to be on
    // the arrow.
    Hold(Point(215, 5));
    EXPECT_TRUE(pBar->LeftDown(Point(215, 5), 0));
    EXPECT_EQ(pBar, GetFrame().GetCaptureWindow());
    EXPECT_EQ(4, pBar->GetDragMode());
    // The press itself steps at once, by a tenth of the page: 100 / 10 = 10.
    EXPECT_EQ(510, pBar->GetPosition());
    Tick(199);
    EXPECT_EQ(510, pBar->GetPosition());
    Tick(1);   // the first delay ends; the repeat starts
    Tick(100);
    // The end of the delay and the 100 ms after it add one step together, not two.
    EXPECT_EQ(520, pBar->GetPosition());
    // Off the arrow the repeat waits.
    Hold(Point(100, 5));
    Tick(100);
    EXPECT_EQ(520, pBar->GetPosition());
    pBar->LeftUp(Point(100, 5), 0);
    EXPECT_EQ(nullptr, GetFrame().GetCaptureWindow());
    EXPECT_EQ(0, pBar->GetDragMode());
    // The pointer is back on the arrow, so a timer that had survived LeftUp would now move the
    // position.
    Hold(Point(215, 5));
    Tick(500);
    EXPECT_EQ(520, pBar->GetPosition());

    // At the start the press reports the limit and the timers change nothing.
    pBar->SetRange({0, 1000}, 0, 100);
    Hold(Point(5, 5));
    pBar->LeftDown(Point(5, 5), 0);
    EXPECT_EQ((std::vector<int>{0}), pBar->m_vLimits);
    // These ticks pass the delay and further repeats; the limit is reported for the press only.
    Tick(200);
    Tick(300);
    EXPECT_EQ(0, pBar->GetPosition());
    EXPECT_EQ((std::vector<int>{0}), pBar->m_vLimits);
    pBar->LeftUp(Point(5, 5), 0);
}

TEST_F(ScrollBarTest, PagingStopsUnderThePointer)
{
    TestScrollBar* pBar = new TestScrollBar(&GetFrame(), 200);
    pBar->SetRange({0, 1000}, 0, 100);
    const int nThumb = pBar->GetThumbLength();
    // Press on the track at pixel 150.
    Hold(Point(160, 5));
    pBar->LeftDown(Point(160, 5), 0);
    // Mode 2 is paging towards the end; the press itself moves one page of 100.
    EXPECT_EQ(2, pBar->GetDragMode());
    EXPECT_EQ(100, pBar->GetPosition());
    Tick(200);
    // Twenty more pages would reach 2000, well past the end at 1000, so only the check against the
    // pointer can stop the thumb earlier.
    for (int i = 0; i < 20; ++i)
        Tick(100);
    // The thumb holds pixel 150 and went no further.
    const int nOffset = pBar->GetThumbOffset();
    EXPECT_LE(nOffset, 150);
    // The thumb covers nOffset to nOffset + nThumb - 1, both included.
    EXPECT_GE(nOffset + nThumb - 1, 150);
    EXPECT_LT(pBar->GetPosition(), 1000);
    pBar->LeftUp(Point(160, 5), 0);
}

TEST_F(ScrollBarTest, DraggingTheThumb)
{
    TestScrollBar* pBar = new TestScrollBar(&GetFrame(), 200);
    pBar->SetRange({0, 1000}, 0, 1001);
    ASSERT_EQ(100, pBar->GetThumbLength());
    // Track pixel 20, inside the thumb that covers 0 to 99, so the press starts a drag and does
    // not page.
    pBar->LeftDown(Point(30, 5), 0);
    EXPECT_EQ(1, pBar->GetDragMode());
    pBar->Move(Point(80, 5), 0);
    // 50 pixels at 10 units each. The pointer is then taken far beyond the bar, and the position
    // stops at the end of the range.
    EXPECT_EQ(500, pBar->GetPosition());
    pBar->Move(Point(400, 5), 0);
    EXPECT_EQ(1000, pBar->GetPosition());
    pBar->LeftUp(Point(400, 5), 0);
    // The button is up, so this move is ignored and adds no entry to the log.
    pBar->Move(Point(30, 5), 0);
    EXPECT_EQ(1000, pBar->GetPosition());
    EXPECT_EQ((std::vector<int>{500, 1000}), pBar->m_vPositions);
}

TEST_F(ScrollBarTest, NothingToScroll)
{
    TestScrollBar* pBar = new TestScrollBar(&GetFrame(), 200);
    pBar->SetRange({5, 5}, 5, 10);
    pBar->LeftDown(Point(5, 5), 0);
    pBar->LeftDown(Point(215, 5), 0);
    pBar->LeftDown(Point(100, 5), 0);
    // With a single possible position the arrows only report their limit, 0 at the start and 1 at
    // the end. The press on the track reports nothing, and none of the three takes the capture.
    EXPECT_EQ((std::vector<int>{0, 1}), pBar->m_vLimits);
    EXPECT_EQ(nullptr, GetFrame().GetCaptureWindow());
    pBar->Wheel(Point(100, 5), -1200, 0);
    EXPECT_EQ(5, pBar->GetPosition());
    EXPECT_TRUE(pBar->m_vPositions.empty());
}

} // namespace
