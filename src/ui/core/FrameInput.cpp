/*
 * Routes mouse and key events to windows and manages focus, focus indicator and active dialog. A
 * mouse event passes the preview, the dialog and design checks, then goes to the capture window or
 * down the window tree, topmost first; a key passes design, client, Tab handling and dialog, then
 * climbs from the focused window. Handlers may change focus, capture or the window lists in the
 * middle of a dispatch, so the shared members are read again after such calls, and the input kinds
 * are set by scopes that restore them.
 */
#include "ui/core/Frame.h"

#include "base/Time.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Design.h"
#include "ui/core/DialogBase.h"
#include "ui/core/FocusIndicator.h"
#include "ui/core/NativePlatform.h"
#include "ui/core/TestAutomation.h"
#include "ui/core/Window.h"
#include "ui/native/PlatformSupport.h"
#include "ui/native/AccessibilityServerRoot.h"

#include <algorithm>

namespace UI {

namespace {

// Wraps after 2^32 milliseconds, about 49.7 days, so two values should be compared by unsigned
// subtraction alone: from 0xFFFFFFF0 to 0x10 gives 32.
uint32_t Now32()
{
    return static_cast<uint32_t>(Util::Time::GetMilliseconds());
}

// Sets one of the Frame's kinds (of input, of the mouse event) for one
// dispatch and gives the old one back on every way out, nested dispatches
// included.
class InputKindScope {
public:
    // The old value is saved before the body writes through the reference. A key event inside a
    // mouse event takes the kind from 3 to 0 to 1, then back to 0 and 3. The field belongs to the
    // Frame, which must outlive the scope.
    InputKindScope(int32_t& nKind, int32_t nNew) : m_nKind(nKind), m_nSaved(nKind) { m_nKind = nNew; }
    ~InputKindScope() { m_nKind = m_nSaved; }
    InputKindScope(const InputKindScope&) = delete;
    InputKindScope& operator=(const InputKindScope&) = delete;

private:
    int32_t& m_nKind;
    int32_t m_nSaved;
};

// Subtracts unsigned, because signed overflow is undefined and the points come from outside:
// extreme coordinates wrap instead.
Point Subtract(const Point& a, const Point& b)
{
    return Point(static_cast<int32_t>(static_cast<uint32_t>(a.x) - static_cast<uint32_t>(b.x)),
                 static_cast<int32_t>(static_cast<uint32_t>(a.y) - static_cast<uint32_t>(b.y)));
}

// All four edges belong to the rectangle: 0 to 9 holds 9 but not 10. An inverted one holds no
// point.
bool Contains(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

// While this is true, mouse events without a capture and keys that neither design nor client took
// are dropped. Null answers false.
bool IsAnimating(const Dialog::Base* pDialog)
{
    return pDialog && (pDialog->GetState() == Dialog::Base::kAppearing ||
                       pDialog->GetState() == Dialog::Base::kDisappearing);
}

// A window under a hidden or disabled ancestor is not eligible either. Null answers false, which
// lets the tab order hold null entries.
bool IsEligible(const Window* pWindow)
{
    return pWindow && pWindow->IsVisibleUpTo(nullptr) && pWindow->IsEnabledUpTo(nullptr);
}

} // namespace

// Recorded after the dispatch, as the record includes the answer. The release that
// DispatchMouseEvent makes up for itself does not come through here and is not recorded.
bool Frame::OnMouseEvent(int nKind, const Point& viewPoint, uint32_t uFlags, int nWheelDelta)
{
    const bool bHandled = DispatchMouseEvent(nKind, viewPoint, uFlags, nWheelDelta);
    TestAutomation::RecordMouseEvent(nKind, viewPoint, uFlags & ~kNoButtonFlag, bHandled, this);
    return bHandled;
}

bool Frame::OnKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bRepeat)
{
    const bool bHandled = DispatchKeyEvent(nKind, nKey, nCharacter, uFlags, bRepeat);
    TestAutomation::RecordKeyEvent(nKind, nKey, nCharacter, uFlags, bHandled);
    return bHandled;
}

// A Frame without a view counts as key, so that SetFocus still works in it.
bool Frame::IsKeyWindow()
{
    return !m_pNativeView || Native::IsKeyWindow(m_pNativeView);
}

// Does nothing if the window is key already or the Canvas does not activate on click.
void Frame::ActivateHostWindow()
{
    if (m_pNativeView && !Native::IsKeyWindow(m_pNativeView) && m_pCanvas->m_bActivateOnClick)
        Native::MakeKeyWindow(m_pNativeView);
}

// The order of the steps is the order of precedence: each one that takes the event ends the
// dispatch. Events are refused without a view or while input is disabled.
bool Frame::DispatchMouseEvent(int nKind, const Point& viewPoint, uint32_t uFlags, int nWheelDelta)
{
    if (!m_pNativeView)
        return false;
    InputKindScope kind(m_nInputKind, 0);
    // With the Frame at (10, 20), the view point (15, 50) becomes (5, 30).
    const Point framePoint = Subtract(viewPoint, m_Position);
    if (!m_bInputEnabled)
        return false;
    const bool bNoButton = (uFlags & kNoButtonFlag) != 0;
    uFlags &= ~kNoButtonFlag;
    // The press that took the capture was released where we never heard of
    // it (over another program's window): it ends here, as its release
    // would, and the move goes on without it.
    if (nKind == 6 && bNoButton && m_nCaptureRelease >= 0 && m_pCaptureWindow) {
        const int32_t nRelease = m_nCaptureRelease;
        // Sent through the whole dispatch so that the capture window gets its normal release. It
        // cannot recurse further, since its kind is 1 or 4 and not 6, and on the way it sets
        // m_nCaptureRelease back to -1.
        DispatchMouseEvent(nRelease, viewPoint, nRelease == 4 ? uFlags | 0x04 : uFlags, 0);
        // The release handler may have detached the view or disabled input, so both are checked
        // again before the move goes on.
        if (!m_pNativeView || !m_bInputEnabled)
            return false;
    }
    if (nKind == m_nCaptureRelease)
        m_nCaptureRelease = -1;
    // SetMouseCapture reads this kind to tell which release a new capture has to wait for.
    InputKindScope mouseKind(m_nMouseKind, nKind);
    m_pCanvas->TrackMouseForToolTip(this, nKind, framePoint);
    // Comes before the handlers: SetFocus gives no focus while the window could be key but is not,
    // so a press that focuses a window needs the activation first.
    if (nKind == 0 || nKind == 3)
        ActivateHostWindow();
    if (PreviewMouseEvent(nKind, framePoint, uFlags, nWheelDelta))
        return true;
    // A window with the capture still gets its events, so that a drag can finish while the dialog
    // moves.
    if (IsAnimating(GetActiveDialog()) && !m_pCaptureWindow)
        return false;
    if (m_pDesign->OnMouseEvent(nKind, framePoint, uFlags, nWheelDelta))
        return true;

    // A nested dispatch (a modal loop in a handler) keeps its own target.
    Window* const pSavedTarget = m_pCursorTarget;
    m_pCursorTarget = nullptr;
    bool bHandled;
    // The capture window gets the event wherever the point lies, so its local coordinates may be
    // negative or beyond its size.
    if (Window* pCapture = m_pCaptureWindow) {
        m_pCursorTarget = pCapture;
        bHandled = SendMouseEventToWindow(nKind, pCapture, Subtract(framePoint, pCapture->GetOrigin()), uFlags,
                                          nWheelDelta);
    } else {
        // Passes the member, not a local, so that OnWindowRemoved can clear the target if a
        // handler destroys that window.
        bHandled = HitTestTopLevel(nKind, framePoint, uFlags, nWheelDelta, m_pCursorTarget, false);
    }
    Window* const pTarget = m_pCursorTarget;
    m_pCursorTarget = pSavedTarget;

    bool bCursorHandled = false;
    if (nKind == 6 || nKind == 8) {
        Dialog::Base* pDialog = GetActiveDialog();
        if (!pTarget) {
            // No window claimed the cursor, so the default one is set; this does not count as
            // handled.
            Cursor().Set();
        } else if (pDialog && Contains(pDialog->GetFrameRect(), framePoint) &&
                   !pTarget->IsDescendantOf(pDialog, true)) {
            Cursor().Set();
        } else {
            pTarget->GetCursor().Set();
            bCursorHandled = true;
        }
    }
    return bHandled || bCursorHandled;
}

// Walks the list from its end, the reverse of the paint order, so that the window seen on top is
// asked first. Kind 8 goes to no window from here.
bool Frame::HitTestTopLevel(int nKind, const Point& framePoint, uint32_t uFlags, int nWheelDelta,
                            Window*& pCursorTarget, bool bFindOnly)
{
    if (nKind == 8)
        return false;
    Dialog::Base* pDialog = GetActiveDialog();
    // Under a modal dialog the other windows are not asked, even if the point misses the dialog.
    if (pDialog && pDialog->IsModal())
        return HitTestWindow(pDialog, nKind, framePoint, uFlags, nWheelDelta, pCursorTarget, bFindOnly);
    // The indicator is the last entry and lies over the focused window; counted in, it would stand
    // between the mouse and that window.
    size_t uCount = m_TopLevelWindows.size();
    if (m_pFocusIndicator && uCount > 0)
        --uCount;
    // Handlers may change the list; entries past its end are skipped.
    for (size_t u = uCount; u-- > 0;) {
        if (u >= m_TopLevelWindows.size())
            continue;
        Window* pWindow = m_TopLevelWindows[u];
        if (pWindow->IsVisible() && pWindow->IsEnabled() &&
            HitTestWindow(pWindow, nKind, framePoint, uFlags, nWheelDelta, pCursorTarget, bFindOnly))
            return true;
    }
    return false;
}

// Asks the children first, last to first, and the window itself when none of them took the event:
// that is how an unhandled event climbs to the parents.
bool Frame::HitTestWindow(Window* pWindow, int nKind, const Point& framePoint, uint32_t uFlags, int nWheelDelta,
                          Window*& pCursorTarget, bool bFindOnly)
{
    if (!pWindow)
        return false;
    if (!Contains(pWindow->GetFrameRect(), framePoint))
        return false;
    // Parts of a window that hang out of the Frame get no hits.
    if (framePoint.x < 0 || framePoint.y < 0 || framePoint.x > m_Size.x - 1 || framePoint.y > m_Size.y - 1)
        return false;
    // Replaces an empty target or an ancestor of this window, so the deepest window on the path
    // wins, while a sibling tested later cannot take the cursor from the one above it.
    if (pWindow->HasOwnCursor() && (!pCursorTarget || pCursorTarget->IsAncestorOf(pWindow, false)))
        pCursorTarget = pWindow;
    for (unsigned u = pWindow->GetChildCount(); u-- > 0;) {
        Window* pChild = pWindow->GetChild(u);
        if (pChild && pChild->IsVisible() && pChild->IsEnabled() &&
            HitTestWindow(pChild, nKind, framePoint, uFlags, nWheelDelta, pCursorTarget, bFindOnly))
            return true;
    }
    // Any target found so far ends the search, and no handler runs.
    if (bFindOnly)
        return pCursorTarget != nullptr;
    return SendMouseEventToWindow(nKind, pWindow, Subtract(framePoint, pWindow->GetOrigin()), uFlags, nWheelDelta);
}

// Turns the kind into the window's matching call; an unknown kind counts as unhandled. It sets the
// input kind itself, so that a direct call reports a mouse event as well.
bool Frame::SendMouseEventToWindow(int nKind, Window* pWindow, const Point& localPoint, uint32_t uFlags,
                                   int nWheelDelta)
{
    InputKindScope kind(m_nInputKind, 0);
    switch (nKind) {
    case 0:
        return pWindow->LeftDown(localPoint, uFlags);
    case 1:
        return pWindow->LeftUp(localPoint, uFlags);
    case 2:
        return pWindow->LeftDblClk(localPoint, uFlags);
    case 3:
        return pWindow->RightDown(localPoint, uFlags);
    case 4:
        return pWindow->RightUp(localPoint, uFlags);
    case 5:
        return pWindow->RightDblClk(localPoint, uFlags);
    case 6:
        // With a bit of 0x05 in the flags, a move reaches whichever window is under the point;
        // otherwise the window must hold the capture or track moves.
        if ((uFlags & 0x05) != 0 || pWindow == m_pCaptureWindow || pWindow->IsTrackingMouseMoves())
            return pWindow->Move(localPoint, uFlags);
        return false;
    case 7:
        return pWindow->Wheel(localPoint, nWheelDelta, uFlags);
    default:
        return false;
    }
}

// Deltas of 0.4 give 0, 0 and, at a sum of 1.2, one step with 0.2 left over. The cast cuts towards
// zero, so -1.5 gives -1 and keeps -0.5. A new key drops the old rest, so one target's fraction
// does not scroll another. The sum must fit an int.
int Frame::AccumulateWheel(uintptr_t key, float fDelta)
{
    if (key != m_wheelKey) {
        m_wheelKey = key;
        m_fWheelRest = 0.0f;
    }
    const float fSum = m_fWheelRest + fDelta;
    const int nSteps = static_cast<int>(fSum);
    m_fWheelRest = fSum - static_cast<float>(nSteps);
    return nSteps;
}

// Every kind other than 0 and 2 is sent as a key up.
bool Frame::SendKeyEventToWindow(Window* pWindow, int nKind, int nKey, int8_t nCharacter, uint32_t uFlags,
                                 bool bRepeat)
{
    if (nKind == 0)
        return pWindow->KeyDown(nKey, uFlags, bRepeat);
    if (nKind == 2)
        return pWindow->Char(nCharacter, uFlags, bRepeat);
    return pWindow->KeyUp(nKey, uFlags);
}

// A key nobody here takes is offered to the Canvas's key frame, unless that is this Frame, which
// would recurse without end.
bool Frame::DispatchKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bRepeat)
{
    if (!m_bInputEnabled)
        return false;
    InputKindScope kind(m_nInputKind, 1);
    bool bByDesign = false;
    if (!RouteKeyEvent(nKind, nKey, nCharacter, uFlags, bRepeat, bByDesign)) {
        Frame* pKeyFrame = m_pCanvas->m_pKeyFrame;
        if (!pKeyFrame || pKeyFrame == this)
            return false;
        return pKeyFrame->OnKeyEvent(nKind, nKey, nCharacter, uFlags, bRepeat);
    }
    // A key the design took leaves the focus indicator as it is; other handled keys show it and
    // restart its hiding time.
    if (bByDesign)
        return true;
    ArmFocusIndicator();
    return true;
}

