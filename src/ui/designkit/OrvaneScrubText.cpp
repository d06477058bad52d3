/*
 * Shows a float parameter as text and lets the user change it by dragging, wheel, keys, typing,
 * pasting, resetting or swapping. Each of these edits ends in SetParamValue, and the parameter's
 * change comes back through OnValueChanged, which rebuilds the display text. Drags and key runs
 * are enclosed by Grab and Ungrab, so those calls must stay paired. m_previousValue carries the
 * value to swap back to across the input paths. The optional text picture is built in Paint and
 * dropped whenever the text, colour or enabled state changes.
 */
#include "ui/designkit/OrvaneScrubText.h"

#include "base/Clipboard.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/designkit/ControlValues.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace UI {

const char* const OrvaneScrubText::kWheelDeltaMultiplierProperty = "Wheel Delta Multiplier";

namespace {

// Replaces the infinite logarithm of zero by a huge finite number, so that the later sums and
// divisions do not turn into NaN.
double SafeLog10(double d)
{
    return d > -1e-36 && d < 1e-36 ? -1e35 : std::log10(d);
}

} // namespace

OrvaneScrubText::OrvaneScrubText(Frame* pFrame, Window* pParent, const String& name, Controller::FloatParam* pParam)
    : Window(pFrame, pParent, name), ParamView<float>(this, pParam)
{
    m_uClipboardFormat = Util::Clipboard::RegisterFormat(kScrubTextValueFormatName, kScrubTextValueFormat);
    AddProperty(kWheelDeltaMultiplierProperty, 1.0f);
    Refresh();
    SetRect(GetRect().left, GetRect().top, GetWidth(), 14);
    SetRect(GetRect().left, GetRect().top, 30, GetHeight());
    SetCursor(Cursor(2, 0), false);
    OnPaletteChanged();
}

OrvaneScrubText::~OrvaneScrubText() = default;

// --- Settings -----------------------------------------------------------------

void OrvaneScrubText::SetAutoPrecision(bool bOn, float fLow, float fHigh)
{
    // One flag drives two things: decimals that follow the value, and logarithmic steps for drag,
    // wheel and keys. A low end above the high end means no scale of its own, and
    // GetLogarithmicDelta then uses 0 to 100.
    m_bLogarithmic = bOn;
    m_fScrubLow = fLow;
    m_fScrubHigh = fHigh;
    UpdateText();
}

void OrvaneScrubText::SetCompactPrecision(bool bOn)
{
    if (bOn == m_bCompactPrecision)
        return;
    m_bCompactPrecision = bOn;
    UpdateText();
}

void OrvaneScrubText::SetPrecision(int nDecimals)
{
    // An equal count returns early only if it was already explicit; otherwise the call still has
    // to switch the automatic choice off.
    if (nDecimals == m_nDecimals && m_bExplicitDecimals)
        return;
    m_nDecimals = nDecimals;
    m_bExplicitDecimals = true;
    UpdateText();
    Invalidate();
}

void OrvaneScrubText::SetPrerenderedText(bool bOn)
{
    if (bOn == m_bPrerendered)
        return;
    m_bPrerendered = bOn;
    // The picture is made again by the next Paint if the mode is on.
    m_pRenderedText.reset();
}

void OrvaneScrubText::SetStatusLabel(const String& label, const String& unit)
{
    m_statusLabel = label;
    m_statusUnit = unit;
}

// --- Parameter ------------------------------------------------------------------

