#pragma once

#include "base/String.h"
#include "platform/ui/Backend.h"
#include "ui/core/Rect.h"

#include <memory>
#include <vector>

namespace UI {

class Canvas;
class Window;

namespace Native {

class HostWindow;

// A modal session whose loop runs now (a drawn menu, alert or field, a
// file dialog, a modal shell): it hears of every view of ours that closes,
// innermost session first. UI thread only.
class ModalSession {
public:
    ModalSession();
    virtual ~ModalSession();
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

    // A view of ours is closing (its window may live on until later):
    // a session that belongs to it ends.
    virtual void OnViewClosing(ViewId view) = 0;
};

// Sees every event of the backend before its view does while a drawn menu,
// alert or inline field runs its loop: such a provider takes the keyboard
// whichever of our views holds it and sees clicks beside itself. Only the
// innermost filter is asked. UI thread only.
class ModalEventFilter : public ModalSession {
public:
    ModalEventFilter();
    ~ModalEventFilter() override;

    // True takes the event: it goes no further.
    virtual bool FilterEvent(const Event& event) = 0;
    // Whether the view is one of the provider's own, the only ones its
    // input reaches while it runs.
    virtual bool OwnsView(ViewId view) const = 0;
};

// The views a modal session belongs to: the view it was opened on and the
// views that one was opened over (the editor under its tool windows). The
// session ends when any of them closes, since nothing is left to answer
// for. UI thread only.
class ModalOwner {
public:
    // A live native view of ours; anything else owns nothing.
    explicit ModalOwner(void* pNativeView);

    // The view the session was opened on, 0 without one.
    ViewId GetView() const { return m_vViews.empty() ? 0 : m_vViews.front(); }
    // Whether a session may run for these views: there is one, and neither
    // it nor one it was opened over has closed. A session asked for
    // otherwise (its editor has gone, or went under the session before it)
    // ends at once as cancelled, without showing: no closing could end it.
    bool IsOpen() const { return !m_vViews.empty() && !m_bOverClosed; }
    // Whether the view's closing ends the session.
    bool IsEndedBy(ViewId view) const;

private:
    std::vector<ViewId> m_vViews;
    bool m_bOverClosed = false;
};

// The view a session opened for no view in particular (an alert, a file
// dialog, a shell without a parent) belongs to: the key view when it is
// ours, else the oldest of our views; null when there is none. A popup of
// ours (a combo box's list, a menu, a tooltip) closes by itself, so the
// view it was opened over stands for it. A view left over one that has
// closed (a tool window of an editor that has gone) stands for nobody.
void* DefaultOwnerView();

// The event router's question: true when the innermost filter took it.
bool FilterModalEvent(const Event& event);
// Tells every session, innermost first, that the view is closing.
void NoteModalViewClosing(ViewId view);

// Whether the window is on the screen: it and every window it lies in are
// visible. Inside a list box that is shown everything counts as shown, as
// its rows scroll in and out of sight (a press on one scrolls it there).
bool IsShownToUser(const Window* pWindow);

// Why the user's input does not reach a window now.
enum class InputRefusal {
    kNone,
    // The window, or one it lies in, is hidden (a closed tool window, a
    // panel not shown), or it has no Frame.
    kNotShown,
    // The window, or one it lies in, is disabled.
    kDisabled,
    // A modal session, a popup, a menu or a dialog holds the input.
    kHeld,
};

// Whether the user's input reaches the window now as a click on it would
// (kNone), else why not: not on a window that is not shown, not on a
// disabled window or one inside a disabled window, not beside the innermost
// modal provider's own views, not while a popup of ours holds the keyboard
// (a combo box's list) unless the window is on it, not on a Frame whose
// input is off (behind a modal shell), not beside the window that holds its
// Frame's mouse (a drawn menu), and not beside its Frame's modal dialog. Who
// acts for the user by other means (a screen reader) asks it each time it
// acts.
InputRefusal GetInputRefusal(const Window* pWindow);

// Whether a modal session keeps the user's input from the window now: the
// innermost provider's (a drawn menu, alert or field, a file dialog) when
// the window is not on one of its views, a modal shell's, which turned its
// Frame's input off, or its Frame's modal dialog's when it lies outside
// it. A disabled window is not held off by one.
bool IsHeldOffByModalSession(const Window* pWindow);

// The Canvas of a live native view's host window; else that of the first
// live view; null when there is none.
Canvas* CanvasOfView(void* pNativeView);
// The backend view of a live native view, else 0.
ViewId ViewIdOfNativeView(void* pNativeView);

// The Canvas a drawn provider shows on: the native view's (see
// CanvasOfView), else one of its own made for the provider's run.
class ProviderCanvas {
public:
    explicit ProviderCanvas(void* pNativeView);
    ~ProviderCanvas();
    ProviderCanvas(const ProviderCanvas&) = delete;
    ProviderCanvas& operator=(const ProviderCanvas&) = delete;

    Canvas* Get() const { return m_pCanvas; }

private:
    std::unique_ptr<Canvas> m_pOwn;
    Canvas* m_pCanvas;
};

// Opens the host window of a drawn provider over its own Frame (painting
// on, filled by the windows the caller made on it beforehand): a
// borderless popup panel that does not take the keyboard, or a fixed-size
// top-level window with a title that does. Both belong to the owner view
// (may be null). Answers the backend view, 0 when none could be made.
ViewId OpenDrawnHost(HostWindow& host, void* pOwnerView, const Rect& screenRect, bool bPopup, const String& title);

// A host window for a drawn provider: its Frame has painting on and the
// given background. The caller owns it.
std::unique_ptr<HostWindow> MakeDrawnHost(Canvas* pCanvas, const String& name, uint32_t uBackground);

} // namespace Native
} // namespace UI
