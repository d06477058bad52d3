#include "dsp/toolkit/RunningHann.h"

#include <algorithm>
#include <cmath>

template <typename T>
void RunningHann<T>::Reserve(int32_t nMaxHalfLength)
{
    m_History.reserve(2 * size_t(std::max(nMaxHalfLength, int32_t(0))) + 1);
}

template <typename T>
void RunningHann<T>::SetLength(int32_t nHalfLength, T fillValue)
{
    m_bClean = false;
    m_nHalfLength = std::max(nHalfLength, int32_t(0));
    m_FillValue = fillValue;
    const uint32_t L = 2 * uint32_t(m_nHalfLength) + 1;
    // In double: a single-precision 1/L would put the DC gain off 1 by up to
    // 6e-8, far beyond what the double instance must hold.
    m_dScale = 1.0 / double(L);
    if (m_nHalfLength == 0)
        m_dC2 = m_dS2 = m_dC1 = m_dS1 = 0.0;
    else
    {
        const double dPi = 3.14159265358979323846;
        m_dC2 = std::cos(2.0 * dPi / L);
        m_dS2 = std::sin(2.0 * dPi / L);
        m_dC1 = -std::cos(dPi / L);
        m_dS1 = std::sin(dPi / L);
    }
    // The entries before the position were written; a wrap marked the rest.
    m_History.MarkWritten(m_uPosition);
    m_History.assign(L, fillValue);
    m_uPosition = 0;
    // Over a silent history every sum is +0, as the loop would leave it; the
    // meters and detectors start silent at every reset.
    if (fillValue == T(0))
        m_dA = m_dB = m_dS = 0.0;
    else
        Recompute();
    m_bClean = true;
}

template <typename T>
void RunningHann<T>::Recompute()
{
    // Oldest sample first: with position 0 that is history[0].
    double dRe = m_dC1, dIm = -m_dS1;
    double dA = 0.0, dB = 0.0, dS = 0.0;
    for (const T& v : m_History)
    {
        const double x = double(v);
        dA += x * dRe;
        dB += x * dIm;
        dS += x;
        const double dNextRe = dRe * m_dC2 - dIm * m_dS2;
        dIm = dRe * m_dS2 + dIm * m_dC2;
        dRe = dNextRe;
    }
    m_dA = dA;
    m_dB = dB;
    m_dS = dS;
}

template <typename T>
T RunningHann<T>::Process(T x)
{
    // Before the first SetLength there is no window: pass the sample on.
    if (m_History.empty())
        return x;
    m_bClean = false;
    const double d = double(x) - double(m_History[m_uPosition]);
    const double dA = m_dC1 * d + (m_dA * m_dC2 + m_dB * m_dS2);
    m_dB = m_dS1 * d + (m_dB * m_dC2 - m_dA * m_dS2);
    m_dA = dA;
    m_dS += d;
    m_History[m_uPosition] = x;
    if (++m_uPosition == m_History.size())
    {
        m_History.MarkWritten(m_History.size());
        m_uPosition = 0;
        if (++m_uWrapCount >= m_uRecomputePeriod)
        {
            m_uWrapCount = 0;
            Recompute();
        }
    }
    return T((m_dS + m_dA) * m_dScale);
}

template <typename T>
void RunningHanns<T>::Setup(uint32_t uCount, int32_t nHalfLength, T fillValue)
{
    m_Entries.resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        m_Entries[i].SetLength(nHalfLength, fillValue);
        m_Entries[i].SetWrapCount(uint32_t(std::lround(127.0f * float(i) / float(uCount))));
        m_Entries[i].SetRecomputePeriod(128);
    }
}

template class RunningHann<float>;
template class RunningHann<double>;
template class RunningHanns<float>;
template class RunningHanns<double>;
