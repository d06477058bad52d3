/*
 * Draws an edit field as a flat box and keeps its colours in step with the palette.
 * OnPaletteChanged, called by the constructor too, stores the border and background colours that
 * Paint reads and passes the text colour to the text window. A left click is announced through
 * m_sigClicked before the base class handles it.
 */
#include "ui/designkit/OrvaneEditBox.h"

#include "ui/core/Text.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

OrvaneEditBox::OrvaneEditBox(Frame* pFrame, Window* pParent, const String& name, const String& text,
                             int nColorScheme, bool bMultiLine)
    : Edit(pFrame, pParent, name, text), m_nColorScheme(nColorScheme), m_bMultiLine(bMultiLine)
{
    OnPaletteChanged();
    if (m_bMultiLine)
        SetRect(GetRect().left, GetRect().top, GetWidth(), 20);
    else if (Text* pText = GetTextWindow())
        SetHeight(pText->GetHeight() + 6);
    // This sets the width and keeps the height chosen just above.
    SetRect(GetRect().left, GetRect().top, 150, GetHeight());
}

OrvaneEditBox::~OrvaneEditBox()
{
    m_sigClicked.disconnect_all_slots();
}

void OrvaneEditBox::OnPaletteChanged()
{
    const bool bNormal = m_nColorScheme == 0;
    m_borderColor = GetPaletteColor(bNormal ? "EditBoxNormalBorderColor" : "EditBoxAlternateBorderColor").m_val;
    m_backgroundColor =
        GetPaletteColor(bNormal ? "EditBoxNormalBackgroundColor" : "EditBoxAlternateBackgroundColor").m_val;
    if (Text* pText = GetTextWindow())
        pText->SetColor(GetPaletteColor(bNormal ? "EditBoxNormalTextColor" : "EditBoxAlternateTextColor").m_val);
}

void OrvaneEditBox::Paint(DrawContext& dc)
{
    const uint8_t e = GetEffectiveAlpha();
    const int W = GetWidth();
    const int H = GetHeight();
    // The fill leaves the outermost ring of pixels to the border, which is drawn after
    // Window::Paint and so lies on top of whatever that draws.
    dc.FillRect(Rect(1, W - 2, 1, H - 2), 1, m_backgroundColor, ScaleOrvaneAlpha(e, OrvaneColorAlpha(m_backgroundColor)));
    Window::Paint(dc);
    dc.FillRect(Rect(0, W - 1, 0, H - 1), 0, m_borderColor, ScaleOrvaneAlpha(e, OrvaneColorAlpha(m_borderColor)));
}

bool OrvaneEditBox::LeftDown(const Point& point, unsigned uFlags)
{
    m_sigClicked();
    return Edit::LeftDown(point, uFlags);
}

checked_value<unsigned> OrvaneEditBox::GetCharIndexAt(const Point& point)
{
    Text* pText = GetTextWindow();
    // The lookup goes by x alone, shifted into the text window, so a box with several lines gets
    // an unset value.
    if (m_bMultiLine || !pText)
        return checked_value<unsigned>();
    return pText->GetCharIndexAt(point.x - pText->GetRect().left);
}

} // namespace UI
