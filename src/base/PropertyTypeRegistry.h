#pragma once

#include "base/CheckedValue.h"
#include "base/PropertyHolder.h"
#include "base/String.h"

#include <boost/any.hpp>
#include <boost/function.hpp>

#include <map>
#include <tuple>
#include <typeindex>
#include <vector>

namespace Util {

// Turns property values into text and back, for the value types registered
// with it: layout files and the design tools go through it. Each type name
// belongs to one value type and each value type to one name. Every refusal is
// a false result; nothing here throws, except that a registered function that
// is empty raises boost::bad_function_call when used. UI thread only.
class PropertyTypeRegistry {
public:
    // (property name, type name, value text)
    typedef std::tuple<String, String, String> PropertyText;

    PropertyTypeRegistry() = default;
    PropertyTypeRegistry(const PropertyTypeRegistry&) = delete;
    PropertyTypeRegistry& operator=(const PropertyTypeRegistry&) = delete;

    // Adds T under the name; false, changing nothing, when T or the name is
    // already registered.
    template <typename T>
    bool Register(const String& name, boost::function<checked_value<T>(const String&)> parse,
                  boost::function<String(const T&)> format)
    {
        const std::type_index type(typeid(T));
        if (m_formatters.count(type) != 0 || m_parsers.count(name) != 0)
            return false;
        Formatter formatter = [format](const boost::any& value) {
            const T* pValue = boost::any_cast<T>(&value);
            return pValue ? checked_value<String>(format(*pValue)) : checked_value<String>();
        };
        Parser parser = [parse](const String& text) {
            const checked_value<T> parsed = parse(text);
            return parsed.m_bValid ? boost::any(parsed.m_val) : boost::any();
        };
        m_formatters.emplace(type, FormatterEntry{name, formatter});
        m_parsers.emplace(name, parser);
        return true;
    }

    // Sets an existing property from text. Refuses an unregistered type name,
    // a property marked 1, a missing property, text that does not parse and a
    // parsed value of another type than the property's. An unmarked property
    // is marked 0 as soon as it is addressed, even when the text then fails.
    // On success the value is replaced and the property's signal emitted.
    bool SetFromString(PropertyHolder& holder, const String& name, const String& typeName, const String& text);

    // Writes one property as text; the outputs change only on success. Fails
    // for a property marked 1, an empty value, an unregistered value type and
    // a formatter without result.
    bool GetAsString(const PropertyHolder::PropertyMap::value_type& property, String& outName, String& outType,
                     String& outText) const;

    // Appends the text of every property that is unmarked or marked 0, in
    // name order; true when all of them could be written. The list is not
    // emptied first.
    bool GetAll(const PropertyHolder& holder, std::vector<PropertyText>& vOut) const;

private:
    typedef boost::function<checked_value<String>(const boost::any&)> Formatter;
    typedef boost::function<boost::any(const String&)> Parser;

    struct FormatterEntry {
        String m_name;
        Formatter m_format;
    };

    std::map<std::type_index, FormatterEntry> m_formatters;
    std::map<String, Parser> m_parsers;
};

} // namespace Util
