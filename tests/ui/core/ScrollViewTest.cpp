/*
 * Checks how a scrolling container lays out its entries, decides which bars to show, clamps its
 * scroll position and passes on wheel and splitter input. MakeView puts a bar factory into the
 * canvas hooks and builds a parent with a view; Stack fills the view with square windows. The
 * tests then compare rectangles, visibility and positions with values worked out for bars 15
 * pixels thick. Mouse input goes through the frame by coordinates, so the windows under a point
 * decide who gets it.
 */
#include "UITestSupport.h"

#include "ui/core/ScrollBar.h"
#include "ui/core/ScrollView.h"
#include "ui/core/Splitter.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DIBits.h"

#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;
using UI::ScrollView;
using UI::Window;
using UITest::FrameTest;

// 15 pixels thick, 15-pixel arrows at both ends, the track between.
class TestScrollBar : public UI::ScrollBar {
public:
    TestScrollBar(UI::Frame* pFrame, Window* pParent, const String& name, int nOrientation)
        : UI::ScrollBar(pFrame, pParent, name, nOrientation)
    {
        SetRect(0, 0, 15, 15);
    }
    Rect GetDecrementArrowRect() override
    {
        // Rect takes left, right, top, bottom, all inclusive, so 0 to 14 is 15 pixels. This arrow
        // sits at the bar's origin, so both orientations share one rectangle.
        return Rect(0, 14, 0, 14);
    }
    Rect GetIncrementArrowRect() override
    {
        return GetOrientation() == 1 ? Rect(0, 14, GetHeight() - 15, GetHeight() - 1)
                                     : Rect(GetWidth() - 15, GetWidth() - 1, 0, 14);
    }
    Rect GetTrackRect() override
    {
        return GetOrientation() == 1 ? Rect(0, 14, 15, GetHeight() - 16) : Rect(15, GetWidth() - 16, 0, 14);
    }
    int GetMinThumbLength() override { return 4; }
};

// Global because MakeBar is a free function with no fixture to write to. The fixture's constructor
// clears it, so entries come from the current test alone.
std::vector<std::string> g_vBarsMade;

Window* MakeBar(UI::Frame* pFrame, Window* pParent, const String& name, int nOrientation)
{
    g_vBarsMade.push_back(std::string(name.CString()) + " " + std::to_string(nOrientation));
    return new TestScrollBar(pFrame, pParent, name, nOrientation);
}

// Records the wheel events that reach it, and takes them.
class WheelWindow : public Window {
public:
    using Window::Window;
    bool Wheel(const Point&, int nDelta, unsigned) override
    {
        m_vDeltas.push_back(nDelta);
        return true;
    }
    std::vector<int> m_vDeltas;
};

// Painting is left empty, as these tests look at geometry and mouse handling. SplitterTest.cpp has
// a class of the same name; the unnamed namespaces keep the two apart.
class TestSplitter : public UI::Splitter {
public:
    using UI::Splitter::Splitter;
    void Paint(UI::DrawContext&) override {}
};

class ScrollViewTest : public FrameTest {
protected:
    ScrollViewTest() { g_vBarsMade.clear(); }