void OrvaneScrubText::OnParamChanged()
{
    // Derives decimals and step size from the width of the range. A range of 0 to 100 has a span
    // of 101, giving 1 decimal and a step of 1; 0 to 1 has a span of 2, giving 2 decimals and a
    // step of 0.01. A reversed range takes the finest step.
    const value_range<float> range = Param()->GetRange();
    const float fSpan = range.m_max - range.m_min + 1.0f;
    if (range.m_max < range.m_min) {
        m_nDecimals = 2;
        m_fSensitivity = 0.001f;
    } else {
        m_nDecimals = fSpan >= 1000.0f ? 0 : fSpan <= 20.0f ? 2 : 1;
        m_fSensitivity = fSpan >= 1000.0f ? 10.0f
                         : fSpan >= 50.0f ? 1.0f
                         : fSpan >= 5.0f  ? 0.1f
                         : fSpan >= 0.5f  ? 0.01f
                                          : 0.001f;
    }
    UpdateText();
}

void OrvaneScrubText::OnValueChanged(float)
{
    UpdateText();
    Invalidate();
}

// Picks the number of decimals, then formats the value. Compact precision overrides the rest; an
// explicit count switches off the adjustment by size.
void OrvaneScrubText::UpdateText()
{
    const float v = Param()->GetValue();
    const float fAbs = std::fabs(v);
    int n;
    if (m_bCompactPrecision) {
        n = fAbs <= 1.0f ? 2 : fAbs < 100.0f ? 1 : 0;
    } else {
        n = m_nDecimals;
        if (m_bLogarithmic && !m_bExplicitDecimals) {
            const value_range<float> range = Param()->GetRange();
            // Finds the power of ten at the top of the range, then adds decimals for small values
            // and removes them for large ones. For 20 to 20000, g ends at 10000 and n starts at 0:
            // a value of 50 is below g / 100 and gets 1 decimal, while 5000 would get -1, which is
            // raised to 0.
            const double M = std::max(std::fabs(double(range.m_min)), std::fabs(double(range.m_max)));
            double g = 0.00001;
            // Bounded: an infinite range end must not loop for ever.
            for (int k = 0; k < 80 && M > g; ++k)
                g *= 10.0;
            g /= 10.0;
            // The slight enlargement lets a value just short of a power of ten count as having
            // reached it: 99.9995 becomes about 100.0005.
            const double h = double(fAbs) * 1.0000100135803223;
            if (h < g / 1000.0)
                n += 2;
            else if (h < g / 100.0)
                n += 1;
            else if (h < g / 10.0)
                ;
            else if (h < g)
                n -= 1;
            else
                n -= 2;
            n = std::min(std::max(n, 0), m_nMaxDecimals);
            if (fAbs < 0.00001f)
                n = 0;
        }
    }
    m_displayText = String("%1").Arg(v, std::max(n, 0));
    // Without a fixed focus width the focus rectangle follows the text, so it has to move with it.
    if (IsFocused() && !m_focusWidth.IsValid())
        GetFrame()->UpdateFocusIndicator(true);
    DropRenderedText();
}

// One complete edit of the parameter; NaN is dropped before it can reach it. The signal comes
// after the edit.
void OrvaneScrubText::SetParamValue(float fValue)
{
    if (std::isnan(fValue))
        return;
    Controller::SetInEditBracket<float>(*Param(), fValue);
    m_sigValueSet();
}

bool OrvaneScrubText::ApplyDelta(float fStep)
{
    const float fCurrent = Param()->GetValue();
    const value_range<float> range = Param()->GetRange();
    // Holding the result in the range means a step at a limit changes nothing, and then no edit is
    // made and false is returned.
    const float x = std::max(range.m_min, std::min(range.m_max, fCurrent + fStep));
    if (std::isnan(x) || x == fCurrent)
        return false;
    SetParamValue(x);
    return true;
}

float OrvaneScrubText::GetDragDelta(float fX, float fY)
{
    // Both axes add up, so right and up raise the value together and opposite moves cancel out.
    return fX + fY;
}

