/*
 * Keeps the platform-independent state of a host window: its Frame, rectangle, saved geometry,
 * update timer and key handlers. A window is made by Create or CreateWithSavedGeometry, which
 * settle the rectangle, have the platform class build the native view and then attach the Frame to
 * it. Destroy runs the other way, saving the geometry and stopping the timer before the native
 * side goes and the Frame is detached. The Frame itself stays owned here until it is replaced or
 * the window is deleted.
 */
#include "ui/native/HostWindow.h"

#include "base/ConfigFile.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/DisplayFitting.h"
#include "ui/native/PlatformSupport.h"
#include "ui/native/UpdateTimer.h"

namespace UI {
namespace Native {

// Takes ownership of pFrame; with null it makes a Frame of its own, so the window starts with one
// either way.
HostWindow::HostWindow(Canvas* pCanvas, const String& name, Frame* pFrame, Util::ConfigFile* pConfigFile)
    : Object(name), m_pCanvas(pCanvas), m_pConfigFile(pConfigFile)
{
    if (m_pCanvas)
        m_pToken = m_pCanvas->GetCodeToken();
    if (pFrame)
        m_pFrame.reset(pFrame);
    else
        m_pFrame.reset(new Frame(pCanvas, nullptr, nullptr, Point(), String("%1 Frame").Arg(name), Rect(0, 0, 0, 0)));
    m_pFrame->SetHostWindow(this);
}

HostWindow::~HostWindow()
{
    // The platform class has torn its native side down; the Frame goes
    // before the draw context it may still point at.
    m_pUpdateTimer.reset();
    m_pFrame.reset();
}

void HostWindow::Create(void* pOwnerView, void* pParentView, const String& title, const Rect& rect,
                        bool bMaximized, bool bShow, const HostWindowStyle& style, bool bFitToScreen)
{
    // A second call while a native view exists does nothing; Destroy has to come first.
    if (!m_pFrame || m_pNativeView)
        return;
    m_rect = rect;
    m_bMaximized = bMaximized;
    m_style = style;
    // A window inside a parent is placed relative to it, so only one without a parent is fitted to
    // the screen.
    if (!pParentView && bFitToScreen)
        m_rect = FitRectToScreen(m_rect);
    CreateNativeWindow(pOwnerView, pParentView, title);
    m_pFrame->AttachNativeView(m_pNativeView, m_pDrawContext.get());
    if (bShow && m_bOwnWindow)
        Show(true);
    UpdateNativeSize();
}

// A window named Main gets HostWindowGeometry/Main.Geometry for the key part Geometry.
String HostWindow::GeometryKey(const char* pLast) const
{
    return String("%1/%2.%3").Arg("HostWindowGeometry").Arg(GetName()).Arg(pLast);
}

void HostWindow::CreateWithSavedGeometry(void* pOwnerView, void* pParentView, const String& title,
                                         const Rect& defaultRect, bool bDefaultMaximized, bool bShow,
                                         const HostWindowStyle& style, bool bPositionOnly, bool bFitToScreen)
{
    if (!m_pFrame || !m_pConfigFile || m_pNativeView)
        return;
    m_rect = defaultRect;
    const String stored = m_pConfigFile->GetString(GeometryKey("Geometry"), String());
    if (!stored.IsEmpty()) {
        bool bOk = false;
        const Rect read = Rect::FromString(stored, &bOk);
        // A stored text that does not parse, or gives an empty rectangle, leaves the default in
        // place.
        if (bOk && !read.IsEmpty()) {
            m_rect = read;
            if (bPositionOnly) {
                // Keeps the default size at the stored corner: a default of 0 to 399 and a stored
                // left of 100 give a right of 499, still 400 wide.
                m_rect.right = read.left + (defaultRect.right - defaultRect.left);
                m_rect.bottom = read.top + (defaultRect.bottom - defaultRect.top);
            }
        }
    }
    if (!pParentView && bFitToScreen)
        m_rect = FitRectToScreen(m_rect);
    // The limits apply to the content, not the window's border, so the rectangle is converted,
    // clamped and converted back. The maximum is applied last and wins if the two conflict.
    if (m_minWidth.m_bValid || m_minHeight.m_bValid || m_maxWidth.m_bValid || m_maxHeight.m_bValid) {
        const bool bHasMenu = false;
        Rect content = ContentRectForFrameRect(m_rect, bHasMenu, style, title);
        const Rect before = content;
        if (m_minWidth.m_bValid && m_minWidth.m_val > content.GetWidth())
            content.right = content.left + m_minWidth.m_val - 1;
        if (m_minHeight.m_bValid && m_minHeight.m_val > content.GetHeight())
            content.bottom = content.top + m_minHeight.m_val - 1;
        if (m_maxWidth.m_bValid && m_maxWidth.m_val < content.GetWidth())
            content.right = content.left + m_maxWidth.m_val - 1;
        if (m_maxHeight.m_bValid && m_maxHeight.m_val < content.GetHeight())
            content.bottom = content.top + m_maxHeight.m_val - 1;
        // An unchanged content skips the way back, so m_rect stays exactly as it was read or
        // fitted.
        if (content != before)
            m_rect = FrameRectForContentRect(content, bHasMenu, style, title);
    }
    m_bMaximized =
        bPositionOnly ? bDefaultMaximized : m_pConfigFile->GetBool(GeometryKey("Maximized"), bDefaultMaximized);
    m_style = style;
    CreateNativeWindow(pOwnerView, pParentView, title);
    UpdateNativeSize();
    m_pFrame->AttachNativeView(m_pNativeView, m_pDrawContext.get());
    // Destroy saves the geometry only with this set; Create leaves it alone.
    m_bRememberGeometry = true;
    if (bShow)
        Show(true);
}

// The signal goes out first, while the native window still exists. The geometry must be saved
// before OnDestroy and before the state flags are reset, or the closed state would be stored.
void HostWindow::Destroy()
{
    m_sigDestroying(this);
    if (m_bRememberGeometry && m_pConfigFile) {
        m_pConfigFile->SetString(GeometryKey("Geometry"), Rect::ToString(GetRect()));
        m_pConfigFile->SetBool(GeometryKey("Maximized"), IsMaximized());
    }
    if (m_pUpdateTimer)
        m_pUpdateTimer->Stop();
    OnDestroy();
    m_bShown = false;
    m_bMaximized = false;
    m_bClosing = false;
    if (m_pFrame)
        m_pFrame->AttachNativeView(nullptr, nullptr);
}

void HostWindow::SetFrame(Frame* pFrame)
{
    // Resetting to the Frame already held would delete it and keep a dangling pointer.
    if (pFrame == m_pFrame.get())
        return;
    m_pFrame.reset(pFrame);
    if (!m_pFrame)
        return;
    m_pFrame->SetHostWindow(this);
    m_pFrame->AttachNativeView(m_pNativeView, m_pNativeView ? m_pDrawContext.get() : nullptr);
    if (m_pNativeView)
        UpdateNativeSize();
}

void HostWindow::SetUpdateCallback(UpdateCallback pfnUpdate, void* pContext)
{
    m_pfnUpdate = pfnUpdate;
    m_pUpdateContext = pContext;
}

void HostWindow::StartUpdateTimer(uint32_t uIntervalMs)
{
    if (!m_pFrame)
        return;
    // The interval counts only when the timer is made; later calls restart it with the one it has,
    // which SetUpdateTimerInterval changes.
    if (!m_pUpdateTimer) {
        m_pUpdateTimer.reset(new UpdateTimer(this, uIntervalMs));
        m_pUpdateTimer->SetCodeToken(m_pToken);
    }
    m_pUpdateTimer->Start();
}

void HostWindow::SetUpdateTimerInterval(uint32_t uIntervalMs)
{
    if (m_pUpdateTimer)
        m_pUpdateTimer->SetInterval(uIntervalMs);
}

void HostWindow::RunUpdateCallback()
{
    // A callback that runs a nested loop could be called again by the timer; the flag turns that
    // call away. A null context also means no call.
    if (m_bInUpdate || !m_pfnUpdate || !m_pUpdateContext)
        return;
    m_bInUpdate = true;
    // Clears the flag on every way out, an exception included. It refers to a member, so the
    // window must outlive the callback.
    struct Clear {
        bool& bFlag;
        ~Clear() { bFlag = false; }
    } clear{m_bInUpdate};
    m_pfnUpdate(m_pUpdateContext);
}

void HostWindow::SetKeyboardHandlers(KeyboardMessageHandler* pPre, KeyboardMessageHandler* pPost)
{
    m_pPreKeyHandler = pPre;
    m_pPostKeyHandler = pPost;
}

void HostWindow::SetHostWindowNumber(uint32_t uNumber, bool bFlag)
{
    m_uHostWindowNumber = uNumber;
    m_bKeyForwardFlag = bFlag;
}

void HostWindow::SetKeyForwardView(void* pNativeView, bool bFlag)
{
    m_pKeyForwardView = pNativeView;
    // SetHostWindowNumber writes the same flag, so the later of the two calls decides it.
    m_bKeyForwardFlag = bFlag;
}

} // namespace Native
} // namespace UI
