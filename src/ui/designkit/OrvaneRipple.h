#pragma once

#include "ui/core/Point.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

namespace UI {

// A strip of a design-kit dialog's border, tiled with the ripple picture
// from a phase that lines neighbouring strips up as one pattern. Without a
// usable tile it draws nothing.
class OrvaneRipple : public Window {
public:
    OrvaneRipple(Frame* pFrame, Window* pParent, const String& name, const Point& offset, float fGamma);
    ~OrvaneRipple() override;

    void Paint(DrawContext& dc) override;
    // Does not repaint.
    void SetTileOffset(int x, int y);
    const Point& GetTilePhase() const { return m_tilePhase; }

private:
    DIBits::Ptr m_pTile;
    Point m_tilePhase;
};

} // namespace UI
