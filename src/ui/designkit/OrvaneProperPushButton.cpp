#include "ui/designkit/OrvaneProperPushButton.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/MultiText.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Images.h"

namespace UI {

namespace {

struct GlyphImage {
    const char* pName;
    Point offset;
};

const GlyphImage kGlyphImages[] = {
    {nullptr, Point(0, 0)},
    {"UI/png/ButtonTabCollapse.png", Point(0, 0)},
    {"UI/png/ButtonTabExpand.png", Point(0, 0)},
    {"UI/png/ButtonDropdown.png", Point(0, 0)},
    {"UI/png/ButtonDropdownUp.png", Point(0, 0)},
    {"UI/png/ButtonClose.png", Point(2, 2)},
};

} // namespace

OrvaneProperPushButton::OrvaneProperPushButton(Frame* pFrame, Window* pParent, const String& name,
                                               const String& caption)
    : PushButton(pFrame, pParent, name, checked_value<String>(caption), checked_value<String>())
{
    SetRect(GetRect().left, GetRect().top, 62, 16);
    OnPaletteChanged();
}

OrvaneProperPushButton::~OrvaneProperPushButton()
{
    m_sigDoubleClicked.disconnect_all_slots();
}

String OrvaneProperPushButton::GetBoundParameterName()
{
    return m_pLabel ? GetLabelText() : String();
}

void OrvaneProperPushButton::OnPaletteChanged()
{
    m_uUnpressedAlpha = GetPaletteAlpha("ButtonUnpressedAlpha").m_val;
    m_uPressedAlpha = GetPaletteAlpha("ButtonPressedAlpha").m_val;
    const checked_value<uint8_t> disabled = GetPaletteAlpha("PushButtonDisabledAlpha");
    m_uDisabledAlpha = disabled.m_bValid ? disabled.m_val : uint8_t(68);
    m_clrCaption = GetPaletteColor("ButtonTextColor").m_val;
    m_clrOutline = GetPaletteColor("ButtonOutlineColor").m_val;
    m_clrFillColor = GetPaletteColor("ButtonFillColor").m_val;
    m_clrFill = GetPaletteColor("ButtonHighlightColor");
    if (m_pLabel) {
        const checked_value<uint32_t> label = GetPaletteColor("LabelTextColor");
        m_pLabel->SetColor(label.m_bValid ? label.m_val : 0xFF000000u);
    }
    DiscardPreRenderedCaption();
    TintImage();
}

void OrvaneProperPushButton::TintImage()
{
    if (m_pImage && !m_pImage->IsEmpty())
        DIBits::Tint(*m_pImage, m_clrCaption);
}

uint8_t OrvaneProperPushButton::GetStateAlpha(bool bDown) const
{
    const uint8_t uState = !IsEnabled() ? m_uDisabledAlpha : bDown ? m_uPressedAlpha : m_uUnpressedAlpha;
    return ScaleOrvaneAlpha(GetEffectiveAlpha(), uState);
}

void OrvaneProperPushButton::Paint(DrawContext& dc)
{
    UpdatePreRenderedCaption();
    const bool bDown = m_bSelected || m_bKeyHeld;
    const uint8_t uAlpha = GetStateAlpha(bDown);
    const uint32_t uOutline = (bDown && m_clrFill.m_bValid) ? m_clrFill.m_val : m_clrOutline;
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, uOutline, uAlpha);
    const uint32_t uFill = (bDown && m_pressedFillColor.m_bValid) ? m_pressedFillColor.m_val : m_clrFillColor;
    dc.FillRect(Rect(1, GetWidth() - 2, 1, GetHeight() - 2), 1, uFill, uAlpha);
    DrawCaption(dc);
    Window::Paint(dc);
    DrawImage(dc);
}

void OrvaneProperPushButton::DrawCaption(DrawContext& dc)
{
    // The key-held look changes the frame only.
    const uint8_t uAlpha = GetStateAlpha(m_bSelected);
    if (m_pPreRenderedCaption && !m_pPreRenderedCaption->IsEmpty()) {
        const DIBits& bits = *m_pPreRenderedCaption;
        const Point position((GetWidth() - bits.m_nWidth) / 2, (GetHeight() - bits.m_nHeight) / 2);
        dc.DrawBitmap(bits, Rect(0, bits.m_nWidth - 1, 0, bits.m_nHeight - 1), position, uAlpha);
        return;
    }
    const String caption = GetCaptionText();
    if (caption.IsEmpty())
        return;
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(m_nCaptionFont), false);
    if (!pFont)
        return;
    dc.DrawTextInRect(*pFont, Rect(0, GetWidth() - 1, 0, GetHeight() - 1), Point(), caption, m_clrCaption, uAlpha,
                      1, 1);
}

void OrvaneProperPushButton::DrawImage(DrawContext& dc)
{
    // The enabled state leaves the images' alpha alone.
    const uint8_t uAlpha = ScaleOrvaneAlpha(GetEffectiveAlpha(), m_bSelected ? m_uPressedAlpha : m_uUnpressedAlpha);
    const bool bNormal = !m_bSelected && m_pImage && !m_pImage->IsEmpty();
    const DIBits::Ptr& pImage = bNormal ? m_pImage : m_pPressedImage;
    if (!pImage || pImage->IsEmpty())
        return;
    const Point& offset = bNormal ? m_ptImageOffset : m_ptPressedImageOffset;
    dc.DrawBitmap(*pImage, Rect(0, pImage->m_nWidth - 1, 0, pImage->m_nHeight - 1), offset, uAlpha);
}

void OrvaneProperPushButton::SetGlyph(int nGlyph)
{
    if (nGlyph < kGlyphNone || nGlyph > kGlyphClose)
        return;
    const GlyphImage& glyph = kGlyphImages[nGlyph];
    if (nGlyph == kGlyphNone) {
        m_pImage.reset();
        m_pPressedImage.reset();
    } else {
        const DIBits::Ptr pShared = GetImageFromResource(glyph.pName, 0.0f);
        m_pImage = (pShared && !pShared->IsEmpty()) ? DIBits::Clone(*pShared) : DIBits::Ptr();
    }
    SetImageOffset(glyph.offset);
    TintImage();
    Invalidate();
}

bool OrvaneProperPushButton::LeftDblClk(const Point& point, unsigned uFlags)
{
    if (!m_bLatchOnDoubleClick)
        return LeftDown(point, uFlags);
    GetFrame()->SetMouseCapture(this);
    SetSelected(true);
    m_sigDoubleClicked();
    Invalidate();
    return true;
}

} // namespace UI
