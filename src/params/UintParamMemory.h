#pragma once

#include "params/SingleParam.h"

namespace Controller {

// An unsigned number held in memory, clamped to its range; no value names.
class UintParamMemory : public SingleParam<unsigned int> {
public:
    UintParamMemory(unsigned int uDefault, const value_range<unsigned int>& range);

    // [UI]
    void SetValue(const unsigned int& uValue) override;
    unsigned int GetValue() const override { return m_uValue; }
    value_range<unsigned int> GetRange() const override { return m_range; }
    unsigned int GetDefault() const override { return m_uDefault; }

private:
    unsigned int m_uDefault;
    value_range<unsigned int> m_range;
    unsigned int m_uValue;
};

}  // namespace Controller
