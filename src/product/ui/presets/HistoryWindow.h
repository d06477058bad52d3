#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "presets/HistoryModel.h"
#include "ui/core/Window.h"

#include <memory>
#include <vector>

class Plugin;

namespace UI {

class HistoryAdaptor;
class ListBox;

// The editor's undo history: one list row per step, each step a whole state
// chunk of the plug-in; the selected row is the step the plug-in reflects.
// Four store slots remember a step for recall. The history is read from the
// history file when the window is made and written back when it goes, so it
// outlives the editor. UI thread only.
class HistoryWindow : public Window {
public:
    static constexpr int kRecallWidth = 22, kRecallHeight = 20;
    static constexpr int kStoreWidth = 22, kStoreHeight = 12;
    static constexpr int kClearWidth = 46, kClearHeight = 18;
    static constexpr int kSlotSpacing = 5;
    static constexpr uint8_t kEmptySlotOpacity = 68;

    // The adaptor must outlive the window.
    HistoryWindow(Frame* pFrame, Window* pParent, Plugin* pPlugin, HistoryAdaptor* pAdaptor);
    // Writes the history file.
    ~HistoryWindow() override;

    void OnRectChanged() override;
    // The list, each slot's recall and store buttons, then Clear.
    virtual void GetFocusWindows(std::vector<Window*>& vWindows);
    virtual unsigned GetHistoryDepthIndex();

    // Records the current state as a new step after the cursor; the steps
    // after the cursor are dropped, and the oldest beyond the depth.
    void AddStep(const String& description);
    void Undo();
    void Redo();
    void ScrollToCurrent();
    void RefreshList();

    void onClear();
    void onRecall(unsigned uSlot);
    void onStore(unsigned uSlot);
    void onListSelect(const checked_value<unsigned>& row);

    const HistoryModel& GetModel() const { return *m_pModel; }
    ListBox* GetList() const { return m_pList; }
    Window* GetRecallButton(unsigned uSlot) const { return m_vRecallButtons[uSlot]; }
    Window* GetStoreButton(unsigned uSlot) const { return m_vStoreButtons[uSlot]; }
    Window* GetClearButton() const { return m_pClearButton; }

private:
    // The most entries the chosen depth keeps; 0 for no limit ("Unlimited",
    // a depth of 1, or a choice beyond the adaptor's).
    unsigned GetDepthLimit();
    // A state the plug-in refuses puts the cursor back on the row it reflects.
    void LoadEntry(unsigned uEntry);
    void EmptySlot(unsigned uSlot);
    void ShowSlot(unsigned uSlot);

    ListBox* m_pList = nullptr;
    std::vector<Window*> m_vRecallButtons;
    std::vector<Window*> m_vStoreButtons;
    Window* m_pClearButton = nullptr;
    std::unique_ptr<HistoryModel> m_pModel;
    // False while the file holds what could be neither loaded nor kept
    // aside: it is then neither written over nor deleted.
    bool m_bWritesFile = true;
    Plugin* m_pPlugin;
    HistoryAdaptor* m_pAdaptor;
    // The row whose state the plug-in holds.
    checked_value<unsigned> m_reflectedRow;
};

} // namespace UI
