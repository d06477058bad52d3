/*
 * Holds polygon geometry with cached bounds, answers range and shape queries from it, writes it to
 * a stream, and scans its edges into frequency spans column by column. Bounds are computed when a
 * PolyRegion is built from arrays, and afterwards they are swapped, shifted or copied together
 * with the loops, so the range queries never walk the vertices. The sweep is separate: Create
 * turns edges into sorted add and remove events, and Fill replays them, keeping the set of open
 * edges between calls. Fill looks edges up by loop and vertex index, so it needs the same geometry
 * that Create was given.
 */
#include "dsp/toolkit/Region.h"

#include "base/DataStream.h"
#include "base/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace DSP {

namespace {

// Extends [min, max] by v; the first value starts the range, later NaNs are
// skipped.
void Extend(double v, bool& bStarted, double& dMin, double& dMax)
{
    if (!bStarted) {
        dMin = dMax = v;
        bStarted = true;
    } else if (!std::isnan(v)) {
        dMin = std::min(dMin, v);
        dMax = std::max(dMax, v);
    }
}

// A double taken to an unsigned 64-bit count, saturating instead of
// overflowing.
uint64_t ToCount(double v)
{
    // Written as a negation so that NaN also gives 0, along with negative values.
    if (!(v > 0.0))
        return 0;
    // The literal rounds to 2^64 as a double, the first value that no longer fits; casting it or
    // anything larger would be undefined.
    if (v >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(v);
}

// Equal within an absolute tolerance of 1e-5, the same for samples and for Hz.
bool Near(double a, double b) { return std::min(a, b) + 1e-5 >= std::max(a, b); }

} // namespace

PolyRegion::PolyRegion(const std::vector<Poly>& vPolys, const std::vector<EdgeLoop>& vLoops)
    : m_vPolys(vPolys), m_vLoops(vLoops)
{
    ComputeBounds();
}

// Hole loops are left out, as they are taken to lie inside their outer loop. With no vertex to
// read, the inverted defaults (1, 0) stay, and that inversion is what the queries test for
// emptiness.
void PolyRegion::ComputeBounds()
{
    bool bX = false, bY = false;
    for (const Poly& poly : m_vPolys) {
        // An index outside the loop array contributes nothing.
        if (poly.m_uOuterLoop >= m_vLoops.size())
            continue;
        for (const Point& p : m_vLoops[poly.m_uOuterLoop]) {
            Extend(p.x, bX, m_dXMin, m_dXMax);
            Extend(p.y, bY, m_dYMin, m_dYMax);
        }
    }
}

// The bounds have to travel with the arrays, because nothing recomputes them after a swap.
void PolyRegion::Swap(PolyRegion& other)
{
    m_vPolys.swap(other.m_vPolys);
    m_vLoops.swap(other.m_vLoops);
    std::swap(m_dXMin, other.m_dXMin);
    std::swap(m_dXMax, other.m_dXMax);
    std::swap(m_dYMin, other.m_dYMin);
    std::swap(m_dYMax, other.m_dYMax);
}

Region::Region(float fValue) : m_fValue(fValue) {}

void Region::GetBounds(std::pair<uint64_t, uint64_t>& xRange, std::pair<float, float>& yRange) const
{
    xRange = GetXRange();
    yRange = GetYRange();
}

// Rounds outwards, so partly covered samples count: bounds 10.2 to 19.5 give (10, 20). A region
// that starts before sample 0 is cut there, so -3 to 4.2 gives (0, 5). The negated comparison also
// reports NaN bounds as empty.
std::pair<uint64_t, uint64_t> Region::GetXRange() const
{
    const double dMin = m_geometry.m_dXMin, dMax = m_geometry.m_dXMax;
    // A region wholly before sample 0 touches no sample either.
    if (!(dMin <= dMax) || std::ceil(dMax) < 0.0)
        return {1, 0};
    return {ToCount(std::floor(dMin)), ToCount(std::ceil(dMax))};
}

std::pair<float, float> Region::GetYRange() const
{
    return {static_cast<float>(m_geometry.m_dYMin), static_cast<float>(m_geometry.m_dYMax)};
}

// Truncates the distance between the unrounded bounds, so it can be smaller than the range from
// GetXRange suggests: 10.2 to 19.5 gives 9.
uint64_t Region::GetWidth() const
{
    if (!(m_geometry.m_dXMin <= m_geometry.m_dXMax))
        return 0;
    return ToCount(m_geometry.m_dXMax - m_geometry.m_dXMin);
}

// Compares exactly, after narrowing to float. At a rate of 48000 the rectangle must start at 0 and
// be 24000 high; one that reaches 23999 fails.
bool Region::CoversFullBand(float fSampleRate) const
{
    if (!IsRectangle())
        return false;
    const std::pair<float, float> y = GetYRange();
    const float fHalf = 0.5f * fSampleRate;
    const float fHeight = y.second >= y.first ? y.second - y.first : 0.0f;
    return fHeight == std::max(fHalf, 0.0f) && std::min(y.first, y.second) == std::min(fHalf, 0.0f);
}

// Walks the loop array and not the polys, so a loop that several polys refer to moves just once,
// and holes move with their outlines. Empty bounds keep their inverted defaults.
void Region::Translate(int64_t iDx, float fDy)
{
    const double dx = static_cast<double>(iDx), dy = fDy;
    for (PolyRegion::EdgeLoop& loop : m_geometry.m_vLoops)
        for (PolyRegion::Point& p : loop) {
            p.x += dx;
            p.y += dy;
        }
    if (m_geometry.m_dXMin <= m_geometry.m_dXMax) {
        m_geometry.m_dXMin += dx;
        m_geometry.m_dXMax += dx;
    }
    if (m_geometry.m_dYMin <= m_geometry.m_dYMax) {
        m_geometry.m_dYMin += dy;
        m_geometry.m_dYMax += dy;
    }
}

// Accepts a single closed loop of five vertices without holes. The closing vertex must repeat the
// first exactly, while the sides may be off by the tolerance of Near.
bool Region::IsRectangle() const
{
    const PolyRegion& g = m_geometry;
    if (g.m_vPolys.size() != 1 || g.m_vLoops.size() != 1 || !g.m_vPolys[0].m_vHoleLoops.empty())
        return false;
    const PolyRegion::EdgeLoop& v = g.m_vLoops[0];
    if (v.size() != 5 || v[4].x != v[0].x || v[4].y != v[0].y)
        return false;
    // First edge horizontal, as in (0,0) (10,0) (10,5) (0,5); the return below takes the loops
    // whose first edge is vertical, as in (0,0) (0,5) (10,5) (10,0).
    if (Near(v[1].x, v[2].x) && Near(v[1].y, v[0].y))
        return Near(v[3].x, v[0].x) && Near(v[3].y, v[2].y);
    return Near(v[1].x, v[0].x) && Near(v[1].y, v[2].y) && Near(v[3].x, v[2].x) && Near(v[3].y, v[0].y);
}

// Compares representation, not shape: the same outline started from another vertex is unequal.
// Coordinates must match exactly, and a NaN value or coordinate makes a region unequal even to
// itself. The bounds are not compared.
bool Region::Equals(const Region& other) const
{
    const PolyRegion& a = m_geometry;
    const PolyRegion& b = other.m_geometry;
    if (!(m_fValue == other.m_fValue) || a.m_vPolys.size() != b.m_vPolys.size() ||
        a.m_vLoops.size() != b.m_vLoops.size())
        return false;
    for (size_t i = 0; i < a.m_vPolys.size(); ++i)
        if (a.m_vPolys[i].m_uOuterLoop != b.m_vPolys[i].m_uOuterLoop ||
            a.m_vPolys[i].m_vHoleLoops != b.m_vPolys[i].m_vHoleLoops)
            return false;
    for (size_t i = 0; i < a.m_vLoops.size(); ++i) {
        const PolyRegion::EdgeLoop& la = a.m_vLoops[i];
        const PolyRegion::EdgeLoop& lb = b.m_vLoops[i];
        if (la.size() != lb.size())
            return false;
        for (size_t k = 0; k < la.size(); ++k)
            if (!(la[k].x == lb[k].x) || !(la[k].y == lb[k].y))
                return false;
    }
    return true;
}

std::unique_ptr<Region> Region::Clone() const
{
    std::unique_ptr<Region> pCopy(new Region(m_fValue));
    pCopy->m_geometry = m_geometry;
    return pCopy;
}

// Each array is preceded by its count, and loops come before the polys that index them. The bounds
// are not written. After a failure, what was already sent is not taken back here.
bool Region::Write(Util::DataStream& stream) const
{
    try {
        stream << static_cast<unsigned int>(kStreamTag) << static_cast<unsigned char>(0) << m_fValue;
        stream << static_cast<unsigned int>(m_geometry.m_vLoops.size());
        for (const PolyRegion::EdgeLoop& loop : m_geometry.m_vLoops) {
            stream << static_cast<unsigned int>(loop.size());
            for (const PolyRegion::Point& p : loop)
                stream << p.x << p.y;
        }
        stream << static_cast<unsigned int>(m_geometry.m_vPolys.size());
        for (const PolyRegion::Poly& poly : m_geometry.m_vPolys) {
            stream << static_cast<unsigned int>(poly.m_uOuterLoop)
                   << static_cast<unsigned int>(poly.m_vHoleLoops.size());
            for (uint32_t uHole : poly.m_vHoleLoops)
                stream << static_cast<unsigned int>(uHole);
        }
    } catch (const Util::Exception::DataStreamIO&) {
        return false;
    }
    return true;
}

void Region::Dump() const
{
    std::printf("PolyRegion: ");
    for (size_t i = 0; i < m_geometry.m_vPolys.size(); ++i) {
        const PolyRegion::Poly& poly = m_geometry.m_vPolys[i];
        std::printf("\tPoly %d edgeloops: %d", static_cast<int>(i), static_cast<int>(poly.m_uOuterLoop));
        for (uint32_t uHole : poly.m_vHoleLoops)
            std::printf(",%d", static_cast<int>(uHole));
        std::printf("\n");
    }
    for (size_t j = 0; j < m_geometry.m_vLoops.size(); ++j) {
        std::printf("\t edge loop %d vertices: ", static_cast<int>(j));
        const PolyRegion::EdgeLoop& loop = m_geometry.m_vLoops[j];
        // Hexadecimal floats show each coordinate exactly, without decimal rounding.
        for (size_t k = 0; k < loop.size(); ++k)
            std::printf(k ? " %a,%a" : "%a,%a", loop[k].x, loop[k].y);
        std::printf("\n");
    }
}

// Orders by x, then from high y to low, then removals before additions. The descending y matches
// the choice of first end in Create, so a vertical edge is added before it is removed. Loop and
// edge indices settle the remaining ties.
bool RegionSweep::Before(const Event& a, const Event& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y > b.y;
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.iLoop != b.iLoop)
        return a.iLoop < b.iLoop;
    return a.uEdge < b.uEdge;
}

