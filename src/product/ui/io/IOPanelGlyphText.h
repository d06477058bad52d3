#pragma once

#include "base/String.h"
#include "ui/core/Rect.h"
#include "ui/widgets/GlyphText.h"

#include <cstdint>
#include <vector>

namespace UI {

class Frame;
class Window;

// A glyph text cut from one of the I/O panel's three pre-drawn strips:
// size 0 the smallest (6 rows), 1 the small (8 rows), anything else the
// large (9 rows).
class IOPanelGlyphText : public GlyphText {
public:
    IOPanelGlyphText(Frame* pFrame, Window* pParent, const String& name, const std::vector<uint32_t>& colours,
                     unsigned uColourIndex, unsigned uSize);

    // The resource name of the strip a size uses.
    static const char* StripName(unsigned uSize);
    // The glyph height of a size: 6, 8 or 9 rows.
    static int GlyphHeight(unsigned uSize);
    // The source rectangle of each of the 18 glyphs in the strip of a size.
    static std::vector<Rect> GlyphRects(unsigned uSize);
};

} // namespace UI
