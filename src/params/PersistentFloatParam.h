#pragma once

#include "params/PersistentParam.h"

namespace Controller {

// The persistent proxy of a float. The own memory copies units, default and
// range of the first backing it is left by and holds that default; later
// unbindings show again what the memory kept.
class PersistentFloatParam : public PersistentParam<FloatParam> {
public:
    explicit PersistentFloatParam(FloatParam* pBacking) { Bind(pBacking); }

    // [UI] Forwarded to the backing.
    value_range<float> GetRange() const override { return Backing()->GetRange(); }
    String GetUnits() const override { return Backing()->GetUnits(); }
    bool IsMinusInfAtMinimum() const override { return Backing()->IsMinusInfAtMinimum(); }
};

}  // namespace Controller
