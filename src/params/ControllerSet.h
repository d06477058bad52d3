#pragma once

#include "base/Object.h"
#include "base/String.h"

namespace Controller {

class BoolParam;
class EnumParam;
class FloatParam;

// The parameters of one DSP element, found by name. The set owns what it
// returns; a name the set lacks, or holds as another kind, gives null.
class ControllerSet : private noncopyable {
public:
    // [UI]
    virtual FloatParam* GetFloatController(const String& sName) = 0;
    virtual BoolParam* GetBoolController(const String& sName) = 0;
    virtual EnumParam* GetEnumController(const String& sName) = 0;
    virtual ~ControllerSet() = default;
};

}  // namespace Controller
