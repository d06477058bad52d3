#pragma once

#include "base/CheckedValue.h"
#include "params/Param.h"

namespace Controller {

// A parameter with a range and a default.
template <typename T>
class SingleParam : public Param<T> {
public:
    // [UI] Plain reads.
    virtual value_range<T> GetRange() const = 0;
    virtual T GetDefault() const = 0;

    // Carries the range after a change of range.
    Signal<const value_range<T>&> m_sigRangeChanged;
};

}  // namespace Controller
