/*
 * Drives a 200 x 100 control curve with made-up mouse, wheel and key events, then checks the
 * points, hook counts, readouts and pixels that result. PointCurve only counts its hooks, so a
 * commit or the end of a drag shows up as a number. ControlCurveTest creates the curve on request,
 * which leaves a test time to change the palette or drop the images first; HandleTest and
 * DrawingTest build on it. Coordinates are pixels with y growing downwards. Shift and Command
 * reach the events as flags 0x10 and 0x20, while selection calls and drawing read the scripted
 * state in m_keys.
 */
#include "CurveTestSupport.h"

#include "ui/core/Text.h"
#include "ui/graphics/Images.h"

namespace {

using UI::Point;

// A curve that counts its hooks.
class PointCurve : public UI::OrvaneControlCurve {
public:
    PointCurve(UI::Frame* pFrame, const char* pName = "Point Curve")
        : UI::OrvaneControlCurve(pFrame, nullptr, pName, false, nullptr)
    {
    }

    // These overrides store nothing, so an edit shows only in the point itself and in the commit
    // count.
    void CommitEdit() override { ++m_nCommits; }
    void OnSelectionChanged() override { ++m_nSelectionHooks; }
    void OnDragStart(int) override { ++m_nDragStarts; }
    void OnDragEnd(int) override { ++m_nDragEnds; }

    std::shared_ptr<UI::OrvaneControlPoint> Add(int x, int y)
    {
        auto p = std::make_shared<UI::OrvaneControlPoint>();
        p->m_ptPosition = Point(x, y);
        // An invalid index appends, so points get the indices 0, 1, 2 in the order they are added;
        // the tests rely on that.
        InsertPoint(p, checked_value<unsigned>());
        return p;
    }

    int m_nCommits = 0;
    int m_nSelectionHooks = 0;
    int m_nDragStarts = 0;
    int m_nDragEnds = 0;
};

class ControlCurveTest : public CurveTest::CurveFixture {
protected:
    PointCurve& MakeCurve()
    {
        // No test deletes this curve; it is created with the frame as its parent. Images and tints
        // are in place once MakeCurve returns, so palette and resource changes have to come before
        // the call.
        m_pCurve = new PointCurve(&GetFrame());
        m_pCurve->SetRect(0, 0, 200, 100);
        return *m_pCurve;
    }

