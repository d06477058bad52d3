#pragma once

#include "product/ui/options/OptionTab.h"

namespace UI {
namespace Dialog {
namespace OptionTab {

// The options of the input/output meters and the gain applied while
// bypassed. The scale types and the automatic bypass gain have no control
// here, yet Cancel and Reset cover them. UI thread only.
class IOPanel : public Base {
public:
    IOPanel(Frame* pFrame, Window* pParent);

    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    std::vector<BoundParam> GetBoundParams() override;

    // Every new value of "Global Level Meter Display Type", whoever set it.
    Signal<unsigned> m_meterDisplayTypeChanged;

private:
    DSP::Element* m_pGain;
    DSP::Element* m_pLevel;
    DSP::Element* m_pGlobal;
};

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
