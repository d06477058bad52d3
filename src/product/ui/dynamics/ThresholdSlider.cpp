/*
 * Places, hit-tests and paints a vertical slider that consists of little more than its thumb.
 * GetThumbRect turns the position into a rectangle, and the click area, focus frame, readout
 * layout and painting start from it, so a change there moves them together. GetPositionFromPoint
 * goes the other way, from a pointer to a position. UpdateRange and GetTrackRect share
 * m_bSizingRange, which makes the track answer another length while the base works out the range.
 */
#include "product/ui/dynamics/ThresholdSlider.h"

#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>

namespace UI {

namespace {

constexpr unsigned kShiftFlag = 0x10;
constexpr int kThumbWidth = 32;
// How far beside the thumb, towards the meter, a press still grabs it.
constexpr int kGrabReach = 15;
constexpr int kGrabMargin = 5;

bool Contains(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

} // namespace

ThresholdSlider::ThresholdSlider(Frame* pFrame, Window* pParent, const String& name, bool bThumbAtLeft, bool bNarrow)
    : OrvaneProperSlider(pFrame, pParent, name, 1), m_bThumbAtLeft(bThumbAtLeft), m_bNarrow(bNarrow)
{
    // The readout lives in the thumb, so it is the slider's own child.
    m_pReadout->SetParent(this, pFrame);
    m_bClaimUnhandledClicks = false;
    m_readoutAreaLength = checked_value<int>(kThumbWidth);
    if (m_bThumbAtLeft)
        SetVerticalReadoutAlign(0);
    SetRect(GetRect().left, GetRect().top, 60, 150);
    SetLayoutMode(4);
}

Rect ThresholdSlider::GetThumbRect()
{
    const int w = GetWidth();
    const int H = GetHeight();
    const int tw = m_nReadoutAreaLength;
    const int th = ThumbHeight();
    const int nLeft = m_bThumbAtLeft ? 0 : w - tw;
    // Position 0 puts the thumb at the bottom. With height 150, thumb height 21 and position 30
    // the top is 150 - 30 - 21 = 99 and the last row 119. The limits keep the thumb inside the
    // window, and the top wins if the window is shorter than the thumb.
    const int nTop = std::max(0, std::min(H - th, H - static_cast<int>(GetPosition()) - th));
    return Rect(nLeft, nLeft + tw - 1, nTop, nTop + th - 1);
}

void ThresholdSlider::UpdateRange()
{
    // Without room for the thumb the length would come out negative, so the old range stays.
    if (GetHeight() < ThumbHeight())
        return;
    // The base makes the range from the track length less 2; the thumb
    // travels the height less its own.
    m_bSizingRange = true;
    Slider::UpdateRange();
    m_bSizingRange = false;
}

Rect ThresholdSlider::GetTrackRect()
{
    // Height 150 and thumb height 21 give rows 0 to 130, a length of 131; less the base's 2 that
    // is 129, just the thumb's travel of 150 - 21.
    if (m_bSizingRange)
        return Rect(0, GetWidth() - 1, 0, GetHeight() - ThumbHeight() + 1);
    return Rect(0, GetWidth() - 1, 0, GetHeight() - 1);
}

Rect ThresholdSlider::GetClickRect()
{
    return GetThumbRect();
}

void ThresholdSlider::GetThumbGrabMargins(int& nBefore, int& nAfter)
{
    nBefore = kGrabMargin;
    nAfter = kGrabMargin;
}

bool ThresholdSlider::IsOnThumb(const Point& point)
{
    const Rect thumb = GetThumbRect();
    // Only x is tested, and only on the side facing the meter. In a slider 60 wide with the thumb
    // at the right, the thumb starts at 28 and x from 13 on counts.
    return m_bThumbAtLeft ? point.x <= thumb.right + kGrabReach : point.x >= thumb.left - kGrabReach;
}

Rect ThresholdSlider::GetVerticalReadoutRect()
{
    return GetThumbRect();
}

// Measured from the bottom to the thumb's middle row, so that a press on
// the thumb lies on its position.
int ThresholdSlider::GetPositionFromPoint(const Point& point, bool bClamp)
{
    // With height 150 and thumb height 21, a press on row 109, the middle of a thumb at position
    // 30, gives 149 - 109 - 10 = 30. The sum is 64-bit so that a far-off y cannot overflow;
    // unclamped results may be negative or above the maximum.
    const int64_t q = int64_t(GetHeight()) - 1 - point.y - (ThumbHeight() - 1) / 2;
    const int64_t nClamped = bClamp ? std::max<int64_t>(0, std::min<int64_t>(q, GetMaximum())) : q;
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, nClamped)));
}