    // A view of w x h at (0, 0) under a parent that takes wheel events.
    ScrollView* MakeView(int nMode, int nHorizontalPolicy, int nVerticalPolicy, int w, int h, bool bWithBars = true)
    {
        // Set before the view is constructed, so that the factory is in place when the view asks
        // for its bars. A null hook gives a view without bars.
        m_canvas.GetCreationHooks().m_pCreateScrollBar = bWithBars ? &MakeBar : nullptr;
        m_pParent = new WheelWindow(&GetFrame(), nullptr, "Parent");
        m_pParent->SetRect(0, 0, 200, 100);
        // The bars derive their names from "List", as in "List Vertical ScrollBar". The last
        // argument is the border colour; left empty, no border narrows the content.
        ScrollView* pView = new ScrollView(&GetFrame(), m_pParent, "List", nMode, nHorizontalPolicy,
                                           nVerticalPolicy, nullptr, nullptr, checked_value<uint32_t>());
        pView->SetRect(0, 0, w, h);
        return pView;
    }
    // Stacked windows of the given height (vertical stack) or width.
    std::vector<Window*> Stack(ScrollView* pView, int nCount, int nSize)
    {
        std::vector<Window*> vWindows;
        for (int i = 0; i < nCount; ++i) {
            Window* pWindow = new Window(&GetFrame(), pView, String("Item %1").Arg(i));
            pWindow->SetRect(0, 0, nSize, nSize);
            // Inserting at the current count appends. The two empty values mean no minimum and no
            // maximum size.
            pView->InsertContent(pView->GetContentCount(), pWindow, checked_value<int>(), checked_value<int>());
            vWindows.push_back(pWindow);
        }
        return vWindows;
    }
    // Kind 7 is the wheel event. The result tells whether a window under the point, or a parent of
    // it, took the event.
    bool Wheel(int x, int y, uint32_t uFlags, int nDelta = -120)
    {
        return GetFrame().OnMouseEvent(7, Point(x, y), uFlags, nDelta);
    }

    WheelWindow* m_pParent = nullptr;
};

// Converts position and size to Rect's inclusive edges: At(85, 0, 15, 50) is Rect(85, 99, 0, 49).
Rect At(int x, int y, int w, int h)
{
    return Rect(x, x + w - 1, y, y + h - 1);
}

TEST_F(ScrollViewTest, AVerticalStackWithABarWiderThanTheSlack)
{
    // Policy 0 shows a bar when it is needed, 1 keeps it hidden, 2 keeps it shown.
    ScrollView* pView = MakeView(ScrollView::kVerticalStack, 0, 0, 100, 50);
    const std::vector<Window*> vItems = Stack(pView, 3, 20);
    EXPECT_EQ(g_vBarsMade, (std::vector<std::string>{"List Horizontal ScrollBar 0", "List Vertical ScrollBar 1"}));
    // Three windows of 20 make 60 rows, and a vertical stack counts one more. 61 rows exceed the
    // view's 50, so the vertical bar shows and takes 15 of the 100 columns. The scroll limit is 61
    // - 50 = 11.
    EXPECT_EQ(pView->GetContentSize(), Point(85, 61));
    UI::ScrollBar* pBar = pView->GetVerticalBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pBar->IsVisible());
    EXPECT_EQ(pBar->GetRect(), At(85, 0, 15, 50));
    EXPECT_EQ(pBar->GetMin(), 0);
    EXPECT_EQ(pBar->GetMax(), 11);
    EXPECT_EQ(pBar->GetPageSize(), 50);
    EXPECT_FALSE(pView->GetHorizontalBar()->IsVisible());
    // The bars lie above the content.
    EXPECT_EQ(pView->GetChild(pView->GetChildCount() - 1), pBar);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vItems[i]->GetRect(), At(0, 20 * i, 85, 20));
        // The third is shown whole with only its top 10 rows inside.
        EXPECT_TRUE(vItems[i]->IsVisible());
    }
    pView->ScrollTo(Point(0, 100));
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 11));
    EXPECT_EQ(pBar->GetPosition(), 11);
    EXPECT_EQ(vItems[0]->GetRect(), At(0, -11, 85, 20));
    // 40 - 11 = 29, so the last window ends at row 48 and the content's extra row fills row 49.
    EXPECT_EQ(vItems[2]->GetRect(), At(0, 29, 85, 20));
    pView->ScrollTo(Point(-5, -5));
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 0));
}

TEST_F(ScrollViewTest, WithoutBarsFromTheHookTheViewScrollsAndLeavesTheWheelToTheParent)
{
    ScrollView* pView = MakeView(ScrollView::kVerticalStack, 0, 0, 100, 50, false);
    const std::vector<Window*> vItems = Stack(pView, 3, 20);
    EXPECT_EQ(pView->GetHorizontalBar(), nullptr);
    EXPECT_EQ(pView->GetVerticalBar(), nullptr);
    // A missing bar counts hidden and 0 wide.
    EXPECT_EQ(pView->GetContentSize(), Point(100, 61));
    EXPECT_EQ(vItems[1]->GetRect(), At(0, 20, 100, 20));
    pView->ScrollBy(0, 100);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 11));
    // Wheel scrolling works through the vertical bar, so a view without one lets the event go on
    // to its parent.
    EXPECT_TRUE(Wheel(10, 10, 0));
    EXPECT_EQ(m_pParent->m_vDeltas, std::vector<int>{-120});
}

