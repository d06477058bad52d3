/*
 * Lays the undo history window over a whole in-frame dialog, colours the dialog's parts and adds a
 * Close button. Resizing, tab order and scrolling are passed on to the history window, or skipped
 * when it is null. The adaptor is used only while the constructor runs.
 */
#include "product/ui/presets/HistoryDialog.h"

#include "product/ui/presets/HistoryAdaptor.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/Box.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Line.h"
#include "ui/core/Text.h"
#include "ui/widgets/Button.h"

namespace UI {
namespace Dialog {

History::History(Frame* pFrame, Window* pParent, HistoryWindow* pHistory, HistoryAdaptor* pAdaptor)
    : Base(pFrame, pParent, "History", "History", 0, false, false), m_pHistory(pHistory)
{
    if (m_pHistory)
        AddFadingWindow(m_pHistory);

    Palette* pPalette = pFrame->GetCanvas()->GetPalette();
    const uint32_t uForeground = pAdaptor->GetDialogForegroundColor(pPalette);
    const uint32_t uBackground = pAdaptor->GetDialogBackgroundColor(pPalette);
    m_pBorderBox->SetColor(uForeground);
    m_pTopBox->SetColor(uForeground);
    m_pInteriorBox->SetColor(uBackground);
    // The alpha sits in the colour's top byte: 0x80202020 shifted right by 24 gives 128.
    m_pInteriorBox->SetAlpha(static_cast<uint8_t>(uBackground >> 24));
    m_pCaptionText->SetColor(uForeground);
    m_pCaptionLine->SetColor(uForeground);

    m_pCloseButton = pAdaptor->CreateButton(pFrame, this, "Close Button", "Close");
    m_pCloseButton->SetRect(GetWidth() - 51, GetHeight() - 23, kCloseWidth, kCloseHeight);
    // The adaptor promises only a Window, so the click is connected only if a Button came back.
    if (Button* pButton = dynamic_cast<Button*>(m_pCloseButton))
        pButton->m_sigClicked.connect([this] { Close(true); }, *this);

    SetLayoutMode(1);
    SetLayoutName("Layout_HistoryDialog");
    LoadLayoutFile();
}

History::~History() = default;

void History::OnRectChanged()
{
    if (m_pHistory)
        m_pHistory->SetRect(0, 0, GetWidth(), GetHeight());
    Base::OnRectChanged();
}

void History::GetTabOrder(std::vector<Window*>& vTabOrder)
{
    if (m_pHistory)
        m_pHistory->GetFocusWindows(vTabOrder);
}

void History::OnShown()
{
    // RefreshList does not scroll while the history window is hidden, so the current row is
    // brought into view here.
    if (m_pHistory)
        m_pHistory->ScrollToCurrent();
}

} // namespace Dialog
} // namespace UI
