#pragma once

#include "ui/core/ScrollBar.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>

namespace UI {

// The design kit's scroll bar, 16 pixels thick: outlined arrow boxes with
// tinted arrows, a flat track and an outlined thumb with three grip lines.
class OrvaneProperScrollBar : public ScrollBar {
public:
    static constexpr int kThickness = 16;

    OrvaneProperScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation);
    ~OrvaneProperScrollBar() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;
    Rect GetDecrementArrowRect() override;
    Rect GetIncrementArrowRect() override;
    Rect GetTrackRect() override;
    int GetMinThumbLength() override { return 9; }

    uint32_t m_clrFill = 0;
    uint32_t m_clrArrow = 0;
    uint32_t m_clrOutline = 0;
    uint32_t m_clrTrack = 0;

private:
    bool IsVertical() const { return GetOrientation() != 0; }
    int GetLength() const { return IsVertical() ? GetHeight() : GetWidth(); }
    // A rectangle from its span along the bar and across it.
    Rect Oriented(int nAlongFrom, int nAlongTo, int nAcrossFrom, int nAcrossTo) const;

    DIBits::Ptr m_pDecrementArrow;
    DIBits::Ptr m_pIncrementArrow;
};

} // namespace UI