TEST_F(ScrollViewTest, EmptyStacksAndTheirContentSize)
{
    ScrollView* pVertical = MakeView(ScrollView::kVerticalStack, 0, 0, 100, 50);
    // Even without entries the vertical stack counts its extra row; the horizontal stack has no
    // such extra and is 0 wide.
    EXPECT_EQ(pVertical->GetContentSize(), Point(100, 1));
    ScrollView* pHorizontal = MakeView(ScrollView::kHorizontalStack, 0, 0, 100, 50);
    EXPECT_EQ(pHorizontal->GetContentSize(), Point(0, 50));
    // The stack modes compute the size themselves.
    pHorizontal->SetContentSize(Point(500, 500));
    EXPECT_EQ(pHorizontal->GetContentSize(), Point(0, 50));
    EXPECT_FALSE(pHorizontal->GetHorizontalBar()->IsVisible());

    // Left to right: heights stretched to the view, widths kept.
    const std::vector<Window*> vItems = Stack(pHorizontal, 3, 40);
    // 3 x 40 = 120 columns overflow the view's 100. The horizontal bar then takes 15 of the 50
    // rows and leaves 35 for the windows.
    EXPECT_EQ(pHorizontal->GetContentSize(), Point(120, 35));
    EXPECT_EQ(vItems[2]->GetRect(), At(80, 0, 40, 35));
    EXPECT_EQ(pHorizontal->GetHorizontalBar()->GetRect(), At(0, 35, 100, 15));
    EXPECT_EQ(pHorizontal->GetHorizontalBar()->GetMax(), 20);
}

TEST_F(ScrollViewTest, BarPoliciesInTheFreeMode)
{
    struct Case {
        int nHorizontal, nVertical;
        Point content;
        bool bShowH, bShowV;
        Point maxScroll;
    };
    // View 100 x 50, bars 15 thick.
    const Case cases[] = {
        {0, 0, Point(80, 40), false, false, Point(0, 0)},
        {0, 0, Point(100, 50), false, false, Point(0, 0)},
        {0, 0, Point(90, 60), true, true, Point(5, 25)},
        {0, 0, Point(120, 40), true, true, Point(35, 5)},
        {2, 2, Point(10, 10), true, true, Point(0, 0)},
        // Never shown, yet scrolled within the content.
        {1, 1, Point(500, 500), false, false, Point(400, 450)},
        {1, 0, Point(500, 60), false, true, Point(415, 10)},
        {0, 1, Point(120, 500), true, false, Point(20, 465)},
        {2, 0, Point(50, 40), true, true, Point(0, 5)},
    };
    // A bar shown for one direction shortens the view in the other, which may call for the second
    // bar. With 90 x 60, 60 rows exceed 50, so the vertical bar shows; that leaves 85 columns for
    // 90, so the horizontal bar shows too and leaves 35 rows. The limit is then (90 - 85, 60 - 35)
    // = (5, 25). Content of 100 x 50 fits exactly and needs neither bar.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nHorizontal << c.nVertical << " " << c.content.x << "x" << c.content.y);
        ScrollView* pView = MakeView(ScrollView::kFree, c.nHorizontal, c.nVertical, 100, 50);
        pView->SetContentSize(c.content);
        EXPECT_EQ(pView->GetContentSize(), c.content);
        EXPECT_EQ(pView->GetHorizontalBar()->IsVisible(), c.bShowH);
        EXPECT_EQ(pView->GetVerticalBar()->IsVisible(), c.bShowV);
        pView->ScrollTo(Point(100000, 100000));
        EXPECT_EQ(pView->GetScrollPos(), c.maxScroll);
        // With both bars shown, each stops short of the other and leaves the 15 x 15 corner free.
        // The page sizes shrink to the visible 85 x 35.
        if (c.bShowH && c.bShowV) {
            EXPECT_EQ(pView->GetHorizontalBar()->GetRect(), At(0, 35, 85, 15));
            EXPECT_EQ(pView->GetVerticalBar()->GetRect(), At(85, 0, 15, 35));
            EXPECT_EQ(pView->GetHorizontalBar()->GetPageSize(), 85);
            EXPECT_EQ(pView->GetVerticalBar()->GetPageSize(), 35);
        }
        delete m_pParent;
    }
}

