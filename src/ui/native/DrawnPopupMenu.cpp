/*
 * Shows a popup menu as a stack of small framework-drawn windows, one per open level, and blocks
 * in a nested run loop until it ends. Track puts a Session on its stack; the Session opens the
 * first level and then, as the modal event filter, turns mouse and key events into highlights,
 * submenus pushed or popped at the end of the stack, or a choice. Choosing and dismissing both
 * raise one shared end flag, which stops the loop. Track then closes the levels and only
 * afterwards delivers the click. The accessors at the end read whichever session is current.
 */
#include "ui/native/DrawnPopupMenu.h"

#include "platform/RunLoop.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Window.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/native/DisplayFitting.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindow.h"
#include "ui/native/InputQueue.h"
#include "ui/native/ModalInput.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace UI {
namespace Native {

namespace {

constexpr int kEdge = 1;
constexpr int kPadding = 3;        // above the first and below the last row
constexpr int kSeparatorHeight = 7;
constexpr int kTextLeft = 22;      // the check mark's column comes first
constexpr int kTextRight = 26;     // room for a submenu's arrow
constexpr int kMinWidth = 100;
constexpr int kArmDistance = 4;    // a move this far from the opening point arms a release

// Keys the menu reads.
constexpr uint32_t kKeyReturn = 13;
constexpr uint32_t kKeyEnter = 4096;
constexpr uint32_t kKeyEscape = 27;
constexpr uint32_t kKeySpace = 32;
constexpr uint32_t kKeyLeft = 37;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyRight = 39;
constexpr uint32_t kKeyDown = 40;

// A kind in neither this group nor IsRelease's chooses nothing; OnMouse treats 6 as a move.
bool IsPress(int nKind)
{
    return nKind == 0 || nKind == 2 || nKind == 3 || nKind == 5;
}

bool IsRelease(int nKind)
{
    return nKind == 1 || nKind == 4;
}

struct Level;

// The picture of one menu level.
class MenuPanel : public Window {
public:
    MenuPanel(Frame* pFrame, Level* pLevel) : Window(pFrame, nullptr, "Popup Menu"), m_pLevel(pLevel) {}
    void Paint(DrawContext& dc) override;

private:
    // Not owned. The Level outlives its panel, because its destructor takes the host down first.
    Level* m_pLevel;
};

// One open menu window with its layout. Levels are held by unique_ptr, so their addresses stay the
// same when the stack grows; the panel's back pointer depends on that.
struct Level {
    // Not owned: the menu and its submenus must outlive the tracking, since the chosen one is
    // called after the levels are gone.
    PopupMenu* pMenu = nullptr;
    std::unique_ptr<HostWindow> pHost;
    MenuPanel* pPanel = nullptr; // the host's Frame owns it
    ViewId view = 0;
    // Edges are inclusive: a width of 100 at left 200 gives right 299.
    Rect screenRect;
    std::vector<Rect> vRows; // per item, in view pixels
    // −1 for none. SetHighlight stores only selectable rows here.
    int nHighlighted = -1;
    const Font* pFont = nullptr;

