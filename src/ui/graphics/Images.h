#pragma once

#include "base/String.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>

namespace UI {

// The editor's pictures: PNG files in the resource archive, decoded into
// shared bitmaps. A process-wide cache hands every caller of the same name
// and gamma one bitmap while anyone holds it; it never keeps a bitmap alive
// by itself. UI thread only.

// Gamma from -100 (darker) through 0 (as stored) to 100 (brighter). Empty
// when the archive has no such entry or the data is not a readable PNG.
DIBits::Ptr GetImageFromResource(const String& name, float fGamma);

// Decodes PNG data from memory into a new bitmap, not cached: palette, grey
// below 8 bits and transparency chunks are expanded, 16-bit samples keep
// their high bytes, and samples are taken as stored (a gAMA chunk changes
// nothing). The alpha flag is set when some pixel is not opaque. Empty for
// corrupt, truncated or oversized data.
DIBits::Ptr DecodePNG(uint32_t uSize, const unsigned char* pData, float fGamma);

} // namespace UI
