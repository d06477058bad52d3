#pragma once

#include "base/Signal.h"
#include "ui/core/DialogBase.h"

#include <vector>

class Plugin;

namespace UI {

class PresetWindow;

namespace Dialog {

// The in-frame "Preset Manager" dialog, 521 x 390 locked, that holds the
// preset window over its whole area while the preset manager is docked.
class Preset : public Base {
public:
    static constexpr int kWidth = 521, kHeight = 390;

    // The preset window is not owned.
    Preset(Frame* pFrame, Window* pParent, Plugin* pPlugin, int nHelpTopic, PresetWindow* pPresetWindow);
    ~Preset() override;

    void OnRectChanged() override;
    void OnHidden() override;
    // The preset window's focus chain.
    void GetTabOrder(std::vector<Window*>& vTabOrder) override;

    // True moves the preset window into the dialog over its whole area;
    // false lets it go (its new owner re-parents it) and stops it fading
    // with the dialog; docking again does not make it fade again.
    void SetDocked(bool bDocked);
    bool IsDocked() const { return m_bDocked; }

    Signal<> m_sigClosed;
    // Help asked of the dialog itself. The preset window's own help reaches
    // the editor straight, not through here: one press, one request.
    Signal<int> m_sigHelpRequested;

private:
    int m_nHelpTopic;
    PresetWindow* m_pPresetWindow;
    bool m_bDocked = false;
};

} // namespace Dialog
} // namespace UI
