#include "ui/designkit/OrvaneProperSlider.h"

#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/widgets/SliderGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UI {

namespace {

const uint32_t kBlack = 0xff000000u;

int ClampToInt(int64_t n)
{
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, n)));
}

uint8_t ScaledAlpha(float fEffective, uint32_t uColor)
{
    return static_cast<uint8_t>(std::lround(fEffective * static_cast<float>(uColor >> 24)));
}

uint32_t Snap(const std::vector<uint32_t>& vDetents, uint32_t uPosition)
{
    uint32_t uBest = uPosition;
    int64_t nBest = -1;
    for (uint32_t uDetent : vDetents) {
        const int64_t nDistance = std::llabs(int64_t(uDetent) - int64_t(uPosition));
        if (nBest < 0 || nDistance < nBest) {
            nBest = nDistance;
            uBest = uDetent;
        }
    }
    return uBest;
}

} // namespace

OrvaneProperSlider::OrvaneProperSlider(Frame* pFrame, Window* pParent, const String& name, int nOrientation)
    : Slider(pFrame, pParent, name, nOrientation)
{
    m_uMarkerColor = GetPaletteColor("TouchscreenPrimaryColor").Get();
    if (pParent) {
        Window* pHost = dynamic_cast<SliderGroup*>(pParent) ? pParent->GetParent() : pParent;
        if (pHost)
            m_pReadout->SetParent(pHost, pFrame);
    }
    m_pReadout->SetEnabled(true);
    if (m_orientation != 1) {
        m_pReadout->SetAutoSize(false);
        m_pReadout->SetWidth(32);
        m_pReadout->SetAlignment(1);
    }
    // The press counts as one on the readout area wherever the text lies;
    // the drag keeps the pressed point, so moves back to it change nothing.
    // A Shift press there is the group's swap, as on the slider itself.
    m_pReadout->m_sigPressedAt.connect(
        [this](const Point& at, unsigned uFlags) {
            const Point text = m_pReadout->GetOrigin();
            if (uFlags & 0x10) {
                if (SliderGroup* pGroup = dynamic_cast<SliderGroup*>(GetParent())) {
                    const Point group = pGroup->GetOrigin();
                    pGroup->LeftDown(Point(at.x + text.x - group.x, at.y + text.y - group.y), uFlags);
                }
                return;
            }
            m_sigReadoutClicked();
            // The press is the slider's own, signals and all: its group
            // remembers the value it started from.
            const Point mine = GetOrigin();
            PressAt(ReadoutCentre(), Point(at.x + text.x - mine.x, at.y + text.y - mine.y), 0x02);
        },
        *this);
    m_pReadout->m_sigDoubleClicked.connect([this]() { Slider::LeftDblClk(ReadoutCentre(), 0x02); }, *this);
    OnPaletteChanged();
}

OrvaneProperSlider::~OrvaneProperSlider() = default;

void OrvaneProperSlider::SetReadoutXOffset(int nOffset)
{
    m_nReadoutOffsetX = nOffset;
    LayoutHorizontalReadout();
    LayoutVerticalReadout();
}

void OrvaneProperSlider::SetReadoutYOffset(int nOffset)
{
    m_nReadoutOffsetY = nOffset;
    LayoutHorizontalReadout();
    LayoutVerticalReadout();
}

void OrvaneProperSlider::ShowReadout(bool bShow)
{
    if (bShow)
        m_pReadout->Show();
    else
        m_pReadout->Hide();
}

bool OrvaneProperSlider::IsReadoutVisible() const
{
    return m_pReadout->IsVisible();
}