TEST_F(ScrollViewTest, ShrinkingTheContentOrGrowingTheViewPullsTheScrollBack)
{
    ScrollView* pView = MakeView(ScrollView::kFree, 1, 1, 100, 50);
    pView->SetContentSize(Point(300, 300));
    pView->ScrollTo(Point(150, 200));
    pView->SetContentSize(Point(200, 220));
    // The limits are now 200 - 100 = 100 and 220 - 50 = 170, both below the old position.
    EXPECT_EQ(pView->GetScrollPos(), Point(100, 170));
    pView->SetRect(0, 0, 150, 100);
    EXPECT_EQ(pView->GetScrollPos(), Point(50, 120));
}

TEST_F(ScrollViewTest, ScrollRangeIntoViewMovesAsLittleAsNeeded)
{
    struct Case {
        int nStart;
        int nFirst, nLast;
        int nExpected;
    };
    // Content 200 high in a 50-pixel view.
    const Case cases[] = {
        {0, 60, 69, 20},     {0, 30, 39, 0},     {100, 20, 89, 40}, {100, 90, 109, 90},
        {100, 120, 200, 120}, {0, 180, 199, 150}, {0, 300, 309, 150}, {100, -40, -30, 0},
    };
    // From 0 the view shows rows 0 to 49. Range 60 to 69 needs its last row at the bottom edge: 69
    // - 49 = 20. Range 20 to 89 is longer than the view; coming from 100, the nearest position
    // that fills the view with it is 89 - 49 = 40. Range 300 to 309 would ask for 260 and is held
    // at 200 - 50 = 150.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nStart << ": " << c.nFirst << "..." << c.nLast);
        ScrollView* pView = MakeView(ScrollView::kFree, 1, 0, 100, 50);
        pView->SetContentSize(Point(85, 200));
        pView->ScrollTo(Point(0, c.nStart));
        pView->ScrollRangeIntoView(std::make_pair(0, 0), std::make_pair(c.nFirst, c.nLast));
        EXPECT_EQ(pView->GetScrollPos(), Point(0, c.nExpected));
        delete m_pParent;
    }
}

TEST_F(ScrollViewTest, ScrollingAStackShowsOnlyWindowsInView)
{
    ScrollView* pView = MakeView(ScrollView::kVerticalStack, 1, 0, 100, 50);
    const std::vector<Window*> vItems = Stack(pView, 10, 20);
    EXPECT_EQ(pView->GetContentSize(), Point(85, 201));
    pView->ScrollContentIntoView(vItems[5]);
    // Window 5 covers content rows 100 to 119, so its last row meets the bottom edge at 119 - 49 =
    // 70.
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 70));
    EXPECT_EQ(vItems[5]->GetRect(), At(0, 30, 85, 20));
    // At position 70 the view covers rows 70 to 119. Window 3, rows 60 to 79, is cut at the top
    // but still counts as in view; window 2 ends at row 59 and window 6 starts at 120, so both are
    // hidden.
    const bool vExpected[10] = {false, false, false, true, true, true, false, false, false, false};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(vItems[i]->IsVisible(), vExpected[i]) << i;
    pView->ScrollContentIntoView(vItems[4]);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 70));
    pView->ScrollContentIntoView(vItems[0]);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 0));
    EXPECT_FALSE(vItems[5]->IsVisible());
    // A window without an entry changes nothing.
    pView->ScrollContentIntoView(m_pParent);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 0));
    pView->ScrollBy(0, 30);
    pView->ScrollBy(0, 30);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 60));
    pView->ScrollBy(0, 1000);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 151));
    EXPECT_EQ(pView->GetVerticalBar()->GetPosition(), 151);
    pView->ScrollBy(0, -1000);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 0));
}

