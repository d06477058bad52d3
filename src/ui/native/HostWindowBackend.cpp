/*
 * Carries the host window operations out on the window-system backend, with a FrameView standing
 * between one backend view and this object. CreateNativeWindow picks the kind of view, makes it
 * and brings the Frame to its size; DestroyNativeWindow and CloseNativeWindow both take it down
 * again. In between, calls from the program go out through the view's id, and reports from the
 * frame view come back in as signals. The rectangle in m_rect is shared by both directions, so it
 * has to be set before the sizes are brought into line. Operations that need a view do nothing
 * without one.
 */
#include "ui/native/HostWindowBackend.h"

#include "platform/PercentEncoding.h"
#include "platform/RunLoop.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/AccessibilityExport.h"
#include "ui/native/FrameView.h"

#include <algorithm>

namespace UI {
namespace Native {

namespace {

ViewRect ToViewRect(const Rect& rect)
{
    // Both rectangle types hold the same area, but Rect counts its right and bottom pixels in
    // while ViewRect carries a width and a height.
    return ViewRect{rect.left, rect.top, rect.GetWidth(), rect.GetHeight()};
}

Rect ToRect(const ViewRect& rect)
{
    // The last pixel is inside a Rect: x 10 with width 5 gives left 10 and right 14. Without the -
    // 1 each round trip would grow the rectangle by a pixel.
    return Rect(rect.x, rect.x + rect.width - 1, rect.y, rect.y + rect.height - 1);
}

ViewId ViewIdOf(void* pNativeView)
{
    // The serial is asked for before the cast, so a pointer that has none is not read as a
    // FrameView and yields the id 0.
    const uint64_t uSerial = FrameView::SerialOf(pNativeView);
    return uSerial ? static_cast<FrameView*>(pNativeView)->GetViewId() : 0;
}

} // namespace

// Makes no view yet; until CreateNativeWindow succeeds, GetViewId returns 0.
HostWindowBackend::HostWindowBackend(Canvas* pCanvas, const String& name, Frame* pFrame,
                                     Util::ConfigFile* pConfigFile)
    : HostWindow(pCanvas, name, pFrame, pConfigFile)
{
}

HostWindowBackend::~HostWindowBackend()
{
    // Done here and not left to the base class, whose destructor can no longer reach this class's
    // overrides or m_pFrameView.
    DestroyNativeWindow(true);
}

ViewId HostWindowBackend::GetViewId() const
{
    return m_pFrameView ? m_pFrameView->GetViewId() : 0;
}

// On failure no view is kept and m_bOwnWindow is false again, so the later operations return
// early. The steps after CreateView need m_pFrameView in place, because UpdateNativeSize and
// EnableFileDrop return early or only set a flag without it.
void HostWindowBackend::CreateNativeWindow(void* pOwnerView, void* pParentView, const String& title)
{
    // The view that opens this window is the one it is opened over: it
    // stays above it, and a modal session opened from it ends with it.
    if (FrameView::SerialOf(pOwnerView))
        SetParentView(pOwnerView);
    ViewOptions options;
    if (pParentView) {
        // The wrapper's window: its id travels as the parent view.
        m_style.bBorderless = true;
        // Title, rectangle, stacking and activation calls check this flag, so they leave a child
        // view alone.
        m_bOwnWindow = false;
        m_kind = ViewKind::kChild;
        options.uNativeParent = reinterpret_cast<uintptr_t>(pParentView);
    } else {
        m_bOwnWindow = true;
        m_kind = m_style.bBorderless ? ViewKind::kPopup : ViewKind::kTopLevel;
        // GetParentWindow gives null once the parent view has closed, so a stale pointer is not
        // turned into an id.
        options.transientFor = ViewIdOf(GetParentWindow());
        options.bUtility = m_style.bPanel;
        options.bResizable = m_style.bResizable;
        options.bClosable = m_style.bClosable;
        // A limit that is not valid travels as 0. A fixed-size window passes no limits here;
        // bResizable alone tells the backend.
        if (m_style.bResizable) {
            options.nMinWidth = m_minWidth.m_bValid ? m_minWidth.m_val : 0;
            options.nMinHeight = m_minHeight.m_bValid ? m_minHeight.m_val : 0;
            options.nMaxWidth = m_maxWidth.m_bValid ? m_maxWidth.m_val : 0;
            options.nMaxHeight = m_maxHeight.m_bValid ? m_maxHeight.m_val : 0;
        }
    }
    options.kind = m_kind;
    options.bBorderless = m_style.bBorderless;
    options.rect = ToViewRect(m_rect);
    options.sTitle = title.CString();
    m_title = m_bOwnWindow ? title : String();

    const ViewId view = GetBackend().CreateView(options);
    if (view == 0) {
        m_bOwnWindow = false;
        return;
    }
    m_pFrameView.reset(new FrameView(view, this));
    m_pNativeView = m_pFrameView.get();
    // A view in the wrapper's window shows as its parent does.
    if (!m_bOwnWindow)
        GetBackend().ShowView(view, false);
    if (m_pFrame)
        m_pFrame->SetPosition(Point(0, 0));
    // The view was made from m_rect, so this mainly gives the Frame the same size.
    UpdateNativeSize();
    m_pDrawContext.reset(new MemoryDrawContext(String("%1 Memory DrawContext").Arg(GetName())));
    // A call to EnableFileDrop made before there was a view only set the flag; it takes effect
    // here.
    if (m_bFileDropEnabled)
        EnableFileDrop();
    if (IsAccessible())
        if (AccessibilityExporter* pExporter = GetAccessibilityExporter())
            pExporter->OnViewCreated(this);
}

void HostWindowBackend::EnableFileDrop()
{
    // Kept even without a view, so that CreateNativeWindow can apply it to the next one.
    m_bFileDropEnabled = true;
    if (m_pFrameView)
        GetBackend().EnableFileDrop(m_pFrameView->GetViewId());
}

void HostWindowBackend::BeginFileDrag(const String& path, const Point& screenPoint, const DIBits& image,
                                      const Point& hotSpot)
{
    // The pointer is at the screen point: the drag starts from where it is.
    (void)screenPoint;
    if (!m_pFrameView)
        return;
    const std::string sUri = "file://" + Platform::PercentEncode(path.CString(), "/-._~") + "\r\n";
    if (image.IsEmpty()) {
        GetBackend().BeginFileDrag(m_pFrameView->GetViewId(), sUri, nullptr, 0, 0, 0, 0);
        return;
    }
    // Stride = width for the backend.
    std::vector<uint32_t> vPixels(size_t(image.m_nWidth) * size_t(image.m_nHeight));
    // Rows are copied one by one because the source may have padding: with width 3 and stride 4,
    // row 1 is read from pixel 4 and written to pixel 3.
    for (int y = 0; y < image.m_nHeight; ++y)
        std::copy_n(image.m_pBits.get() + size_t(y) * size_t(image.m_nStride), image.m_nWidth,
                    vPixels.begin() + long(size_t(y) * size_t(image.m_nWidth)));
    GetBackend().BeginFileDrag(m_pFrameView->GetViewId(), sUri, vPixels.data(), image.m_nWidth, image.m_nHeight,
                               hotSpot.x, hotSpot.y);
}

void HostWindowBackend::OnFileDragOver()
{
    // The position comes from the Frame, so it is already in Frame coordinates; without a Frame no
    // signal is sent.
    if (m_pFrame)
        m_sigFileDragOver(m_pFrame->GetMousePosition());
}

void HostWindowBackend::OnFileDragExited()
{
    m_sigFileDragExited();
}

bool HostWindowBackend::OnFilesDropped(const std::vector<std::string>& vPaths)
{
    // The drop is refused while the Frame takes no input, and no signal is sent then.
    if (vPaths.empty() || !m_pFrame || !m_pFrame->IsInputEnabled())
        return false;
    std::vector<String> vDropped;
    for (const std::string& sPath : vPaths)
        vDropped.push_back(String(sPath.c_str()));
    m_sigFilesDropped(vDropped);
    return true;
}

// Ends the view for good, in an order that matters: the accessibility exporter and Destroy run
// while the view is still in place, and only then is it detached and destroyed. A second call
// finds no view and returns.
void HostWindowBackend::DestroyNativeWindow(bool bCloseWindow)
{
    (void)bCloseWindow; // the backend's view goes in every case
    if (!m_pFrameView)
        return;
    if (AccessibilityExporter* pExporter = GetAccessibilityExporter())
        pExporter->OnViewDestroyed(this);
    Destroy();
    // Moved to a local first, so that m_pFrameView is already empty and a nested call returns at
    // the check above. The FrameView itself lives until the end of this method, as its id is still
    // needed.
    std::unique_ptr<FrameView> pView(std::move(m_pFrameView));
    // Cuts the way back to this object before the backend destroys the view.
    pView->ClearHostWindow();
    GetBackend().DestroyView(pView->GetViewId());
    m_bOwnWindow = false;
    m_pNativeView = nullptr;
}

// Unlike DestroyNativeWindow this does not call Destroy, and m_bOwnWindow keeps its value.
void HostWindowBackend::CloseNativeWindow()
{
    if (!m_pFrameView)
        return;
    // Its objects leave the desktop's tree with the view.
    if (AccessibilityExporter* pExporter = GetAccessibilityExporter())
        pExporter->OnViewDestroyed(this);
    std::unique_ptr<FrameView> pView(std::move(m_pFrameView));
    pView->ClearHostWindow();
    GetBackend().DestroyView(pView->GetViewId());
    m_pNativeView = nullptr;
    // The next window made for this one (a dialog run again, a tool window
    // reopened) is shown anew.
    m_bShown = false;
}

// The listeners of m_sigCloseRequested run before m_bClosing is set, those of m_sigClosing after
// it.
void HostWindowBackend::OnCloseRequested()
{
    m_sigCloseRequested();
    m_bClosing = true;
    m_sigClosing(this);
    // Checked again because a listener may have destroyed the view already. With
    // m_bOwnerClosesWindow the view stays until the owner takes it down.
    if (m_pFrameView && !m_bOwnerClosesWindow)
        DestroyNativeWindow(false);
}

// Sends neither of the close signals and does not ask m_bOwnerClosesWindow, since there is no view
// left to keep.
void HostWindowBackend::OnViewGone()
{
    m_bClosing = true;
    DestroyNativeWindow(false);
}

void HostWindowBackend::RequestClose()
{
    if (!m_pFrameView || !m_bOwnWindow || m_bClosing)
        return;
    // Set now and not when the close runs, so that further requests before then are not posted as
    // well.
    m_bClosing = true;
    // The view's serial, not this pointer: the host window may be gone
    // before the loop runs the close.
    const uint64_t uSerial = m_pFrameView->GetSerial();
    Platform::RunLoop::Main().Post([uSerial] {
        if (FrameView* pView = FrameView::FindBySerial(uSerial))
            if (HostWindowBackend* pHost = pView->GetHostWindow())
                pHost->OnCloseRequested();
    });
}

void HostWindowBackend::InvalidateRect(const Rect& rect)
{
    if (m_pFrameView && m_pFrame)
        m_pFrameView->Invalidate(rect);
}

String HostWindowBackend::GetTitle()
{
    // A child view has no title of its own, so the answer is empty for it.
    return m_pFrameView && m_bOwnWindow ? m_title : String();
}

void HostWindowBackend::SetTitle(const String& title, bool bEdited)
{
    (void)bEdited; // no edited mark on this platform
    if (!m_pFrameView || !m_bOwnWindow)
        return;
    m_title = title;
    GetBackend().SetTitle(GetViewId(), title.CString());
}

// Pointer and serial are stored together; IsParentClosed compares both, so one must not change
// without the other.
void HostWindowBackend::SetParentView(void* pNativeView)
{
    m_pParentView = pNativeView;
    m_uParentSerial = FrameView::SerialOf(pNativeView);
}

bool HostWindowBackend::IsParentClosed() const
{
    // By its serial: a later view may live where the closed one did.
    return m_pParentView && FrameView::FindBySerial(m_uParentSerial) != m_pParentView;
}

// Also works before the window is made: the parent is remembered and CreateNativeWindow uses it,
// unless it is given an owner view, which replaces it.
void HostWindowBackend::SetParentWindow(void* pNativeView)
{
    SetParentView(pNativeView);
    if (m_pFrameView && m_bOwnWindow)
        GetBackend().SetTransientFor(GetViewId(), ViewIdOf(pNativeView));
}

// Needs a view, which SetResizable has checked. A fixed size is expressed as equal limits: a 400
// by 300 window gets 400 and 300 as both minimum and maximum.
void HostWindowBackend::ApplySizeLimits()
{
    if (m_style.bResizable)
        GetBackend().SetSizeLimits(GetViewId(), m_minWidth.m_bValid ? m_minWidth.m_val : 0,
                                   m_minHeight.m_bValid ? m_minHeight.m_val : 0,
                                   m_maxWidth.m_bValid ? m_maxWidth.m_val : 0,
                                   m_maxHeight.m_bValid ? m_maxHeight.m_val : 0);
    else
        GetBackend().SetSizeLimits(GetViewId(), m_rect.GetWidth(), m_rect.GetHeight(), m_rect.GetWidth(),
                                   m_rect.GetHeight());
}

void HostWindowBackend::SetResizable(bool bResizable, bool bForce)
{
    // bForce sends the limits again when the flag is unchanged, which is needed after SetMinWidth
    // and its like, as those only store the value.
    if (m_style.bResizable == bResizable && !bForce)
        return;
    m_style.bResizable = bResizable;
    if (m_pFrameView && m_bOwnWindow && !m_style.bBorderless)
        ApplySizeLimits();
}

void HostWindowBackend::OrderFront()
{
    if (m_pFrameView)
        GetBackend().RaiseView(GetViewId());
}

void HostWindowBackend::SetRect(int nLeft, int nTop, int nWidth, int nHeight)
{
    if (!m_pFrameView || nWidth < 1 || nHeight < 1 || !m_bOwnWindow)
        return;
    // Left 100 with width 640 gives right 739, as the last pixel counts.
    const Rect rect(nLeft, nLeft + nWidth - 1, nTop, nTop + nHeight - 1);
    if (rect == m_rect)
        return;
    // Must come before UpdateNativeSize, which takes the Frame's new size from m_rect.
    m_rect = rect;
    GetBackend().SetViewRect(GetViewId(), ToViewRect(m_rect));
    UpdateNativeSize();
}

Rect HostWindowBackend::GetScreenRect()
{
    if (!m_pFrameView)
        return Rect();
    // Asked of the backend, because m_rect is in the parent's coordinates for a child view.
    return ToRect(GetBackend().GetViewScreenRect(GetViewId()));
}

Point HostWindowBackend::GetPosition()
{
    if (!m_pFrameView)
        return Point(0, 0);
    const ViewRect rect = GetBackend().GetViewScreenRect(GetViewId());
    return Point(rect.x, rect.y);
}

void HostWindowBackend::Show(bool bActivate)
{
    // A window already shown is left as it is, even when bActivate is true; Activate makes it key
    // by a call of its own.
    if (!m_pFrameView || !m_bOwnWindow || m_bShown)
        return;
    GetBackend().ShowView(GetViewId(), bActivate);
    m_bShown = true;
}

void HostWindowBackend::Hide()
{
    if (!m_pFrameView || !m_bShown)
        return;
    if (m_bOwnWindow)
        GetBackend().HideView(GetViewId());
    m_bShown = false;
}

void HostWindowBackend::Activate(bool bShow, bool bMakeKey)
{
    if (!m_pFrameView || !m_bOwnWindow)
        return;
    if (bShow)
        Show(bMakeKey);
    // Raised separately, since Show does nothing for a window that is already on screen.
    GetBackend().RaiseView(GetViewId());
    if (bMakeKey)
        GetBackend().MakeKeyView(GetViewId());
}

void HostWindowBackend::OrderBack(bool bShow, bool bMakeKey)
{
    if (!m_pFrameView || !m_bOwnWindow)
        return;
    if (bShow)
        Show(bMakeKey);
    if (bMakeKey)
        GetBackend().MakeKeyView(GetViewId());
    // Lowered last, so that showing the window or making it key does not come after it.
    GetBackend().LowerView(GetViewId());
}

bool HostWindowBackend::IsMainWindow()
{
    // The view is checked first, because without one GetViewId is 0 and could equal a key view of
    // 0.
    return m_pFrameView && GetBackend().GetKeyView() == GetViewId();
}

void HostWindowBackend::SetCustomEventHandler(CustomEventHandler pfnHandler, void* pContext,
                                              const std::vector<uint32_t>& vEventIds)
{
    // Replaces the earlier handler, context and ids together.
    m_pfnCustomEvent = pfnHandler;
    m_pCustomEventContext = pContext;
    m_customEventIDs = vEventIds;
}

// Takes the backend's rectangle over into m_rect and the Frame, and sends nothing back.
// UpdateNativeSize works the other way, from m_rect outwards.
void HostWindowBackend::UpdateRectFromNative()
{
    if (!m_pFrameView)
        return;
    m_rect = ToRect(GetBackend().GetViewRect(GetViewId()));
    m_contentRect = m_rect;
    if (m_pFrame && m_pFrame->GetSize() != Point(m_rect.GetWidth(), m_rect.GetHeight()))
        m_pFrame->Resize(Rect(0, m_rect.GetWidth() - 1, 0, m_rect.GetHeight() - 1));
}

void HostWindowBackend::UpdateNativeSize()
{
    if (!m_pFrameView)
        return;
    // The rectangle is the client area: no frame to take off.
    m_contentRect = m_rect;
    const Point size(m_contentRect.GetWidth(), m_contentRect.GetHeight());
    // The backend is told only when the Frame's size differs. A plain move does not get through
    // here, which is why SetRect sends the rectangle itself.
    if (m_pFrame && m_pFrame->GetSize() != size) {
        m_pFrame->Resize(Rect(0, size.x - 1, 0, size.y - 1));
        GetBackend().SetViewRect(GetViewId(), ToViewRect(m_rect));
    }
}

} // namespace Native
} // namespace UI
