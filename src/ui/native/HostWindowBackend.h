#pragma once

#include "platform/ui/Backend.h"
#include "ui/native/HostWindow.h"

#include <memory>

namespace UI {
namespace Native {

class FrameView;

// The host window over the window-system backend (X11 or headless). An own
// window is a top-level view (a popup, override-redirect, when borderless);
// its rectangle is its client area in screen coordinates, so the outer and
// the content rectangles are the same. A host window given a parent lives
// as a child of that native window (the wrapper's window id); it is always
// borderless and its rectangle is in the parent's coordinates. UI thread
// only.
class HostWindowBackend : public HostWindow {
public:
    HostWindowBackend(Canvas* pCanvas, const String& name, Frame* pFrame, Util::ConfigFile* pConfigFile);
    ~HostWindowBackend() override;

    void CloseNativeWindow() override;
    void RequestClose() override;
    void RequestUpdate() override {}
    void InvalidateRect(const Rect& rect) override;
    String GetTitle() override;
    void SetTitle(const String& title, bool bEdited) override;
    void SetParentWindow(void* pNativeView) override;
    void SetResizable(bool bResizable, bool bForce) override;
    void OrderFront() override;
    void SetRect(int nLeft, int nTop, int nWidth, int nHeight) override;
    Rect GetScreenRect() override;
    Rect GetRect() override { return m_rect; }
    Point GetPosition() override;
    Point GetPosition2() override { return GetPosition(); }
    bool IsMaximized() override { return false; }
    void SetMaximized(bool bMaximized) override { (void)bMaximized; }
    void Minimize() override {}
    void Show(bool bActivate) override;
    void Hide() override;
    void Activate(bool bShow, bool bMakeKey) override;
    void OrderBack(bool bShow, bool bMakeKey) override;
    bool IsMainWindow() override;
    void SetCustomEventHandler(CustomEventHandler pfnHandler, void* pContext,
                               const std::vector<uint32_t>& vEventIds) override;
    void EnableFileDrop() override;
    void BeginFileDrag(const String& path, const Point& screenPoint, const DIBits& image,
                       const Point& hotSpot) override;
    void CreateNativeWindow(void* pOwnerView, void* pParentView, const String& title) override;
    void DestroyNativeWindow(bool bCloseWindow) override;
    void UpdateRectFromNative() override;
    void UpdateNativeSize() override;
    void OnDestroy() override {}

    // The view's backend id, 0 without a view.
    ViewId GetViewId() const;
    // The native view of ours this window was opened over (the owner view
    // it was made with, else the parent window set on it), or null; null
    // too once that view has closed.
    void* GetParentWindow() const { return IsParentClosed() ? nullptr : m_pParentView; }
    // Whether the view this window was opened over has closed (a tool
    // window left by an editor that has gone).
    bool IsParentClosed() const;
    // Whether the view is a top-level window of ours (not a popup, not a
    // child of the wrapper's window).
    bool IsOwnTopLevel() const { return m_bOwnWindow && m_kind == ViewKind::kTopLevel; }
    bool IsOwnPopup() const { return m_bOwnWindow && m_kind == ViewKind::kPopup; }

    // The frame view's reports.
    void OnCloseRequested();
    void OnViewGone();
    void OnFileDragOver();
    void OnFileDragExited();
    // True when the Frame took the paths.
    bool OnFilesDropped(const std::vector<std::string>& vPaths);

private:
    void ApplySizeLimits();
    void SetParentView(void* pNativeView);

    std::unique_ptr<FrameView> m_pFrameView;
    ViewKind m_kind = ViewKind::kTopLevel;
    void* m_pParentView = nullptr;
    uint64_t m_uParentSerial = 0; // the parent's while it lives
    String m_title;
    bool m_bFileDropEnabled = false;
};

} // namespace Native
} // namespace UI
