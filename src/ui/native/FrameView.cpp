/*
 * Carries window-system events to the Frame of the view they are meant for. The backend hands
 * events to the Router, which queues them; Route then offers each one to the running modal filter
 * and, if that declines, looks the view up by its id. HandleEvent passes it on to the host window
 * or the Frame, inside a HeldFrame that keeps the UI code token entered for the call. A registry
 * under one mutex holds the live views, so ids, serials and bare pointers can be checked before
 * use. Painting is a round trip: Invalidate asks for one exposure, and HandleExpose answers it by
 * painting.
 */
#include "ui/native/FrameView.h"

#include "ui/core/CanvasUICodeToken.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/InputQueue.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformMessages.h"

#include <algorithm>
#include <mutex>

namespace UI {
namespace Native {

static_assert(Frame::kNoButtonFlag == kFlagNoButton, "the backend marks button-less moves as the Frame reads them");

namespace {

// The live views. The lock is for PostCustomEvent, which asks from any
// thread whether a view lives.
struct Registry {
    std::mutex lock;
    // In order of construction, as views are appended and erased without reordering the rest.
    std::vector<FrameView*> views;
    // Starts at 1 because SerialOf answers 0 for something that is not a live view.
    uint64_t uNextSerial = 1;
};

Registry& GetRegistry()
{
    static Registry s_registry;
    return s_registry;
}

// Hands the backend's events to the input queue in front of the views.
class Router : public EventSink {
public:
    void OnEvent(const Event& event) override { InputQueue::Main().Push(event); }

    // Skips the queue, since the backend waits for the answer whether the files were taken. A view
    // that has gone refuses them.
    bool OnFilesDropped(ViewId view, const std::vector<std::string>& vPaths) override
    {
        FrameView* pView = FrameView::Find(view);
        return pView && pView->HandleFilesDropped(vPaths);
    }
};

Router s_router;

} // namespace

// The token is shared, so it outlives the call even if a handler drops the Canvas's own reference,
// and the destructor can still leave it. With a null token neither Enter nor Leave runs.
HeldFrame::HeldFrame(Frame* pFrame, std::shared_ptr<CanvasUICodeToken> pToken)
    : m_pFrame(pFrame), m_pToken(std::move(pToken))
{
    if (m_pToken)
        m_pToken->Enter();
}

HeldFrame::~HeldFrame()
{
    if (m_pToken)
        m_pToken->Leave();
}

// The mutex stays locked to the end of the constructor and is not recursive, so nothing called
// from here may look a view up.
FrameView::FrameView(ViewId view, HostWindowBackend* pHostWindow) : m_view(view), m_pHostWindow(pHostWindow)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    m_uSerial = registry.uNextSerial++;
    registry.views.push_back(this);
    GetBackend().SetEventSink(&s_router);
    NoteViewOpened();
}

// The two notes go out before the lock is taken and while the view is still registered, so whoever
// they reach can still find it by id or serial.
FrameView::~FrameView()
{
    // A drawn menu, alert or inline field of this view's window cannot be
    // reached once the window goes: it ends.
    NoteModalViewClosing(m_view);
    NoteViewClosed();
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.views.erase(std::remove(registry.views.begin(), registry.views.end(), this), registry.views.end());
}

void FrameView::Route(const Event& event)
{
    // A drawn menu, alert or inline field running its loop sees it first.
    if (FilterModalEvent(event))
        return;
    if (event.type == Event::Type::kDisconnected) {
        // The window system went away: every view ends as if its window
        // was destroyed.
        for (FrameView* pView : GetAll())
            if (FrameView* pLive = FindBySerial(pView->GetSerial()))
                pLive->HandleEvent(event);
        return;
    }
    // An event can wait in the queue longer than its view lives; it is dropped when the id no
    // longer finds one.
    if (FrameView* pView = Find(event.view))
        pView->HandleEvent(event);
}

FrameView* FrameView::Find(ViewId view)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    for (FrameView* pView : registry.views)
        if (pView->m_view == view)
            return pView;
    return nullptr;
}

// Serials are handed out once and not reused, unlike addresses, so a kept serial cannot come to
// mean a newer view.
FrameView* FrameView::FindBySerial(uint64_t uSerial)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    for (FrameView* pView : registry.views)
        if (pView->m_uSerial == uSerial)
            return pView;
    return nullptr;
}

// Only compares addresses and never reads through pView, so a pointer to a deleted view may be
// asked about. If a new view has been made at the same address, the answer is that one's serial.
uint64_t FrameView::SerialOf(const void* pView)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    for (FrameView* pLive : registry.views)
        if (pLive == pView)
            return pLive->m_uSerial;
    return 0;
}

