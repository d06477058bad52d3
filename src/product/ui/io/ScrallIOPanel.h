#pragma once

#include "product/ui/io/IOPanel.h"

namespace UI {

// The product's I/O strip: no scale marks, no zoom buttons, the options on
// the I/O Panel tab, and both meters in the global display type.
class ScrallIOPanel : public IOPanel {
public:
    ScrallIOPanel(Frame* pFrame, Window* pParent, Dialog::Option* pOptions, DSP::Element* pGain,
                  DSP::Meter::Level::Level* pLevel, IOLevelMeterFactory* pFactory);
    ~ScrallIOPanel() override;

    void OpenOptions() override;

    // "Peak" shows meter type 1, "RMS" 0, anything else "Peak+RMS" 2.
    void OnLevelMeterDisplayTypeChanged(unsigned uValue);
};

} // namespace UI
