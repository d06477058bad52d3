/*
 * Builds a band parameter's name from zero-based numbers: band 0 and slot 2 fill in "1" and "3".
 */
#include "product/ui/distortion/DistortionParamNames.h"

#include "dsp/filters/MultibandElementCanopy.h"

namespace UI {

String MakeBandParamName(const char* pPattern, unsigned uBand, unsigned uSlot, bool bMultiband)
{
    return DSP::MultibandElementCanopy::MakeModeName(String(pPattern).Arg(uBand + 1).Arg(uSlot + 1), bMultiband);
}

} // namespace UI