// Returns true at the first taker and sets bByDesign just for the design, so the caller must pass
// it in as false.
bool Frame::RouteKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bRepeat, bool& bByDesign)
{
    if (!m_pNativeView)
        return false;
    if (m_pDesign->OnKeyEvent(nKind, nKey, 0, uFlags, bRepeat)) {
        bByDesign = true;
        return true;
    }
    // The client comes before dialogs and Tab, so it can take even a key meant for them.
    if (m_pClientWindow && SendKeyEventToWindow(m_pClientWindow, nKind, nKey, nCharacter, uFlags, bRepeat))
        return true;
    Dialog::Base* pDialog = GetActiveDialog();
    if (IsAnimating(pDialog))
        return false;
    // Tab stops here even when the focus cannot move. The signal goes out first, so its listeners
    // still see the old focus.
    if (nKind == 0 && nKey == 9) {
        const bool bBackwards = (uFlags & 0x10) != 0;
        m_sigTabKey(bBackwards);
        MoveFocus(!bBackwards);
        return true;
    }
    if (pDialog) {
        // Characters (kind 2) skip the dialog's own handlers and go straight to the focus chain.
        if (nKind == 0 && pDialog->OnDialogKeyDown(nKey, uFlags, bRepeat))
            return true;
        if (nKind == 1 && pDialog->OnDialogKeyUp(nKey, uFlags))
            return true;
    }
    // Stops at the client, which has already declined the key. The parent is read after a handler
    // has declined, so a handler that returns false must leave its window alive.
    for (Window* pWindow = m_pFocusWindow; pWindow && pWindow != m_pClientWindow; pWindow = pWindow->GetParent()) {
        if (SendKeyEventToWindow(pWindow, nKind, nKey, nCharacter, uFlags, bRepeat))
            return true;
    }
    return false;
}

