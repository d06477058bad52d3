#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "product/ui/editor/OptionsDialogAccess.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/DialogBase.h"

#include <vector>

namespace UI {

class OrvaneDialogButton;
class OrvaneProperTab;
class Text;
class WindowStack;

namespace Dialog {

namespace OptionTab {
class Base;
}

// The options dialog: five pages of live settings behind a row of tabs (0
// general, 1 spectrum, 2 I/O panel, 3 modules, 4 convolve). Every change
// takes effect at once; OK keeps it, Cancel or Escape writes back what every
// page held when the dialog opened, Reset sets the page in front to its
// defaults. The page in front is kept under "LastOptionTab" in the plug-in's
// preferences. UI thread only.
class Option : public Base, public OptionsDialogAccess, public PluginWindow {
public:
    enum TabIndex : unsigned {
        kTabGeneral = 0,
        kTabSpectrum = 1,
        kTabIOPanel = 2,
        kTabModules = 3,
        kTabConvolve = 4,
        kTabCount = 5
    };
    // A tab is its caption's width plus this, and overlaps the previous one.
    static constexpr int kTabPadding = 30;
    static constexpr int kTabOverlap = 7;

    // pParent: null for a top-level window of the frame.
    Option(Frame* pFrame, Window* pParent);
    ~Option() override;

    // Selects the tab (unset or out of range: the current one) and shows
    // the dialog.
    void Open(const checked_value<unsigned>& tab) override;
    // Makes the stored tab current; a stored value outside the tabs gives
    // the first. Neither shows the dialog nor writes the preference.
    void RestoreLastTab();
    // Shows that page, rebuilds the keyboard order and stores the tab.
    void SelectTab(unsigned uTab);
    unsigned GetCurrentTab() const { return m_uCurrentTab; }
    unsigned GetTabCount() const { return static_cast<unsigned>(m_vPages.size()); }
    OptionTab::Base* GetPage(unsigned uTab) const { return uTab < m_vPages.size() ? m_vPages[uTab] : nullptr; }
    OrvaneProperTab* GetTabButton(unsigned uTab) const { return uTab < m_vTabs.size() ? m_vTabs[uTab] : nullptr; }

    void OnRectChanged() override;

    // Emitted by OK when any bound value changed since the last OK or Cancel.
    Signal<> m_optionsChanged;
    // A help topic the dialog or one of its pages asks to be shown.
    Signal<unsigned> m_sigHelpRequested;
    // A new value of "Global Level Meter Display Type", from the I/O page.
    Signal<unsigned> m_sigDisplayTypeChanged;

protected:
    // OK, Cancel, the tabs, the page in front's controls, "?" and Reset.
    void GetTabOrder(std::vector<Window*>& vTabOrder) override;
    // Command+Page Up and Page Down step through the pages, wrapping.
    bool OnDialogKeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;
    void OnOK() override;
    void OnCancel() override;
    void OnShown() override;
    void OnShowAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                         const checked_value<unsigned>& after) override;
    void OnCloseAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                          const checked_value<unsigned>& after) override;
    void OnHideAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                         const checked_value<unsigned>& after) override;

private:
    void AddTab(OptionTab::Base* pPage);
    void ShowCurrentTab();
    void OnResetButton();
    void OnHelpButton();

    Plugin* m_pPlugin = nullptr;
    OrvaneDialogButton* m_pOkButton = nullptr;
    OrvaneDialogButton* m_pCancelButton = nullptr;
    OrvaneDialogButton* m_pResetButton = nullptr;
    OrvaneDialogButton* m_pHelpButton = nullptr;
    Text* m_pVersionText = nullptr;
    Window* m_pTabParent = nullptr;
    std::vector<OrvaneProperTab*> m_vTabs;
    WindowStack* m_pStack = nullptr;
    std::vector<OptionTab::Base*> m_vPages;
    unsigned m_uCurrentTab = kTabGeneral;
    bool m_bChanged = false;
};

} // namespace Dialog
} // namespace UI
