#pragma once

#include "base/ZeroPageVector.h"

#include <cstdint>
#include <vector>

// Running Hann-weighted average over the last 2N + 1 samples at constant cost
// per sample: the sum and a rotating complex sum are updated by the sample
// leaving the window, and recomputed exactly every 128 passes over the
// history to bound drift. The weights are 1 - cos(pi (2k + 1) / L), k = 0 for
// the newest; the DC gain is 1. Accumulates in double for T = float or
// double. SetLength allocates beyond the reserved room; Process is
// [processing] and never allocates.
template <typename T>
class RunningHann
{
public:
    virtual ~RunningHann() = default;

    // Room for windows up to 2 * nMaxHalfLength + 1, resident only as far
    // as the window runs: a SetLength within it never allocates, and one
    // filling with zero clears only what was written.
    void Reserve(int32_t nMaxHalfLength);
    // Window length 2 * nHalfLength + 1, history filled with fillValue; a
    // negative half length counts as 0.
    void SetLength(int32_t nHalfLength, T fillValue);
    // Pushes one sample and returns the current average; before the first
    // SetLength it returns the sample.
    T Process(T x);

    int32_t GetHalfLength() const { return m_nHalfLength; }
    uint32_t GetWrapCount() const { return m_uWrapCount; }
    void SetWrapCount(uint32_t uWrapCount) { m_uWrapCount = uWrapCount; }
    void SetRecomputePeriod(uint32_t uPeriod) { m_uRecomputePeriod = uPeriod; }

private:
    void Recompute();

    bool m_bClean = false;
    int32_t m_nHalfLength = 0;
    uint32_t m_uPosition = 0;
    uint32_t m_uWrapCount = 0;
    uint32_t m_uRecomputePeriod = 128;
    ZeroPageVector<T> m_History;
    T m_FillValue = T(0);
    double m_dScale = 1.0;
    double m_dC2 = 0.0, m_dS2 = 0.0, m_dC1 = 0.0, m_dS1 = 0.0;
    double m_dA = 0.0, m_dB = 0.0, m_dS = 0.0;
};

// A set of running Hann averages, one per channel or spectrum bin.
template <typename T>
class RunningHanns
{
public:
    virtual ~RunningHanns() = default;

    // Sizes the set to uCount entries and sets each one up; the entries'
    // exact recomputations are staggered across the 128-wrap period.
    void Setup(uint32_t uCount, int32_t nHalfLength, T fillValue);

    uint32_t GetCount() const { return uint32_t(m_Entries.size()); }
    RunningHann<T>& operator[](uint32_t i) { return m_Entries[i]; }
    const RunningHann<T>& operator[](uint32_t i) const { return m_Entries[i]; }

private:
    std::vector<RunningHann<T>> m_Entries;
};

extern template class RunningHann<float>;
extern template class RunningHann<double>;
extern template class RunningHanns<float>;
extern template class RunningHanns<double>;