// Each call restarts the hiding time, but the focused window is told just when the indicator turns
// active. The flag is set before that hook, which can thus read the new state.
void Frame::ArmFocusIndicator()
{
    m_uFocusShownAt = Now32();
    const bool bWasActive = m_bFocusIndicatorActive;
    m_bFocusIndicatorActive = true;
    if (!bWasActive && m_pFocusWindow)
        m_pFocusWindow->OnFocusIndicatorChanged();
    UpdateFocusIndicator(false);
}

// Steps through the chain in a circle to the next eligible entry. An empty chain does nothing at
// all, and if no entry is eligible the focus stays where it is.
void Frame::MoveFocus(bool bForward)
{
    const size_t n = m_TabOrder.size();
    if (n == 0)
        return;
    if (!m_bFocusIndicatorActive && m_pFocusWindow) {
        ArmFocusIndicator();
        return;
    }
    size_t uStart;
    const auto it = std::find(m_TabOrder.begin(), m_TabOrder.end(), m_pFocusWindow);
    // When the focus is not in the chain, the start lies one step before the wanted end: with
    // three entries, forward starts at 2 and tries 0 first, backward starts at 0 and tries 2.
    if (m_pFocusWindow && it != m_TabOrder.end())
        uStart = static_cast<size_t>(it - m_TabOrder.begin());
    else
        uStart = bForward ? n - 1 : 0;
    size_t b = uStart;
    do {
        // Adding n - 1 steps back without taking an unsigned index below zero: from 0 of 3 it
        // gives 2.
        b = bForward ? (b + 1) % n : (b + n - 1) % n;
    } while (b != uStart && !IsEligible(m_TabOrder[b]));
    if (IsEligible(m_TabOrder[b]))
        SetFocus(m_TabOrder[b]);
    ArmFocusIndicator();
}

