// The Canvas's tool-tip timing: rest detection on mouse events, the show
// and leave checks of the idle tick, and the search for the window whose
// tool-tip shows.

#include "base/Time.h"
#include "ui/core/Canvas.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/core/NativePlatform.h"
#include "ui/core/ToolTip.h"
#include "ui/core/Window.h"
#include "ui/native/DisplayFitting.h"
#include "ui/native/HostWindow.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>

namespace UI {

namespace {

// Cut to 32 bits, the stamp wraps about every 49.7 days. Compare stamps through HasElapsed, not
// with each other.
uint32_t Now()
{
    return static_cast<uint32_t>(Util::Time::GetMilliseconds());
}

// Whether (uint32)(now − start) has reached the interval: stamps straddling
// the clock's 32-bit wrap compare as the time that passed.
bool HasElapsed(uint32_t uNow, uint32_t uStart, uint32_t uInterval)
{
    // A start of 0xFFFFFFF0 and a now of 0x10 give 0x20, so 32 ms have passed.
    return static_cast<uint32_t>(uNow - uStart) >= uInterval;
}

// All four edges are inclusive. An empty rectangle, whose right is one less than its left,
// contains no point.
bool Contains(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

// A source replaces the window's own text even when the source's is empty; there is no fallback.
const String& ToolTipTextOf(const Window* pWindow)
{
    const Window* pSource = pWindow->GetToolTipSource();
    return pSource ? pSource->GetToolTip() : pWindow->GetToolTip();
}

// The window itself or one of its descendants.
bool IsWithin(const Window* pRole, const Window* pWindow)
{
    return pRole && pRole->IsDescendantOf(pWindow, true);
}

} // namespace

Canvas::ToolTipHost::~ToolTipHost()
{
    // Cleared first: the host's Frame reports its windows to the Canvas
    // while it goes.
    Native::HostWindow* pHost = m_pHost;
    m_pHost = nullptr;
    delete pHost;
}

// Forgets the stamps and both owners but hides nothing and leaves m_bToolTipShown alone, which is
// why OnWindowRemoved calls HideToolTip first.
void Canvas::ResetToolTipTimes()
{
    m_hoverStart = checked_value<uint32_t>();
    m_lastHide = checked_value<uint32_t>();
    m_lastLeaveCheck = checked_value<uint32_t>();
    m_lastMousePos = checked_value<Point>();
    m_pToolTipOwner = nullptr;
    m_pToolTipLastOwner = nullptr;
}

Frame* Canvas::GetToolTipFrame()
{
    // The host is made on the first request. Until then TrackMouseForToolTip and UpdateToolTip
    // return at once.
    if (!m_toolTipHost.Get()) {
        Native::HostWindow* pHost = Native::CreateHostWindow(this, "ToolTip HostWindow", nullptr, nullptr);
        m_toolTipHost.Set(pHost);
        pHost->GetFrame()->SetPaintingEnabled(true);
        pHost->SetAccessible(false);
        Native::HostWindowStyle style;
        style.bBorderless = true;
        style.bPanel = false;
        style.bResizable = true;
        style.bMinimizable = true;
        style.bZoomable = true;
        style.bClosable = true;
        style.bReserved6 = false;
        style.bHideTitleButtons = false;
        // The rectangle is only a placeholder; ShowToolTip sets the real place and size each time.
        pHost->Create(nullptr, nullptr, "ToolTip HostWindow", Rect(0, 0, 0, 0), false, false, style, false);
    }
    return m_toolTipHost.Get()->GetFrame();
}

void Canvas::SetToolTipWindow(Window* pWindow)
{
    Native::HostWindow* pHost = m_toolTipHost.Get();
    // GetToolTipFrame must have made the host before; without it the call is dropped.
    if (!pHost)
        return;
    m_pToolTip = pWindow;
    ResetToolTipTimes();
    pHost->GetFrame()->SetClientWindow(pWindow);
}

void Canvas::HideToolTip()
{
    // Set ahead of the early return, because ShowToolTip reads it to learn whether a listener
    // called the tool-tip off.
    m_bToolTipHidden = true;
    Native::HostWindow* pHost = m_toolTipHost.Get();
    if (!m_pToolTip || !pHost)
        return;
    if (m_bToolTipShown) {
        pHost->Hide();
        m_bToolTipShown = false;
        // Stamped only when something was really on screen. It starts the short period in which
        // UpdateToolTip shows the next tool-tip without delay.
        m_lastHide = Now();
    }
    m_pToolTipOwner = nullptr;
    m_hoverStart = checked_value<uint32_t>();
    m_lastMousePos = checked_value<Point>();
}

void Canvas::TrackMouseForToolTip(Frame* pFrame, int nKind, const Point& position)
{
    Native::HostWindow* pHost = m_toolTipHost.Get();
    // Events over the tool-tip's own Frame are ignored; otherwise they would count as leaving the
    // owner and hide it.
    if (!pHost || pFrame == pHost->GetFrame())
        return;
    const bool bMove = nKind == 6;
    // The last owner gets no second tool-tip while the mouse stays inside it, for instance after a
    // click hid the first. Leaving it lifts that bar.
    if (m_pToolTipLastOwner && !Contains(m_pToolTipLastOwner->GetVisibleRectInFrame(), position))
        m_pToolTipLastOwner = nullptr;
    if (m_pToolTipOwner && (!bMove || !Contains(m_pToolTipOwner->GetVisibleRectInFrame(), position)))
        HideToolTip();
    // Anything but a move also ends the quick period, so the next tool-tip waits the full delay.
    if (!bMove)
        m_lastHide = checked_value<uint32_t>();
    // A repeated move at the same point does not restart the rest. After HideToolTip above it does
    // restart, since that cleared both the owner and the last position.
    if (!m_pToolTipOwner && (!bMove || !m_lastMousePos.IsValid() || !(m_lastMousePos.Get() == position)))
        m_hoverStart = Now();
    m_lastMousePos = position;
}

void Canvas::UpdateToolTip()
{
    Native::HostWindow* pHost = m_toolTipHost.Get();
    if (!m_pToolTip || !pHost)
        return;
    const uint32_t uNow = Now();
    uint32_t uDelay = m_uToolTipDelay;
    // The + 1 keeps the limit inclusive: with a quick delay of 100, a hide 100 ms ago still counts
    // and one 101 ms ago does not.
    if (m_lastHide.IsValid() && !HasElapsed(uNow, m_lastHide.Get(), m_uToolTipQuickDelay + 1))
        uDelay = 0;

    if (m_hoverStart.IsValid() && HasElapsed(uNow, m_hoverStart.Get(), uDelay)) {
        // Cleared before the search, so one rest gives one attempt, whether or not a window is
        // found.
        m_hoverStart = checked_value<uint32_t>();
        // The topmost native view picks the Frame, so a window that is none of the Canvas's own
        // suppresses the tool-tip when it lies over one.
        void* pView = Native::GetViewAtScreenPoint(Native::GetMouseScreenPosition());
        Frame* pFrame = nullptr;
        if (pView) {
            for (Frame* pCandidate : m_frames) {
                Native::HostWindow* pCandidateHost = pCandidate->GetHostWindow();
                if (pCandidateHost && pCandidateHost->GetNativeView() == pView) {
                    pFrame = pCandidate;
                    break;
                }
            }
        }
        if (!pFrame)
            return;
        const Point position = pFrame->GetMousePosition();
        uint32_t uCount = pFrame->GetTopLevelWindowCount();
        // With a focus indicator the last top-level window is left out of the search. This relies
        // on the indicator being last in the list.
        if (pFrame->GetFocusIndicator() && uCount > 0)
            --uCount;
        for (uint32_t u = uCount; u-- > 0;) {
            Window* pWindow = pFrame->GetTopLevelWindow(u);
            Window* pFound = nullptr;
            if (pWindow && pWindow->IsVisible() && FindToolTipWindow(pFrame, pWindow, position, pFound)) {
                ShowToolTip(pFound);
                break;
            }
        }
        // A listener may have taken the tool-tip away.
        if (!m_pToolTip)
            return;
    }

    // A session opened meanwhile (from a key, a timer, the host) holds the
    // owner off: its tool-tip would lie over the session's window.
    if (m_pToolTipOwner && Native::IsHeldOffByModalSession(m_pToolTipOwner))
        HideToolTip();

    // Looked at once a second at most, this catches a mouse that left without a further event
    // reaching TrackMouseForToolTip.
    if (m_pToolTipOwner &&
        (!m_lastLeaveCheck.IsValid() || HasElapsed(uNow, m_lastLeaveCheck.Get(), 1000))) {
        m_lastLeaveCheck = uNow;
        Rect rect = m_pToolTipOwner->GetVisibleRectInFrame();
        const Point origin = m_pToolTipOwner->GetFrame()->GetScreenPosition();
        rect = Rect(rect.left + origin.x, rect.right + origin.x, rect.top + origin.y, rect.bottom + origin.y);
        if (!Contains(rect, Native::GetMouseScreenPosition())) {
            HideToolTip();
            // Must follow HideToolTip, which clears the stamp. As the hide has just been stamped
            // too, a window now under the mouse can get its tool-tip without the full delay.
            m_hoverStart = uNow;
            m_pToolTipLastOwner = nullptr;
        }
    }
}

void Canvas::ShowToolTip(Window* pWindow)
{
    if (!m_pToolTip)
        return;
    m_bToolTipHidden = false;
    // A listener may set the text at the last moment, call HideToolTip to veto, or remove the
    // tool-tip window; the checks below handle the last two.
    pWindow->m_sigToolTipRequest(pWindow);
    const bool bHidden = m_bToolTipHidden;
    m_bToolTipHidden = false;
    if (bHidden || !m_pToolTip)
        return;
    m_pToolTipOwner = pWindow;
    m_pToolTipLastOwner = pWindow;
    // Comes before the size is read, as SetText fits the window to its lines. A tool-tip window of
    // another type is shown as it is.
    if (ToolTip* pToolTip = dynamic_cast<ToolTip*>(m_pToolTip))
        pToolTip->SetText(ToolTipTextOf(pWindow));
    const Point mouse = Native::GetMouseScreenPosition();
    const int nWidth = m_pToolTip->GetWidth();
    const int nHeight = m_pToolTip->GetHeight();
    // Starts 20 pixels below the mouse: at (100, 50), a size of 80 by 16 asks for 100 to 179
    // across and 70 to 85 down, before fitting.
    const Rect target =
        Native::FitRectToScreen(Rect(mouse.x, mouse.x + nWidth - 1, mouse.y + 20, mouse.y + 20 + nHeight - 1));
    Native::HostWindow* pHost = m_toolTipHost.Get();
    pHost->SetRect(target.left, target.top, target.GetWidth(), target.GetHeight());
    pHost->Activate(true, false);
    m_bToolTipShown = true;
}

// Searches depth first and topmost child first, so the innermost window with a text wins. When a
// child is refused the search goes on, and a parent's text can serve for children without one.
bool Canvas::FindToolTipWindow(Frame* pFrame, Window* pWindow, const Point& position, Window*& pFound)
{
    if (!pWindow || !Contains(pWindow->GetVisibleRectInFrame(), position))
        return false;
    for (unsigned u = pWindow->GetChildCount(); u-- > 0;) {
        Window* pChild = pWindow->GetChild(u);
        if (pChild && pChild->IsVisible() && FindToolTipWindow(pFrame, pChild, position, pFound))
            return true;
    }
    if (ToolTipTextOf(pWindow).IsEmpty())
        return false;
    // Nor for a window that a modal session keeps the user from.
    if (pWindow == m_pToolTipLastOwner || IsCoveredByDialog(pWindow, position) ||
        Native::IsHeldOffByModalSession(pWindow))
        return false;
    pFound = pWindow;
    return true;
}

// Climbs from the window to its top-level ancestor and, on each level, looks for a visible dialog
// listed later, thus lying above, that contains the point.
bool Canvas::IsCoveredByDialog(Window* pWindow, const Point& position)
{
    for (Window* w = pWindow; w; w = w->GetParent()) {
        std::vector<Window*> vSiblings;
        if (Window* pParent = w->GetParent()) {
            for (unsigned u = 0; u < pParent->GetChildCount(); ++u)
                vSiblings.push_back(pParent->GetChild(u));
        } else {
            Frame* pFrame = w->GetFrame();
            for (uint32_t u = 0; pFrame && u < pFrame->GetTopLevelWindowCount(); ++u)
                vSiblings.push_back(pFrame->GetTopLevelWindow(u));
        }
        const auto it = std::find(vSiblings.begin(), vSiblings.end(), w);
        // A window missing from its own sibling list counts as covered, so it gets no tool-tip.
        if (it == vSiblings.end())
            return true;
        for (auto above = it + 1; above != vSiblings.end(); ++above) {
            Window* pSibling = *above;
            if (pSibling->IsVisibleUpTo(nullptr) && dynamic_cast<Dialog::Base*>(pSibling) &&
                Contains(pSibling->GetVisibleRectInFrame(), position))
                return true;
        }
    }
    return false;
}

void Canvas::OnWindowRemoved(Window* pWindow)
{
    // Tests the whole subtree: when a panel goes, a button inside it may be the owner.
    if (IsWithin(m_pToolTipLastOwner, pWindow))
        m_pToolTipLastOwner = nullptr;
    if (IsWithin(m_pToolTipOwner, pWindow))
        HideToolTip();
    if (!IsWithin(m_pToolTip, pWindow))
        return;
    // Without the host (the Canvas going) only the pointer is dropped.
    if (Native::HostWindow* pHost = m_toolTipHost.Get()) {
        // Has to run while m_pToolTip is still set, since HideToolTip returns early without it.
        HideToolTip();
        pHost->GetFrame()->SetClientWindow(nullptr);
    }
    m_pToolTip = nullptr;
    ResetToolTipTimes();
}

} // namespace UI
