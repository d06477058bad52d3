#pragma once

#include "params/FloatParam.h"

namespace Controller {

// A float held in memory, clamped to its range.
class FloatParamMemory : public FloatParam {
public:
    FloatParamMemory(const String& sUnits, float fDefault, const value_range<float>& range);

    // [UI] Clamps to the range. NaN is stored as given and, never being equal
    // to anything, is announced every time.
    void SetValue(const float& fValue) override;
    float GetValue() const override { return m_fValue; }
    value_range<float> GetRange() const override { return m_range; }
    float GetDefault() const override { return m_fDefault; }
    String GetUnits() const override { return m_sUnits; }

    // [UI] Moves the outer limits. The value is neither clamped nor announced
    // here; the next SetValue clamps it.
    virtual void SetRange(value_range<float> range);

    Signal<value_range<float>> m_sigRangeSet;

private:
    float m_fDefault;
    value_range<float> m_range;
    float m_fValue;
    String m_sUnits;
};

}  // namespace Controller
