/*
 * Turns the range of a MagScale into a column of labels and tick rows, and turns mouse input back
 * into range changes. The handlers never move labels themselves: they call Scroll, SetRange or
 * ShowHomeRange on the scale, whose m_sigChanged leads to Layout, which rebuilds the labels and
 * both tick lists. Paint in the themed subclass then draws the rows that Layout stored. A drag is
 * shared between Move, which follows the pointer inside the ruler, and the timer, which keeps
 * scrolling while the pointer is held outside. Top lock and symmetric zoom exclude each other, and
 * both also lock scrolling on the scale.
 */
#include "ui/curves/MagRuler.h"

#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Text.h"
#include "ui/curves/FreqRuler.h"
#include "ui/curves/FreqScale.h"
#include "ui/graphics/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

constexpr int kPointingHand = 2;
// The labels' left edge: the major ticks end at column 4, and a digit that
// touched them would read as negative, so three clear columns lie between.
constexpr int kLabelLeft = 8;

int RoundPixel(double d) { return static_cast<int>(RulerRound(d)); }

// Swaps only the top byte: 0xffe0e0e0 with alpha 0x78 becomes 0x78e0e0e0.
uint32_t WithAlpha(uint32_t uColor, uint8_t uAlpha) { return (uColor & 0x00ffffffu) | (uint32_t(uAlpha) << 24); }

}  // namespace

MagRuler::MagRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name, MagScale* pScale,
                   bool bColorBar, int nWidth, bool bTickSide, bool bDrawBackground, bool bDimmed,
                   bool bCacheLabelText, checked_value<unsigned> font)
    : Window(pFrame, pParent, name),
      AudioCanvasWindow(pCanvas),
      m_pScale(pScale),
      m_bColorBar(bColorBar),
      m_bTickSide(bTickSide),
      m_bDrawBackground(bDrawBackground),
      m_bDimmed(bDimmed),
      m_bCacheLabelText(bCacheLabelText),
      m_font(font),
      m_labelColor(bDimmed ? 0x5ae0e0e0u : 0xffe0e0e0u),
      m_shadowColor(bDimmed ? 0x5a000000u : 0xff000000u) {
    // The scale is held by plain pointer, so it must outlive the use the ruler makes of it.
    m_connChanged = m_pScale->m_sigChanged.connect([this] { Layout(); }, *this);
    m_pUnitLabel = new Text(pFrame, this, String("Mag Ruler Unit Label"), String("dB"), m_font, 4,
                            checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), true);
    m_pUnitLabel->SetCacheRendering(m_bCacheLabelText);
    m_pUnitLabel->SetRect(14, 2, m_pUnitLabel->GetWidth(), m_pUnitLabel->GetHeight());
    SetWidth(nWidth);
    if (pFrame) pFrame->AddTimer(this, 10, false);
    Layout();
    m_bConstructing = false;
}

MagRuler::~MagRuler() {
    // Disconnected first, so that a scale change can't start a Layout while the labels are being
    // released.
    m_connChanged.disconnect();
    m_labels.clear();
}

std::shared_ptr<Text> MagRuler::MakeText(const String& name, const String& text, uint32_t uColor) {
    auto pText = std::make_shared<Text>(GetFrame(), this, name, text, m_font, 4, checked_value<Point>(),
                                        checked_value<uint32_t>(), checked_value<String>(), true);
    pText->SetCacheRendering(m_bCacheLabelText);
    pText->SetColor(uColor);
    return pText;
}

