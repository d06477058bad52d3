#pragma once

#include "base/CheckedValue.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

#include <array>

namespace UI {

// The inner frame of a design-kit dialog: nine pictures (four corners, four
// edge fills, a background) with the fills stretched to the size, and a
// faint line texture every 6 pixels while the frame is nearly opaque. A
// picture missing from the archive counts as 0 x 0 and draws nothing.
class OrvaneDialogFrame : public Window {
public:
    enum Piece { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTop, kBottom, kLeft, kRight, kBackground };

    OrvaneDialogFrame(Frame* pFrame, Window* pParent, const String& name);
    ~OrvaneDialogFrame() override;

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    // The edge fills and the background stretched to the current size.
    void BuildStretchedFills();

    const Point& GetTextureEnd() const { return m_textureEnd; }
    // Top, bottom, left, right, background; empty until the first paint
    // after a size change, and for a piece without a positive size.
    const DIBits::Ptr& GetStretched(unsigned uIndex) const { return m_stretched[uIndex]; }

private:
    int WidthOf(Piece piece) const;
    int HeightOf(Piece piece) const;

    std::array<DIBits::Ptr, 9> m_images;
    std::array<DIBits::Ptr, 5> m_stretched;
    Point m_textureEnd;
    checked_value<Point> m_lastSize;
    bool m_bStretchedValid = false;
};

} // namespace UI
