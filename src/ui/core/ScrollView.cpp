/*
 * Each change to content, size or scroll position ends in Layout, which in the stack modes sums
 * the content size, then decides and places the bars, then stacks the windows, and last moves each
 * window to its content position minus the scroll position. That order matters, because the view's
 * width and height depend on which bars are visible. A bar moved by the user reports through its
 * signal to ScrollTo, which clamps and lays out again; handing the range back to the bar emits
 * nothing, so the exchange ends there. Resizing and reparenting can run other code, so several
 * steps check the list again afterwards.
 */
#include "ui/core/ScrollView.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollBar.h"
#include "ui/core/Splitter.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DrawContext.h"

#include <algorithm>

namespace UI {

namespace {

// Sizes and positions come from windows and callers with any values; the
// arithmetic runs wide and lands back in range.
int32_t Narrow(int64_t nValue)
{
    // Saturates instead of wrapping: 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, nValue)));
}

// Expects nMax to be at least 0, which GetMaxScroll guarantees; the result is then in 0..nMax.
int32_t Clamp(int32_t nValue, int32_t nMax)
{
    return nValue < 0 ? 0 : std::min(nValue, nMax);
}

// The new scroll along one axis that shows [first, last] in a view of
// length v at scroll s.
int64_t ScrollAxisToRange(int64_t nFirst, int64_t nLast, int64_t s, int64_t v)
{
    // The last pixel is inclusive, so one is added to get a half-open end.
    const int64_t nEnd = nLast + 1;
    // Nothing moves when the range is already whole in view, nor when it covers the whole view,
    // since no other scroll could show more of it.
    if ((nFirst >= s && nEnd <= s + v) || (nFirst <= s && nEnd >= s + v))
        return s;
    // With s = 50 and v = 100, the range 10..29 lies before the view and gives 10, while 140..169
    // lies after it and gives 170 - 100 = 70. A range longer than the view shows the end nearest
    // the present scroll: 200..399 gives 200, its start.
    const int64_t nLength = nEnd - nFirst;
    if (nFirst < s)
        return nLength < v ? nFirst : nEnd - v;
    return nLength < v ? nEnd - v : nFirst;
}

const unsigned kFlagControl = 0x08;
const unsigned kFlagShift = 0x10;
const int kMouseWheel = 7;

} // namespace

ScrollView::ScrollView(Frame* pFrame, Window* pParent, const String& name, int32_t nContentMode,
                       int32_t nHorizontalPolicy, int32_t nVerticalPolicy, Window* pHorizontalBar,
                       Window* pVerticalBar, const checked_value<uint32_t>& borderColor)
    : Window(pFrame, pParent, name), m_nContentMode(nContentMode), m_nHorizontalBarPolicy(nHorizontalPolicy),
      m_nVerticalBarPolicy(nVerticalPolicy), m_borderColor(borderColor)
{
    // The horizontal bar is stored first, because the second AdoptBar call compares its candidate
    // with it.
    m_pHorizontalBar = AdoptBar(pHorizontalBar, "%1 Horizontal ScrollBar", 0);
    if (m_pHorizontalBar) {
        m_horizontalConnection = m_pHorizontalBar->m_sigPositionChanged.connect(
            [this](int nPosition) { OnHorizontalScroll(nPosition); }, *this);
    }
    m_pVerticalBar = AdoptBar(pVerticalBar, "%1 Vertical ScrollBar", 1);
    if (m_pVerticalBar) {
        m_verticalConnection = m_pVerticalBar->m_sigPositionChanged.connect(
            [this](int nPosition) { OnVerticalScroll(nPosition); }, *this);
    }
    // The bars get their visibility and range before the view takes its first size of 100 by 100.
    UpdateScrollBars();
    m_iLayoutMode = 1;
    SetRect(GetRect().left, GetRect().top, 100, 100);
}

ScrollView::~ScrollView() = default;

ScrollView::LayoutHold::LayoutHold(ScrollView& view) : m_view(view)
{
    // Holds may nest; the count reaches 0 only when the outermost one ends.
    ++m_view.m_nLayoutHolds;
}

ScrollView::LayoutHold::~LayoutHold()
{
    // Lays out only if some change asked for it meanwhile, so a hold around no changes costs
    // nothing.
    if (--m_view.m_nLayoutHolds == 0 && m_view.m_bLayoutHeld)
        m_view.Layout();
}

ScrollBar* ScrollView::AdoptBar(Window* pBar, const char* pNameFormat, int nOrientation)
{
    if (!pBar) {
        pBar = GetFrame()->GetCanvas()->GetCreationHooks().CreateScrollBar(
            GetFrame(), this, String(pNameFormat).Arg(GetName()), nOrientation);
    }
    // A cast of null gives null, so a hook that made nothing and a window of another type both end
    // as no bar.
    ScrollBar* pScrollBar = dynamic_cast<ScrollBar*>(pBar);
    // One window cannot be both bars.
    if (!pScrollBar || pScrollBar == m_pHorizontalBar)
        return nullptr;
    if (pScrollBar->GetParent() != this)
        pScrollBar->SetParent(this, nullptr);
    // The parent is read back rather than assumed; a bar that did not become a child is not kept,
    // since OnChildRemoved is what clears the pointer later.
    return pScrollBar->GetParent() == this ? pScrollBar : nullptr;
}

int ScrollView::GetVerticalBarWidth() const
{
    return m_pVerticalBar ? m_pVerticalBar->GetWidth() : 0;
}

int ScrollView::GetHorizontalBarHeight() const
{
    return m_pHorizontalBar ? m_pHorizontalBar->GetHeight() : 0;
}

int ScrollView::GetViewWidth() const
{
    // Reads the bar's present visibility, so within a layout the result can change once
    // UpdateScrollBars has run.
    return GetWidth() - (m_pVerticalBar && m_pVerticalBar->IsVisible() ? GetVerticalBarWidth() : 0);
}

int ScrollView::GetViewHeight() const
{
    return GetHeight() - (m_pHorizontalBar && m_pHorizontalBar->IsVisible() ? GetHorizontalBarHeight() : 0);
}

Point ScrollView::GetMaxScroll() const
{
    // Never negative: content smaller than the view gives 0, which pins the scroll to the start.
    return Point(Narrow(std::max<int64_t>(0, int64_t(m_contentSize.x) - GetViewWidth())),
                 Narrow(std::max<int64_t>(0, int64_t(m_contentSize.y) - GetViewHeight())));
}

void ScrollView::ClampScrollPos()
{
    const Point max = GetMaxScroll();
    m_scrollPos = Point(Clamp(m_scrollPos.x, max.x), Clamp(m_scrollPos.y, max.y));
}

std::pair<bool, bool> ScrollView::ComputeScrollBarVisibility() const
{
    const int64_t nContentWidth = m_contentSize.x;
    const int64_t nContentHeight = m_contentSize.y;
    const int64_t W = GetWidth();
    const int64_t H = GetHeight();
    bool bShowH;
    bool bShowV;
    // A fixed policy on one axis settles that bar first, so the other axis needs only one test
    // against the room left.
    if (m_nHorizontalBarPolicy != kWhenNeeded) {
        bShowH = m_nHorizontalBarPolicy == kAlways;
        if (m_nVerticalBarPolicy != kWhenNeeded)
            bShowV = m_nVerticalBarPolicy == kAlways;
        else
            bShowV = nContentHeight > H - (bShowH ? GetHorizontalBarHeight() : 0);
    } else if (m_nVerticalBarPolicy != kWhenNeeded) {
        bShowV = m_nVerticalBarPolicy == kAlways;
        bShowH = nContentWidth > W - (bShowV ? GetVerticalBarWidth() : 0);
    } else {
        // Each bar needed takes room from the other axis.
        bShowH = nContentWidth > W;
        // Both first tests assume no bars; the next two repeat them with the room the other bar
        // takes. In a 100 by 100 view with bars 10 thick, content 95 by 120 first needs only the
        // vertical bar, but 95 > 90 then brings in the horizontal one too.
        bShowV = nContentHeight > H;
        bShowH = nContentWidth > W - (bShowV ? GetVerticalBarWidth() : 0);
        bShowV = nContentHeight > H - (bShowH ? GetHorizontalBarHeight() : 0);
    }
    return std::make_pair(bShowH, bShowV);
}

void ScrollView::UpdateScrollBars()
{
    const std::pair<bool, bool> show = ComputeScrollBarVisibility();
    const int W = GetWidth();
    const int H = GetHeight();
    // Taken from the new decision, not from IsVisible, because the vertical bar is shown or hidden
    // only further down.
    const int w = Narrow(int64_t(W) - (show.second ? GetVerticalBarWidth() : 0));
    int h = H;
    if (m_pHorizontalBar) {
        if (show.first) {
            const int nBarHeight = m_pHorizontalBar->GetHeight();
            m_pHorizontalBar->Show();
            m_pHorizontalBar->BringToFront(nullptr);
            m_pHorizontalBar->SetRect(0, Narrow(int64_t(H) - nBarHeight), w, nBarHeight);
            // The range's end is the largest scroll position, content minus view: 300 in a view of
            // 100 gives 0..200. Under kAlways, content smaller than the view gives an inverted
            // range, for which the bar takes position 0.
            m_pHorizontalBar->SetRange(std::make_pair(0, Narrow(int64_t(m_contentSize.x) - w)), m_scrollPos.x, w);
            // The horizontal bar is placed first because its height shortens the vertical bar,
            // which keeps the two from overlapping in the corner.
            h = Narrow(int64_t(H) - nBarHeight);
        } else {
            m_pHorizontalBar->Hide();
        }
    }
    if (m_pVerticalBar) {
        if (show.second) {
            const int nBarWidth = m_pVerticalBar->GetWidth();
            m_pVerticalBar->Show();
            m_pVerticalBar->BringToFront(nullptr);
            m_pVerticalBar->SetRect(Narrow(int64_t(W) - nBarWidth), 0, nBarWidth, h);
            m_pVerticalBar->SetRange(std::make_pair(0, Narrow(int64_t(m_contentSize.y) - h)), m_scrollPos.y, h);
        } else {
            m_pVerticalBar->Hide();
        }
    }
}

void ScrollView::UpdateContentSize()
{
    // Entries added with bShown false count here too, so they keep their room in the stack. Summed
    // in 64 bits, so a long list cannot overflow before it is narrowed.
    int64_t nSum = 0;
    for (const ContentEntry& entry : m_content)
        nSum += m_nContentMode == kVerticalStack ? entry.m_pWindow->GetHeight() : entry.m_pWindow->GetWidth();
    if (m_nContentMode == kVerticalStack) {
        // One more than the stacked height, so an empty list has height 1.
        const int32_t nHeight = Narrow(nSum + 1);
        m_contentSize = Point(GetWidth() - (nHeight > GetHeight() ? GetVerticalBarWidth() : 0), nHeight);
    } else {
        // Across the stack the content is as wide or high as the view less the bar it will need,
        // so stacking alone does not call for a bar on that axis.
        const int32_t nWidth = Narrow(nSum);
        m_contentSize = Point(nWidth, GetHeight() - (nWidth > GetWidth() ? GetHorizontalBarHeight() : 0));
    }
    ClampScrollPos();
}

void ScrollView::StackContent()
{
    const bool bVertical = m_nContentMode == kVerticalStack;
    const int nViewWidth = GetViewWidth();
    const int nViewHeight = GetViewHeight();
    int64_t nOffset = 0;
    for (size_t u = 0; u < m_content.size(); ++u) {
        Window* pWindow = m_content[u].m_pWindow;
        // Only the size across the stack changes here; left and top are kept, as Layout sets them
        // from the new position.
        const Rect& rect = pWindow->GetRect();
        if (bVertical)
            pWindow->SetRect(rect.left, rect.top, nViewWidth, pWindow->GetHeight());
        else
            pWindow->SetRect(rect.left, rect.top, pWindow->GetWidth(), nViewHeight);
        // SetRect may run code that changes the list, so the entry is checked before it is written
        // to; on a mismatch the stacking stops.
        if (u >= m_content.size() || m_content[u].m_pWindow != pWindow)
            break;
        m_content[u].m_position = bVertical ? Point(0, Narrow(nOffset)) : Point(Narrow(nOffset), 0);
        // Read after SetRect, so a window that changes its own length while being stretched still
        // pushes the next one by the right amount.
        nOffset += bVertical ? pWindow->GetHeight() : pWindow->GetWidth();
    }
}

void ScrollView::Layout()
{
    if (m_nLayoutHolds > 0) {
        m_bLayoutHeld = true;
        return;
    }
    // Cleared before the work starts, so a request put off from here on is remembered anew.
    m_bLayoutHeld = false;
    ++m_uLayoutCount;
    if (m_nContentMode == kVerticalStack || m_nContentMode == kHorizontalStack)
        UpdateContentSize();
    UpdateScrollBars();
    if (m_nContentMode == kVerticalStack || m_nContentMode == kHorizontalStack)
        StackContent();

    // The visible content area: from the scroll position, viewW x viewH.
    const int64_t nViewWidth = GetViewWidth();
    const int64_t nViewHeight = GetViewHeight();
    // A copy, so all windows in this pass are placed against the same scroll position even if a
    // call below changes it.
    const Point scroll = m_scrollPos;
    // Hiding may move the focus and run other code: walk by index.
    for (size_t u = 0; u < m_content.size(); ++u) {
        Window* pWindow = m_content[u].m_pWindow;
        const Point position = m_content[u].m_position;
        const int64_t w = pWindow->GetWidth();
        const int64_t h = pWindow->GetHeight();
        // Touching edges do not count as overlap: at scroll 50, a window at y 30 with height 20
        // ends at 50 and is hidden, while height 21 shows one pixel row.
        const bool bInView = m_content[u].m_bShown && nViewWidth > 0 && nViewHeight > 0 && w > 0 && h > 0 &&
                             position.x < scroll.x + nViewWidth && position.x + w > scroll.x &&
                             position.y < scroll.y + nViewHeight && position.y + h > scroll.y;
        if (!bInView) {
            pWindow->Hide();
            continue;
        }
        // Shown whole: the view's clipping and the bars above cut it off.
        pWindow->SetRect(Narrow(int64_t(position.x) - scroll.x), Narrow(int64_t(position.y) - scroll.y),
                         static_cast<int>(w), static_cast<int>(h));
        pWindow->Show();
    }
}

bool ScrollView::InsertEntry(unsigned uIndex, const ContentEntry& entry)
{
    Window* pWindow = entry.m_pWindow;
    // All refusals come before SetParent, so a refused window keeps its old parent.
    if (!pWindow || uIndex > m_content.size() || FindEntry(pWindow) >= 0 || pWindow == m_pHorizontalBar ||
        pWindow == m_pVerticalBar || pWindow == this)
        return false;
    // Entries are children, so a window that goes takes its entry along.
    if (pWindow->GetParent() != this)
        pWindow->SetParent(this, nullptr);
    // Checked again because SetParent may fail or run code that shortens the list, which would put
    // the index past the end.
    if (pWindow->GetParent() != this || uIndex > m_content.size())
        return false;
    // m_content and m_listed must change together; FindEntry reports a window missing from the set
    // as not listed.
    m_content.insert(m_content.begin() + uIndex, entry);
    m_listed.insert(pWindow);
    return true;
}

void ScrollView::AddContent(unsigned uIndex, Window* pWindow, const Point& position, bool bShown)
{
    // In the stack modes the given position is overwritten by StackContent. A splitter added this
    // way is not connected and resizes nothing.
    if (InsertEntry(uIndex, ContentEntry{pWindow, position, checked_value<int>(), checked_value<int>(), bShown, Connection()}))
        Layout();
}

void ScrollView::InsertContent(unsigned uIndex, Window* pWindow, const checked_value<int>& minSize,
                               const checked_value<int>& maxSize)
{
    if (!InsertEntry(uIndex, ContentEntry{pWindow, Point(0, 0), minSize, maxSize, true, Connection()}))
        return;
    if (Splitter* pSplitter = dynamic_cast<Splitter*>(pWindow)) {
        // Connected before Layout, while uIndex still surely names the entry just inserted.
        m_content[uIndex].m_splitterConnection = pSplitter->m_sigMoved.connect(
            [this](Splitter* pMoved, int32_t nPosition) { OnSplitterMoved(pMoved, nPosition); }, *this);
    }
    Layout();
}

int ScrollView::FindEntry(const Window* pWindow) const
{
    if (m_listed.count(pWindow) == 0)
        return -1;
    // From the back: content emptied last entry first goes in linear time.
    for (size_t u = m_content.size(); u-- > 0;) {
        if (m_content[u].m_pWindow == pWindow)
            return static_cast<int>(u);
    }
    return -1;
}

void ScrollView::SetContentSize(const Point& size)
{
    if (m_nContentMode != kFree || size == m_contentSize)
        return;
    m_contentSize = size;
    ClampScrollPos();
    Layout();
}

void ScrollView::ScrollTo(const Point& position)
{
    const Point max = GetMaxScroll();
    const Point scroll(Clamp(position.x, max.x), Clamp(position.y, max.y));
    // An unchanged position costs no layout, as when scrolling further at either end.
    if (scroll == m_scrollPos)
        return;
    m_scrollPos = scroll;
    Layout();
}

void ScrollView::ScrollBy(int dx, int dy)
{
    // Added in 64 bits, so a huge step saturates and then clamps to the end instead of wrapping to
    // the other side.
    ScrollTo(Point(Narrow(int64_t(m_scrollPos.x) + dx), Narrow(int64_t(m_scrollPos.y) + dy)));
}

void ScrollView::ScrollRangeIntoView(const std::pair<int, int>& horizontal, const std::pair<int, int>& vertical)
{
    ScrollTo(Point(Narrow(ScrollAxisToRange(horizontal.first, horizontal.second, m_scrollPos.x, GetViewWidth())),
                   Narrow(ScrollAxisToRange(vertical.first, vertical.second, m_scrollPos.y, GetViewHeight()))));
}

void ScrollView::ScrollContentIntoView(Window* pWindow)
{
    const int nIndex = FindEntry(pWindow);
    if (nIndex < 0)
        return;
    // The position comes from the last layout, so under a LayoutHold it does not yet reflect
    // pending changes.
    const Point position = m_content[nIndex].m_position;
    ScrollRangeIntoView(
        std::make_pair(position.x, Narrow(int64_t(position.x) + pWindow->GetWidth() - 1)),
        std::make_pair(position.y, Narrow(int64_t(position.y) + pWindow->GetHeight() - 1)));
}

void ScrollView::OnHorizontalScroll(int nPosition)
{
    ScrollTo(Point(nPosition, m_scrollPos.y));
}

void ScrollView::OnVerticalScroll(int nPosition)
{
    ScrollTo(Point(m_scrollPos.x, nPosition));
}

void ScrollView::OnSplitterMoved(Splitter* pSplitter, int32_t nPosition)
{
    if (m_nContentMode != kVerticalStack && m_nContentMode != kHorizontalStack)
        return;
    const int nIndex = FindEntry(pSplitter);
    // Covers both a splitter that is not listed (-1) and one at the front (0), which has no window
    // before it to resize.
    if (nIndex <= 0)
        return;
    const bool bVertical = m_nContentMode == kVerticalStack;
    const ContentEntry& previous = m_content[nIndex - 1];
    Window* pPrevious = previous.m_pWindow;
    // The splitter's present edge, turned from content into view coordinates to match nPosition.
    // At content y 100 with scroll 20 it is 80; a request for 95 gives a delta of 15, so a
    // previous height of 60 becomes 75.
    const int64_t nCurrent = bVertical ? int64_t(m_content[nIndex].m_position.y) - m_scrollPos.y
                                       : int64_t(m_content[nIndex].m_position.x) - m_scrollPos.x;
    const int64_t nSize = bVertical ? pPrevious->GetHeight() : pPrevious->GetWidth();
    int64_t nDelta = int64_t(nPosition) - nCurrent;
    if (m_bKeepStackInView) {
        int64_t nTotal = 0;
        for (const ContentEntry& entry : m_content)
            nTotal += bVertical ? entry.m_pWindow->GetHeight() : entry.m_pWindow->GetWidth();
        // Growth is capped at the room left: a stack of 190 in a view of 200 may grow by 10. If
        // the stack is already 210, the cap is -10 and the move shrinks the window.
        nDelta = std::min(int64_t(bVertical ? GetHeight() : GetWidth()) - nTotal, nDelta);
    }
    // The minimum is applied after that cap and can override it; without one, at least one pixel
    // stays. The maximum comes last and wins if the two limits conflict.
    int64_t nNew = std::max(nSize + nDelta, int64_t(previous.m_minSize.m_bValid ? previous.m_minSize.m_val : 1));
    if (previous.m_maxSize.m_bValid)
        nNew = std::min<int64_t>(nNew, previous.m_maxSize.m_val);
    if (nNew == nSize)
        return;
    const Rect& rect = pPrevious->GetRect();
    if (bVertical)
        pPrevious->SetRect(rect.left, rect.top, pPrevious->GetWidth(), Narrow(nNew));
    else
        pPrevious->SetRect(rect.left, rect.top, Narrow(nNew), pPrevious->GetHeight());
    Layout();
}

void ScrollView::Paint(DrawContext& dc)
{
    Window::Paint(dc);
    // The right and bottom edges are inclusive, 99 for a size of 100. The top byte of the colour
    // is forced to 0xFF, so 0x00102030 is drawn as 0xFF102030 and transparency comes from the
    // effective alpha alone.
    if (m_borderColor.m_bValid)
        dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, m_borderColor.m_val | 0xFF000000u,
                    GetEffectiveAlpha());
}

