/*
 * Sets up an IOLevelMeter with fixed zoom and palette colours, and supplies the factory through
 * which a panel obtains such meters without naming the class.
 */
#include "product/ui/io/ScrallIOLevelMeter.h"

namespace UI {

ScrallIOLevelMeter::ScrallIOLevelMeter(Frame* pFrame, Window* pParent, const String& name, Plugin* pPlugin,
                                       int32_t iDisplayType, DSP::Meter::Level::Level* pElement,
                                       IOReadoutPanel* pReadouts, const float* pRange, int32_t iSide,
                                       unsigned uConsumer, bool bReserved)
    : IOLevelMeter(pFrame, pParent, name, pPlugin, iDisplayType, pElement, pReadouts, pRange, iSide, uConsumer,
                   bReserved, false)
{
    // Runs after the base constructor, so these settings replace whatever zoom and colours the
    // base chose.
    SetZoom(1);
    // A missing entry is invalid and keeps the default colour.
    SetRedColor(GetPaletteColor("LevelMeterRedColor"));
    // The three zones are looked up separately, so a palette may define some of them and leave the
    // others out.
    SetGreenColor(GetPaletteColor("LevelMeterGreenColor"));
    SetYellowColor(GetPaletteColor("LevelMeterYellowColor"));
}

ScrallIOLevelMeter::~ScrallIOLevelMeter() = default;

IOLevelMeter* ScrallIOLevelMeterFactory::CreateMeter(Frame* pFrame, Window* pParent, const String& name,
                                                     Plugin* pPlugin, int32_t iDisplayType,
                                                     DSP::Meter::Level::Level* pElement, IOReadoutPanel* pReadouts,
                                                     const float* pRange, int32_t iSide, unsigned uConsumer,
                                                     bool bReserved)
{
    // Hands out a new object on each call; the arguments pass through unchanged, and the base's
    // last flag is set by the meter's constructor.
    return new ScrallIOLevelMeter(pFrame, pParent, name, pPlugin, iDisplayType, pElement, pReadouts, pRange, iSide,
                                  uConsumer, bReserved);
}

} // namespace UI
