#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>

class Plugin;

namespace DSP {
namespace Meter {
namespace Level {
class Level;
}
} // namespace Meter
} // namespace DSP

namespace UI {

class Frame;
class IOLevelMeter;
class IOReadoutPanel;
class Window;

// Makes the I/O panel's two level meters, so that a product chooses their
// class and the fonts of the panel's letters and texts.
class IOLevelMeterFactory {
public:
    virtual ~IOLevelMeterFactory() = default;
    // A new meter owned by its parent window.
    virtual IOLevelMeter* CreateMeter(Frame* pFrame, Window* pParent, const String& name, Plugin* pPlugin,
                                      int32_t iDisplayType, DSP::Meter::Level::Level* pElement,
                                      IOReadoutPanel* pReadouts, const float* pRange, int32_t iSide,
                                      unsigned uConsumer, bool bReserved) = 0;
    virtual checked_value<unsigned> GetLetterFontIndex() = 0;
    virtual checked_value<unsigned> GetTextFontIndex() = 0;
};

} // namespace UI
