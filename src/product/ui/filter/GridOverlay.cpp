/*
 * Draws a one-pixel horizontal line at 0 dB across the window; its height is asked of the
 * magnitude scale at each paint, while its colour is kept from the last palette change.
 */
#include "product/ui/filter/GridOverlay.h"

#include "ui/curves/MagScale.h"
#include "ui/graphics/VectorRenderer.h"

#include <cmath>

namespace UI {

GridOverlay::GridOverlay(Frame* pFrame, Window* pParent, const String& name, FilterCurve*, OrvaneFreqRuler*,
                         FreqScale*, OrvaneMagRuler*, MagScale* pMagScale, DSP::PreFilter::PreFilter*)
    : Window(pFrame, pParent, name), m_pMagScale(pMagScale)
{
    SetLayoutMode(4);
    GridOverlay::OnPaletteChanged();
}

void GridOverlay::OnPaletteChanged()
{
    m_zeroLineColor = GetPaletteColor(String("GridOverlayZeroLineColor")).Get();
}

double GridOverlay::GetZeroLineY() const
{
    // Rounding up and adding 0.5 centres the line on one pixel row: 120.3 gives 121.5, which
    // covers 121 to 122.
    return std::ceil(m_pMagScale->DbToPixel(false, 0.0)) + 0.5;
}

void GridOverlay::Paint(DrawContext& dc)
{
    {
        VectorRenderer renderer(String("GridOverlay Renderer"), &dc);
        const float c = static_cast<float>(GetZeroLineY());
        renderer.DrawLine(m_zeroLineColor, 0.5f, c, static_cast<float>(GetRect().right) + 0.5f, c, 1.0f);
    }
    Window::Paint(dc);
}

} // namespace UI
