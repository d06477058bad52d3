#pragma once

#include "ui/core/Rect.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>

namespace UI {

// The product's framed window: four corner images, four edge images
// stretched to the window's size, a flat interior and, optionally, four
// glare images over the children. A frame smaller than its two top or two
// left corners together paints its corners only. UI thread only.
class ScrallFrame : public Window {
public:
    static constexpr int kDefaultWidth = 250, kDefaultHeight = 150;
    static constexpr uint32_t kInsetFillColor = 0xFF030600;
    static constexpr uint32_t kInteriorFillColor = 0xFF0D0D0D;

    // Fill style 1 fills a fixed inset in kInsetFillColor, any other the
    // interior in kInteriorFillColor.
    ScrallFrame(Frame* pFrame, Window* pParent, const String& name, bool bGlare, int nFillStyle);
    ~ScrallFrame() override;

    void Paint(DrawContext& dc) override;
    // Stretches the edges for a new size; the same size again does nothing.
    void OnRectChanged() override;

    // Empty (right -1, bottom -1) until a size that fits the corners.
    const Rect& GetInterior() const { return m_interior; }
    // Which bitmap the top edge is: a new one after every rebuild.
    const DIBits::Ptr& GetTopEdge() const { return m_pTopEdge; }
    bool HasGlare() const { return m_bGlare; }

private:
    bool m_bGlare;
    int m_nFillStyle;
    DIBits::Ptr m_pTopLeft, m_pTopRight, m_pBottomLeft, m_pBottomRight;
    DIBits::Ptr m_pTopEdge, m_pBottomEdge, m_pLeftEdge, m_pRightEdge;
    DIBits::Ptr m_pGlareTopLeft, m_pGlareTopRight, m_pGlareBottomLeft, m_pGlareBottomRight;
    Rect m_interior;
    bool m_bBuilt = false;
    int m_nBuiltWidth = 0, m_nBuiltHeight = 0;
};

} // namespace UI
