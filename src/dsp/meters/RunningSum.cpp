#include "dsp/meters/RunningSum.h"

#include <algorithm>

template <typename T>
RunningSum<T>::RunningSum(uint32_t uLength, T dInitial, T dDecay) : m_History(uLength), m_dInitial(dInitial)
{
    // A decay of 1 would be a plain sum, which this form cannot hold (d = 0).
    const T dMaxDecay = T(1) - T(1e-9);
    if (!(dDecay >= T(0)))
        dDecay = T(0);
    dDecay = std::min(dDecay, dMaxDecay);
    if (uLength > 0) {
        // d = 1 - decay^(1/N) without the cancellation of 1 - b; the tail
        // gain is taken from the same d the recursions use, so the two sums
        // cancel, to rounding, for the samples that left the window.
        m_dCoeff = -std::expm1(std::log(dDecay) / T(uLength));
        m_dTailGain = std::exp(T(uLength) * std::log1p(-m_dCoeff));
        m_dInvCoeff = T(1) / m_dCoeff;
    }
    // A new history is zero: filling it with zeros would only make it resident.
    Restart(dInitial != T(0));
}

template <typename T>
void RunningSum<T>::Restart(bool bFill)
{
    if (bFill)
        std::fill(m_History.begin(), m_History.end(), m_dInitial);
    // The state of an endless run of the initial value: the sum reads as a
    // window full of it from the first push on.
    m_dSumIn = m_dInitial;
    m_dSumOut = m_dTailGain * m_dInitial;
    m_nPos = 0;
    m_bFresh = true;
}

template <typename T>
void RunningSum<T>::Reset()
{
    if (!m_bFresh)
        Restart();
}

template <typename T>
void RunningSums<T>::Setup(uint32_t uCount, uint32_t uLength, T dInitial, T dDecay)
{
    // Each made in place: a copy of one prototype would write every history.
    m_Elements.clear();
    m_Elements.reserve(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
        m_Elements.emplace_back(uLength, dInitial, dDecay);
}

template class RunningSum<double>;
template class RunningSums<double>;