TEST_F(ScrollViewTest, HiddenEntriesAndFreePositions)
{
    ScrollView* pView = MakeView(ScrollView::kFree, 1, 1, 100, 50);
    pView->SetContentSize(Point(400, 400));
    Window* pNear = new Window(&GetFrame(), pView, "Near");
    pNear->SetRect(0, 0, 30, 30);
    Window* pFar = new Window(&GetFrame(), pView, "Far");
    pFar->SetRect(0, 0, 30, 30);
    // Not yet the view's child: it becomes one.
    Window* pOther = new Window(&GetFrame(), m_pParent, "Other");
    pOther->SetRect(0, 0, 10, 10);
    pView->AddContent(0, pNear, Point(10, 10), true);
    pView->AddContent(1, pFar, Point(200, 200), true);
    pView->AddContent(0, pOther, Point(20, 0), false);
    // Past the end and twice: refused.
    pView->AddContent(9, new Window(&GetFrame(), pView, "Late"), Point(), true);
    pView->AddContent(0, pNear, Point(), true);
    EXPECT_EQ(pView->GetContentCount(), 3u);
    EXPECT_EQ(pView->GetContentWindow(0), pOther);
    EXPECT_EQ(pOther->GetParent(), pView);
    // Other lies inside the view at (20, 0) but was added with false, and being in view does not
    // override that.
    EXPECT_FALSE(pOther->IsVisible());
    EXPECT_TRUE(pNear->IsVisible());
    EXPECT_FALSE(pFar->IsVisible());
    pView->ScrollTo(Point(180, 190));
    // The view now covers columns 180 to 279 and rows 190 to 239. Near is outside; Far lands at
    // (200 - 180, 200 - 190) = (20, 10).
    EXPECT_FALSE(pNear->IsVisible());
    EXPECT_TRUE(pFar->IsVisible());
    EXPECT_EQ(pFar->GetRect(), At(20, 10, 30, 30));
}

