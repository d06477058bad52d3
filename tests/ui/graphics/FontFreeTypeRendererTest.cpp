/*
 * Draws and measures text with the FreeType renderer into small in-memory pictures and checks
 * widths, returned rectangles and single pixels. Where an exact answer is needed, a test opens the
 * same font file itself, loads the glyph with the renderer's own flags and compares the results.
 * The rule tests at the top need no font file, while the others ask for Arial and rely on the
 * fixture to have it resolved to Liberation Sans. Rectangles are inclusive throughout, and an
 * empty one is Rect(0, -1, 0, -1).
 */
#include "ui/graphics/FTFontRenderer.h"

#include "TextTestSupport.h"
#include "ui/graphics/FTLibraryWrapper.h"
#include "ui/graphics/SystemTextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using UI::FontDescription;
using UI::FTFontRenderer;
using UI::Point;
using UI::Rect;

// Leaves the font file unset, so the renderer has to resolve the face by name.
FontDescription Arial(float fSize, uint32_t uAntialias, uint32_t uSmoothing)
{
    FontDescription d;
    d.m_faceName = "Arial";
    d.m_fPointSize = fSize;
    d.m_uAntialias = uAntialias;
    d.m_uSmoothing = uSmoothing;
    return d;
}

class FontFreeTypeRendererTest : public BundleFontsTest {};

TEST(FontFreeTypeRules, MixAndLoadFlagsFollowSmoothingAndSize)
{
    // Antialiasing 0 gives 0 whatever the rest, and smoothing 1 gives 1. The other smoothing
    // values climb with the size, from 0.6 just under 11 points to 0.9 from 16 points on; 14.5
    // still gets 0.8, less than the 0.85 at 15.
    struct MixCase {
        uint32_t uAntialias, uSmoothing;
        float fSize, fMix;
    } const mixes[] = {
        {1, 0, 11.5f, 0.65f}, {1, 1, 11.5f, 1.0f}, {0, 1, 11.5f, 0.0f}, {0, 0, 30.0f, 0.0f},
        {1, 2, 10.9f, 0.6f},  {1, 0, 12.0f, 0.7f}, {1, 0, 13.0f, 0.75f}, {1, 0, 14.5f, 0.8f},
        {1, 0, 15.0f, 0.85f}, {1, 0, 16.0f, 0.9f}, {7, 5, 40.0f, 0.9f},
    };
    for (const MixCase& c : mixes) {
        SCOPED_TRACE(testing::Message() << c.uAntialias << " " << c.uSmoothing << " " << c.fSize);
        // Compared exactly, not within a tolerance, so the mixes have to be these very float
        // constants.
        EXPECT_EQ(FTFontRenderer::ComputeMix(c.uAntialias, c.uSmoothing, c.fSize), c.fMix);
    }
    // In FreeType's terms 0x20000 is the monochrome target, 0x1000 asks for a one-bit bitmap and
    // 0x20 forces the autohinter. The first argument at 0 brings in the first two, and the bool
    // adds the third.
    EXPECT_EQ(FTFontRenderer::ComputeLoadFlags(0, true), 0x21020);
    EXPECT_EQ(FTFontRenderer::ComputeLoadFlags(0, false), 0x21000);
    EXPECT_EQ(FTFontRenderer::ComputeLoadFlags(1, true), 0x20);
    EXPECT_EQ(FTFontRenderer::ComputeLoadFlags(2, false), 0);
}

TEST(FontFreeTypeRules, ContrastExponentFollowsBrightness)
{
    // Light text on dark gets an exponent below 1 and dark text on light one above 1, while equal
    // brightness gives exactly 1. Pure blue against 255 also gives 1, which the grey coverage test
    // further down depends on.
    EXPECT_FLOAT_EQ(FTFontRenderer::ContrastExponent(0xFFFFFFFF, 0), 0.7f);
    EXPECT_FLOAT_EQ(FTFontRenderer::ContrastExponent(0xFF000000, 255), 1.3f);
    EXPECT_FLOAT_EQ(FTFontRenderer::ContrastExponent(0xFF808080, 128), 1.0f);
    EXPECT_FLOAT_EQ(FTFontRenderer::ContrastExponent(0xFF0000FF, 255), 1.0f);
}

