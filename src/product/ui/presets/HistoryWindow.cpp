/*
 * Keeps the undo history as whole state chunks and shows it in a list whose selection serves as
 * the undo cursor. AddStep cuts off what follows the cursor, trims the oldest steps and appends
 * the new one; Undo, Redo, a recall and a list selection all go through LoadEntry, which hands a
 * chunk to the plug-in. The store slots hold entry indexes, not states, so code that removes
 * entries has to shift or empty them. The model is loaded in the constructor and saved in the
 * destructor.
 */
#include "product/ui/presets/HistoryWindow.h"

#include "plugin/Plugin.h"
#include "presets/HistoryFile.h"
#include "product/ui/presets/HistoryAdaptor.h"
#include "ui/lists/ListBox.h"
#include "ui/widgets/Button.h"

#include <algorithm>
#include <functional>

namespace UI {

namespace {

const char* const kLetters[HistoryModel::kSlotCount] = {"A", "B", "C", "D"};

void ConnectClick(Window* pButton, std::function<void()> slot, Trackable* pTracked)
{
    // The adaptor returns a plain Window; one that is no Button is left unconnected.
    if (Button* pClickable = dynamic_cast<Button*>(pButton))
        pClickable->m_sigClicked.connect(std::move(slot), *pTracked);
}

} // namespace

HistoryWindow::HistoryWindow(Frame* pFrame, Window* pParent, Plugin* pPlugin, HistoryAdaptor* pAdaptor)
    : Window(pFrame, pParent, "HistoryWindow"), m_pPlugin(pPlugin), m_pAdaptor(pAdaptor)
{
    SetLayoutMode(3);

    m_pClearButton = m_pAdaptor->CreateButton(pFrame, this, "Clear Button", "Clear");
    // Only the size matters here: OnRectChanged reads it back and sets the position.
    m_pClearButton->SetRect(0, 0, kClearWidth, kClearHeight);
    ConnectClick(m_pClearButton, [this] { onClear(); }, this);
    m_pClearButton->SetToolTip("Removes all history and makes the current settings the 'Initial State'");

    m_pList = m_pAdaptor->CreateListBox(pFrame, this);
    m_pList->SetDimItemsAfterSelection(true);

    for (unsigned i = 0; i < HistoryModel::kSlotCount; ++i) {
        Window* pRecall = m_pAdaptor->CreateButton(pFrame, this, String("Preset %1 Button").Arg(i), kLetters[i]);
        pRecall->SetRect(0, 0, kRecallWidth, kRecallHeight);
        // The slot number is captured by value, so each button keeps its own after the loop moves
        // on.
        ConnectClick(pRecall, [this, i] { onRecall(i); }, this);
        pRecall->SetToolTip("Recalls the stored setting for each corresponding letter");
        m_vRecallButtons.push_back(pRecall);

        Window* pStore = m_pAdaptor->CreateButton(pFrame, this, String("Set %1 Button").Arg(i), "Set");
        pStore->SetRect(0, 0, kStoreWidth, kStoreHeight);
        ConnectClick(pStore, [this, i] { onStore(i); }, this);
        pStore->SetToolTip("Stores the current settings to the corresponding letter");
        m_vStoreButtons.push_back(pStore);
    }

    m_pModel.reset(new HistoryModel);
    // A file from a deeper history, or another program, opens at this depth.
    m_bWritesFile = HistoryFile::Load(*m_pPlugin, *m_pModel, GetDepthLimit());
    // Has to follow the load, since the slots read from the file decide which recall buttons start
    // enabled.
    for (unsigned i = 0; i < HistoryModel::kSlotCount; ++i)
        ShowSlot(i);

    m_pList->m_sigSelectionChanged.connect(
        [this](const checked_value<unsigned>& row) { onListSelect(row); }, *this);
    RefreshList();

    SetLayoutName("Layout_HistoryWindow");
    LoadLayoutFile();
}

HistoryWindow::~HistoryWindow()
{
    if (m_bWritesFile)
        HistoryFile::Save(*m_pPlugin, *m_pModel);
}

void HistoryWindow::OnRectChanged()
{
    const int w = GetWidth();
    const int h = GetHeight();
    // Counting the store buttons is enough, as the constructor adds the recall button of each pair
    // first.
    for (unsigned i = 0; i < m_vStoreButtons.size(); ++i) {
        // Both buttons of a slot share this left edge: slot 2 starts at 5 + 2 * (22 + 5) = 59.
        const int left = kSlotSpacing + int(i) * (kStoreWidth + kSlotSpacing);
        m_vStoreButtons[i]->SetRect(left, h - 17, m_vStoreButtons[i]->GetWidth(), m_vStoreButtons[i]->GetHeight());
        m_vRecallButtons[i]->SetRect(left, h - 42, m_vRecallButtons[i]->GetWidth(),
                                     m_vRecallButtons[i]->GetHeight());
    }
    if (m_pClearButton)
        m_pClearButton->SetRect(w - 102, h - 23, m_pClearButton->GetWidth(), m_pClearButton->GetHeight());
    // The list ends at 35 + h - 82 = h - 47, which leaves 5 pixels above the recall buttons at h -
    // 42.
    if (m_pList)
        m_pList->SetRect(5, 35, w - 10, h - 82);
}

void HistoryWindow::GetFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_pList);
    for (unsigned i = 0; i < m_vRecallButtons.size(); ++i) {
        vWindows.push_back(m_vRecallButtons[i]);
        vWindows.push_back(m_vStoreButtons[i]);
    }
    vWindows.push_back(m_pClearButton);
}