    ~Level()
    {
        // The Frame (and the panel) go with the host window.
        pPanel = nullptr;
        // Left to the implicit order, vRows would be destroyed before the host; resetting it here
        // lets the window go while the rest of the level still exists.
        pHost.reset();
    }
    bool IsSelectable(int nIndex) const
    {
        // The sign test has to come first: −1 cast to uint32_t would be a huge index.
        return nIndex >= 0 && pMenu->IsItemClickable(static_cast<uint32_t>(nIndex));
    }
    int RowAt(int x, int y) const
    {
        // Separators and disabled rows are found too, so callers check IsSelectable. The border
        // and the padding give −1.
        for (size_t u = 0; u < vRows.size(); ++u)
            if (x >= vRows[u].left && x <= vRows[u].right && y >= vRows[u].top && y <= vRows[u].bottom)
                return static_cast<int>(u);
        return -1;
    }
};

// Reads everything from the level on each paint, so a change of highlight needs no more than an
// Invalidate.
void MenuPanel::Paint(DrawContext& dc)
{
    const Rect box(0, GetWidth() - 1, 0, GetHeight() - 1);
    dc.FillRect(box, 1, DrawnPopupMenuTracker::kBackground, 255);
    dc.FillRect(box, 0, DrawnPopupMenuTracker::kBorder, 255);
    const Level& level = *m_pLevel;
    for (size_t u = 0; u < level.vRows.size(); ++u) {
        const Rect& row = level.vRows[u];
        const PopupMenu::ItemInfo* pItem = level.pMenu->GetItem(static_cast<uint32_t>(u));
        // The rows were laid out when the level opened; a row whose item can't be had ends the
        // drawing.
        if (!pItem)
            break;
        const int nMid = (row.top + row.bottom) / 2;
        if (pItem->m_bSeparator) {
            dc.DrawLine(Point(row.left + 4, nMid), Point(row.right - 4, nMid), DrawnPopupMenuTracker::kSeparator,
                        false, 255);
            continue;
        }
        const bool bHighlighted = static_cast<int>(u) == level.nHighlighted;
        const bool bEnabled = level.IsSelectable(static_cast<int>(u));
        if (bHighlighted)
            dc.FillRect(row, 1, DrawnPopupMenuTracker::kHighlight, 255);
        const uint32_t uText = bHighlighted ? DrawnPopupMenuTracker::kHighlightedText
                                            : (bEnabled ? DrawnPopupMenuTracker::kText
                                                        : DrawnPopupMenuTracker::kDisabledText);
        if (pItem->m_bChecked) {
            const int x = row.left + 7;
            dc.DrawLine(Point(x, nMid), Point(x + 3, nMid + 3), uText, false, 255);
            dc.DrawLine(Point(x + 3, nMid + 3), Point(x + 9, nMid - 3), uText, false, 255);
            // The same two strokes again, one pixel higher, to thicken the mark.
            dc.DrawLine(Point(x, nMid - 1), Point(x + 3, nMid + 2), uText, false, 255);
            dc.DrawLine(Point(x + 3, nMid + 2), Point(x + 9, nMid - 4), uText, false, 255);
        }
        if (level.pFont) {
            const int nTop = row.top + (row.GetHeight() - level.pFont->GetHeight()) / 2;
            dc.DrawText(*level.pFont, Point(row.left + kTextLeft, nTop), pItem->m_sText, uText, 255);
        }
        if (pItem->m_pSubmenu) {
            const int x = row.right - 12;
            // The vertical strokes shrink from nMid ± 4 at d = 0 to the single point nMid at d =
            // 4, a triangle pointing right.
            for (int d = 0; d <= 4; ++d)
                dc.DrawLine(Point(x + d, nMid - 4 + d), Point(x + d, nMid + 4 - d), uText, false, 255);
        }
    }
    Window::Paint(dc);
}

} // namespace

// The state of one Track call. The choice stays readable after Run returns, until the session is
// destroyed.
class DrawnPopupMenuTracker::Session : public ModalEventFilter {
public:
    Session(Canvas* pCanvas, void* pOwnerView)
        : m_pCanvas(pCanvas), m_pOwnerView(pOwnerView), m_owner(pOwnerView),
          m_pEnd(std::make_shared<bool>(false))
    {
    }

    void Run(PopupMenu& menu, const Point& screenPoint)
    {
        m_openPoint = screenPoint;
        // The empty third argument marks the first level, which has no parent to flip around. If
        // it can't open, Run returns with no choice made.
        if (!OpenLevel(menu, screenPoint, checked_value<int>()))
            return;
        // The keys come to the menu wherever the keyboard was (a host's
        // window of its own holds it while the pointer rests on the menu);
        // it goes back when the menu closes.
        GetBackend().MakeKeyView(m_levels.front()->view);
        // The loop reads the flag by reference; this copy keeps it alive until the loop has
        // returned.
        std::shared_ptr<bool> pEnd = m_pEnd;
        Platform::RunLoop::Main().RunUntil(*pEnd);
    }

    // The chosen item's menu and index, once the menus are gone.
    PopupMenu* m_pChosenMenu = nullptr;
    // Means something only while m_pChosenMenu is set.
    uint32_t m_uChosenIndex = 0;
    // Index 0 is the menu itself, and each further level is a submenu of the one before it. A
    // level in here has a non-zero view.
    std::vector<std::unique_ptr<Level>> m_levels;

