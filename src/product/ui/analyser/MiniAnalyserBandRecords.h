#pragma once

#include "base/String.h"

#include <cstdint>

namespace Util {
class ByteStream;
}

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
}
namespace DistortionCanopy {
class DistortionCanopy;
}
} // namespace DSP

namespace UI {

// The flat band-settings records of the two multiband modules, as copy,
// paste, insert and remove move them between bands. A record carries no
// tag, so a load first checks that the bytes can only be its own module's:
// the other module's record, or a short one, changes nothing. Loads add no
// undo step. UI thread only.
namespace BandRecords {

// The dynamics band prefix: "Band 1" to "Band 4", or "Single-band".
String DynamicsPrefix(bool bSingleBand, unsigned uBand);

// Ten floats, 40 bytes.
void SaveDynamics(DSP::ScrallDynamics::ScrallDynamics& module, const String& sPrefix, Util::ByteStream& stream);
// Takes exactly 40 remaining bytes of finite floats; bSkipGain leaves
// "%1 Gain" alone. False: refused, nothing changed.
bool LoadDynamics(DSP::ScrallDynamics::ScrallDynamics& module, const String& sPrefix, bool bSkipGain,
                  Util::ByteStream& stream);

// One slot of one band (uBand, uSlot from 0) of the multiband element, or
// slot 0 of band 0 of the single-band element: algorithm, five floats, log
// mode, then the slot's waveshaper state.
void SaveDistortion(DSP::DistortionCanopy::DistortionCanopy& module, bool bMultiband, uint32_t uBand, uint32_t uSlot,
                    Util::ByteStream& stream);
// Takes the record only when its floats are finite and its waveshaper part
// is a waveshaper state whose curve the waveshaper loads. False: refused,
// nothing changed.
bool LoadDistortion(DSP::DistortionCanopy::DistortionCanopy& module, bool bMultiband, uint32_t uBand, uint32_t uSlot,
                    Util::ByteStream& stream);

} // namespace BandRecords
} // namespace UI
