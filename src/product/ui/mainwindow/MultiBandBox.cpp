/*
 * Paints the band lanes of a split module and the bus lines that join them. The setters only store
 * state, so a change shows at the next Paint, which fills the box, draws the lanes and, when the
 * box is active, adds the buses. DrawBuses runs its lines between lane centres and leaves out
 * stretches that lead only to muted bands.
 */
#include "product/ui/mainwindow/MultiBandBox.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

MultiBandBox::MultiBandBox(Frame* pFrame, Window* pParent, const String& name) : MidSideBox(pFrame, pParent, name)
{
}

MultiBandBox::~MultiBandBox() = default;

void MultiBandBox::SetBandBypass(unsigned uBand, bool bBypassed)
{
    if (uBand < kMaxBands)
        m_bandBypass[uBand] = bBypassed;
}

void MultiBandBox::SetBandMute(unsigned uBand, bool bMuted)
{
    if (uBand < kMaxBands)
        m_bandMute[uBand] = bMuted;
}

void MultiBandBox::Paint(DrawContext& dc)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    dc.FillRect(Rect(0, nWidth - 1, 0, nHeight - 1), 0, m_uColor, kOutlineAlpha);
    // A count of 0 would divide by zero; such a box shows its outline only.
    if (m_nBandCount <= 0)
        return;
    // Whole-pixel lanes leave the remainder at the top: at height 100 with 3 bands a lane is 33
    // high and the offsets come out as 67, 34 and 1.
    const int nLane = nHeight / m_nBandCount;
    for (int i = 0; i < m_nBandCount; ++i) {
        const unsigned uBand = static_cast<unsigned>(i);
        const bool bBypassed = uBand < kMaxBands && m_bandBypass[uBand];
        DrawLane(dc, nLane, nHeight - nLane * (i + 1), bBypassed, IsBandMuted(uBand));
    }
    if (m_bActive)
        DrawBuses(dc, nWidth, nHeight);
}

void MultiBandBox::DrawBuses(DrawContext& dc, int nWidth, int nHeight) const
{
    const int n = m_nBandCount;
    if (n == 1 || (!m_bSplitLinesShown && !m_bJoinLinesShown))
        return;
    // Here d and c are the centres of the top and the lowest lane. For height 80 and 4 bands they
    // are 10 and 70, and the stretches run 10 to 30, 30 to 40, 40 to 50 and 50 to 70.
    const int d = nHeight / (2 * n);
    const int nLane = nHeight / n;
    const int c = nHeight - d;
    const int nMiddle = nHeight / 2;
    struct Segment {
        int nFrom;
        int nTo;
        bool bDrawn;
    };
    // Band numbers below count from 0 at the lowest lane.
    Segment segments[4];
    unsigned uCount = 0;
    if (n == 4) {
        segments[uCount++] = {d, d + nLane, !IsBandMuted(3)};
        // A stretch next to the middle serves two lanes, so it goes only when both are muted.
        segments[uCount++] = {d + nLane, nMiddle, !(IsBandMuted(2) && IsBandMuted(3))};
        segments[uCount++] = {nMiddle, c - nLane, !(IsBandMuted(0) && IsBandMuted(1))};
        segments[uCount++] = {c - nLane, c, !IsBandMuted(0)};
    } else if (n == 3) {
        segments[uCount++] = {d, nMiddle, !IsBandMuted(2)};
        segments[uCount++] = {nMiddle, c, !IsBandMuted(0)};
    } else {
        segments[uCount++] = {d, nMiddle, !IsBandMuted(1)};
        segments[uCount++] = {nMiddle, c, !IsBandMuted(0)};
    }
    for (unsigned i = 0; i < uCount; ++i) {
        if (!segments[i].bDrawn)
            continue;
        if (m_bSplitLinesShown)
            dc.DrawLine(Point(0, segments[i].nFrom), Point(0, segments[i].nTo), m_uColor, false, kLineAlpha);
        if (m_bJoinLinesShown)
            dc.DrawLine(Point(nWidth - 1, segments[i].nFrom), Point(nWidth - 1, segments[i].nTo), m_uColor, false,
                        kLineAlpha);
    }
}

} // namespace UI
