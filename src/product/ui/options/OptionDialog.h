#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "product/ui/editor/OptionsDialogAccess.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/DialogBase.h"

namespace UI {

class OrvaneProperPushButton;

namespace Dialog {

// The options dialog: an in-frame dialog that remembers its tab (0 general,
// 1 spectrum, 2 I/O panel, 3 modules, 4 convolve) under "LastOptionTab" in
// the plug-in's preferences. Its "Close" button is the control that fades
// with it: a dialog with none would stay appearing, and while it appears the
// frame takes no mouse or key event. UI thread only.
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

    // pParent: null for a top-level window of the frame.
    Option(Frame* pFrame, Window* pParent);
    ~Option() override;

    // Selects the tab (unset or out of range: the last one kept) and shows
    // the dialog.
    void Open(const checked_value<unsigned>& tab) override;
    // Makes the stored tab current; a stored value outside the tabs gives
    // the first. Neither shows the dialog nor writes the preference.
    void RestoreLastTab();
    unsigned GetCurrentTab() const { return m_uCurrentTab; }
    OrvaneProperPushButton* GetCloseButton() const { return m_pCloseButton; }

    // A help topic the dialog asks to be shown.
    Signal<unsigned> m_sigHelpRequested;
    // A new value of "Global Level Meter Display Type".
    Signal<unsigned> m_sigDisplayTypeChanged;

private:
    void SelectTab(unsigned uTab);

    OrvaneProperPushButton* m_pCloseButton;
    unsigned m_uCurrentTab = kTabGeneral;
};

} // namespace Dialog
} // namespace UI