    // Mouse and key events are claimed even when they change nothing, so they don't go on to other
    // views while the menu is up. The other events are only watched and passed on.
    bool FilterEvent(const Event& event) override
    {
        if (*m_pEnd)
            return false;
        HeldFrame held(nullptr, m_pCanvas->GetCodeToken());
        switch (event.type) {
        case Event::Type::kMouse:
            OnMouse(event);
            return true;
        case Event::Type::kKey:
            if (event.nKind == 0)
                OnKey(Keyboard::TranslateCharacter(event.uCharacter));
            return true;
        // Another view's focus loss is ignored while a level has the keyboard, as when Run has
        // just taken it from the editor; otherwise opening the menu could end it.
        case Event::Type::kFocusOut:
            // A press beside every level took the pointer from the menu, or
            // another application took the keyboard.
            if (FindLevel(event.view) >= 0 || FindLevel(GetBackend().GetKeyView()) < 0)
                End();
            return false;
        case Event::Type::kDestroyed:
            if (event.view == m_owner.GetView() || FindLevel(event.view) >= 0)
                End();
            return false;
        case Event::Type::kUnmapped:
            // The editor left the screen under the menu.
            if (event.view == m_owner.GetView())
                End();
            return false;
        case Event::Type::kDisconnected:
            End();
            return false;
        default:
            return false;
        }
    }

    void OnViewClosing(ViewId view) override
    {
        if (m_owner.IsEndedBy(view))
            End();
    }

    bool OwnsView(ViewId view) const override { return view != 0 && FindLevel(view) >= 0; }

    void CloseAll() { m_levels.clear(); }

private:
    int FindLevel(ViewId view) const
    {
        for (size_t u = 0; u < m_levels.size(); ++u)
            if (m_levels[u]->view == view)
                return static_cast<int>(u);
        return -1;
    }

    // As after an alert: what follows waits for the caller of the menu.
    void End()
    {
        *m_pEnd = true;
        InputQueue::Main().HoldForNextPump();
    }

    // A submenu goes right of its row, or left of its parent when the
    // screen ends first (nFlipRight: the parent's left edge).
    bool OpenLevel(PopupMenu& menu, const Point& topLeft, const checked_value<int>& flipRight)
    {
        // Local until its window is open, so a failure on the way destroys it and leaves m_levels
        // as it was.
        std::unique_ptr<Level> pLevel(new Level());
        pLevel->pMenu = &menu;
        pLevel->pHost = MakeDrawnHost(m_pCanvas, "Popup Menu HostWindow", kBackground);
        pLevel->pHost->SetAccessible(false);
        Frame* pFrame = pLevel->pHost->GetFrame();
        pLevel->pFont = m_pCanvas->GetFont(checked_value<unsigned>(), false);
        // Without a font, rows are 12 + 6 = 18 pixels high and no text is drawn.
        const int nFontHeight = pLevel->pFont ? pLevel->pFont->GetHeight() : 12;
        const int nRowHeight = nFontHeight + 6;
        int nTextWidth = 0;
        for (uint32_t u = 0; u < menu.GetItemCount(); ++u)
            if (pLevel->pFont)
                nTextWidth = std::max(nTextWidth, pLevel->pFont->GetStringWidth(menu.GetItem(u)->m_sText));
        // A widest text of 60 gives 60 + 22 + 26 + 2 = 110 pixels; one of 40 gives 90 and is
        // raised to 100.
        const int nWidth = std::max(kMinWidth, nTextWidth + kTextLeft + kTextRight + 2 * kEdge);
        int y = kEdge + kPadding;
        for (uint32_t u = 0; u < menu.GetItemCount(); ++u) {
            const int nHeight = menu.GetItem(u)->m_bSeparator ? kSeparatorHeight : nRowHeight;
            // Rows touch without overlapping. With 18-pixel rows, an item, a separator and an item
            // take 4–21, 22–28 and 29–46.
            pLevel->vRows.push_back(Rect(kEdge, nWidth - 1 - kEdge, y, y + nHeight - 1));
            y += nHeight;
        }
        // A menu without items ends at y = 4, which would give 8; the minimum makes it 9.
        const int nHeight = std::max(y + kPadding + kEdge, 2 * (kEdge + kPadding) + 1);

        Rect rect(topLeft.x, topLeft.x + nWidth - 1, topLeft.y, topLeft.y + nHeight - 1);
        const Rect work = GetDisplayRectForRect(rect);
        // An empty display rectangle leaves the menu where it was asked for.
        if (!work.IsEmpty()) {
            if (rect.right > work.right) {
                // A submenu ends just before its parent: parent left 300 and width 100 give
                // 200–299. The first level ends just before the opening point in the same way.
                const int nLeft = flipRight.IsValid() ? flipRight.Get() - nWidth : topLeft.x - nWidth;
                rect = Rect(nLeft, nLeft + nWidth - 1, rect.top, rect.bottom);
            }
            // Only the first level flips above the opening point: at y = 700 a height of 90 gives
            // 610–699. A submenu that reaches too low is left to FitRectToScreen.
            if (rect.bottom > work.bottom && !flipRight.IsValid())
                rect = Rect(rect.left, rect.right, topLeft.y - nHeight, topLeft.y - 1);
            rect = FitRectToScreen(rect);
        }
        // Hit tests and submenu placement go by this rectangle, so it has to be the one the window
        // is opened with.
        pLevel->screenRect = rect;
        pLevel->pPanel = new MenuPanel(pFrame, pLevel.get());
        pLevel->pPanel->SetRect(0, 0, nWidth, nHeight);
        // Each submenu's window belongs to its parent's window, the first level's to the view the
        // menu was opened for.
        void* pOwner = m_levels.empty() ? m_pOwnerView : m_levels.back()->pHost->GetNativeView();
        pLevel->view = OpenDrawnHost(*pLevel->pHost, pOwner, rect, true, String());
        if (pLevel->view == 0)
            return false;
        m_levels.push_back(std::move(pLevel));
        return true;
    }