// Turns a step on a logarithmic scale into a difference of values: value to scale position, add
// the step, and back. With range 20 to 20000 and scale 0 to 100, the value 200 sits at 33.3; one
// step more gives about 214.3, so the result is about 14.3.
float OrvaneScrubText::GetLogarithmicDelta(float fStep)
{
    const value_range<float> range = Param()->GetRange();
    const double a = range.m_min;
    const double z = range.m_max;
    // A logarithm needs positive ends, so a range starting at zero or below is shifted to start at
    // 1: 0 to 100 is treated as 1 to 101.
    const double e = a > 0.0 ? a : 1.0;
    const double f = a > 0.0 ? z : z + 1.0 - a;
    const double Le = SafeLog10(e);
    const double Lf = SafeLog10(f);
    const bool bOwnRange = m_fScrubHigh >= m_fScrubLow;
    const double u = bOwnRange ? m_fScrubLow : 0.0;
    const double t = bOwnRange ? m_fScrubHigh : 100.0;
    const double b = std::max(a, std::min(z, double(Param()->GetValue())));
    // The equality tests here and below keep a range or scale of zero width from dividing by zero.
    const double m = a == z ? e : e + (f - e) * (b - a) / (z - a);
    const double p = Le == Lf ? u : u + (t - u) * (SafeLog10(m) - Le) / (Lf - Le);
    const double L = u == t ? Le : Le + (Lf - Le) * (p + double(fStep) - u) / (t - u);
    const double dNew = e == f ? a : a + (std::pow(10.0, L) - e) / (f - e) * (z - a);
    return NarrowToFloat(dNew - b);
}

void OrvaneScrubText::SetValueFromText(const String& text)
{
    String t = text.Simplified();
    // The unit has to go first, since the k is only looked for at the end: "2.5khz" becomes
    // "2.5k", then 2.5 times 1000, so 2500.
    if (t.EndsWith("hz", false))
        t = t.Left(t.Length() - 2);
    float fMultiplier = 1.0f;
    if (t.EndsWith("k", false)) {
        t = t.Left(t.Length() - 1);
        fMultiplier = 1000.0f;
    }
    const checked_value<float> parsed = t.ToFloat();
    if (!parsed.IsValid() || std::isnan(parsed.Get()))
        return;
    const float fCurrent = Param()->GetValue();
    m_previousValue = fCurrent;
    const value_range<float> range = Param()->GetRange();
    // The range applies after the multiplier, so a typed value beyond a limit lands on that limit.
    const float fValue = std::max(range.m_min, std::min(range.m_max, parsed.Get() * fMultiplier));
    if (fValue == fCurrent)
        return;
    SetParamValue(fValue);
    SendStatusText();
}

void OrvaneScrubText::ResetToDefault()
{
    // Kept so that a later swap can undo the reset.
    m_previousValue = Param()->GetValue();
    SetParamValue(Param()->GetDefault());
}

void OrvaneScrubText::SwapWithPrevious(bool bReport)
{
    // Callers must check that m_previousValue is valid. The current value is saved before the edit
    // replaces it, so a second swap restores it: 5 with 3 remembered becomes 3 with 5 remembered.
    const float fRemembered = Param()->GetValue();
    SetParamValue(m_previousValue.Get());
    m_previousValue = fRemembered;
    if (bReport && Param()->GetValue() != fRemembered)
        SendStatusText();
}

void OrvaneScrubText::SendStatusText()
{
    // Without a label no status is sent. The text uses m_nDecimals, so its decimals can differ
    // from those shown when compact or automatic precision is on.
    if (m_statusLabel.IsEmpty())
        return;
    const String value = String("%1").Arg(Param()->GetValue(), std::max(0, m_nDecimals));
    m_sigStatusText(String("%1: %2%3").Arg(m_statusLabel).Arg(value).Arg(m_statusUnit));
}

// --- Drawing ----------------------------------------------------------------------

int OrvaneScrubText::GetTextWidth() const
{
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(0), false);
    return pFont ? pFont->GetStringWidth(m_displayText) : 0;
}

// A width of 30 and a text of 20 give 5 when centred and 10 when aligned right; a text wider than
// the control starts left of it.
int OrvaneScrubText::AlignedLeft(int nTextWidth) const
{
    if (m_alignment == 1)
        return (GetWidth() - nTextWidth) / 2;
    if (m_alignment == 2)
        return GetWidth() - nTextWidth;
    return 0;
}

