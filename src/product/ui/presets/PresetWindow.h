#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "presets/PresetData.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

class Plugin;

namespace Preset {
class PresetHub;
}

namespace UI {

class OrvaneProperPushButton;
class Text;

// The preset manager's window: the working settings' record, the current
// preset's name with its modified mark, and its Dock/Undock and close
// buttons. It asks its owner to dock, close or show help through signals.
class PresetWindow : public Window {
public:
    static constexpr int kDockedWidth = 471, kDockedHeight = 301;
    static constexpr int kUndockedWidth = 722, kUndockedHeight = 311;

    PresetWindow(Frame* pFrame, Window* pParent, Plugin* pPlugin, int nHelpTopic, const Point& position,
                 Preset::PresetHub* pHub);
    ~PresetWindow() override;

    void OnRectChanged() override;

    // Copies the element set's current working state into the record.
    void CaptureWorkingState();
    Point GetPreferredSize() const;
    // Captures the working state first when docked; shows the window.
    void Refresh();
    // Docked: 471 x 301 and "Undock"; undocking keeps the size.
    void SetDocked(bool bDocked);
    bool IsDocked() const { return m_bDocked; }
    // Acts only on a change, and not while the hub applies a preset.
    void SetModified(bool bModified);
    bool IsModified() const { return m_bModified; }

    const Preset::PresetData& GetWorkingState() const { return m_workingState; }
    OrvaneProperPushButton* GetDockButton() const { return m_pDockButton; }
    OrvaneProperPushButton* GetCloseButton() const { return m_pCloseButton; }
    Text* GetNameText() const { return m_pNameText; }

    Signal<String> m_sigUndoText;
    Signal<> m_sigDockRequested;
    Signal<> m_sigCloseRequested;
    Signal<int> m_sigHelpRequested;

private:
    void ShowName();

    Plugin* m_pPlugin;
    Preset::PresetHub* m_pHub;
    int m_nHelpTopic;
    bool m_bDocked = false;
    bool m_bModified = false;
    Preset::PresetData m_workingState;
    OrvaneProperPushButton* m_pDockButton;
    OrvaneProperPushButton* m_pCloseButton;
    Text* m_pNameText;
};

} // namespace UI
