/*
 * Keeps drawn text in nested maps: by window, by font id, then by text and colour. Only
 * registering a window creates its outer entry; Find and Store look it up without adding one, so a
 * bitmap stored after removal is dropped.
 */
#include "ui/graphics/TextCache.h"

namespace UI {

void TextCache::SetWindowRegistered(Window* pWindow, bool bRegistered)
{
    if (bRegistered)
        m_windows.emplace(pWindow, std::map<uint32_t, TextMap>());
    else
        m_windows.erase(pWindow);
}

DIBits::Ptr TextCache::Find(Window* pWindow, uint32_t uFontID, const String& text, uint32_t uColor) const
{
    const auto window = m_windows.find(pWindow);
    if (window == m_windows.end())
        return DIBits::Ptr();
    const auto font = window->second.find(uFontID);
    if (font == window->second.end())
        return DIBits::Ptr();
    const auto entry = font->second.find(std::make_pair(text, uColor));
    return entry == font->second.end() ? DIBits::Ptr() : entry->second;
}

void TextCache::Store(Window* pWindow, uint32_t uFontID, const String& text, uint32_t uColor,
                      const DIBits::Ptr& pBits)
{
    const auto window = m_windows.find(pWindow);
    if (window == m_windows.end())
        return;
    // The font's map is created on first use. A null pBits would read back as absent.
    window->second[uFontID][std::make_pair(text, uColor)] = pBits;
}

} // namespace UI