void OrvaneScrubText::DropRenderedText()
{
    m_pRenderedText.reset();
    Invalidate();
}

// Draws the text in white on opaque black, so that each pixel's brightness tells how much of it
// the text covers. That brightness then becomes the alpha of the text colour. Without text, font
// or size there is no picture, and Paint draws the text directly.
void OrvaneScrubText::RenderTextImage()
{
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(0), true);
    const int w = GetTextWidth();
    if (m_displayText.IsEmpty() || !pFont || w < 1 || pFont->GetHeight() < 1) {
        m_pRenderedText.reset();
        return;
    }
    MemoryDrawContext dc("Pre-rendered Text");
    dc.Resize(Point(w, pFont->GetHeight()));
    dc.FillRect(Rect(0, w - 1, 0, pFont->GetHeight() - 1), 1, 0xff000000u, 255);
    dc.DrawText(*pFont, Point(0, 0), m_displayText, 0xffffffffu, 255);
    m_pRenderedText = dc.GetBitsCopy();
    m_pRenderedText->m_bAlpha = true;
    const uint32_t uRGB = GetColor() & 0x00ffffffu;
    for (int y = 0; y < m_pRenderedText->m_nHeight; ++y) {
        // The stride counts pixels here, since the pointer steps in 32-bit units.
        uint32_t* pRow = m_pRenderedText->m_pBits.get() + size_t(y) * size_t(m_pRenderedText->m_nStride);
        // The red byte serves as coverage: 0xff808080 becomes alpha 0x80 over the text colour.
        for (int x = 0; x < m_pRenderedText->m_nWidth; ++x)
            pRow[x] = (((pRow[x] >> 16) & 0xffu) << 24) | uRGB;
    }
}

void OrvaneScrubText::Paint(DrawContext& dc)
{
    if (m_bPrerendered && !m_pRenderedText)
        RenderTextImage();
    const uint8_t uPaletteAlpha =
        GetPaletteAlpha(IsEnabled() ? "LabelTextEnabledAlpha" : "LabelTextDisabledAlpha").Get();
    // Multiplies the two alphas as fractions: 200 with a palette alpha of 128 gives 100.
    const uint8_t uAlpha =
        static_cast<uint8_t>(std::lround(float(GetEffectiveAlpha()) / 255.0f * float(uPaletteAlpha)));
    const int x = AlignedLeft(GetTextWidth());
    if (!IsEnabled() && m_bHideTextWhenDisabled)
        return;
    if (m_pRenderedText) {
        dc.DrawBitmap(*m_pRenderedText, Rect(0, m_pRenderedText->m_nWidth - 1, 0, m_pRenderedText->m_nHeight - 1),
                      Point(x, 0), GetEffectiveAlpha());
    } else if (!m_displayText.IsEmpty()) {
        if (Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(0), false))
            dc.DrawText(*pFont, Point(x, 0), m_displayText, GetColor(), uAlpha);
    }
}

Rect OrvaneScrubText::GetFocusRect()
{
    // A fixed width starts at the window's left edge; otherwise the rectangle follows the aligned
    // text. It leaves two rows free above and below, so a height of 14 gives 10 rows.
    const int w = m_focusWidth.IsValid() ? m_focusWidth.Get() : GetTextWidth();
    const int nLeft = GetOrigin().x + (m_focusWidth.IsValid() ? 0 : AlignedLeft(GetTextWidth()));
    return Rect(nLeft, nLeft + w - 1, GetOrigin().y + 2, GetOrigin().y + GetHeight() - 3);
}

void OrvaneScrubText::OnPaletteChanged()
{
    const uint32_t uColor = GetPaletteColor("ScrubTextTextColor").Get();
    SetColor(uColor);
    SetAlpha(static_cast<uint8_t>(uColor >> 24));
    // The picture has the old colour in its pixels, so it cannot be kept.
    DropRenderedText();
}

