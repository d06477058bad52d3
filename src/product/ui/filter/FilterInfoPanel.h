#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "product/ui/editor/PluginWindow.h"
#include "product/ui/filter/FilterNodeRow.h"
#include "ui/core/Window.h"

#include <array>
#include <vector>

namespace UI {

class Bitmap;

// The table of a filter module's six nodes (enable button, shape, gain,
// frequency and Q or resonance) and the "TARGET NODE" fields of the node
// selected on the curve. Undo texts go out on m_sigHistoryText; a node the
// user addresses in the table goes out on m_sigNodeSelected. UI thread only.
class FilterInfoPanel : public Window, public PluginWindow {
public:
    static constexpr unsigned kNodeCount = 6;

    FilterInfoPanel(Frame* pFrame, Window* pParent, Controller::PreFilter::ControllerSet* pControllers,
                    const String& prefix);
    ~FilterInfoPanel() override;

    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnPaletteChanged() override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;

    // Unset, or a node above 5, selects none.
    void SetNode(checked_value<unsigned> node);
    void AlignAfterLayout();
    void AppendFocusOrder(std::vector<Window*>& vWindows) const;
    void UpdateRow(unsigned uNode);

    const FilterNodeRow& GetRow(unsigned uNode) const { return m_rows[uNode]; }
    const std::array<OrvaneScrubText*, FilterNodeRow::kFieldCount>& GetTargetFields() const { return m_targetFields; }
    OrvaneLabel* GetTargetLabel(unsigned uIndex) const { return uIndex < 5 ? m_targetLabels[uIndex] : nullptr; }

    Signal<const String&> m_sigHistoryText;
    Signal<checked_value<unsigned>> m_sigNodeSelected;

private:
    void OnNodeButtonFocused(unsigned uNode);
    void OnNodeButtonClicked(unsigned uNode);
    void OnNodeButtonAltClicked(unsigned uNode);
    void OnNodeShapeChosen(unsigned uType, unsigned uNode);
    void SetNodeEnabled(unsigned uNode, bool bEnabled);

    String m_strPrefix;
    Controller::PreFilter::ControllerSet* m_pControllers;
    std::array<Controller::FilterNodeController*, kNodeCount> m_nodes = {};
    Bitmap* m_pFrameBitmap;
    Bitmap* m_pFillBitmap;
    std::vector<FilterNodeRow> m_rows;
    // [0] "Target Label", then the gain, frequency, Q and resonance units.
    std::array<OrvaneLabel*, 5> m_targetLabels = {};
    std::array<OrvaneScrubText*, FilterNodeRow::kFieldCount> m_targetFields = {};
    std::vector<checked_value<int>> m_metrics;
};

} // namespace UI
