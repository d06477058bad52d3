#pragma once

#include "params/SingleParam.h"

namespace Controller {

// The flag interface that check boxes, buttons and panels pass around.
class BoolParam : public SingleParam<bool> {
public:
    // [UI]
    value_range<bool> GetRange() const override { return value_range<bool>(false, true); }
};

}  // namespace Controller