TEST_F(FontFreeTypeRendererTest, ResolvesTheBundlesFileAndSetsItsMetrics)
{
    const FTFontRenderer renderer(nullptr, Arial(11.0f, 1, 1));
    ASSERT_TRUE(renderer.IsValid());
    EXPECT_EQ(renderer.GetDescription().m_fontFile.GetName(), String("LiberationSans-Regular.ttf"));
    // The ID is that of the description as it was asked for. The renderer's own description has
    // the resolved file filled in, and the file is part of the hash, so its ID differs.
    EXPECT_EQ(renderer.GetFontID(), Arial(11.0f, 1, 1).ComputeID());
    EXPECT_NE(renderer.GetFontID(), renderer.GetDescription().ComputeID());
    // From the face's size metrics (9.96 and 2.33 pixels, rounded outwards
    // by FreeType), and one row more for the line.
    EXPECT_EQ(renderer.GetAscent(), 10);
    EXPECT_EQ(renderer.GetDescent(), 3);
    EXPECT_EQ(renderer.GetHeight(), 14);
}

TEST_F(FontFreeTypeRendererTest, AFileThatCannotBeOpenedLeavesItInvalid)
{
    // A file named in the description is not replaced by one found through the face name: Arial
    // could be resolved, yet the renderer stays invalid. The constructor reports this through
    // IsValid.
    FontDescription d = Arial(11.0f, 1, 1);
    d.m_fontFile = FilePath("/nonexistent/font.ttf");
    EXPECT_FALSE(FTFontRenderer(nullptr, d).IsValid());
}

TEST_F(FontFreeTypeRendererTest, WidthsRunFromFirstInkToLastInk)
{
    const FTFontRenderer renderer(nullptr, Arial(11.0f, 1, 1));
    // An empty text is 0 wide. C3 opens a two-byte UTF-8 sequence but 28 cannot continue it, and
    // such a broken text measures 1.
    EXPECT_EQ(renderer.GetStringWidth(""), 0);
    EXPECT_EQ(renderer.GetStringWidth("\xC3\x28"), 1);
    // One character: exactly its control box.
    UI::FTLock lock;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(UI::FTLibraryWrapper::GetLibrary(), renderer.GetDescription().m_fontFile.ToString().CString(), 0,
                          &face),
              0);
    // Sizes are in 64ths of a point, and at 72 dpi a point is one pixel, so this is 11 pixels. A
    // width of 0 means the same as the height.
    ASSERT_EQ(FT_Set_Char_Size(face, 0, 11 * 64, 72, 72), 0);
    for (char c : {'o', 'W', 'j', '1'}) {
        SCOPED_TRACE(c);
        // Hinting moves the outline, so the glyph must be loaded with the renderer's flags or the
        // boxes could differ by a pixel.
        ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, c), renderer.GetLoadFlags()), 0);
        FT_Glyph glyph;
        ASSERT_EQ(FT_Get_Glyph(face->glyph, &glyph), 0);
        FT_BBox box;
        // In this mode the box is rounded outwards to whole pixels and xMax is exclusive, so an
        // outline from 0.3 to 5.6 becomes 0 to 6 and is 6 wide.
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
        // FT_Get_Glyph hands out a copy that the caller owns, so it is released here, apart from
        // the face.
        FT_Done_Glyph(glyph);
        EXPECT_EQ(renderer.GetStringWidth(String(std::string(1, c).c_str())), box.xMax - box.xMin);
    }
    FT_Done_Face(face);
}

