#pragma once

#include "params/SingleParam.h"

namespace Controller {

// An optional unsigned number held in memory: a valid value is clamped to the
// range, an invalid one is kept as it comes.
class CheckedUintParamMemory : public SingleParam<checked_value<unsigned int>> {
public:
    CheckedUintParamMemory(const checked_value<unsigned int>& cDefault, const value_range<unsigned int>& range);

    // [UI] Two invalid values count as equal whatever numbers they carry.
    void SetValue(const checked_value<unsigned int>& cValue) override;
    checked_value<unsigned int> GetValue() const override { return m_cValue; }
    value_range<checked_value<unsigned int>> GetRange() const override;
    checked_value<unsigned int> GetDefault() const override { return m_cDefault; }

private:
    checked_value<unsigned int> m_cDefault;
    value_range<unsigned int> m_range;
    checked_value<unsigned int> m_cValue;
};

}  // namespace Controller
