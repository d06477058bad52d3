#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <vector>

namespace UI {

class Font;

// The window that shows a tool-tip's text, the client of the Canvas's
// tool-tip Frame. It keeps the text, breaks it into lines no wider than the
// wrap width when wrapping is on, and leaves painting and sizing to the
// concrete tool tip. UI thread only.
class ToolTip : public Window {
public:
    // Always named "ToolTip".
    ToolTip(Frame* pFrame, Window* pParent);

    // The same text again changes nothing. Otherwise the text is wrapped
    // (line feeds inserted at the breaks), split into lines, sized by
    // FitToLines and repainted.
    void SetText(const String& text);
    const String& GetText() const { return m_strText; }
    const std::vector<String>& GetLines() const { return m_lines; }
    // Empty past the last line.
    String GetLine(unsigned uIndex) const;
    // The widest line in the tool tip's font.
    int GetWidestLineWidth() const;
    // The Canvas font the text is measured in (slot 0 when unset).
    Font* GetFont() const;

    void Paint(DrawContext& dc) override = 0;
    bool HasAccessibleChildren() override { return false; }
    // Sizes the window for the lines.
    virtual void FitToLines() = 0;

    // Set by the owner: the widest a line may be, in pixels, and whether
    // SetText wraps at all.
    int32_t m_nWrapWidth = 0;
    bool m_bWrap = false;
    checked_value<unsigned> m_font;

private:
    // Byte positions where line feeds go, in ascending order.
    std::vector<uint32_t> CollectBreaks(const Font& font) const;

    String m_strText;
    std::vector<String> m_lines;
};

} // namespace UI