    PointCurve* m_pCurve = nullptr;
};

TEST_F(ControlCurveTest, SelectionKeepsItsIndexInsideTheList)
{
    PointCurve& curve = MakeCurve();
    curve.Add(20, 50);
    curve.Add(60, 50);
    int nSignals = 0;
    // Declared after nSignals and so destroyed before it, because the lambda holds a reference to
    // the counter and the curve outlives the test body.
    ScopedConnection c = curve.m_sigSelectedXChanged.connect([&](checked_value<int>) { ++nSignals; });
    // An index at or past the end selects nothing.
    curve.SetSelectedPoint(2u, true);
    EXPECT_FALSE(curve.m_uSelected.IsValid());
    EXPECT_EQ(curve.m_nSelectionHooks, 0);
    curve.SetSelectedPoint(1u, true);
    EXPECT_EQ(curve.m_uSelected, checked_value<unsigned>(1u));
    // Selecting the point that is already primary must be silent: the hook and the signal both
    // stay at one.
    curve.SetSelectedPoint(1u, true);
    EXPECT_EQ(curve.m_nSelectionHooks, 1);
    EXPECT_EQ(nSignals, 1);
    // Inserting before the primary point keeps the same point primary.
    const auto pPrimary = curve.GetPoint(1);
    auto pFirst = std::make_shared<UI::OrvaneControlPoint>();
    // The primary selection is held as an index, so an insertion at 0 has to shift it from 1 to 2
    // to stay on the same point.
    curve.InsertPoint(pFirst, 0u);
    EXPECT_EQ(curve.m_uSelected, checked_value<unsigned>(2u));
    EXPECT_EQ(curve.GetPoint(2), pPrimary);
    // An index past the end yields an empty rectangle instead of failing.
    EXPECT_EQ(curve.GetPointRect(7), UI::Rect());
    curve.RemoveAllPoints(true);
    EXPECT_FALSE(curve.m_uSelected.IsValid());
    EXPECT_EQ(curve.GetPointCount(), 0u);
}

TEST_F(ControlCurveTest, ClickingOutsideTheMultiSelectionClearsItUnlessShiftIsHeld)
{
    PointCurve& curve = MakeCurve();
    for (int x : {20, 60, 100}) curve.Add(x, 50);
    curve.GetPoint(0)->m_bSelected = curve.GetPoint(1)->m_bSelected = true;
    // SetSelectedPoint takes no event flags, so Shift has to come from the platform's key state.
    m_keys.m_bShift = true;
    curve.SetSelectedPoint(2u, true);
    EXPECT_TRUE(curve.GetPoint(0)->m_bSelected);
    m_keys.m_bShift = false;
    // Point 1 belongs to the multi-selection, so making it primary keeps the flags of points 0 and
    // 1 even without Shift.
    curve.SetSelectedPoint(1u, true);
    EXPECT_TRUE(curve.GetPoint(0)->m_bSelected);
    // An invalid index stands for a click on no point, and without Shift that drops the whole
    // multi-selection.
    curve.SetSelectedPoint(checked_value<unsigned>(), true);
    EXPECT_FALSE(curve.GetPoint(0)->m_bSelected);
    EXPECT_FALSE(curve.GetPoint(1)->m_bSelected);
}

TEST_F(ControlCurveTest, ReadoutsStayNearTheEdges)
{
    PointCurve& curve = MakeCurve();
    // One point close to the bottom edge and one in the top left corner, so that the readouts have
    // to be pushed back inside the 200 x 100 area.
    curve.Add(100, 95);
    curve.Add(3, 2);
    for (unsigned n = 0; n < 4; ++n) curve.SetReadoutText(n, String("text"));
    // No primary point: all hidden, text or not.
    for (unsigned n = 0; n < 4; ++n) EXPECT_FALSE(curve.GetReadout(n)->IsVisible()) << n;
    UI::Text& x = *curve.GetReadout(0);
    UI::Text& y = *curve.GetReadout(1);
    UI::Text& hx = *curve.GetReadout(2);
    const int h = y.GetHeight();
    curve.SetSelectedPoint(0u, true);
    EXPECT_TRUE(x.IsVisible());
    EXPECT_EQ(x.GetRect().top, 100 - x.GetHeight());
    // The x readout starts 10 pixels right of the point, at 110, unless its width would carry it
    // past the right edge at 200.
    EXPECT_EQ(x.GetRect().left, std::min(110, 200 - x.GetWidth()));
    EXPECT_EQ(y.GetRect().left, 200 - y.GetWidth());
    // The y readout stops one line above the bottom, which leaves the last line to the x readout.
    // If both were 12 high, y would cover rows 76 to 87 and x rows 88 to 99.
    EXPECT_EQ(y.GetRect().top, 100 - 2 * h);
    EXPECT_FALSE(hx.IsVisible());
    curve.SetSelectedPoint(1u, true);
    // For the point at row 2 the y readout is held a line height plus 10 below the top edge.
    EXPECT_EQ(y.GetRect().top, h + 10);
    // Readout 2 has had its text since the start but stays hidden until its active flag is set as
    // well.
    curve.m_readoutActive[2] = true;
    curve.SetReadoutText(2, String("q"));
    EXPECT_EQ(hx.GetRect().left, 3 + 10);
    EXPECT_EQ(hx.GetRect().top, std::max(2 + 10, hx.GetHeight() + 10));
}

// A primary point at (100, 50) with both handle pairs.
class HandleTest : public ControlCurveTest {
protected:
    void SetUp() override
    {
        // The handle tests aim at pixels that depend on the image sizes; a fatal failure in SetUp
        // keeps the test body from running without them.
        ASSERT_TRUE(m_bImages);
        PointCurve& curve = MakeCurve();
        m_pPoint = curve.Add(100, 50);
        // A handle pair exists when its minimum does not exceed its maximum. Left and right share
        // the single length m_nXHandle, top and bottom share m_nYHandle.
        m_pPoint->m_nXHandleMin = 0;
        m_pPoint->m_nXHandleMax = 40;
        m_pPoint->m_nYHandleMin = 0;
        m_pPoint->m_nYHandleMax = 30;
        m_pPoint->m_nXHandle = 20;
        m_pPoint->m_nYHandle = 15;
        curve.SetSelectedPoint(0u, true);
    }

