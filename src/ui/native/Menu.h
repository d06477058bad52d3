#pragma once

#include "base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {
namespace Native {

class HostWindow;
class PopupMenu;

// A menu bar: popup menus whose items are numbered 1, 2, 3, … in reading
// order across the whole bar, and the dispatch of a command number to the
// item that owns it. An embedded editor shows no menu bar, so the bar is a
// model only: shortcuts and commands still reach their items through
// Invoke. UI thread only.
class Menu {
public:
    Menu() = default;
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Every "&" leaves the title; the popup joins the bar (numbered with it
    // when bInMainMenu).
    virtual void AddPopup(const String& title, const std::shared_ptr<PopupMenu>& pPopup, bool bInMainMenu);
    // Emits the signal of the item numbered uCommand, reporting to test
    // automation; false when no item has the number.
    virtual bool Invoke(uint32_t uCommand);
    // Null past the end.
    virtual std::shared_ptr<PopupMenu> GetPopup(uint32_t uIndex) const;
    // Numbers the popup's items and their submenus depth first from
    // uCounter, which moves on.
    virtual void NumberItems(PopupMenu& popup, uint32_t& uCounter);
    virtual void NumberAllItems();

    const String& GetPopupTitle(uint32_t uIndex) const;
    uint32_t GetPopupCount() const { return static_cast<uint32_t>(m_popups.size()); }

    // Set by the host window that makes the menu.
    void SetHostWindow(HostWindow* pHostWindow) { m_pHostWindow = pHostWindow; }
    HostWindow* GetHostWindow() const { return m_pHostWindow; }

private:
    std::vector<std::shared_ptr<PopupMenu>> m_popups;
    std::vector<String> m_titles;
    HostWindow* m_pHostWindow = nullptr;
};

// Whether a modal dialog (message box, file dialog, modal shell) runs now:
// a menu-bar item is not clickable meanwhile.
bool IsModalPanelUp();

// Held by every modal dialog of the window layer while its loop runs.
class ModalPanelScope {
public:
    ModalPanelScope();
    ~ModalPanelScope();
    ModalPanelScope(const ModalPanelScope&) = delete;
    ModalPanelScope& operator=(const ModalPanelScope&) = delete;
};

} // namespace Native
} // namespace UI