// Rebuilds the labels and ticks from the scale's present state. The early exits come in a fixed
// order: construction, invisibility, unchanged inputs, then an empty range or a height of one row
// or less.
void MagRuler::Layout() {
    // Calls made during construction do nothing, so the first real layout comes from a later show,
    // resize or scale change.
    if (m_bConstructing) return;
    if (!IsVisibleUpTo(nullptr)) {
        // A hidden ruler leaves m_lastInputs untouched, so the Layout call in OnShow compares with
        // what was last really laid out and catches up on missed changes.
        m_bLayoutPending = true;
        return;
    }
    m_bLayoutPending = false;
    int nFirst, nLast;
    m_pScale->GetPixelRange(nFirst, nLast);
    const value_range<float> range = m_pScale->GetRange();
    // These values alone decide whether a rebuild is needed. Anything else that shapes the labels,
    // such as m_nMaxDecimals, shows up only at the next rebuild.
    const Inputs inputs{GetWidth(), GetHeight(), range, nFirst, nLast, m_pScale->m_nScaleType};
    if (m_lastInputs.IsValid()) {
        const Inputs& l = m_lastInputs.Get();
        if (l.nWidth == inputs.nWidth && l.nHeight == inputs.nHeight && RangesEqual(l.range, range) &&
            l.nFirst == nFirst && l.nLast == nLast && l.nType == inputs.nType)
            return;
    }
    m_lastInputs = inputs;
    const float low = range.m_min, high = range.m_max;
    // An inverted range (low above high) means nothing is shown, so there is nothing to drag and
    // no hand cursor.
    if (high >= low) SetCursor(Cursor(kPointingHand, 0), false);
    else ResetCursor();
    m_labels.clear();
    m_majorTicks.clear();
    m_minorTicks.clear();
    if (high < low || GetHeight() <= 1) {
        Invalidate();
        return;
    }
    m_pUnitLabel->SetRect(kLabelLeft, 2, m_pUnitLabel->GetWidth(), m_pUnitLabel->GetHeight());

    // The smallest step allowed is the dB height of 15 rows, measured at the top of the scale. On
    // the logarithmic types the rows lower down cover more dB, so labels can crowd there; the
    // overlap test below thins them out.
    const float dA = static_cast<float>(m_pScale->PixelToDb(true, nFirst));
    const float dB = static_cast<float>(m_pScale->PixelToDb(true, nFirst + 1));
    const float D = (dA - dB) * 15.0f;
    auto Log10 = [](float x) { return (x > -1e-36f && x < 1e-36f) ? -1e35f : std::log10(x); };
    // Finds the smallest step of the form 1, 2 or 5 times a power of ten that is at least D. With
    // 300 rows over -120..0 dB a row is 0.4 dB and D is 6: s1 = 10, s2 = 100 / 2 = 50, s5 = 100 /
    // 5 = 20, so the step is 10 dB, or 25 rows.
    const float e1 = std::ceil(Log10(D)), e2 = std::ceil(Log10(2 * D)), e5 = std::ceil(Log10(5 * D));
    const float s1 = std::pow(10.0f, e1), s2 = std::pow(10.0f, e2) / 2, s5 = std::pow(10.0f, e5) / 5;
    const float step = std::min(s1, std::min(s2, s5));
    // A step that is not a finite positive number places no labels; it
    // would count towards floor(low / -step) forever.
    if (std::isfinite(step) && step > 0) {
        int nDecimals = 0;
        // Decimals are needed only for steps below 1. D = 0.04 gives e1 = -1, e2 = -1 and a step
        // of 0.05 from s2, hence 1 + 1 = 2 decimals; D = 0.06 gives a step of 0.1 from s1, hence
        // 1.
        if (e2 <= 0) nDecimals = static_cast<int>(std::max(-e1, -e2)) + (step != s1 ? 1 : 0);
        nDecimals = std::min(nDecimals, m_nMaxDecimals);
        // Minor ticks land on round values: a step of 20 is halved into tens, while steps of 10
        // and 50 are cut into fifths of 2 and 10.
        const int nSub = step == s5 ? 2 : 5;
        // Dividing by -step makes the index grow downwards. For -125..6 dB and a step of 10, iTop
        // is -1 (+10 dB) and iBottom is 12 (-120 dB). Starting at or above the top end matters,
        // since the minor ticks between that value and the next may already be visible.
        const double iTop = RulerRound(std::floor(high / -step));
        const double iBottom = RulerRound(std::floor(low / -step));
        const double dCount = iBottom - iTop;
        // On the logarithmic types a low end under -300 dB stands for silence, so the last label
        // reads -Inf. and sits at the row of amplitude 0 instead of at its own dB value.
        const bool bInfBottom = (m_pScale->m_nScaleType == 1 || m_pScale->m_nScaleType == 2) && low < -300.0f;
        const Rect unit = m_pUnitLabel->GetRect();
        checked_value<int> lastKept;
        for (double i = 0; i <= dCount; ++i) {
            const float v = static_cast<float>((iTop + i) * -step);
            const bool bInf = i == dCount && bInfBottom;
            // The sign is dropped: +10 and -10 dB both read 10.
            const String text = bInf ? String("-Inf.") : String("%1").Arg(std::fabs(v), nDecimals);
            const int nPixel = RoundPixel(bInf ? m_pScale->AmplitudeToPixel(false, 0.0) : m_pScale->DbToPixel(false, v));
            const unsigned uI = static_cast<unsigned>(i);
            std::shared_ptr<Text> pLabel = MakeText(String("MagRuler Label %1").Arg(uI), text, m_labelColor);
            const int w = pLabel->GetWidth(), h = pLabel->GetHeight();
            pLabel->SetRect(kLabelLeft, nPixel - h / 2, w, h);
            std::shared_ptr<Text> pShadow = MakeText(String("MagRuler Label %1 Shadow").Arg(uI), text, m_shadowColor);
            const Rect lr = pLabel->GetRect();
            pShadow->SetRect(lr.left + 1, lr.top + 1, pShadow->GetWidth(), pShadow->GetHeight());
            pLabel->BringToFront(nullptr);
            if (!m_bShowLabelShadows) pShadow->Hide();
            // Labels are kept greedily from the top down. One is dropped if it would leave the
            // pixel range, reach into the unit label, or lie closer than its own height to the
            // last one kept. Comparing with the last kept label, not the last tried, lets a later
            // label fill the gap.
            const bool bReject = lr.top < nFirst || lr.bottom >= nLast || lr.top < unit.bottom + nFirst + 1 ||
                                 (lastKept.IsValid() && std::abs(nPixel - lastKept.Get()) < h);
            if (bReject) {
                pLabel->Hide();
                pShadow->Hide();
            } else {
                m_labels.push_back(LabelRecord{text, nPixel, pLabel, pShadow});
                lastKept = nPixel;
            }
            // A tick stays even when its label was dropped, as long as its row is visible.
            if (nPixel >= nFirst && nPixel <= nLast) m_majorTicks.push_back(nPixel);
            // Below silence there is nothing left to subdivide.
            if (bInf) continue;
            for (int m = 1; m < nSub; ++m) {
                const int nMinor = RoundPixel(m_pScale->DbToPixel(false, v - m * step / nSub));
                if (nMinor >= nFirst && nMinor <= nLast) m_minorTicks.push_back(nMinor);
            }
        }
    }
    const uint8_t uAlpha = GetAlpha();
    for (LabelRecord& r : m_labels) {
        r.m_pLabel->SetAlpha(uAlpha);
        r.m_pShadow->SetAlpha(uAlpha);
    }
    m_pUnitLabel->SetAlpha(uAlpha);
    m_nLaidOutLength = GetHeight();
    // Set only by a complete layout, so after an early exit OnRectChanged doesn't skip its Layout
    // call.
    m_bLaidOut = true;
    m_sigLayoutChanged();
    OnPaletteChanged();
    Invalidate();
}

