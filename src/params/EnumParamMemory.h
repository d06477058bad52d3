#pragma once

#include "params/EnumParam.h"

#include <cstdint>
#include <vector>

namespace Controller {

// Size of an unsigned range: maximum - minimum + 1, or 0 when the maximum is
// below the minimum (32-bit arithmetic, so the full range also gives 0).
uint32_t RangeSize(const value_range<unsigned int>& range);

// Clamps an unsigned value to a range: below the minimum gives the minimum,
// otherwise above the maximum the maximum.
unsigned int ClampToRange(unsigned int uValue, const value_range<unsigned int>& range);

// A choice held in memory, with optional names for its values.
class EnumParamMemory : public EnumParam {
public:
    // The names are kept only when there is one per value of the range.
    EnumParamMemory(unsigned int uDefault, const value_range<unsigned int>& range, const String* pNames,
                    uint32_t uNameCount);
    EnumParamMemory(unsigned int uDefault, const value_range<unsigned int>& range,
                    const std::vector<String>& vNames);
    // The range is 0 to n - 1 for n names; without names it is empty ({1, 0}).
    EnumParamMemory(unsigned int uDefault, const std::vector<String>& vNames);

    // [UI] Clamps to the range.
    void SetValue(const unsigned int& uValue) override;
    unsigned int GetValue() const override { return m_uValue; }
    value_range<unsigned int> GetRange() const override { return m_range; }
    unsigned int GetDefault() const override { return m_uDefault; }
    // [UI] The name of the value, or an empty String outside the range or
    // without names.
    String GetValueName(uint32_t uIndex) const override;

private:
    unsigned int m_uDefault;
    value_range<unsigned int> m_range;
    std::vector<String> m_vNames;
    unsigned int m_uValue;
};

}  // namespace Controller
