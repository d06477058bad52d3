#pragma once

#include "base/Signal.h"
#include "ui/core/DialogBase.h"

#include <cstdint>

class Plugin;

namespace UI {

class OrvaneDialogButton;

namespace Dialog {

// What the three host-tool dialogs of the General page share: the dialog
// colours, a Close and a "?" button, and a refresh on every idle tick while
// the dialog is open. UI thread only.
class HostTool : public Base {
public:
    // A zooming dialog of the frame's; pParent null for a top-level one.
    HostTool(Frame* pFrame, Window* pParent, Plugin* pPlugin, const String& name, const String& caption,
             unsigned uHelpTopic);
    ~HostTool() override;

    // Whether the refresh timer is registered.
    bool HasRefreshTimer() const { return m_bTimer; }
    OrvaneDialogButton* GetCloseButton() const { return m_pCloseButton; }
    OrvaneDialogButton* GetHelpButton() const { return m_pHelpButton; }

    void OnTimer(unsigned uTimerId) override;

    // The dialog's help topic, when "?" is clicked.
    Signal<unsigned> m_sigHelpRequested;

protected:
    // Runs on every idle tick while the dialog is open.
    virtual void Refresh() = 0;

    Plugin* m_pPlugin;
    OrvaneDialogButton* m_pCloseButton;
    OrvaneDialogButton* m_pHelpButton;

private:
    void StartTimer();
    void StopTimer();

    uint32_t m_uTimer = 0;
    bool m_bTimer = false;
};

} // namespace Dialog
} // namespace UI
