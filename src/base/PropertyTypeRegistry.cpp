/*
 * Moves property values between their typed form and text through the registered functions.
 * Setting looks up a parser by type name, while writing looks up a formatter by the type of the
 * stored value. Both refuse properties marked 1, and GetAll builds its list by calling GetAsString
 * for each property it does not skip.
 */
#include "base/PropertyTypeRegistry.h"

#include <memory>

namespace Util {

namespace {

bool IsMarked(const PropertyHolder::PropertyValue& property, int32_t iMark)
{
    return property.m_serialization.m_bValid && property.m_serialization.m_val == iMark;
}

} // namespace

bool PropertyTypeRegistry::SetFromString(PropertyHolder& holder, const String& name, const String& typeName,
                                         const String& text)
{
    // Checked before the property is touched, so an unregistered type name leaves it unmarked.
    const auto itParser = m_parsers.find(typeName);
    if (itParser == m_parsers.end())
        return false;
    PropertyHolder::PropertyValue* pProperty = holder.FindProperty(name);
    if (pProperty) {
        if (IsMarked(*pProperty, 1))
            return false;
        if (!pProperty->m_serialization.m_bValid)
            pProperty->m_serialization = checked_value<int32_t>(0);
    }
    boost::any parsed = itParser->second(text);
    // An empty result is the parser's way of reporting text it could not read.
    if (parsed.empty() || !pProperty)
        return false;
    // An empty current value has the type of void, which no parsed value has.
    if (parsed.type() != pProperty->m_value.type())
        return false;
    // The old value moves into the local and lives until the slots have run.
    pProperty->m_value.swap(parsed);
    // A slot may remove the property; the signal lives on through this copy.
    const std::shared_ptr<Signal<>> pSignal = pProperty->m_pSigChanged;
    if (pSignal)
        (*pSignal)();
    return true;
}

bool PropertyTypeRegistry::GetAsString(const PropertyHolder::PropertyMap::value_type& property, String& outName,
                                       String& outType, String& outText) const
{
    const PropertyHolder::PropertyValue& value = property.second;
    if (IsMarked(value, 1) || value.m_value.empty())
        return false;
    const auto itFormatter = m_formatters.find(std::type_index(value.m_value.type()));
    if (itFormatter == m_formatters.end())
        return false;
    const checked_value<String> text = itFormatter->second.m_format(value.m_value);
    if (!text.m_bValid)
        return false;
    // Written only after every refusal is behind, which keeps the caller's outputs intact on
    // failure.
    outName = property.first;
    outType = itFormatter->second.m_name;
    outText = text.m_val;
    return true;
}

bool PropertyTypeRegistry::GetAll(const PropertyHolder& holder, std::vector<PropertyText>& vOut) const
{
    bool bAll = true;
    for (const auto& property : holder.GetProperties()) {
        const checked_value<int32_t>& mark = property.second.m_serialization;
        // A skipped property does not count as a failure; one that cannot be written does, yet the
        // loop goes on.
        if (mark.m_bValid && mark.m_val != 0)
            continue;
        String sName, sType, sText;
        if (GetAsString(property, sName, sType, sText))
            vOut.emplace_back(sName, sType, sText);
        else
            bAll = false;
    }
    return bAll;
}

} // namespace Util
