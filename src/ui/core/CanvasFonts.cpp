/*
 * Holds the canvas's fonts by slot number and manages its text caches. SetFont grows the slot
 * vector and GetFont reads it with a fallback to slot 0. The text cache is made on first use, and
 * SetTextCaching keeps it in step with the window list that FindTextCachedWindow searches.
 */
#include "ui/core/Canvas.h"

#include "base/ConfigFile.h"
#include "ui/core/Window.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/StringWidthCache.h"
#include "ui/graphics/TextCache.h"

#include <algorithm>

namespace UI {

// An invalid slot counts as slot 0. With three slots, asking for slot 7 gives null if bExact is
// set and slot 0's font otherwise. The pointer is not an owning one; the slot keeps the font
// alive.
Font* Canvas::GetFont(const checked_value<unsigned>& slot, bool bExact) const
{
    if (m_fonts.empty())
        return nullptr;
    const size_t uIndex = slot.IsValid() ? slot.Get() : 0;
    if (uIndex < m_fonts.size())
        return m_fonts[uIndex].get();
    return bExact ? nullptr : m_fonts[0].get();
}

void Canvas::SetFont(unsigned uSlot, const std::shared_ptr<Font>& pFont)
{
    // Setting slot 5 on an empty canvas makes six slots, with 0 to 4 holding null.
    if (m_fonts.size() < static_cast<size_t>(uSlot) + 1)
        m_fonts.resize(static_cast<size_t>(uSlot) + 1);
    m_fonts[uSlot] = pFont;
}

void Canvas::InstallDefaultFont()
{
    // Once a slot has been set, even to a null font, the defaults stay out.
    if (!m_fonts.empty())
        return;
    FontDescription description;
    description.m_faceName = "Arial";
    description.m_fPointSize = 11.0f;
    description.m_uSystemRenderer = 1;
    description.m_uAntialias = 0;
    const std::shared_ptr<Font> pFont = std::make_shared<Font>(this, description);
    for (unsigned uSlot = 0; uSlot < 3; ++uSlot)
        SetFont(uSlot, pFont);
}

std::shared_ptr<StringWidthCache> Canvas::MakeStringWidthCache() const
{
    if (!m_stringWidthCacheSettings.m_bEnabled)
        return nullptr;
    bool bForced;
    {
        // Read anew on each call, so a changed preference counts for the next cache made.
        Util::ConfigFile preferences(String("com.halvorn"));
        bForced = preferences.GetBool(String("ForceSystemFontRenderer"), false);
    }
    if (bForced)
        return nullptr;
    Canvas* pSelf = const_cast<Canvas*>(this);
    if (m_stringWidthCacheSettings.m_cacheFolder.IsValid())
        return std::make_shared<StringWidthCache>(pSelf, m_stringWidthCacheSettings.m_cacheFolder.Get());
    return std::make_shared<StringWidthCache>(pSelf);
}

TextCache* Canvas::GetTextCache()
{
    if (!m_pTextCache)
        m_pTextCache = std::make_shared<TextCache>();
    return m_pTextCache.get();
}

void Canvas::SetTextCaching(Window* pWindow, bool bOn)
{
    TextCache* pCache = GetTextCache();
    const auto it = std::find(m_textCachedWindows.begin(), m_textCachedWindows.end(), pWindow);
    if (bOn) {
        if (it != m_textCachedWindows.end())
            return;
        m_textCachedWindows.push_back(pWindow);
        pCache->SetWindowRegistered(pWindow, true);
    } else if (it != m_textCachedWindows.end()) {
        m_textCachedWindows.erase(it);
        pCache->SetWindowRegistered(pWindow, false);
    }
}

bool Canvas::FindTextCachedWindow(Window* pWindow, Window*& pFound) const
{
    if (!pWindow)
        return false;
    // The first match in registration order wins, which need not be the nearest ancestor; pFound
    // stays untouched when nothing matches.
    for (Window* pRegistered : m_textCachedWindows) {
        if (pWindow->IsDescendantOf(pRegistered, true)) {
            pFound = pRegistered;
            return true;
        }
    }
    return false;
}

String Canvas::TranslateString(const String& text) const
{
    return m_translator ? m_translator(text) : text;
}

} // namespace UI
