#include "dsp/meters/RunningExp.h"

#include <cmath>

template <typename T>
void RunningExps<T>::Setup(uint32_t uCount, T fTimeConstant, T fSampleRate, T fInitial)
{
    m_Elements.clear();
    // The time constant in samples; a negative rate must not give a
    // coefficient that makes the average diverge.
    T fCoeff = T(1);
    if (fTimeConstant > T(0) && fSampleRate > T(0))
        fCoeff = -std::expm1(T(-1) / (fTimeConstant * fSampleRate));
    m_Elements.assign(uCount, RunningExp<T>(fInitial, fCoeff, fTimeConstant));
}

template class RunningExps<float>;
