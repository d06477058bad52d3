/*
 * Keeps a push button's texts and offsets in window properties and draws its caption and image
 * from them and from the stored bitmaps. A property change arrives in OnPropertyChanged, which
 * repaints, moves the label or drops the pre-rendered caption, depending on the name. The label is
 * a separate window beside the button, so showing, hiding, enabling and moving are passed on to it
 * by hand. A release runs OnReleased, which sends the action name to the listeners of m_sigAction.
 */
#include "ui/widgets/PushButton.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/MultiText.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/PrerenderedText.h"

namespace UI {

const char* const PushButton::kCaptionTextProperty = "Caption Text";
const char* const PushButton::kLabelTextProperty = "Label Text";
const char* const PushButton::kCaptionOffsetProperty = "Caption Offset";
const char* const PushButton::kLabelOffsetProperty = "Label Offset";
const char* const PushButton::kPreRenderedCaptionProperty = "Enable Pre-rendered Caption Text";

PushButton::PushButton(Frame* pFrame, Window* pParent, const String& name, const checked_value<String>& caption,
                       const checked_value<String>& label)
    : Button(pFrame, pParent, name, kMomentary)
{
    // An empty label text makes no label window, so m_pLabel can stay null and its users test for
    // it. OnPropertyChanged makes the window later, when the label text first changes.
    if (label.m_bValid && !label.m_val.IsEmpty())
        CreateLabel(label.m_val);
    AddProperty(kCaptionTextProperty, caption.m_bValid ? caption.m_val : String());
    AddProperty(kLabelTextProperty, label.m_bValid ? label.m_val : String());
    AddProperty(kCaptionOffsetProperty, Point());
    AddProperty(kLabelOffsetProperty, Point());
    AddProperty(kPreRenderedCaptionProperty, false);
    // Set by code: a layout file's text does not replace them.
    if (caption.m_bValid)
        FindProperty(kCaptionTextProperty)->m_serialization = checked_value<int32_t>(1);
    if (label.m_bValid)
        FindProperty(kLabelTextProperty)->m_serialization = checked_value<int32_t>(1);
    for (const char* pName : {kCaptionTextProperty, kLabelTextProperty, kCaptionOffsetProperty, kLabelOffsetProperty,
                              kPreRenderedCaptionProperty}) {
        const String propertyName(pName);
        // Connected only after all five properties exist, because FindProperty is dereferenced
        // without a test. The name is captured as a String by value, so each handler still knows
        // its property after the loop has ended.
        m_vPropertyConnections.emplace_back(FindProperty(propertyName)->m_pSigChanged->connect(
            [this, propertyName]() { OnPropertyChanged(propertyName); }));
    }
    m_bPressReleaseSignals = true;
    m_sigReleased.connect([this]() { OnReleased(); });
    // Keeps the position and sets a starting size of 100 by 20.
    SetRect(GetRect().left, GetRect().top, 100, 20);
}

PushButton::~PushButton() = default;

void PushButton::CreateLabel(const String& text)
{
    m_pLabel = new MultiText(GetFrame(), GetParent(), String("%1 Label Text").Arg(GetName()), text,
                             checked_value<unsigned>(), false, 0, 0, checked_value<uint32_t>(), false);
    m_pLabel->SetLayoutMode(4);
}

void PushButton::OnPropertyChanged(const String& name)
{
    if (name == kCaptionTextProperty || name == kPreRenderedCaptionProperty) {
        // This also invalidates, and the next Paint builds the caption again if the switch is on.
        DiscardPreRenderedCaption();
    } else if (name == kLabelTextProperty) {
        if (m_pLabel)
            m_pLabel->SetText(GetLabelText());
        else
            CreateLabel(GetLabelText());
        // The new text may have another width, and the label's place depends on its width, so it
        // is placed again.
        OnRectChanged();
    } else if (name == kLabelOffsetProperty) {
        OnRectChanged();
    } else if (name == kCaptionOffsetProperty) {
        Invalidate();
    }
}

String PushButton::GetCaptionText() const
{
    // A property that yields no valid String reads as empty text; the other getters likewise fall
    // back to a zero offset, or to off for the switch.
    const checked_value<String> text = GetProperty<String>(kCaptionTextProperty);
    return text.m_bValid ? text.m_val : String();
}

String PushButton::GetLabelText() const
{
    const checked_value<String> text = GetProperty<String>(kLabelTextProperty);
    return text.m_bValid ? text.m_val : String();
}

Point PushButton::GetCaptionOffset() const
{
    const checked_value<Point> offset = GetProperty<Point>(kCaptionOffsetProperty);
    return offset.m_bValid ? offset.m_val : Point();
}

Point PushButton::GetLabelOffset() const
{
    const checked_value<Point> offset = GetProperty<Point>(kLabelOffsetProperty);
    return offset.m_bValid ? offset.m_val : Point();
}

bool PushButton::IsPreRenderedCaptionEnabled() const
{
    const checked_value<bool> enabled = GetProperty<bool>(kPreRenderedCaptionProperty);
    return enabled.m_bValid && enabled.m_val;
}

void PushButton::SetImages(const DIBits::Ptr& pImage, const DIBits::Ptr& pPressedImage, const Point& offset,
                           const Point& pressedOffset)
{
    m_pImage = pImage;
    m_pPressedImage = pPressedImage;
    m_ptImageOffset = offset;
    m_ptPressedImageOffset = pressedOffset;
}

void PushButton::SetImageOffset(const Point& offset)
{
    m_ptImageOffset = offset;
    m_ptPressedImageOffset = offset;
    Invalidate();
}

void PushButton::OnShow()
{
    if (m_pLabel)
        m_pLabel->Show();
}

void PushButton::OnHide()
{
    if (m_pLabel)
        m_pLabel->Hide();
}

void PushButton::OnEnable(bool bEnabled)
{
    if (m_pLabel)
        m_pLabel->SetAlpha(bEnabled ? 255 : 150);
}

void PushButton::OnRectChanged()
{
    if (!m_pLabel)
        return;
    // The label lies in the parent's coordinates, hence the button's own left and top are added.
    // With left 200, no offset and a label 40 wide, x is 200 - 20 - 20 - 3 = 157, so the label
    // ends 3 pixels before the button; at 41 wide x is still 157.
    const Point offset = GetLabelOffset();
    const int w = m_pLabel->GetWidth();
    const int h = m_pLabel->GetHeight();
    // Halved twice: an odd width sits one pixel further right.
    const int x = GetRect().left + offset.x - w / 2 - w / 2 - 3;
    // With top 50, a button height of 20 and a label 13 high, y is 50 + 10 - 6 = 54.
    const int y = GetRect().top + GetHeight() / 2 + offset.y - h / 2;
    m_pLabel->SetRect(x, y, w, h);
}

void PushButton::OnPaletteChanged()
{
    DiscardPreRenderedCaption();
}

void PushButton::Paint(DrawContext& dc)
{
    UpdatePreRenderedCaption();
    // The image is drawn after the caption and covers it where the two overlap.
    DrawCaption(dc);
    DrawImage(dc);
    Window::Paint(dc);
}

void PushButton::DrawCaption(DrawContext& dc)
{
    const String caption = GetCaptionText();
    if (caption.IsEmpty())
        return;
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(m_nCaptionFont), false);
    if (!pFont)
        return;
    const Point offset = GetCaptionOffset();
    // Centred, then shifted by the offset: a 60 pixel text in a 100 pixel button starts at 20. A
    // text of 130 starts at -15 and runs over both sides.
    const int x = offset.x + (GetWidth() - pFont->GetStringWidth(caption)) / 2;
    const int y = offset.y + (GetHeight() - pFont->GetHeight()) / 2;
    dc.DrawText(*pFont, Point(x, y), caption, m_clrCaption, GetEffectiveAlpha());
}

