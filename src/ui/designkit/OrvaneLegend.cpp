/*
 * Lays out and draws a row of labelled swatches, each filled or bare depending on its bool
 * parameter. AddItem creates the label, finds the item a parameter and runs Layout, which stores
 * the swatch positions and the minimum width that Paint and LeftDown read. A click emits the
 * item's index without changing its state; SetItemOn is how an owner writes the new one.
 */
#include "ui/designkit/OrvaneLegend.h"

#include "params/Param.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

#include <cmath>

namespace UI {

OrvaneLegend::OrvaneLegend(Frame* pFrame, Window* pParent, const String& name, bool bOnDialog)
    : Window(pFrame, pParent, name), m_bOnDialog(bOnDialog)
{
    SetCursor(Cursor(2, 0), false);
    SetEnabled(false);
}

OrvaneLegend::~OrvaneLegend() = default;

void OrvaneLegend::AddItem(uint32_t uColor, const String& label)
{
    // Items hold raw pointers into this list, which shares ownership of the parameters, so growing
    // it doesn't move them. The list isn't shortened when an owner removes items through GetItems,
    // and later items reuse what is left.
    while (m_vParams.size() <= m_vItems.size()) {
        auto pParam = std::make_shared<Controller::BoolParamMemory>(true);
        pParam->m_sigValueChanged.connect([this](const bool&) { Invalidate(); }, *this);
        m_vParams.push_back(pParam);
    }
    const unsigned uIndex = static_cast<unsigned>(m_vItems.size());
    Controller::BoolParam* pParam = m_vParams[uIndex].get();
    // A reused parameter may still be off from its earlier item.
    Controller::SetInEditBracket<bool>(*pParam, true);
    Item item;
    item.m_pParam = pParam;
    item.m_vColors.push_back(uColor);
    item.m_pLabel = new Text(GetFrame(), this, String("Legend Item %1").Arg(uIndex), label, checked_value<unsigned>(),
                             4, checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), true);
    item.m_pLabel->SetColor(0xffaaaaaau);
    item.m_pLabel->SetCacheRendering(true);
    m_vItems.push_back(item);
    Layout();
    Invalidate();
}

void OrvaneLegend::SetItemOn(unsigned uIndex, bool bOn)
{
    if (uIndex >= m_vItems.size())
        return;
    Controller::SetInEditBracket<bool>(*m_vItems[uIndex].m_pParam, bOn);
    Invalidate();
}

void OrvaneLegend::Layout()
{
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(0), false);
    const int F = pFont ? pFont->GetHeight() : 0;
    const int W = GetWidth();
    const int H = GetHeight();
    int S = 0;
    if (!m_vItems.empty()) {
        for (const Item& item : m_vItems)
            S += item.m_pLabel->GetWidth();
        // Each label is followed by an 8 pixel gap and a 15 pixel swatch, 23 in all, and the next
        // label starts 38 after the label's end. Labels of 50 and 60 give S = 110 + 23 + 38 = 171.
        // At W = 300 the row starts at 114 and its last swatch ends at 284, with 15 columns free
        // to the right.
        S += 23 + 38 * (static_cast<int>(m_vItems.size()) - 1);
    }
    m_nMinimumWidth = m_vItems.empty() ? 0 : S + 1;
    int x = std::max(0, W - 15 - S);
    for (Item& item : m_vItems) {
        item.m_pLabel->SetRect(x, (H - F) / 2, item.m_pLabel->GetWidth(), item.m_pLabel->GetHeight());
        const int e = x + item.m_pLabel->GetWidth();
        item.m_nSwatchLeft = e + 8;
        item.m_nSwatchRight = e + 22;
        item.m_nSwatchTop = (H - 4) / 2;
        item.m_nSwatchBottom = item.m_nSwatchTop + 3;
        x = e + 38;
    }
    // Without a font F is 0 and the row is 18 high; F = 14 gives 20.
    SetHeight(F < 12 ? 18 : F + 6);
}

void OrvaneLegend::Paint(DrawContext& dc)
{
    const uint32_t uBackground =
        GetPaletteColor(m_bOnDialog ? "RulerOnDialogWindowBackgroundColor" : "RulerBackgroundColor").Get();
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 1, uBackground, static_cast<uint8_t>(uBackground >> 24));
    const uint8_t e = GetEffectiveAlpha();
    if (GetWidth() >= m_nMinimumWidth) {
        for (const Item& item : m_vItems) {
            const bool bOn = item.m_pParam->GetValue();
            const Rect swatch(item.m_nSwatchLeft, item.m_nSwatchRight, item.m_nSwatchTop, item.m_nSwatchBottom);
            if (!bOn) {
                dc.FillRect(swatch, 0, 0xffffffffu, e);
                continue;
            }
            dc.FillRect(Rect(swatch.left - 1, swatch.right + 1, swatch.top - 1, swatch.bottom + 1), 0, 0xff000000u, e);
            Rect fill = swatch;
            if (item.m_bUseFraction) {
                const float fWidth = float(swatch.GetWidth()) * item.m_fFraction;
                // Finite and within the swatch, whatever fraction an owner set.
                const float fLimited =
                    std::isfinite(fWidth) ? std::max(0.0f, std::min(fWidth, float(swatch.GetWidth()))) : 0.0f;
                // A 15 pixel swatch at fraction 0.5 gives 7.5, rounded to 8 columns. At 0 the
                // right edge falls one before the left, and the empty rectangle is skipped below.
                fill.right = fill.left + static_cast<int>(std::lround(fLimited)) - 1;
            }
            if (fill.IsEmpty() || item.m_vColors.empty())
                continue;
            if (item.m_vColors.size() == 1) {
                dc.FillRect(fill, 1, item.m_vColors[0], e);
            } else {
                // An odd width gives the second colour the extra column: 15 splits into 7 and 8.
                const int nHalf = fill.GetWidth() / 2;
                dc.FillRect(Rect(fill.left, fill.left + nHalf - 1, fill.top, fill.bottom), 1, item.m_vColors[0], e);
                dc.FillRect(Rect(fill.left + nHalf, fill.right, fill.top, fill.bottom), 1, item.m_vColors[1], e);
            }
        }
    }
    Window::Paint(dc);
}

bool OrvaneLegend::LeftDown(const Point& point, unsigned)
{
    // The swatches aren't painted at this width, so the click is taken without choosing an item.
    if (GetWidth() < m_nMinimumWidth)
        return true;
    for (unsigned u = 0; u < m_vItems.size(); ++u) {
        // Only the right limit is tested, so an item's area begins where the previous one ends,
        // and the first item's reaches to the window's left edge. The limit lies halfway between
        // the swatch's end and the next label.
        if (m_vItems[u].m_pLabel->GetRect().right + 31 >= point.x) {
            m_sigItemClicked(u);
            return true;
        }
    }
    return false;
}

} // namespace UI
