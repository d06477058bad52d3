#pragma once

#include "ui/core/Point.h"

namespace UI {

class Frame;
class Menu;
class Window;

// The Frame's shared context menu as the value controls use it: emptied for
// new items, then shown at a click. UI thread only.
namespace SharedContextMenu {

// The registered menu, emptied; null when the Frame has none (or it is no
// menu).
Menu* Prepare(Frame* pFrame);

// Places the menu at the click (a point of pOwner) in Frame coordinates,
// kept inside the Frame where it fits, and shows it.
void ShowAt(Menu* pMenu, Window* pOwner, const Point& click);

} // namespace SharedContextMenu
} // namespace UI
