#include "ui/designkit/OrvaneProperRadioButton.h"

#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

namespace UI {

const char* const OrvaneProperRadioButton::kOffImage = "UI/png/OrvaneProperRadioButton_Off.png";
const char* const OrvaneProperRadioButton::kOnImage = "UI/png/OrvaneProperRadioButton_On.png";

namespace {

DIBits::Ptr PrivateCopy(const char* pName)
{
    const DIBits::Ptr pShared = GetImageFromResource(pName, 0.0f);
    return (pShared && !pShared->IsEmpty()) ? DIBits::Clone(*pShared) : DIBits::Ptr();
}

} // namespace

OrvaneProperRadioButton::OrvaneProperRadioButton(Frame* pFrame, Window* pParent, const String& name,
                                                 const String& labelText, Controller::EnumParam* pEnum,
                                                 unsigned uIndex, const checked_value<uint32_t>& glyphColor)
    : RadioButton(pFrame, pParent, name, pEnum, uIndex), m_pOffImage(PrivateCopy(kOffImage)),
      m_pOnImage(PrivateCopy(kOnImage)), m_glyphColor(glyphColor)
{
    SetLabelText(labelText);
    if (m_pOffImage)
        SetHeight(m_pOffImage->m_nHeight);
    SetLabelOffset(-1);
    OnPaletteChanged();
}

OrvaneProperRadioButton::~OrvaneProperRadioButton() = default;

void OrvaneProperRadioButton::OnPaletteChanged()
{
    if (Text* pLabel = GetLabel())
        pLabel->SetColor(GetPaletteColor("TextColor").m_val);
    const uint32_t uGlyph = m_glyphColor.m_bValid ? m_glyphColor.m_val : GetPaletteColor("RadioButtonColor").m_val;
    if (m_pOnImage)
        DIBits::Tint(*m_pOnImage, uGlyph);
    if (m_pOffImage)
        DIBits::Tint(*m_pOffImage, uGlyph);
    Invalidate();
}

void OrvaneProperRadioButton::Paint(DrawContext& dc)
{
    const DIBits::Ptr& pImage = IsChecked() ? m_pOnImage : m_pOffImage;
    if (pImage)
        dc.DrawBitmap(*pImage, Rect(0, pImage->m_nWidth - 1, 0, pImage->m_nHeight - 1), Point(0, 0),
                      GetEffectiveAlpha());
    Window::Paint(dc);
    if (m_clrFill.m_bValid && pImage) {
        const int w = pImage->m_nWidth;
        const int h = pImage->m_nHeight;
        dc.FillRect(Rect(-1, w, -1, h), 0, m_clrFill.m_val, GetEffectiveAlpha());
        dc.FillRect(Rect(-2, w + 1, -2, h + 1), 0, m_clrFill.m_val, GetEffectiveAlpha());
    }
}

} // namespace UI
