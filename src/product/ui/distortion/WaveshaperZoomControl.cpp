/*
 * A 50 x 50 picker that chooses whether the waveshaper display shows its whole plot or one
 * quadrant. RegionAt turns a mouse position into region 0 (the centre disc) or quadrant 1 to 4;
 * clicks pass the choice to the display, and moves only set the hover highlight. A timer clears
 * that highlight once the mouse has left. The control keeps its own copy of the quadrant, read
 * from the display at construction.
 */
#include "product/ui/distortion/WaveshaperZoomControl.h"

#include "product/ui/distortion/WaveshaperDisplay.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"
#include "ui/native/SimpleTimer.h"

#include <cmath>

namespace UI {

namespace {

const uint32_t kShade = 0x9918191Au;
const uint32_t kLines = 0xBB18191Au;

// The square of quadrant q, inset by i pixels and s wide.
Rect Square(int q, int nInset, int nSize)
{
    // Quadrants run counter-clockwise from the upper right. Square(4, 1, 21) gives left and top
    // 26, right and bottom 47.
    const int left = (q == 1 || q == 4) ? 25 + nInset : nInset;
    const int top = (q == 3 || q == 4) ? 25 + nInset : nInset;
    return Rect(left, left + nSize, top, top + nSize);
}

} // namespace

WaveshaperZoomControl::WaveshaperZoomControl(Frame* pFrame, Window* pParent, const String& name,
                                             WaveshaperDisplay* pDisplay)
    : Window(pFrame, pParent, String("%1").Arg(name)), m_nQuadrant(pDisplay ? pDisplay->GetZoomQuadrant() : 0),
      m_pDisplay(pDisplay)
{
    m_pTimer.reset(new SimpleTimer([this] { OnTick(); }, 100, false, nullptr, 0, checked_value<int>()));
    SetSize(50, 50);
    SetTrackMouseMoves(true);
}

WaveshaperZoomControl::~WaveshaperZoomControl()
{
    // The callback captures this, so the timer goes before the other members are destroyed.
    m_pTimer.reset();
}

int WaveshaperZoomControl::RegionAt(const Point& point)
{
    // Offsets are taken from (25, 25). Point (30, 29) is about 6.4 away and gives 0; (32, 25) is
    // exactly 7 away and gives 1. Points on an axis count as left or upper.
    const int dx = point.x - 25, dy = point.y - 25;
    if (std::sqrt(double(dx * dx + dy * dy)) < 7.0)
        return 0;
    if (dx > 0)
        return dy > 0 ? 4 : 1;
    return dy > 0 ? 3 : 2;
}

bool WaveshaperZoomControl::LeftDown(const Point& point, unsigned)
{
    const int r = RegionAt(point);
    // Clicking the region already shown toggles: quadrant 3 clicked again returns to the whole
    // plot, and the centre clicked at 0 goes to quadrant 1.
    if (r == m_nQuadrant)
        m_nQuadrant = m_nQuadrant == 0 ? 1 : 0;
    else
        m_nQuadrant = r;
    if (m_pDisplay)
        m_pDisplay->SetZoomQuadrant(m_nQuadrant);
    m_bPressed = true;
    Invalidate();
    return true;
}

bool WaveshaperZoomControl::LeftUp(const Point&, unsigned)
{
    m_bPressed = false;
    Invalidate();
    return true;
}

bool WaveshaperZoomControl::Move(const Point& point, unsigned)
{
    m_bHovering = true;
    m_nHoverRegion = RegionAt(point);
    Invalidate();
    return true;
}

void WaveshaperZoomControl::OnTick()
{
    // Move never clears the hover state, so leaving the control is noticed only here.
    if (IsMouseOutside(*this)) {
        m_bHovering = false;
        m_nHoverRegion = 0;
        Invalidate();
    }
}

void WaveshaperZoomControl::Paint(DrawContext& dc)
{
    const uint32_t uHover = GetPaletteColor(String("ButtonOnFillColor")).m_val;
    const uint8_t uHoverAlpha = m_bPressed ? 255 : 187;
    dc.FillRect(m_nQuadrant >= 1 && m_nQuadrant <= 4 ? Square(m_nQuadrant, 1, 21) : Rect(1, 47, 1, 47), 1, kShade,
                153);
    dc.DrawLine(Point(24, 0), Point(24, 17), kLines, false, 187);
    dc.DrawLine(Point(0, 24), Point(17, 24), kLines, false, 187);
    dc.DrawLine(Point(24, 32), Point(24, 50), kLines, false, 187);
    dc.DrawLine(Point(32, 24), Point(50, 24), kLines, false, 187);
    if (m_bHovering && m_nHoverRegion >= 1)
        dc.FillRect(Square(m_nHoverRegion, 2, 19), 1, uHover, uHoverAlpha);
    VectorRenderer renderer(String("Waveshaper Zoom Control Renderer"), &dc);
    renderer.FillCircle(0xFF9BAAB5u, 24.5f, 24.5f, 7.0f);
    // Half-widths and row offsets of the lines across the disc: the third runs from x 19 to 29 at
    // y 21.
    static const int kHalfWidths[9] = {1, 3, 5, 5, 6, 6, 5, 5, 1};
    static const int kRows[9] = {-6, -5, -3, -2, 0, 1, 3, 4, 6};
    for (int j = 0; j < 9; ++j)
        dc.DrawLine(Point(24 - kHalfWidths[j], 24 + kRows[j]), Point(24 + kHalfWidths[j], 24 + kRows[j]),
                    0xFF94A4AEu, false, 255);
    renderer.DrawCircle(kLines, 24.5f, 24.5f, 1.0f, 7.0f, 1.0f);
    if (m_nQuadrant == 0)
        renderer.FillCircle(kShade, 24.5f, 24.5f, 7.0f);
    if (m_bHovering && m_nHoverRegion == 0)
        renderer.FillCircle(uHover, 24.5f, 24.5f, 5.0f);
}

} // namespace UI