    std::shared_ptr<UI::OrvaneControlPoint> m_pPoint;
};

// A move to the press point changes nothing and the release commits
// nothing; from there a handle follows the pointer pixel for pixel.
TEST_F(HandleTest, HandlesWinOverThePointAndFollowThePointerFromThePress)
{
    PointCurve& curve = *m_pCurve;
    // The press points below go 2 pixels beyond the handle's length. With a length of 15 the top
    // handle is drawn on rows 30 to 34, and 50 - 15 - 2 = 33 falls inside it.
    const int Ht = curve.m_imgHandleTop->m_nHeight;
    const int Wl = curve.m_imgHandleLeft->m_nWidth;
    ASSERT_EQ(Ht, 5);
    ASSERT_EQ(Wl, 5);
    const struct {
        Point press;
        UI::OrvaneControlCurve::DragType type;
        Point outward;
    } cases[] = {
        {Point(100, 50 - 15 - 2), UI::OrvaneControlCurve::DragTopHandle, Point(0, -1)},
        {Point(100, 50 + 15 + 2), UI::OrvaneControlCurve::DragBottomHandle, Point(0, 1)},
        {Point(100 - 20 - 2, 50), UI::OrvaneControlCurve::DragLeftHandle, Point(-1, 0)},
        {Point(100 + 20 + 2, 50), UI::OrvaneControlCurve::DragRightHandle, Point(1, 0)},
        {Point(105, 55), UI::OrvaneControlCurve::DragPoint, Point(1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The second round adds Command, which scales the pointer's travel down; a travel of zero
        // has to leave everything in place on both paths.
        for (unsigned uFlags : {0x02u, 0x22u}) {
            // The case before ended with a real one-pixel drag, so lengths and position are put
            // back or this press would miss its target.
            m_pPoint->m_nXHandle = 20;
            m_pPoint->m_nYHandle = 15;
            m_pPoint->m_ptPosition = Point(100, 50);
            const int nCommits = curve.m_nCommits;
            ASSERT_TRUE(curve.LeftDown(c.press, 0x02));
            EXPECT_EQ(curve.m_dragType, c.type);
            curve.Move(c.press, uFlags);
            EXPECT_EQ(m_pPoint->m_ptPosition, Point(100, 50));
            EXPECT_EQ(m_pPoint->m_nXHandle, 20);
            EXPECT_EQ(m_pPoint->m_nYHandle, 15);
            EXPECT_FALSE(curve.LeftUp(c.press, 0));
            EXPECT_EQ(curve.m_nCommits, nCommits);
        }
        const int nCommits = curve.m_nCommits;
        ASSERT_TRUE(curve.LeftDown(c.press, 0x02));
        // One pixel outwards lengthens a handle by one on either side, 20 to 21 or 15 to 16. The
        // point was pressed at (105, 55) and goes to (101, 51), so it keeps its distance from the
        // pointer instead of jumping to it.
        curve.Move(Point(c.press.x + c.outward.x, c.press.y + c.outward.y), 0x02);
        if (c.type == UI::OrvaneControlCurve::DragPoint) {
            EXPECT_EQ(m_pPoint->m_ptPosition, Point(101, 51));
        } else if (c.type == UI::OrvaneControlCurve::DragTopHandle || c.type == UI::OrvaneControlCurve::DragBottomHandle) {
            EXPECT_EQ(m_pPoint->m_nYHandle, 16);
            EXPECT_TRUE(curve.m_readoutActive[3]);
        } else {
            EXPECT_EQ(m_pPoint->m_nXHandle, 21);
        }
        EXPECT_FALSE(curve.LeftUp(c.press, 0));
        EXPECT_EQ(curve.m_nCommits, nCommits + 1);
    }
    // Five cases with three presses each, two without travel and one with. The drag hooks fire
    // even when nothing moved, unlike CommitEdit.
    EXPECT_EQ(curve.m_nDragStarts, 15);
    EXPECT_EQ(curve.m_nDragEnds, 15);
}

TEST_F(ControlCurveTest, PointDragsFollowModifiersAndStopAtThePlot)
{
    PointCurve& curve = MakeCurve();
    auto p = curve.Add(100, 50);
    curve.SetSelectedPoint(0u, true);
    // Shift: one right and five down picks the vertical axis for the drag.
    ASSERT_TRUE(curve.LeftDown(Point(100, 50), 0x02));
    curve.Move(Point(101, 55), 0x12);
    EXPECT_EQ(p->m_ptPosition, Point(100, 55));
    // The pointer is now 30 right and 10 down of the press, yet x stays at 100: the axis is chosen
    // once and kept until the release.
    curve.Move(Point(130, 60), 0x12);
    EXPECT_EQ(p->m_ptPosition, Point(100, 60));
    curve.LeftUp(Point(130, 60), 0);
    EXPECT_EQ(curve.m_nCommits, 1);
    // Command: 25 pixels of pointer are 2 of the point.
    ASSERT_TRUE(curve.LeftDown(Point(100, 60), 0x02));
    curve.Move(Point(125, 60), 0x22);
    EXPECT_EQ(p->m_ptPosition, Point(102, 60));
    curve.LeftUp(Point(125, 60), 0);
    // Plain: the plot's margins hold the point between rows 10 and 89.
    ASSERT_TRUE(curve.LeftDown(Point(102, 60), 0x02));
    curve.Move(Point(102, -40), 0x02);
    EXPECT_EQ(p->m_ptPosition.y, 10);
    curve.Move(Point(102, 400), 0x02);
    // Row 89 is 100 - 10 - 1, the last row above a 10 pixel margin.
    EXPECT_EQ(p->m_ptPosition.y, 89);
    p->m_bLockX = true;
    // A lock set during a drag applies to the next move. The row is worked out from the press, 60
    // + (50 - 60) = 50, so the overshoot to row 400 leaves no trace.
    curve.Move(Point(150, 50), 0x02);
    EXPECT_EQ(p->m_ptPosition, Point(102, 50));
    curve.LeftUp(Point(150, 50), 0);
}

TEST_F(ControlCurveTest, ArrowKeysNudgeThePointAndTheReleaseCommitsOnce)
{
    PointCurve& curve = MakeCurve();
    auto p = curve.Add(100, 50);
    // Without a selection the keys are not the curve's.
    EXPECT_FALSE(curve.KeyDown(39, 0, false));
    // The press selects the point and takes the keyboard focus.
    ASSERT_TRUE(curve.LeftDown(Point(100, 50), 0x02));
    curve.LeftUp(Point(100, 50), 0);
    EXPECT_EQ(GetFrame().GetFocus(), &curve);
    EXPECT_EQ(curve.m_nCommits, 0);
    // Codes 37 to 40 are left, up, right and down. A plain key moves one pixel and Shift makes it
    // ten, and each step starts where the one before ended.
    const struct {
        int nKey;
        unsigned uFlags;
        Point expected;
    } steps[] = {
        {39, 0, Point(101, 50)}, {37, 0, Point(100, 50)}, {40, 0, Point(100, 51)},
        {38, 0, Point(100, 50)}, {39, 0x10, Point(110, 50)}, {38, 0x10, Point(110, 40)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nKey);
        EXPECT_TRUE(curve.KeyDown(step.nKey, step.uFlags, true));
        EXPECT_EQ(p->m_ptPosition, step.expected);
    }
    EXPECT_EQ(curve.m_nCommits, 0) << "a nudge commits at the key's release";
    // Six nudges are pending here and one release commits them together. The return value tells
    // whether there was anything to commit.
    EXPECT_TRUE(curve.KeyUp(38, 0));
    EXPECT_EQ(curve.m_nCommits, 1);
    EXPECT_FALSE(curve.KeyUp(38, 0)) << "nothing is left to commit";
    EXPECT_EQ(curve.m_nCommits, 1);
    // The plot's margin stops it; a key that moves nothing leaves nothing to commit.
    for (int n = 0; n < 5; ++n) curve.KeyDown(38, 0x10, true);
    // From row 40 three Shift steps reach row 10, and the other two change nothing.
    EXPECT_EQ(p->m_ptPosition.y, 10);
    curve.KeyUp(38, 0);
    EXPECT_EQ(curve.m_nCommits, 2);
    curve.KeyDown(38, 0, false);
    EXPECT_FALSE(curve.KeyUp(38, 0));
    // Other keys pass on.
    EXPECT_FALSE(curve.KeyDown(65, 0, false));
    // A press commits a nudge still held.
    curve.KeyDown(40, 0, false);
    // The nudge took the point from row 10 to 11, where this press lands. The commit comes with
    // the press, although the key was never released.
    ASSERT_TRUE(curve.LeftDown(Point(110, 11), 0x02));
    EXPECT_EQ(curve.m_nCommits, 3);
    curve.LeftUp(Point(110, 11), 0);
}

TEST_F(HandleTest, ArrowKeysLengthenTheHandlePressedLast)
{
    PointCurve& curve = *m_pCurve;
    // The right handle, 20 pixels right of the point.
    ASSERT_TRUE(curve.LeftDown(Point(122, 50), 0x02));
    ASSERT_EQ(curve.m_dragType, UI::OrvaneControlCurve::DragRightHandle);
    curve.LeftUp(Point(122, 50), 0);
    const int nCommits = curve.m_nCommits;
    const Point at = m_pPoint->m_ptPosition;
    curve.KeyDown(39, 0, false);
    EXPECT_EQ(m_pPoint->m_nXHandle, 21);
    // Left shortens the right handle, and Shift applies the factor of ten here too: 21 - 10 = 11.
    curve.KeyDown(37, 0x10, false);
    EXPECT_EQ(m_pPoint->m_nXHandle, 11);
    // Up and down still move the point itself.
    curve.KeyDown(40, 0, false);
    EXPECT_EQ(m_pPoint->m_ptPosition, Point(at.x, at.y + 1));
    EXPECT_EQ(m_pPoint->m_nXHandle, 11);
    // The handle and point changes of three key presses are pending, and this single release turns
    // them into one commit.
    curve.KeyUp(40, 0);
    EXPECT_EQ(curve.m_nCommits, nCommits + 1);
}

TEST_F(ControlCurveTest, OtherSelectedPointsFollowTheirOwnLocks)
{
    PointCurve& curve = MakeCurve();
    auto a = curve.Add(50, 50);
    auto b = curve.Add(150, 50);
    curve.SetSelectedPoint(0u, true);
    // Command-click toggles the neighbour without moving the primary selection.
    ASSERT_TRUE(curve.LeftDown(Point(150, 50), 0x22));
    EXPECT_TRUE(b->m_bSelected);
    EXPECT_EQ(curve.m_uSelected, checked_value<unsigned>(0u));
    curve.LeftUp(Point(150, 50), 0);
    // The drag below travels (10, 20). The neighbour takes the 10 and keeps its row, because a
    // follower obeys its own lock and not that of the dragged point.
    b->m_bLockY = true;
    ASSERT_TRUE(curve.LeftDown(Point(50, 50), 0x02));
    curve.Move(Point(60, 70), 0x02);
    EXPECT_EQ(a->m_ptPosition, Point(60, 70));
    EXPECT_EQ(b->m_ptPosition, Point(160, 50));
    curve.LeftUp(Point(60, 70), 0);
    // The neighbour has moved to x = 160, so the second toggle must press there; at 150 it would
    // no longer be centred on the point.
    ASSERT_TRUE(curve.LeftDown(Point(160, 50), 0x22));
    EXPECT_FALSE(b->m_bSelected);
}

TEST_F(ControlCurveTest, MarqueeEndingOnOnePointMakesItPrimary)
{
    PointCurve& curve = MakeCurve();
    curve.Add(30, 30);
    curve.Add(150, 70);
    curve.SetSelectedPoint(0u, true);
    checked_value<unsigned> last;
    // Keeps just the latest value, so the check after the release sees the final selection and not
    // the clearing done by the press.
    ScopedConnection c = curve.m_sigSelectionChanged.connect([&](checked_value<unsigned> u) { last = u; });
    ASSERT_TRUE(curve.LeftDown(Point(120, 50), 0x02));
    EXPECT_FALSE(curve.m_uSelected.IsValid());
    // The marquee now spans (120, 50) to (170, 80), which takes in the point at (150, 70) but not
    // the one at (30, 30).
    curve.Move(Point(170, 80), 0x02);
    EXPECT_TRUE(curve.GetPoint(1)->m_bSelected);
    EXPECT_FALSE(curve.GetPoint(0)->m_bSelected);
    EXPECT_FALSE(curve.LeftUp(Point(170, 80), 0));
    EXPECT_EQ(curve.m_uSelected, checked_value<unsigned>(1u));
    EXPECT_EQ(last, checked_value<unsigned>(1u));
    EXPECT_FALSE(curve.m_marqueeAnchor.IsValid());
}

TEST_F(ControlCurveTest, DragWhosePointWasRebuiltAwayMovesNothing)
{
    PointCurve& curve = MakeCurve();
    curve.Add(100, 50);
    curve.SetSelectedPoint(0u, true);
    ASSERT_TRUE(curve.LeftDown(Point(100, 50), 0x02));
    curve.RemoveAllPoints(true);
    // The new point takes over index 0 from the dragged one but must not inherit its drag.
    auto fresh = curve.Add(10, 20);
    EXPECT_TRUE(curve.Move(Point(140, 60), 0x02));
    EXPECT_EQ(fresh->m_ptPosition, Point(10, 20));
    // The drag still has to finish properly: the end hook runs once and the drag type is reset,
    // with nothing to commit.
    EXPECT_FALSE(curve.LeftUp(Point(140, 60), 0));
    EXPECT_EQ(curve.m_nDragEnds, 1);
    EXPECT_EQ(curve.m_nCommits, 0);
    EXPECT_EQ(curve.m_dragType, UI::OrvaneControlCurve::DragNone);
}

TEST_F(HandleTest, WheelStepsAreDeltaPlusOneOverOneHundredTwenty)
{
    PointCurve& curve = *m_pCurve;
    // Y range valid and no Command: the X handle.
    EXPECT_TRUE(curve.Wheel(Point(100, 50), 119, 0));
    EXPECT_EQ(m_pPoint->m_nXHandle, 21);
    EXPECT_TRUE(curve.m_readoutActive[2]);
    EXPECT_EQ(curve.m_nCommits, 1);
    // Command picks the Y handle and slows it down: two steps of 119 together take it from 15 to
    // 16.
    EXPECT_TRUE(curve.Wheel(Point(100, 50), 119, 0x20));
    EXPECT_TRUE(curve.Wheel(Point(100, 50), 119, 0x20));
    EXPECT_EQ(m_pPoint->m_nYHandle, 16);
    EXPECT_TRUE(curve.m_readoutActive[3]);
    EXPECT_FALSE(curve.m_readoutActive[2]);
    // A minimum above the maximum means no handles in that direction. With both pairs gone the
    // wheel event is left unhandled.
    m_pPoint->m_nXHandleMin = 1;
    m_pPoint->m_nXHandleMax = 0;
    m_pPoint->m_nYHandleMin = 1;
    m_pPoint->m_nYHandleMax = 0;
    EXPECT_FALSE(curve.Wheel(Point(100, 50), 120, 0));
    curve.SetSelectedPoint(checked_value<unsigned>(), true);
    EXPECT_FALSE(curve.Wheel(Point(100, 50), 120, 0));
}

// The point images of the generated masks, tinted from the palette.
class DrawingTest : public ControlCurveTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bImages);
        // Colours are ARGB. Fill, border and underlay each get a channel of their own, so a masked
        // pixel tells which image was drawn there.
        m_canvas.SetPaletteColor("ControlCurvePointSelectedFillColor", 0xffff0000u);
        m_canvas.SetPaletteColor("ControlCurvePointSelectedBorderColor", 0xff00ff00u);
        m_canvas.SetPaletteColor("ControlCurvePointSelectedUnderlayColor", 0x590000ffu);
        m_canvas.SetPaletteColor("ControlCurvePointUnselectedFillColor", 0xff808080u);
        m_canvas.SetPaletteColor("ControlCurveHandleColor", 0x80ffff00u);
        m_canvas.SetPaletteColor("ControlCurveTargetLineColor", 0x80ffffffu);
        m_canvas.SetPaletteColor("ControlCurveConnectionLineColor", 0x20000000u);
    }

