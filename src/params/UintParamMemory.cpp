/*
 * Holds an unsigned value and tells listeners when it changes.
 */
#include "params/UintParamMemory.h"

#include "params/EnumParamMemory.h"

namespace Controller {

UintParamMemory::UintParamMemory(unsigned int uDefault, const value_range<unsigned int>& range)
    : m_uDefault(uDefault), m_range(range), m_uValue(uDefault) {}

void UintParamMemory::SetValue(const unsigned int& uValue) {
    const unsigned int uCandidate = ClampToRange(uValue, m_range);
    // Compared after clamping: at 10 in a range of 0 to 10, setting 12 stays silent.
    if (uCandidate == m_uValue) return;
    m_uValue = uCandidate;
    m_sigValueChanged(m_uValue);
}

}  // namespace Controller
