/*
 * Draws a one-pixel horizontal line in a palette colour and leaves orientation and dragging to the
 * base class.
 */
#include "ui/designkit/OrvaneSplitter.h"

#include "ui/designkit/OrvaneAlpha.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

OrvaneSplitter::OrvaneSplitter(Frame* pFrame, Window* pParent, const String& name, int nOrientation,
                               bool bLiveUpdate)
    : Splitter(pFrame, pParent, name, nOrientation != 0 ? kOrientationVertical : kOrientationHorizontal, bLiveUpdate)
{
    SetHeight(1);
}

OrvaneSplitter::~OrvaneSplitter() = default;

void OrvaneSplitter::Paint(DrawContext& dc)
{
    const checked_value<uint32_t> key = GetPaletteColor("ListSeparatorColor");
    // A palette without this key gives opaque white, so the line is drawn either way.
    const uint32_t uColor = key.m_bValid ? key.m_val : 0xFFFFFFFFu;
    dc.DrawLine(Point(0, 0), Point(GetWidth() - 1, 0), uColor, false, OrvaneColorAlpha(uColor));
}

} // namespace UI
