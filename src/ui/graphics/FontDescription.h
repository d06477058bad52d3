#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <cstdint>

namespace UI {

// What face, size and style a font is asked for. A plain value; builders
// start from the defaults and set what they need.
struct FontDescription {
    // Empty unless the creator names a file; the FreeType renderer writes the
    // file it resolved into its own copy.
    FilePath m_fontFile;
    // Invalid: face 0, or the face whose PostScript name matches the lookup's.
    checked_value<int> m_faceIndex;
    String m_faceName;
    // Tried when the face name finds nothing; may be empty.
    String m_fallbackFaceName;
    // Points; one point is one pixel.
    float m_fPointSize = 12.0f;
    // Nonzero: always the system renderer.
    uint32_t m_uSystemRenderer = 0;
    // The system renderer antialiases only at exactly 1, FreeType at any nonzero value.
    uint32_t m_uAntialias = 0;
    // FreeType only: 0 crisp, 1 smooth, other values mixed by size.
    uint32_t m_uSmoothing = 0;
    bool m_bAutohint = false;
    // System lookup only.
    bool m_bCondensed = false;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bUnderline = false;

    // CRC-16 of the fields that make a rendering differ, in the upper 16 bits;
    // the condensed flag and the fallback name take no part.
    uint32_t ComputeID() const;
};

// The inclusive rectangle of a text of width w and line height h at the
// position by the alignments (0 left/top, 1 centred, other right/bottom); a
// centred axis centres in the align rectangle when that is not empty and
// then takes the position as an offset.
Rect AlignTextRect(int iWidth, int iHeight, const Point& position, int iHAlign, int iVAlign, const Rect& alignRect);

} // namespace UI
