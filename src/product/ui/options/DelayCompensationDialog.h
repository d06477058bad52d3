#pragma once

#include "base/CheckedValue.h"
#include "product/ui/options/HostToolDialog.h"

namespace UI {

class OrvaneProperCheckBox;

namespace Dialog {

// Switches the plug-in's delay compensation, shows its total system delay
// and freezes or releases the delay reported to the host, which the user
// does around a reinstantiation. The state is the plug-in's; the dialog
// mirrors it. UI thread only.
class DelayCompensation : public HostTool {
public:
    DelayCompensation(Frame* pFrame, Window* pParent, Plugin* pPlugin);

protected:
    // The check box, Freeze, Unfreeze, Close and "?".
    void GetTabOrder(std::vector<Window*>& vTabOrder) override;
    void Refresh() override;

private:
    void UpdateControls();
    void UpdateFreezeButtons();

    checked_value<unsigned> m_shownDelay;
    OrvaneProperCheckBox* m_pCheckBox;
    Text* m_pLabel;
    Text* m_pReadout;
    OrvaneDialogButton* m_pFreezeButton;
    OrvaneDialogButton* m_pUnfreezeButton;
};

} // namespace Dialog
} // namespace UI