void ScrollView::OnChildRemoved(Window* pChild)
{
    bool bChanged = false;
    // The pointer is cleared before Layout runs, which would otherwise still use the removed bar;
    // from then on that bar counts as size 0.
    if (pChild == m_pHorizontalBar) {
        m_horizontalConnection.disconnect();
        m_pHorizontalBar = nullptr;
        bChanged = true;
    } else if (pChild == m_pVerticalBar) {
        m_verticalConnection.disconnect();
        m_pVerticalBar = nullptr;
        bChanged = true;
    }
    const int nIndex = FindEntry(pChild);
    if (nIndex >= 0) {
        // A splitter moved elsewhere has no say over the stack any more.
        m_content[nIndex].m_splitterConnection.disconnect();
        m_content.erase(m_content.begin() + nIndex);
        m_listed.erase(pChild);
        bChanged = true;
    }
    // The entry goes also while the Frame closes, so none is left dangling;
    // only the layout waits.
    if (bChanged && !GetFrame()->IsClosing())
        Layout();
}

void ScrollView::OnEnable(bool bEnabled)
{
    if (m_pHorizontalBar)
        m_pHorizontalBar->SetEnabled(bEnabled);
    if (m_pVerticalBar)
        m_pVerticalBar->SetEnabled(bEnabled);
}

