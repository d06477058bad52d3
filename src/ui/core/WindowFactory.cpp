/*
 * Keeps two maps in step, type name to creator and exact class to type name, so that a window can
 * be made from a name and its name found again from the object.
 */
#include "ui/core/WindowFactory.h"

#include "ui/core/Window.h"

namespace UI {

bool WindowFactory::Register(const String& typeName, const Creator& creator, const std::type_info& windowClass)
{
    const std::type_index type(windowClass);
    // Both checks come before either insert, so a refused call leaves the maps paired.
    if (m_creators.count(typeName) != 0 || m_typeNames.count(type) != 0)
        return false;
    m_creators.emplace(typeName, creator);
    m_typeNames.emplace(type, typeName);
    return true;
}

Window* WindowFactory::Create(const String& typeName, Frame* pFrame, Window* pParent, const String& name) const
{
    const auto it = m_creators.find(typeName);
    // An empty creator can be registered, but answers null here.
    return it != m_creators.end() && it->second ? it->second(pFrame, pParent, name) : nullptr;
}

checked_value<String> WindowFactory::GetTypeName(const Window* pWindow) const
{
    if (!pWindow)
        return checked_value<String>();
    const auto it = m_typeNames.find(std::type_index(typeid(*pWindow)));
    return it != m_typeNames.end() ? checked_value<String>(it->second) : checked_value<String>();
}

std::vector<String> WindowFactory::GetTypeNames() const
{
    std::vector<String> vNames;
    for (const auto& entry : m_creators)
        vNames.push_back(entry.first);
    return vNames;
}

} // namespace UI