TEST_F(ScrollViewTest, WheelGoesThroughTheVerticalBar)
{
    struct Case {
        const char* pName;
        int nVerticalPolicy;
        bool bIgnoreControlShift;
        uint32_t uFlags;
        bool bByView;
    };
    // By the case names, flag 0x10 is shift and 0x18 is control with shift. The ignore switch
    // applies when both are down: shift alone still scrolls the view. A bar kept hidden by its
    // policy also makes the view pass the wheel on.
    const Case cases[] = {
        {"plain", 0, false, 0, true},
        {"never shown", 1, false, 0, false},
        {"control and shift ignored", 0, true, 0x18, false},
        {"shift alone", 0, true, 0x10, true},
        {"control and shift taken", 0, false, 0x18, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        ScrollView* pView = MakeView(ScrollView::kVerticalStack, 1, c.nVerticalPolicy, 100, 50);
        pView->m_bIgnoreControlShiftWheel = c.bIgnoreControlShift;
        Stack(pView, 10, 20);
        // Position 70 lies well inside the limit of 151. The signal is connected after this call,
        // so this scroll is not recorded.
        pView->ScrollTo(Point(0, 70));
        std::vector<Point> vScrolled;
        pView->m_sigScrolled.connect([&vScrolled](const Point& p) { vScrolled.push_back(p); });
        // Handled in each case, because the parent takes what the view lets go. The point lies
        // over the content, not over the bar.
        EXPECT_TRUE(Wheel(10, 25, c.uFlags));
        EXPECT_EQ(m_pParent->m_vDeltas.empty(), c.bByView);
        if (c.bByView) {
            // The bar moved; the view followed it and reported where it is.
            EXPECT_NE(pView->GetScrollPos(), Point(0, 70));
            EXPECT_EQ(pView->GetScrollPos().y, pView->GetVerticalBar()->GetPosition());
            EXPECT_EQ(vScrolled, std::vector<Point>{pView->GetScrollPos()});
        } else {
            EXPECT_EQ(pView->GetScrollPos(), Point(0, 70));
            EXPECT_TRUE(vScrolled.empty());
        }
        delete m_pParent;
    }
}

TEST_F(ScrollViewTest, ContentLeavingTheViewTakesItsEntryAlong)
{
    ScrollView* pView = MakeView(ScrollView::kVerticalStack, 1, 0, 100, 50);
    const std::vector<Window*> vItems = Stack(pView, 4, 20);
    // Deleting a window drops its entry and moves the later ones up. vItems[1] dangles from here
    // on and must not be used.
    delete vItems[1];
    EXPECT_EQ(pView->GetContentCount(), 3u);
    EXPECT_EQ(vItems[2]->GetRect(), At(0, 20, 85, 20));
    EXPECT_EQ(pView->GetContentSize(), Point(85, 61));
    // A move to another parent drops the entry just as deletion does. The two windows left make 2
    // x 20 + 1 = 41 rows, which fit in 50, so the bar hides and they widen to 100.
    vItems[0]->SetParent(m_pParent, nullptr);
    EXPECT_EQ(pView->GetContentWindow(0), vItems[2]);
    EXPECT_EQ(vItems[2]->GetRect(), At(0, 0, 100, 20));
    // A bar that goes counts as missing from then on.
    delete pView->GetVerticalBar();
    EXPECT_EQ(pView->GetVerticalBar(), nullptr);
    Stack(pView, 3, 20);
    // Five windows make 101 rows, which would call for the bar. Without it the full width stays,
    // and scrolling still ends at 101 - 50 = 51.
    EXPECT_EQ(pView->GetContentSize(), Point(100, 101));
    pView->ScrollBy(0, 100);
    EXPECT_EQ(pView->GetScrollPos(), Point(0, 51));
    EXPECT_TRUE(Wheel(95, 40, 0));
    EXPECT_EQ(m_pParent->m_vDeltas, std::vector<int>{-120});
}

TEST_F(ScrollViewTest, EnablingReachesTheBarsAndTheBorderIsPainted)
{
    m_canvas.GetCreationHooks().m_pCreateScrollBar = &MakeBar;
    ScrollView* pView = new ScrollView(&GetFrame(), nullptr, "Bordered", ScrollView::kFree, 1, 1, nullptr, nullptr,
                                       checked_value<uint32_t>(0x00123456));
    pView->SetRect(10, 10, 50, 40);
    pView->SetEnabled(false);
    EXPECT_FALSE(pView->GetHorizontalBar()->IsEnabled());
    EXPECT_FALSE(pView->GetVerticalBar()->IsEnabled());
    pView->SetEnabled(true);
    EXPECT_TRUE(pView->GetVerticalBar()->IsEnabled());

    GetFrame().SetBackgroundColor(checked_value<uint32_t>(0xFF000000));
    GetFrame().Invalidate(Rect(0, 199, 0, 99), false);
    GetFrame().Paint(true);
    const boost::shared_ptr<UI::DIBits> pBits = m_dc.GetBitsCopy();
    ASSERT_TRUE(pBits);
    // Rows are m_nStride pixels apart, which need not equal the width. The top byte is forced to
    // FF, so the stored alpha plays no part in the comparison.
    const auto pixel = [&](int x, int y) { return pBits->m_pBits[size_t(y) * pBits->m_nStride + x] | 0xFF000000u; };
    // The border lies on the view's own outermost pixels: its corners are (10, 10) and (10 + 50 -
    // 1, 10 + 40 - 1) = (59, 49).
    EXPECT_EQ(pixel(10, 10), 0xFF123456u);
    EXPECT_EQ(pixel(59, 49), 0xFF123456u);
    EXPECT_EQ(pixel(30, 10), 0xFF123456u);
    EXPECT_EQ(pixel(30, 30), 0xFF000000u);
    EXPECT_EQ(pixel(9, 9), 0xFF000000u);
}

TEST_F(ScrollViewTest, ASplitterResizesTheWindowBeforeItWithinItsLimits)
{
    struct Case {
        const char* pName;
        checked_value<int> minSize, maxSize;
        bool bKeepInView;
        int nDragTo;      // Frame row the mouse moves to
        int nExpected;    // the first window's height afterwards
    };
    const Case cases[] = {
        {"down", {}, {}, false, 31, 30},
        {"up past the top", {}, {}, false, -100, 1},
        {"minimum", 5, {}, false, -100, 5},
        {"maximum", {}, 40, false, 200, 40},
        {"far down", {}, {}, false, 80, 79},
        {"kept in view", {}, {}, true, 200, 77},
    };
    // Each case starts with First in rows 0 to 19, the splitter in 20 to 22 and Second below. The
    // press at row 21 grabs the bar one row in, so a drag to 31 puts its top, and with it First's
    // height, at 30. Without a minimum the height stops at 1. When the stack is kept in view, all
    // three must fit into 100 rows: 100 - 3 - 20 = 77.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        ScrollView* pView = MakeView(ScrollView::kVerticalStack, 1, 1, 100, 100);
        pView->m_bKeepStackInView = c.bKeepInView;
        Window* pFirst = new Window(&GetFrame(), pView, "First");
        pFirst->SetRect(0, 0, 10, 20);
        TestSplitter* pSplitter = new TestSplitter(&GetFrame(), pView, "Splitter", UI::kOrientationVertical, true);
        Window* pSecond = new Window(&GetFrame(), pView, "Second");
        pSecond->SetRect(0, 0, 10, 20);
        pView->InsertContent(0, pFirst, c.minSize, c.maxSize);
        pView->InsertContent(1, pSplitter, checked_value<int>(), checked_value<int>());
        pView->InsertContent(2, pSecond, checked_value<int>(), checked_value<int>());
        ASSERT_EQ(pSplitter->GetRect(), At(0, 20, 100, 3));
        // Pressed one row inside the bar: the grab offset is kept.
        EXPECT_TRUE(GetFrame().OnMouseEvent(0, Point(50, 21), 0, 0));
        // Kind 0 is a press, 6 a move and 1 a release. The splitter is live, so the move does the
        // resizing and the release just ends the drag.
        EXPECT_TRUE(GetFrame().OnMouseEvent(6, Point(50, c.nDragTo), 0, 0));
        EXPECT_TRUE(GetFrame().OnMouseEvent(1, Point(50, c.nDragTo), 0, 0));
        EXPECT_EQ(pFirst->GetHeight(), c.nExpected);
        EXPECT_EQ(pSplitter->GetRect().top, c.nExpected);
        EXPECT_EQ(pSecond->GetRect().top, c.nExpected + 3);
        delete m_pParent;
    }
}

