/*
 * Checks what a Frame keeps track of and what it paints. The first group covers dirty rectangles,
 * the client window, stacking order, and the focus, capture and other roles that windows hold.
 * FramePainting then renders nested Box windows into a memory context and compares every pixel
 * with a Picture, which is computed separately from the expected visible rectangles, colours and
 * alphas. The Picture calls must follow the painting order from back to front, because each fill
 * blends with what is already there.
 */
#include "UITestSupport.h"

#include "plugin/DrawingDiagnostics.h"
#include "ui/core/Design.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"

#include <algorithm>

namespace {

using UI::Point;
using UI::Rect;
using UI::Window;
using UITest::FrameTest;

// A window that fills itself with its paint colour at its effective alpha
// and then has its children painted. The paint colour changes without
// invalidating, so a test decides what is repainted.
class Box : public Window {
public:
    Box(UI::Frame* pFrame, Window* pParent, const char* pName, const Rect& rect, uint32_t uColor)
        : Window(pFrame, pParent, pName)
    {
        SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
        SetColor(uColor);
        m_uPaintColor = GetColor();
    }

    uint32_t m_uPaintColor;

    void Paint(UI::DrawContext& dc) override
    {
        // The rectangle is in the window's own coordinates and is not cut here; keeping a child
        // inside its ancestors is left to the clipping around this call. Filling comes before the
        // base call so that children end up on top.
        dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 1, m_uPaintColor, GetEffectiveAlpha());
        Window::Paint(dc);
    }
};

// The solid fill at alpha a, as the raster primitives define it: each
// channel min(255, floor(X * f / 255) + floor(C * a / 255)), f = 256 - a.
uint32_t Fill(uint32_t uDestination, uint32_t uColor, uint32_t uAlpha)
{
    // The general formula would use a factor of 1 here and add 1 to a channel whose destination is
    // 255, so an opaque fill returns the colour directly.
    if (uAlpha == 255)
        return uColor | 0xFF000000u;
    // Alpha 0 takes the factor 255, not 256, so that x * 255 / 255 gives back the destination
    // unchanged.
    const uint32_t uFactor = uAlpha == 0 ? 255 : 256 - uAlpha;
    uint32_t uResult = 0xFF000000u;
    for (int nShift = 0; nShift <= 16; nShift += 8) {
        const uint32_t x = (uDestination >> nShift) & 0xFF;
        const uint32_t c = (uColor >> nShift) & 0xFF;
        // Both divisions round down separately, so they must not be combined. White at alpha 128
        // over red has the factor 128: red becomes 128 + 128 = 256 and is cut to 255, while green
        // becomes 0 + 128 = 128.
        uResult |= std::min(255u, x * uFactor / 255 + c * uAlpha / 255) << nShift;
    }
    return uResult;
}

// A picture of the Frame computed pixel by pixel from the window rules.
struct Picture {
    Picture(int nWidth, int nHeight, uint32_t uBackground)
        : m_nWidth(nWidth), m_vPixels(size_t(nWidth) * nHeight, uBackground)
    {
    }
    // Fills the window's rectangle cut to its ancestors' rectangles.
    void Paint(const Rect& visible, uint32_t uColor, uint32_t uAlpha, const Rect& dirty)
    {
        // Edges are inclusive, hence the <= in both loops. An empty rectangle, with right below
        // left, fills nothing.
        const Rect r = Rect::Intersect(visible, dirty);
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                At(x, y) = Fill(At(x, y), uColor, uAlpha);
    }
    uint32_t& At(int x, int y) { return m_vPixels[size_t(y) * m_nWidth + x]; }

    int m_nWidth;
    std::vector<uint32_t> m_vPixels;
};