void ScrollView::OnRectChanged()
{
    // A larger view lowers the largest scroll: content 300 at scroll 200 in a view of 100 must go
    // back to 150 when the view grows to 150.
    ClampScrollPos();
    Layout();
}

bool ScrollView::Wheel(const Point& point, int nDelta, unsigned uFlags)
{
    // Both keys must be down; Control or Shift alone still goes to the bar.
    if (m_bIgnoreControlShiftWheel && (uFlags & (kFlagControl | kFlagShift)) == (kFlagControl | kFlagShift))
        return false;
    // Only the policy is tested, not visibility, so a bar hidden under kWhenNeeded still receives
    // the wheel.
    if (!m_pVerticalBar || m_nVerticalBarPolicy == kNever)
        return false;
    const Point& origin = GetOrigin();
    const Point& barOrigin = m_pVerticalBar->GetOrigin();
    // From view to bar coordinates by way of the two origins: point (10, 20) with the view at
    // (100, 50) and the bar at (190, 50) gives (-80, 20), outside the bar.
    const Point barPoint(Narrow(int64_t(point.x) + origin.x - barOrigin.x),
                         Narrow(int64_t(point.y) + origin.y - barOrigin.y));
    const bool bHandled = GetFrame()->SendMouseEventToWindow(kMouseWheel, m_pVerticalBar, barPoint, uFlags, nDelta);
    // Listeners get a copy, so one that scrolls the view does not change the value the others see.
    // The signal is sent even if the position stayed the same.
    const Point scroll = m_scrollPos;
    m_sigScrolled(scroll);
    return bHandled;
}

} // namespace UI
