#include "ui/designkit/OrvaneDialogButton.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

namespace {

uint8_t AlphaByte(const checked_value<int>& alpha)
{
    const int n = alpha.m_val;
    return static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n);
}

} // namespace

OrvaneDialogButton::OrvaneDialogButton(Frame* pFrame, Window* pParent, const String& name,
                                       Controller::EnumParam* pParam)
    : ComboButton(pFrame, pParent, name, pParam)
{
    m_color = GetPaletteColor("DialogButtonColor").m_val;
    if (pParam)
        LockCaption();
    ReadAlphas();
}

OrvaneDialogButton::OrvaneDialogButton(Frame* pFrame, Window* pParent, const String& name, const String& caption)
    : ComboButton(pFrame, pParent, name, nullptr)
{
    m_color = GetPaletteColor("DialogButtonColor").m_val;
    if (!caption.IsEmpty()) {
        LockCaption();
        SetCaptionText(caption);
    }
    ReadAlphas();
}

OrvaneDialogButton::~OrvaneDialogButton() = default;

void OrvaneDialogButton::LockCaption()
{
    if (PropertyValue* pProperty = FindProperty(kCaptionTextProperty))
        pProperty->m_serialization = checked_value<int32_t>(1);
}

void OrvaneDialogButton::ReadAlphas()
{
    auto read = [this](const char* pKey, int nBuiltIn) {
        const checked_value<uint8_t> alpha = GetPaletteAlpha(pKey);
        return checked_value<int>(alpha.m_bValid ? int(alpha.m_val) : nBuiltIn);
    };
    m_pressedAlpha = read("DialogButtonPressedAlpha", 102);
    m_unpressedAlpha = read("DialogButtonUnpressedAlpha", 38);
    m_textAlpha = read("DialogTextAlpha", 191);
    m_borderAlpha = read("DialogBorderAlpha", 128);
}

void OrvaneDialogButton::OnPaletteChanged()
{
    m_color = GetPaletteColor("DialogButtonColor").m_val;
    Invalidate();
}

void OrvaneDialogButton::Paint(DrawContext& dc)
{
    // The button draws its caption itself, so the push button's dimmed
    // label never shows: a disabled one dims its whole drawing alike.
    const uint8_t e = IsEnabled() ? GetEffectiveAlpha() : ScaleOrvaneAlpha(GetEffectiveAlpha(), kDisabledAlpha);
    const Rect whole(0, GetWidth() - 1, 0, GetHeight() - 1);
    dc.FillRect(whole, 0, m_color, ScaleOrvaneAlpha(e, AlphaByte(m_borderAlpha)));
    dc.FillRect(whole, 1, m_color, ScaleOrvaneAlpha(e, AlphaByte(m_bSelected ? m_pressedAlpha : m_unpressedAlpha)));
    const String caption = GetCaptionText();
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(m_nCaptionFont), false);
    if (!caption.IsEmpty() && pFont)
        dc.DrawTextInRect(*pFont, whole, Point(), caption, m_color, ScaleOrvaneAlpha(e, AlphaByte(m_textAlpha)), 1, 1);
    Window::Paint(dc);
}

} // namespace UI
