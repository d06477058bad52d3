#pragma once

// What every accessibility node kind asks of a window. All of them accept a
// null window and answer empty text, null or false for it. UI thread only.

#include "base/String.h"
#include "ui/core/Rect.h"

namespace UI {

class Frame;
class Window;

namespace Native {

// The window's name without the suffix of its control type ("Band Gain
// Slider" is "Band Gain"); a radio button's label; a labelled slider
// group's label.
String GetAccessibilityTitle(const Window* pWindow);
// Sets an edit's text, a slider group's or slider's value, a combo box's
// selection or a check box's state from text; true when the value was taken.
bool SetAccessibilityValue(Window* pWindow, const String& text);
// Screen coordinates with a top-left origin; a button's clickable area when
// it has one.
Rect GetAccessibilityScreenRect(const Window* pWindow);
// The window that stands for the window in the tree: a slider inside a
// parent is represented by that parent.
Window* GetAccessibilityWindow(Window* pWindow);
// The Frame's focused window, mapped as above.
Window* GetAccessibilityFocusWindow(Frame* pFrame);
// The window hides its children from clients.
bool IsAccessibilityLeaf(Window* pWindow);
// Tab can focus the window: its Frame's tab order names it, a window that
// passes the focus on to it, or a slider it stands for. A client must reach
// whatever takes the focus, so such a window's node is never ignored while
// it is shown.
bool IsAccessibilityFocusable(Window* pWindow);
String GetAccessibilityWindowType(Window* pWindow);
String GetAccessibilityBoundParameter(Window* pWindow);

} // namespace Native
} // namespace UI
