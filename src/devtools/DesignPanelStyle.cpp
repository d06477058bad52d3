#include "devtools/DesignPanelStyle.h"

#include "ui/core/Canvas.h"
#include "ui/core/Text.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontDescription.h"
#include "ui/widgets/Edit.h"

#include <memory>

namespace UI {
namespace DesignPanel {

namespace {

// Appended at the end of the Canvas's table; answers the slot.
unsigned AppendFont(Canvas* pCanvas, float fPointSize, bool bBold)
{
    FontDescription description;
    description.m_faceName = "Tahoma";
    description.m_fPointSize = fPointSize;
    description.m_bBold = bBold;
    const unsigned uSlot = pCanvas->GetFontCount();
    pCanvas->SetFont(uSlot, std::make_shared<Font>(pCanvas, description));
    return uSlot;
}

Text* CreateText(Frame* pFrame, Window* pParent, const String& name, unsigned uFont)
{
    return new Text(pFrame, pParent, name, String(""), uFont, 0, checked_value<Point>(),
                    Style::GetTextColor(), checked_value<String>(), true);
}

} // namespace

Style::Style(Canvas* pCanvas)
    : m_uSmallFont(AppendFont(pCanvas, 11.0f, false)), m_uLargeFont(AppendFont(pCanvas, 14.0f, true))
{
}

Text* Style::CreateLabel(Frame* pFrame, Window* pParent, const String& name) const
{
    return CreateText(pFrame, pParent, name, m_uSmallFont);
}

Text* Style::CreateTitle(Frame* pFrame, Window* pParent, const String& name) const
{
    return CreateText(pFrame, pParent, name, m_uLargeFont);
}

Edit* Style::CreateEdit(Frame* pFrame, Window* pParent, const String& name) const
{
    Edit* pEdit = new Edit(pFrame, pParent, name, String(""));
    pEdit->SetFont(m_uSmallFont);
    pEdit->SetColor(GetTextColor());
    return pEdit;
}

} // namespace DesignPanel
} // namespace UI