    UI::DIBits::Ptr Points(PointCurve& curve)
    {
        UI::MemoryDrawContext dc("Points");
        dc.Resize(Point(curve.GetWidth(), curve.GetHeight()));
        dc.Clear();
        // DrawPoints is called on its own over cleared bits, so a pixel of zero means that no
        // point, handle, connection or marquee touched it.
        curve.DrawPoints(dc);
        return dc.GetBitsCopy();
    }
};

TEST_F(DrawingTest, PointImagesAreTintedInTheSharedCache)
{
    PointCurve& curve = MakeCurve();
    PointCurve other(&GetFrame(), "Other Curve");
    // Two curves get the very same image object, and the resource lookup returns it too, so a tint
    // applied to it is visible to every user of that image.
    EXPECT_EQ(curve.m_imgSelectedFill, other.m_imgSelectedFill);
    const UI::DIBits::Ptr pCached = UI::GetImageFromResource("UI/png/OrvaneControlCurve_Point_Selected_Fill.png", 0.0f);
    EXPECT_EQ(pCached, curve.m_imgSelectedFill);
    EXPECT_EQ(CurveTest::PixelAt(*pCached, 4, 4) & 0x00ffffffu, 0xff0000u);
    EXPECT_EQ(curve.m_alphaSelectedFill, 255);
    // Opacity is kept beside the image and not in its colour: the top byte of each palette entry
    // arrives here unchanged.
    EXPECT_EQ(curve.m_alphaSelectedUnderlay, 0x59);
    EXPECT_EQ(curve.m_alphaHandle, 0x80);
    const UI::DIBits::Ptr pHandle = UI::GetImageFromResource("UI/png/OrvaneControlCurve_Handle_Top.png", 0.0f);
    EXPECT_EQ(pHandle, other.m_imgHandleTop);
    EXPECT_EQ(CurveTest::PixelAt(*pHandle, 4, 4) & 0x00ffffffu, 0xffff00u);
    // The derived handles are private copies.
    EXPECT_NE(curve.m_imgHandleBottom, other.m_imgHandleBottom);
    curve.SetAlpha(128);
    curve.NotifyPaletteChanged(false);
    // 0x59 is 89, and 89 * 128 / 255 = 44.67, rounded to 45.
    EXPECT_EQ(curve.m_alphaSelectedUnderlay, 45);
}

