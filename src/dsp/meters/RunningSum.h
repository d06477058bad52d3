#pragma once

#include "base/ZeroPageBuffer.h"

#include <cmath>
#include <cstdint>
#include <vector>

// A running sum over the last N values with slightly tapered weights,
// sum_{j<N} b^j x[n - j], with b^N the decay. Both accumulators leak, so a
// rounding error fades by the decay per window length instead of staying as
// in a plain add-new, subtract-old sum. A copy copies the history. The
// constructor allocates; Process and Reset never do ([processing]). A
// history of zeros starts as untouched zero pages: it becomes resident
// only as values are pushed.
template <typename T>
class RunningSum
{
public:
    virtual ~RunningSum() = default;

    // An empty history: values pass unchanged.
    RunningSum() = default;
    // N values of history; decay is clamped to [0, 1 - 1e-9] (NaN counts as
    // 0). Starts reset at dInitial.
    RunningSum(uint32_t uLength, T dInitial, T dDecay);

    // Pushes x; returns the new sum (x itself with an empty history).
    T Process(T x)
    {
        m_bFresh = false;
        if (m_History.empty())
            return x;
        m_dSumIn += m_dCoeff * (x - m_dSumIn);
        m_dSumOut += m_dCoeff * (m_dTailGain * m_History[m_nPos] - m_dSumOut);
        // Keeps denormal numbers out of both recursions.
        if (std::fabs(m_dSumIn) < T(1e-30))
            m_dSumIn = T(0);
        if (std::fabs(m_dSumOut) < T(1e-30))
            m_dSumOut = T(0);
        m_History[m_nPos] = x;
        if (++m_nPos == m_History.size())
            m_nPos = 0;
        return GetSum();
    }

    // The current sum without pushing (0 with an empty history).
    T GetSum() const { return (m_dSumIn - m_dSumOut) * m_dInvCoeff; }

    // Unless fresh: a window full of the initial value, position 0, fresh.
    void Reset();

    bool IsFresh() const { return m_bFresh; }
    uint32_t GetLength() const { return uint32_t(m_History.size()); }
    T GetInitial() const { return m_dInitial; }
    T GetCoeff() const { return m_dCoeff; }
    T GetTailGain() const { return m_dTailGain; }

private:
    // bFill false: the history already holds the initial value.
    void Restart(bool bFill = true);

    bool m_bFresh = false;
    uint32_t m_nPos = 0;
    ZeroPageBuffer<T> m_History;
    T m_dInitial = T(0);
    T m_dCoeff = T(0);     // d = 1 - b
    T m_dTailGain = T(0);  // c = (1 - d)^N
    T m_dInvCoeff = T(0);  // 1 / d
    T m_dSumIn = T(0);
    T m_dSumOut = T(0);
};

// One running sum per channel, set up together. Setup allocates.
template <typename T>
class RunningSums
{
public:
    virtual ~RunningSums() = default;

    // Replaces the elements with uCount sums over uLength values, each a
    // window full of dInitial; uLength 0 gives elements that pass values on.
    void Setup(uint32_t uCount, uint32_t uLength, T dInitial, T dDecay);

    uint32_t GetCount() const { return uint32_t(m_Elements.size()); }
    RunningSum<T>& operator[](uint32_t i) { return m_Elements[i]; }
    const RunningSum<T>& operator[](uint32_t i) const { return m_Elements[i]; }

private:
    std::vector<RunningSum<T>> m_Elements;
};

extern template class RunningSum<double>;
extern template class RunningSums<double>;