void OrvaneScrubText::OnEnable(bool)
{
    DropRenderedText();
}

void OrvaneScrubText::OnFocusGained()
{
    m_sigActivated();
}

// --- Input --------------------------------------------------------------------------

bool OrvaneScrubText::LeftDown(const Point& point, unsigned uFlags)
{
    const bool bAlt = Native::IsAltDown();
    const bool bShift = Native::IsShiftDown();
    // Alt together with Shift resets only if Control is down too. Reset and swap return before the
    // capture is taken, so Move and LeftUp do not treat them as a drag.
    if ((bAlt && !bShift) || (bAlt && bShift && Native::IsControlDown())) {
        ResetToDefault();
        SendStatusText();
        return true;
    }
    if ((uFlags & 0x10) && m_previousValue.IsValid()) {
        SwapWithPrevious(true);
        return true;
    }
    GetFrame()->SetFocus(this);
    GetFrame()->SetMouseCapture(this);
    m_lastMouse = point;
    m_bLastMouseValid = true;
    SetCursor(Cursor(2, 0), false);
    // Taken before any movement, because LeftUp compares against it and a later swap returns to
    // it.
    m_previousValue = Param()->GetValue();
    Grab();
    return true;
}

bool OrvaneScrubText::Move(const Point& point, unsigned uFlags)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    if (!m_bLastMouseValid || (point.x == m_lastMouse.x && point.y == m_lastMouse.y))
        return true;
    // A logarithmic step is measured in scale units and not in values, so the sensitivity derived
    // from the range does not apply here.
    const float s = m_bLogarithmic ? 0.1f : m_fSensitivity;
    float fStep = GetDragDelta(float(point.x - m_lastMouse.x) * s, float(m_lastMouse.y - point.y) * s);
    if (uFlags & 0x10)
        fStep *= 10.0f;
    if (uFlags & 0x20)
        fStep *= 0.1f;
    if (m_bLogarithmic)
        fStep = GetLogarithmicDelta(fStep);
    // Moves on even when the value is held at a limit, so turning back takes effect at once.
    m_lastMouse = point;
    ApplyDelta(fStep);
    return true;
}

bool OrvaneScrubText::LeftUp(const Point&, unsigned)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    GetFrame()->ReleaseMouseCapture();
    m_bLastMouseValid = false;
    SetCursor(Cursor(2, 0), false);
    Ungrab();
    m_sigDragEnded();
    // A press that ends on its starting value sends no status.
    if (!(m_previousValue.IsValid() && m_previousValue.Get() == Param()->GetValue()))
        SendStatusText();
    return true;
}

bool OrvaneScrubText::LeftDblClk(const Point&, unsigned uFlags)
{
    if ((uFlags & 0x10) && m_previousValue.IsValid())
        SwapWithPrevious(false);
    else
        BeginTextEdit();
    return true;
}

void OrvaneScrubText::BeginTextEdit()
{
    String text = m_displayText;
    const Point centre(GetOrigin().x + GetTextWidth() / 2, GetOrigin().y + GetHeight() / 2 - 1);
    // The editor starts from the displayed text; its result is used only if RunInlineEditor
    // returns true.
    if (RunInlineEditor(GetFrame(), centre, text, checked_value<int>(GetWidth() + 15), std::vector<char>(), false, 1))
        SetValueFromText(text);
}

