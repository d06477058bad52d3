#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {
namespace Native {

class Menu;

// A context menu, a combo-box list or one menu of a menu bar: its items with
// their texts, states, shortcuts and submenus. Shown at a screen point by
// TrackAt, which asks the window system's menu tracker (a menu the framework
// draws, or a script in headless runs). UI thread only.
class PopupMenu {
public:
    // Modifier bits of items and key equivalents.
    static constexpr uint32_t kControl = 0x08;
    static constexpr uint32_t kShift = 0x10;
    static constexpr uint32_t kCommand = 0x20;
    static constexpr uint32_t kOption = 0x40;

    struct ItemInfo {
        bool m_bSeparator = false;
        // The item id + 1 in a stand-alone popup, the running number in a
        // menu bar; 0 for a separator.
        uint32_t m_uTag = 0;
        String m_sText;
        std::shared_ptr<Signal<void>> m_pSignal;
        uint32_t m_uModifiers = 0;
        uint32_t m_uKey = 0;
        std::shared_ptr<PopupMenu> m_pSubmenu;
        bool m_bEnabled = true;
        checked_value<unsigned> m_value;
        bool m_bChecked = false;
        bool m_bShortcutControl = false;
        bool m_bShortcutShift = false;
        bool m_bShortcutOption = false;
        bool m_bShortcutCommand = false;
        uint16_t m_uShortcutKey = 0;
        bool m_bHasShortcut = false;
        std::shared_ptr<void> m_pShortcutOwner;
        // What the menu shows as the item's key: a one-character lowercase
        // UTF-8 text (empty for none) and the modifier bits above.
        String m_sKeyEquivalent;
        uint32_t m_uKeyEquivalentModifiers = 0;
    };

    PopupMenu();
    virtual ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Index checks: an index past the items does nothing.
    virtual void SetItemText(uint32_t uIndex, const String& text);
    virtual void SetItemEnabled(uint32_t uIndex, bool bEnabled);
    virtual void SetItemChecked(uint32_t uIndex, bool bChecked);
    virtual void SetItemShortcut(uint32_t uIndex, bool bControl, bool bShift, bool bOption, bool bCommand,
                                 uint16_t uKey, const std::shared_ptr<void>& pOwner);
    virtual void ClearItemShortcut(uint32_t uIndex);
    virtual void RemoveAllItems();
    // Shows the menu with its top left at the screen point (top-left origin)
    // over the native view and returns, once it closes, the id of the item
    // chosen in it or a submenu; invalid when it was dismissed.
    virtual checked_value<unsigned> TrackAt(void* pNativeView, const Point& screenPoint);
    // The id is the item's position when unset. Answers the item's signal,
    // null for a separator. The submenu joins this menu's parent chain.
    virtual std::shared_ptr<Signal<void>> AddItem(bool bSeparator, const String& text, bool bChecked,
                                                  uint32_t uModifiers, uint32_t uKey,
                                                  const std::shared_ptr<PopupMenu>& pSubmenu,
                                                  const checked_value<unsigned>& value,
                                                  const checked_value<unsigned>& id);

    // 0 past the end.
    uint32_t GetItemTag(uint32_t uIndex) const;
    uint32_t GetItemCount() const { return static_cast<uint32_t>(m_items.size()); }
    // Null past the end.
    const ItemInfo* GetItem(uint32_t uIndex) const;

    // The menu's reaction to a click on the item (the tracker calls it):
    // a stand-alone popup records tag − 1 as chosen, here and in every
    // parent; one in a menu bar dispatches the tag there. Items with a
    // submenu, separators and disabled items choose nothing.
    void OnItemClicked(uint32_t uIndex);
    // Whether a click on the item would take effect: enabled, and for a menu
    // of a menu bar no modal dialog up.
    bool IsItemClickable(uint32_t uIndex) const;

    Menu* GetOwner() const { return m_pOwner; }
    PopupMenu* GetParent() const { return m_pParent; }
    bool IsInMainMenu() const { return m_bInMainMenu; }
    const checked_value<unsigned>& GetChosenId() const { return m_chosenId; }

    // "&&" becomes "&" where doubled markers are used, else every "&" goes.
    static String StripAddedMarkers(const String& text);

private:
    friend class Menu;

    void ApplyShortcut(ItemInfo& item);
    void SetChosenUpTheChain(unsigned uId);

    std::vector<ItemInfo> m_items;
    bool m_bInMainMenu = true;
    Menu* m_pOwner = nullptr;
    PopupMenu* m_pParent = nullptr;
    checked_value<unsigned> m_chosenId;
};

// Shows a popup menu and lets the user pick: the framework's drawn menu on
// X11, a script queue in headless runs. Calls PopupMenu::OnItemClicked for
// the item picked (in the menu or one of its submenus) before it returns.
class PopupMenuTracker {
public:
    virtual ~PopupMenuTracker() = default;
    virtual void Track(PopupMenu& menu, void* pNativeView, const Point& screenPoint) = 0;
};

// Installs the tracker (not owned; null goes back to the window system's
// own). Answers the previous one.
PopupMenuTracker* SetPopupMenuTracker(PopupMenuTracker* pTracker);

} // namespace Native
} // namespace UI