    void CloseLevelsAbove(size_t uKeep)
    {
        // uKeep is a count, not an index: passing uLevel + 1 keeps uLevel itself. The deepest goes
        // first, so no window goes before the ones it owns.
        while (m_levels.size() > uKeep)
            m_levels.pop_back();
    }

    void SetHighlight(size_t uLevel, int nIndex)
    {
        Level& level = *m_levels[uLevel];
        // Pointing at a separator, a disabled row or no row clears the highlight.
        if (!level.IsSelectable(nIndex))
            nIndex = -1;
        if (level.nHighlighted == nIndex)
            return;
        level.nHighlighted = nIndex;
        level.pPanel->Invalidate();
    }

    // Opens the submenu of the level's row unless it is already open.
    void OpenSubmenu(size_t uLevel, int nIndex)
    {
        // This reference survives the push in OpenLevel, because the vector moves pointers and not
        // the levels.
        Level& level = *m_levels[uLevel];
        const PopupMenu::ItemInfo* pItem = level.pMenu->GetItem(static_cast<uint32_t>(nIndex));
        if (!pItem || !pItem->m_pSubmenu || !level.IsSelectable(nIndex))
            return;
        // Called on every move over the row; without this test the submenu would be rebuilt each
        // time and lose its own highlight.
        if (m_levels.size() > uLevel + 1 && m_levels[uLevel + 1]->pMenu == pItem->m_pSubmenu.get())
            return;
        // Has to come before OpenLevel, which takes the last level as owner and appends the new
        // one.
        CloseLevelsAbove(uLevel + 1);
        const Rect& row = level.vRows[static_cast<size_t>(nIndex)];
        // Starts on the parent's right border: with left 100 and width 100, row.right is 98 and
        // the submenu's left is 199. Taking off the padding and edge puts the submenu's first row
        // level with the row that opened it.
        OpenLevel(*pItem->m_pSubmenu,
                  Point(level.screenRect.left + row.right + 1, level.screenRect.top + row.top - kPadding - kEdge),
                  checked_value<int>(level.screenRect.left));
    }

    void Activate(size_t uLevel, int nIndex, bool bFromKeyboard)
    {
        Level& level = *m_levels[uLevel];
        if (!level.IsSelectable(nIndex))
            return;
        const PopupMenu::ItemInfo* pItem = level.pMenu->GetItem(static_cast<uint32_t>(nIndex));
        if (pItem->m_pSubmenu) {
            OpenSubmenu(uLevel, nIndex);
            // From the keyboard the first selectable row is highlighted at once. The size test
            // covers a submenu that could not open.
            if (bFromKeyboard && m_levels.size() > uLevel + 1)
                MoveHighlight(uLevel + 1, 1);
            return;
        }
        // Only recorded here; Track makes the call once the windows are gone.
        m_pChosenMenu = level.pMenu;
        m_uChosenIndex = static_cast<uint32_t>(nIndex);
        End();
    }