void MagRuler::ResetRange() { m_pScale->SetRange(m_pScale->m_rangeHome, false, true); }

// Holds the high end during wheel zoom. The scale's lock stops Scroll only; SetRange still works,
// so zooming and the home range stay available.
void MagRuler::SetTopLocked(bool bOn) {
    m_bTopLocked = bOn;
    if (bOn) m_bSymmetricZoom = false;
    m_pScale->m_bScrollLocked = bOn;
}

void MagRuler::SetSymmetricZoom(bool bOn) {
    m_bSymmetricZoom = bOn;
    if (bOn) m_bTopLocked = false;
    m_pScale->m_bScrollLocked = bOn;
}

// The base ruler draws no ticks, although Layout fills both lists; OrvaneMagRuler draws them.
void MagRuler::Paint(DrawContext& dc) { Window::Paint(dc); }

void MagRuler::OnShow() { Layout(); }

void MagRuler::OnRectChanged() {
    // Rows depend on the height, so once laid out, a move or a change of width alone keeps the
    // labels.
    if (m_bLaidOut && GetHeight() == m_nLaidOutLength) return;
    Layout();
}

void MagRuler::OnPaletteChanged() {
    for (LabelRecord& r : m_labels) {
        r.m_pLabel->SetColor(m_labelColor);
        r.m_pLabel->SetOpacity(static_cast<uint8_t>(m_labelColor >> 24));
        r.m_pShadow->SetColor(m_shadowColor);
        r.m_pLabel->SetOpacity(static_cast<uint8_t>(m_shadowColor >> 24));
    }
}

bool MagRuler::LeftDown(const Point& point, unsigned uFlags) {
    (void)uFlags;
    if (point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= GetHeight()) return false;
    m_bPointerOutside = false;
    // Jumps to the home range without taking the capture, so no drag follows from this press.
    if (Keyboard::IsAltDown()) {
        m_pScale->SetRange(m_pScale->m_rangeHome, false, true);
        return true;
    }
    m_dragSection = 0u;
    m_dragLastPos = point.y;
    m_dragAnchorLevel = static_cast<float>(m_pScale->PixelToDb(true, point.y));
    if (GetFrame()) GetFrame()->SetMouseCapture(this);
    return true;
}