void OrvaneProperSlider::OnPaletteChanged()
{
    SetColor(GetPaletteColor("SliderColor").Get());
    SetReadoutColor(GetPaletteColor("SliderReadoutTextColor").Get());
    m_uActiveColor = GetPaletteColor("SliderGrooveActiveColor").Get();
    m_uPassiveColor = GetPaletteColor("SliderGroovesPassiveColor").Get();
    m_uHandleColor = GetPaletteColor("SliderHandleColor").Get();
    const checked_value<int> hHeight = GetPaletteMetric("SliderHReadoutHeightInt");
    if (hHeight.IsValid())
        m_hReadoutHeight = hHeight;
    const checked_value<int> vHeight = GetPaletteMetric("SliderVReadoutHeightInt");
    if (vHeight.IsValid())
        m_vReadoutHeight = vHeight;
    const checked_value<int> textOffset = GetPaletteMetric("SliderHReadoutTextOffsetInt");
    if (textOffset.IsValid())
        m_hReadoutOffsetY = textOffset;
    Invalidate();
}

// --- Geometry ---------------------------------------------------------------

void OrvaneProperSlider::UpdateRange()
{
    const bool bVertical = m_orientation == 1;
    const int nLength = bVertical ? GetHeight() : GetWidth();
    const int nOther = bVertical ? GetWidth() : GetHeight();
    if (nLength < 25 || nOther < 3)
        return;
    // The base makes the range from the track length less 2.
    m_bSizingRange = true;
    Slider::UpdateRange();
    m_bSizingRange = false;
}

Rect OrvaneProperSlider::GetTrackRect()
{
    if (m_bSizingRange) {
        if (m_orientation == 1)
            return Rect(0, GetWidth() - 1, 0, GetHeight() - 24);
        return Rect(0, GetWidth() - 24, 0, GetHeight() - 1);
    }
    return Slider::GetTrackRect();
}

void OrvaneProperSlider::GetThumbGrabMargins(int& nBefore, int& nAfter)
{
    nBefore = 11;
    nAfter = 11;
}

int OrvaneProperSlider::GetPositionFromPoint(const Point& point, bool bClamp)
{
    const int64_t q = m_orientation == 1 ? int64_t(GetHeight()) - 1 - point.y - 12 : int64_t(point.x) - 12;
    if (!bClamp)
        return ClampToInt(q);
    return ClampToInt(std::max<int64_t>(0, std::min<int64_t>(q, GetMaximum())));
}

Rect OrvaneProperSlider::GetHorizontalReadoutRect()
{
    if (m_orientation == 1)
        return Rect();
    const int w = m_nReadoutAreaLength;
    const int h = m_nReadoutAreaThickness;
    const int nLeft = GetWidth() + m_nReadoutOffsetX;
    const int nTop = GetHeight() / 2 - h / 2;
    return Rect(nLeft, nLeft + w - 1, nTop, nTop + h - 1);
}

Rect OrvaneProperSlider::GetVerticalReadoutRect()
{
    if (m_orientation != 1)
        return Rect();
    const int w = m_nReadoutAreaLength;
    const int h = m_nReadoutAreaThickness;
    const int nLeft = GetWidth() / 2 - w / 2;
    const int nTop = GetHeight() + m_nReadoutOffsetY;
    return Rect(nLeft, nLeft + w - 1, nTop, nTop + h - 1);
}

Point OrvaneProperSlider::ReadoutCentre()
{
    const Rect r = m_orientation == 1 ? GetVerticalReadoutRect() : GetHorizontalReadoutRect();
    return Point(r.left + (r.right - r.left + 1) / 2, r.top + (r.bottom - r.top + 1) / 2);
}

void OrvaneProperSlider::GetValueEditorGeometry(int& nWidth, Point& centre)
{
    nWidth = m_nReadoutAreaLength;
    centre = ReadoutCentre();
}

void OrvaneProperSlider::LayoutHorizontalReadout()
{
    if (m_orientation == 1)
        return;
    Window* pHost = m_pReadout->GetParent();
    const Point host = pHost ? pHost->GetOrigin() : Point();
    const int sx = GetOrigin().x - host.x;
    const int sy = GetOrigin().y - host.y;
    const int rw = m_pReadout->GetWidth();
    const int rh = m_pReadout->GetHeight();
    m_pReadout->SetRect(sx + GetWidth() + m_nReadoutOffsetX, sy + GetHeight() / 2 + m_nReadoutOffsetY - rh / 2, rw,
                        rh);
}

