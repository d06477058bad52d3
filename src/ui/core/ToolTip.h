#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <vector>

namespace UI {

class Font;

// The window that shows a tool-tip's text, the client of the Canvas's
// tool-tip Frame. It breaks the text into lines at blanks so that none is
// wider than the wrap width (when one is set) and sizes itself to the
// lines, with a margin. Drawn plainly: a light box with a dark outline and
// dark text. UI thread only.
class ToolTip : public Window {
public:
    // Around the text on each side.
    static constexpr int kMarginX = 4;
    static constexpr int kMarginY = 2;

    ToolTip(Frame* pFrame, Window* pParent, const String& name);

    // The same text again changes nothing.
    void SetText(const String& text);
    const String& GetText() const { return m_text; }
    const std::vector<String>& GetLines() const { return m_vLines; }

    // The widest a line may be, in pixels; unset does not wrap. Takes
    // effect at the next new text.
    void SetWrapWidth(const checked_value<int>& width) { m_wrapWidth = width; }
    // The Canvas font slot the text is measured and drawn in; unset is 0.
    void SetFontSlot(const checked_value<unsigned>& slot) { m_fontSlot = slot; }

    void Paint(DrawContext& dc) override;
    bool HasAccessibleChildren() override { return false; }

private:
    Font* GetFont() const;
    void Layout();

    String m_text;
    std::vector<String> m_vLines;
    checked_value<int> m_wrapWidth;
    checked_value<unsigned> m_fontSlot;
    uint32_t m_uTextColor = 0xFF000000u;
    uint32_t m_uBackground = 0xFFFFFFE1u;
};

} // namespace UI