bool MagRuler::Move(const Point& point, unsigned uFlags) {
    (void)uFlags;
    if (!GetFrame() || GetFrame()->GetCaptureWindow() != this || !m_dragSection.IsValid() || !m_dragLastPos.IsValid())
        return false;
    const int y = point.y;
    if (y < 0 || y >= GetHeight()) {
        // Outside the ruler the drag pauses and AutoScroll, driven by the timer, takes over.
        m_bPointerOutside = true;
        return true;
    }
    if (m_bPointerOutside) {
        m_bPointerOutside = false;
        // Restarts the drag at the row of re-entry. Leaving at row 5 and returning at row 90 thus
        // scrolls by 0, not by 85 on top of what AutoScroll has done.
        m_dragLastPos = y;
    }
    const int nLast = m_dragLastPos.Get();
    // Updated even while scrolling is locked, so that unlocking in mid-drag causes no jump.
    m_dragLastPos = y;
    if (!m_bTopLocked && !m_bSymmetricZoom) m_pScale->Scroll(static_cast<float>(y - nLast), true);
    return true;
}

bool MagRuler::LeftUp(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    if (GetFrame() && GetFrame()->GetCaptureWindow() == this) GetFrame()->ReleaseMouseCapture();
    m_dragSection = checked_value<unsigned>();
    m_dragLastPos = checked_value<int>();
    m_dragAnchorLevel = checked_value<float>();
    return true;
}

void MagRuler::OnTimer(unsigned uTimerId) {
    (void)uTimerId;
    Frame* pFrame = GetFrame();
    if (!pFrame || !pFrame->GetNativeView()) return;
    const Point mouse = pFrame->GetMousePosition();
    // AutoScroll expects coordinates relative to the ruler, as the mouse handlers get them.
    AutoScroll(Point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y));
}

// Scrolls up to 30 pixels per timer call, in proportion to how far the pointer is above or below
// the ruler. A pointer that is only off to the side scrolls nothing, as both fractions stay 0.
void MagRuler::AutoScroll(const Point& point) {
    Frame* pFrame = GetFrame();
    if (!pFrame || pFrame->GetCaptureWindow() != this) return;
    if (point.x >= 0 && point.x < GetWidth() && point.y >= 0 && point.y < GetHeight()) return;
    // Above the ruler, full speed is reached after r pixels, with r held to 30..200. With r = 100,
    // a pointer at y = -50 gives 0.5 and scrolls by -15; below, 200 pixels are needed for full
    // speed.
    const float r = static_cast<float>(std::min(200, std::max(30, pFrame->GetScreenPosition().y + GetOrigin().y)));
    const int y = point.y;
    const int H = GetHeight();
    const float fAbove = y < 0 ? -y / r : 0.0f;
    const float fBelow = y >= H ? (y - H) / 200.0f : 0.0f;
    if (std::min(1.0f, fAbove) > 0) m_pScale->Scroll(-30.0f * std::min(1.0f, fAbove), true);
    else if (std::min(1.0f, fBelow) > 0) m_pScale->Scroll(30.0f * std::min(1.0f, fBelow), true);
}

bool MagRuler::Wheel(const Point& point, int nDelta, unsigned uFlags) {
    (void)uFlags;
    // Whole notches only: a delta of less than 120 either way gives 0 and is consumed without
    // effect.
    const int z = nDelta / 120;
    if (z == 0) return true;
    int nFirst, nLast;
    m_pScale->GetPixelRange(nFirst, nLast);
    const int n = nLast - nFirst + 1;
    // The anchor row keeps its level while the rest zooms about it: the row under the pointer, or
    // the middle for symmetric zoom or a pointer outside the pixel range.
    int a = n / 2;
    if (!m_bSymmetricZoom && point.y >= nFirst && point.y <= nLast) a = point.y - nFirst;
    const float g = std::pow(1.1f, static_cast<float>(z));
    const value_range<float> limits = m_pScale->m_rangeLimits;
    auto Clamp = [&limits](double d) { return std::min<double>(std::max<double>(d, limits.m_min), limits.m_max); };
    const value_range<float> range = m_pScale->GetRange();
    // Picks the rows that become the new ends. With n = 300, a = 150 and one notch (g = 1.1) these
    // are rows 13 and 286; -120..0 dB on type 0 becomes about -114.6..-5.4. Zooming out gives rows
    // beyond the ruler, so the conversion must not clamp to the visible range; only the limits
    // apply.
    double dHigh = Clamp(m_pScale->PixelToDbImpl(false, std::trunc(a - a / g)));
    double dLow = Clamp(m_pScale->PixelToDbImpl(false, std::trunc(a + (n - a) / g)));
    // Mirrors the high end about the old centre, so the sum of both ends, and with it the centre,
    // is kept.
    if (m_bSymmetricZoom) dLow = static_cast<double>(range.m_min) + range.m_max - dHigh;
    if (m_bTopLocked) dHigh = range.m_max;
    m_pScale->SetRange({static_cast<float>(dLow), static_cast<float>(dHigh)}, false, true);
    return true;
}

