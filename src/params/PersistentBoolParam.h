#pragma once

#include "params/PersistentParam.h"

namespace Controller {

// The persistent proxy of a flag. Its range is always false to true; each
// unbinding takes over the value of the backing being left.
class PersistentBoolParam : public PersistentParam<BoolParam> {
public:
    explicit PersistentBoolParam(BoolParam* pBacking) { Bind(pBacking); }
};

}  // namespace Controller
