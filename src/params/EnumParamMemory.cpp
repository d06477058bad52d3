/*
 * Keeps an index within a range, with optional display names, and signals changes after clamping.
 * The range helpers also serve other parameter classes.
 */
#include "params/EnumParamMemory.h"

namespace Controller {

uint32_t RangeSize(const value_range<unsigned int>& range) {
    // An inverted range counts as empty; 2 to 5 gives 4.
    if (range.m_max < range.m_min) return 0;
    return static_cast<uint32_t>(range.m_max - range.m_min + 1u);
}

unsigned int ClampToRange(unsigned int uValue, const value_range<unsigned int>& range) {
    if (uValue < range.m_min) return range.m_min;
    if (uValue > range.m_max) return range.m_max;
    return uValue;
}

EnumParamMemory::EnumParamMemory(unsigned int uDefault, const value_range<unsigned int>& range,
                                 const String* pNames, uint32_t uNameCount)
    : m_uDefault(uDefault), m_range(range), m_uValue(uDefault) {
    // Names are taken only when there is one per value; otherwise the list stays empty and
    // GetValueName returns empty strings.
    if (pNames && uNameCount != 0 && uNameCount == RangeSize(range)) m_vNames.assign(pNames, pNames + uNameCount);
}

EnumParamMemory::EnumParamMemory(unsigned int uDefault, const value_range<unsigned int>& range,
                                 const std::vector<String>& vNames)
    : m_uDefault(uDefault), m_range(range), m_uValue(uDefault) {
    if (vNames.size() == RangeSize(range)) m_vNames = vNames;
}

// Without names the range is 1 to 0, which RangeSize counts as empty; size() - 1 would wrap
// around.
EnumParamMemory::EnumParamMemory(unsigned int uDefault, const std::vector<String>& vNames)
    : m_uDefault(uDefault),
      m_range(vNames.empty() ? value_range<unsigned int>(1, 0)
                             : value_range<unsigned int>(0, static_cast<unsigned int>(vNames.size() - 1))),
      m_vNames(vNames),
      m_uValue(uDefault) {}

void EnumParamMemory::SetValue(const unsigned int& uValue) {
    const unsigned int uCandidate = ClampToRange(uValue, m_range);
    // Compared after clamping, so a request beyond the end already held is silent.
    if (uCandidate == m_uValue) return;
    m_uValue = uCandidate;
    m_sigValueChanged(m_uValue);
}

String EnumParamMemory::GetValueName(uint32_t uIndex) const {
    if (uIndex < m_range.m_min || uIndex > m_range.m_max) return String();
    // Names start at the range minimum: in 3 to 5, index 4 reads entry 1.
    const uint32_t uOffset = uIndex - m_range.m_min;
    if (uOffset >= m_vNames.size()) return String();
    return m_vNames[uOffset];
}

}  // namespace Controller
