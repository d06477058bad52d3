/*
 * Common base of the host tool dialogs: it colours the frame, adds the Close and help buttons and
 * runs a timer while the dialog is shown. Each tick of that timer calls Refresh, where the derived
 * dialog updates its contents. The help button just raises m_sigHelpRequested with the dialog's
 * topic.
 */
#include "product/ui/options/HostToolDialog.h"

#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/core/Line.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"

namespace UI {
namespace Dialog {

HostTool::HostTool(Frame* pFrame, Window* pParent, Plugin* pPlugin, const String& name, const String& caption,
                   unsigned uHelpTopic)
    : Base(pFrame, pParent, name, caption, 3, false, false), m_pPlugin(pPlugin)
{
    const uint32_t uForeground = GetPaletteColor(String("DialogForegroundColor")).m_val;
    const uint32_t uBackground = GetPaletteColor(String("DialogBackgroundColor")).m_val;
    // Any of these parts may be missing, hence the null test.
    for (Window* pPart : std::initializer_list<Window*>{m_pBorderBox, m_pTopBox, m_pCaptionText, m_pCaptionLine})
        if (pPart)
            pPart->SetColor(uForeground);
    if (m_pInteriorBox) {
        m_pInteriorBox->SetColor(uBackground);
        // The palette colour carries its alpha in the top byte: 0xC0102030 gives 0xC0, or 192.
        m_pInteriorBox->SetAlpha(static_cast<uint8_t>(uBackground >> 24));
    }
    m_pCloseButton = new OrvaneDialogButton(pFrame, this, String("Close Button"), String("Close"));
    m_pCloseButton->SetSize(50, 18);
    m_pCloseButton->m_sigClicked.connect([this] { OnOK(); }, *this);
    m_pHelpButton = new OrvaneDialogButton(pFrame, this, String("Help Button"), String("?"));
    m_pHelpButton->SetSize(18, 18);
    m_pHelpButton->m_sigClicked.connect([this, uHelpTopic] { m_sigHelpRequested(uHelpTopic); }, *this);
    // Reopened while still closing, the dialog keeps one timer.
    m_sigShown.connect([this] { StartTimer(); }, *this);
    m_sigHidden.connect([this] { StopTimer(); }, *this);
}

// The frame ends the timer with the window.
HostTool::~HostTool() = default;

void HostTool::StartTimer()
{
    // Drops a running timer first; otherwise its id would be overwritten and it could no longer be
    // removed.
    StopTimer();
    m_uTimer = GetFrame()->AddTimer(this, 0, false);
    m_bTimer = true;
}

void HostTool::StopTimer()
{
    if (!m_bTimer)
        return;
    GetFrame()->RemoveTimer(m_uTimer);
    m_bTimer = false;
}

void HostTool::OnTimer(unsigned uTimerId)
{
    // The flag is tested as well, because m_uTimer keeps its old id after a stop.
    if (m_bTimer && uTimerId == m_uTimer)
        Refresh();
}

} // namespace Dialog
} // namespace UI
