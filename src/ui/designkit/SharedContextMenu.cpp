/*
 * Empties the Frame's context menu for reuse and later places it clear of the right and bottom
 * edges. Callers add their items between the two calls, because the placement reads the menu's
 * size.
 */
#include "ui/designkit/SharedContextMenu.h"

#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/lists/DrawnMenu.h"

#include <algorithm>

namespace UI {
namespace SharedContextMenu {

Menu* Prepare(Frame* pFrame)
{
    Menu* pMenu = pFrame ? dynamic_cast<Menu*>(pFrame->GetContextMenu()) : nullptr;
    if (!pMenu)
        return nullptr;
    // The themed menu also forgets its double separator.
    if (OrvaneProperMenu* pThemed = dynamic_cast<OrvaneProperMenu*>(pMenu))
        pThemed->Clear();
    else
        pMenu->Clear();
    return pMenu;
}

void ShowAt(Menu* pMenu, Window* pOwner, const Point& click)
{
    Frame* pFrame = pOwner->GetFrame();
    const Point inFrame(pOwner->GetOrigin().x + click.x, pOwner->GetOrigin().y + click.y);
    const int nRoomX = pFrame->GetSize().x - pMenu->GetWidth();
    const int nRoomY = pFrame->GetSize().y - pMenu->GetHeight();
    // In a Frame 800 wide, a menu 200 wide clicked at 700 opens at 600, with opening point 700 -
    // 600 = 100. A menu wider than the Frame stays at the click.
    const int x = nRoomX >= 0 ? std::min(inFrame.x, nRoomX) : inFrame.x;
    const int y = nRoomY >= 0 ? std::min(inFrame.y, nRoomY) : inFrame.y;
    pMenu->SetRectInFrame(x, y, pMenu->GetWidth(), pMenu->GetHeight());
    pMenu->SetOpeningPoint(checked_value<Point>(Point(inFrame.x - x, inFrame.y - y)));
    pMenu->Show();
}

} // namespace SharedContextMenu
} // namespace UI