unsigned HistoryWindow::GetHistoryDepthIndex()
{
    return m_pAdaptor->GetHistoryDepthIndex();
}

void HistoryWindow::AddStep(const String& description)
{
    // The state first: a step the plug-in cannot save changes nothing.
    HistoryEntry entry;
    // The buffer takes the size the plug-in reports; a size of 0 counts as a failed save.
    entry.state.assign(m_pPlugin->GetStateSize(), 0);
    if (entry.state.empty() || !m_pPlugin->SaveState(static_cast<uint32_t>(entry.state.size()), entry.state.data()))
        return;
    entry.description = description;

    std::vector<HistoryEntry>& entries = m_pModel->entries;
    const unsigned n = m_pList->GetItemCount();
    const checked_value<unsigned>& cursor = m_pList->GetSelection();
    // The test for n > 0 comes first because n - 1 would wrap on an empty list. With five rows and
    // the cursor on row 2, rows 3 and 4 are erased and a slot holding 3 is emptied, while one
    // holding 2 stays. An invalid cursor cuts nothing off.
    if (n > 0 && cursor.IsValid() && cursor.Get() < n - 1) {
        const unsigned c = cursor.Get();
        if (c + 1 < entries.size())
            entries.erase(entries.begin() + c + 1, entries.end());
        for (unsigned i = 0; i < HistoryModel::kSlotCount; ++i)
            if (m_pModel->slots[i].IsValid() && m_pModel->slots[i].Get() > c)
                EmptySlot(i);
    }

    // Room for the new step within the depth; the slots follow their steps.
    const unsigned m = GetDepthLimit();
    if (m != 0 && entries.size() >= m) {
        // Leaves m - 1 entries, so the new step makes m. With a limit of 10, ten entries lose 1;
        // twelve, as after a smaller depth was chosen, lose 3.
        const size_t uDrop = entries.size() - (m - 1);
        entries.erase(entries.begin(), entries.begin() + uDrop);
        for (unsigned i = 0; i < HistoryModel::kSlotCount; ++i) {
            const checked_value<unsigned>& slot = m_pModel->slots[i];
            if (!slot.IsValid())
                continue;
            // Keeps a slot on its own step: with 3 entries dropped, a slot holding 5 now holds 2,
            // and one holding 2 is emptied because its step is gone.
            if (slot.Get() >= uDrop)
                m_pModel->slots[i] = checked_value<unsigned>(static_cast<unsigned>(slot.Get() - uDrop));
            else
                EmptySlot(i);
        }
    }

    // The entry joins the model only now, behind the early return and the trimming; RefreshList
    // then puts the cursor on it as the last row.
    entries.push_back(std::move(entry));
    RefreshList();
}

void HistoryWindow::Undo()
{
    const unsigned n = m_pList->GetItemCount();
    const checked_value<unsigned>& cursor = m_pList->GetSelection();
    // Row 0 is the oldest step and has none before it; the test also keeps the cursor minus 1 from
    // wrapping.
    if (n == 0 || !cursor.IsValid() || cursor.Get() == 0)
        return;
    // The cursor moves before the state is loaded; if the plug-in refuses the state, LoadEntry
    // moves it back.
    m_pList->SelectItem(cursor.Get() - 1, true);
    LoadEntry(m_pList->GetSelection().Get());
}

