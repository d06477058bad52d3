#pragma once

#include "product/ui/io/IOLevelMeter.h"
#include "product/ui/io/IOLevelMeterFactory.h"

namespace UI {

// The product's level meter: no loudness history, zoom 1, and the zone
// colours of the palette.
class ScrallIOLevelMeter : public IOLevelMeter {
public:
    ScrallIOLevelMeter(Frame* pFrame, Window* pParent, const String& name, Plugin* pPlugin, int32_t iDisplayType,
                       DSP::Meter::Level::Level* pElement, IOReadoutPanel* pReadouts, const float* pRange,
                       int32_t iSide, unsigned uConsumer, bool bReserved);
    ~ScrallIOLevelMeter() override;
};

// Makes ScrallIOLevelMeter; letters in font 1, texts in font 2.
class ScrallIOLevelMeterFactory : public IOLevelMeterFactory {
public:
    IOLevelMeter* CreateMeter(Frame* pFrame, Window* pParent, const String& name, Plugin* pPlugin,
                              int32_t iDisplayType, DSP::Meter::Level::Level* pElement, IOReadoutPanel* pReadouts,
                              const float* pRange, int32_t iSide, unsigned uConsumer, bool bReserved) override;
    checked_value<unsigned> GetLetterFontIndex() override { return 1u; }
    checked_value<unsigned> GetTextFontIndex() override { return 2u; }
};

} // namespace UI