void OrvaneProperSlider::LayoutVerticalReadout()
{
    if (m_orientation != 1)
        return;
    Window* pHost = m_pReadout->GetParent();
    const Point host = pHost ? pHost->GetOrigin() : Point();
    const int sx = GetOrigin().x - host.x;
    const int sy = GetOrigin().y - host.y;
    const int rw = m_pReadout->GetWidth();
    const int rh = m_pReadout->GetHeight();
    m_pReadout->SetRect(sx + GetWidth() / 2 + m_nReadoutOffsetX - rw / 2, sy + GetHeight() + m_nReadoutOffsetY, rw,
                        rh);
}

void OrvaneProperSlider::LayoutReadout()
{
    LayoutHorizontalReadout();
    LayoutVerticalReadout();
}

void OrvaneProperSlider::OnRectChanged()
{
    Slider::OnRectChanged();
    LayoutHorizontalReadout();
    LayoutVerticalReadout();
}

// --- Show, hide, enable -------------------------------------------------------

void OrvaneProperSlider::OnShow()
{
    m_pReadout->Show();
}

void OrvaneProperSlider::OnHide()
{
    m_pReadout->Hide();
}

void OrvaneProperSlider::OnEnable(bool bEnabled)
{
    m_pReadout->SetEnabled(bEnabled);
    m_pReadout->SetOpacity(bEnabled ? 255 : 135);
}

// --- Mouse ------------------------------------------------------------------

bool OrvaneProperSlider::PressAt(const Point& point, const Point& grabbed, unsigned uFlags)
{
    m_sigLeftDown();
    const uint32_t uBefore = GetPosition();
    const int q = GetPositionFromPoint(point, false);
    const bool bHandled = Slider::LeftDown(point, uFlags);
    if (!bHandled)
        return false;
    if (GetDragMode() == 1) {
        const bool bOnReadout = m_orientation == 1 && GetVerticalReadoutRect().left <= point.x &&
                                point.x <= GetVerticalReadoutRect().right &&
                                GetVerticalReadoutRect().top <= point.y && point.y <= GetVerticalReadoutRect().bottom;
        const bool bOnThumb = int64_t(uBefore) - 11 <= q && q <= int64_t(uBefore) + 11;
        if (bOnThumb || bOnReadout) {
            SetGrabPoint(grabbed);
            m_nGrabOffset = ClampToInt(int64_t(GetPositionFromPoint(grabbed, false)) - uBefore);
        } else {
            m_nGrabOffset = 0;
        }
        if (!m_vDetents.empty()) {
            const uint32_t uSnapped = Snap(m_vDetents, GetPosition());
            if (uSnapped != GetPosition()) {
                SetPosition(uSnapped);
                if (GetPosition() != uBefore)
                    m_sigUserPositionChanged(GetPosition());
            }
        }
        m_uDragStart = GetPosition();
    }
    m_sigLeftDownHandled();
    return true;
}

bool OrvaneProperSlider::LeftDown(const Point& point, unsigned uFlags)
{
    if (uFlags & 0x10)
        return false;
    const Rect track = GetTrackRect();
    if (point.x < track.left || point.x > track.right || point.y < track.top || point.y > track.bottom)
        return false;
    return PressAt(point, point, uFlags);
}

bool OrvaneProperSlider::LeftDblClk(const Point& point, unsigned uFlags)
{
    if (uFlags & 0x10)
        return false;
    return Slider::LeftDblClk(point, uFlags);
}

bool OrvaneProperSlider::Move(const Point& point, unsigned uFlags)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    if (GetDragMode() != 1)
        return true;
    const int q = ClampToInt(int64_t(GetPositionFromPoint(point, false)) - m_nGrabOffset);
    if ((uFlags & 0x20) && m_vDetents.empty()) {
        m_sigFineDrag(m_uDragStart, ClampToInt(int64_t(q) - m_uDragStart));
        return true;
    }
    if (m_vDetents.empty()) {
        Slider::Move(point, uFlags & ~0x20u);
    } else {
        const uint32_t uOld = GetPosition();
        const uint32_t uTarget = static_cast<uint32_t>(std::max<int64_t>(0, std::min<int64_t>(q, GetMaximum())));
        SetPosition(Snap(m_vDetents, uTarget));
        if (GetPosition() != uOld)
            m_sigUserPositionChanged(GetPosition());
    }
    m_uDragStart = GetPosition();
    return true;
}

