#include "ui/native/ModalInput.h"

#include "ui/core/Canvas.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/native/AccessibleControls.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindow.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <vector>

namespace UI {
namespace Native {

namespace {

std::vector<ModalSession*>& Sessions()
{
    static std::vector<ModalSession*> s_sessions;
    return s_sessions;
}

std::vector<ModalEventFilter*>& Filters()
{
    static std::vector<ModalEventFilter*> s_filters;
    return s_filters;
}

template <class T>
void Forget(std::vector<T*>& v, T* p)
{
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// The lasting view a live view of ours stands for: itself, or for a popup
// the view it was opened over; null when there is none.
FrameView* LastingView(FrameView* pView)
{
    // The bound keeps a cycle from holding the caller.
    for (int n = 0; pView && n < 16; ++n) {
        HostWindowBackend* pHost = pView->GetHostWindow();
        if (!pHost)
            return nullptr;
        if (!pHost->IsOwnPopup())
            return pView;
        void* pParent = pHost->GetParentWindow();
        pView = FrameView::SerialOf(pParent) ? static_cast<FrameView*>(pParent) : nullptr;
    }
    return nullptr;
}

} // namespace

ModalSession::ModalSession()
{
    Sessions().push_back(this);
}

ModalSession::~ModalSession()
{
    Forget(Sessions(), this);
}

ModalEventFilter::ModalEventFilter()
{
    Filters().push_back(this);
}

ModalEventFilter::~ModalEventFilter()
{
    Forget(Filters(), this);
}

ModalOwner::ModalOwner(void* pNativeView)
{
    // A view's parent is one of our live views, one that has closed, or
    // none; the bound keeps a cycle from holding the loop.
    m_bOverClosed = pNativeView && !FrameView::SerialOf(pNativeView);
    for (void* pView = pNativeView; FrameView::SerialOf(pView) && m_vViews.size() < 16;) {
        FrameView* pFrameView = static_cast<FrameView*>(pView);
        m_vViews.push_back(pFrameView->GetViewId());
        HostWindowBackend* pHost = pFrameView->GetHostWindow();
        m_bOverClosed = m_bOverClosed || (pHost && pHost->IsParentClosed());
        pView = pHost ? pHost->GetParentWindow() : nullptr;
    }
}

bool ModalOwner::IsEndedBy(ViewId view) const
{
    return view != 0 && std::find(m_vViews.begin(), m_vViews.end(), view) != m_vViews.end();
}

void* DefaultOwnerView()
{
    const auto owner = [](FrameView* pView) -> void* {
        FrameView* pLasting = LastingView(pView);
        return pLasting && ModalOwner(pLasting).IsOpen() ? pLasting : nullptr;
    };
    if (void* pKey = owner(FrameView::Find(GetBackend().GetKeyView())))
        return pKey;
    for (FrameView* pView : FrameView::GetAll())
        if (void* pOwner = owner(pView))
            return pOwner;
    return nullptr;
}

bool FilterModalEvent(const Event& event)
{
    std::vector<ModalEventFilter*>& filters = Filters();
    return !filters.empty() && filters.back()->FilterEvent(event);
}

void NoteModalViewClosing(ViewId view)
{
    // A session may end and go while it hears of it: walk a copy.
    const std::vector<ModalSession*> sessions = Sessions();
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
        const std::vector<ModalSession*>& live = Sessions();
        if (std::find(live.begin(), live.end(), *it) != live.end())
            (*it)->OnViewClosing(view);
    }
}

bool IsShownToUser(const Window* pWindow)
{
    bool bHidden = false;
    for (const Window* p = pWindow; p; p = p->GetParent()) {
        if (p != pWindow && dynamic_cast<const AccessibleListBoxControl*>(p))
            bHidden = false;
        bHidden = bHidden || !p->IsVisible();
    }
    return pWindow && !bHidden;
}

namespace {

// What the modal sessions say of a window of a Frame: one holds the input
// away from it, the innermost provider owns its view, or none is open.
enum class SessionHold { kNone, kHolds, kOwns };

SessionHold GetSessionHold(Frame* pFrame, const Window* pWindow)
{
    if (!pFrame->IsInputEnabled())
        return SessionHold::kHolds;
    const std::vector<ModalEventFilter*>& filters = Filters();
    if (!filters.empty())
        return filters.back()->OwnsView(ViewIdOfNativeView(pFrame->GetNativeView())) ? SessionHold::kOwns
                                                                                      : SessionHold::kHolds;
    const Dialog::Base* pDialog = pFrame->GetActiveDialog();
    if (pDialog && pDialog->IsModal() && !pWindow->IsDescendantOf(pDialog, true))
        return SessionHold::kHolds;
    return SessionHold::kNone;
}

} // namespace

InputRefusal GetInputRefusal(const Window* pWindow)
{
    Frame* pFrame = pWindow ? pWindow->GetFrame() : nullptr;
    // Nothing reaches a window that is not on the screen.
    if (!pFrame || !IsShownToUser(pWindow))
        return InputRefusal::kNotShown;
    // A click passes over a disabled window and everything inside one.
    if (!pWindow->IsEnabledUpTo(nullptr))
        return InputRefusal::kDisabled;
    switch (GetSessionHold(pFrame, pWindow)) {
    case SessionHold::kHolds:
        return InputRefusal::kHeld;
    case SessionHold::kOwns:
        return InputRefusal::kNone;
    case SessionHold::kNone:
        break;
    }
    // The keys go to such a popup wherever they would have gone.
    const ViewId view = ViewIdOfNativeView(pFrame->GetNativeView());
    const ViewId key = GetBackend().GetKeyView();
    if (key != view && GetBackend().IsViewVisible(key)) {
        FrameView* pKey = FrameView::Find(key);
        if (pKey && pKey->GetHostWindow() && pKey->GetHostWindow()->IsOwnPopup())
            return InputRefusal::kHeld;
    }
    // Every click goes to the window holding the mouse: a menu drawn in the
    // Frame holds it while it is open, and a click beside it only closes it.
    const Window* pCapture = pFrame->GetCaptureWindow();
    if (pCapture && !pWindow->IsDescendantOf(pCapture, true))
        return InputRefusal::kHeld;
    return InputRefusal::kNone;
}

bool IsHeldOffByModalSession(const Window* pWindow)
{
    Frame* pFrame = pWindow ? pWindow->GetFrame() : nullptr;
    return !pFrame || GetSessionHold(pFrame, pWindow) == SessionHold::kHolds;
}

ViewId ViewIdOfNativeView(void* pNativeView)
{
    return FrameView::SerialOf(pNativeView) ? static_cast<FrameView*>(pNativeView)->GetViewId() : 0;
}

Canvas* CanvasOfView(void* pNativeView)
{
    if (FrameView::SerialOf(pNativeView)) {
        HostWindowBackend* pHost = static_cast<FrameView*>(pNativeView)->GetHostWindow();
        if (pHost && pHost->GetCanvas())
            return pHost->GetCanvas();
    }
    for (FrameView* pView : FrameView::GetAll()) {
        HostWindowBackend* pHost = pView->GetHostWindow();
        if (pHost && pHost->GetCanvas())
            return pHost->GetCanvas();
    }
    return nullptr;
}

ProviderCanvas::ProviderCanvas(void* pNativeView) : m_pCanvas(CanvasOfView(pNativeView))
{
    if (!m_pCanvas) {
        m_pOwn.reset(new Canvas("Scrall", 1, 0, std::shared_ptr<void>(), "UI/Layout",
                                Canvas::StringWidthCacheSettings()));
        m_pCanvas = m_pOwn.get();
    }
}

ProviderCanvas::~ProviderCanvas() = default;

std::unique_ptr<HostWindow> MakeDrawnHost(Canvas* pCanvas, const String& name, uint32_t uBackground)
{
    std::unique_ptr<HostWindow> pHost(CreateHostWindow(pCanvas, name, nullptr, nullptr));
    pHost->GetFrame()->SetPaintingEnabled(true);
    pHost->GetFrame()->SetBackgroundColor(checked_value<uint32_t>(uBackground));
    return pHost;
}

ViewId OpenDrawnHost(HostWindow& host, void* pOwnerView, const Rect& screenRect, bool bPopup, const String& title)
{
    HostWindowStyle style;
    style.bBorderless = bPopup;
    style.bPanel = true;
    style.bResizable = false;
    style.bMinimizable = false;
    style.bZoomable = false;
    style.bClosable = !bPopup;
    host.SetParentWindow(FrameView::SerialOf(pOwnerView) ? pOwnerView : nullptr);
    host.Create(nullptr, nullptr, title, screenRect, false, false, style, false);
    if (!host.GetNativeView())
        return 0;
    // Showing a popup leaves the keyboard where it is: a loop that wants the
    // keys takes it, and its filter routes them.
    host.Show(!bPopup);
    if (Frame* pFrame = host.GetFrame())
        pFrame->Invalidate(Rect(0, screenRect.GetWidth() - 1, 0, screenRect.GetHeight() - 1), false);
    if (bPopup)
        MakePopup(&host);
    else
        host.Activate(true, true);
    return ViewIdOfNativeView(host.GetNativeView());
}

} // namespace Native
} // namespace UI
