#include "ui/designkit/OrvaneProperOnOffButton.h"

#include "params/Param.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/PrerenderedText.h"

namespace UI {

namespace {

const char* const kCaptionProperty = "Caption";

} // namespace

OrvaneProperOnOffButton::OrvaneProperOnOffButton(Frame* pFrame, Window* pParent, const String& name,
                                                 Controller::BoolParam* pParam)
    : OnOffButton(pFrame, pParent, name, pParam)
{
    Construct();
}

OrvaneProperOnOffButton::OrvaneProperOnOffButton(Frame* pFrame, Window* pParent, const String& name,
                                                 const String& caption, Controller::BoolParam* pParam)
    : OnOffButton(pFrame, pParent, name, pParam)
{
    if (!caption.IsEmpty()) {
        if (PropertyValue* pProperty = FindProperty(kCaptionProperty))
            pProperty->m_serialization = checked_value<int32_t>(1);
        SetCaption(caption);
    }
    Construct();
}

void OrvaneProperOnOffButton::Construct()
{
    SetRect(GetRect().left, GetRect().top, 62, 16);
    m_connAltClicked = m_sigAltClicked.connect([this]() { ResetToDefault(); });
    OnPaletteChanged();
}

OrvaneProperOnOffButton::~OrvaneProperOnOffButton()
{
    m_sigStatusText.disconnect_all_slots();
}

void OrvaneProperOnOffButton::OnPaletteChanged()
{
    m_uUnpressedAlpha = GetPaletteAlpha("ButtonUnpressedAlpha").m_val;
    m_uPressedAlpha = GetPaletteAlpha("ButtonPressedAlpha").m_val;
    const checked_value<uint8_t> disabled = GetPaletteAlpha("OnOffButtonDisabledAlpha");
    m_uDisabledAlpha = disabled.m_bValid ? disabled.m_val : uint8_t(90);
    m_clrCaptionColor = GetPaletteColor("ButtonTextColor").m_val;
    m_clrOutline = GetPaletteColor("ButtonOutlineColor").m_val;
    m_clrFillColor = GetPaletteColor("ButtonFillColor").m_val;
    m_clrFill = GetPaletteColor("ButtonHighlightColor");
}

void OrvaneProperOnOffButton::OnCaptionChanged()
{
    m_pPrerenderedCaption.reset();
    Invalidate();
}

void OrvaneProperOnOffButton::OnPulse(int32_t nPhase, uint8_t uAlpha)
{
    m_nPulsePhase = nPhase;
    m_uPulseLevel = uAlpha;
    Invalidate();
}

void OrvaneProperOnOffButton::SetPrerenderedCaption(bool bPrerendered)
{
    if (bPrerendered == m_bPrerenderedCaption)
        return;
    m_bPrerenderedCaption = bPrerendered;
    m_pPrerenderedCaption.reset();
}

void OrvaneProperOnOffButton::SetFillColor(uint32_t uColor)
{
    m_clrFillColor = uColor;
    m_pPrerenderedCaption.reset();
    Invalidate();
}

void OrvaneProperOnOffButton::SetOutlineColor(uint32_t uColor)
{
    m_clrOutline = uColor;
    Invalidate();
}

void OrvaneProperOnOffButton::SetCaptionFont(unsigned uSlot)
{
    if (m_captionFont.m_bValid && m_captionFont.m_val == uSlot)
        return;
    // Past the table (or an empty slot) there is no font to draw with.
    if (!GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(uSlot), true))
        return;
    m_captionFont = checked_value<unsigned>(uSlot);
    m_pPrerenderedCaption.reset();
    Invalidate();
}

void OrvaneProperOnOffButton::PrerenderCaption(uint32_t uColor)
{
    const String caption = GetCaption();
    Font* pFont = GetFrame()->GetCanvas()->GetFont(m_captionFont, false);
    m_pPrerenderedCaption.reset();
    if (m_bPrerenderedCaption && pFont)
        m_pPrerenderedCaption = PrerenderText(*pFont, caption, uColor);
}

void OrvaneProperOnOffButton::Paint(DrawContext& dc)
{
    const bool bOn = IsOn();
    uint32_t uFrame = m_clrOutline;
    uint32_t uFill = m_clrFillColor;
    uint32_t uText = m_clrCaptionColor;
    if (bOn && IsPulseJoined() && m_nPulsePhase != 0) {
        if (m_uPulseLevel >= 128) {
            if (m_onFillColor.m_bValid)
                uFill = m_onFillColor.m_val;
        } else {
            uFrame = m_clrFillColor;
            uFill = m_clrCaptionColor;
            uText = m_clrFillColor;
        }
    } else if (bOn && m_onFillColor.m_bValid) {
        uFill = m_onFillColor.m_val;
    }
    if (m_bPrerenderedCaption && (!m_pPrerenderedCaption || m_clrLastCaption != uText)) {
        PrerenderCaption(uText);
        m_clrLastCaption = uText;
    }
    const uint8_t uAlpha = ScaleOrvaneAlpha(GetEffectiveAlpha(), bOn ? m_uPressedAlpha : m_uUnpressedAlpha);
    const int w = GetWidth();
    const int h = GetHeight();
    dc.FillRect(Rect(1, w - 2, 1, h - 2), 1, uFill, uAlpha);
    if (m_clrFill.m_bValid && bOn)
        uFrame = m_clrFill.m_val;
    dc.FillRect(Rect(0, w - 1, 0, h - 1), 0, uFrame, uAlpha);
    if (m_pPrerenderedCaption && !m_pPrerenderedCaption->IsEmpty()) {
        const DIBits& bits = *m_pPrerenderedCaption;
        dc.DrawBitmap(bits, Rect(0, bits.m_nWidth - 1, 0, bits.m_nHeight - 1),
                      Point((w - bits.m_nWidth) / 2, (h - bits.m_nHeight) / 2), uAlpha);
    } else {
        const String caption = GetCaption();
        Font* pFont = GetFrame()->GetCanvas()->GetFont(m_captionFont, false);
        if (!caption.IsEmpty() && pFont)
            dc.DrawTextInRect(*pFont, Rect(0, w - 1, 0, h - 1), Point(), caption, uText, uAlpha, 1, 1);
    }
    Window::Paint(dc);
}

void OrvaneProperOnOffButton::SendStatusText()
{
    if (m_statusPrefix.IsEmpty())
        return;
    m_sigStatusText(String("%1: %2").Arg(m_statusPrefix).Arg(IsOn() ? "On" : "Off"));
}

void OrvaneProperOnOffButton::ResetToDefault()
{
    Controller::BoolParam* pParam = Param();
    if (!pParam)
        return;
    const bool bBefore = pParam->GetValue();
    Controller::SetInEditBracket<bool>(*pParam, pParam->GetDefault());
    if (pParam->GetValue() != bBefore)
        SendStatusText();
}

} // namespace UI
