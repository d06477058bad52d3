#pragma once

#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"

#include <vector>

namespace UI {

class Font;

// Text of several lines, broken at line feeds, drawn one font height apart
// from the window's top-left in the Canvas's first font.
class MultiText : public Window, public DialogFadingControl {
public:
    MultiText(Frame* pFrame, Window* pParent, const String& name, const String& text, int nLayoutMode);

    // Sets the text and lays the lines out again.
    void SetText(const String& text);
    const String& GetText() const { return m_text; }
    const std::vector<String>& GetLines() const { return m_lines; }

    void Paint(DrawContext& dc) override;

private:
    Font* GetFont() const;

    String m_text;
    std::vector<String> m_lines;
};

} // namespace UI
