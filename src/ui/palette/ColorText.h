#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>

namespace UI {

// The text form of a 0xAARRGGBB colour: an optional "#", RRGGBB in
// upper-case hexadecimal and, when the alpha is below 255, "." and the alpha
// as two hexadecimal digits ("#B17D0D", "FFFFFF.59").
String ColorToText(uint32_t uColor, bool bWithHash);

// Reads that form, either letter case, blanks around it ignored; the
// character before the alpha is not examined. Invalid for anything else.
checked_value<uint32_t> ColorFromText(const String& text);

} // namespace UI