// Stores the new window before any hook runs, then tells the old one before the new one. If a hook
// calls SetFocus itself, that inner call completes its own change and the outer one stops at its
// checks.
void Frame::SetFocus(Window* pWindow)
{
    if (pWindow && pWindow->GetFocusTarget())
        pWindow = pWindow->GetFocusTarget();
    if (pWindow == m_pFocusWindow)
        return;
    if (m_pCanvas->m_bActivateOnClick && !IsKeyWindow()) {
        // A window that may become key but is not takes no focus.
        if (Window* pOld = m_pFocusWindow) {
            pOld->SetFocused(false);
            // The old window's hook has set another focus meanwhile, and that one stands.
            if (m_pFocusWindow != pOld)
                return;
        }
        m_pFocusWindow = nullptr;
        if (m_pFocusIndicator)
            m_pFocusIndicator->Hide();
        return;
    }
    Window* pOldFocus = m_pFocusWindow;
    m_pFocusWindow = pWindow;
    if (m_pAccessibility && pWindow)
        m_pAccessibility->OnFocusChanged(pWindow);
    if (pOldFocus)
        pOldFocus->SetFocused(false);
    // Each hook may move the focus on; only a focus that stayed is completed.
    if (m_pFocusWindow == pWindow && pWindow)
        pWindow->SetFocused(true);
    if (m_pFocusWindow == pWindow)
        UpdateFocusIndicator(false);
}

