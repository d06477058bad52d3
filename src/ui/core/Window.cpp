/*
 * Keeps the tree of windows inside a Frame: links, stacking, geometry, visibility, focus,
 * transparency, painting and cursors. Rectangles are relative to the parent, while the origin in
 * the Frame and the group alpha are cached in each window, so a change is pushed down the subtree
 * at once. Child lists run from back to front; painting follows that order and the stacking calls
 * rearrange it. Visible changes end in Invalidate, which hands the Frame an area in Frame
 * coordinates. A window belongs to its parent's list or to the Frame's top-level list, and
 * SetParent moves it between them.
 */
#include "ui/core/Window.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/LayoutFile.h"
#include "ui/core/NativePlatform.h"
#include "ui/core/TestAutomation.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/AccessibilityServerRoot.h"

#include <boost/any.hpp>

#include <algorithm>
#include <iterator>

namespace UI {

namespace {

uint8_t ClampAlpha(int nValue)
{
    return static_cast<uint8_t>(std::min(255, std::max(0, nValue)));
}

// Rectangles may come from layout files with any values; the edges wrap
// instead of overflowing.
Rect RectFromSize(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
    // Edges are inclusive: start 10 and size 5 end at 14, and size 0 ends at 9, before the start,
    // which makes the rectangle empty. The unsigned arithmetic makes the wrap defined.
    const auto edge = [](int32_t nStart, int32_t nSize) {
        return static_cast<int32_t>(static_cast<uint32_t>(nStart) + static_cast<uint32_t>(nSize) - 1u);
    };
    return Rect(x, edge(x, nWidth), y, edge(y, nHeight));
}

Rect Offset(const Rect& rect, const Point& by)
{
    return Rect(static_cast<int32_t>(static_cast<uint32_t>(rect.left) + static_cast<uint32_t>(by.x)),
                static_cast<int32_t>(static_cast<uint32_t>(rect.right) + static_cast<uint32_t>(by.x)),
                static_cast<int32_t>(static_cast<uint32_t>(rect.top) + static_cast<uint32_t>(by.y)),
                static_cast<int32_t>(static_cast<uint32_t>(rect.bottom) + static_cast<uint32_t>(by.y)));
}

bool Contains(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

} // namespace

// The Frame must not be null, as its default colour is read at once; a null parent makes a
// top-level window.
Window::Window(Frame* pFrame, Window* pParent, const String& name)
    : Object(name), m_pFrame(pFrame), m_pParent(pParent), m_color(pFrame->GetDefaultColor(2))
{
    // The parent's OnChildAdded runs from here, before the constructor of any subclass, so it must
    // not treat the child as its final type.
    AttachTo(m_pParent);
    RecomputeAlphas(m_pParent ? m_pParent->m_uGroupAlpha : 255);
    RecomputeOrigins();
}

Window::~Window()
{
    if (m_bDestroying)
        return;
    if (m_bVisible)
        Invalidate(GetFrameRect(), true, false);
    // Children being deleted see this flag and leave the list alone, which keeps the loop's
    // indexes valid.
    m_bDestroying = true;
    // The list does not shrink while this runs: each entry is nulled instead.
    for (size_t u = 0; u < m_children.size(); ++u) {
        Window* pChild = m_children[u];
        if (!pChild)
            continue;
        // A child not owned by its parent survives as a top-level window of the same Frame.
        // SetParent also sees the flag and does not touch this list.
        if (pChild->m_bDeleteWithParent)
            delete pChild;
        else
            pChild->SetParent(nullptr, nullptr);
        m_children[u] = nullptr;
    }
    if (m_pParent && !m_pParent->m_bDestroying) {
        DetachFromParent();
        m_pParent->OnChildRemoved(this);
    }
    // Comes last and passes true, as SetParent does for a window leaving its Frame, so that the
    // Frame drops its references to it.
    m_pFrame->OnWindowRemoved(this, true);
}

void Window::AttachTo(Window* pParent)
{
    m_pFrame->OnWindowCreated(this);
    if (pParent) {
        pParent->m_children.push_back(this);
        pParent->m_childrenByName.emplace(GetName(), this);
        pParent->OnChildAdded(this);
    } else {
        m_pFrame->AddTopLevelWindow(this);
    }
}

void Window::SetName(const String& name)
{
    // The old entry must go before SetObjectName, while GetName still gives the old name.
    if (m_pParent) {
        const auto it = m_pParent->m_childrenByName.find(GetName());
        // The name may be mapped to a sibling of the same name; that entry stays.
        if (it != m_pParent->m_childrenByName.end() && it->second == this)
            m_pParent->m_childrenByName.erase(it);
    }
    SetObjectName(name);
    if (m_pParent)
        m_pParent->m_childrenByName.emplace(name, this);
}

void Window::DetachFromParent()
{
    std::vector<Window*>& vSiblings = m_pParent->m_children;
    // A window is listed once; from the back, so that a parent emptied last
    // child first does it in time linear in its children.
    const auto it = std::find(vSiblings.rbegin(), vSiblings.rend(), this);
    // A reverse iterator's base lies one past its element, hence the step before taking it: for
    // the last of three children, base is the end and the stepped base is index 2.
    if (it != vSiblings.rend())
        vSiblings.erase(std::next(it).base());
    // Also when the entry is a namesake's: the name leaves with either.
    m_pParent->m_childrenByName.erase(GetName());
}

void Window::Paint(DrawContext& dc)
{
    const Rect area = GetPaintRect(dc);
    // Goes by index, so that a child added during painting does not break the loop. Later children
    // are painted over earlier ones.
    for (size_t u = 0; u < m_children.size(); ++u) {
        Window* pChild = m_children[u];
        if (pChild && ShouldPaintChild(pChild, area))
            PaintChild(dc, pChild);
    }
}

// Paints one child in its own coordinates, clipped to its parent and itself. Since Paint calls
// nest, the clip coming in is already narrowed by the outer levels.
void Window::PaintChild(DrawContext& dc, Window* pChild)
{
    // Restores the context and the paint stack also when painting throws.
    class Scope {
    public:
        // Saves the clip, bounds and origin before PaintChild changes them, then pushes the child;
        // the destructor undoes both.
        Scope(DrawContext& dc, Window* pChild)
            : m_dc(dc), m_pChild(pChild), m_savedClip(dc.GetClipRect()), m_savedBounds(dc.GetShapeBounds()),
              m_savedOrigin(dc.GetOrigin())
        {
            m_pChild->GetFrame()->GetCanvas()->PushPaintingWindow(m_pChild);
        }
        ~Scope()
        {
            m_dc.SetClipRect(m_savedClip);
            m_dc.SetShapeBounds(m_savedBounds);
            m_dc.SetOrigin(m_savedOrigin);
            m_pChild->GetFrame()->GetCanvas()->PopPaintingWindow(m_pChild);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        const Rect& GetSavedClip() const { return m_savedClip; }
        const checked_value<Rect>& GetSavedBounds() const { return m_savedBounds; }

    private:
        DrawContext& m_dc;
        Window* m_pChild;
        Rect m_savedClip;
        checked_value<Rect> m_savedBounds;
        Point m_savedOrigin;
    };

    Scope scope(dc, pChild);
    Rect clip = scope.GetSavedClip();
    // Without shape bounds set so far, the current clip serves as the starting value.
    Rect bounds = scope.GetSavedBounds().IsValid() ? scope.GetSavedBounds().Get() : clip;
    if (pChild->m_pParent) {
        clip = Rect::Intersect(clip, pChild->m_pParent->GetFrameRect());
        bounds = Rect::Intersect(bounds, pChild->m_pParent->GetFrameRect());
    }
    dc.SetOrigin(pChild->m_origin);
    // With a clip of 0 to 99, a parent at 10 to 50 and a child at 40 to 80, only 40 to 50 can be
    // painted.
    dc.SetClipRect(Rect::Intersect(clip, pChild->GetFrameRect()));
    dc.SetShapeBounds(checked_value<Rect>(Rect::Intersect(bounds, pChild->GetFrameRect())));
    pChild->Paint(dc);
}

bool Window::ShouldPaintChild(Window* pChild, const Rect& area) const
{
    // Skipping a child skips its whole subtree, as descendants are painted from its Paint. So an
    // effective alpha of 0 hides them too, although SetAlpha does not change theirs.
    return pChild->m_bVisible && !Rect::Intersect(pChild->GetFrameRect(), area).IsEmpty() &&
           pChild->m_uEffectiveAlpha != 0;
}

Rect Window::GetPaintRect(DrawContext& dc) const
{
    return Rect::Intersect(dc.GetClipRect(), GetFrameRect());
}

void Window::Focus()
{
    // Only the window's own flags count here; a hidden or disabled ancestor does not stop the
    // call.
    if (m_bVisible && m_bEnabled)
        m_pFrame->SetFocus(this);
}

Rect Window::GetFocusRect()
{
    return GetFrameRect();
}

bool Window::GetAutomationInfo(const String& request, TestAutomation::RequestReader&,
                               TestAutomation::ReplyWriter& reply)
{
    const Point framePosition = m_pFrame->GetScreenPosition();
    const int32_t x = framePosition.x + m_origin.x;
    const int32_t y = framePosition.y + m_origin.y;
    if (request == "Info") {
        reply.AddInteger(x, "screen-x");
        reply.AddInteger(y, "screen-y");
        reply.AddInteger(GetWidth(), "width");
        reply.AddInteger(GetHeight(), "height");
        reply.AddBoolean(m_bVisible, "visible");
        reply.AddBoolean(m_bEnabled, "enabled");
        reply.AddBoolean(m_bFocused, "focused");
        return true;
    }
    if (request == "GetScreenPos") {
        reply.AddInteger(x, "x");
        reply.AddInteger(y, "y");
        return true;
    }
    // False tells the caller that the request is not one answered here.
    return false;
}

bool Window::LeftDown(const Point&, unsigned)
{
    return false;
}

bool Window::LeftUp(const Point&, unsigned)
{
    return false;
}

bool Window::LeftDblClk(const Point& point, unsigned uFlags)
{
    // A window that handles only LeftDown thus still acts on the second press of a fast pair.
    return LeftDown(point, uFlags);
}

bool Window::RightDown(const Point&, unsigned)
{
    return false;
}

bool Window::RightUp(const Point&, unsigned)
{
    return false;
}

bool Window::RightDblClk(const Point& point, unsigned uFlags)
{
    return RightDown(point, uFlags);
}

bool Window::Move(const Point&, unsigned)
{
    return false;
}

bool Window::Wheel(const Point&, int, unsigned)
{
    return false;
}

bool Window::KeyDown(int, unsigned, bool)
{
    return false;
}

bool Window::KeyUp(int, unsigned)
{
    return false;
}

bool Window::Char(int8_t, unsigned, bool)
{
    return false;
}

Window* Window::FindChild(const String& name) const
{
    const auto it = m_childrenByName.find(name);
    return it != m_childrenByName.end() ? it->second : nullptr;
}

bool Window::HasChild(const Window* pWindow) const
{
    return pWindow && std::find(m_children.begin(), m_children.end(), pWindow) != m_children.end();
}

bool Window::IsAncestorOf(const Window* pWindow, bool bIncludeSelf) const
{
    // Walks up from pWindow rather than down through this subtree, so the cost is the depth of the
    // tree. A null window gives false.
    return pWindow && pWindow->IsDescendantOf(this, bIncludeSelf);
}

bool Window::IsDescendantOf(const Window* pWindow, bool bIncludeSelf) const
{
    if (!pWindow)
        return false;
    if (bIncludeSelf && pWindow == this)
        return true;
    for (const Window* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->m_pParent) {
        if (pAncestor == pWindow)
            return true;
    }
    return false;
}

// Moves the window with its subtree. A refused move returns silently and leaves everything as it
// was. The rectangle is kept, so the same numbers now count from the new parent.
void Window::SetParent(Window* pNewParent, Frame* pNewFrame)
{
    // Without a Frame given, the new parent's is taken; without a parent either, the window stays
    // in its own.
    if (!pNewFrame)
        pNewFrame = pNewParent ? pNewParent->m_pFrame : m_pFrame;
    if (pNewParent == m_pParent && pNewFrame == m_pFrame)
        return;
    if (pNewParent && pNewParent->m_pFrame != pNewFrame)
        return;
    // A window under itself would make the tree a loop.
    if (pNewParent && pNewParent->IsDescendantOf(this, true))
        return;
    // Has to run before detaching, while the area being left can still be computed from the old
    // origin.
    Invalidate();
    Frame* pOldFrame = m_pFrame;
    // A parent under destruction walks its list by index and nulls the entry itself, so it must
    // not be shortened here.
    if (m_pParent && !m_pParent->m_bDestroying) {
        DetachFromParent();
        m_pParent->OnChildRemoved(this);
    }
    // Leaving the Frame drops the window's subtree from the old Frame's
    // roles, the tab order included.
    pOldFrame->OnWindowRemoved(this, pNewFrame != pOldFrame);
    // The Frame is switched before AttachTo, which registers the window with m_pFrame.
    SetFrameOfSubtree(pNewFrame);
    m_pParent = pNewParent;
    AttachTo(m_pParent);
    // A new top-level window inherits the full group alpha again.
    RecomputeAlphas(m_pParent ? m_pParent->m_uGroupAlpha : 255);
    RecomputeOrigins();
}

void Window::SetFrameOfSubtree(Frame* pFrame)
{
    m_pFrame = pFrame;
    for (Window* pChild : m_children) {
        if (pChild)
            pChild->SetFrameOfSubtree(pFrame);
    }
}

// Moves the window directly above pSibling, or to the top without one: in A, B, C, raising A over
// B gives B, A, C. A pSibling that is not in the list also means the top.
void Window::BringToFront(Window* pSibling)
{
    if (!m_pParent) {
        m_pFrame->RaiseTopLevelWindow(this, pSibling);
    } else {
        std::vector<Window*>& vSiblings = m_pParent->m_children;
        auto it = std::find(vSiblings.begin(), vSiblings.end(), this);
        if (it == vSiblings.end())
            return;
        vSiblings.erase(it);
        // Looked up only after the erase, which invalidates iterators behind the removed entry.
        auto itSibling = pSibling ? std::find(vSiblings.begin(), vSiblings.end(), pSibling) : vSiblings.end();
        vSiblings.insert(itSibling == vSiblings.end() ? vSiblings.end() : itSibling + 1, this);
    }
    Invalidate();
    if (pSibling)
        pSibling->Invalidate();
}

// The mirror of BringToFront: in A, B, C, lowering C below B gives A, C, B, and without a sibling
// C goes to the very back.
void Window::SendToBack(Window* pSibling)
{
    if (!m_pParent) {
        m_pFrame->LowerTopLevelWindow(this, pSibling);
    } else {
        std::vector<Window*>& vSiblings = m_pParent->m_children;
        auto it = std::find(vSiblings.begin(), vSiblings.end(), this);
        if (it == vSiblings.end())
            return;
        vSiblings.erase(it);
        auto itSibling = pSibling ? std::find(vSiblings.begin(), vSiblings.end(), pSibling) : vSiblings.end();
        vSiblings.insert(itSibling == vSiblings.end() ? vSiblings.begin() : itSibling, this);
    }
    Invalidate();
    if (pSibling)
        pSibling->Invalidate();
}

// Relies on the parent's origin being up to date and therefore works from the top down: left 5 in
// a parent at 100 gives 105.
void Window::RecomputeOrigins()
{
    m_origin = Point(m_rect.left, m_rect.top);
    if (m_pParent) {
        m_origin.x = static_cast<int32_t>(static_cast<uint32_t>(m_origin.x) + static_cast<uint32_t>(m_pParent->m_origin.x));
        m_origin.y = static_cast<int32_t>(static_cast<uint32_t>(m_origin.y) + static_cast<uint32_t>(m_pParent->m_origin.y));
    }
    for (Window* pChild : m_children) {
        if (pChild)
            pChild->RecomputeOrigins();
    }
}

// Alphas combine by adding and subtracting 255, not by multiplying. Inherited 200 with opacity 155
// gives a group alpha of 100; an own alpha of 205 then gives an effective 50. Children receive the
// group alpha only, so the opacity passes down and the own alpha does not.
void Window::RecomputeAlphas(uint8_t uInherited)
{
    m_uGroupAlpha = ClampAlpha(uInherited + m_uOpacity - 255);
    m_uEffectiveAlpha = ClampAlpha(m_uAlpha + m_uGroupAlpha - 255);
    for (Window* pChild : m_children) {
        if (pChild)
            pChild->RecomputeAlphas(m_uGroupAlpha);
    }
}

// Takes the position relative to the parent. A locked width or height keeps its present value
// whatever is passed in.
void Window::SetRect(int x, int y, int nWidth, int nHeight)
{
    if (m_bWidthLocked)
        nWidth = GetWidth();
    if (m_bHeightLocked)
        nHeight = GetHeight();
    const bool bMoved = x != m_rect.left || y != m_rect.top;
    if (!bMoved && nWidth == GetWidth() && nHeight == GetHeight())
        return;
    // Read before m_rect changes, because the old area has to be repainted too.
    const Rect oldRect = GetFrameRect();
    m_rect = RectFromSize(x, y, nWidth, nHeight);
    // A change of size alone leaves the origins of the subtree as they are, so the walk is saved.
    if (bMoved)
        RecomputeOrigins();
    if (m_bFocused || m_bFocusWithin)
        m_pFrame->UpdateFocusIndicator(false);
    // Runs for hidden windows as well, so that a subclass can keep its layout current before it is
    // shown.
    OnRectChanged();
    if (!m_bVisible)
        return;
    const Rect newRect = GetFrameRect();
    // Overlapping areas are repainted as one; separate ones one by one, so that a long move does
    // not repaint everything between.
    if (!Rect::Intersect(oldRect, newRect).IsEmpty()) {
        Invalidate(Rect::Union(oldRect, newRect), true, false);
    } else {
        Invalidate(oldRect, true, false);
        Invalidate(newRect, true, false);
    }
}

void Window::SetRectInFrame(int x, int y, int nWidth, int nHeight)
{
    if (m_pParent) {
        // Turns Frame coordinates into the parent's: x = 105 under a parent at 100 becomes 5.
        x = static_cast<int>(static_cast<uint32_t>(x) - static_cast<uint32_t>(m_pParent->m_origin.x));
        y = static_cast<int>(static_cast<uint32_t>(y) - static_cast<uint32_t>(m_pParent->m_origin.y));
    }
    SetRect(x, y, nWidth, nHeight);
}

// Lifts the lock so that SetRect accepts the width, then locks it for good, even if it did not
// change. After SetWidth(80), a SetRect asking for 200 stays 80 wide.
void Window::SetWidth(int nWidth)
{
    m_bWidthLocked = false;
    SetRect(m_rect.left, m_rect.top, nWidth, GetHeight());
    m_bWidthLocked = true;
}

void Window::SetHeight(int nHeight)
{
    m_bHeightLocked = false;
    SetRect(m_rect.left, m_rect.top, GetWidth(), nHeight);
    m_bHeightLocked = true;
}

void Window::SetSize(int nWidth, int nHeight)
{
    // Both locks are lifted together, so one SetRect call applies both values and OnRectChanged
    // runs once at most.
    m_bWidthLocked = false;
    m_bHeightLocked = false;
    SetRect(m_rect.left, m_rect.top, nWidth, nHeight);
    m_bWidthLocked = true;
    m_bHeightLocked = true;
}

Rect Window::GetFrameRect() const
{
    return RectFromSize(m_origin.x, m_origin.y, GetWidth(), GetHeight());
}

// Clips to the ancestors' rectangles but ignores visibility flags. The result is empty when the
// window lies wholly outside an ancestor.
Rect Window::GetVisibleRectInFrame() const
{
    Rect visible = GetFrameRect();
    for (const Window* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->m_pParent)
        visible = Rect::Intersect(visible, pAncestor->GetFrameRect());
    return visible;
}

void Window::SetMetric(unsigned uIndex, int nValue, bool bNotify)
{
    // Fills the gap with zeros: setting index 3 to 7 in an empty list gives 0, 0, 0, 7.
    if (m_metrics.size() < uIndex + 1u)
        m_metrics.resize(uIndex + 1u, 0);
    m_metrics[uIndex] = nValue;
    if (bNotify)
        OnMetricChanged(uIndex, nValue);
}

void Window::SetMetricName(unsigned uIndex, const String& name, const checked_value<int>& value)
{
    if (m_metricNames.size() < uIndex + 1u)
        m_metricNames.resize(uIndex + 1u);
    m_metricNames[uIndex] = name;
    // Keeps the metrics at least as long as the names. An invalid value leaves the number as it
    // was, and OnMetricChanged is not called here.
    if (m_metrics.size() < uIndex + 1u)
        m_metrics.resize(uIndex + 1u, 0);
    if (value.m_bValid)
        m_metrics[uIndex] = value.m_val;
}

void Window::Show()
{
    if (m_bVisible)
        return;
    // Set before the calls below, as Invalidate ignores a window that is still hidden.
    m_bVisible = true;
    OnShow();
    if (m_pFrame && m_pFrame->HasAccessibilityServer())
        m_pFrame->GetAccessibilityServer()->OnWindowVisibilityChanged(this);
    if (m_bFocused || m_bFocusWithin)
        m_pFrame->UpdateFocusIndicator(false);
    Invalidate();
    TestAutomation::SendWindowEvent("Show", this);
}

void Window::NotifyAccessibleValueChanged()
{
    if (m_pFrame && m_pFrame->HasAccessibilityServer())
        m_pFrame->GetAccessibilityServer()->OnWindowValueChanged(this);
}

void Window::Hide()
{
    if (!m_bVisible)
        return;
    // Asked while the flag is still set; afterwards the answer would be false in every case.
    const bool bWasOnScreen = IsVisibleUpTo(nullptr);
    m_bVisible = false;
    OnHide();
    if (m_pFrame && m_pFrame->HasAccessibilityServer())
        m_pFrame->GetAccessibilityServer()->OnWindowVisibilityChanged(this);
    // Focus is dropped also when a descendant holds it, since that one disappears as well.
    if (m_bFocused || m_bFocusWithin)
        m_pFrame->SetFocus(nullptr);
    // Hidden now, so only force lets the uncovered area be repainted.
    if (bWasOnScreen)
        Invalidate(checked_value<Rect>(), false, true);
    TestAutomation::SendWindowEvent("Hide", this);
}

bool Window::IsVisibleUpTo(const Window* pStop) const
{
    // pStop itself is not checked; null means all the way up to the top-level window.
    for (const Window* pWindow = this; pWindow && pWindow != pStop; pWindow = pWindow->m_pParent) {
        if (!pWindow->m_bVisible)
            return false;
    }
    return true;
}

void Window::SetEnabled(bool bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    m_bEnabled = bEnabled;
    OnEnable(bEnabled);
    // Only the window's own focus is given up here, not a descendant's.
    if (!bEnabled && m_pFrame->GetFocus() == this)
        m_pFrame->SetFocus(nullptr);
    Invalidate();
}

bool Window::IsEnabledUpTo(const Window* pStop) const
{
    for (const Window* pWindow = this; pWindow && pWindow != pStop; pWindow = pWindow->m_pParent) {
        if (!pWindow->m_bEnabled)
            return false;
    }
    return true;
}

// When focus moves between two windows, the loser must be told before the gainer: the loss clears
// m_bFocusWithin on all its ancestors, including those they share.
void Window::SetFocused(bool bFocused)
{
    if (bFocused == m_bFocused)
        return;
    m_bFocused = bFocused;
    for (Window* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->m_pParent)
        pAncestor->m_bFocusWithin = bFocused;
    if (bFocused)
        OnFocusGained();
    else
        OnFocusLost();
    Invalidate();
}

// Clears the flags silently: no focus hook runs and nothing is repainted.
void Window::ClearFocusState()
{
    m_bFocused = false;
    for (Window* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->m_pParent)
        pAncestor->m_bFocusWithin = false;
}

void Window::SetColor(uint32_t uColor)
{
    // The stored colour is always opaque, so 0x00112233 and 0xFF112233 count as the same.
    // Transparency goes through SetAlpha.
    uColor |= 0xFF000000u;
    if (uColor == m_color)
        return;
    m_color = uColor;
    OnColorChanged(uColor);
    Invalidate();
}

void Window::SetAlpha(uint8_t uAlpha)
{
    if (uAlpha == m_uAlpha)
        return;
    m_uAlpha = uAlpha;
    // Only this window's effective alpha changes, so no walk through the children is needed;
    // SetOpacity is the one that affects the subtree.
    m_uEffectiveAlpha = ClampAlpha(m_uAlpha + m_uGroupAlpha - 255);
    OnAlphaChanged(uAlpha);
    if (m_bVisible)
        Invalidate();
}

void Window::SetOpacity(uint8_t uOpacity)
{
    if (uOpacity == m_uOpacity)
        return;
    m_uOpacity = uOpacity;
    RecomputeAlphas(m_pParent ? m_pParent->m_uGroupAlpha : 255);
    Invalidate();
}

void Window::NotifyPaletteChanged(bool bRecursive)
{
    if (bRecursive) {
        // Children are told before their parent, whose OnPaletteChanged may thus rely on theirs
        // having run. The index keeps the loop valid if a hook adds children.
        for (size_t u = 0; u < m_children.size(); ++u) {
            if (Window* pChild = m_children[u])
                pChild->NotifyPaletteChanged(true);
        }
    }
    OnPaletteChanged();
    if (m_bVisible)
        Invalidate();
}

checked_value<uint32_t> Window::GetPaletteColor(const String& key) const
{
    return m_pFrame->GetCanvas()->GetPaletteColor(key);
}

// A missing key or palette entry leaves colour and alpha untouched.
void Window::ApplyPaletteColor(const checked_value<String>& key)
{
    if (!key.m_bValid)
        return;
    const checked_value<uint32_t> color = GetPaletteColor(key.m_val);
    if (!color.m_bValid)
        return;
    SetColor(color.m_val);
    SetAlpha(static_cast<uint8_t>(color.m_val >> 24));
}

checked_value<uint8_t> Window::GetPaletteAlpha(const String& key) const
{
    return m_pFrame->GetCanvas()->GetPaletteAlpha(key);
}

checked_value<bool> Window::GetPaletteFlag(const String& key) const
{
    return m_pFrame->GetCanvas()->GetPaletteFlag(key);
}

checked_value<int> Window::GetPaletteMetric(const String& key) const
{
    return m_pFrame->GetCanvas()->GetPaletteMetric(key);
}

void Window::SetCaptionText(const String& text)
{
    PropertyValue* pProperty = FindProperty("Caption Text");
    // The pointer form of any_cast gives null on another type, so a property that is absent or
    // holds no String is left alone and nothing is signalled.
    if (!pProperty || !boost::any_cast<String>(&pProperty->m_value))
        return;
    pProperty->m_value = text;
    (*pProperty->m_pSigChanged)();
}

String Window::GetCaptionText() const
{
    const checked_value<String> caption = GetProperty<String>("Caption Text");
    return caption.IsValid() ? caption.Get() : String();
}

// Without a rectangle the whole window is meant. One in Frame coordinates is passed on unclipped,
// which SetRect needs for the area just left; one in window coordinates is shifted and clipped.
// With the origin at x = 100, 0 to 9 becomes 100 to 109.
void Window::Invalidate(const checked_value<Rect>& rect, bool bFrameCoordinates, bool bForce)
{
    if (!bForce && !IsVisibleUpTo(nullptr))
        return;
    Rect area;
    if (!rect.m_bValid)
        area = GetFrameRect();
    else if (bFrameCoordinates)
        area = rect.m_val;
    else
        area = Rect::Intersect(Offset(rect.m_val, m_origin), GetFrameRect());
    m_pFrame->Invalidate(area, true);
}

namespace {

const char* const kReadOnlyLayoutMarker = "$winonly$";

} // namespace

bool Window::LoadLayoutFile()
{
    String name = m_strLayoutName;
    // The marker is cut off for reading, so a marked layout loads like any other, while
    // SaveLayoutFile refuses it.
    if (name.StartsWith(kReadOnlyLayoutMarker, false))
        name = name.Mid(String(kReadOnlyLayoutMarker).Length());
    if (name.IsEmpty())
        return false;
    return LayoutFile::Read(FolderPath(), LayoutFile::MakeFileName(m_pFrame->GetCanvas()->GetLayoutFolder(), name),
                            m_pFrame, this);
}

bool Window::SaveLayoutFile(const FolderPath& folder, bool bIncludeOwnGeometry)
{
    if (m_strLayoutName.IsEmpty() || m_strLayoutName.StartsWith(kReadOnlyLayoutMarker, false) || folder.IsEmpty())
        return false;
    return LayoutFile::Write(folder,
                             LayoutFile::MakeFileName(m_pFrame->GetCanvas()->GetLayoutFolder(), m_strLayoutName),
                             m_pFrame, this, bIncludeOwnGeometry);
}

Cursor Window::GetCursor() const
{
    // No stored cursor stands for the default one; ApplyCursor keeps to this by dropping the
    // pointer for it.
    return m_pCursor ? *m_pCursor : Cursor();
}

void Window::SetCursor(const Cursor& cursor, bool bForce)
{
    // Set even for the default cursor, which marks it as the window's own choice; ResetCursor
    // takes the mark away.
    m_bHasCursor = true;
    ApplyCursor(cursor, bForce);
}

void Window::ResetCursor()
{
    m_bHasCursor = false;
    ApplyCursor(Cursor(), false);
}

void Window::ApplyCursor(const Cursor& cursor, bool bForce)
{
    if (cursor == GetCursor() && !bForce)
        return;
    if (cursor == Cursor())
        m_pCursor.reset();
    else if (m_pCursor)
        *m_pCursor = cursor;
    else
        m_pCursor.reset(new Cursor(cursor));
    // Without a native view the cursor is only remembered.
    if (!m_pFrame->GetNativeView())
        return;
    const Point screen = Native::GetMouseScreenPosition();
    const Point frame = m_pFrame->GetScreenPosition();
    const Point mouse(static_cast<int32_t>(static_cast<uint32_t>(screen.x) - static_cast<uint32_t>(frame.x)),
                      static_cast<int32_t>(static_cast<uint32_t>(screen.y) - static_cast<uint32_t>(frame.y)));
    // Even with bForce nothing is shown while the mouse is outside the window.
    if (!Contains(GetFrameRect(), mouse))
        return;
    // Counted as having a cursor of its own for the look-up, so that a reset
    // window still finds itself under the mouse.
    const bool bHadCursor = m_bHasCursor;
    m_bHasCursor = true;
    Window* pTarget = nullptr;
    m_pFrame->HitTestTopLevel(6, mouse, 0, 0, pTarget, true);
    m_bHasCursor = bHadCursor;
    // Shown only when the look-up finds this very window, so one lying above keeps its cursor;
    // bForce overrides that.
    if (pTarget == this || bForce)
        GetCursor().Set();
}

} // namespace UI
