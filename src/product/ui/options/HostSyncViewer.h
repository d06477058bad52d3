#pragma once

#include "product/ui/options/HostToolDialog.h"

#include <vector>

namespace UI {
namespace Dialog {

// Shows, live, the transport and position the host passed with its most
// recent processing call: twelve rows, each dimmed to its bare label while
// the host supplies no value. UI thread only.
class HostSyncViewer : public HostTool {
public:
    static constexpr unsigned kRowCount = 12;

    HostSyncViewer(Frame* pFrame, Window* pParent, Plugin* pPlugin);

    Text* GetRow(unsigned uRow) const { return m_vRows[uRow]; }

    void OnRectChanged() override;

protected:
    // Close and "?"; the rows take no focus.
    void GetTabOrder(std::vector<Window*>& vTabOrder) override;
    void Refresh() override;

private:
    std::vector<Text*> m_vRows;
};

} // namespace Dialog
} // namespace UI
