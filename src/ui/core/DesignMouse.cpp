// The layout editor's mouse: selecting, rubber bands, moving and resizing
// by handles, the window menu and the trim rectangle of screenshots.

#include "ui/core/ControlKinds.h"
#include "ui/core/Cursor.h"
#include "ui/core/Design.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/NativePlatform.h"
#include "ui/core/Window.h"
#include "ui/native/PlatformSupport.h"
#include "ui/native/PopupMenu.h"

#include <algorithm>
#include <cstdlib>

namespace UI {

namespace {

// Turns mouse events into selection changes, drags and trim edits. ProcessMouse sends a press to
// LeftDown or starts a trim drag, MouseMove carries on whatever the press began, and LeftUp ends
// it. In between, the fields hold the press point, the handle, the start rectangles and the rubber
// band, so a move means nothing without the state the press left. Hit testing descends the window
// tree from the last window to the first, while the window menu offers what a plain click cannot
// reach.
const uint32_t kShiftFlag = 0x10;
const uint32_t kCommandFlag = 0x20;

bool Contains(const Rect& rect, const Point& point)
{
    // Right and bottom are inside: a rectangle from 0 to 99 contains 99 but not 100, and one from
    // 0 to -1 contains nothing.
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

bool Touches(const Rect& a, const Rect& b)
{
    // Sharing a single row or column is enough: 0 to 9 touches 9 to 20 but not 10 to 20.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Takes two opposite corners in any order, so a rectangle drawn up and to the left comes out with
// left <= right and top <= bottom. The Rect constructor wants left, right, top, bottom.
Rect FromCorners(int x1, int y1, int x2, int y2)
{
    return Rect(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
}

// The trim rectangle while one of its handles is dragged to the point.
Rect DragTrimHandle(const Rect& r, int nHandle, const Point& p)
{
    // The handle's sides are set to the point itself, not shifted by a distance, and the other
    // sides come from r. Moving and drawing a new rectangle are dealt with in MouseMove and would
    // come back unchanged from here.
    switch (nHandle) {
    case Design::kTopLeft:
        return FromCorners(p.x, p.y, r.right, r.bottom);
    case Design::kLeft:
        return FromCorners(p.x, r.top, r.right, r.bottom);
    case Design::kBottomLeft:
        return FromCorners(p.x, p.y, r.right, r.top);
    case Design::kBottom:
        return FromCorners(r.left, p.y, r.right, r.top);
    case Design::kBottomRight:
        return FromCorners(p.x, p.y, r.left, r.top);
    case Design::kRight:
        return FromCorners(p.x, r.top, r.left, r.bottom);
    case Design::kTopRight:
        return FromCorners(p.x, p.y, r.left, r.bottom);
    case Design::kTop:
        return FromCorners(r.left, p.y, r.right, r.bottom);
    default:
        return r;
    }
}

Cursor HandleCursor(int nHandle)
{
    switch (nHandle) {
    case Design::kMove:
        return Cursor(3, 0);
    case Design::kTopLeft:
    case Design::kBottomRight:
        return Cursor(6, 0);
    case Design::kLeft:
    case Design::kRight:
        return Cursor(7, 0);
    case Design::kBottomLeft:
    case Design::kTopRight:
        return Cursor(4, 0);
    case Design::kTop:
    case Design::kBottom:
        return Cursor(5, 0);
    default:
        return Cursor();
    }
}

} // namespace

void Design::ProcessMouse(int nKind, const Point& point, uint32_t uFlags)
{
    // While the text for a new window is being typed, the mouse does nothing.
    if (m_bCreating)
        return;
    switch (nKind) {
    case 0:
        if (m_bTrimMode) {
            m_dragPoint = point;
            m_bDragging = true;
            // The present rectangle can be grabbed only while it is in use, that is with the
            // entire-frame flag off. A press anywhere else starts a new one.
            m_nHandle = !m_bEntireFrame && Contains(m_trimRect, point) ? HitTestHandle(point, m_trimRect, false, false)
                                                                      : kNewRect;
            InvalidateFrame();
            if (m_pMouseProxy)
                m_pFrame->SetMouseCapture(m_pMouseProxy);
        } else {
            LeftDown(point, uFlags);
        }
        break;
    case 1:
        LeftUp();
        break;
    case 2:
        if (m_bTrimMode) {
            // Switches between the whole Frame and the trim rectangle. An empty rectangle could
            // not be seen or grabbed, so it is first replaced by one of 100 by 100 pixels in the
            // top left corner.
            m_bEntireFrame = !m_bEntireFrame;
            if (!m_bEntireFrame && m_trimRect.IsEmpty())
                m_trimRect = Rect(0, 99, 0, 99);
            InvalidateFrame();
        }
        break;
    case 3:
        ShowWindowMenu(point);
        break;
    case 6:
        MouseMove(point, uFlags);
        // Moves return here and skip the readout refresh that follows the other events.
        return;
    default:
        break;
    }
    UpdateReadout();
}

Window* Design::HitTopLevel(const Point& point) const
{
    // Goes from the last window to the first, so of two overlapping windows the later one is hit.
    // The comparison precedes the decrement, which lets the unsigned counter end properly and
    // copes with a count of zero.
    for (uint32_t u = m_pFrame->GetTopLevelWindowCount(); u-- > 0;) {
        Window* pWindow = m_pFrame->GetTopLevelWindow(u);
        if (!pWindow->IsVisible() || pWindow == m_pFrame->GetFocusIndicator())
            continue;
        if (Window* pFound = FindSelectableWindowAt(point, pWindow))
            return pFound;
    }
    return nullptr;
}

// Descends to the deepest window under the point and falls back to the container when no child
// takes it. The visibility of pWindow itself is the caller's to check; that of the children is
// checked here.
Window* Design::FindSelectableWindowAt(const Point& point, Window* pWindow) const
{
    // A window on the no-select list ends the descent, so its descendants cannot be clicked
    // either.
    if (!pWindow || !Contains(pWindow->GetFrameRect(), point) ||
        std::find(m_vNoSelect.begin(), m_vNoSelect.end(), pWindow) != m_vNoSelect.end())
        return nullptr;
    // An atomic control is selected as a whole; its children are not looked at.
    if ((pWindow->GetChildCount() == 0 && pWindow->GetLayoutMode() == 1) ||
        dynamic_cast<DesignAtomicControl*>(pWindow))
        return pWindow;
    for (unsigned u = pWindow->GetChildCount(); u-- > 0;) {
        Window* pChild = pWindow->GetChild(u);
        if (pChild && pChild->IsVisible())
            if (Window* pFound = FindSelectableWindowAt(point, pChild))
                return pFound;
    }
    // A mode 4 window is never hit itself: a click on its empty area gives null, and the caller
    // goes on to the windows before it.
    return pWindow->GetLayoutMode() == 4 ? nullptr : pWindow;
}

// Answers for the first selected window under the point. An invalid result means that no selected
// window is there, which differs from kMove, the value 0.
checked_value<int> Design::GetHandleAt(const Point& point) const
{
    for (Window* pWindow : m_vSelection) {
        const Rect rect = pWindow->GetFrameRect();
        if (Contains(rect, point))
            return HitTestHandle(point, rect, pWindow->IsWidthLocked(), pWindow->IsHeightLocked());
    }
    return checked_value<int>();
}

// With Option the press starts a rubber band. Otherwise Command adds or removes the window, Shift
// adds an unselected one, and a press without them, or with Shift on a selected window, starts a
// drag. A plain press on nothing clears the selection.
void Design::LeftDown(const Point& point, uint32_t uFlags)
{
    ResetCommandState();
    Window* pHit = nullptr;
    if (Keyboard::IsAltDown()) {
        m_bandAnchor = point;
        m_bandCurrent = point;
        m_bBandValid = true;
        m_pBandContainer = HitTopLevel(point);
        // The band selects among the children of one container, so a childless window under the
        // point gives way to its parent. If null is left, the band works on the top-level windows.
        while (m_pBandContainer && m_pBandContainer->GetChildCount() == 0)
            m_pBandContainer = m_pBandContainer->GetParent();
        m_pFrame->Invalidate(RubberBandRect(), false);
    } else {
        // Selected windows are tried first, so that a selected container can be dragged by a point
        // that lies on one of its children.
        for (Window* pWindow : m_vSelection) {
            if (Contains(pWindow->GetFrameRect(), point)) {
                pHit = pWindow;
                break;
            }
        }
        if (!pHit)
            pHit = HitTopLevel(point);
        const bool bSelected = pHit && IsSelected(pHit);
        // Shift on a selected window has to reach the drag branch, since during a drag Shift means
        // one axis only.
        if (!(uFlags & kShiftFlag) || bSelected) {
            if (!(uFlags & kCommandFlag)) {
                if (pHit) {
                    if (!bSelected) {
                        ChangeSelection(std::vector<Window*>(1, pHit));
                        m_nHandle = kMove;
                    } else {
                        const checked_value<int> handle = GetHandleAt(point);
                        m_nHandle = handle.IsValid() ? handle.Get() : kMove;
                    }
                    // Taken after the selection is final: DragSelection pairs the two lists by
                    // index.
                    m_vDragStart.clear();
                    for (Window* pWindow : m_vSelection)
                        m_vDragStart.push_back(pWindow->GetFrameRect());
                    m_dragPoint = point;
                    m_bDragging = true;
                } else {
                    ChangeSelection(std::vector<Window*>());
                }
            } else if (pHit) {
                std::vector<Window*> vNew = m_vSelection;
                if (bSelected)
                    vNew.erase(std::find(vNew.begin(), vNew.end(), pHit));
                else
                    vNew.push_back(pHit);
                ChangeSelection(vNew);
            }
        } else if (pHit) {
            std::vector<Window*> vNew = m_vSelection;
            vNew.push_back(pHit);
            ChangeSelection(vNew);
        }
    }
    if ((m_bBandValid || pHit) && m_pMouseProxy)
        m_pFrame->SetMouseCapture(m_pMouseProxy);
}

void Design::LeftUp()
{
    if (!m_bTrimMode || m_bEntireFrame) {
        // The band's area has to be invalidated while its state is still valid, before the fields
        // are cleared.
        if (m_bBandValid)
            m_pFrame->Invalidate(RubberBandRect(), false);
        m_bBandValid = false;
        m_pBandContainer = nullptr;
        m_bDragging = false;
        m_nHandle = kMove;
        ReleaseProxyCapture();
    } else {
        m_bDragging = false;
        ReleaseProxyCapture();
        InvalidateFrame();
        Cursor::SetArrow();
    }
}

void Design::MouseMove(const Point& point, uint32_t uFlags)
{
    // The entire-frame flag falls at the first move, not at the press, so a click without movement
    // leaves the whole Frame chosen. The rectangle starts as the single pixel that was pressed.
    if (m_bTrimMode && m_bEntireFrame && m_bDragging && m_nHandle == kNewRect) {
        m_bEntireFrame = false;
        m_trimRect = Rect(m_dragPoint.x, m_dragPoint.x, m_dragPoint.y, m_dragPoint.y);
        InvalidateFrame();
    }
    if (!m_bTrimMode || m_bEntireFrame) {
        if (m_bBandValid) {
            // Invalidated with the old corner and again with the new one, so a shrinking band is
            // wiped where it no longer reaches.
            m_pFrame->Invalidate(RubberBandRect(), false);
            m_bandCurrent = point;
            m_pFrame->Invalidate(RubberBandRect(), false);
            const Rect band = RubberBandRect();
            std::vector<Window*> vCandidates;
            if (m_pBandContainer) {
                for (unsigned u = 0; u < m_pBandContainer->GetChildCount(); ++u)
                    vCandidates.push_back(m_pBandContainer->GetChild(u));
            } else {
                for (uint32_t u = 0; u < m_pFrame->GetTopLevelWindowCount(); ++u)
                    vCandidates.push_back(m_pFrame->GetTopLevelWindow(u));
            }
            std::vector<Window*> vNew;
            // The selection is rebuilt on each move, so a window drops out again when the band
            // leaves it. Touching is enough; the window need not lie fully inside.
            for (Window* pWindow : vCandidates) {
                if (pWindow && pWindow->GetLayoutMode() != 4 && Touches(pWindow->GetFrameRect(), band))
                    vNew.push_back(pWindow);
            }
            ChangeSelection(vNew);
        } else if (m_bDragging) {
            InvalidateSelectionOutlines();
            // The distance is counted from the press and applied to the start rectangles, so
            // clamping leaves no lasting offset: pressed at x 100 with a left of 10, the pointer
            // at 130 asks for 40, and back at 105 for 15.
            DragSelection(point.x - m_dragPoint.x, point.y - m_dragPoint.y, (uFlags & kShiftFlag) != 0);
            InvalidateSelectionOutlines();
        } else {
            const checked_value<int> handle = GetHandleAt(point);
            if (!handle.IsValid()) {
                Cursor::SetArrow();
            } else {
                m_nHandle = handle.Get();
                HandleCursor(m_nHandle).Set();
            }
        }
        return;
    }
    if (!m_bDragging) {
        if (!Contains(m_trimRect, point)) {
            Cursor::SetArrow();
        } else {
            m_nHandle = HitTestHandle(point, m_trimRect, false, false);
            HandleCursor(m_nHandle).Set();
        }
        return;
    }
    if (m_nHandle == kNewRect) {
        m_trimRect = FromCorners(m_dragPoint.x, m_dragPoint.y, point.x, point.y);
    } else if (m_nHandle == kMove) {
        const int dx = point.x - m_dragPoint.x;
        const int dy = point.y - m_dragPoint.y;
        m_trimRect = Rect(m_trimRect.left + dx, m_trimRect.right + dx, m_trimRect.top + dy, m_trimRect.bottom + dy);
        // The trim rectangle moves in steps from its present place, so the reference point has to
        // follow the pointer, or each move would add the earlier distance again.
        m_dragPoint = point;
    } else {
        m_trimRect = DragTrimHandle(m_trimRect, m_nHandle, point);
    }
    ClipTrimRect();
    InvalidateFrame();
}

void Design::DragSelection(int dx, int dy, bool bConstrain)
{
    // The selection can change during a drag, when a window is removed for instance. The
    // rectangles would then belong to the wrong windows, so nothing is moved.
    if (m_vDragStart.size() != m_vSelection.size())
        return;
    if (bConstrain) {
        // The longer distance wins and a tie goes to the horizontal: (12, -5) becomes (12, 0) and
        // (4, 4) becomes (4, 0).
        if (std::abs(dx) < std::abs(dy))
            dx = 0;
        else
            dy = 0;
    }
    if (m_nHandle == kNewRect)
        return;
    for (size_t u = 0; u < m_vSelection.size(); ++u) {
        Window* pWindow = m_vSelection[u];
        Rect start = m_vDragStart[u];
        // The start rectangles are in Frame coordinates and SetWindowRectClamped wants the
        // parent's: 110 to 159 in a parent with its origin at 100 becomes 10 to 59. Top-level
        // windows need no conversion.
        if (Window* pParent = pWindow->GetParent()) {
            const Point origin = pParent->GetOrigin();
            start = Rect(start.left - origin.x, start.right - origin.x, start.top - origin.y, start.bottom - origin.y);
        }
        const int L = start.left, R = start.right, T = start.top, B = start.bottom;
        // p1 is the top left and p2 the bottom right corner. Each handle shifts just the sides it
        // touches, so kTopRight changes the y of p1 and the x of p2.
        Point p1(L, T), p2(R, B);
        switch (m_nHandle) {
        case kMove:
            p1 = Point(L + dx, T + dy);
            p2 = Point(R + dx, B + dy);
            break;
        case kTopLeft:
            p1 = Point(L + dx, T + dy);
            break;
        case kLeft:
            p1 = Point(L + dx, T);
            break;
        case kBottomLeft:
            p1 = Point(L + dx, T);
            p2 = Point(R, B + dy);
            break;
        case kBottom:
            p2 = Point(R, B + dy);
            break;
        case kBottomRight:
            p2 = Point(R + dx, B + dy);
            break;
        case kRight:
            p2 = Point(R + dx, B);
            break;
        case kTopRight:
            p1 = Point(L, T + dy);
            p2 = Point(R + dx, B);
            break;
        case kTop:
            p1 = Point(L, T + dy);
            break;
        default:
            break;
        }
        SetWindowRectClamped(pWindow, p1, p2, m_nHandle);
    }
}

void Design::ShowWindowMenu(const Point& point)
{
    // Emptied before building, because BuildWindowMenu appends to the list and the item numbers
    // are indices into it.
    m_vMenuWindows.clear();
    ChangeSelection(std::vector<Window*>());
    ResetCommandState();
    std::vector<Window*> vTopLevel;
    for (uint32_t u = 0; u < m_pFrame->GetTopLevelWindowCount(); ++u)
        vTopLevel.push_back(m_pFrame->GetTopLevelWindow(u));
    const std::shared_ptr<Native::PopupMenu> pMenu = BuildWindowMenu(vTopLevel, point);
    const checked_value<unsigned> chosen = pMenu->TrackAt(m_pFrame->GetNativeView(), Native::GetMouseScreenPosition());
    // The window may have gone while the menu was up.
    if (chosen.IsValid() && chosen.Get() < m_vMenuWindows.size())
        ChangeSelection(std::vector<Window*>(1, m_vMenuWindows[chosen.Get()]));
}

// A window with a child under the point becomes a submenu and cannot be chosen itself; the others
// become items. The no-select list is not consulted, so this menu still reaches such windows.
std::shared_ptr<Native::PopupMenu> Design::BuildWindowMenu(const std::vector<Window*>& vWindows, const Point& point)
{
    const auto hit = [&point](const Window* pWindow) {
        return pWindow && pWindow->IsVisible() && Contains(pWindow->GetFrameRect(), point);
    };
    std::shared_ptr<Native::PopupMenu> pMenu(Native::CreatePopupMenu());
    for (Window* pWindow : vWindows) {
        if (!hit(pWindow))
            continue;
        std::vector<Window*> vChildren;
        bool bChildHit = false;
        for (unsigned k = 0; k < pWindow->GetChildCount(); ++k) {
            vChildren.push_back(pWindow->GetChild(k));
            bChildHit = bChildHit || hit(vChildren.back());
        }
        if (bChildHit) {
            pMenu->AddItem(false, pWindow->GetName(), false, 0, 0, BuildWindowMenu(vChildren, point),
                           checked_value<unsigned>(), checked_value<unsigned>());
        } else {
            m_vMenuWindows.push_back(pWindow);
            // The recursion fills the same list, which keeps the numbers unique across submenus:
            // if A holds b and c under the point and D follows A, then b, c and D get 0, 1 and 2.
            pMenu->AddItem(false, pWindow->GetName(), false, 0, 0, nullptr, checked_value<unsigned>(),
                           static_cast<unsigned>(m_vMenuWindows.size() - 1));
        }
    }
    return pMenu;
}

} // namespace UI
