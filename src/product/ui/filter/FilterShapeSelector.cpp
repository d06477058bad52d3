/*
 * Shows the filter type of one node and lets the user change it by menu, arrow keys or Alt-click.
 * SetNode binds the control to the node's type parameter, and the handlers and painting work on
 * that parameter, so the shown name has no second copy to keep in step. Edits go through
 * SetInEditBracket, and a value change from elsewhere repaints the control through the connection
 * made in SetNode. The popup is a FilterShapeMenu that is created with the control and follows its
 * width.
 */
#include "product/ui/filter/FilterShapeSelector.h"

#include "dsp/filters/PreFilterControllerSet.h"
#include "params/EnumParam.h"
#include "product/ui/filter/FilterCurve.h"
#include "product/ui/filter/FilterShapeMenu.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

#include <cmath>

namespace UI {

namespace {

constexpr unsigned kTypeCount = 23;

// Multiplies two alphas on the 0 to 255 scale and rounds: 128 with 50 gives 25, and 255 leaves the
// other value unchanged.
uint8_t ScaledAlpha(uint8_t uEffective, uint8_t uAlpha)
{
    return static_cast<uint8_t>(std::lround(uEffective * uAlpha / 255.0));
}

} // namespace

FilterShapeSelector::FilterShapeSelector(Frame* pFrame, Window* pParent, const String& name,
                                         Controller::PreFilter::ControllerSet* pControllers)
    : ComboBox(pFrame, pParent, name, String(), nullptr, nullptr, checked_value<uint32_t>(), 1),
      m_pControllers(pControllers)
{
    m_pDropdownImage = GetImageFromResource(String("UI/png/ButtonDropdown.png"), 0.0f);
    SetLayoutMode(1);
    // Has to exist before the size is set below, because OnRectChanged uses m_pMenu without a null
    // check.
    m_pMenu = new FilterShapeMenu(pFrame, nullptr, String("FilterShapeMenu"));
    m_pMenu->SetTextAlignment(0);
    m_pMenu->m_sigShapeChosen.connect([this](unsigned uType) { OnMenuShapeChosen(uType); }, *this);
    SetHeight(20);
    SetRect(GetRect().left, GetRect().top, 100, 20);
    // Comes after the image is loaded, since it also tints it. The qualified name makes the call
    // non-virtual inside the constructor.
    FilterShapeSelector::OnPaletteChanged();
}

FilterShapeSelector::~FilterShapeSelector() = default;

void FilterShapeSelector::SetNode(checked_value<unsigned> node)
{
    // Nodes are numbered 0 to 5; a higher index is treated as no node.
    if (node.IsValid() && node.Get() > 5)
        node = checked_value<unsigned>();
    if (node == m_node)
        return;
    m_node = node;
    // The old node's parameter must be disconnected before the pointer moves on, otherwise its
    // changes would keep repainting this control.
    m_typeConnection.disconnect();
    m_pTypeParam = nullptr;
    if (node.IsValid() && m_pControllers)
        if (Controller::FilterNodeController* pNode = m_pControllers->GetFilterNodeController(node.Get())) {
            m_pTypeParam = pNode->GetTypeController();
            if (m_pTypeParam)
                m_typeConnection =
                    m_pTypeParam->m_sigValueChanged.connect([this](const unsigned&) { Invalidate(); }, *this);
        }
    Invalidate();
}

void FilterShapeSelector::OnMenuShapeChosen(unsigned uType)
{
    // The parameter is set before the signal goes out, and the signal is sent even when no
    // parameter is bound.
    if (m_pTypeParam)
        Controller::SetInEditBracket<unsigned>(*m_pTypeParam, uType);
    m_sigShapeChosen(uType);
}

bool FilterShapeSelector::LeftDown(const Point&, unsigned)
{
    // Without a node the press is consumed and does nothing; with a node but no parameter it is
    // reported as unhandled.
    if (!m_node.IsValid())
        return true;
    if (!m_pTypeParam)
        return false;
    Focus();
    if (Keyboard::IsAltDown()) {
        Controller::SetInEditBracket<unsigned>(*m_pTypeParam, m_pTypeParam->GetDefault());
        return true;
    }
    // Show comes before SetRect because the first Show builds the menus and gives this window the
    // height used to place it. With the control at 400 and a menu 150 high, the menu starts at
    // 250, directly above the control.
    m_pMenu->Show(checked_value<unsigned>(m_pTypeParam->GetValue()));
    const Rect frame = GetFrameRect();
    m_pMenu->SetRect(frame.left, frame.top - m_pMenu->GetHeight(), m_pMenu->GetWidth(), m_pMenu->GetHeight());
    return true;
}

bool FilterShapeSelector::KeyDown(int nKey, unsigned, bool)
{
    if (!m_node.IsValid() || !m_pTypeParam)
        return false;
    const unsigned uType = m_pTypeParam->GetValue();
    // Left and up step back, right and down step forward, in type number order rather than menu
    // order: 5 (Clean Peak) is followed by 6 (Warm LP). Adding kTypeCount - 1 avoids going below
    // zero in unsigned arithmetic, so 0 wraps to 22, and 22 wraps forward to 0.
    if (nKey == 37 || nKey == 38)
        Controller::SetInEditBracket<unsigned>(*m_pTypeParam, (uType + kTypeCount - 1) % kTypeCount);
    else if (nKey == 39 || nKey == 40)
        Controller::SetInEditBracket<unsigned>(*m_pTypeParam, (uType + 1) % kTypeCount);
    else
        return false;
    return true;
}

void FilterShapeSelector::OnRectChanged()
{
    ComboBox::OnRectChanged();
    const int w = GetWidth();
    // Rect takes left, right, top, bottom with inclusive edges: at width 100 the button covers
    // columns 86 to 97, 12 pixels.
    m_dropdownRect = Rect(w - 14, w - 3, 2, 17);
    m_pMenu->SetMinimumWidth(w);
}

void FilterShapeSelector::OnEnable(bool bEnabled)
{
    if (!bEnabled)
        m_pMenu->Close();
    Invalidate();
}

void FilterShapeSelector::OnColorChanged(uint32_t uColor)
{
    // Lasts until the next palette change, which loads the text colour again.
    m_textColor = uColor;
}

void FilterShapeSelector::OnPaletteChanged()
{
    m_textColor = GetPaletteColor(String("LabelTextColor")).Get();
    m_outlineColor = 0xFFFFFFFFu;
    m_fillColor = GetPaletteColor(String("ButtonFillColor")).Get();
    m_uButtonAlpha = GetPaletteAlpha(String("ButtonUnpressedAlpha")).Get();
    if (m_pDropdownImage && !m_pDropdownImage->IsEmpty())
        DIBits::Tint(*m_pDropdownImage, GetPaletteColor(String("ButtonTextColor")).Get());
}

void FilterShapeSelector::Paint(DrawContext& dc)
{
    const uint8_t A = GetEffectiveAlpha();
    // A disabled control uses the fixed alpha 50 in place of the palette's button alpha.
    const uint8_t uAlpha = ScaledAlpha(A, IsEnabled() ? m_uButtonAlpha : 50);
    dc.FillRect(m_dropdownRect, 1, m_fillColor, uAlpha);
    dc.FillRect(m_dropdownRect, 0, m_outlineColor, uAlpha);
    if (m_pDropdownImage && !m_pDropdownImage->IsEmpty()) {
        const Rect& r = m_dropdownRect;
        // The + 1 accounts for the inclusive edges. At width 100 an image 8 wide starts at 86 + 6
        // - 4 = 88.
        const int x = r.left + (r.right - r.left + 1) / 2 - m_pDropdownImage->m_nWidth / 2;
        const int y = r.top + (r.bottom - r.top + 1) / 2 - m_pDropdownImage->m_nHeight / 2 + 1;
        dc.DrawBitmap(*m_pDropdownImage, Rect(0, m_pDropdownImage->m_nWidth - 1, 0, m_pDropdownImage->m_nHeight - 1),
                      Point(x, y), uAlpha);
    }
    PaintShapeName(dc);
    Window::Paint(dc);
}

void FilterShapeSelector::PaintShapeName(DrawContext& dc)
{
    if ((!IsEnabled() && m_bHideTextWhenDisabled) || !m_node.IsValid() || !m_pTypeParam)
        return;
    const String text = GetFilterTypeDisplayName(m_pTypeParam->GetValue());
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(), false);
    if (text.IsEmpty() || !pFont)
        return;
    const uint8_t uLabelAlpha =
        GetPaletteAlpha(String(IsEnabled() ? "LabelTextEnabledAlpha" : "LabelTextDisabledAlpha")).Get();
    const Rect saved = dc.GetClipRect();
    const Rect frame = GetFrameRect();
    // The clip is in frame coordinates while the text rectangle is local. It ends one pixel before
    // the button, so a long name is cut off there instead of running under the arrow.
    dc.SetClipRect(Rect::Intersect(saved, Rect(frame.left, frame.left + m_dropdownRect.left - 1, frame.top,
                                               frame.bottom)));
    dc.DrawTextInRect(*pFont, Rect(8, GetWidth() - 1, 0, GetHeight() - 1), Point(0, 0), text, m_textColor,
                      ScaledAlpha(GetEffectiveAlpha(), uLabelAlpha), 0, 1);
    // The context is shared with the painting that follows, so the caller's clip has to be put
    // back.
    dc.SetClipRect(saved);
}

} // namespace UI
