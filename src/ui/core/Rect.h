#pragma once

#include "base/String.h"

#include <cstdint>

namespace UI {

// The plug-in wrapper's editor rectangle: 16-bit, with bottom and right one
// past the last row and column.
struct EditorRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// An integer rectangle of the window tree. Both edges are inside it: width is
// right - left + 1; it is empty when right < left or bottom < top. The
// default is the empty rectangle {0, -1, 0, -1}.
struct Rect {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;

    Rect() : left(0), right(-1), top(0), bottom(-1) {}
    Rect(int32_t l, int32_t r, int32_t t, int32_t b) : left(l), right(r), top(t), bottom(b) {}

    // Wrapping arithmetic: a rectangle read from a file may hold any values.
    int32_t GetWidth() const {
        return static_cast<int32_t>(static_cast<uint32_t>(right) - static_cast<uint32_t>(left) + 1u);
    }
    int32_t GetHeight() const {
        return static_cast<int32_t>(static_cast<uint32_t>(bottom) - static_cast<uint32_t>(top) + 1u);
    }
    bool IsEmpty() const { return right < left || bottom < top; }

    bool operator==(const Rect& other) const {
        return left == other.left && right == other.right && top == other.top && bottom == other.bottom;
    }
    bool operator!=(const Rect& other) const { return !(*this == other); }

    // The overlap of a and b; an empty overlap keeps the larger left and top
    // and has width or height exactly 0, never less.
    static Rect Intersect(const Rect& a, const Rect& b);
    // The smallest rectangle holding both; an empty operand contributes nothing.
    static Rect Union(const Rect& a, const Rect& b);

    // "[(left,top)-(right,bottom) widthxheight]", the form kept in the preferences.
    static String ToString(const Rect& rect);
    // Reads the ToString form; text after the sixth number is ignored. A
    // malformed text, or one whose width or height does not match its edges,
    // gives the empty default. The flag, when given, tells whether it parsed.
    static Rect FromString(const String& text, bool* pbOk = nullptr);

    static Rect FromEditorRect(const EditorRect& editorRect);
    // Each value is cut to its low 16 bits.
    static EditorRect ToEditorRect(const Rect& rect);
};

} // namespace UI