std::unique_ptr<RegionSweep> RegionSweep::Create(const PolyRegion& region)
{
    std::unique_ptr<RegionSweep> pSweep(new RegionSweep());
    std::vector<Event>& events = pSweep->m_vEvents;
    // Outer loops and holes are entered alike; the even-odd pairing in FillColumn is what cuts the
    // holes out.
    for (size_t l = 0; l < region.m_vLoops.size(); ++l) {
        const PolyRegion::EdgeLoop& loop = region.m_vLoops[l];
        // Adding to e instead of subtracting from the size keeps an empty loop from wrapping
        // around.
        for (size_t e = 0; e + 1 < loop.size(); ++e) {
            const PolyRegion::Point& a = loop[e];
            const PolyRegion::Point& b = loop[e + 1];
            // NaN coordinates would break the event order, and an edge of
            // zero length (a repeated vertex) would be added after its own
            // removal and stay active forever; neither crosses any column.
            if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y) ||
                (a.x == b.x && a.y == b.y))
                continue;
            const bool bAFirst = a.x < b.x || (a.x == b.x && a.y > b.y);
            const PolyRegion::Point& first = bAFirst ? a : b;
            const PolyRegion::Point& last = bAFirst ? b : a;
            const int32_t iLoop = static_cast<int32_t>(l);
            const uint32_t uEdge = static_cast<uint32_t>(e);
            events.push_back({first.x, first.y, iLoop, uEdge, kAdd});
            events.push_back({last.x, last.y, iLoop, uEdge, kRemove});
        }
    }
    std::sort(events.begin(), events.end(), Before);
    events.erase(std::unique(events.begin(), events.end(),
                             [](const Event& a, const Event& b) { return !Before(a, b) && !Before(b, a); }),
                 events.end());
    return pSweep;
}