// Returns a copy, so the caller walks it without the lock and may open or close views meanwhile.
std::vector<FrameView*> FrameView::GetAll()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    return registry.views;
}

void FrameView::ClearHostWindow()
{
    if (m_pHostWindow) {
        // The hold has to be taken before the pointer is cut, as Hold reaches the Frame through
        // it. HasAccessibilityServer is asked first so that no server is made merely to be reset.
        HeldFrame held = Hold();
        if (held.Get() && held.Get()->HasAccessibilityServer())
            held.Get()->GetAccessibilityServer()->Reset();
    }
    m_pHostWindow = nullptr;
}

// Once the host window is cut the result is empty: Get returns null and no token is entered.
// Callers must therefore test Get before using the Frame.
HeldFrame FrameView::Hold() const
{
    if (!m_pHostWindow)
        return HeldFrame(nullptr, nullptr);
    return HeldFrame(m_pHostWindow->GetFrame(), m_pHostWindow->GetCodeToken());
}

void FrameView::Invalidate(const Rect& frameRect)
{
    // A rectangle turned away here is not remembered by the view, so it must already be on the
    // Frame's dirty list to be painted. HandleExpose clears m_bExposureAsked, which lets the next
    // call ask again.
    if (m_bExposing || m_bExposureAsked || frameRect.IsEmpty())
        return;
    m_bExposureAsked = true;
    GetBackend().InvalidateView(m_view, ViewRect{frameRect.left, frameRect.top, frameRect.GetWidth(),
                                                 frameRect.GetHeight()});
}

// nStride counts pixels, not bytes: HandleExpose passes the plain width for its own tightly packed
// buffer.
void FrameView::Present(const uint32_t* pPixels, int nWidth, int nHeight, int nStride, const Rect& rect)
{
    const ViewRect area{rect.left, rect.top, rect.GetWidth(), rect.GetHeight()};
    GetBackend().Present(m_view, pPixels, nWidth, nHeight, nStride, &area, 1);
}

void FrameView::HandleEvent(const Event& event)
{
    switch (event.type) {
    case Event::Type::kMouse:
        HandleMouse(event);
        break;
    case Event::Type::kKey:
        HandleKey(event);
        break;
    case Event::Type::kExpose:
        HandleExpose(event);
        break;
    case Event::Type::kGeometry:
        if (m_pHostWindow) {
            // The Frame is not used in this and the following host window cases; the hold is there
            // to keep the token entered while the host window runs.
            HeldFrame held = Hold();
            m_pHostWindow->UpdateRectFromNative();
        }
        break;
    case Event::Type::kCloseRequest:
        if (m_pHostWindow) {
            HeldFrame held = Hold();
            m_pHostWindow->OnCloseRequested();
        }
        break;
    case Event::Type::kFocusIn:
    case Event::Type::kFocusOut:
        if (m_pHostWindow) {
            HeldFrame held = Hold();
            if (event.type == Event::Type::kFocusIn)
                m_pHostWindow->m_sigBecameKey();
            else
                m_pHostWindow->m_sigResignedKey();
        }
        break;
    case Event::Type::kFileDragOver:
    case Event::Type::kFileDragExited:
        if (m_pHostWindow) {
            HeldFrame held = Hold();
            if (event.type == Event::Type::kFileDragOver)
                m_pHostWindow->OnFileDragOver();
            else
                m_pHostWindow->OnFileDragExited();
        }
        break;
    case Event::Type::kUnmapped:
        // Only the drawn providers care (through their filters).
        break;
    case Event::Type::kDestroyed:
    case Event::Type::kDisconnected:
        if (m_pHostWindow) {
            HeldFrame held = Hold();
            // Ends this view: nothing may touch it afterwards.
            m_pHostWindow->OnViewGone();
        }
        break;
    }
}

bool FrameView::HandleFilesDropped(const std::vector<std::string>& vPaths)
{
    if (!m_pHostWindow)
        return false;
    HeldFrame held = Hold();
    return m_pHostWindow->OnFilesDropped(vPaths);
}

void FrameView::HandleMouse(const Event& event)
{
    HeldFrame held = Hold();
    // The flags go through unchanged, which is why the button-less flag is asserted equal at the
    // top.
    if (Frame* pFrame = held.Get())
        pFrame->OnMouseEvent(event.nKind, Point(event.x, event.y), event.uFlags, event.nWheel);
}