TEST_F(FontFreeTypeRendererTest, InkStaysInsideTheReturnedRectangle)
{
    for (uint32_t uSmoothing : {0u, 1u, 2u}) {
        SCOPED_TRACE(uSmoothing);
        const FTFontRenderer renderer(nullptr, Arial(13.0f, 1, uSmoothing));
        Picture picture(200, 40, 0xFF000000);
        const Rect drawn = renderer.RenderString(Point(20, 6), "Gain -12 dB", 0xFFFFFFFF, 255, Rect(0, 199, 0, 39),
                                                 200, 40, 200, picture.vPixels.data(), 0, 0, Rect());
        // The width is the measured one and the height a whole line, whatever the letters reach.
        // Both lose 1 because the edges are inclusive.
        EXPECT_EQ(drawn, Rect(20, 20 + renderer.GetStringWidth("Gain -12 dB") - 1, 6, 6 + renderer.GetHeight() - 1));
        const Rect ink = picture.Ink(0xFF000000);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_EQ(Rect::Intersect(ink, drawn), ink);
        // Across, the ink must touch both edges, since the point gives the first ink and not the
        // pen's origin. Up and down it merely has to stay inside.
        EXPECT_EQ(ink.left, drawn.left);
        EXPECT_EQ(ink.right, drawn.right);
    }
}

TEST_F(FontFreeTypeRendererTest, ClippedDrawingReturnsTheWholeRectangleAndStaysInTheClip)
{
    const FTFontRenderer renderer(nullptr, Arial(11.0f, 1, 0));
    Picture picture(100, 30, 0xFFFFFFFF);
    // The clip covers columns 25 to 32, so it cuts the text, which starts at 20, on both sides.
    const Rect clip(25, 32, 0, 29);
    const Rect drawn = renderer.RenderString(Point(20, 5), "MMMMM", 0xFF000000, 255, clip, 100, 30, 100,
                                             picture.vPixels.data(), 0, 0, Rect());
    EXPECT_EQ(drawn.left, 20);
    // The rectangle runs on past the clip's last column, so it describes the whole text and not
    // the part that was drawn.
    EXPECT_GT(drawn.right, 32);
    const Rect ink = picture.Ink(0xFFFFFFFF);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_EQ(Rect::Intersect(ink, clip), ink);
    // Wholly outside the clip: nothing drawn, the empty rectangle.
    EXPECT_EQ(renderer.RenderString(Point(60, 5), "MM", 0xFF000000, 255, clip, 100, 30, 100, picture.vPixels.data(),
                                    0, 0, Rect()),
              Rect(0, -1, 0, -1));
}

TEST_F(FontFreeTypeRendererTest, WithoutAntialiasingPixelsAreUntouchedOrAtOneStrength)
{
    const FTFontRenderer renderer(nullptr, Arial(12.0f, 0, 1));
    // A mix of 0 is what the rest of the test builds on: no pixel may take a partial coverage.
    ASSERT_EQ(renderer.GetMix(), 0.0f);
    for (uint8_t uAlpha : {255, 128}) {
        SCOPED_TRACE(int(uAlpha));
        Picture picture(120, 30, 0xFF204060);
        renderer.RenderString(Point(5, 5), "Resonance", 0xFFF0E0D0, uAlpha, Rect(0, 119, 0, 29), 120, 30, 120,
                              picture.vPixels.data(), 0, 0, Rect());
        // The factor is 1/255, so the strength comes back as the alpha itself: 255 for 255 and 128
        // for 128.
        const uint32_t uStrength = static_cast<uint32_t>(std::rint(255.0f * (uAlpha * 0.003921569f)));
        // At full strength the text colour replaces the pixel; below that the expected value comes
        // from TextOver.
        const uint32_t uExpected = uStrength == 255 ? 0xFFF0E0D0 : UI::TextOver(0xFF204060, 0xF0E0D0, uStrength);
        const std::set<uint32_t> values(picture.vPixels.begin(), picture.vPixels.end());
        // The sets must be equal, so the test also fails when nothing is drawn or when a third
        // colour turns up at an edge.
        EXPECT_EQ(values, (std::set<uint32_t>{0xFF204060, uExpected}));
    }
}

