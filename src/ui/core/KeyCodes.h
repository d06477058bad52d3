#pragma once

#include <cstdint>

namespace UI {

// Key codes inside the framework follow the Windows virtual-key numbers:
// letters as their upper-case code, digits as themselves, named and function
// keys at fixed numbers, punctuation at the code of the US-keyboard key that
// carries it. Characters are UTF-16 units; the platform's function keys come
// as the private-use characters 0xF700 and above.
namespace Keyboard {

// [UI] The key code of the first character of a key event; 0 for a character
// no key stands for.
uint32_t TranslateCharacter(uint16_t uCharacter);
// [UI] The character a menu shows as key equivalent for the code; 0 when none.
uint16_t KeyCodeToCharacter(uint32_t uKeyCode);

// [UI] The modifiers held, from the platform. Control is the Super key,
// Command the Control key and Alt the Option key, so Command shortcuts read
// as Control ones.
bool IsControlDown();
bool IsShiftDown();
bool IsAltDown();
bool IsCommandDown();
// [UI] Whether caps lock is on, from the platform.
bool IsCapsLockOn();

} // namespace Keyboard
} // namespace UI