// Offers the key to the pre handler, the Frame and the post handler in turn, until one handles it.
// bSuppress also stops the later stages but does not count as handled, so a suppressed key can
// still be passed on to the host.
void FrameView::HandleKey(const Event& event)
{
    // A handler may close the window and so end this view.
    const ViewId view = m_view;
    bool bHandled = false;
    {
        HeldFrame held = Hold();
        const uint32_t uKey = event.uCharacter ? Keyboard::TranslateCharacter(event.uCharacter) : 0;
        // Keeps the low byte as a signed value: a uKey of 0x41 gives 65, while 0xE9 gives -23.
        const int8_t nCharacter = static_cast<int8_t>(uKey & 0xFF);
        bool bSuppress = false;
        KeyboardMessageHandler* pPre = m_pHostWindow ? m_pHostWindow->GetPreKeyHandler() : nullptr;
        KeyboardMessageHandler* pPost = m_pHostWindow ? m_pHostWindow->GetPostKeyHandler() : nullptr;
        if (pPre)
            bHandled = pPre->Handle(0, event.nKind, uKey, nCharacter, event.uFlags, event.bRepeat, bSuppress);
        if (held.Get() && !bHandled && !bSuppress)
            bHandled = held.Get()->OnKeyEvent(event.nKind, int(uKey), nCharacter, event.uFlags, event.bRepeat);
        if (pPost && !bHandled && !bSuppress)
            bHandled = pPost->Handle(1, event.nKind, uKey, nCharacter, event.uFlags, event.bRepeat, bSuppress);
    }
    // A key nobody took goes to the host application.
    if (!bHandled && Find(view))
        GetBackend().PassKeyOn(event);
}

void FrameView::HandleExpose(const Event& event)
{
    // Cleared first, so that a change made while painting can ask for another exposure.
    m_bExposureAsked = false;
    HeldFrame held = Hold();
    Frame* pFrame = held.Get();
    // Rect takes left, right, top, bottom with inclusive edges: x 10 and width 20 become 10 to 29.
    const Rect area(event.rect.x, event.rect.x + event.rect.width - 1, event.rect.y,
                    event.rect.y + event.rect.height - 1);
    if (!pFrame || !pFrame->IsPaintingEnabled() || !pFrame->GetDrawContext()) {
        // Nothing to paint: the background colour, black without a Frame.
        const uint32_t uColor = pFrame ? (pFrame->GetBackgroundColor() | 0xFF000000u) : 0xFF000000u;
        // A negative origin would lie outside the buffer, which starts at the view's 0,0.
        if (area.IsEmpty() || area.left < 0 || area.top < 0)
            return;
        // A buffer whose origin is the view's, filled up to the area.
        const int nWidth = area.right + 1;
        const int nHeight = area.bottom + 1;
        // For an area of 10 to 29 by 5 to 14 this is 30 by 15, or 450 pixels, of which 20 by 10
        // are presented. The sizes are widened before multiplying so the product does not overflow
        // int.
        const std::vector<uint32_t> vFill(size_t(nWidth) * size_t(nHeight), uColor);
        const ViewRect viewArea{area.left, area.top, area.GetWidth(), area.GetHeight()};
        GetBackend().Present(m_view, vFill.data(), nWidth, nHeight, nWidth, &viewArea, 1);
        return;
    }
    // The exposed area joins the dirty list without asking the window
    // system again, then the paint presents every dirty rectangle.
    m_bExposing = true;
    pFrame->Invalidate(area, false);
    m_bExposing = false;
    // Comes after m_bExposing is cleared: with the flag still set, Invalidate would ignore
    // whatever changes during the paint.
    pFrame->Paint(true);
}

// Without a host window or a handler the event is dropped and pData is left untouched.
void FrameView::DeliverCustomEvent(uint32_t uEventId, void* pData)
{
    HeldFrame held = Hold();
    if (m_pHostWindow && m_pHostWindow->GetCustomEventHandler())
        m_pHostWindow->GetCustomEventHandler()(m_pHostWindow->GetCustomEventContext(), uEventId, pData);
}

AccessibleNodeList FrameView::GetAccessibilityChildren()
{
    HeldFrame held = Hold();
    if (!held.Get())
        return AccessibleNodeList();
    // The list is built before the hold ends, so the Frame is read with the token entered.
    return held.Get()->GetAccessibilityServer()->GetChildren();
}

AccessibleNodePtr FrameView::AccessibilityHitTest(const Point& screenPoint)
{
    HeldFrame held = Hold();
    if (!held.Get())
        return nullptr;
    return held.Get()->GetAccessibilityServer()->HitTest(screenPoint);
}

AccessibleNodePtr FrameView::GetAccessibilityFocusedElement()
{
    // The view is the only responder of its window, so the Frame's focus is
    // the window's.
    HeldFrame held = Hold();
    if (!held.Get())
        return nullptr;
    return held.Get()->GetAccessibilityServer()->GetFocusedElement();
}

} // namespace Native
} // namespace UI