void RegionSweep::FillColumn(const PolyRegion& region, Column& column)
{
    if (m_active.empty())
        return;
    std::vector<double>& crossings = m_vCrossings;
    crossings.clear();
    const double x = column.m_dX;
    for (const std::pair<int32_t, uint32_t>& edge : m_active) {
        const PolyRegion::EdgeLoop& loop = region.m_vLoops[static_cast<size_t>(edge.first)];
        PolyRegion::Point p1 = loop[edge.second], p2 = loop[edge.second + 1];
        // Makes p2 the end where the edge was added, as in Create, so x - p2.x is the distance
        // travelled along it.
        if (p1.x < p2.x || (p1.x == p2.x && p1.y > p2.y))
            std::swap(p1, p2);
        // An edge from (0,0) to (10,20) crosses x = 4 at 0 + 4 * 20 / 10 = 8. The equality test
        // keeps a vertical edge from dividing by zero.
        crossings.push_back(p1.x == p2.x ? p2.y : p2.y + (x - p2.x) * (p1.y - p2.y) / (p1.x - p2.x));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings alternate between entering and leaving: an outline from 0 to 100 with a
    // hole from 40 to 60 gives (0, 40) and (60, 100). An unpaired last crossing is dropped.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        column.m_vSpans.emplace_back(crossings[i], crossings[i + 1]);
}

// Columns at or before an event's x are filled before that event is applied. For a rectangle from
// x = 10 to 20, a column at 10 gets no span, while those at 15 and 20 do.
double RegionSweep::Fill(const PolyRegion& region, std::vector<Column>& vColumns)
{
    if (vColumns.empty())
        return 0.0;
    // Resuming needs a first column strictly after the last one filled; otherwise the replay
    // restarts from the first event, with the sorted events kept.
    if (!(m_bValid && vColumns.front().m_dX > m_dLastX)) {
        m_active.clear();
        m_uResume = 0;
    }
    size_t c = 0;
    while (c < vColumns.size()) {
        if (m_uResume >= m_vEvents.size()) {
            for (; c < vColumns.size(); ++c)
                vColumns[c].m_vSpans.clear();
            break;
        }
        const double ex = m_vEvents[m_uResume].x;
        for (; c < vColumns.size() && vColumns[c].m_dX <= ex; ++c)
            FillColumn(region, vColumns[c]);
        // The events at ex wait for the next call when no column is left, so
        // a later column at ex is still filled before them.
        if (c == vColumns.size())
            break;
        // Applies all events at this x together, so no column ever sees a half-updated set; a
        // vertical edge enters and leaves within this loop.
        for (; m_uResume < m_vEvents.size() && m_vEvents[m_uResume].x == ex; ++m_uResume) {
            const Event& ev = m_vEvents[m_uResume];
            if (ev.kind == kAdd)
                m_active.insert({ev.iLoop, ev.uEdge});
            else
                m_active.erase({ev.iLoop, ev.uEdge});
        }
    }
    m_dLastX = vColumns.back().m_dX;
    m_bValid = true;
    return m_dLastX;
}

} // namespace DSP
