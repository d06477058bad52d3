/*
 * Turns channel configuration codes into channel counts and builds the typed conveniences of the
 * Element interface on its virtual calls. The value getters go through GetParamValue and the
 * controller lookups through GetControllerSet, while VisitParams walks the parameter map and picks
 * the visitor call by the kind each handle holds.
 */
#include "dsp/framework/Element.h"

#include "params/ControllerSet.h"

namespace DSP {

uint32_t GetChannelCountForConfig(ChannelConfig config)
{
    static const uint32_t kCounts[] = {1, 2, 3, 4, 5, 6, 8};
    // The table ends at code 6, which jumps from 6 to 8 channels. Above it the count is computed:
    // code 7 gives 3, code 28 gives 24.
    if (config <= 6)
        return kCounts[config];
    if (config <= 28)
        return config - 4;
    return 0;
}

bool Element::GetBoolParamValue(ElementThreadID threadID, const String& sName) const
{
    return GetParamValue(threadID, sName).GetBool();
}

unsigned int Element::GetEnumParamValue(ElementThreadID threadID, const String& sName) const
{
    return GetParamValue(threadID, sName).GetEnum();
}

Controller::FloatParam* Element::GetFloatController(const String& sName)
{
    return GetControllerSet().GetFloatController(sName);
}

Controller::BoolParam* Element::GetBoolController(const String& sName)
{
    return GetControllerSet().GetBoolController(sName);
}

Controller::EnumParam* Element::GetEnumController(const String& sName)
{
    return GetControllerSet().GetEnumController(sName);
}

void Element::VisitParams(ParamVisitor& visitor) const
{
    for (const auto& entry : GetParams()) {
        if (const auto* pFloat = std::get_if<ElementParam<float>>(&entry.second))
            visitor.VisitFloat(entry.first, *pFloat);
        else if (const auto* pBool = std::get_if<ElementParam<bool>>(&entry.second))
            visitor.VisitBool(entry.first, *pBool);
        else if (const auto* pEnum = std::get_if<ElementParamEnum>(&entry.second))
            visitor.VisitEnum(entry.first, *pEnum);
    }
}

} // namespace DSP