// Looks at the first entry alone: if it is not eligible the focus is cleared, and no later entry
// is tried.
void Frame::FocusFirst()
{
    if (m_TabOrder.empty())
        return;
    Window* pFirst = m_TabOrder.front();
    SetFocus(IsEligible(pFirst) ? pFirst : nullptr);
    if (m_bFocusIndicatorActive) {
        m_uFocusShownAt = Now32();
        UpdateFocusIndicator(false);
    }
}

// bImmediate matters just for an indicator that is already visible; a hidden one is put in place
// directly.
void Frame::UpdateFocusIndicator(bool bImmediate)
{
    Window* pIndicator = m_pFocusIndicator;
    if (!pIndicator)
        return;
    if (!m_bFocusIndicatorActive || !m_pFocusWindow) {
        pIndicator->Hide();
        return;
    }
    Rect rect = m_pFocusWindow->GetFocusRect();
    // The creation hook may supply another kind of window, which then gets just a rectangle and is
    // shown.
    FocusIndicator* pMark = dynamic_cast<FocusIndicator*>(pIndicator);
    if (pMark)
        pMark->AdjustRect(rect);
    const int nStyle = m_pFocusWindow->GetFocusIndicatorStyle();
    if (pIndicator->IsVisible() && pMark) {
        pMark->MoveTo(rect, nStyle, bImmediate);
        return;
    }
    if (pMark) {
        pMark->SetStyle(nStyle);
        // Ends a move left from before it was hidden, which could otherwise pull it away from the
        // new place.
        pMark->StopMove();
    }
    // Placed before it is shown, so that it does not appear at its old position first.
    pIndicator->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
    pIndicator->Show();
}

