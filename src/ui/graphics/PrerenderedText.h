#pragma once

#include "ui/graphics/DIBits.h"

#include <cstdint>

class String;

namespace UI {

class Font;

// The text drawn once into a bitmap of its own size: every pixel carries the
// colour's RGB and the glyphs' coverage as its alpha, ready to be blended
// wherever the text goes. Null for an empty text or a font without size.
DIBits::Ptr PrerenderText(const Font& font, const String& text, uint32_t uColor);

} // namespace UI
