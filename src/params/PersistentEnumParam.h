#pragma once

#include "params/PersistentParam.h"

namespace Controller {

// The persistent proxy of a choice. The own memory copies default, range,
// value names and value of the first backing it is left by; later unbindings
// show again what the memory kept.
class PersistentEnumParam : public PersistentParam<EnumParam> {
public:
    explicit PersistentEnumParam(EnumParam* pBacking) { Bind(pBacking); }

    // [UI] Forwarded to the backing.
    value_range<unsigned int> GetRange() const override { return Backing()->GetRange(); }
    String GetValueName(uint32_t uIndex) const override { return Backing()->GetValueName(uIndex); }
};

}  // namespace Controller
