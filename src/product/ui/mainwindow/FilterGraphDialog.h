#pragma once

#include "dsp/framework/ElementHost.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/DialogBase.h"

#include <cstdint>
#include <vector>

class Plugin;
namespace Controller {
class BoolParam;
}
namespace DSP {
class DSPSet;
namespace Scrall {
class Scrall;
}
} // namespace DSP

namespace UI {

class HistoryWindow;
class MidSideBox;
class OrvaneDialogButton;
class Text;

namespace Dialog {

// The "Signal Flow Graph" dialog: one box per module in processing order,
// joined from an input point on the left to an output point on the right.
// Boxes are reordered by dragging or with the arrow keys; dragging a filter
// off the row runs the two filters in parallel. The order lives in the
// global element; the dialog only reads and writes it and adds one undo
// step when it closes after the order changed. UI thread only.
class FilterGraph : public Base, public PluginWindow {
public:
    static constexpr int kBoxSize = 24;
    static constexpr int kLaneHeight = 24;
    static constexpr int kMultiBandHeightAtCreation = 96;
    static constexpr int kHorizontalMargin = 12;
    static constexpr int kVerticalMargin = 35;
    static constexpr int kParallelGap = 17;
    static constexpr int kLabelGap = 10;
    static constexpr unsigned kModuleCount = 7;

    // pParent: null for a top-level window of the frame.
    FilterGraph(Frame* pFrame, Window* pParent, HistoryWindow* pHistory);
    ~FilterGraph() override;

    static bool ModuleHasBands(int iModule);
    static String GetModuleName(unsigned uModule);
    static bool IsModuleEnabled(DSP::ElementThreadID threadID, Plugin* pPlugin, unsigned uModule);

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    // Reads the order and the module and band states and lays everything
    // out; an order that is not a permutation of the modules is ignored.
    void Refresh();
    // Point relative to the dialog.
    Point GetSlotCentre(unsigned uPosition) const;

    // In display order (= processing order).
    unsigned GetEntryCount() const { return static_cast<unsigned>(m_vEntries.size()); }
    int GetEntryModule(unsigned uPosition) const { return m_vEntries[uPosition].iModule; }
    MidSideBox* GetEntryBox(unsigned uPosition) const { return m_vEntries[uPosition].pBox; }
    Text* GetEntryLabel(unsigned uPosition) const { return m_vEntries[uPosition].pLabel; }
    OrvaneDialogButton* GetCloseButton() const { return m_pCloseButton; }
    OrvaneDialogButton* GetResetButton() const { return m_pResetButton; }
    Window* GetBackgroundWindow() const { return m_pBackgroundWindow; }

protected:
    void OnBeforeShow() override { Refresh(); }
    // Close button, the boxes in display order, then Reset.
    void GetTabOrder(std::vector<Window*>& vTabOrder) override;
    void OnShown() override;
    void OnHidden() override;
    void OnShowAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                         const checked_value<unsigned>& after) override;
    void OnCloseAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                          const checked_value<unsigned>& after) override;

private:
    struct Entry {
        int32_t iModule;
        MidSideBox* pBox;
        Text* pLabel;
    };

    void OnCloseClicked();
    void OnResetClicked();
    void OnOrderChanged();
    void OnBandLayoutChanged();
    void OnBandStateChanged();
    void ConnectSignals();

    void LayoutBoxes();
    void PlaceLabels();
    unsigned GetBandCount(unsigned uPosition) const;
    bool IsBandBypassed(unsigned uBand, unsigned uPosition) const;
    bool IsBandMuted(unsigned uBand, unsigned uPosition) const;
    bool ReadBandFlag(const char* pFormat, unsigned uBand, unsigned uPosition) const;
    void UpdateBandStates();
    void ApplyBandCounts();
    bool IsSilentParallelBranch(unsigned uPosition) const;

    unsigned FindDropPositionLeft(int nNewLeft, int nNeighbourCentre) const;
    unsigned FindDropPositionRight(int nNewLeft, int nNeighbourCentre) const;
    void CheckParallelDrag();
    void ReorderDraggedBox(unsigned uTarget);
    void ReorderFocusedBox(unsigned uPosition, bool bRight);
    void MoveEntry(unsigned uFrom, unsigned uTo);
    void CommitOrder();
    void SetOrderIfChanged(const std::vector<uint32_t>& order);

    bool IsFilter(unsigned uPosition) const;
    // The lower position of the two filters, or the entry count without both.
    unsigned GetFilterPairStart() const;
    bool AreFiltersAdjacent() const;
    bool IsParallel() const;
    void SetParallel(bool bParallel);
    DSP::DSPSet* GetProductSet() const;
    Controller::BoolParam* GetParallelParam() const;

    Frame* m_pOwnerFrame;
    DSP::Scrall::Scrall* m_pGlobal;
    HistoryWindow* m_pHistory;
    OrvaneDialogButton* m_pResetButton;
    OrvaneDialogButton* m_pCloseButton;
    std::vector<uint32_t> m_vSnapshot;
    Window* m_pBackgroundWindow;
    std::vector<Entry> m_vEntries;
    unsigned m_uDraggedPosition = 0;
    bool m_bDragging = false;
    Point m_grabOffset;
};

} // namespace Dialog
} // namespace UI
