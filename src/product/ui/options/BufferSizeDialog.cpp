/*
 * Shows the plug-in's block size log as rows in a list box and lets the user start, stop, clear
 * and copy it. Refresh does the mirroring: it brings the dialog's capture state in line with the
 * plug-in's and rebuilds the rows when the number of log entries has changed. The order of
 * m_vButtons is shared by the button places, the tab order and the index SetCapturing uses for the
 * caption.
 */
#include "product/ui/options/BufferSizeDialog.h"

#include "base/Clipboard.h"
#include "plugin/Plugin.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperListBox.h"

namespace UI {
namespace Dialog {

namespace {

struct Place {
    int x;
    int y;
};

// The label, the list, then the buttons in their vector's order.
const Place kLabelPlace = {10, 38};
const Place kListPlace = {10, 51};
// Indexed like m_vButtons, so both must change together. The first three are 45 apart and the
// buttons made here are 42 wide, which leaves a gap of 3: 10 + 42 = 52, and the next starts at 55.
const Place kButtonPlaces[] = {{10, 147}, {55, 147}, {100, 147}, {71, 172}, {126, 172}};

} // namespace

BufferSize::BufferSize(Frame* pFrame, Window* pParent, Plugin* pPlugin)
    : HostTool(pFrame, pParent, pPlugin, String("BufferSize"), String("Buffer Size Viewer"), 12)
{
    const uint32_t uText = GetPaletteColor(String("TextColor")).m_val;
    m_pLabel = new Text(pFrame, this, String("ListBox Label"), String("Captured buffer sizes:"), 4);
    m_pLabel->SetColor(uText);
    m_pList = new OrvaneProperListBox(pFrame, this, String("Buffer Size ListBox"), true, checked_value<uint32_t>(),
                                      checked_value<uint32_t>(), checked_value<uint32_t>(),
                                      checked_value<uint32_t>(), 0);
    m_pList->SetSize(132, 92);

    // Returns the button so that the caller can connect its click. The calls must follow the order
    // of the kStartStop enum, as each one appends to m_vButtons.
    const auto button = [&](const char* pName, const char* pCaption) {
        OrvaneDialogButton* pButton = new OrvaneDialogButton(pFrame, this, String(pName), String(pCaption));
        pButton->SetSize(42, 14);
        m_vButtons.push_back(pButton);
        return pButton;
    };
    button("Start/Stop Button", "Start")->m_sigClicked.connect([this] { OnStartStop(); }, *this);
    button("Clear Button", "Clear")->m_sigClicked.connect([this] { OnClear(); }, *this);
    button("Copy Button", "Copy")->m_sigClicked.connect([this] { OnCopy(); }, *this);
    // These two already exist and are only appended, landing at indexes 3 and 4, which are kClose
    // and kHelp.
    m_vButtons.push_back(m_pCloseButton);
    m_vButtons.push_back(m_pHelpButton);

    SetLayoutName(String("Layout_BufferDialog"));
    LoadLayoutFile();
}

// Keeps the plug-in's log switch, the flag and the caption in step. The caption names what the
// next click will do, so it reads "Stop" while capturing.
void BufferSize::SetCapturing(bool bOn)
{
    m_pPlugin->SetBlockSizeLogOn(bOn);
    m_bCapturing = bOn;
    m_vButtons[kStartStop]->SetCaptionText(String(bOn ? "Stop" : "Start"));
}

void BufferSize::OnStartStop()
{
    // Starting keeps what was recorded: new sizes fill the free entries.
    SetCapturing(!m_bCapturing);
}

void BufferSize::OnClear()
{
    m_pPlugin->ClearBlockSizeLog();
    // The rows must go together with the log, because Refresh compares only counts. If three old
    // rows stayed and three new sizes came in before the next Refresh, 3 would equal 3 and the old
    // rows would remain.
    m_pList->Clear();
}

void BufferSize::OnCopy()
{
    // An empty list leaves the clipboard as it was. Otherwise each row, the last included, ends in
    // a line break: 512 and 256 give "512\r\n256\r\n".
    const unsigned uRows = m_pList->GetItemCount();
    if (uRows == 0)
        return;
    String text;
    for (unsigned u = 0; u < uRows; ++u)
        text = text + m_pList->GetItemText(u) + "\r\n";
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(), std::vector<uint8_t>(), text);
}

void BufferSize::OnHidden()
{
    // The rows recorded so far stay listed.
    SetCapturing(false);
}

void BufferSize::Refresh()
{
    // The two differ when the log was switched elsewhere; flipping the flag then adopts the
    // plug-in's state and corrects the caption.
    if (m_pPlugin->IsBlockSizeLogOn() != m_bCapturing)
        SetCapturing(!m_bCapturing);
    unsigned uCount = 0;
    // A value of -1 marks a free entry and ends the count. The bound is tested first, so a full
    // log is never read past its end.
    while (uCount < Plugin::kBlockSizeLogLength && m_pPlugin->GetBlockSizeLog(uCount) != -1)
        ++uCount;
    if (uCount == m_pList->GetItemCount())
        return;
    // Taken before Clear so that the same row index can be selected again afterwards; it is
    // dropped if the new list is too short for it.
    const checked_value<unsigned> selection = m_pList->GetSelection();
    m_pList->Clear();
    // The entries are read again: one may have been written meanwhile, and
    // a row stands only for an entry that holds a size.
    for (unsigned u = 0; u < uCount; ++u) {
        const int32_t iSize = m_pPlugin->GetBlockSizeLog(u);
        if (iSize == -1)
            break;
        m_pList->AddItem(String("%1").Arg(iSize));
    }
    if (selection.m_bValid && selection.m_val < m_pList->GetItemCount())
        m_pList->SelectItem(selection.m_val, true);
}

void BufferSize::OnRectChanged()
{
    // The label is created before the list, so a non-null list means that both exist. The loop
    // runs over the buttons added so far and copes with a partly filled vector.
    if (m_pList) {
        m_pLabel->SetRect(kLabelPlace.x, kLabelPlace.y, m_pLabel->GetWidth(), m_pLabel->GetHeight());
        m_pList->SetRect(kListPlace.x, kListPlace.y, m_pList->GetWidth(), m_pList->GetHeight());
        for (size_t u = 0; u < m_vButtons.size(); ++u)
            m_vButtons[u]->SetRect(kButtonPlaces[u].x, kButtonPlaces[u].y, m_vButtons[u]->GetWidth(),
                                   m_vButtons[u]->GetHeight());
    }
    HostTool::OnRectChanged();
}

void BufferSize::GetTabOrder(std::vector<Window*>& vTabOrder)
{
    vTabOrder.insert(vTabOrder.end(), m_vButtons.begin(), m_vButtons.end());
    vTabOrder.push_back(m_pList);
}

} // namespace Dialog
} // namespace UI
