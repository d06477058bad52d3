#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace UI {

class ScrollBar;
class Splitter;

// A window showing a larger content area through its own rectangle, with a
// horizontal and a vertical scroll bar above the content. The content is a
// list of child windows at positions in content coordinates: in the free
// mode the owner places them and sets the content size; the two stack modes
// stack them (top to bottom or left to right), stretch them across the view
// and compute the size, and a splitter in the stack resizes the window
// before it. Every change lays the view out at once, unless a LayoutHold
// gathers many changes into one layout. A bar the creation hook does not
// make counts as hidden with size 0, so the wheel then goes on to the
// parent. UI thread only.
class ScrollView : public Window {
public:
    enum ContentMode : int32_t {
        kFree = 0,
        kVerticalStack = 1,
        kHorizontalStack = 2,
    };
    enum BarPolicy : int32_t {
        kWhenNeeded = 0,
        kNever = 1,
        kAlways = 2,
    };

    // A null bar is asked of the creation hook; a given one becomes a child
    // of the view. A window that is no scroll bar counts as none.
    ScrollView(Frame* pFrame, Window* pParent, const String& name, int32_t nContentMode, int32_t nHorizontalPolicy,
               int32_t nVerticalPolicy, Window* pHorizontalBar, Window* pVerticalBar,
               const checked_value<uint32_t>& borderColor);
    ~ScrollView() override;

    // While one lives, changes of the content only mark the view for a
    // layout, which the last hold to end makes once; the content's
    // positions are those of the last layout until then.
    class LayoutHold {
    public:
        explicit LayoutHold(ScrollView& view);
        ~LayoutHold();
        LayoutHold(const LayoutHold&) = delete;
        LayoutHold& operator=(const LayoutHold&) = delete;

    private:
        ScrollView& m_view;
    };

    // Inserts at the index (the count appends, beyond it nothing happens).
    // A window that is not yet a child of the view becomes one; a window
    // already listed, and the bars, are refused.
    void AddContent(unsigned uIndex, Window* pWindow, const Point& position, bool bShown);
    // For stacked content: the limits bound the window's size along the
    // stack when the splitter after it moves; a splitter is connected.
    void InsertContent(unsigned uIndex, Window* pWindow, const checked_value<int>& minSize,
                       const checked_value<int>& maxSize);
    // Free mode only; the stack modes compute the size themselves.
    void SetContentSize(const Point& size);
    // Clamped into the content.
    void ScrollTo(const Point& position);
    void ScrollBy(int dx, int dy);
    // Scrolls as little as needed to show each range (first, last), or as
    // much of it as fits.
    void ScrollRangeIntoView(const std::pair<int, int>& horizontal, const std::pair<int, int>& vertical);
    // Nothing for a window without an entry.
    void ScrollContentIntoView(Window* pWindow);
    void Layout();
    // The layouts made so far (not those a hold put off): a fill of many
    // rows under one hold makes one.
    unsigned GetLayoutCount() const { return m_uLayoutCount; }

    // From the bars' position signals.
    void OnHorizontalScroll(int nPosition);
    void OnVerticalScroll(int nPosition);
    // Stack modes: the splitter's requested leading edge in view
    // coordinates resizes the window before it.
    void OnSplitterMoved(Splitter* pSplitter, int32_t nPosition);

    void Paint(DrawContext& dc) override;
    void OnChildRemoved(Window* pChild) override;
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    int32_t GetContentMode() const { return m_nContentMode; }
    const Point& GetContentSize() const { return m_contentSize; }
    const Point& GetScrollPos() const { return m_scrollPos; }
    ScrollBar* GetHorizontalBar() const { return m_pHorizontalBar; }
    ScrollBar* GetVerticalBar() const { return m_pVerticalBar; }
    unsigned GetContentCount() const { return static_cast<unsigned>(m_content.size()); }
    Window* GetContentWindow(unsigned uIndex) const
    {
        return uIndex < m_content.size() ? m_content[uIndex].m_pWindow : nullptr;
    }

    // After a wheel event was handed to the vertical bar: the scroll
    // position.
    Signal<const Point&> m_sigScrolled;
    // Stack modes: a splitter may not grow the stack beyond the view.
    bool m_bKeepStackInView = false;
    // Wheel events with both Control and Shift held go on to the parent.
    bool m_bIgnoreControlShiftWheel = false;

private:
    struct ContentEntry {
        Window* m_pWindow;
        Point m_position;
        checked_value<int> m_minSize;
        checked_value<int> m_maxSize;
        bool m_bShown;
        // A splitter's moved signal, cut when the entry goes.
        Connection m_splitterConnection;
    };

    ScrollBar* AdoptBar(Window* pBar, const char* pNameFormat, int nOrientation);
    // Bar sizes whether shown or not; a missing bar is 0.
    int GetVerticalBarWidth() const;
    int GetHorizontalBarHeight() const;
    // The part of the view the content shows in, with the bars as they are.
    int GetViewWidth() const;
    int GetViewHeight() const;
    Point GetMaxScroll() const;
    void ClampScrollPos();
    std::pair<bool, bool> ComputeScrollBarVisibility() const;
    void UpdateScrollBars();
    void UpdateContentSize();
    void StackContent();
    bool InsertEntry(unsigned uIndex, const ContentEntry& entry);
    int FindEntry(const Window* pWindow) const;

    int32_t m_nContentMode;
    int32_t m_nHorizontalBarPolicy;
    int32_t m_nVerticalBarPolicy;
    ScrollBar* m_pHorizontalBar = nullptr;
    ScrollBar* m_pVerticalBar = nullptr;
    Connection m_horizontalConnection;
    Connection m_verticalConnection;
    checked_value<uint32_t> m_borderColor;
    std::vector<ContentEntry> m_content;
    // The windows of m_content, so that a look-up of one that is not there
    // costs nothing however long the content grows.
    std::unordered_set<const Window*> m_listed;
    int m_nLayoutHolds = 0;
    bool m_bLayoutHeld = false;
    unsigned m_uLayoutCount = 0;
    Point m_contentSize{100, 100};
    Point m_scrollPos{0, 0};
};

} // namespace UI
