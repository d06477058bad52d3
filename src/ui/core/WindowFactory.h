#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <functional>
#include <map>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace UI {

class Frame;
class Window;

// Makes windows by registered type name and names a window's exact class.
// Layout files create their "NewChild" windows through it and write the
// names back; each name has one creator and one class. UI thread only.
class WindowFactory {
public:
    // Makes the window in the Frame under the parent (top level for null).
    typedef std::function<Window*(Frame* pFrame, Window* pParent, const String& name)> Creator;

    WindowFactory() = default;
    WindowFactory(const WindowFactory&) = delete;
    WindowFactory& operator=(const WindowFactory&) = delete;

    // False, changing nothing, when the name or the class is registered.
    bool Register(const String& typeName, const Creator& creator, const std::type_info& windowClass);
    template <typename T>
    bool Register(const String& typeName, const Creator& creator)
    {
        return Register(typeName, creator, typeid(T));
    }
    bool IsRegistered(const String& typeName) const { return m_creators.count(typeName) != 0; }
    // Null for a name that is not registered.
    Window* Create(const String& typeName, Frame* pFrame, Window* pParent, const String& name) const;
    // Only the window's exact class counts, not a registered base.
    checked_value<String> GetTypeName(const Window* pWindow) const;
    // In ascending order.
    std::vector<String> GetTypeNames() const;

private:
    std::map<String, Creator> m_creators;
    std::map<std::type_index, String> m_typeNames;
};

} // namespace UI