// Compares the whole context with the picture. A failed ASSERT leaves only this function, so the
// calling test carries on.
void ExpectPicture(UI::MemoryDrawContext& dc, Picture& expected, int nWidth, int nHeight)
{
    const boost::shared_ptr<UI::DIBits> pBits = dc.GetBitsCopy();
    ASSERT_TRUE(pBits);
    ASSERT_EQ(pBits->GetSize(), Point(nWidth, nHeight));
    int nWrong = 0;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            // Rows are a stride apart, counted in pixels, which need not equal the width.
            const uint32_t uActual = pBits->m_pBits[size_t(y) * pBits->m_nStride + x];
            // Every wrong pixel is counted, but only the first five are printed, so a large error
            // does not flood the output.
            if (uActual != expected.At(x, y) && ++nWrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << uActual << " expected "
                              << expected.At(x, y);
        }
    }
    EXPECT_EQ(nWrong, 0);
}

using FrameInvalidation = FrameTest;

TEST_F(FrameInvalidation, MergesNeighboursOnlyWhenTheUnionWastesLittle)
{
    struct Case {
        const char* pName;
        std::vector<Rect> vInvalidated;
        std::vector<Rect> vExpected;
    };
    // Pixels covered against pixels in the union: "edge" has 200 of 200 and "corner pair" 4 of 6,
    // and both merge; "corner" has 2 of 4 and stays apart. "apart" has 200 of 300, the same share
    // as "corner pair", but lies across a gap and stays apart too. In "bridge" the third rectangle
    // closes a gap of two columns and one rectangle remains for all three.
    const Case cases[] = {
        {"edge", {Rect(0, 9, 0, 9), Rect(10, 19, 0, 9)}, {Rect(0, 19, 0, 9)}},
        {"apart", {Rect(0, 9, 0, 9), Rect(20, 29, 0, 9)}, {Rect(0, 9, 0, 9), Rect(20, 29, 0, 9)}},
        {"corner", {Rect(0, 0, 0, 0), Rect(1, 1, 1, 1)}, {Rect(0, 0, 0, 0), Rect(1, 1, 1, 1)}},
        {"corner pair", {Rect(0, 1, 0, 0), Rect(1, 2, 1, 1)}, {Rect(0, 2, 0, 1)}},
        {"bridge", {Rect(0, 9, 0, 9), Rect(12, 21, 0, 9), Rect(10, 11, 0, 9)}, {Rect(0, 21, 0, 9)}},
        {"clipped", {Rect(190, 250, 90, 120)}, {Rect(190, 199, 90, 99)}},
        {"outside", {Rect(300, 310, 0, 9), Rect(0, -1, 0, 9)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // The Frame is shared by all cases, so its dirty list and the host's records are emptied
        // before each one.
        GetFrame().Paint(true);
        ASSERT_TRUE(GetFrame().GetDirtyRects().empty());
        ClearHost();
        for (const Rect& rect : c.vInvalidated)
            GetFrame().Invalidate(rect, true);
        EXPECT_EQ(GetFrame().GetDirtyRects(), c.vExpected);
        // Each accepted rectangle reaches the view, clipped; others call nothing.
        EXPECT_EQ(m_host.m_vInvalidated.size(), c.vExpected.empty() ? 0u : c.vInvalidated.size());
        EXPECT_EQ(m_host.m_nUpdates, int(m_host.m_vInvalidated.size()));
    }
}

TEST_F(FrameInvalidation, ResizeSizesTheClientAndRefusesInvertedRectangles)
{
    Window client(&GetFrame(), nullptr, "Client");
    client.SetRect(3, 4, 5, 5);
    GetFrame().SetClientWindow(&client);
    EXPECT_EQ(client.GetRect(), Rect(0, 199, 0, 99));
    Window other(&GetFrame(), nullptr, "Other");
    // A second client is refused while one is set: Other keeps its initial width of 1. Passing
    // null first, as below, frees the place.
    GetFrame().SetClientWindow(&other);
    EXPECT_EQ(GetFrame().GetClientWindow(), &client);
    EXPECT_EQ(other.GetWidth(), 1);

    GetFrame().Resize(Rect(0, 299, 0, 149));
    EXPECT_EQ(GetFrame().GetSize(), Point(300, 150));
    EXPECT_EQ(client.GetRect(), Rect(0, 299, 0, 149));
    // The inverted rectangle becomes Rect(0, 0, 0, 0), which is one pixel in size because edges
    // are inclusive. The next client then takes that size.
    GetFrame().Resize(Rect(0, -5, 0, 10));
    EXPECT_EQ(GetFrame().GetRect(), Rect(0, 0, 0, 0));

    GetFrame().SetClientWindow(nullptr);
    GetFrame().SetClientWindow(&other);
    EXPECT_EQ(GetFrame().GetClientWindow(), &other);
    EXPECT_EQ(other.GetRect(), Rect(0, 0, 0, 0));
}

// A plain Window is enough, since these tests look only at the indicator's place and lifetime.
Window* MakeIndicator(UI::Frame* pFrame, Window* pParent)
{
    return new Window(pFrame, pParent, "Focus Indicator");
}

TEST_F(FrameInvalidation, FocusIndicatorStaysOnTopOfTheTopLevelWindows)
{
    m_canvas.GetCreationHooks().m_pCreateFocusIndicator = &MakeIndicator;
    Window* pIndicator = GetFrame().GetFocusIndicator();
    ASSERT_NE(pIndicator, nullptr);
    EXPECT_FALSE(pIndicator->IsVisible());
    Window a(&GetFrame(), nullptr, "A");
    Window b(&GetFrame(), nullptr, "B");
    // The layout editor's mouse proxy is the Frame's first window.
    EXPECT_EQ(GetFrame().GetTopLevelWindow(0), GetFrame().GetDesign().GetMouseProxy());
    // From the back the order is proxy, A, B, indicator: windows made after the indicator still go
    // below it.
    EXPECT_EQ(GetFrame().GetTopLevelWindow(3), pIndicator);
    a.BringToFront(nullptr);
    EXPECT_EQ(GetFrame().GetTopLevelWindow(2), &a);
    EXPECT_EQ(GetFrame().GetTopLevelWindow(3), pIndicator);
    a.SendToBack(nullptr);
    EXPECT_EQ(GetFrame().GetTopLevelWindow(0), &a);
    // The indicator itself may be sent to the back, giving indicator, A, proxy, B. Raising B then
    // puts it on top again.
    pIndicator->SendToBack(nullptr);
    EXPECT_EQ(GetFrame().GetTopLevelWindow(0), pIndicator);
    b.BringToFront(&a);
    EXPECT_EQ(GetFrame().GetTopLevelWindow(3), pIndicator);
    EXPECT_EQ(GetFrame().GetTopLevelWindow(4), nullptr);
    EXPECT_EQ(GetFrame().FindTopLevelWindow("B"), &b);
}

TEST_F(FrameInvalidation, AWindowLeavingTheFrameLeavesNoRoleBehind)
{
    m_canvas.GetCreationHooks().m_pCreateFocusIndicator = &MakeIndicator;
    Window* pClient = new Window(&GetFrame(), nullptr, "Client");
    Window* pMain = new Window(&GetFrame(), pClient, "Main");
    GetFrame().SetClientWindow(pClient);
    GetFrame().SetMainWindow(pMain);
    delete pMain;
    EXPECT_EQ(GetFrame().GetMainWindow(), nullptr);
    delete pClient;
    EXPECT_EQ(GetFrame().GetClientWindow(), nullptr);
    delete GetFrame().GetFocusIndicator();
    EXPECT_EQ(GetFrame().GetFocusIndicator(), nullptr);
    // Creating a window after the indicator is gone checks that the Frame no longer places new
    // windows relative to it.
    Window late(&GetFrame(), nullptr, "Late");

    // A subtree moved to another Frame takes its descendants' roles along.
    UI::Frame other(&m_canvas, nullptr, nullptr, Point(), "Other", Rect(0, 99, 0, 99));
    Window* pPanel = new Window(&GetFrame(), nullptr, "Panel");
    Window* pInner = new Window(&GetFrame(), pPanel, "Inner");
    Window* pLeaf = new Window(&GetFrame(), pInner, "Leaf");
    Window stays(&GetFrame(), nullptr, "Stays");
    GetFrame().SetClientWindow(pPanel);
    GetFrame().SetMainWindow(pInner);
    GetFrame().SetTabOrder({pLeaf, &stays, pInner});
    pLeaf->Focus();
    GetFrame().SetMouseCapture(pInner);
    // Moves Panel to the top level of the other Frame. Focus, capture, main window and two tab
    // entries belong to its descendants, so the old Frame has to clear roles for the whole
    // subtree; only Stays keeps its tab entry.
    pPanel->SetParent(nullptr, &other);
    EXPECT_EQ(pLeaf->GetFrame(), &other);
    EXPECT_EQ(GetFrame().GetFocus(), nullptr);
    EXPECT_FALSE(pLeaf->IsFocused());
    EXPECT_FALSE(pPanel->HasFocusWithin());
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    EXPECT_EQ(GetFrame().GetClientWindow(), nullptr);
    EXPECT_EQ(GetFrame().GetMainWindow(), nullptr);
    EXPECT_EQ(GetFrame().GetTabOrder(), std::vector<Window*>{&stays});
    EXPECT_EQ(GetFrame().FindTopLevelWindow("Panel"), nullptr);
    EXPECT_EQ(other.FindTopLevelWindow("Panel"), pPanel);
    // Deleted there, it touches nothing of the old Frame (ASan watches).
    other.SetMouseCapture(pLeaf);
    delete pPanel;
    EXPECT_EQ(other.GetCaptureWindow(), nullptr);
    // The two windows left are the other Frame's own mouse proxy and focus indicator.
    EXPECT_EQ(other.GetTopLevelWindowCount(), 2u);
    EXPECT_EQ(other.GetTopLevelWindow(0), other.GetDesign().GetMouseProxy());
    EXPECT_EQ(other.GetTopLevelWindow(1), other.GetFocusIndicator());
}

TEST_F(FrameInvalidation, ReparentingInsideTheFrameDropsOnlyTheWindowsOwnFocusAndCapture)
{
    Window b(&GetFrame(), nullptr, "B");
    Window* pA = new Window(&GetFrame(), nullptr, "A");
    Window* pChild = new Window(&GetFrame(), pA, "Child");
    GetFrame().SetClientWindow(pA);
    pChild->Focus();
    // The focus is held by Child, not by the window being moved, so it survives, and A stays the
    // client although it is no longer at the top level. Moving Child itself below drops both its
    // focus and its capture.
    pA->SetParent(&b, nullptr);
    EXPECT_EQ(GetFrame().GetFocus(), pChild);
    EXPECT_EQ(GetFrame().GetClientWindow(), pA);
    GetFrame().SetMouseCapture(pChild);
    pChild->SetParent(&b, nullptr);
    EXPECT_EQ(GetFrame().GetFocus(), nullptr);
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    EXPECT_EQ(b.GetChildCount(), 2u);
}

class CaptureWindow : public Window {
public:
    using Window::Window;
    bool LeftUp(const Point& point, unsigned uFlags) override
    {
        m_vUps.push_back(point);
        m_uFlags = uFlags;
        return true;
    }
    std::vector<Point> m_vUps;
    // Starts at a value the test does not expect, so reading 0 later proves that the release was
    // delivered with flags 0.
    unsigned m_uFlags = 99;
};

TEST_F(FrameInvalidation, CaptureMovesWithAReleaseToThePreviousHolder)
{
    CaptureWindow a(&GetFrame(), nullptr, "A");
    CaptureWindow b(&GetFrame(), nullptr, "B");
    GetFrame().SetMouseCapture(&a);
    GetFrame().SetMouseCapture(&a);
    EXPECT_TRUE(a.m_vUps.empty());
    GetFrame().SetMouseCapture(&b);
    EXPECT_EQ(a.m_vUps, std::vector<Point>{Point(0, 0)});
    EXPECT_EQ(a.m_uFlags, 0u);
    EXPECT_EQ(GetFrame().GetCaptureWindow(), &b);
    // Unlike handing the capture to another window, an explicit release sends no LeftUp to the
    // holder.
    GetFrame().ReleaseMouseCapture();
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    EXPECT_TRUE(b.m_vUps.empty());
}

// A Frame painting into a memory draw context of its own.
class FramePainting : public FrameTest {
protected:
    // The context is declared before the Frame, so it is built first and destroyed last, and the
    // Frame never holds a context that is gone.
    FramePainting() : m_dc("Test Context"), m_frame(&m_canvas, nullptr, nullptr, Point(), "Frame", Rect(0, 39, 0, 29))
    {
        m_frame.SetHostWindow(&m_host);
        m_frame.AttachNativeView(&m_nativeView, &m_dc);
        m_frame.SetPaintingEnabled(true);
        m_frame.SetBackgroundColor(checked_value<uint32_t>(0xFF203040));
    }
    // The hot draw mode is global and would otherwise carry over into later tests.
    ~FramePainting() override { DrawingDiagnostics::SetHotDrawMode(0); }

    UI::MemoryDrawContext m_dc;
    UI::Frame m_frame;
};

TEST_F(FramePainting, OverlappingClippedHiddenAndTransparentWindowsPaintTheComputedPicture)
{
    Box a(&m_frame, nullptr, "A", Rect(2, 21, 2, 16), 0xFFFF0000);
    Box a1(&m_frame, &a, "A1", Rect(10, 29, 5, 24), 0xFF00FF00);  // reaches out of A
    Box a2(&m_frame, &a, "A2", Rect(0, 4, 0, 4), 0xFF0000FF);
    a2.Hide();
    Box a3(&m_frame, &a, "A3", Rect(3, 8, 3, 8), 0xFFFFFFFF);
    a3.SetAlpha(128);
    Box a4(&m_frame, &a, "A4", Rect(1, 4, 10, 13), 0xFFFFFF00);
    a4.SetAlpha(0);
    Box b(&m_frame, nullptr, "B", Rect(15, 34, 10, 24), 0xFF0000FF);
    // The opacity also applies to the children, and the expected values fit a subtraction: B2 has
    // 255 - (255 - 128) = 128, and B1 has 127 - 127 = 0.
    b.SetOpacity(128);
    Box b1(&m_frame, &b, "B1", Rect(2, 5, 2, 5), 0xFFFFFF00);
    b1.SetAlpha(127);  // effective alpha 0 under opacity 128
    Box b2(&m_frame, &b, "B2", Rect(10, 13, 1, 4), 0xFF00FFFF);
    Box c(&m_frame, nullptr, "C", Rect(0, 39, 0, 29), 0xFFFFFFFF);
    c.Hide();
    Box d(&m_frame, nullptr, "D", Rect(30, 49, 25, 40), 0xFF808080);  // cut by the Frame

    m_frame.Paint(true);
    EXPECT_TRUE(m_frame.GetDirtyRects().empty());

    const Rect all(0, 39, 0, 29);
    Picture expected(40, 30, 0xFF203040);
    // Hidden windows and those with an effective alpha of 0 (A2, A4, B1 and C) have no call here.
    // A1 starts at (2 + 10, 2 + 5) = (12, 7) in the Frame and is cut to A, whose edges end at 21
    // and 16.
    expected.Paint(a.GetFrameRect(), 0xFFFF0000, 255, all);
    expected.Paint(Rect::Intersect(a1.GetFrameRect(), a.GetFrameRect()), 0xFF00FF00, 255, all);
    expected.Paint(a3.GetFrameRect(), 0xFFFFFFFF, 128, all);
    expected.Paint(b.GetFrameRect(), 0xFF0000FF, 128, all);
    expected.Paint(b2.GetFrameRect(), 0xFF00FFFF, 128, all);
    expected.Paint(Rect::Intersect(d.GetFrameRect(), all), 0xFF808080, 255, all);
    ExpectPicture(m_dc, expected, 40, 30);
    EXPECT_EQ(m_canvas.GetPaintingWindow(), nullptr);
}

TEST_F(FramePainting, TheClipOfADirtyRectangleKeepsTheRestOfThePicture)
{
    Box a(&m_frame, nullptr, "A", Rect(0, 39, 0, 29), 0xFFFF0000);
    Box b(&m_frame, &a, "B", Rect(5, 14, 5, 14), 0xFF00FF00);
    m_frame.Paint(true);
    // The new colours invalidate nothing, so they may appear only inside the 10 by 10 corner
    // invalidated next. B, at 5 to 14, turns white from 5 to 9 and stays green beyond.
    a.m_uPaintColor = 0xFF0000FF;
    b.m_uPaintColor = 0xFFFFFFFF;
    m_frame.Invalidate(Rect(0, 9, 0, 9), false);
    m_platform.m_vBlits.clear();
    m_frame.Paint(true);
    EXPECT_EQ(m_platform.m_vBlits, std::vector<Rect>{Rect(0, 9, 0, 9)});
    Picture expected(40, 30, 0xFFFF0000);
    expected.Paint(b.GetFrameRect(), 0xFF00FF00, 255, Rect(0, 39, 0, 29));
    expected.Paint(a.GetFrameRect(), 0xFF0000FF, 255, Rect(0, 9, 0, 9));
    expected.Paint(b.GetFrameRect(), 0xFFFFFFFF, 255, Rect(0, 9, 0, 9));
    ExpectPicture(m_dc, expected, 40, 30);
}

TEST_F(FramePainting, PaintsOnlyWhenEnabledWithAContextAndDirtyRectangles)
{
    m_frame.SetPaintingEnabled(false);
    m_frame.Paint(true);
    EXPECT_TRUE(m_platform.m_vBlits.empty());
    EXPECT_FALSE(m_frame.GetDirtyRects().empty());
    m_frame.SetPaintingEnabled(true);

    // Painting not from the view keeps the list for the next view paint.
    m_frame.PaintRectNow(Rect(0, 4, 0, 4));
    EXPECT_EQ(m_frame.GetDirtyRects().size(), 2u);
    EXPECT_EQ(m_platform.m_vBlits.size(), 2u);
    m_frame.Paint(true);
    EXPECT_TRUE(m_frame.GetDirtyRects().empty());
    EXPECT_EQ(m_platform.m_vBlits.size(), 4u);
    m_frame.Paint(true);
    EXPECT_EQ(m_platform.m_vBlits.size(), 4u);

    // Without an attached context nothing is painted, and the whole Frame stays in the dirty list.
    UI::Frame unattached(&m_canvas, nullptr, nullptr, Point(), "Frame", Rect(0, 9, 0, 9));
    unattached.SetPaintingEnabled(true);
    unattached.Paint(true);
    EXPECT_EQ(m_platform.m_vBlits.size(), 4u);
    EXPECT_EQ(unattached.GetDirtyRects(), std::vector<Rect>{Rect(0, 9, 0, 9)});
}

TEST_F(FramePainting, AChangedHotDrawModeRepaintsEverythingWithoutFlashing)
{
    m_frame.Paint(true);
    // Changing the mode between paints makes the next one cover the whole Frame, although only a 5
    // by 5 corner is dirty.
    DrawingDiagnostics::SetHotDrawMode(3);
    m_frame.Invalidate(Rect(0, 4, 0, 4), false);
    m_platform.m_vBlits.clear();
    m_frame.Paint(true);
    EXPECT_EQ(m_platform.m_vBlits, std::vector<Rect>{Rect(0, 39, 0, 29)});
    Picture background(40, 30, 0xFF203040);
    ExpectPicture(m_dc, background, 40, 30);

    // The next paint in the same mode flashes its rectangle red.
    m_frame.Invalidate(Rect(0, 4, 0, 4), false);
    m_frame.Paint(true);
    const boost::shared_ptr<UI::DIBits> pBits = m_dc.GetBitsCopy();
    const uint32_t uFlash = pBits->m_pBits[0];
    // The mask drops red, so this asks for full alpha with no green or blue. The strength of the
    // red only has a lower bound, and pixel 5, just right of the rectangle, must keep the
    // background.
    EXPECT_EQ(uFlash & 0xFF00FFFFu, 0xFF000000u);
    EXPECT_GE((uFlash >> 16) & 0xFF, 50u);
    EXPECT_EQ(pBits->m_pBits[5], 0xFF203040u);
}

} // namespace
