/*
 * Puts up an editor window that shows the product's full name on black and passes the plug-in's
 * window calls on to it. The constructor builds the host window, gives its Frame a root window,
 * creates the native side and then registers the Frame with the Canvas and the event handler; the
 * destructor takes these links back before the host window goes. Size and tag calls go to the host
 * window, while position, repaint and input calls go to its Frame. Refresh events come back
 * through a static callback that clears the plug-in's pending mark.
 */
#include "support/StandInMainWindow.h"

#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

namespace UI {

namespace {

const uint32_t kBlack = 0xFF000000;
const uint32_t kWhite = 0xFFFFFFFF;

// Fills the Frame: black, the product's full name centred in the Canvas's
// default font.
class StandInRootWindow : public Window {
public:
    StandInRootWindow(Frame* pFrame, const String& name, const String& text) : Window(pFrame, nullptr, name), m_text(text)
    {
    }

    void Paint(DrawContext& dc) override
    {
        // Rect edges are inclusive, hence the minus one: a width of 800 spans 0 to 799.
        const Rect local(0, GetWidth() - 1, 0, GetHeight() - 1);
        dc.FillRect(local, 0, kBlack, 255);
        // Without a default font the name is left out and the rest still paints.
        if (const Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(), false))
            dc.DrawTextInRect(*pFont, local, Point(0, 0), m_text, kWhite, 255, 1, 1);
        // Comes last, so anything the base class draws lies over the name.
        Window::Paint(dc);
    }

private:
    String m_text;
};

} // namespace

StandInMainWindow::StandInMainWindow(Canvas* pCanvas, Plugin& plugin, void* pParentView, const Point& position)
    : m_plugin(plugin), m_pCanvas(pCanvas)
{
    const PluginDefinition& definition = *plugin.GetDefinition();
    const int nWidth = definition.GetEditorWidth();
    const int nHeight = definition.GetEditorHeight();
    m_pHostWindow.reset(
        Native::CreateHostWindow(pCanvas, String("Main Window HostWindow"), nullptr, &plugin.GetPreferences()));
    Frame* pFrame = m_pHostWindow->GetFrame();
    pFrame->SetBackgroundColor(checked_value<uint32_t>(kBlack));
    Window* pRoot = new StandInRootWindow(pFrame, String("Main Window"), definition.GetFullName());
    pFrame->SetClientWindow(pRoot);
    // Inclusive edges again: x 100 with a width of 800 gives a right edge of 899.
    const Rect rect(position.x, position.x + nWidth - 1, position.y, position.y + nHeight - 1);
    m_pHostWindow->Create(nullptr, pParentView, String("%1 HostWindow").Arg(definition.GetShortName()), rect, false,
                          true, Native::HostWindowStyle(), pParentView == nullptr);
    m_pHostWindow->SetMinWidth(definition.GetMinEditorWidth());
    m_pHostWindow->SetMinHeight(definition.GetMinEditorHeight());
    m_pHostWindow->SetMaxWidth(definition.GetMaxEditorWidth());
    m_pHostWindow->SetMaxHeight(definition.GetMaxEditorHeight());
    // A plain pointer that owns nothing, so the destructor has to clear it.
    pCanvas->m_pMainFrame = pFrame;
    // The handler keeps this object as a raw context pointer, so it must be removed before the
    // object dies.
    m_pHostWindow->SetCustomEventHandler(&StandInMainWindow::OnCustomEvent, this, {kRefreshEventId});
    pFrame->SetPaintingEnabled(true);
    pFrame->Invalidate(pFrame->GetRect(), false);
}

StandInMainWindow::~StandInMainWindow()
{
    // Goes first, so that no event reaches an object being torn down.
    m_pHostWindow->SetCustomEventHandler(nullptr, nullptr, {});
    // Clears the entry only if it is still this window's Frame; another window may have registered
    // its own since. The test needs the host window alive, so it precedes the reset.
    if (m_pCanvas->m_pMainFrame == m_pHostWindow->GetFrame())
        m_pCanvas->m_pMainFrame = nullptr;
    m_pHostWindow.reset();
}

Frame* StandInMainWindow::GetFrame() const
{
    return m_pHostWindow->GetFrame();
}

void* StandInMainWindow::GetNativeView() const
{
    return m_pHostWindow->GetNativeView();
}

void StandInMainWindow::SetHostWindowTag(int32_t nTag, bool bFlag)
{
    m_pHostWindow->SetHostWindowNumber(static_cast<uint32_t>(nTag), bFlag);
}

void StandInMainWindow::InvalidateEditor()
{
    GetFrame()->Invalidate(GetFrame()->GetRect(), false);
}

void StandInMainWindow::SetEditorPosition(int32_t iX, int32_t iY)
{
    GetFrame()->SetPosition(Point(iX, iY));
}

void StandInMainWindow::SetEditorSize(int32_t iWidth, int32_t iHeight)
{
    const Rect rect = m_pHostWindow->GetRect();
    // Takes a width and height, not the right and bottom edges that creation uses.
    m_pHostWindow->SetRect(rect.left, rect.top, iWidth, iHeight);
}

bool StandInMainWindow::InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat)
{
    // The character keeps its low eight bits, signed: 233 arrives as -23. Any nonzero repeat
    // counts as true.
    return GetFrame()->OnKeyEvent(iKind, iKey, static_cast<int8_t>(iCharacter), static_cast<uint32_t>(iFlags),
                                  iRepeat != 0);
}

bool StandInMainWindow::InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                                    int32_t iWheelDelta)
{
    Frame* pFrame = GetFrame();
    Point point(iX, iY);
    if (bCurrentPointer) {
        // The Frame answers its own coordinates; the entry takes the view's.
        const Point framePoint = pFrame->GetMousePosition();
        // Replaces iX and iY altogether: a pointer at (10, 20) in a Frame placed at (5, 0) gives
        // (15, 20).
        point = Point(framePoint.x + pFrame->GetPosition().x, framePoint.y + pFrame->GetPosition().y);
    }
    return pFrame->OnMouseEvent(iKind, point, static_cast<uint32_t>(iFlags), iWheelDelta);
}

void* StandInMainWindow::OnCustomEvent(void* pContext, uint32_t uEventId, void*)
{
    StandInMainWindow* pThis = static_cast<StandInMainWindow*>(pContext);
    // The stand-in shows no parameter, so a refresh only settles the mark.
    if (uEventId == kRefreshEventId)
        pThis->m_plugin.ClearEditorRefreshPending();
    return nullptr;
}

std::unique_ptr<PluginMainWindow> CreateStandInMainWindow(Canvas* pCanvas, void* pParentView, int32_t iX, int32_t iY,
                                                          Plugin& plugin, std::shared_ptr<void>&)
{
    // The caller owns the result; the shared data is left untouched.
    return std::unique_ptr<PluginMainWindow>(new StandInMainWindow(pCanvas, plugin, pParentView, Point(iX, iY)));
}

} // namespace UI
