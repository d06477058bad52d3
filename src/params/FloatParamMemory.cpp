#include "params/FloatParamMemory.h"

namespace Controller {

FloatParamMemory::FloatParamMemory(const String& sUnits, float fDefault, const value_range<float>& range)
    : m_fDefault(fDefault), m_range(range), m_fValue(fDefault), m_sUnits(sUnits) {}

void FloatParamMemory::SetValue(const float& fValue) {
    float fCandidate = fValue;
    if (m_range.m_min > fCandidate)
        fCandidate = m_range.m_min;
    else if (fCandidate > m_range.m_max)
        fCandidate = m_range.m_max;
    if (fCandidate == m_fValue) return;
    m_fValue = fCandidate;
    m_sigValueChanged(m_fValue);
}

void FloatParamMemory::SetRange(value_range<float> range) {
    m_range = range;
    m_sigRangeSet(range);
}

}  // namespace Controller