void PushButton::DrawImage(DrawContext& dc)
{
    const bool bUp = !m_bSelected && !m_bKeyHeld;
    // Without a normal image the pressed one is shown at rest too, with its own offset. The
    // reverse does not hold: a held button without a pressed image draws none.
    const DIBits::Ptr& pImage = (bUp && m_pImage) ? m_pImage : m_pPressedImage;
    if (!pImage || pImage->IsEmpty())
        return;
    const Point& offset = (bUp && m_pImage) ? m_ptImageOffset : m_ptPressedImageOffset;
    const Point position((GetWidth() - pImage->m_nWidth) / 2 + offset.x, (GetHeight() - pImage->m_nHeight) / 2 + offset.y);
    dc.DrawBitmap(*pImage, Rect(0, pImage->m_nWidth - 1, 0, pImage->m_nHeight - 1), position, GetImageAlpha());
}

void PushButton::UpdatePreRenderedCaption()
{
    // A caption already built is kept until DiscardPreRenderedCaption. Font and colour are fixed
    // into it, so code that changes m_nCaptionFont or m_clrCaption has to discard it. Without a
    // font the pointer stays null and the next paint tries again.
    if (!IsPreRenderedCaptionEnabled() || m_pPreRenderedCaption)
        return;
    const String caption = GetCaptionText();
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(m_nCaptionFont), false);
    m_pPreRenderedCaption = pFont ? PrerenderText(*pFont, caption, m_clrCaption) : nullptr;
}

void PushButton::DiscardPreRenderedCaption()
{
    m_pPreRenderedCaption.reset();
    Invalidate();
}

void PushButton::OnReleased()
{
    if (m_strAction.IsEmpty())
        return;
    // Emitted from a copy, so that a handler may change m_strAction while the signal is still
    // running.
    const String action = m_strAction;
    m_sigAction(action);
}

} // namespace UI
