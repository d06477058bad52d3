#include "ui/widgets/OnOffButton.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

namespace {

const char* const kCaptionProperty = "Caption";

} // namespace

OnOffButton::OnOffButton(Frame* pFrame, Window* pParent, const String& name, Controller::BoolParam* pParam)
    : PixmapButton(pFrame, pParent, name), ParamView<bool>(this, pParam)
{
    Refresh();
    AddProperty(kCaptionProperty, String());
    m_connCaption = FindProperty(kCaptionProperty)->m_pSigChanged->connect([this]() { OnCaptionChanged(); });
    m_sigClicked.connect([this]() { OnClicked(); });
}

OnOffButton::~OnOffButton()
{
    if (m_bPulseJoined && m_pPulseTimer)
        m_pPulseTimer->RemoveClient(this);
}

bool OnOffButton::IsOn() const
{
    return Param()->GetValue();
}

void OnOffButton::SetOn(bool bOn)
{
    if (IsOn() == bOn)
        return;
    Controller::SetInEditBracket<bool>(*Param(), bOn);
    m_sigChanged();
}

void OnOffButton::OnClicked()
{
    if (!m_bToggleOnClick)
        return;
    SetOn(!IsOn());
    Invalidate();
    OnUserToggled();
}

String OnOffButton::GetCaption() const
{
    const checked_value<String> caption = GetProperty<String>(kCaptionProperty);
    return caption.m_bValid ? caption.m_val : String();
}

bool OnOffButton::SetCaption(const String& caption)
{
    PropertyValue* pProperty = FindProperty(kCaptionProperty);
    if (!pProperty || !boost::any_cast<String>(&pProperty->m_value))
        return false;
    // A caption read from a layout file stays.
    if (pProperty->m_serialization.m_bValid && pProperty->m_serialization.m_val == 0)
        return false;
    pProperty->m_value = caption;
    const std::shared_ptr<Signal<>> pSignal = pProperty->m_pSigChanged;
    (*pSignal)();
    return true;
}

void OnOffButton::OnCaptionChanged()
{
    Invalidate();
}

String OnOffButton::GetBoundParameterName()
{
    const String caption = GetCaption();
    return caption.IsEmpty() ? GetName() : caption;
}

void OnOffButton::OnSelectedChanged()
{
    if (m_pPulseOverlay)
        Invalidate();
}

void OnOffButton::SetOverlay(const DIBits::Ptr&, const DIBits::Ptr&, const Point&, const Point&) {}

DIBits::Ptr OnOffButton::GetImage()
{
    if (IsOn())
        return m_bSelected ? m_pOnPressedImage : m_pOnImage;
    return m_bSelected ? m_pOffPressedImage : m_pOffImage;
}

DIBits::Ptr OnOffButton::GetOverlay(Point& position)
{
    if (IsOn()) {
        position = m_ptOnIconPos;
        return m_pOnIcon;
    }
    position = m_ptOffIconPos;
    return m_pOffIcon;
}

void OnOffButton::OnValueChanged(bool bValue)
{
    (void)bValue;
    if (m_pPulseTimer)
        UpdatePulseOverlay();
    Invalidate();
}

void OnOffButton::OnPulse(int32_t nPhase, uint8_t uAlpha)
{
    (void)nPhase;
    (void)uAlpha;
    Invalidate();
}

void OnOffButton::SetBitmaps(const DIBits::Ptr& pOnImage, const DIBits::Ptr& pOnPressedImage,
                             const DIBits::Ptr& pOffImage, const DIBits::Ptr& pOffPressedImage)
{
    m_pOnImage = pOnImage;
    m_pOnPressedImage = pOnPressedImage;
    m_pOffImage = pOffImage;
    m_pOffPressedImage = pOffPressedImage;
    if (pOffImage)
        SetSize(pOffImage->m_nWidth, pOffImage->m_nHeight);
    Invalidate();
}

void OnOffButton::SetIcons(const DIBits::Ptr& pOffIcon, const DIBits::Ptr& pOnIcon, const Point& offPosition,
                           const Point& onPosition)
{
    m_pOffIcon = pOffIcon;
    m_pOnIcon = pOnIcon;
    m_ptOffIconPos = offPosition;
    m_ptOnIconPos = onPosition;
    Invalidate();
}

void OnOffButton::SetPulseOverlay(PulseOverlayTimer* pTimer, const DIBits::Ptr& pOverlay,
                                  const DIBits::Ptr& pPressedOverlay, const Point& offset, const Point& pressedOffset)
{
    m_ptPulseOffset = offset;
    m_ptPulsePressedOffset = pressedOffset;
    if (m_bPulseJoined && m_pPulseTimer) {
        m_pPulseTimer->RemoveClient(this);
        m_bPulseJoined = false;
    }
    m_pPulseTimer = pTimer;
    m_pPulseOverlay = pOverlay;
    m_pPulsePressedOverlay = pPressedOverlay;
    if (m_pPulseTimer)
        UpdatePulseOverlay();
    Invalidate();
}

void OnOffButton::SetPulseOverlay(PulseOverlayTimer* pTimer, const DIBits::Ptr& pOverlay, const Point& offset,
                                  const Point& pressedOffset)
{
    SetPulseOverlay(pTimer, pOverlay, DIBits::Ptr(), offset, pressedOffset);
}

void OnOffButton::UpdatePulseOverlay()
{
    if (!m_pPulseTimer)
        return;
    const bool bOn = IsOn();
    if (!m_bPulseJoined && bOn) {
        m_bPulseJoined = true;
        m_pPulseTimer->AddClient(this, false);
    } else if (m_bPulseJoined && !bOn) {
        m_bPulseJoined = false;
        m_pPulseTimer->RemoveClient(this);
    }
    Invalidate();
}

void OnOffButton::Paint(DrawContext& dc)
{
    PixmapButton::Paint(dc);
    const bool bOn = IsOn();
    const String caption = GetCaption();
    if (!caption.IsEmpty()) {
        if (Font* pFont = GetFrame()->GetCanvas()->GetFont(m_nCaptionFont, false)) {
            const checked_value<uint32_t>& colour =
                bOn ? (m_bSelected ? m_clrCaptionOnPressed : m_clrCaptionOn)
                    : (m_bSelected ? m_clrCaptionOffPressed : m_clrCaptionOff);
            const int x = (GetWidth() - pFont->GetStringWidth(caption)) / 2 + m_ptCaptionOffset.x;
            const int y = (GetHeight() - pFont->GetHeight()) / 2 + m_ptCaptionOffset.y;
            dc.DrawText(*pFont, Point(x, y), caption, colour.m_val, GetEffectiveAlpha());
        }
    }
    if (!bOn || !m_pPulseOverlay || !m_pPulseTimer || m_pPulseTimer->GetPhase(this) == 0)
        return;
    const int nPulse = m_pPulseTimer->GetAlpha(this);
    const bool bPressedOverlay = static_cast<bool>(m_pPulsePressedOverlay);
    const DIBits::Ptr& pImage = (m_bSelected && bPressedOverlay) ? m_pPulsePressedOverlay : m_pPulseOverlay;
    const Point& position = m_bSelected ? m_ptPulsePressedOffset : m_ptPulseOffset;
    // Without a pressed overlay the pulse never fades below 95.
    int nAlpha = GetEffectiveAlpha() + ((!bPressedOverlay && nPulse < 95) ? -160 : nPulse - 255);
    nAlpha = nAlpha < 0 ? 0 : (nAlpha > 255 ? 255 : nAlpha);
    DrawWhole(dc, pImage, position, static_cast<uint8_t>(nAlpha));
}

} // namespace UI