TEST_F(FontFreeTypeRendererTest, SmoothTextBlendsAtTheGlyphsGreyCoverage)
{
    // Blue on white has exponent 1, so with grey alone each pixel's strength
    // is FreeType's coverage of it.
    const FTFontRenderer renderer(nullptr, Arial(20.0f, 1, 1));
    Picture picture(60, 40, 0xFFFFFFFF);
    const Point at(10, 4);
    renderer.RenderString(at, "o", 0xFF0000FF, 255, Rect(0, 59, 0, 39), 60, 40, 60, picture.vPixels.data(), 0, 0,
                          Rect());

    // Taken after RenderString has returned, and held until the face opened below is gone.
    UI::FTLock lock;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(UI::FTLibraryWrapper::GetLibrary(), renderer.GetDescription().m_fontFile.ToString().CString(), 0,
                          &face),
              0);
    ASSERT_EQ(FT_Set_Char_Size(face, 0, 20 * 64, 72, 72), 0);
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'o'), renderer.GetLoadFlags()), 0);
    FT_Glyph glyph;
    ASSERT_EQ(FT_Get_Glyph(face->glyph, &glyph), 0);
    FT_BBox box;
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
    FT_Done_Glyph(glyph);
    // Rendering turns the outline in the glyph slot into a bitmap, so the box was taken from the
    // outline before this.
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The first ink lands on at.x, so the pen's origin lies xMin to the left of it, and
    // bitmap_left counts from that origin: with 1 for both, x0 is 10. Downwards, the baseline is
    // the ascent below at.y and bitmap_top counts up from it.
    const int x0 = at.x - static_cast<int>(box.xMin) + face->glyph->bitmap_left;
    const int y0 = at.y + renderer.GetAscent() - face->glyph->bitmap_top;
    int nPartial = 0;
    for (unsigned r = 0; r < bitmap.rows; ++r)
        for (unsigned c = 0; c < bitmap.width; ++c) {
            // Rows are pitch bytes apart, which can be more than the bitmap's width.
            const uint32_t uCoverage = bitmap.buffer[r * bitmap.pitch + c];
            const uint32_t uExpected = uCoverage == 0     ? 0xFFFFFFFF
                                       : uCoverage == 255 ? 0xFF0000FF
                                                          : UI::TextOver(0xFFFFFFFF, 0x0000FF, uCoverage);
            ASSERT_EQ(picture.At(x0 + c, y0 + r), uExpected) << r << ", " << c;
            nPartial += uCoverage > 0 && uCoverage < 255;
        }
    // Makes sure that blended edge pixels were really compared; a glyph of nothing but 0 and 255
    // would not exercise the blend.
    EXPECT_GT(nPartial, 4);
    FT_Done_Face(face);
}

