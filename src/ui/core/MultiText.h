#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace UI {

class Font;
class Text;

// Text of several lines: one child Text per line, broken at newlines and,
// unless the window sizes itself, wrapped at its width. A tab sets a hanging
// indent for the rest of its paragraph. Every layout rebuilds all the line
// windows. UI thread only.
class MultiText : public Window, public DialogFadingControl {
public:
    // Alignment 0 left, 1 centred, 2 right (other values as left). Without a
    // colour the window keeps the Window's default. With the visibility
    // flag, a window not visible up to the root keeps no line windows until
    // it paints.
    MultiText(Frame* pFrame, Window* pParent, const String& name, const String& text,
              const checked_value<unsigned>& font, bool bAutoSize, int nAlignment, int nLayoutMode,
              const checked_value<uint32_t>& color, bool bLayoutOnlyWhenVisible);
    ~MultiText() override;

    // Each lays the lines out again when the value changed; none resizes.
    void SetText(const String& text);
    void SetFont(const checked_value<unsigned>& font);
    void SetLineSpacing(int nSpacing);
    void SetAlignment(int nAlignment);

    const String& GetText() const { return m_strText; }
    int GetLineSpacing() const { return m_nLineSpacing; }
    // The line windows in line order, named "Text 0", "Text 1", ...
    const std::vector<Text*>& GetLines() const { return m_vLines; }

    // The width of that line's window (invalid: the widest line's); nothing
    // without lines or for a line past the last.
    void SizeToLineWidth(const checked_value<unsigned>& line);
    // Height for that many lines (invalid: the current count) with the
    // spacing between them.
    void SizeToLines(const checked_value<unsigned>& count);
    void Layout();

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    void OnColorChanged(uint32_t uColor) override;
    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnChildRemoved(Window* pChild) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;

    Signal<> m_sigClicked;
    Signal<> m_sigDoubleClicked;

private:
    struct WrappedLine {
        String text;
        int nIndent;
    };

    // The text broken into lines at width W in the font.
    std::vector<WrappedLine> WrapText(const String& text, int nWidth, const Font* pFont) const;
    Text* AddLineWindow();
    void ReleaseLines();
    int GetLineHeight() const;

    String m_strText;
    checked_value<unsigned> m_font;
    int m_nLineSpacing = 0;
    bool m_bAutoSize;
    bool m_bLayoutOnlyWhenVisible;
    std::vector<Text*> m_vLines;
    checked_value<Point> m_laidOutSize;
    int m_nAlignment;
};

} // namespace UI