// --- Painting -----------------------------------------------------------------

void OrvaneProperSlider::Paint(DrawContext& dc)
{
    if (Slider::GetTrackRect().IsEmpty())
        return;
    if (m_orientation == 1)
        PaintVertical(dc);
    else
        PaintHorizontal(dc);
}

void OrvaneProperSlider::PaintHorizontal(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    const uint8_t e = GetEffectiveAlpha();
    const float fE = static_cast<float>(e) / 255.0f;
    const uint8_t aP = ScaledAlpha(fE, m_uPassiveColor);
    const uint8_t aA = IsEnabled() ? ScaledAlpha(fE, m_uActiveColor) : aP;
    const uint8_t aH = ScaledAlpha(fE, m_uHandleColor);
    const int g = m_bGrooveGap ? 2 : 0;
    const int c = static_cast<int>(GetPosition()) + 12;
    const int nUpperEnd = (H + 1) / 2 - 1 - g / 2;
    const int nLowerStart = H / 2 + g / 2;
    const uint32_t uBase = m_bOriginFill ? m_uPassiveColor : m_uActiveColor;
    const uint8_t aBase = m_bOriginFill ? aP : aA;
    auto rails = [&](int x0, int x1, uint32_t uColor, uint8_t uAlpha) {
        if (x0 > x1)
            return;
        dc.FillRect(Rect(x0, x1, 2, nUpperEnd), 1, uColor, uAlpha);
        dc.FillRect(Rect(x0, x1, nLowerStart, H - 3), 1, uColor, uAlpha);
    };
    dc.FillRect(Rect(2, 11, 2, H - 3), 1, uBase, aBase);
    dc.FillRect(Rect(W - 12, W - 3, 2, H - 3), 1, m_uPassiveColor, aP);
    if (!m_bOriginFill) {
        rails(12, c + 11, m_uActiveColor, aA);
        rails(c, W - 13, m_uPassiveColor, aP);
    } else {
        const int64_t nOrigin = m_nOriginPosition;
        const int o = nOrigin == 0 ? 0 : nOrigin == int64_t(GetMaximum()) ? W - 1 : ClampToInt(nOrigin + 12);
        if (c < o) {
            rails(c, o - 1, m_uActiveColor, aA);
            rails(o, W - 13, m_uPassiveColor, aP);
            rails(12, c - 1, m_uPassiveColor, aP);
        } else {
            rails(o, c - 1, m_uActiveColor, aA);
            rails(c, W - 13, m_uPassiveColor, aP);
            rails(12, o - 1, m_uPassiveColor, aP);
        }
        if (m_bCenterMarks) {
            dc.DrawLine(Point(o, nUpperEnd), Point(o, 1), kBlack, false, 255);
            dc.DrawLine(Point(o, nLowerStart), Point(o, H - 2), kBlack, false, 255);
        }
    }
    dc.FillRect(Rect(c - 11, c + 11, 1, H - 2), 0, kBlack, e);
    dc.DrawLine(Point(c, 1), Point(c, H - 2), kBlack, false, e);
    dc.FillRect(Rect(c - 10, c - 1, 2, H - 3), 1, m_uHandleColor, aH);
    dc.FillRect(Rect(c + 1, c + 10, 2, H - 3), 1, m_uHandleColor, aH);
    if (m_bOutline)
        dc.FillRect(Rect(1, W - 2, 1, H - 2), 0, kBlack, e);
    Window::Paint(dc);
    if (m_bMarkerShown && IsEnabled()) {
        const int m = ClampToInt(std::max<int64_t>(1, int64_t(m_nMarkerPosition) + 12));
        dc.DrawLine(Point(m, 1), Point(m, H - 2), m_uMarkerColor, false, e);
    }
}

