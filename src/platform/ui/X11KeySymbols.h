#pragma once

#include <cstdint>

namespace UI {
namespace Native {

// The UTF-16 unit the key-code tables expect for an X11 keysym: the
// character a printable key types (Latin-1 and Unicode keysyms), the
// control characters of Return, Tab, Escape, Backspace (127) and Enter (3),
// and the private-use units from 0xF700 for arrows, function and editing
// keys. 0 for a keysym that stands for no such unit (modifiers, dead keys,
// characters outside the Basic Multilingual Plane).
uint16_t CharacterForKeySym(uint32_t uKeySym);

} // namespace Native
} // namespace UI