void Frame::SetFocusIndicatorAutoHide(const checked_value<int>& delay)
{
    // Two invalid delays count as equal whatever value they carry.
    if (delay.m_bValid == m_bFocusAutoHide && (!delay.m_bValid || delay.m_val == m_nFocusHideDelay))
        return;
    m_nFocusHideDelay = delay.m_val;
    m_bFocusAutoHide = delay.m_bValid;
    if (m_bFocusAutoHide)
        return;
    ArmFocusIndicator();
}

// Null just closes the present dialog. The new one is stored after the old has gone, so listeners
// of the closed signal do not see it yet.
void Frame::SetActiveDialog(Dialog::Base* pDialog)
{
    if (pDialog == m_pActiveDialog)
        return;
    if (Dialog::Base* pPrevious = m_pActiveDialog) {
        pPrevious->Close(false);
        // Closing reports back through OnDialogClosed; make sure it is gone.
        if (m_pActiveDialog == pPrevious)
            m_pActiveDialog = nullptr;
    }
    m_pActiveDialog = pDialog;
}

// A report from a dialog that has already been replaced is ignored and emits nothing.
void Frame::OnDialogClosed(Dialog::Base* pDialog)
{
    if (!pDialog || pDialog != m_pActiveDialog)
        return;
    // Cleared before the signal, so that a listener may set the next dialog.
    m_pActiveDialog = nullptr;
    m_sigActiveDialogClosed();
}

// A hidden dialog keeps its role but blocks no input, since the dispatchers ask through here.
Dialog::Base* Frame::GetActiveDialog() const
{
    return m_pActiveDialog && m_pActiveDialog->IsVisibleUpTo(nullptr) ? m_pActiveDialog : nullptr;
}

} // namespace UI
