/*
 * Draws a check box in palette colours on top of a base class that holds the state and the label.
 * The constructor loads and tints the optional images, and OnPaletteChanged refreshes the label
 * and the fill settings, while Paint looks up the outline and fill colours each time.
 * UpdateLabelAlpha runs after a palette change and after enabling or disabling, to keep the label
 * in step with the box.
 */
#include "ui/designkit/OrvaneProperCheckBox.h"

#include "ui/core/MultiText.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

namespace UI {

namespace {

// The cached image is tinted in place: every check box with that image
// shares the palette's colour.
DIBits::Ptr LoadTinted(const char* pName, uint32_t uColor)
{
    DIBits::Ptr pImage = GetImageFromResource(pName, 0.0f);
    // A failed load becomes a null pointer; for the fill image, Paint then falls back to the plain
    // filled square.
    if (!pImage || pImage->IsEmpty())
        return DIBits::Ptr();
    DIBits::Tint(*pImage, uColor);
    return pImage;
}

void DrawWhole(DrawContext& dc, const DIBits::Ptr& pImage, const Point& position, uint8_t uAlpha)
{
    if (pImage)
        dc.DrawBitmap(*pImage, Rect(0, pImage->m_nWidth - 1, 0, pImage->m_nHeight - 1), position, uAlpha);
}

} // namespace

OrvaneProperCheckBox::OrvaneProperCheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label,
                                           Controller::BoolParam* pParam, const Options& options)
    : CheckBox(pFrame, pParent, name, label, pParam, false)
{
    if (options.m_bLinkOverlay) {
        m_pLinkOverlay = LoadTinted("UI/png/CheckboxLinkOverlay.png", GetPaletteColor("ButtonOutlineColor").m_val);
        m_imagePosition = Point(2, 2);
    }
    if (options.m_bFillImage) {
        m_pFillImage = LoadTinted("UI/png/CheckBox_Fill.png", GetPaletteColor("TouchscreenPrimaryColor").m_val);
        m_imagePosition = Point(2, 2);
    }
    // Indexes 0 and 1 must match the ones OnMetricChanged tests.
    SetMetricName(0, "Label X Offset", checked_value<int>(0));
    SetMetricName(1, "Label Y Offset", checked_value<int>(0));
    SetRect(GetRect().left, GetRect().top, 100, 16);
    UpdateLayout();
    m_bLabelFollowsState = false;
    OnPaletteChanged();
}

OrvaneProperCheckBox::~OrvaneProperCheckBox()
{
    m_sigStatusText.disconnect_all_slots();
}

String OrvaneProperCheckBox::GetBoundParameterName()
{
    const checked_value<String> label = GetProperty<String>("Label");
    return label.m_bValid ? label.m_val : String();
}

void OrvaneProperCheckBox::UpdateLabelAlpha()
{
    // An enabled box leaves the label at its own opacity; a disabled one lends it the box's, so
    // that both fade alike.
    if (MultiText* pLabel = GetLabel())
        pLabel->SetAlpha(IsEnabled() ? pLabel->GetOpacity() : GetOpacity());
}

void OrvaneProperCheckBox::OnPaletteChanged()
{
    SetColor(GetPaletteColor("ButtonFillColor").m_val);
    const checked_value<bool> fill = GetPaletteFlag("CheckBoxFillWhenCheckedBool");
    // A flag the palette doesn't set counts as off.
    SetFillWhenChecked(fill.m_bValid && fill.m_val, checked_value<uint32_t>());
    if (MultiText* pLabel = GetLabel())
        pLabel->SetColor(GetPaletteColor("LabelTextColor").m_val);
    UpdateLabelAlpha();
    SetLabelXOffset(GetPaletteMetric("CheckBoxLabelXOffsetInt").m_val);
    SetLabelYOffset(GetPaletteMetric("CheckBoxLabelYOffsetInt").m_val);
}

void OrvaneProperCheckBox::OnEnable(bool bEnabled)
{
    // The base class goes first because UpdateLabelAlpha reads the enabled state and opacity it
    // leaves behind.
    CheckBox::OnEnable(bEnabled);
    UpdateLabelAlpha();
}

void OrvaneProperCheckBox::OnMetricChanged(unsigned uIndex, int nValue)
{
    (void)nValue;
    if (uIndex == 0)
        SetLabelXOffset(GetMetric(0));
    else if (uIndex == 1)
        SetLabelYOffset(GetMetric(1));
}

void OrvaneProperCheckBox::OnUserToggled()
{
    // Without a prefix nothing is reported; a prefix of "Snap" gives "Snap: On" or "Snap: Off".
    if (m_statusPrefix.IsEmpty())
        return;
    m_sigStatusText(String("%1: %2").Arg(m_statusPrefix).Arg(IsChecked() ? "On" : "Off"));
}

void OrvaneProperCheckBox::Paint(DrawContext& dc)
{
    const bool bChecked = IsChecked();
    const bool bFillImage = m_pFillImage && !m_pFillImage->IsEmpty();
    // With a fill image the outline takes the same palette key that the image was tinted with.
    const uint32_t uOutline = GetPaletteColor(bFillImage ? "TouchscreenPrimaryColor" : "CheckBoxOutlineColor").m_val;
    uint32_t uFill = GetPaletteColor("CheckBoxFillColor").m_val;
    const uint8_t uOutlineAlpha = ScaleOrvaneAlpha(
        GetEffectiveAlpha(), bChecked ? GetPaletteAlpha("CheckBoxCheckedOutlineAlpha").m_val : OrvaneColorAlpha(uOutline));
    const uint8_t uFillAlpha = ScaleOrvaneAlpha(
        GetEffectiveAlpha(), bChecked ? GetPaletteAlpha("CheckBoxCheckedFillAlpha").m_val : OrvaneColorAlpha(uFill));
    // This comes after the alpha is worked out, so the override replaces the colour while the
    // alpha still follows the palette.
    if (bChecked && m_checkedFillColor.m_bValid)
        uFill = m_checkedFillColor.m_val;
    const int s = GetHeight() - 1;
    dc.FillRect(Rect(0, s, 0, s), 0, uOutline, uOutlineAlpha);
    if (!bFillImage) {
        // At a height of 16, s is 15 and the outline runs from 0 to 15. The unchecked fill covers
        // 1 to 14 and touches it; the checked one covers 2 to 13 and leaves a one pixel gap.
        const int nInset = bChecked ? 2 : 1;
        dc.FillRect(Rect(nInset, s - nInset, nInset, s - nInset), 1, uFill, uFillAlpha);
    }
    Window::Paint(dc);
    if (m_pLinkOverlay && !m_pLinkOverlay->IsEmpty())
        DrawWhole(dc, m_pLinkOverlay, m_imagePosition, uFillAlpha);
    if (bChecked && bFillImage)
        DrawWhole(dc, m_pFillImage, m_imagePosition, uFillAlpha);
    if (m_clrFill.m_bValid) {
        // Each ring is one pixel further out than the last: with s = 15 the third runs from -2 to
        // 17, outside the square.
        for (int g = 0; g < 3; ++g)
            dc.FillRect(Rect(-g, s + g, -g, s + g), 0, m_clrFill.m_val, uFillAlpha);
    }
}

} // namespace UI
