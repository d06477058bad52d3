#pragma once

#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"

namespace Controller {

// Shows a choice as a float index, so a knob or slider can step through it.
// Holds no value of its own; the enum must outlive the view.
class EnumToFloat : public FloatParam {
public:
    explicit EnumToFloat(EnumParam* pEnum);
    ~EnumToFloat() override;

    // [UI] Rounds half away from zero and sets the enum inside the edit
    // bracket; negative values and NaN select index 0, values beyond 32 bits
    // the largest index, and the enum then clamps to its range.
    void SetValue(const float& fValue) override;
    float GetValue() const override;
    // [UI] Open and close an edit on the enum.
    void BeginEdit() override;
    void EndEdit() override;
    value_range<float> GetRange() const override;
    float GetDefault() const override;

private:
    // The enum index a float selects, before the enum's own clamping.
    static unsigned int RoundToIndex(float fValue);

    EnumParam* m_pEnum;
    GrabbedParamHandle<unsigned int>::Ptr m_pGrab;
};

}  // namespace Controller
