#pragma once

#include "base/String.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>
#include <map>
#include <utility>

namespace UI {

class Window;

// Text the FreeType renderer drew inside a registered dialog, rendered once
// at full strength onto transparent black and afterwards only copied: per
// dialog, font id, and (text, colour). Nothing is evicted; a dialog's
// bitmaps go when it is unregistered. Owned by the Canvas; UI thread only.
class TextCache {
public:
    // True makes an empty entry unless one exists; false drops the entry
    // with all its bitmaps.
    void SetWindowRegistered(Window* pWindow, bool bRegistered);
    bool IsWindowRegistered(Window* pWindow) const { return m_windows.count(pWindow) != 0; }

    // Null when absent.
    DIBits::Ptr Find(Window* pWindow, uint32_t uFontID, const String& text, uint32_t uColor) const;
    // Replaces a bitmap under the same key; nothing for an unregistered window.
    void Store(Window* pWindow, uint32_t uFontID, const String& text, uint32_t uColor, const DIBits::Ptr& pBits);

private:
    typedef std::map<std::pair<String, uint32_t>, DIBits::Ptr> TextMap;
    std::map<Window*, std::map<uint32_t, TextMap>> m_windows;
};

} // namespace UI