TEST_F(DrawingTest, PointsAndHandlesSitWhereTheirImagesCentreThem)
{
    PointCurve& curve = MakeCurve();
    auto p = curve.Add(50, 50);
    p->m_nYHandleMin = 0;
    p->m_nYHandleMax = 30;
    p->m_nYHandle = 20;
    auto q = curve.Add(150, 50);
    p->m_bVisible = true;
    q->m_bVisible = false;
    curve.SetSelectedPoint(0u, true);
    const UI::DIBits::Ptr pBits = Points(curve);
    // Fill disc 9 x 9 centred on the point, red; the hidden point draws nothing.
    EXPECT_EQ(CurveTest::PixelAt(*pBits, 50, 50) & 0x00ffffffu, 0xff0000u);
    EXPECT_EQ(CurveTest::PixelAt(*pBits, 150, 50) & 0x00ffffffu, 0u);
    // The top handle 9 x 5 ends one row above y - dY; the bottom one starts one below y + dY.
    EXPECT_NE(CurveTest::PixelAt(*pBits, 50, 50 - 20 - 1) & 0x00ffff00u, 0u);
    EXPECT_EQ(CurveTest::PixelAt(*pBits, 50, 50 - 20 - 7) & 0x00ffffffu, 0u);
    // The bottom handle begins at row 71 and is 5 high, so row 72 is inside it. The mask leaves
    // out blue, so the underlay cannot satisfy the check.
    EXPECT_NE(CurveTest::PixelAt(*pBits, 50, 50 + 1 + 20 + 1) & 0x00ffff00u, 0u);
    // No X range: no left or right handles.
    EXPECT_EQ(CurveTest::PixelAt(*pBits, 30, 50) & 0x00ffffffu, 0u);
}

