/*
 * Covers the window with copies of one picture, starting at a phase that is worked out when the
 * offset is set.
 */
#include "ui/designkit/OrvaneRipple.h"

#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

#include <cstdint>

namespace UI {

namespace {

// −(|v| mod n) in 64 bits, so that no offset overflows; 0 without a tile.
int Phase(int v, int n)
{
    if (n <= 0)
        return 0;
    const int64_t nAbs = v < 0 ? -int64_t(v) : int64_t(v);
    // Offsets of 70 and -70 with a tile of 32 both give -6.
    return -int(nAbs % n);
}

} // namespace

OrvaneRipple::OrvaneRipple(Frame* pFrame, Window* pParent, const String& name, const Point& offset, float fGamma)
    : Window(pFrame, pParent, name), m_pTile(GetImageFromResource("UI/png/OrvaneRipple_Tile.png", fGamma))
{
    // Paint steps by the tile's size, so an empty tile would never advance; dropping it here lets
    // one null test cover both cases.
    if (m_pTile && m_pTile->IsEmpty())
        m_pTile.reset();
    SetTileOffset(offset.x, offset.y);
}

OrvaneRipple::~OrvaneRipple() = default;

void OrvaneRipple::SetTileOffset(int x, int y)
{
    const int nWidth = m_pTile ? m_pTile->m_nWidth : 0;
    const int nHeight = m_pTile ? m_pTile->m_nHeight : 0;
    m_tilePhase = Point(Phase(x, nWidth), Phase(y, nHeight));
}

void OrvaneRipple::Paint(DrawContext& dc)
{
    if (!m_pTile)
        return;
    const DIBits& tile = *m_pTile;
    const Rect source(0, tile.m_nWidth - 1, 0, tile.m_nHeight - 1);
    // The phase is zero or negative, so the first tile starts at or before the edge and leaves no
    // gap. Phase -6, tile 32 and width 50 draw at -6 and 26.
    for (int x = m_tilePhase.x; x < GetWidth(); x += tile.m_nWidth)
        for (int y = m_tilePhase.y; y < GetHeight(); y += tile.m_nHeight)
            dc.DrawBitmap(tile, source, Point(x, y), GetEffectiveAlpha());
}

} // namespace UI
