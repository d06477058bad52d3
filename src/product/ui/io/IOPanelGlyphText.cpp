/*
 * Picks one of three pre-drawn strips by size and passes its image and glyph rectangles to the
 * GlyphText base, which gets no font. StripName, GlyphHeight and GlyphRects all go through
 * StripIndex, so image, row count and columns belong to the same strip for any size.
 */
#include "product/ui/io/IOPanelGlyphText.h"

#include "ui/graphics/Images.h"

namespace UI {

namespace {

// Inclusive left and right columns of "0123456789Inf.-()+" in each strip;
// the strips are hand-spaced, so the columns are not uniform.
const int kColumns[3][GlyphText::kGlyphCount][2] = {
    {{0, 3}, {4, 6}, {8, 11}, {12, 15}, {16, 19}, {21, 24}, {25, 28}, {29, 32}, {34, 37},
     {38, 41}, {43, 44}, {45, 48}, {49, 51}, {53, 54}, {55, 57}, {58, 60}, {62, 64}, {65, 68}},
    {{0, 4}, {5, 8}, {15, 19}, {25, 29}, {32, 36}, {40, 44}, {45, 49}, {49, 53}, {60, 64},
     {67, 71}, {78, 79}, {80, 84}, {92, 95}, {96, 97}, {98, 101}, {104, 106}, {107, 109}, {111, 114}},
    {{0, 5}, {6, 9}, {11, 16}, {19, 24}, {25, 29}, {30, 35}, {36, 41}, {42, 46}, {47, 52},
     {53, 58}, {59, 60}, {61, 66}, {69, 73}, {75, 76}, {78, 80}, {82, 85}, {86, 88}, {90, 93}},
};

// Large sizes collapse to the last strip, so the three-entry tables are never indexed out of
// range: 1 stays 1, 7 becomes 2.
unsigned StripIndex(unsigned uSize) { return uSize < 2 ? uSize : 2; }

} // namespace

const char* IOPanelGlyphText::StripName(unsigned uSize)
{
    static const char* const kNames[3] = {"UI/png/IOPanelGlyphsSmallest.png", "UI/png/IOPanelGlyphsSmall.png",
                                          "UI/png/IOPanelGlyphs.png"};
    return kNames[StripIndex(uSize)];
}

int IOPanelGlyphText::GlyphHeight(unsigned uSize)
{
    static const int kHeights[3] = {6, 8, 9};
    return kHeights[StripIndex(uSize)];
}

std::vector<Rect> IOPanelGlyphText::GlyphRects(unsigned uSize)
{
    const unsigned uStrip = StripIndex(uSize);
    std::vector<Rect> rects;
    rects.reserve(kGlyphCount);
    // Rect takes left, right, top, bottom, all inclusive, hence the height less 1. Size 1, glyph 0
    // gives columns 0 to 4 and rows 0 to 7.
    for (unsigned i = 0; i < kGlyphCount; ++i)
        rects.emplace_back(kColumns[uStrip][i][0], kColumns[uStrip][i][1], 0, GlyphHeight(uSize) - 1);
    return rects;
}

// The helpers are static, so they can run here before the base is constructed.
IOPanelGlyphText::IOPanelGlyphText(Frame* pFrame, Window* pParent, const String& name,
                                   const std::vector<uint32_t>& colours, unsigned uColourIndex, unsigned uSize)
    : GlyphText(pFrame, pParent, name, GetImageFromResource(StripName(uSize), 0.0f), GlyphRects(uSize), colours,
                uColourIndex, nullptr)
{
}

} // namespace UI
