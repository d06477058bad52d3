#pragma once

#include "base/Object.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Util {
class DataStream;
}

namespace DSP {

// The geometry of an area of the time-frequency plane: polygons (an outer
// edge loop and hole loops each) over a shared array of edge loops, x in
// samples, y in Hz, with the bounds of the outer loops. A plain record.
struct PolyRegion {
    struct Point {
        double x;
        double y;
    };
    // Consecutive vertices are joined; a closed loop repeats its first vertex.
    using EdgeLoop = std::vector<Point>;
    struct Poly {
        uint32_t m_uOuterLoop = 0;
        std::vector<uint32_t> m_vHoleLoops;
    };

    // No polys: both ranges empty.
    PolyRegion() = default;
    PolyRegion(const std::vector<Poly>& vPolys, const std::vector<EdgeLoop>& vLoops);

    // Exchanges arrays and bounds.
    void Swap(PolyRegion& other);

    std::vector<Poly> m_vPolys;
    std::vector<EdgeLoop> m_vLoops;
    double m_dXMin = 1.0;
    double m_dXMax = 0.0;
    double m_dYMin = 1.0;
    double m_dYMax = 0.0;

private:
    void ComputeBounds();
};

// A polygon region with one value for its owner, shared by shared pointer.
// The owner builds a PolyRegion and swaps it in through GetGeometry().
class Region : noncopyable {
public:
    explicit Region(float fValue);

    // (first, last) sample and (low, high) Hz.
    virtual void GetBounds(std::pair<uint64_t, uint64_t>& xRange, std::pair<float, float>& yRange) const;
    virtual ~Region() = default;
    // The first and the last sample the region touches; (1, 0) when empty.
    virtual std::pair<uint64_t, uint64_t> GetXRange() const;
    virtual std::pair<float, float> GetYRange() const;
    virtual uint64_t GetWidth() const;
    // A rectangle from 0 Hz to exactly half the rate.
    virtual bool CoversFullBand(float fSampleRate) const;
    virtual float GetValue() const { return m_fValue; }
    virtual void SetValue(float fValue) { m_fValue = fValue; }
    virtual void Translate(int64_t iDx, float fDy);
    virtual bool IsNonEmpty() const { return !m_geometry.m_vPolys.empty(); }
    virtual bool IsRectangle() const;
    virtual bool Equals(const Region& other) const;
    virtual std::unique_ptr<Region> Clone() const;
    // False when the stream fails.
    virtual bool Write(Util::DataStream& stream) const;
    // Prints the geometry to the standard output.
    virtual void Dump() const;

    const PolyRegion& GetGeometry() const { return m_geometry; }
    PolyRegion& GetGeometry() { return m_geometry; }

    static constexpr uint32_t kStreamTag = 0x00A7EA00;

private:
    PolyRegion m_geometry;
    float m_fValue;
};

// Incremental scan conversion of a region's edges into the frequency spans
// (even-odd rule) at a series of time positions. Moving forward in time only
// applies the new edge events; asking for earlier columns starts over. The
// sweep reads the geometry again in Fill, so it must not outlive it.
class RegionSweep {
public:
    struct Column {
        double m_dX = 0.0;
        std::vector<std::pair<double, double>> m_vSpans; // (low, high)
    };

    static std::unique_ptr<RegionSweep> Create(const PolyRegion& region);
    static std::unique_ptr<RegionSweep> Create(const Region& region) { return Create(region.GetGeometry()); }

    // Appends the spans of each column (ascending x) and returns the last
    // column's x; an empty column array does nothing and returns 0.
    double Fill(const PolyRegion& region, std::vector<Column>& vColumns);
    double Fill(const Region& region, std::vector<Column>& vColumns) { return Fill(region.GetGeometry(), vColumns); }

private:
    enum Kind : uint8_t { kRemove = 1, kAdd = 2 };
    struct Event {
        double x;
        double y;
        int32_t iLoop;
        uint32_t uEdge;
        Kind kind;
    };
    static bool Before(const Event& a, const Event& b);

    RegionSweep() = default;
    void FillColumn(const PolyRegion& region, Column& column);

    std::vector<Event> m_vEvents; // sorted, unique
    double m_dLastX = 0.0;
    bool m_bValid = false;
    size_t m_uResume = 0;
    std::set<std::pair<int32_t, uint32_t>> m_active;
    std::vector<double> m_vCrossings; // reused per column
};

} // namespace DSP
