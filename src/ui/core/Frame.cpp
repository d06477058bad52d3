/*
 * Builds and tears down the drawing surface, orders its top-level windows, gathers dirty
 * rectangles and paints them. Invalidate merges areas into the dirty list and may ask the host for
 * an update; Paint(true) empties that list, draws each area back to front into the draw context
 * and hands the painted rectangles to the native view. The window pointers kept here are plain
 * ones, so OnWindowRemoved has to drop those to a leaving window before it is gone. Rectangles
 * have inclusive edges: a width of 10 runs from 0 to 9.
 */
#include "ui/core/Frame.h"

#include "base/Lcg.h"
#include "plugin/DrawingDiagnostics.h"
#include "ui/core/Canvas.h"
#include "ui/core/Design.h"
#include "ui/core/DialogBase.h"
#include "ui/core/LayoutFile.h"
#include "ui/native/HostWindow.h"
#include "ui/core/NativePlatform.h"
#include "ui/core/Window.h"
#include "ui/core/WindowAnimator.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/HotDraw.h"
#include "ui/native/AccessibilityServerRoot.h"

#include <algorithm>

namespace UI {

namespace {

// Texts cut by the texts painted again whole, and so on.
const int kCutTextRounds = 4;

// Widens before multiplying, so that large rectangles do not overflow: 100000 by 50000 gives
// 5,000,000,000, more than 32 bits hold.
uint64_t Area(const Rect& rect)
{
    if (rect.IsEmpty())
        return 0;
    return static_cast<uint64_t>(static_cast<uint32_t>(rect.GetWidth())) *
           static_cast<uint32_t>(rect.GetHeight());
}

// The flash colour of a hot-draw repaint: a red between 50 and 254.
uint32_t NextFrameFlashColor()
{
    // Static, so the sequence goes on from one repaint to the next instead of starting over. A
    // remainder of 0 gives 0xFF320000, one of 204 gives 0xFFFE0000.
    static Util::Lcg s_generator;
    return 0xFF000000u + ((50u + s_generator.NextInt() % 205u) << 16);
}

// Gives the process-wide text-only flag back when a paint ends, also by an
// exception.
class TextOnlyRestorer {
public:
    explicit TextOnlyRestorer(bool bTextOnly) : m_bTextOnly(bTextOnly) {}
    ~TextOnlyRestorer() { HotDraw::SetTextOnly(m_bTextOnly); }
    // A copy would set the flag a second time at its own end, so copying is ruled out.
    TextOnlyRestorer(const TextOnlyRestorer&) = delete;
    TextOnlyRestorer& operator=(const TextOnlyRestorer&) = delete;

private:
    bool m_bTextOnly;
};

} // namespace

// Registers with the Canvas first, then builds the helpers, and creates the focus indicator last,
// since that is the first window of this Frame. The Canvas must not be null. Painting stays
// disabled until SetPaintingEnabled.
Frame::Frame(Canvas* pCanvas, void* pNativeView, DrawContext* pDrawContext, const Point& position, const String&,
             const Rect& rect)
    : Object("Frame"),
      m_pCanvas(pCanvas),
      m_pNativeView(pNativeView),
      m_pDrawContext(pDrawContext),
      m_Size(rect.GetWidth(), rect.GetHeight()),
      m_Position(position),
      m_Rect(rect),
      m_DefaultColors(8, 0u)
{
    // The entries not set here stay 0.
    m_DefaultColors[0] = 0xFF000000u;
    m_DefaultColors[1] = 0xFFFFFFFFu;
    m_DefaultColors[6] = 0xFFFFFFFFu;
    m_pCanvas->AddFrame(this);
    m_pCanvas->InstallDefaultFont();
    // Both must exist before windows come and go: OnWindowRemoved uses the animator without a null
    // check, and Paint does the same with the design.
    m_pDesign.reset(new Design(this));
    m_pAnimator.reset(new WindowAnimator(this));
    // The hook may return null, so every use of the indicator has to allow for that.
    m_pFocusIndicator = m_pCanvas->GetCreationHooks().CreateFocusIndicator(this, nullptr);
    if (m_pFocusIndicator)
        m_pFocusIndicator->Hide();
    m_DirtyRects.assign(1, m_Rect);
}

// Deletes the windows in the body rather than leaving them to member destruction: the design, the
// animator and the role pointers still exist here, and OnWindowRemoved needs them while each
// window goes.
Frame::~Frame()
{
    if (!m_bClosing) {
        m_bClosing = true;
        if (m_pAccessibility)
            m_pAccessibility->Detach();
        m_pCaptureWindow = nullptr;
        // Windows leave the list alone while the Frame closes, so it can be
        // walked by index; detached children join it at the end.
        for (size_t u = 0; u < m_TopLevelWindows.size(); ++u) {
            // A window that does not go with its parent is skipped, not deleted.
            Window* pWindow = m_TopLevelWindows[u];
            if (pWindow->GetDeleteWithParent())
                delete pWindow;
        }
        m_pCanvas->RemoveFrame(this);
    }
}

boost::any Frame::ValueForKey(const String& key)
{
    return m_pCanvas->ValueForKey(key);
}

// The default takes nothing, so DispatchMouseEvent goes on to the dialog, the design and the
// windows. An override that returns true ends the dispatch there.
bool Frame::PreviewMouseEvent(int, const Point&, uint32_t, int)
{
    return false;
}

void Frame::AttachNativeView(void* pNativeView, DrawContext* pDrawContext)
{
    // Attaching the same pair again must not cost a full repaint.
    if (pNativeView == m_pNativeView && pDrawContext == m_pDrawContext)
        return;
    m_pNativeView = pNativeView;
    m_pDrawContext = pDrawContext;
    if (m_pDrawContext)
        m_pDrawContext->SetHostOffset(m_Position);
    // Replaces the list instead of merging, as the new target holds nothing painted so far.
    // Without a view the area just waits in the list.
    m_DirtyRects.assign(1, Rect(0, m_Size.x - 1, 0, m_Size.y - 1));
    if (m_pNativeView)
        RequestUpdate();
}

void Frame::SetPosition(const Point& position)
{
    m_Position = position;
    if (m_pDrawContext)
        m_pDrawContext->SetHostOffset(m_Position);
}

Point Frame::GetScreenPosition()
{
    return m_pNativeView ? Native::GetFrameScreenPosition(this) : Point();
}

Point Frame::GetMousePosition()
{
    return Native::GetMousePosition(this);
}

// The new rectangle and size must be stored before the client is resized and before Invalidate
// runs, because Invalidate clips against m_Rect: with the old one, a grown Frame would lose its
// new border area.
void Frame::Resize(const Rect& rect)
{
    const Rect newRect = rect.IsEmpty() ? Rect(0, 0, 0, 0) : rect;
    if (newRect == m_Rect)
        return;
    m_Rect = newRect;
    m_Size = Point(m_Rect.GetWidth(), m_Rect.GetHeight());
    if (m_pClientWindow) {
        // The client keeps its left and top; just its width and height follow the Frame.
        const Rect& clientRect = m_pClientWindow->GetRect();
        m_pClientWindow->SetRect(clientRect.left, clientRect.top, m_Size.x, m_Size.y);
    }
    Invalidate(Rect(0, m_Size.x - 1, 0, m_Size.y - 1), true);
}

// Marks nothing dirty, so a new colour shows where something is painted afterwards.
void Frame::SetBackgroundColor(const checked_value<uint32_t>& color)
{
    m_BackgroundColor = color.m_val;
    m_bFillBackground = color.m_bValid;
}

// The new window goes on top, then the indicator is lifted over it again. HitTestTopLevel relies
// on that order when it leaves out the last entry.
void Frame::AddTopLevelWindow(Window* pWindow)
{
    m_TopLevelWindows.push_back(pWindow);
    RaiseTopLevelWindow(m_pFocusIndicator, nullptr);
}

// Puts the window directly above the sibling, or on top when the sibling is null or not in the
// list. From A, B, C, raising A over B gives B, A, C; raising A without a sibling gives B, C, A. A
// window that is not listed changes nothing.
void Frame::RaiseTopLevelWindow(Window* pWindow, Window* pSibling)
{
    auto it = std::find(m_TopLevelWindows.begin(), m_TopLevelWindows.end(), pWindow);
    if (!pWindow || it == m_TopLevelWindows.end())
        return;
    m_TopLevelWindows.erase(it);
    // Looked up after the erase, which invalidates iterators. A sibling equal to the window itself
    // is no longer found and counts as none.
    auto itSibling = pSibling ? std::find(m_TopLevelWindows.begin(), m_TopLevelWindows.end(), pSibling)
                              : m_TopLevelWindows.end();
    m_TopLevelWindows.insert(itSibling == m_TopLevelWindows.end() ? itSibling : itSibling + 1, pWindow);
    // The condition also ends the recursion: the inner call raises the indicator and stops.
    if (pWindow != m_pFocusIndicator)
        RaiseTopLevelWindow(m_pFocusIndicator, nullptr);
}

// Puts the window directly below the sibling, or at the bottom without one: from A, B, C, lowering
// C under B gives A, C, B. An insert before an existing entry cannot pass the last one, so another
// window lowered here leaves the indicator on top.
void Frame::LowerTopLevelWindow(Window* pWindow, Window* pSibling)
{
    auto it = std::find(m_TopLevelWindows.begin(), m_TopLevelWindows.end(), pWindow);
    if (!pWindow || it == m_TopLevelWindows.end())
        return;
    m_TopLevelWindows.erase(it);
    auto itSibling = pSibling ? std::find(m_TopLevelWindows.begin(), m_TopLevelWindows.end(), pSibling)
                              : m_TopLevelWindows.end();
    m_TopLevelWindows.insert(itSibling == m_TopLevelWindows.end() ? m_TopLevelWindows.begin() : itSibling,
                             pWindow);
}

Window* Frame::GetTopLevelWindow(uint32_t uIndex) const
{
    return uIndex < m_TopLevelWindows.size() ? m_TopLevelWindows[uIndex] : nullptr;
}

// Searches the top level without descending into children. With equal names the lowest in paint
// order wins.
Window* Frame::FindTopLevelWindow(const String& name) const
{
    for (Window* pWindow : m_TopLevelWindows) {
        if (pWindow->GetName() == name)
            return pWindow;
    }
    return nullptr;
}

// A null role answers false, so callers may pass any role pointer unchecked.
bool Frame::IsGoing(const Window* pRole, const Window* pWindow, bool bDescendants)
{
    return pRole && (pRole == pWindow || (bDescendants && pRole->IsDescendantOf(pWindow, false)));
}

// Must run while the window can still answer for its parents, since IsGoing walks up the tree from
// each role. With bLeavesFrame false just the window itself loses focus and capture, and the
// lasting roles such as client and tab order stay.
void Frame::OnWindowRemoved(Window* pWindow, bool bLeavesFrame)
{
    m_pCanvas->OnWindowRemoved(pWindow);
    if (m_pDesign)
        m_pDesign->OnWindowRemoved(pWindow, bLeavesFrame);
    if (m_pAccessibility)
        m_pAccessibility->OnWindowRemoved(pWindow);
    m_pAnimator->CancelAnimationsOfWindow(pWindow, bLeavesFrame);
    // Clears the focus directly instead of through SetFocus, so no other window is focused and no
    // focus-change hooks run for a window on its way out.
    if (IsGoing(m_pFocusWindow, pWindow, bLeavesFrame)) {
        m_pFocusWindow->ClearFocusState();
        m_pFocusWindow = nullptr;
    }
    if (IsGoing(m_pCaptureWindow, pWindow, bLeavesFrame))
        ReleaseMouseCapture();
    // Descendants count here even if the window stays: DispatchMouseEvent reads this pointer after
    // the handlers have run.
    if (IsGoing(m_pCursorTarget, pWindow, true))
        m_pCursorTarget = nullptr;
    if (bLeavesFrame) {
        // Walks backwards so that erasing an entry does not shift those still to be checked; the
        // size is tested again after each removal.
        for (size_t k = m_Timers.size(); k-- > 0;) {
            if (k < m_Timers.size() && IsGoing(m_Timers[k].m_pTarget, pWindow, true))
                RemoveTimerAt(k);
        }
        if (IsGoing(m_pClientWindow, pWindow, true))
            m_pClientWindow = nullptr;
        if (IsGoing(m_pMainWindow, pWindow, true))
            m_pMainWindow = nullptr;
        if (IsGoing(m_pContextMenu, pWindow, true))
            m_pContextMenu = nullptr;
        if (IsGoing(m_pFocusIndicator, pWindow, true))
            m_pFocusIndicator = nullptr;
        if (IsGoing(m_pActiveDialog, pWindow, true))
            m_pActiveDialog = nullptr;
        m_TabOrder.erase(std::remove_if(m_TabOrder.begin(), m_TabOrder.end(),
                                        [pWindow](Window* pEntry) { return IsGoing(pEntry, pWindow, true); }),
                         m_TabOrder.end());
    }
    // During closing the destructor walks this list by index, so entries must stay in place then.
    if (!m_bClosing && !pWindow->GetParent())
        m_TopLevelWindows.erase(std::remove(m_TopLevelWindows.begin(), m_TopLevelWindows.end(), pWindow),
                                m_TopLevelWindows.end());
}

// A second client is ignored rather than swapped in: the caller has to clear the first with null.
// Passing the current client again sizes it to the Frame once more.
void Frame::SetClientWindow(Window* pWindow)
{
    if (m_pClientWindow && pWindow && pWindow != m_pClientWindow)
        return;
    m_pClientWindow = pWindow;
    if (m_pClientWindow)
        m_pClientWindow->SetRect(0, 0, m_Size.x, m_Size.y);
}

// Null entries are kept; MoveFocus steps over them. A focused window that is missing from the new
// chain keeps the focus as long as it and its ancestors are visible.
void Frame::SetTabOrder(const std::vector<Window*>& vTabOrder)
{
    m_TabOrder = vTabOrder;
    for (Window*& pEntry : m_TabOrder) {
        if (pEntry && pEntry->GetFocusTarget())
            pEntry = pEntry->GetFocusTarget();
    }
    if (m_pFocusWindow && !m_pFocusWindow->IsVisibleUpTo(nullptr))
        SetFocus(nullptr);
}

// Passing null also sends the old window its LeftUp, which ReleaseMouseCapture does not.
void Frame::SetMouseCapture(Window* pWindow)
{
    if (pWindow == m_pCaptureWindow)
        return;
    if (Window* pPrevious = m_pCaptureWindow)
        pPrevious->LeftUp(Point(0, 0), 0);
    m_pCaptureWindow = pWindow;
    // Taken by a press, it waits for that press's release.
    m_nCaptureRelease = -1;
    // m_nMouseKind is the event being dispatched right now. A capture taken in a left press or
    // double click (0, 2) waits for kind 1, in a right one (3, 5) for kind 4; outside a mouse
    // event it stays -1 and no release is awaited.
    if (pWindow && (m_nMouseKind == 0 || m_nMouseKind == 2))
        m_nCaptureRelease = 1;
    else if (pWindow && (m_nMouseKind == 3 || m_nMouseKind == 5))
        m_nCaptureRelease = 4;
}

// Without a host window this does nothing, and the dirty list keeps its areas for a later paint.
void Frame::RequestUpdate()
{
    if (m_pHostWindow)
        m_pHostWindow->RequestUpdate();
}

// Joins the area with each dirty rectangle that overlaps or touches it, unless the union would
// cover too much clean surface. The first match takes the union; later matches are folded into it
// and erased. Entries may still overlap afterwards, in which case Paint draws the shared part
// twice.
void Frame::Invalidate(const Rect& rect, bool bUpdateNow)
{
    // Windows destroyed with a closing Frame have nothing left to show.
    if (m_bClosing)
        return;
    const Rect clipped = Rect::Intersect(rect, m_Rect);
    if (clipped.IsEmpty())
        return;
    const uint64_t uClippedArea = Area(clipped);
    int nTarget = -1;
    std::vector<size_t> vMerged;
    for (size_t u = 0; u < m_DirtyRects.size(); ++u) {
        const Rect& dirty = m_DirtyRects[u];
        // Grown by one pixel so that neighbours count as touching: 0 to 9 and 10 to 19 share no
        // pixel, but 10 lies inside the grown rectangle.
        const Rect grown(dirty.left - 1, dirty.right + 1, dirty.top - 1, dirty.bottom + 1);
        if (Rect::Intersect(grown, clipped).IsEmpty())
            continue;
        const Rect merged = Rect::Union(dirty, clipped);
        // Merges if the union stays below twice the two areas together. Two 10 by 10 squares side
        // by side give 200 against 400 and merge; a 100 by 1 row and a 1 by 100 column from the
        // same corner give 10000 against 400 and stay apart.
        if (!(Area(merged) < 2 * (Area(dirty) + uClippedArea)))
            continue;
        if (nTarget < 0) {
            m_DirtyRects[u] = merged;
            nTarget = static_cast<int>(u);
        } else {
            m_DirtyRects[nTarget] = Rect::Union(m_DirtyRects[nTarget], dirty);
            vMerged.push_back(u);
        }
    }
    if (nTarget < 0) {
        m_DirtyRects.push_back(clipped);
    } else {
        // Erased from the back so that the smaller indices stay right. All of them lie behind
        // nTarget, which therefore does not move.
        for (auto it = vMerged.rbegin(); it != vMerged.rend(); ++it)
            m_DirtyRects.erase(m_DirtyRects.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    if (m_pNativeView) {
        if (m_pHostWindow)
            m_pHostWindow->InvalidateRect(clipped);
        if (bUpdateNow)
            RequestUpdate();
    }
}

// Returns with the dirty list untouched when there is no draw context or painting is disabled, so
// nothing is lost until painting is possible. A paint that is not from the view shows no flash and
// leaves the remembered diagnostics alone, so that the next view paint still notices a change.
void Frame::Paint(bool bFromView)
{
    if (m_DirtyRects.empty() || !m_pDrawContext || !m_bPaintingEnabled)
        return;
    const bool bFlash = HotDraw::IsActive();
    const int32_t nMode = static_cast<int32_t>(DrawingDiagnostics::GetHotDrawMode());
    const bool bTextOnly = HotDraw::IsTextOnly();
    TextOnlyRestorer restorer(bTextOnly);
    bool bPaintFlash = false;
    if (bFromView && bFlash == m_bHotDrawFlash && nMode == m_nHotDrawMode && bTextOnly == m_bHotDrawTextOnly) {
        bPaintFlash = bFlash;
    } else {
        if (bFromView) {
            // A changed diagnostic repaints everything once, without flashing.
            m_bHotDrawFlash = bFlash;
            m_nHotDrawMode = nMode;
            m_bHotDrawTextOnly = bTextOnly;
            m_DirtyRects.assign(1, m_Rect);
        }
        // Such a paint draws everything, not just texts; the restorer puts the flag back on
        // return.
        HotDraw::SetTextOnly(false);
    }

    // Worked on as a copy and cleared before drawing: an Invalidate made by a window while it
    // paints then lands in the list for the next paint instead of being wiped out.
    const std::vector<Rect> vRects = m_DirtyRects;
    if (bFromView)
        m_DirtyRects.clear();
    DrawContext& dc = *m_pDrawContext;
    const int32_t nWidth = m_Rect.GetWidth();
    const int32_t nHeight = m_Rect.GetHeight();
    dc.Resize(Point(nWidth, nHeight));
    const Rect surface(0, nWidth - 1, 0, nHeight - 1);
    auto paintArea = [&](const Rect& dirty) {
        // Dirty rectangles may date from before a Resize, so they are cut to the present surface.
        const Rect area = Rect::Intersect(dirty, surface);
        dc.SetClipRect(area);
        dc.SetShapeBounds(checked_value<Rect>(surface));
        dc.SetPaintArea(checked_value<Rect>(area));
        dc.SetOrigin(Point(0, 0));
        if (m_bFillBackground)
            dc.FillRect(area, 1, m_BackgroundColor, 255);
        for (size_t u = 0; u < m_TopLevelWindows.size(); ++u) {
            Window* pWindow = m_TopLevelWindows[u];
            if (pWindow->IsVisible() && !Rect::Intersect(pWindow->GetFrameRect(), area).IsEmpty() &&
                pWindow->GetEffectiveAlpha() != 0)
                Window::PaintChild(dc, pWindow);
        }
        // Painting the windows may have moved clip and origin, so both are set again. The flash
        // comes last, over the windows.
        if (bPaintFlash && !bTextOnly) {
            dc.SetClipRect(area);
            dc.SetOrigin(Point(0, 0));
            dc.FillRect(area, 1, NextFrameFlashColor(), 255);
        }
    };
    // Drops what earlier drawing left, so that the cuts taken below belong to this paint.
    dc.TakeCutTexts();
    std::vector<Rect> vPainted = vRects;
    for (const Rect& dirty : vRects)
        paintArea(dirty);
    // A text a rectangle cut took the brightness under its part only: it is
    // painted again whole, as a repaint of everything paints it. A text that
    // this cuts in turn is painted together with it, so that two texts over
    // each other end whole (a few rounds at most).
    std::vector<Rect> vCut = dc.TakeCutTexts();
    for (int nRound = 0; nRound < kCutTextRounds && !vCut.empty(); ++nRound) {
        std::vector<Rect> vNext;
        for (const Rect& cut : vCut) {
            paintArea(cut);
            // Recorded too, because a cut text can reach beyond the dirty rectangles and its whole
            // area has to get to the view.
            vPainted.push_back(cut);
            for (const Rect& again : dc.TakeCutTexts())
                vNext.push_back(Rect::Union(again, cut));
        }
        vCut.swap(vNext);
    }
    dc.TakeCutTexts();
    // The limits were set per area and must not reach into the overlay or later drawing.
    dc.SetShapeBounds(checked_value<Rect>());
    dc.SetPaintArea(checked_value<Rect>());
    m_pDesign->Update();
    if (m_pDesign->IsActive()) {
        dc.SetClipRect(surface);
        dc.SetOrigin(Point(0, 0));
        m_pDesign->PaintOverlay(dc);
    }
    dc.BlitRects(vPainted, m_pNativeView, m_pHostWindow ? m_pHostWindow->GetNativeHandle() : nullptr);
    // True after a paint that kept the list, or when drawing made new areas dirty; either way the
    // view has to paint again.
    if (!m_DirtyRects.empty() && m_pNativeView)
        RequestUpdate();
}

// Paints the waiting dirty rectangles along with this one. The rectangle is appended unmerged and
// stays listed, so the next paint from the view covers it again.
void Frame::PaintRectNow(const Rect& rect)
{
    const Rect clipped = Rect::Intersect(rect, m_Rect);
    if (!clipped.IsEmpty())
        m_DirtyRects.push_back(clipped);
    Paint(false);
}

bool Frame::SaveLayoutFile(const FolderPath& folder)
{
    if (m_LayoutName.IsEmpty() || folder.IsEmpty())
        return false;
    return LayoutFile::Write(folder, LayoutFile::MakeFileName(m_pCanvas->GetLayoutFolder(), m_LayoutName),
                             this, nullptr, false);
}

bool Frame::LoadLayoutFile()
{
    if (m_LayoutName.IsEmpty())
        return false;
    return LayoutFile::Read(FolderPath(), LayoutFile::MakeFileName(m_pCanvas->GetLayoutFolder(), m_LayoutName),
                            this, nullptr);
}

// Updates at once so that the change does not wait for the next Paint, which updates the design as
// well.
void Frame::SetDesignModeSuppressed(bool bSuppressed)
{
    m_pDesign->SetSuppressed(bSuppressed);
    m_pDesign->Update();
}

bool Frame::IsDesignModeSuppressed() const
{
    return m_pDesign->IsSuppressed();
}

} // namespace UI
