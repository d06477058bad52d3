#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace DSP {
namespace Dynamics {

// The two saturation curves of the excitation stage, tabulated once over
// the input range -8 to 8 and shared (read-only) by every stage of the
// product. Built off the processing thread; reads are [any].
class ExcitationLookupTable
{
public:
    struct Entry
    {
        float m_fFirst;  // asymmetric sine curve
        float m_fSecond; // x / (1 + |x|)
    };
    // Returns (first, second) at x.
    using CurveFunction = std::function<std::pair<float, float>(float)>;

    static constexpr int32_t kPoints = 4096;
    static constexpr float kMinimum = -8.0f;
    static constexpr float kMaximum = 8.0f;

    // Builds the standard table of kPoints over kMinimum ... kMaximum.
    ExcitationLookupTable();
    // [any] The standard table, built once per process and shared by every
    // instance, which only reads it.
    static std::shared_ptr<const ExcitationLookupTable> GetStandard();

    // Fills nCount points at x = minimum + i / scale (the maximum itself is
    // not sampled). Throws Exception::Base for an empty function, fewer than
    // two points or an empty range; the table is unchanged then.
    void Build(float fMinimum, float fMaximum, int32_t nCount, const CurveFunction& curve);

    static float FirstCurve(float x);
    static float SecondCurve(float x);

    const Entry* GetEntries() const { return m_entries.data(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    float GetScale() const { return m_fScale; }
    float GetOffset() const { return m_fOffset; }
    // The last index usable for interpolation (count - 2), -1 while empty.
    int32_t GetMaxIndex() const { return m_nMaxIndex; }

private:
    std::vector<Entry> m_entries;
    float m_fScale = 0.0f;
    float m_fOffset = 0.0f;
    int32_t m_nMaxIndex = -1;
};

} // namespace Dynamics
} // namespace DSP
