#pragma once

#include "dsp/distortion/Curve.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Util {
class DataStream;
}

namespace DSP {
namespace Waveshaper {

// A waveshaper transfer curve: points in x order, each neighbouring pair
// joined by a segment curve scaled onto the rectangle between them. Segment
// k (1 to points - 1) is the one ending at point k. Holds at least two
// points (except after being moved from). No lock; one thread at a time,
// handed between threads as copies.
class PiecewiseCurve {
public:
    struct Point {
        float x;
        float y;
    };

    // (0, 0) to (1, 1) through a default LinearCurve: the identity line.
    PiecewiseCurve();
    PiecewiseCurve(const PiecewiseCurve&) = default;
    PiecewiseCurve& operator=(const PiecewiseCurve&) = default;
    // Leaves the source without points or curves.
    PiecewiseCurve(PiecewiseCurve&& other) noexcept;
    PiecewiseCurve& operator=(PiecewiseCurve&& other) noexcept;
    // Reads the stream format; throws Util::Exception::DataStreamIO for a
    // curve count of 0 or a point count other than curves + 1.
    explicit PiecewiseCurve(Util::DataStream& stream);

    PiecewiseCurve& Swap(PiecewiseCurve& other);

    uint32_t GetNumPoints() const { return uint32_t(m_vPoints.size()); }
    const Point& GetPoint(uint32_t uIndex) const { return m_vPoints[uIndex]; }
    std::pair<const Point*, const Point*> GetPoints() const { return {PointsBegin(), PointsEnd()}; }
    const Point* PointsBegin() const { return m_vPoints.data(); }
    const Point* PointsEnd() const { return m_vPoints.data() + m_vPoints.size(); }
    const CurveValue* GetCurves() const { return m_vCurves.data(); }

    // Inserts in x order (before an existing point of the same x) and
    // returns the index; the new segment gets a default LinearCurve.
    uint32_t AddPoint(const Point& point);
    // Moves a point; neighbours it crosses collapse onto its new x.
    void SetPoint(uint32_t uIndex, const Point& point);
    // Throws std::length_error on a curve of two points.
    void RemovePoint(uint32_t uIndex);
    // Segment index 1 to points - 1; 0 throws std::invalid_argument.
    void SetCurve(uint32_t uSegment, const CurveValue& curve);
    CurveValue GetCurve(uint32_t uSegment) const;
    // Room for n points and n - 1 curves, so later insertions up to that
    // size do not allocate.
    void Reserve(uint32_t uPoints);

    // Allocation-free: a bisection and one segment-curve call; beyond the
    // end points along the end segments' tangents (chord factor within ±10).
    float Evaluate(float x) const;
    // Through one segment, no search and no extrapolation.
    float EvaluateSegment(uint32_t uSegment, float x) const;

    void Write(Util::DataStream& stream) const;

private:
    float Through(uint32_t uSegment, float x) const;

    std::vector<Point> m_vPoints;
    std::vector<CurveValue> m_vCurves;
};

} // namespace Waveshaper
} // namespace DSP
