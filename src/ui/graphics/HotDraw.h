#pragma once

#include <cstdint>

namespace UI {

// The hot-draw diagnostic: painted areas flash so a developer sees what is
// repainted. Its mode and text-only flag are the process-wide drawing
// diagnostics the plug-in's developer request sets. UI thread only.
namespace HotDraw {

enum Mode : uint32_t { kOff = 0, kCapsLock = 1, kCursor = 2, kOn = 3 };

// Mode 1 while caps lock is down, mode 2 while the mouse is in the 20 x 20
// pixel square at the top left of the screen, mode 3 always.
bool IsActive();
// Only text drawing flashes.
bool IsTextOnly();
void SetTextOnly(bool bTextOnly);
// A random red between 50 and 254, from a generator seeded from the clock on
// first use.
uint32_t NextFlashColor();

} // namespace HotDraw
} // namespace UI
