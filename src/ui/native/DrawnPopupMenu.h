#pragma once

#include "base/CheckedValue.h"
#include "platform/ui/Backend.h"
#include "ui/core/Rect.h"
#include "ui/native/PopupMenu.h"

#include <cstddef>
#include <cstdint>

namespace UI {
namespace Native {

// The popup menu the framework draws itself (the window system's own on
// X11; tests may install it on any backend): each menu level is a
// borderless popup panel with its rows, separators, check marks, disabled
// rows in grey and an arrow for a submenu, which opens beside its row. A
// nested run loop tracks it: the pointer highlights and a release (after a
// press in the menu or a move away from where it opened) chooses; Up, Down,
// Right and Left walk the rows and submenus, Return or Space chooses,
// Escape or a click beside the menu dismisses it. UI thread only.
class DrawnPopupMenuTracker : public PopupMenuTracker {
public:
    static constexpr uint32_t kBackground = 0xFFF2F2F2u;
    static constexpr uint32_t kBorder = 0xFF808080u;
    static constexpr uint32_t kText = 0xFF000000u;
    static constexpr uint32_t kDisabledText = 0xFF9A9A9Au;
    static constexpr uint32_t kHighlight = 0xFF3875D7u;
    static constexpr uint32_t kHighlightedText = 0xFFFFFFFFu;
    static constexpr uint32_t kSeparator = 0xFFC4C4C4u;

    static DrawnPopupMenuTracker& Get();

    void Track(PopupMenu& menu, void* pNativeView, const Point& screenPoint) override;

    // While a menu is up: its open levels, the top one first.
    size_t GetLevelCount() const;
    // 0 past the levels.
    ViewId GetLevelView(size_t uLevel) const;
    // The item's row in its level's view, empty past the end.
    Rect GetItemRect(size_t uLevel, uint32_t uIndex) const;
    // The level's highlighted item, invalid for none.
    checked_value<uint32_t> GetHighlighted(size_t uLevel) const;
    // The level's rectangle on the screen, empty past the levels.
    Rect GetLevelScreenRect(size_t uLevel) const;

    class Session;

private:
    Session* m_pSession = nullptr;
};

} // namespace Native
} // namespace UI
