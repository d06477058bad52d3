/*
 * Stores an optional number and signals its listeners when validity or a valid number changes.
 */
#include "params/CheckedUintParamMemory.h"

#include "params/EnumParamMemory.h"

namespace Controller {

// The default is taken as given, without clamping.
CheckedUintParamMemory::CheckedUintParamMemory(const checked_value<unsigned int>& cDefault,
                                               const value_range<unsigned int>& range)
    : m_cDefault(cDefault), m_range(range), m_cValue(cDefault) {}

void CheckedUintParamMemory::SetValue(const checked_value<unsigned int>& cValue) {
    checked_value<unsigned int> cCandidate = cValue;
    // Clamped before the comparison: with a range of 0 to 10 and 10 stored, setting 15 signals
    // nothing.
    if (cCandidate.m_bValid) cCandidate.m_val = ClampToRange(cCandidate.m_val, m_range);
    const bool bDiffers = cCandidate.m_bValid != m_cValue.m_bValid ||
                          (cCandidate.m_bValid && cCandidate.m_val != m_cValue.m_val);
    if (!bDiffers) return;
    // Stored before the signal, so listeners already read the new value.
    m_cValue = cCandidate;
    m_sigValueChanged(m_cValue);
}

value_range<checked_value<unsigned int>> CheckedUintParamMemory::GetRange() const {
    return value_range<checked_value<unsigned int>>(checked_value<unsigned int>(m_range.m_min),
                                                    checked_value<unsigned int>(m_range.m_max));
}

}  // namespace Controller
