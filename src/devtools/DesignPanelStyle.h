#pragma once

#include "base/String.h"

#include <cstdint>

namespace UI {

class Canvas;
class Edit;
class Frame;
class Text;
class Window;

namespace DesignPanel {

// The flat look of the design panel and its property rows, apart from the
// product palette: two fonts appended to the Canvas's table and four fixed
// colours. One per panel; every panel made appends two more fonts. UI
// thread only.
class Style {
public:
    explicit Style(Canvas* pCanvas);

    unsigned GetSmallFont() const { return m_uSmallFont; }
    unsigned GetLargeFont() const { return m_uLargeFont; }
    static uint32_t GetBackgroundColor() { return 0xFFFFFFFFu; }
    static uint32_t GetTextColor() { return 0xFF000000u; }
    static uint32_t GetHighlightColor() { return 0xFF93DDB0u; }
    static uint32_t GetLineColor() { return 0xFF666666u; }

    // Empty black texts that size themselves, in the small and the large
    // font; a one-line black edit in the small font.
    Text* CreateLabel(Frame* pFrame, Window* pParent, const String& name) const;
    Text* CreateTitle(Frame* pFrame, Window* pParent, const String& name) const;
    Edit* CreateEdit(Frame* pFrame, Window* pParent, const String& name) const;

private:
    unsigned m_uSmallFont;
    unsigned m_uLargeFont;
};

} // namespace DesignPanel
} // namespace UI
