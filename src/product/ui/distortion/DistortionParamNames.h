#pragma once

#include "base/String.h"

namespace UI {

// [any] A distortion band parameter's name on the canopy: the pattern with
// "%1" the band and "%2" the slot, both counted from 1 (uBand and uSlot
// count from 0), behind "Multiband " or "Single-band ".
String MakeBandParamName(const char* pPattern, unsigned uBand, unsigned uSlot, bool bMultiband);

} // namespace UI