bool MagRuler::LeftDblClk(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    m_pScale->ShowHomeRange();
    return true;
}

bool MagRuler::RightUp(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    m_sigContextMenu();
    return true;
}

// --- Themed ruler ---------------------------------------------------------------

OrvaneMagRuler::OrvaneMagRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name,
                               MagScale* pScale, bool bColorBar, int nWidth, bool bOnDialogWindow, bool bTickSide,
                               bool bDrawBackground, bool bDimmed, bool bCacheLabelText)
    : MagRuler(pCanvas, pFrame, pParent, name, pScale, bColorBar, nWidth, bTickSide, bDrawBackground, bDimmed,
               bCacheLabelText, 0u),
      m_bOnDialogWindow(bOnDialogWindow) {
    // The base constructor can't reach this override and has left its default greys in place, so
    // the palette is applied here.
    OrvaneMagRuler::OnPaletteChanged();
}

OrvaneMagRuler::~OrvaneMagRuler() = default;

void OrvaneMagRuler::SetInkColorKey(const String& key) {
    m_inkColorKey = key;
    OnPaletteChanged();
    Invalidate();
}

// The colour members must be set before the base method runs, since it copies them to the existing
// labels. Layout calls this too, so it must not start a layout itself.
void OrvaneMagRuler::OnPaletteChanged() {
    const uint32_t uShadow = GetPaletteColor("RulerLabelShadowColor").Get();
    if (!m_inkColorKey.IsEmpty()) {
        const uint32_t uInk = GetPaletteColor(m_inkColorKey).Get() | 0xff000000u;
        GetUnitLabel()->SetColor(uInk);
        GetUnitLabel()->SetOpacity(255);
        m_labelColor = uInk;
        m_shadowColor = uShadow | 0xff000000u;
        MagRuler::OnPaletteChanged();
        return;
    }
    const uint32_t uPrimary = GetPaletteColor("TouchscreenPrimaryColor").Get();
    GetUnitLabel()->SetColor(uPrimary);
    if (m_bDimmed) {
        // 120 equals 0x78, so the unit label fades as much as the number labels.
        GetUnitLabel()->SetOpacity(120);
        m_labelColor = WithAlpha(uPrimary, 0x78);
        m_shadowColor = WithAlpha(uShadow, 0x78);
    } else {
        m_labelColor = uPrimary;
        m_shadowColor = uShadow;
    }
    MagRuler::OnPaletteChanged();
}

uint8_t OrvaneMagRuler::GetTickAlpha() const {
    if (!m_inkColorKey.IsEmpty()) return GetEffectiveAlpha();
    // Subtracts the tick's own transparency from the window's alpha: 255 gives 216, or 120 when
    // dimmed. An alpha of 30 gives -9, which must be clamped to 0 before the cast or it would wrap
    // to 247.
    const int a = GetEffectiveAlpha() + (m_bDimmed ? 120 : 216) - 255;
    return static_cast<uint8_t>(std::min(255, std::max(0, a)));
}

void OrvaneMagRuler::Paint(DrawContext& dc) {
    // The colour is made opaque because the transparency is passed separately as the alpha.
    const uint32_t uTick =
        GetPaletteColor(m_inkColorKey.IsEmpty() ? String("TouchscreenPrimaryColor") : m_inkColorKey).Get() |
        0xff000000u;
    const uint8_t a = GetTickAlpha();
    if (m_bEdgeLine) dc.DrawLine(Point(0, 0), Point(0, GetHeight()), uTick, false, a);
    for (int y : m_majorTicks) dc.DrawLine(Point(1, y), Point(4, y), uTick, false, a);
    for (int y : m_minorTicks) dc.SetPixel(Point(1, y), uTick, a);
    Window::Paint(dc);
}

void OrvaneMagRuler::OnAnimationValueChanged() {
    if (!IsVisible()) return;
    // SetPixelLength raises no signal, hence the direct Layout call, which must come second
    // because it reads the pixel range from the scale.
    m_pScale->SetPixelLength(GetHeight());
    Layout();
}

bool OrvaneMagRuler::RightDown(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    m_sigContextMenu();
    return true;
}

}  // namespace UI
