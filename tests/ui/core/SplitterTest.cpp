/*
 * Checks when a splitter reports a new position and how that position is calculated. Make builds a
 * parent and a splitter whose signals write into the fixture's log; most tests send mouse events
 * through the frame and then compare the log. Positions are relative to the parent, which starts
 * at frame row 10, and leave out the offset of the press within the bar.
 */
#include "UITestSupport.h"

#include "ui/core/Splitter.h"

#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;
using UI::Splitter;
using UITest::FrameTest;

class TestSplitter : public Splitter {
public:
    // Both signals write to one log, so the order of the reports can be checked. The log is held
    // by reference and must exist whenever a signal fires.
    TestSplitter(UI::Frame* pFrame, UI::Window* pParent, UI::Orientation orientation, bool bLive,
                 std::vector<std::string>& vLog)
        : Splitter(pFrame, pParent, "Splitter", orientation, bLive)
    {
        m_sigMoved.connect([&vLog, this](Splitter* pSplitter, int32_t nPosition) {
            vLog.push_back((pSplitter == this ? "moved " : "moved other ") + std::to_string(nPosition));
        });
        m_sigChanged.connect([&vLog]() { vLog.push_back("changed"); });
    }
    void Paint(UI::DrawContext&) override {}
};

class SplitterTest : public FrameTest {
protected:
    // A horizontal splitter (3 high) at y 40 of a parent at (0, 10).
    TestSplitter* Make(bool bLive, UI::Orientation orientation = UI::kOrientationVertical)
    {
        UI::Window* pParent = new UI::Window(&GetFrame(), nullptr, "Parent");
        pParent->SetRect(0, 10, 200, 90);
        TestSplitter* pSplitter = new TestSplitter(&GetFrame(), pParent, orientation, bLive, m_vLog);
        // The bar keeps its own thickness of 3, so the height of 50 takes effect just for
        // kOrientationHorizontal.
        pSplitter->SetRect(0, 40, 200, 50);
        return pSplitter;
    }
    bool Mouse(int nKind, int x, int y) { return GetFrame().OnMouseEvent(nKind, Point(x, y), 0, 0); }

    std::vector<std::string> m_vLog;
};

TEST_F(SplitterTest, WithoutLiveUpdatesOnlyTheReleaseReports)
{
    TestSplitter* pSplitter = Make(false);
    // Frame row 51 is one row inside the bar.
    EXPECT_TRUE(Mouse(0, 20, 51));
    EXPECT_TRUE(pSplitter->IsDragging());
    EXPECT_EQ(GetFrame().GetCaptureWindow(), pSplitter);
    EXPECT_TRUE(Mouse(1, 20, 51));
    // 51 - 10 for the parent - 1 for the grab = 40: a release reports even though nothing moved.
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"moved 40", "changed"}));
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    EXPECT_FALSE(pSplitter->IsDragging());

    m_vLog.clear();
    EXPECT_TRUE(Mouse(0, 20, 51));
    EXPECT_TRUE(Mouse(6, 20, 61));
    EXPECT_TRUE(Mouse(6, 20, 21));
    EXPECT_TRUE(m_vLog.empty());
    // The bar never moves itself; the report keeps the grab offset.
    EXPECT_TRUE(Mouse(1, 20, 21));
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"moved 10", "changed"}));
    EXPECT_EQ(pSplitter->GetRect().top, 40);
}

TEST_F(SplitterTest, LiveUpdatesReportEveryMoveAndNotTheRelease)
{
    TestSplitter* pSplitter = Make(true);
    EXPECT_TRUE(Mouse(0, 20, 51));
    EXPECT_TRUE(Mouse(6, 20, 61));
    EXPECT_TRUE(Mouse(6, 20, 48));
    EXPECT_TRUE(Mouse(1, 20, 48));
    // 61 - 10 - 1 = 50 and 48 - 10 - 1 = 37, each measured from the press and not from the move
    // before.
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"moved 50", "changed", "moved 37", "changed"}));
    EXPECT_FALSE(pSplitter->IsDragging());
}

TEST_F(SplitterTest, MovesWithoutAPressAreNotHandled)
{
    TestSplitter* pSplitter = Make(true);
    EXPECT_FALSE(pSplitter->Move(Point(5, 1), 0));
    // The capture alone is no drag either.
    GetFrame().SetMouseCapture(pSplitter);
    EXPECT_FALSE(pSplitter->Move(Point(5, 1), 0));
    // A release swallows the event and ends any drag.
    EXPECT_TRUE(pSplitter->LeftUp(Point(5, 1), 0));
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    EXPECT_TRUE(pSplitter->LeftDown(Point(5, 1), 0));
    GetFrame().ReleaseMouseCapture();
    // A drag needs both the press and the capture; once the capture is lost, moves are refused and
    // nothing is reported.
    EXPECT_FALSE(pSplitter->Move(Point(5, 11), 0));
    EXPECT_TRUE(m_vLog.empty());
}

TEST_F(SplitterTest, TheThicknessIsFixedAndTheCursorFollowsTheOrientation)
{
    TestSplitter* pVertical = Make(true, UI::kOrientationVertical);
    EXPECT_EQ(pVertical->GetRect(), Rect(0, 199, 40, 42));
    EXPECT_EQ(pVertical->GetCursor(), UI::Cursor(5, 0));
    TestSplitter* pHorizontal = Make(false, UI::kOrientationHorizontal);
    EXPECT_EQ(pHorizontal->GetRect(), Rect(0, 2, 40, 89));
    pHorizontal->SetRect(30, 0, 80, 20);
    EXPECT_EQ(pHorizontal->GetRect(), Rect(30, 32, 0, 19));
    EXPECT_EQ(pHorizontal->GetCursor(), UI::Cursor(7, 0));

    // Left and right: the x coordinate counts, from the left edge.
    EXPECT_TRUE(Mouse(0, 31, 15));
    // 45 - 1 = 44, as the press at column 31 was one column inside the bar. Row 99 plays no part.
    EXPECT_TRUE(Mouse(1, 45, 99));
    EXPECT_EQ(m_vLog, (std::vector<std::string>{"moved 44", "changed"}));
}

} // namespace
