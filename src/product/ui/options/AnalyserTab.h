#pragma once

#include "product/ui/options/OptionTab.h"

namespace UI {
namespace Dialog {
namespace OptionTab {

// The spectrum analyser's options: the mini spectrum, peak hold, fill, the
// display type, averaging and the analysis window. UI thread only.
class Spectrum : public Base {
public:
    Spectrum(Frame* pFrame, Window* pParent);

    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    std::vector<BoundParam> GetBoundParams() override;

private:
    DSP::Element* m_pSpectrumState;
    DSP::Element* m_pSpectrum;
};

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