bool OrvaneScrubText::Wheel(const Point&, int nDelta, unsigned uFlags)
{
    const checked_value<float> multiplier = GetProperty<float>(kWheelDeltaMultiplierProperty);
    const float k = multiplier.IsValid() ? multiplier.Get() : 1.0f;
    // A delta of 120 is one step of m_fSensitivity, and smaller deltas give fractions of it.
    float fStep = k * float(nDelta) / 120.0f * m_fSensitivity;
    if (uFlags & 0x10)
        fStep *= 10.0f;
    if (uFlags & 0x20)
        fStep *= 0.1f;
    if (m_bLogarithmic)
        fStep = GetLogarithmicDelta(fStep);
    const float fBefore = Param()->GetValue();
    // The signal needs an edit to have been made, while the status needs the parameter to hold a
    // different value afterwards.
    if (ApplyDelta(fStep))
        m_sigWheelChanged();
    if (Param()->GetValue() != fBefore)
        SendStatusText();
    return true;
}

bool OrvaneScrubText::KeyDown(int nKey, unsigned uModifiers, bool)
{
    if (Native::IsAltDown())
        return false;
    float fStep;
    switch (nKey) {
    case 33:
        fStep = 10.0f;
        break;
    case 34:
        fStep = -10.0f;
        break;
    case 35:
        // This step and its negative lean on the clamp in ApplyDelta: with a range of 0 to 100 and
        // a key step of 1, they land on a limit.
        fStep = 100000.0f;
        break;
    case 36:
        fStep = -100000.0f;
        break;
    case 37:
    case 40:
        fStep = -1.0f;
        break;
    case 38:
    case 39:
        fStep = 1.0f;
        break;
    case 113:
    case 4096:
        BeginTextEdit();
        return true;
    default:
        return false;
    }
    if (uModifiers & 0x10)
        fStep *= 10.0f;
    if (uModifiers & 0x20)
        fStep *= 0.1f;
    fStep *= m_keyStep.IsValid() ? m_keyStep.Get() : m_fDefaultKeyStep;
    if (m_bLogarithmic)
        fStep = GetLogarithmicDelta(fStep);
    ApplyDelta(fStep);
    // Key repeats arrive here again, so the flag keeps a whole run to one Grab, which KeyUp
    // matches.
    if (!m_bKeyEdit) {
        m_bKeyEdit = true;
        Grab();
    }
    return true;
}

bool OrvaneScrubText::KeyUp(int, unsigned)
{
    // The flag is tested because releases also arrive for keys that started no edit. A run of
    // repeats gives one status text.
    if (m_bKeyEdit) {
        m_bKeyEdit = false;
        SendStatusText();
        Ungrab();
        m_sigKeyEditEnded();
    }
    return true;
}

bool OrvaneScrubText::RightDown(const Point& point, unsigned)
{
    // During a drag the press is swallowed without a menu.
    if (GetFrame()->GetCaptureWindow())
        return true;
    Menu* pMenu = SharedContextMenu::Prepare(GetFrame());
    if (!pMenu)
        return false;
    pMenu->AddItem("Copy")->connect([this]() { OnMenuCommand(0); }, *this);
    const bool bPaste = CanPasteFloatValue(GetFrame()->GetNativeView(), m_uClipboardFormat);
    if (bPaste)
        pMenu->AddItem("Paste")->connect([this]() { OnMenuCommand(1); }, *this);
    SharedContextMenu::ShowAt(pMenu, this, point);
    return true;
}

void OrvaneScrubText::OnMenuCommand(int nCommand)
{
    void* pView = GetFrame()->GetNativeView();
    if (nCommand == 0) {
        const float v = Param()->GetValue();
        CopyFloatValue(pView, m_uClipboardFormat, v);
        return;
    }
    if (nCommand != 1)
        return;
    // Reads the clipboard anew, as it may have changed since the menu was built.
    const checked_value<float> pasted = ReadPastedFloatValue(pView, m_uClipboardFormat);
    if (!pasted.m_bValid)
        return;
    const float fValue = pasted.m_val;
    // Another program's bytes may be anything; only a number is a value.
    if (!std::isfinite(fValue) || fValue == Param()->GetValue())
        return;
    // Remembered before the edit, so that a swap can take the paste back.
    m_previousValue = Param()->GetValue();
    SetParamValue(fValue);
    SendStatusText();
}

} // namespace UI
