/*
 * Keeps one caption child in step with the tab. Caption text passes straight through to that
 * child, while selection, enabling and alpha changes all meet in UpdateCaptionColor, which picks
 * the colour afresh from the current state.
 */
#include "ui/widgets/Tab.h"

#include "ui/core/Text.h"

namespace UI {

namespace {

const int kKeypadEnter = 4096;

} // namespace

Tab::Tab(Frame* pFrame, Window* pParent, const String& name, const String& caption,
         const checked_value<unsigned>& captionFont)
    : Window(pFrame, pParent, name),
      m_pCaption(new Text(pFrame, this, "OrvaneProperTab Text", String(), captionFont, 4, checked_value<Point>(),
                          checked_value<uint32_t>(), checked_value<String>(), true))
{
    SetCaption(caption);
    m_iLayoutMode = 1;
}

void Tab::SetCaption(const String& caption)
{
    m_pCaption->SetText(caption);
}

String Tab::GetCaption() const
{
    return m_pCaption->GetText();
}

void Tab::SetSelected(bool bSelected)
{
    if (bSelected == m_bSelected)
        return;
    m_bSelected = bSelected;
    UpdateCaptionColor();
    Invalidate();
}

void Tab::UpdateCaptionColor()
{
    const uint32_t uColor = m_bSelected && IsEnabled() ? kSelectedColor : kNormalColor;
    m_pCaption->SetColor(uColor);
    // The top byte of the colour is its alpha. It is 0xFF in both 0xFFFFFFFF and 0xFFAFAFAF, so
    // the caption gets 255 here, whatever alpha OnAlphaChanged was told.
    m_pCaption->SetAlpha(static_cast<uint8_t>(uColor >> 24));
}

void Tab::OnEnable(bool)
{
    UpdateCaptionColor();
}

void Tab::OnAlphaChanged(uint8_t)
{
    UpdateCaptionColor();
}

bool Tab::LeftDown(const Point&, unsigned)
{
    m_sigClicked();
    return true;
}

bool Tab::KeyDown(int nKey, unsigned, bool)
{
    if (nKey != kKeypadEnter)
        return false;
    m_sigClicked();
    return true;
}

} // namespace UI
