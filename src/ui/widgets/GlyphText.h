#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>
#include <vector>

namespace UI {

class Font;

// A short numeric readout ("-12.5", "-Inf", "(3)") painted by copying
// prepared glyph pictures, one strip per colour, so that a readout updated
// many times a second renders no text and switches colour by index. The
// glyphs of "0123456789Inf.-()+" are cut from a given strip or rendered once
// with a font; "," draws as "." and other characters are skipped.
class GlyphText : public Window {
public:
    // Glyph indexes in a strip: the characters above in order.
    static const unsigned kGlyphCount = 18;

    // With a strip the rectangles say where each glyph lies in it; without
    // one the glyphs are rendered with the font. An empty colour list is one
    // colour, 0x00000000.
    GlyphText(Frame* pFrame, Window* pParent, const String& name, const DIBits::Ptr& pGlyphStrip,
              const std::vector<Rect>& glyphRects, const std::vector<uint32_t>& colours, unsigned uGlyphSet,
              const Font* pFont);

    // A set index outside the sets selects set 0; an unset one keeps it.
    void SetText(const String& text, const checked_value<unsigned>& glyphSet = checked_value<unsigned>());
    const String& GetText() const { return m_strText; }
    unsigned GetGlyphSet() const { return m_uGlyphSet; }
    const std::vector<DIBits::Ptr>& GetGlyphSets() const { return m_glyphSets; }
    const std::vector<Rect>& GetGlyphRects() const { return m_glyphRects; }
    // The glyph a character draws, invalid for one that is skipped.
    static checked_value<unsigned> GlyphIndexOf(char c);

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;

    Signal<> m_sigPressed;
    Signal<> m_sigDoubleClicked;
    // The mouse handlers emit and report the event handled only when set.
    bool m_bClickable = false;
    // 0 left, 1 centred, any other value right.
    int32_t m_eAlignment = 1;

private:
    void RenderGlyphs(const Font* pFont);
    int GlyphWidth(unsigned uGlyph) const;

    std::vector<DIBits::Ptr> m_glyphSets;
    std::vector<Rect> m_glyphRects;
    std::vector<uint32_t> m_colours;
    unsigned m_uGlyphSet;
    String m_strText;
};

} // namespace UI