TEST_F(DrawingTest, ConnectionDotAndSelectionRectangle)
{
    PointCurve& curve = MakeCurve();
    curve.Add(10, 40);
    curve.Add(13, 43);
    curve.SetConnection(0u, 1u);
    curve.SetConnectionFraction(0.5f);
    // The point images would cover the pixels around (12, 42). Hiding them leaves the connection
    // dot alone, which does not depend on its ends being visible.
    for (const auto& p : curve.m_points) p->m_bVisible = false;
    const UI::DIBits::Ptr pBits = Points(curve);
    // The 7 x 7 dot centred at (12, 42): 1.5 rounded away from zero.
    EXPECT_GE(CurveTest::PixelAt(*pBits, 12, 42) & 0xffu, 0xe0u);
    EXPECT_NE(CurveTest::PixelAt(*pBits, 15, 42) & 0x00ffffffu, 0u);
    // Seven pixels centred on 12 cover columns 9 to 15, so 16 is the first clear one.
    EXPECT_EQ(CurveTest::PixelAt(*pBits, 16, 42) & 0x00ffffffu, 0u);
    // A connection missing its second end draws nothing.
    curve.SetConnection(0u, checked_value<unsigned>());
    curve.SetConnectionFraction(0.5f);
    EXPECT_EQ(CurveTest::PixelAt(*Points(curve), 12, 42) & 0x00ffffffu, 0u);

    curve.m_marqueeAnchor = Point(100, 50);
    // The rectangle runs from the anchor to the platform's current mouse position. While the two
    // coincide it has no size and is not drawn.
    m_keys.m_mouse = Point(100, 50);
    EXPECT_EQ(CurveTest::PixelAt(*Points(curve), 100, 50) & 0x00ffffffu, 0u);
    m_keys.m_mouse = Point(101, 50);
    EXPECT_NE(CurveTest::PixelAt(*Points(curve), 100, 50) & 0x00ffffffu, 0u);
}

