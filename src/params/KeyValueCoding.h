#pragma once

#include "base/String.h"

#include <boost/any.hpp>

namespace Controller {

// Hands out named values as boost::any, and walks dotted key paths through
// nested coders: a nested coder is handed out as exactly KeyValueCoding*.
// Objects are never deleted through this interface. UI thread only.
class KeyValueCoding {
public:
    // [UI] The value under one key; empty when there is none.
    virtual boost::any ValueForKey(const String& sKey) = 0;
    // [UI] The value at the end of a key path. The default splits off the
    // text before the first "." and hands the rest to the coder found under
    // it; empty when any step fails.
    virtual boost::any ValueForKeyPath(const String& sPath);

protected:
    ~KeyValueCoding() = default;
};

}  // namespace Controller
