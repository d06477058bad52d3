#pragma once

#include "base/Object.h"
#include "base/String.h"
#include "ui/core/Rect.h"
#include "ui/native/HostWindow.h"

#include <memory>

namespace UI {

class Frame;

namespace Native {
namespace Dialog {

// Shows one Frame as an application-modal dialog in a window of its own
// and blocks, in a nested run loop, until the dialog ends; answers whether
// it was accepted. The other Frames of the Canvas take no input meanwhile.
// Its host window hosts (and owns) the Frame. UI thread only.
class Shell : public Object {
public:
    // contentRect: the wanted client area in screen coordinates. The
    // style's bHideTitleButtons is always set.
    Shell(Frame* pFrame, void* pParentView, const String& name, const String& title, const HostWindowStyle& style,
          const Rect& contentRect, bool bCenter);
    ~Shell() override;

    // A parent view given here replaces the stored one. False at once when
    // a run is under way, or when the parent has closed or, without one,
    // no open view of ours can own the dialog.
    bool RunModal(void* pParentView);
    // Ends a running dialog with the result it has; nothing when none runs.
    void EndModal();
    // The owner's accept: ends the run, keeping the result.
    void OnCloseRequested();
    // The window's close button and the owner's cancel: ends the run as
    // not accepted.
    void OnClosed();

    bool IsRunning() const { return m_pRunningView != nullptr; }
    const std::shared_ptr<HostWindow>& GetHostWindow() const { return m_pHostWindow; }

private:
    Frame* m_pFrame;
    std::unique_ptr<HostWindowStyle> m_pStyle;
    std::shared_ptr<HostWindow> m_pHostWindow;
    void* m_pParentView;
    void* m_pRunningView = nullptr;
    String m_sTitle;
    Rect m_contentRect;
    bool m_bCenter;
    bool m_bResult = true;
    // The running loop's end flag; each run has its own, so a loop told to
    // end while another one above it runs still ends once that returns.
    std::shared_ptr<bool> m_pEndFlag;
};

} // namespace Dialog
} // namespace Native
} // namespace UI