TEST_F(ControlCurveTest, MissingImagesDrawNothingAndCountAsEmpty)
{
    // Has to happen before the curve is made, since the curve looks up its images while it is
    // being set up.
    m_resources.reset();
    m_canvas.SetPaletteColor("ControlCurvePointSelectedFillColor", 0xffff0000u);
    PointCurve& curve = MakeCurve();
    EXPECT_FALSE(curve.m_imgHandleTop);
    EXPECT_FALSE(curve.m_imgHandleLeft);
    auto p = curve.Add(50, 50);
    p->m_nYHandleMin = 0;
    p->m_nYHandleMax = 10;
    curve.SetSelectedPoint(0u, true);
    // Both ends may be the same point; this sends the connection dot through drawing without an
    // image as well.
    curve.SetConnection(0u, 0u);
    curve.SetConnectionFraction(0.0f);
    UI::MemoryDrawContext dc("Points");
    dc.Resize(Point(200, 100));
    dc.Clear();
    curve.DrawPoints(dc);
    EXPECT_EQ(CurveTest::PixelAt(*dc.GetBitsCopy(), 50, 50) & 0x00ffffffu, 0u);
    // Handles of no size: the y range reaches 10 + 0 + 2 above.
    EXPECT_EQ(curve.GetPointRect(0).top, 50 - 12);
    EXPECT_EQ(curve.GetPointRect(0).bottom, 50 + 12);
    // Two rows above the point still counts as the top handle, which is tested before the point.
    // Three rows below is past the handle's reach, so the point itself answers.
    EXPECT_EQ(curve.HitTestSelectedPoint(Point(50, 48)), UI::OrvaneControlCurve::DragTopHandle);
    EXPECT_EQ(curve.HitTestSelectedPoint(Point(50, 53)), UI::OrvaneControlCurve::DragPoint);
}


