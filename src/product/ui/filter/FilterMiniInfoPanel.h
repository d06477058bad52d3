#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "product/ui/filter/FilterNodeRow.h"
#include "ui/core/Window.h"

#include <memory>
#include <vector>

namespace UI {

// One row showing and editing the node selected on the filter curve: its
// enable button with the node number, shape, gain, frequency and Q or
// resonance. Without a selection the button hides and the fields show no
// value. Undo texts go out on m_sigHistoryText. UI thread only.
class FilterMiniInfoPanel : public Window {
public:
    FilterMiniInfoPanel(Frame* pFrame, Window* pParent, Controller::PreFilter::ControllerSet* pControllers,
                        const String& prefix);
    ~FilterMiniInfoPanel() override;

    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;

    // Unset, or a node above 5, selects none.
    void SetNode(checked_value<unsigned> node);
    void AlignAfterLayout() {}
    void AppendFocusOrder(std::vector<Window*>& vWindows) const { m_row.AppendFocusOrder(vWindows); }
    void Refresh();

    const FilterNodeRow& GetRow() const { return m_row; }
    const checked_value<unsigned>& GetNode() const { return m_node; }

    Signal<const String&> m_sigHistoryText;

private:
    void OnBandButtonClicked();
    void OnShapeChosen(unsigned uType);

    String m_strPrefix;
    Controller::PreFilter::ControllerSet* m_pControllers;
    FilterNodeRow m_row;
    checked_value<unsigned> m_node;
    Controller::FilterNodeController* m_pNode = nullptr;
    std::vector<ScopedConnection> m_paramConnections;
    ScopedConnection m_buttonConnection;
    std::vector<checked_value<int>> m_metrics;
};

} // namespace UI
