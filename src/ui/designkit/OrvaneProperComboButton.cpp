#include "ui/designkit/OrvaneProperComboButton.h"

#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

OrvaneProperComboButton::OrvaneProperComboButton(Frame* pFrame, Window* pParent, const String& name,
                                                 Controller::EnumParam* pParam)
    : ComboButton(pFrame, pParent, name, pParam)
{
    OnPaletteChanged();
}

OrvaneProperComboButton::~OrvaneProperComboButton() = default;

void OrvaneProperComboButton::OnPaletteChanged()
{
    m_uUnpressedAlpha = GetPaletteAlpha("ButtonUnpressedAlpha").m_val;
    m_uPressedAlpha = GetPaletteAlpha("ButtonPressedAlpha").m_val;
    const checked_value<uint8_t> disabled = GetPaletteAlpha("PushButtonDisabledAlpha");
    m_uDisabledAlpha = disabled.m_bValid ? disabled.m_val : uint8_t(90);
    m_clrOutline = GetPaletteColor("ButtonOutlineColor").m_val;
    m_clrFillColor = GetPaletteColor("ButtonFillColor").m_val;
    ComboButton::OnPaletteChanged();
}

void OrvaneProperComboButton::Paint(DrawContext& dc)
{
    UpdatePreRenderedCaption();
    const uint8_t uState = !IsEnabled() ? m_uDisabledAlpha : m_bSelected ? m_uPressedAlpha : m_uUnpressedAlpha;
    const uint8_t uAlpha = ScaleOrvaneAlpha(GetEffectiveAlpha(), uState);
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, m_clrOutline, uAlpha);
    dc.FillRect(Rect(1, GetWidth() - 2, 1, GetHeight() - 2), 1, m_clrFillColor, uAlpha);
    DrawCaption(dc);
    Window::Paint(dc);
    DrawCycleOverlays(dc);
    DrawImage(dc);
}

} // namespace UI
