#include "ui/native/DialogShell.h"

#include "platform/RunLoop.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/native/DisplayFitting.h"
#include "ui/native/Menu.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformSupport.h"

namespace UI {
namespace Native {
namespace Dialog {

namespace {

// Once the dialog's window or a view it was opened over (the editor under
// its tool windows) closes, nobody is left to answer it: it ends as
// cancelled.
class OwnerWatch : public ModalSession {
public:
    OwnerWatch(void* pDialogView, Shell& shell) : m_owner(pDialogView), m_shell(shell) {}

    void OnViewClosing(ViewId view) override
    {
        if (m_shell.IsRunning() && m_owner.IsEndedBy(view))
            m_shell.OnClosed();
    }

private:
    ModalOwner m_owner;
    Shell& m_shell;
};

} // namespace

Shell::Shell(Frame* pFrame, void* pParentView, const String& name, const String& title,
             const HostWindowStyle& style, const Rect& contentRect, bool bCenter)
    : Object(name),
      m_pFrame(pFrame),
      m_pStyle(new HostWindowStyle(style)),
      m_pParentView(pParentView),
      m_sTitle(title),
      m_contentRect(contentRect),
      m_bCenter(bCenter)
{
    m_pStyle->bHideTitleButtons = true;
    m_pHostWindow.reset(
        CreateHostWindow(pFrame->GetCanvas(), String("%1 HostWindow").Arg(name), pFrame, nullptr));
    m_pHostWindow->SetHostWindowNumber(1, false);
    m_pHostWindow->SetOwnerClosesWindow(true);
    m_pHostWindow->m_sigClosing.connect([this](HostWindow*) { OnClosed(); }, *this);
}

Shell::~Shell() = default;

bool Shell::RunModal(void* pParentView)
{
    if (m_pRunningView)
        return false;
    if (pParentView)
        m_pParentView = pParentView;
    Rect rect = FrameRectForContentRect(m_contentRect, false, *m_pStyle, m_sTitle);
    if (m_bCenter && m_pParentView) {
        // Both rectangles are in the top-left screen coordinates here.
        const Rect parent = GetViewScreenRect(m_pParentView);
        const int nWidth = rect.right - rect.left;
        const int nHeight = rect.bottom - rect.top;
        const int nLeft = parent.left + ((parent.right - parent.left) - nWidth) / 2;
        const int nTop = parent.top + ((parent.bottom - parent.top) - nHeight) / 2;
        rect = FitRectToScreen(Rect(nLeft, nLeft + nWidth, nTop, nTop + nHeight));
    }
    // Without a parent it belongs where the user is.
    void* pOwner = m_pParentView ? m_pParentView : DefaultOwnerView();
    if (!ModalOwner(pOwner).IsOpen())
        return false;
    m_pHostWindow->Create(pOwner, nullptr, m_sTitle, rect, false, true, *m_pStyle, true);
    m_pRunningView = m_pHostWindow->GetNativeView();
    if (!m_pRunningView)
        return false;
    m_bResult = true;
    OwnerWatch watch(m_pRunningView, *this);

    // Kept by the loop: the shell may go while the loop unwinds.
    std::shared_ptr<bool> pEnd = std::make_shared<bool>(false);
    m_pEndFlag = pEnd;
    {
        Canvas::InputGuard guard(m_pFrame->GetCanvas(), m_pFrame);
        ModalPanelScope modal;
        Platform::RunLoop::Main().RunUntil(*pEnd);
    }
    m_pRunningView = nullptr;
    return m_bResult;
}

void Shell::EndModal()
{
    if (!m_pRunningView)
        return;
    if (m_pEndFlag)
        *m_pEndFlag = true;
    m_pRunningView = nullptr;
    m_pHostWindow->CloseNativeWindow();
}

void Shell::OnCloseRequested()
{
    EndModal();
}

void Shell::OnClosed()
{
    m_bResult = false;
    EndModal();
}

} // namespace Dialog
} // namespace Native
} // namespace UI