// A renderer keeps what it worked out for a text: drawing it again, cut, at
// another alpha, over darker or brighter pixels or next to another text,
// gives what a renderer that never drew it gives.
TEST_F(FontFreeTypeRendererTest, ATextDrawnAgainMatchesItsFirstDrawing)
{
    // The rows take the first drawing's own background, a darker one, then a brighter one at lower
    // alpha. After these come clips that cut columns, rows and both, and last another text.
    struct Case {
        const char* pText;
        uint32_t uBackground;
        Rect clip;
        uint8_t uAlpha;
    } const cases[] = {
        {"Gain -12 dB", 0xFF808080, Rect(0, 199, 0, 39), 255},
        {"Gain -12 dB", 0xFF101418, Rect(0, 199, 0, 39), 255},
        {"Gain -12 dB", 0xFFF0F0F0, Rect(0, 199, 0, 39), 160},
        {"Gain -12 dB", 0xFF303030, Rect(31, 52, 0, 39), 255},
        {"Gain -12 dB", 0xFF303030, Rect(0, 199, 11, 15), 255},
        {"Gain -12 dB", 0xFF303030, Rect(0, 40, 0, 12), 200},
        {"Threshold meter:", 0xFF202020, Rect(0, 199, 0, 39), 255},
    };
    for (uint32_t uSmoothing : {0u, 2u}) {
        // One renderer serves all the cases, so each meets whatever the earlier ones left in it.
        // The renderer it is compared with is made anew for each case.
        const FTFontRenderer kept(nullptr, Arial(13.0f, 1, uSmoothing));
        Picture first(200, 40, 0xFF808080);
        kept.RenderString(Point(20, 6), "Gain -12 dB", 0xFFE0E0E0, 255, Rect(0, 199, 0, 39), 200, 40, 200,
                          first.vPixels.data(), 0, 0, Rect());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << uSmoothing << " " << c.pText << " " << std::hex << c.uBackground);
            const FTFontRenderer fresh(nullptr, Arial(13.0f, 1, uSmoothing));
            Picture again(200, 40, c.uBackground);
            Picture expected(200, 40, c.uBackground);
            const Rect drawn = kept.RenderString(Point(20, 6), c.pText, 0xFFE0E0E0, c.uAlpha, c.clip, 200, 40, 200,
                                                 again.vPixels.data(), 0, 0, Rect());
            EXPECT_EQ(drawn, fresh.RenderString(Point(20, 6), c.pText, 0xFFE0E0E0, c.uAlpha, c.clip, 200, 40, 200,
                                                expected.vPixels.data(), 0, 0, Rect()));
            // Two untouched pictures would also be equal, so the expected one must contain ink.
            EXPECT_FALSE(expected.Ink(c.uBackground).IsEmpty());
            EXPECT_EQ(again.vPixels, expected.vPixels);
        }
    }
}

TEST_F(FontFreeTypeRendererTest, UnderlineIsOneRowBelowTheBaseline)
{
    // Antialiasing is off, so the underline is expected in the plain text colour with no blending.
    FontDescription d = Arial(11.0f, 0, 0);
    d.m_bUnderline = true;
    const FTFontRenderer renderer(nullptr, d);
    Picture picture(100, 30, 0xFFFFFFFF);
    const Rect drawn = renderer.RenderString(Point(10, 5), "ace", 0xFF000000, 255, Rect(0, 99, 0, 29), 100, 30, 100,
                                             picture.vPixels.data(), 0, 0, Rect());
    // With an ascent of 10 this is row 5 + 10 + 1 = 16. The letters of "ace" have no descenders,
    // so an unbroken run across that row can't come from them.
    const int y = 5 + renderer.GetAscent() + 1;
    for (int x = drawn.left; x <= drawn.right; ++x)
        EXPECT_EQ(picture.At(x, y), 0xFF000000u) << x;
    // The line ends at the rectangle's last column.
    EXPECT_EQ(picture.At(drawn.right + 1, y), 0xFFFFFFFFu);
}

// The three letters after the missing character do have glyphs, but the whole text is dropped all
// the same. The literal is split after \x80 because a hex escape takes in as many hex digits as
// follow, and a, b and c are hex digits.
TEST_F(FontFreeTypeRendererTest, AFirstCharacterWithoutAGlyphDrawsNothing)
{
    const FTFontRenderer renderer(nullptr, Arial(11.0f, 1, 1));
    Picture picture(100, 30, 0xFFFFFFFF);
    // U+4E00 is not in Liberation Sans.
    EXPECT_EQ(renderer.RenderString(Point(10, 5), "\xE4\xB8\x80" "abc", 0xFF000000, 255, Rect(0, 99, 0, 29), 100, 30,
                                    100, picture.vPixels.data(), 0, 0, Rect()),
              Rect(0, -1, 0, -1));
    EXPECT_TRUE(picture.Ink(0xFFFFFFFF).IsEmpty());
}

} // namespace
