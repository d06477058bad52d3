#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Text;

// The editor's own pop-up menu drawn inside the Frame: a column of text
// items, each with a signal fired when it is chosen and an optional submenu
// shown to its right while it is highlighted. It lays out, hit-tests and
// tracks the mouse; the themed menu that derives from it paints. Fill it
// while it has not been shown (Clear first to refill), place it, Show it;
// it closes itself on the next click. No keyboard handling. UI thread only.
class Menu : public Window {
public:
    struct Item {
        std::shared_ptr<Text> m_pText;
        // Menu-relative; empty until the first layout.
        Rect m_rect{0, -1, 0, -1};
        // Not owned.
        Menu* m_pSubmenu = nullptr;
        std::shared_ptr<Signal<>> m_pActivated;
    };

    // Hidden, left out of layout files. Submenus are top-level windows of
    // the Frame (null parent): they are placed in frame coordinates.
    Menu(Frame* pFrame, Window* pParent, const String& name);
    ~Menu() override;

    // Once shown, adds nothing until Clear and answers a signal nothing
    // emits. A submenu stops taking the mouse capture of its own.
    std::shared_ptr<Signal<>> AddItem(const String& text, Menu* pSubmenu = nullptr);
    void Clear();
    // Nothing without items.
    void Show();
    void Close();
    void SetOpenSubmenu(const checked_value<unsigned>& item);
    // Menu-relative: where the click that opened the menu happened.
    void SetOpeningPoint(const checked_value<Point>& point) { m_openingPoint = point; }
    // These two apply to every submenu as well.
    void SetTextAlignment(int32_t nAlignment);
    void SetMinimumWidth(int32_t nWidth);
    void UpdateSize();
    void LayoutItems();
    // The room for the menu and its chain of submenus.
    int GetTotalWidth() const;
    int GetTotalHeight() const;

    const std::vector<Item>& GetItems() const { return m_vItems; }
    const checked_value<unsigned>& GetHighlighted() const { return m_highlighted; }
    bool IsShown() const { return m_bShown; }

    // The item row under a menu-relative point.
    virtual checked_value<unsigned> HitTest(const Point& point);

    void Paint(DrawContext& dc) override = 0;
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool RightUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    Signal<> m_closed;

    int32_t m_iItemHeight = 18;
    // Above and below every item and at the left and right edges.
    int32_t m_iSpacing = 1;
    // Each side of an item's text.
    int32_t m_iMargin = 8;
    // 0 left, 1 centred, 2 right.
    int32_t m_eTextAlignment = 1;
    bool m_bCaptureMouse = true;

protected:
    checked_value<unsigned> m_highlighted;
    checked_value<Point> m_openingPoint;
    checked_value<int> m_minimumWidth;
    bool m_bShown = false;

private:
    bool Inside(const Point& point) const;
    Menu* OpenSubmenu() const;
    // The point in the open submenu's coordinates.
    Point ToSubmenu(const Menu& submenu, const Point& point) const;
    // Emits an item's signal; the signal lives through its handlers even
    // when they clear the menu.
    void Activate(unsigned uItem);

    std::vector<Item> m_vItems;
};

} // namespace UI