TEST_F(ScrollViewTest, TheFirstEntryAndTheFreeModeIgnoreSplitters)
{
    ScrollView* pView = MakeView(ScrollView::kVerticalStack, 1, 1, 100, 100);
    TestSplitter* pSplitter = new TestSplitter(&GetFrame(), pView, "Splitter", UI::kOrientationVertical, true);
    pView->InsertContent(0, pSplitter, checked_value<int>(), checked_value<int>());
    Stack(pView, 1, 20);
    pView->OnSplitterMoved(pSplitter, 50);
    EXPECT_EQ(pView->GetContentWindow(1)->GetRect(), At(0, 3, 100, 20));

    ScrollView* pFree = MakeView(ScrollView::kFree, 1, 1, 100, 100);
    Window* pWindow = new Window(&GetFrame(), pFree, "Window");
    pWindow->SetRect(0, 0, 10, 20);
    TestSplitter* pFreeSplitter = new TestSplitter(&GetFrame(), pFree, "Splitter", UI::kOrientationVertical, true);
    pFree->InsertContent(0, pWindow, checked_value<int>(), checked_value<int>());
    pFree->InsertContent(1, pFreeSplitter, checked_value<int>(), checked_value<int>());
    // Here a window does stand before the splitter, yet its height must stay, because the free
    // mode does not stack its entries.
    pFree->OnSplitterMoved(pFreeSplitter, 50);
    EXPECT_EQ(pWindow->GetHeight(), 20);
}

} // namespace