    // The next selectable row up (nStep −1) or down (+1), wrapping.
    void MoveHighlight(size_t uLevel, int nStep)
    {
        Level& level = *m_levels[uLevel];
        const int nCount = static_cast<int>(level.vRows.size());
        int nIndex = level.nHighlighted;
        // At most one full round, so a menu with no selectable row ends the search with its
        // highlight unchanged.
        for (int n = 0; n < nCount; ++n) {
            // Adding nCount keeps the remainder from going negative: up from row 0 of 5 is (0 − 1
            // + 5) % 5 = 4. With no highlight, down starts at the first row and up at the last.
            nIndex = nIndex < 0 ? (nStep > 0 ? 0 : nCount - 1) : (nIndex + nStep + nCount) % nCount;
            if (level.IsSelectable(nIndex)) {
                SetHighlight(uLevel, nIndex);
                return;
            }
        }
    }

    // The topmost level over a screen point, or −1.
    int LevelAt(const Point& screen) const
    {
        // Deeper levels open later and may lie over their parents, so the search runs from the
        // last one back.
        for (size_t u = m_levels.size(); u-- > 0;) {
            const Rect& rect = m_levels[u]->screenRect;
            if (screen.x >= rect.left && screen.x <= rect.right && screen.y >= rect.top && screen.y <= rect.bottom)
                return static_cast<int>(u);
        }
        return -1;
    }

    void OnMouse(const Event& event)
    {
        // Event coordinates are relative to the event's view. They are turned into screen
        // coordinates so that levels can be compared whichever view got the event.
        int nLevel = FindLevel(event.view);
        Point screen(event.x, event.y);
        if (nLevel >= 0) {
            screen.x += m_levels[static_cast<size_t>(nLevel)]->screenRect.left;
            screen.y += m_levels[static_cast<size_t>(nLevel)]->screenRect.top;
        } else {
            const ViewRect view = GetBackend().GetViewScreenRect(event.view);
            screen.x += view.x;
            screen.y += view.y;
        }
        // A press keeps its moves and its release for the view it began on
        // (the editor's, for the press that opened the menu): they are the
        // level's they lie over.
        const int nUnder = IsPress(event.nKind) ? -1 : LevelAt(screen);
        // A press skips this and counts for the view it was sent to.
        if (nUnder >= 0)
            nLevel = nUnder;
        if (nLevel < 0) {
            // A click beside the menu dismisses it and does nothing else.
            if (IsPress(event.nKind))
                End();
            // Moves and releases beside the menu leave it as it is, so letting go of the opening
            // press there does not close it.
            return;
        }
        const size_t uLevel = static_cast<size_t>(nLevel);
        Level& level = *m_levels[uLevel];
        const int nRow = level.RowAt(screen.x - level.screenRect.left, screen.y - level.screenRect.top);
        // Keeps the release of the opening press from choosing the row under it. Opened at x =
        // 200, a pointer at 204 does not arm and one at 205 does.
        if (std::abs(screen.x - m_openPoint.x) > kArmDistance || std::abs(screen.y - m_openPoint.y) > kArmDistance)
            m_bArmed = true;
        if (event.nKind == 6 || IsPress(event.nKind)) {
            if (IsPress(event.nKind))
                m_bArmed = true;
            SetHighlight(uLevel, nRow);
            const PopupMenu::ItemInfo* pItem = nRow >= 0 ? level.pMenu->GetItem(static_cast<uint32_t>(nRow)) : nullptr;
            // A plain, disabled or separator row closes the deeper levels; the padding (row −1)
            // leaves them open, so the pointer can cross it.
            if (pItem && pItem->m_pSubmenu)
                OpenSubmenu(uLevel, nRow);
            else if (nRow >= 0)
                CloseLevelsAbove(uLevel + 1);
            return;
        }
        if (IsRelease(event.nKind) && m_bArmed && nRow >= 0)
            Activate(uLevel, nRow, false);
    }