TEST_F(DrawingTest, NumberOverlaysArePrivateTintedCopiesAboveTheirPoint)
{
    m_canvas.SetPaletteColor("ControlCurveNumberOverlayColor", 0xff00ffffu);
    m_canvas.SetPaletteAlpha("ControlCurveSelectedNumberOverlayAlpha", 255);
    m_canvas.SetPaletteAlpha("ControlCurveUnselectedNumberOverlayAlpha", 128);
    PointCurve& curve = MakeCurve();
    auto p = curve.Add(50, 60);
    auto q = curve.Add(150, 60);
    // Overlay numbers count from zero, so 1 picks the second offset, (3, -1), and the second
    // image.
    p->m_uOverlayNumber = 1u;
    q->m_uOverlayNumber = 1u;
    curve.SetNumberOverlays({Point(0, 0), Point(3, -1)});
    ASSERT_EQ(curve.m_overlayImages.size(), 2u);
    ASSERT_TRUE(curve.m_overlayImages[1]);
    // Unlike the point images, the overlay is not the cached object, so its tint stays out of the
    // shared image.
    EXPECT_NE(curve.m_overlayImages[1], UI::GetImageFromResource("UI/png/ControlCurve_PointOverlay2.png", 0.0f));
    curve.SetSelectedPoint(0u, true);
    const UI::DIBits::Ptr pBits = Points(curve);
    // The digit 2 (file 2 for number 1) is 5 x 7; its top bar runs along
    // row y - 2 - 7 + offset.y from x - 2 + offset.x.
    const int nTop = 60 - 2 - 7 - 1;
    EXPECT_EQ(CurveTest::PixelAt(*pBits, 50 - 2 + 3, nTop) & 0x00ffffffu, 0x00ffffu);
    // Above it only the blue underlay shows.
    EXPECT_EQ(CurveTest::PixelAt(*pBits, 50 - 2 + 3, nTop - 1) & 0x00ffff00u, 0u);
    // The unselected point's overlay at half alpha.
    const uint32_t uHalf = CurveTest::PixelAt(*pBits, 150 - 2 + 3, nTop);
    // Blue 255 at alpha 128 over cleared bits gives about 128, with 2 allowed for rounding. Red
    // must be zero, so none of the grey unselected fill reaches this row.
    EXPECT_NEAR(int(uHalf & 0xffu), 128, 2);
    EXPECT_EQ((uHalf >> 16) & 0xffu, 0u);
}

} // namespace