void OrvaneProperSlider::PaintVertical(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    const uint8_t e = GetEffectiveAlpha();
    const float fE = static_cast<float>(e) / 255.0f;
    const uint8_t aP = ScaledAlpha(fE, m_uPassiveColor);
    const uint8_t aA = IsEnabled() ? ScaledAlpha(fE, m_uActiveColor) : aP;
    const uint8_t aH = ScaledAlpha(fE, m_uHandleColor);
    const int g = m_bGrooveGap ? 2 : 0;
    const int p = static_cast<int>(GetPosition());
    const int c = H - 13 - p;
    const int nLeftEnd = (W + 1) / 2 - 1 - g / 2;
    const int nRightStart = W / 2 + g / 2;
    const uint32_t uBase = m_bOriginFill ? m_uPassiveColor : m_uActiveColor;
    const uint8_t aBase = m_bOriginFill ? aP : aA;
    auto rails = [&](int y0, int y1, uint32_t uColor, uint8_t uAlpha) {
        if (y0 > y1)
            return;
        dc.FillRect(Rect(2, nLeftEnd, y0, y1), 1, uColor, uAlpha);
        dc.FillRect(Rect(nRightStart, W - 3, y0, y1), 1, uColor, uAlpha);
    };
    const int nTopLast = m_bOriginFill ? 11 : std::min(11, c - 12);
    if (nTopLast >= 2)
        dc.FillRect(Rect(2, W - 3, 2, nTopLast), 1, m_uPassiveColor, aP);
    const int k = m_bOriginFill ? 10 : std::min(p, 10);
    if (k > 0)
        dc.FillRect(Rect(2, W - 3, H - 2 - k, H - 3), 1, uBase, aBase);
    if (!m_bOriginFill) {
        rails(c + 12, H - 13, m_uActiveColor, aA);
        rails(12, c - 12, m_uPassiveColor, aP);
    } else {
        const int64_t nOrigin = m_nOriginPosition;
        const int o = nOrigin == 0                       ? H - 1
                      : nOrigin == int64_t(GetMaximum()) ? ClampToInt(int64_t(H) - 1 - (nOrigin + 24))
                                                         : ClampToInt(int64_t(H) - 1 - (nOrigin + 12));
        if (p < nOrigin) {
            rails(o, c - 2, m_uActiveColor, aA);
            rails(12, o, m_uPassiveColor, aP);
            rails(c + 12, H - 13, m_uPassiveColor, aP);
        } else {
            rails(c + 12, o - 1, m_uActiveColor, aA);
            rails(12, c - 12, m_uPassiveColor, aP);
            rails(o, H - 13, m_uPassiveColor, aP);
        }
        if (m_bCenterMarks) {
            dc.DrawLine(Point(1, o), Point(nLeftEnd, o), kBlack, false, 255);
            dc.DrawLine(Point(nRightStart, o), Point(W - 2, o), kBlack, false, 255);
        }
    }
    dc.FillRect(Rect(1, W - 2, c - 11, c + 11), 0, kBlack, e);
    dc.DrawLine(Point(1, c), Point(W - 2, c), kBlack, false, e);
    dc.FillRect(Rect(2, W - 3, c - 10, c - 1), 1, m_uHandleColor, aH);
    dc.FillRect(Rect(2, W - 3, c + 1, c + 10), 1, m_uHandleColor, aH);
    if (m_bOutline)
        dc.FillRect(Rect(1, W - 2, 1, H - 2), 0, kBlack, e);
    Window::Paint(dc);
    if (m_bMarkerShown && IsEnabled()) {
        const int m = ClampToInt(std::max<int64_t>(1, int64_t(m_nMarkerPosition) + 12));
        const int nRow = ClampToInt(int64_t(H) - 1 - m);
        dc.DrawLine(Point(1, nRow), Point(W - 2, nRow), m_uMarkerColor, false, e);
    }
}

} // namespace UI