    void OnKey(uint32_t uKey)
    {
        // Needs at least one open level, or the subtraction would wrap. Run does not start the
        // loop without one, and Left never closes the first.
        const size_t uDeepest = m_levels.size() - 1;
        switch (uKey) {
        case kKeyUp: MoveHighlight(uDeepest, -1); break;
        case kKeyDown: MoveHighlight(uDeepest, 1); break;
        case kKeyRight: Activate(uDeepest, m_levels[uDeepest]->nHighlighted, true); break;
        case kKeyLeft:
            if (uDeepest > 0)
                CloseLevelsAbove(uDeepest);
            break;
        case kKeyReturn:
        case kKeyEnter:
        // With nothing highlighted the index is −1, which Activate turns down, so the menu stays
        // open.
        case kKeySpace: Activate(uDeepest, m_levels[uDeepest]->nHighlighted, true); break;
        case kKeyEscape: End(); break;
        default: break;
        }
    }

    Canvas* m_pCanvas;
    void* m_pOwnerView;
    ModalOwner m_owner;
    std::shared_ptr<bool> m_pEnd;
    Point m_openPoint;
    // Once set, it stays set for the rest of the session.
    bool m_bArmed = false;
};

DrawnPopupMenuTracker& DrawnPopupMenuTracker::Get()
{
    static DrawnPopupMenuTracker s_tracker;
    return s_tracker;
}

void DrawnPopupMenuTracker::Track(PopupMenu& menu, void* pNativeView, const Point& screenPoint)
{
    // Nothing to show or no open view to own it: returns at once, with no window and no click.
    if (menu.GetItemCount() == 0 || !ModalOwner(pNativeView).IsOpen())
        return;
    // Declared outside the block because the session and its levels use the canvas and its fonts
    // until they are destroyed.
    ProviderCanvas canvas(pNativeView);
    PopupMenu* pChosenMenu = nullptr;
    uint32_t uChosenIndex = 0;
    {
        Session session(canvas.Get(), pNativeView);
        // Saved and put back, so a Track call made from within the nested loop leaves the outer
        // menu current again when it ends.
        Session* pOuter = m_pSession;
        m_pSession = &session;
        session.Run(menu, screenPoint);
        m_pSession = pOuter;
        session.CloseAll();
        pChosenMenu = session.m_pChosenMenu;
        uChosenIndex = session.m_uChosenIndex;
    }
    // The menus are gone before the choice takes effect: a command may
    // open a dialog of its own.
    if (pChosenMenu)
        pChosenMenu->OnItemClicked(uChosenIndex);
}

size_t DrawnPopupMenuTracker::GetLevelCount() const
{
    // Zero without a session, so the accessors below that test uLevel against it never touch a
    // null m_pSession.
    return m_pSession ? m_pSession->m_levels.size() : 0;
}

ViewId DrawnPopupMenuTracker::GetLevelView(size_t uLevel) const
{
    return uLevel < GetLevelCount() ? m_pSession->m_levels[uLevel]->view : 0;
}

// In the level's own view pixels; add the corner of GetLevelScreenRect for a screen position.
// Empty for an unknown level or index.
Rect DrawnPopupMenuTracker::GetItemRect(size_t uLevel, uint32_t uIndex) const
{
    if (uLevel >= GetLevelCount() || uIndex >= m_pSession->m_levels[uLevel]->vRows.size())
        return Rect();
    return m_pSession->m_levels[uLevel]->vRows[uIndex];
}

checked_value<uint32_t> DrawnPopupMenuTracker::GetHighlighted(size_t uLevel) const
{
    // The value is left invalid for no highlight, so −1 is never cast to an index.
    if (uLevel >= GetLevelCount() || m_pSession->m_levels[uLevel]->nHighlighted < 0)
        return checked_value<uint32_t>();
    return checked_value<uint32_t>(static_cast<uint32_t>(m_pSession->m_levels[uLevel]->nHighlighted));
}

Rect DrawnPopupMenuTracker::GetLevelScreenRect(size_t uLevel) const
{
    return uLevel < GetLevelCount() ? m_pSession->m_levels[uLevel]->screenRect : Rect();
}

} // namespace Native
} // namespace UI
