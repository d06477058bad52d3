/*
 * Evaluates and edits a curve made of points in x order, with one shape function between each pair
 * of neighbours. There is one curve fewer than points: curve i joins points i and i + 1, and
 * callers name a segment by the index of its right-hand point, so segment s uses curve s - 1.
 * Edits change both vectors together to keep that pairing. Lookups binary-search on x, so they
 * depend on the order that AddPoint and SetPoint maintain.
 */
#include "dsp/distortion/PiecewiseCurve.h"

#include "base/DataStream.h"
#include "base/Exception.h"

#include <algorithm>
#include <stdexcept>

namespace DSP {
namespace Waveshaper {

PiecewiseCurve::PiecewiseCurve() : m_vPoints{{0.0f, 0.0f}, {1.0f, 1.0f}}, m_vCurves{CurveValue(LinearCurve())} {}

// The source is left with no points at all, so it must be assigned or swapped before it is
// evaluated.
PiecewiseCurve::PiecewiseCurve(PiecewiseCurve&& other) noexcept
    : m_vPoints(std::move(other.m_vPoints)), m_vCurves(std::move(other.m_vCurves))
{
    other.m_vPoints.clear();
    other.m_vCurves.clear();
}

PiecewiseCurve& PiecewiseCurve::operator=(PiecewiseCurve&& other) noexcept
{
    // Without this test a self-move would clear the curve's own vectors.
    if (this != &other)
    {
        m_vPoints = std::move(other.m_vPoints);
        m_vCurves = std::move(other.m_vCurves);
        other.m_vPoints.clear();
        other.m_vCurves.clear();
    }
    return *this;
}

PiecewiseCurve::PiecewiseCurve(Util::DataStream& stream)
{
    unsigned long long uCurves;
    stream >> uCurves;
    if (uCurves == 0)
        HV_THROW(Util::Exception::DataStreamIO("PiecewiseCurve must have at least one curve."));
    // Grows as it reads: a corrupt count fails at the stream's end rather
    // than by reserving for it.
    for (unsigned long long i = 0; i < uCurves; ++i)
        m_vCurves.push_back(ReadCurve(stream));
    unsigned long long uPoints;
    stream >> uPoints;
    if (uPoints != uCurves + 1)
        HV_THROW(Util::Exception::DataStreamIO("PiecewiseCurve must have exactly one more point than curves."));
    // The count now matches curves actually read, so a corrupt one cannot cause a huge allocation
    // here.
    m_vPoints.resize(uPoints);
    for (Point& p : m_vPoints)
        stream >> p.x >> p.y;
}

PiecewiseCurve& PiecewiseCurve::Swap(PiecewiseCurve& other)
{
    if (this != &other)
    {
        m_vPoints.swap(other.m_vPoints);
        m_vCurves.swap(other.m_vCurves);
    }
    return *this;
}

uint32_t PiecewiseCurve::AddPoint(const Point& point)
{
    const auto it = std::lower_bound(m_vPoints.begin(), m_vPoints.end(), point.x,
                                     [](const Point& p, float x) { return p.x < x; });
    const uint32_t i = uint32_t(it - m_vPoints.begin());
    m_vPoints.insert(it, point);
    m_vCurves.insert(m_vCurves.begin() + (i == 0 ? 0 : i - 1), CurveValue(LinearCurve()));
    return i;
}

// Keeps the point's index by pushing the neighbours it passes to the same x, their y unchanged.
// With x at 0, 0.3, 0.6 and 1, moving index 2 to 0.2 gives 0, 0.2, 0.2 and 1.
void PiecewiseCurve::SetPoint(uint32_t uIndex, const Point& point)
{
    const float x0 = m_vPoints[uIndex].x;
    if (point.x < x0)
    {
        for (uint32_t j = 0; j <= uIndex; ++j)
            if (m_vPoints[j].x >= point.x)
            {
                for (uint32_t k = j; k <= uIndex; ++k)
                    m_vPoints[k].x = point.x;
                break;
            }
    }
    else if (point.x > x0)
    {
        uint32_t uLast = uIndex;
        for (uint32_t j = uIndex + 1; j < m_vPoints.size(); ++j)
            if (m_vPoints[j].x < point.x)
                uLast = j;
        for (uint32_t k = uIndex; k <= uLast; ++k)
            m_vPoints[k].x = point.x;
    }
    m_vPoints[uIndex].y = point.y;
}

void PiecewiseCurve::RemovePoint(uint32_t uIndex)
{
    if (m_vPoints.size() <= 2)
        throw std::length_error("There can be no fewer than two points, so no more points can be removed.");
    m_vPoints.erase(m_vPoints.begin() + uIndex);
    // Drops the curve ending at the point, undoing AddPoint; the next curve then stretches back to
    // the previous point.
    m_vCurves.erase(m_vCurves.begin() + (uIndex == 0 ? 0 : uIndex - 1));
}

void PiecewiseCurve::SetCurve(uint32_t uSegment, const CurveValue& curve)
{
    if (uSegment == 0)
        throw std::invalid_argument("Cannot set the curve for the leftmost point.");
    m_vCurves[uSegment - 1] = curve;
}

CurveValue PiecewiseCurve::GetCurve(uint32_t uSegment) const
{
    if (uSegment == 0)
        throw std::invalid_argument("Cannot get the curve for the leftmost point.");
    return m_vCurves[uSegment - 1];
}

void PiecewiseCurve::Reserve(uint32_t uPoints)
{
    // Zero would wrap around in the subtraction below.
    if (uPoints == 0)
        return;
    m_vPoints.reserve(uPoints);
    m_vCurves.reserve(uPoints - 1);
}

float PiecewiseCurve::Through(uint32_t uSegment, float x) const
{
    const Point& L = m_vPoints[uSegment == 0 ? 0 : uSegment - 1];
    const Point& R = m_vPoints[uSegment];
    // A zero-width segment, or segment 0 where L and R are the same point, would divide by zero.
    const float u = L.x == R.x ? 0.0f : (x - L.x) / (R.x - L.x);
    return L.y + (R.y - L.y) * m_vCurves[uSegment == 0 ? 0 : uSegment - 1].Evaluate(u);
}

float PiecewiseCurve::Evaluate(float x) const
{
    const uint32_t n = GetNumPoints();
    const Point& first = m_vPoints[0];
    const Point& last = m_vPoints[n - 1];
    if (x < first.x)
    {
        const Point& p1 = m_vPoints[1];
        // Beyond the ends the curve continues as a straight line. Only the chord's slope is
        // limited, before the shape's end slope multiplies it: points (0, 0) and (0.05, 1) give
        // 20, cut to 10.
        const float s = std::clamp((p1.y - first.y) / (p1.x - first.x), -10.0f, 10.0f);
        return s * m_vCurves[0].Slope(0.0f) * (x - first.x) + first.y;
    }
    if (x > last.x)
    {
        const Point& p = m_vPoints[n - 2];
        const float s = std::clamp((last.y - p.y) / (last.x - p.x), -10.0f, 10.0f);
        return s * m_vCurves[n - 2].Slope(1.0f) * (x - last.x) + last.y;
    }
    // At a vertical step this finds the first point with that x, so the value comes from the
    // step's left side.
    const auto it = std::lower_bound(m_vPoints.begin(), m_vPoints.end(), x,
                                     [](const Point& p, float v) { return p.x < v; });
    const uint32_t j = std::min(uint32_t(it - m_vPoints.begin()), n - 1);
    return Through(j, x);
}

float PiecewiseCurve::EvaluateSegment(uint32_t uSegment, float x) const
{
    return Through(std::min(uSegment, GetNumPoints() - 1), x);
}

// The stream constructor reads this same order, curves before points, so the two must change
// together.
void PiecewiseCurve::Write(Util::DataStream& stream) const
{
    stream << static_cast<unsigned long long>(m_vCurves.size());
    for (const CurveValue& c : m_vCurves)
        WriteCurve(c, stream);
    stream << static_cast<unsigned long long>(m_vPoints.size());
    for (const Point& p : m_vPoints)
        stream << p.x << p.y;
}

} // namespace Waveshaper
} // namespace DSP