void HistoryWindow::Redo()
{
    const unsigned n = m_pList->GetItemCount();
    const checked_value<unsigned>& cursor = m_pList->GetSelection();
    // The empty list is ruled out first, since n - 1 would wrap to the largest unsigned value.
    if (n == 0 || !cursor.IsValid() || cursor.Get() >= n - 1)
        return;
    m_pList->SelectItem(cursor.Get() + 1, true);
    LoadEntry(m_pList->GetSelection().Get());
}

void HistoryWindow::ScrollToCurrent()
{
    m_pList->ScrollToItem(m_pList->GetSelection());
}

unsigned HistoryWindow::GetDepthLimit()
{
    const unsigned d = GetHistoryDepthIndex();
    if (d >= m_pAdaptor->GetHistoryDepthCount())
        return 0;
    const unsigned m = m_pAdaptor->GetHistoryDepth(d);
    // A depth of 1 would keep just the newest step, with none to undo to. From 2 up, AddStep can
    // count on m - 1 being at least 1.
    return m >= 2 ? m : 0;
}

void HistoryWindow::RefreshList()
{
    std::vector<String> vTexts;
    vTexts.reserve(m_pModel->entries.size());
    for (const HistoryEntry& entry : m_pModel->entries)
        vTexts.push_back(entry.description);
    m_pList->SetItems(vTexts);
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(m_pList->GetItemCount() - 1, false);
    // The rows were rebuilt, so a row remembered earlier may now name another step; the newest row
    // becomes the one LoadEntry falls back on.
    m_reflectedRow = m_pList->GetSelection();
    if (IsVisible())
        ScrollToCurrent();
}

void HistoryWindow::onClear()
{
    // EmptySlot also dims and disables the recall buttons, which resetting the model alone would
    // not do.
    for (unsigned i = 0; i < HistoryModel::kSlotCount; ++i)
        EmptySlot(i);
    // A file that must not be written stays on disk, yet the history in memory is cleared all the
    // same.
    if (m_bWritesFile)
        HistoryFile::Delete(*m_pPlugin);
    HistoryFile::ResetToInitialState(*m_pPlugin, *m_pModel);
    RefreshList();
}

void HistoryWindow::onRecall(unsigned uSlot)
{
    if (uSlot >= HistoryModel::kSlotCount)
        return;
    const checked_value<unsigned>& slot = m_pModel->slots[uSlot];
    // A slot is only an index, so it is checked against the entries before use.
    if (!slot.IsValid() || slot.Get() >= m_pModel->entries.size())
        return;
    const unsigned k = slot.Get();
    m_pList->SelectItem(k, true);
    LoadEntry(k);
    ScrollToCurrent();
    Invalidate();
}

void HistoryWindow::onStore(unsigned uSlot)
{
    if (uSlot >= HistoryModel::kSlotCount)
        return;
    // The slot takes the cursor's row, not a state of its own; AddStep later renumbers or empties
    // it as entries go.
    m_pModel->slots[uSlot] = m_pList->GetSelection();
    m_vRecallButtons[uSlot]->SetEnabled(true);
    m_vRecallButtons[uSlot]->SetOpacity(255);
}

void HistoryWindow::onListSelect(const checked_value<unsigned>& row)
{
    if (row.IsValid())
        LoadEntry(row.Get());
}

void HistoryWindow::LoadEntry(unsigned uEntry)
{
    if (uEntry >= m_pModel->entries.size())
        return;
    const HistoryEntry& entry = m_pModel->entries[uEntry];
    if (!m_pPlugin->LoadState(static_cast<uint32_t>(entry.state.size()), entry.state.data())) {
        // The plug-in kept its settings: the cursor stays on their row.
        if (m_reflectedRow.IsValid())
            m_pList->SelectItem(m_reflectedRow.Get(), true);
        return;
    }
    // Set only once the plug-in has taken the state, so a refused row is not remembered as the
    // current one.
    m_reflectedRow = checked_value<unsigned>(uEntry);
    m_pPlugin->PostEditorRefresh();
}

void HistoryWindow::EmptySlot(unsigned uSlot)
{
    // The model changes first because ShowSlot reads the button's look from it.
    m_pModel->slots[uSlot] = checked_value<unsigned>();
    ShowSlot(uSlot);
}

void HistoryWindow::ShowSlot(unsigned uSlot)
{
    const bool bHeld = m_pModel->slots[uSlot].IsValid();
    m_vRecallButtons[uSlot]->SetEnabled(bHeld);
    m_vRecallButtons[uSlot]->SetOpacity(bHeld ? 255 : kEmptySlotOpacity);
}

} // namespace UI
