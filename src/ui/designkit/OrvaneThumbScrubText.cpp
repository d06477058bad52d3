/*
 * Draws the scrub text as a wheel with a readout and adds placement, colours and hit testing,
 * while the base class handles the value itself. A press on the wheel sets a flag that
 * GetDragDelta reads, and ApplyDelta picks the next wheel frame before it hands the step to the
 * base. DrawReadout stores the rectangle of the value, and LeftDblClk and BeginTextEdit work from
 * the one last painted. The label belongs to the parent window, so its position, visibility and
 * opacity are carried over by hand.
 */
#include "ui/designkit/OrvaneThumbScrubText.h"

#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Images.h"
#include "ui/native/InlineEditor.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace UI {

namespace {

const char* const kArrowsImage = "UI/png/OrvaneThumbScrubText_Arrows.png";

// Both edges count as inside, to match rectangles that end on their last pixel: one from 0 to 42
// holds 43 columns.
bool Inside(const Rect& r, const Point& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

OrvaneThumbScrubText::OrvaneThumbScrubText(Frame* pFrame, Window* pParent, const String& name,
                                           Controller::FloatParam* pParam, Settings settings)
    : OrvaneScrubText(pFrame, pParent, name, pParam),
      m_bTextOnly(settings.bTextOnly),
      m_bSingleLine(settings.bSingleLine),
      m_font(1u),
      m_bArrows(settings.bArrows)
{
    // The image files count from 1, so frame index 0 shows Thumbwheel_Frame1.
    for (int k = 0; k < kFrameCount; ++k)
        m_frames[k] = GetImageFromResource(String("UI/png/Thumbwheel_Frame%1.png").Arg(k + 1), 0.0f);
    m_bDottedUnderline = settings.bUnderline;
    // The scrub text's palette handling gave the window the text colour's
    // alpha; this control takes its colours from keys of its own.
    SetAlpha(255);
    Invalidate();
    SetLayoutMode(1);
    if (!settings.label.IsEmpty()) {
        m_pLabel = new Text(pFrame, pParent, String("Thumb Scrub %1 Label Text").Arg(name), settings.label, m_font, 4,
                            checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), true);
        m_pLabel->SetEnabled(true);
        m_pLabel->m_sigClicked.connect(
            [this]() {
                m_sigActivated();
                Focus();
            },
            *this);
    }
    if (!settings.unit.IsEmpty())
        m_pUnitText = new Text(pFrame, this, "Unit Text", settings.unit, m_font, 4, checked_value<Point>(),
                               checked_value<uint32_t>(), checked_value<String>(), true);
    Font* pFont = pFrame->GetCanvas()->GetFont(m_font, false);
    // The two extra rows hold the dotted underline: an ascent of 10 gives height 12, and the dots
    // go in row 11, the last one.
    SetHeight(m_bSingleLine ? (pFont ? pFont->GetAscent() : 0) + 2 : 25);
    SetRect(GetRect().left, GetRect().top, 40, GetHeight());
    // Metrics are registered as x and y pairs, x on the even index; OnMetricChanged relies on this
    // order.
    SetMetricName(0, "Label X Offset", checked_value<int>(m_nLabelX));
    SetMetricName(1, "Label Y Offset", checked_value<int>(m_nLabelY));
    SetMetricName(2, "Readout X Offset", checked_value<int>(m_nReadoutX));
    SetMetricName(3, "Readout Y Offset", checked_value<int>(m_nReadoutY));
    SetMetricName(4, "Units X Offset", checked_value<int>(m_nUnitsX));
    SetMetricName(5, "Units Y Offset", checked_value<int>(m_nUnitsY));
    SetCursor(Cursor(2, 0), false);
    // A virtual call from the base constructor cannot reach this class's override, so the colours
    // are fetched here, once the label and unit exist.
    OnPaletteChanged();
}

OrvaneThumbScrubText::~OrvaneThumbScrubText() = default;

Point OrvaneThumbScrubText::FrameSize() const
{
    // The index stays within 0 to kFrameCount - 1, since ApplyDelta wraps it and ResetToDefault
    // sets it to 0.
    const DIBits::Ptr& pFrame = m_frames[m_frameIndex];
    if (!pFrame || pFrame->IsEmpty())
        return Point(0, 0);
    return Point(pFrame->m_nWidth, pFrame->m_nHeight);
}

void OrvaneThumbScrubText::SetLabelOnLeft(bool bOnLeft)
{
    if (bOnLeft == m_bLabelOnLeft)
        return;
    m_bLabelOnLeft = bOnLeft;
    OnRectChanged();
}

String OrvaneThumbScrubText::GetBoundParameterName()
{
    if (m_pLabel && !m_pLabel->GetText().IsEmpty())
        return m_pLabel->GetText();
    return GetName();
}

Rect OrvaneThumbScrubText::GetFocusRect()
{
    return GetFrameRect();
}

// --- Drawing --------------------------------------------------------------------

void OrvaneThumbScrubText::Paint(DrawContext& dc)
{
    if (m_pLabel)
        m_pLabel->SetAutoSize(true);
    if (m_pUnitText)
        m_pUnitText->SetAutoSize(true);
    if (!m_bTextOnly)
        DrawThumbwheel(dc);
    // The readout comes after the wheel so that a text moved onto the image by its offset stays
    // visible.
    DrawReadout(dc);
    Window::Paint(dc);
}

void OrvaneThumbScrubText::DrawThumbwheel(DrawContext& dc)
{
    const DIBits::Ptr& pFrame = m_frames[m_frameIndex];
    if (pFrame && !pFrame->IsEmpty())
        dc.DrawBitmap(*pFrame, Rect(0, pFrame->m_nWidth - 1, 0, pFrame->m_nHeight - 1), Point(1, 0),
                      GetEffectiveAlpha());
    if (!m_bArrows)
        return;
    const DIBits::Ptr pArrows = GetImageFromResource(kArrowsImage, 0.0f);
    if (!pArrows || pArrows->IsEmpty())
        return;
    DIBits::Tint(*pArrows, 0xffffffffu);
    dc.DrawBitmap(*pArrows, Rect(0, pArrows->m_nWidth - 1, 0, pArrows->m_nHeight - 1), Point(FrameSize().x + 4, 0),
                  GetEffectiveAlpha());
}

void OrvaneThumbScrubText::DrawReadout(DrawContext& dc)
{
    Font* pFont = GetFrame()->GetCanvas()->GetFont(m_font, false);
    if (!pFont)
        return;
    const String& text = GetDisplayText();
    const int w = pFont->GetStringWidth(text);
    const int A = pFont->GetAscent();
    const int W = GetWidth();
    // The window's alpha scales the colour's own: an effective alpha of 135 and a colour alpha of
    // 128 give 68.
    const uint8_t uAlpha = static_cast<uint8_t>(
        std::lround(float(GetEffectiveAlpha()) / 255.0f * float(m_readoutColor >> 24)));
    const int b = LineOffset();
    const int nUnitWidth = m_pUnitText ? m_pUnitText->GetWidth() : 0;
    // Right alignment keeps the unit's width and two pixels free: width 40, text 20 and unit 8
    // start the text at 10.
    const int d = m_alignment == 1 ? (W - w) / 2 : m_alignment == 2 ? W - w - nUnitWidth - 2 : 0;
    const int nTop = m_nReadoutY + b;
    if (m_bTextOnly) {
        // On a shared line the label's width pushes the centre right: with width 120, label 30 and
        // text 20 the centre is 90 and the text starts at 82, inside the rectangle from 77 to 118.
        const int c = m_bSingleLine ? (m_pLabel ? m_pLabel->GetWidth() : 0) + W / 2 : W / 2;
        dc.DrawText(*pFont, Point(c + m_nReadoutX - w / 2 + 2, nTop), text, m_readoutColor, uAlpha);
        m_readoutRect = m_bSingleLine ? Rect(W - 43, W - 2, nTop, nTop + A - 1) : Rect(0, 42, nTop, nTop + A - 1);
    } else {
        const int x = d + m_nReadoutX;
        dc.DrawText(*pFont, Point(x, nTop), text, m_readoutColor, uAlpha);
        // The value's columns, widened to the text where a narrow layout
        // draws it further out, so that a double click on it edits it. A
        // text drawn on the wheel image leaves them as they are, and they
        // never reach over the wheel's hit area, whose double click resets.
        const int nImageRight = FrameSize().x;
        // This is the last column LeftDown accepts as wheel. With a frame 30 wide it is 31, so a
        // text at 33 makes the rectangle start at 33, one at 31 makes it start at 32, and one at
        // 20 leaves it at 36.
        const int nHitRight = m_wheelHitOrigin.x + FrameSize().x;
        const int nLeft = x > nImageRight ? std::max(std::min(36, x), nHitRight + 1) : 36;
        m_readoutRect = Rect(nLeft, std::max(68, x + w - 1), nTop, nTop + A - 1);
    }
    // LineOffset lifts an underlined text by one row, which leaves a blank row between it and the
    // dots when the readout's y offset is 0.
    if (m_bDottedUnderline && w >= 1)
        for (int x = d; x < d + w; x += 2)
            dc.SetPixel(Point(x, A + 1), m_readoutColor, uAlpha);
}

// --- Placement ------------------------------------------------------------------

void OrvaneThumbScrubText::OnRectChanged()
{
    // Auto-sizing is off while the rectangles are set by hand; Paint turns it on again.
    if (m_pLabel)
        m_pLabel->SetAutoSize(false);
    if (m_pUnitText)
        m_pUnitText->SetAutoSize(false);
    const int L = GetRect().left;
    const int T = GetRect().top;
    if (m_pLabel) {
        const int lw = m_pLabel->GetWidth();
        const int lh = m_pLabel->GetHeight();
        int x, y;
        if (m_bTextOnly) {
            x = L + m_nLabelX;
            y = T + m_nLabelY + (m_bSingleLine ? 0 : lh + 1);
        } else if (m_bLabelOnLeft) {
            // On this side the offsets are subtracted, so positive ones move the label left and
            // up. With left edge 100, label width 30 and offset 2 it starts at 63.
            x = L - m_nLabelX - lw - 5;
            y = T - m_nLabelY + 1;
        } else {
            x = L + m_nLabelX + FrameSize().x + 4;
            y = T + m_nLabelY + lh + 1;
        }
        m_pLabel->SetRect(x, y, lw, lh);
    }
    // The unit is a child of this window, so its position is relative to it and, unlike the
    // label's, leaves out L and T.
    if (m_pUnitText)
        m_pUnitText->SetRect(GetWidth() + m_nUnitsX - m_pUnitText->GetWidth(), m_nUnitsY + LineOffset(),
                             m_pUnitText->GetWidth(), m_pUnitText->GetHeight());
}

void OrvaneThumbScrubText::OnMetricChanged(unsigned uIndex, int)
{
    if (uIndex > 5)
        return;
    // Either index of a pair leads to both values: index 3 gives 2, the readout pair, whose x is
    // metric 2 and y metric 3.
    const unsigned uFirst = uIndex & ~1u;
    int* pPair[3][2] = {{&m_nLabelX, &m_nLabelY}, {&m_nReadoutX, &m_nReadoutY}, {&m_nUnitsX, &m_nUnitsY}};
    int** pOffsets = pPair[uFirst / 2];
    const int x = GetMetric(uFirst);
    const int y = GetMetric(uFirst + 1);
    // The members are updated before the metrics are written back, so a repeated call with the
    // same values ends here.
    if (x == *pOffsets[0] && y == *pOffsets[1])
        return;
    *pOffsets[0] = x;
    *pOffsets[1] = y;
    OnRectChanged();
    Invalidate();
    SetMetric(uFirst, x, false);
    SetMetric(uFirst + 1, y, false);
}

// --- State ----------------------------------------------------------------------------

void OrvaneThumbScrubText::OnShow()
{
    if (m_pLabel)
        m_pLabel->Show();
}

void OrvaneThumbScrubText::OnHide()
{
    if (m_pLabel)
        m_pLabel->Hide();
}

void OrvaneThumbScrubText::OnEnable(bool bEnabled)
{
    OrvaneScrubText::OnEnable(bEnabled);
    SetOpacity(bEnabled ? 255 : 135);
    if (m_pLabel)
        m_pLabel->SetOpacity(bEnabled ? 255 : 135);
}

void OrvaneThumbScrubText::OnPaletteChanged()
{
    // The base handler is left out because it would set the window's alpha from the text colour
    // again.
    if (m_pLabel)
        m_pLabel->SetColor(GetPaletteColor("ScrubTextLabelTextColor").Get());
    if (m_pUnitText)
        m_pUnitText->SetColor(GetPaletteColor("ScrubTextTextColor").Get());
    m_readoutColor = GetPaletteColor("ThumbScrubTextTextColor").Get();
    Invalidate();
}

// --- Input --------------------------------------------------------------------------

bool OrvaneThumbScrubText::LeftDown(const Point& point, unsigned uFlags)
{
    const Point size = FrameSize();
    // The area reaches one pixel past the frame on each side: a 30 by 20 frame at origin 1, 1
    // takes x from 0 to 31 and y from 0 to 21. The flag then holds until the button is released,
    // even if the mouse leaves the wheel.
    if (point.x >= m_wheelHitOrigin.x - 1 && point.x <= m_wheelHitOrigin.x + size.x &&
        point.y >= m_wheelHitOrigin.y - 1 && point.y <= m_wheelHitOrigin.y + size.y)
        m_bWheelDrag = true;
    return OrvaneScrubText::LeftDown(point, uFlags);
}

bool OrvaneThumbScrubText::LeftUp(const Point& point, unsigned uFlags)
{
    m_bWheelDrag = false;
    return OrvaneScrubText::LeftUp(point, uFlags);
}

bool OrvaneThumbScrubText::LeftDblClk(const Point& point, unsigned uFlags)
{
    if ((uFlags & 0x10) || Inside(m_readoutRect, point))
        return OrvaneScrubText::LeftDblClk(point, uFlags);
    // A double click anywhere outside the value's rectangle gets here, not just one on the wheel.
    ResetToDefault();
    SendStatusText();
    return true;
}

void OrvaneThumbScrubText::BeginTextEdit()
{
    String text = GetDisplayText();
    // The rectangle is in window coordinates, so the origin is added to place the editor.
    const Point centre(m_readoutRect.left + GetOrigin().x + 14, m_readoutRect.top + GetOrigin().y + 6);
    // The editor works on a copy, and the parameter is set only when it returns true.
    if (RunInlineEditor(GetFrame(), centre, text, checked_value<int>(m_bTextOnly ? 43 : 33), std::vector<char>(),
                        false, 2))
        SetValueFromText(text);
}

float OrvaneThumbScrubText::GetDragDelta(float fX, float fY)
{
    return m_bWheelDrag ? fY : fX + fY;
}

bool OrvaneThumbScrubText::ApplyDelta(float fStep)
{
    // Reduced modulo the frame count while still a float, so that no step
    // can overflow an integer; a step that is not finite turns like 0.
    const double dMagnitude = std::isfinite(fStep) ? std::floor(std::fabs(double(fStep)) + 0.5) : 0.0;
    // The extra 1 below makes even a tiny step turn the wheel. A step of 2.5 rounds to 3 and moves
    // four frames, from 5 to 3; -2.5 from 1 gives -3, which the second modulo brings back to 3.
    // NaN fails both comparisons and leaves the frame alone.
    const int r = static_cast<int>(std::fmod(dMagnitude, double(kFrameCount)));
    if (fStep > 0.0f)
        m_frameIndex = (m_frameIndex + r + 1) % kFrameCount;
    else if (fStep < 0.0f)
        m_frameIndex = ((m_frameIndex - r - 1) % kFrameCount + kFrameCount) % kFrameCount;
    // The wheel turns even when the value is already at the end of its range, so the repaint
    // cannot depend on the base call's result.
    Invalidate();
    return OrvaneScrubText::ApplyDelta(fStep);
}

void OrvaneThumbScrubText::ResetToDefault()
{
    m_frameIndex = 0;
    Invalidate();
    OrvaneScrubText::ResetToDefault();
}

} // namespace UI
