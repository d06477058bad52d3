#pragma once

#include "base/String.h"

namespace UI {

// [UI] The undo-text prefix of a module index ("Filter 1:", "Scrall:", ...);
// empty for an index without a module.
String GetModulePrefix(int iModule);

} // namespace UI