void ThresholdSlider::LayoutVerticalReadout()
{
    const Rect thumb = GetThumbRect();
    const int rw = m_pReadout->GetWidth();
    const int rh = m_pReadout->GetHeight();
    const int d = ((thumb.right - thumb.left) - (rw - 1)) / 2;
    // Both cases centre the readout but keep it off the bracket's side line: at the left it ends
    // before thumb.right, at the right it starts one pixel later. A readout 20 wide in a thumb 32
    // wide has d = 6.
    const int x = m_nVerticalReadoutAlign == 0 ? std::min(thumb.left + d, thumb.right - rw)
                                               : std::max(thumb.left + 1 + d, 0);
    const int y = thumb.top + ((thumb.bottom - thumb.top) - (rh - 1)) / 2;
    m_pReadout->SetRect(x, y, rw, rh);
}

void ThresholdSlider::LayoutReadout()
{
    LayoutVerticalReadout();
}

void ThresholdSlider::OnRectChanged()
{
    Slider::OnRectChanged();
}

Rect ThresholdSlider::GetFocusRect()
{
    const Rect thumb = GetThumbRect();
    const Point origin = GetOrigin();
    return Rect(origin.x, origin.x + GetWidth() - 1, origin.y + thumb.top, origin.y + thumb.bottom);
}

bool ThresholdSlider::LeftDown(const Point& point, unsigned uFlags)
{
    // Shift-clicks are the group's swap.
    if (uFlags & kShiftFlag)
        return false;
    // With Alt held the reach beside the thumb does not count; the press must lie on the thumb
    // itself.
    if (Native::IsAltDown() && !Contains(GetThumbRect(), point))
        return false;
    if (!OrvaneProperSlider::LeftDown(point, uFlags))
        return false;
    Focus();
    return true;
}

bool ThresholdSlider::LeftDblClk(const Point& point, unsigned uFlags)
{
    if (!Contains(GetThumbRect(), point))
        return false;
    return OrvaneProperSlider::LeftDblClk(point, uFlags);
}

void ThresholdSlider::Paint(DrawContext& dc)
{
    const Rect thumb = GetThumbRect();
    const int w = GetWidth();
    const int nThumbSpan = m_bNarrow ? m_nReadoutAreaLength : 2 * m_nReadoutAreaLength;
    // The line's length is what remains beside the thumb, less a second thumb width and 2 pixels
    // when not narrow. A narrow slider 60 wide gets 28 pixels; a wide one of that width gets -6
    // and so no line.
    const int n = (m_bNarrow ? w : w - 2) - nThumbSpan;
    const int x0 = m_bThumbAtLeft ? thumb.right + 1 : thumb.left - n;
    const int y = thumb.top + (thumb.bottom + 1 - thumb.top) / 2;
    if (n > 0)
        dc.FillRect(Rect(x0, x0 + n - 1, y, y), 1, GetPaletteColor("MeterColor").Get(), 200);
    Window::Paint(dc);
    const uint32_t uColor = GetPaletteColor("LabelTextColor").Get();
    const uint8_t uAlpha = GetEffectiveAlpha();
    dc.DrawLine(Point(thumb.left, thumb.top), Point(thumb.right, thumb.top), uColor, false, uAlpha);
    dc.DrawLine(Point(thumb.left, thumb.bottom), Point(thumb.right, thumb.bottom), uColor, false, uAlpha);
    const int xSide = m_bThumbAtLeft ? thumb.right : thumb.left;
    // The bracket stays open towards the window's edge. The side starts one row inside the top and
    // bottom lines, so that the corners are not blended twice.
    dc.DrawLine(Point(xSide, thumb.top + 1), Point(xSide, thumb.bottom - 1), uColor, false, uAlpha);
}

} // namespace UI
