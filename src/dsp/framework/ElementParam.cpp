/*
 * Builds one shared default record, once even when first calls race.
 */
#include "dsp/framework/ElementParam.h"

namespace DSP {

const ElementParamInfo& ElementParamInfo::GetDefault()
{
    static const ElementParamInfo info;
    return info;
}

} // namespace DSP
