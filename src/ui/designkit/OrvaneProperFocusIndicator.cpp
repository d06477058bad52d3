#include "ui/designkit/OrvaneProperFocusIndicator.h"

#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

OrvaneProperFocusIndicator::OrvaneProperFocusIndicator(Frame* pFrame, Window* pParent)
    : FocusIndicator(pFrame, pParent)
{
}

OrvaneProperFocusIndicator::~OrvaneProperFocusIndicator() = default;

void OrvaneProperFocusIndicator::AdjustRect(Rect& rect)
{
    rect = Rect(rect.left - 2, rect.right + 2, rect.top - 2, rect.bottom + 2);
}

void OrvaneProperFocusIndicator::Paint(DrawContext& dc)
{
    const checked_value<uint32_t> key = GetPaletteColor("FocusIndicatorColor");
    const uint32_t uColor = key.m_bValid ? key.m_val : 0xFFFFFFFFu;
    const uint8_t uAlpha = OrvaneColorAlpha(uColor);
    const int W = GetWidth();
    const int H = GetHeight();
    auto line = [&](int x0, int y0, int x1, int y1) { dc.DrawLine(Point(x0, y0), Point(x1, y1), uColor, false, uAlpha); };
    if (GetStyle() == 0) {
        line(0, 0, 0, H - 1);
        line(W - 1, 0, W - 1, H - 1);
        line(0, 0, 5, 0);
        line(0, H - 1, 5, H - 1);
        line(W - 6, 0, W - 1, 0);
        line(W - 6, H - 1, W - 1, H - 1);
    } else if (GetStyle() == 1) {
        const int m = H / 2;
        line(-13, m, -3, m);
        line(-8, m - 5, -3, m);
        line(-8, m + 5, -3, m);
        line(W + 2, m, W + 12, m);
        line(W + 7, m - 5, W + 2, m);
        line(W + 7, m + 5, W + 2, m);
    }
}

} // namespace UI
