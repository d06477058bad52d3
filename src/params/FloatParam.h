#pragma once

#include "params/SingleParam.h"

namespace Controller {

// The continuous-value interface of knobs and sliders.
class FloatParam : public SingleParam<float> {
public:
    // [UI] The unit text shown after the value ("dB"); empty when none.
    virtual String GetUnits() const { return String(); }
    // [UI] True when the lowest value of the range stands for minus infinity.
    virtual bool IsMinusInfAtMinimum() const { return false; }

    // [UI] Emits the current range, changed or not.
    void NotifyRangeChanged() { m_sigRangeChanged(GetRange()); }
};

}  // namespace Controller
