#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"

#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <memory>

namespace Util {

// Named, typed values: a base of every window. Layout files and the design
// tools reach them as text through a PropertyTypeRegistry. UI thread only.
class PropertyHolder {
public:
    struct PropertyValue {
        // The current value; its type is fixed when the property is added.
        boost::any m_value;
        // Emitted after the value was replaced; shared so that a slot may
        // outlive the entry it watches.
        std::shared_ptr<Signal<>> m_pSigChanged;
        // Unset: defined by code; 0: set from text; 1: never shown or stored
        // as text.
        checked_value<int32_t> m_serialization;
    };
    // In String order, the order in which properties are listed as text.
    typedef std::map<String, PropertyValue> PropertyMap;

    // Adds a property holding the value, with its own changed signal and
    // no serialisation mark; an existing property of that name is left as it is.
    template <typename T>
    void AddProperty(const String& name, const T& value)
    {
        if (m_properties.count(name) != 0)
            return;
        PropertyValue& property = m_properties[name];
        property.m_value = value;
        property.m_pSigChanged = std::make_shared<Signal<>>();
    }

    // The value, or invalid when the name is missing or holds another type.
    template <typename T>
    checked_value<T> GetProperty(const String& name) const
    {
        const PropertyValue* pProperty = FindProperty(name);
        const T* pValue = pProperty ? boost::any_cast<T>(&pProperty->m_value) : nullptr;
        return pValue ? checked_value<T>(*pValue) : checked_value<T>();
    }

    // The entry of that name, or null.
    PropertyValue* FindProperty(const String& name)
    {
        const auto it = m_properties.find(name);
        return it != m_properties.end() ? &it->second : nullptr;
    }
    const PropertyValue* FindProperty(const String& name) const
    {
        const auto it = m_properties.find(name);
        return it != m_properties.end() ? &it->second : nullptr;
    }


    const PropertyMap& GetProperties() const { return m_properties; }

private:
    PropertyMap m_properties;
};

} // namespace Util
