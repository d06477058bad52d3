#pragma once

#include "params/SingleParam.h"

#include <cstdint>

namespace Controller {

// A choice among named values; the value is an index into the choices.
class EnumParam : public SingleParam<unsigned int> {
public:
    // [UI] The display text of one value.
    virtual String GetValueName(uint32_t uIndex) const = 0;

    // [UI] Emits the current range, changed or not.
    void NotifyRangeChanged() { m_sigRangeChanged(GetRange()); }
};

}  // namespace Controller
