#include "devtools/DesignPanelControls.h"

#include "devtools/DesignPanelStyle.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

#include <algorithm>

namespace UI {
namespace DesignPanel {

CheckBox::CheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label,
                   Controller::BoolParam* pParam, const Style*)
    : UI::CheckBox(pFrame, pParent, name, label, pParam, false)
{
}

void CheckBox::Paint(DrawContext& dc)
{
    const uint8_t uAlpha = GetEffectiveAlpha();
    const int h = GetHeight();
    dc.FillRect(Rect(0, h - 1, 0, h - 1), 0, Style::GetTextColor(), uAlpha);
    if (IsChecked())
        dc.FillRect(Rect(1, h - 2, 1, h - 2), 1, Style::GetTextColor(),
                    static_cast<uint8_t>(std::min(255, uAlpha + 100)));
    Window::Paint(dc);
}

ComboBox::ComboBox(Frame* pFrame, Window* pParent, const String& name, const Style* pStyle, const String& label)
    : UI::ComboBox(pFrame, pParent, name, label, nullptr, nullptr, checked_value<uint32_t>(), 0), m_pStyle(pStyle)
{
    if (Text* pLabel = GetLabel())
        pLabel->SetColor(Style::GetTextColor());
}

void ComboBox::Paint(DrawContext& dc)
{
    int nAlpha = GetEffectiveAlpha();
    if (!IsEnabled())
        nAlpha = std::max(nAlpha - 100, 0);
    const uint8_t uAlpha = static_cast<uint8_t>(nAlpha);
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, Style::GetLineColor(), uAlpha);
    const checked_value<unsigned> selection = GetSelection();
    const std::vector<String> vItems = GetItems();
    Font* pFont = GetFrame()->GetCanvas()->GetFont(m_pStyle->GetSmallFont(), false);
    if (pFont && selection.IsValid() && selection.Get() < vItems.size())
        dc.DrawText(*pFont, Point(4, (GetHeight() - pFont->GetHeight()) / 2), vItems[selection.Get()],
                    Style::GetTextColor(), uAlpha);
}

void ComboBox::OnEnable(bool)
{
    Invalidate();
}

Splitter::Splitter(Frame* pFrame, Window* pParent, const String& name, Orientation orientation, const Style*)
    : UI::Splitter(pFrame, pParent, name, orientation, true)
{
}

void Splitter::Paint(DrawContext& dc)
{
    const Point end = GetOrientation() == Orientation(1) ? Point(GetWidth() - 1, 0) : Point(0, GetHeight() - 1);
    dc.DrawLine(Point(0, 0), end, Style::GetLineColor(), false, GetEffectiveAlpha());
}

bool Splitter::LeftDblClk(const Point&, unsigned)
{
    m_sigDoubleClicked();
    return true;
}

} // namespace DesignPanel
} // namespace UI
