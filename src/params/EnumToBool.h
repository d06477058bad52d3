#pragma once

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/GrabbedParamHandle.h"

namespace Controller {

// Shows whether a choice holds one given value, as a flag: each radio button
// of a group stands for one choice. The enum must outlive the view.
class EnumToBool : public BoolParam {
public:
    // cFalseValue is what setting false selects; invalid means setting false
    // does nothing.
    EnumToBool(EnumParam* pEnum, unsigned int uTrueValue, const checked_value<unsigned int>& cFalseValue);
    ~EnumToBool() override;

    // [UI] Sets the enum inside the edit bracket.
    void SetValue(const bool& bValue) override;
    bool GetValue() const override;
    // [UI] Open and close an edit on the enum.
    void BeginEdit() override;
    void EndEdit() override;
    bool GetDefault() const override;

private:
    EnumParam* m_pEnum;
    unsigned int m_uTrueValue;
    checked_value<unsigned int> m_cFalseValue;
    GrabbedParamHandle<unsigned int>::Ptr m_pGrab;
};

}  // namespace Controller
