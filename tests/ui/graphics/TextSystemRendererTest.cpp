/*
 * Checks the system text renderer by drawing into plain pixel buffers and inspecting the ink. A
 * renderer is built from a font description, measures a string, and draws it into a white Picture
 * whose bounding box is compared with the measured width and the font's ascent and descent.
 * Further tests cover antialiasing, alpha, alignment, clipping, underline and text without ink.
 * The last one calls the blending function TextOver directly with worked values.
 */
#include "ui/graphics/SystemTextRenderer.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using UI::FontDescription;
using UI::Point;
using UI::Rect;
using UI::SystemTextRenderer;

const uint32_t kWhite = 0xFFFFFFFF;

// The system renderer is always selected here; size and antialias mode are what the tests vary.
FontDescription Arial(float fSize, uint32_t uAntialias)
{
    FontDescription d;
    d.m_faceName = "Arial";
    d.m_fPointSize = fSize;
    d.m_uSystemRenderer = 1;
    d.m_uAntialias = uAntialias;
    return d;
}

class TextSystemRendererTest : public BundleFontsTest {
protected:
    // Black text on white, at (10, 5) unless told otherwise.
    static Picture Draw(const SystemTextRenderer& renderer, const char* pText, uint8_t uAlpha = 255,
                        Point at = Point(10, 5), int iHAlign = 0, Rect clip = Rect(0, 199, 0, 39))
    {
        Picture picture(200, 40, kWhite);
        // Width is passed twice: once as the target's width and once as its stride, because
        // Picture rows have no padding.
        renderer.RenderString(at, pText, 0xFF000000, uAlpha, clip, picture.iWidth, picture.iHeight, picture.iWidth,
                              picture.vPixels.data(), iHAlign, 0, Rect());
        return picture;
    }
};

TEST_F(TextSystemRendererTest, DefaultArialHasArialsMetrics)
{
    const SystemTextRenderer renderer(Arial(11.0f, 0));
    ASSERT_TRUE(renderer.IsValid());
    // Arial resolves through the default name table to a font of another name in the bundle, so
    // the numbers below are those of that font.
    EXPECT_EQ(renderer.GetSystemFont().m_postScriptName, String("LiberationSans"));
    EXPECT_EQ(renderer.GetAscent(), 10);
    EXPECT_EQ(renderer.GetDescent(), 3);
    EXPECT_EQ(renderer.GetHeight(), 13);
}

TEST_F(TextSystemRendererTest, InkLiesInsideTheMeasuredBox)
{
    for (uint32_t uAntialias : {0u, 1u}) {
        for (const char* pText : {"Hello", "Gain 12 dB", "Wow", "Threshold", "_"}) {
            SCOPED_TRACE(testing::Message() << pText << " antialias " << uAntialias);
            const SystemTextRenderer renderer(Arial(11.0f, uAntialias));
            const int iWidth = renderer.MeasureString(pText);
            const Picture picture = Draw(renderer, pText);
            const Rect ink = picture.Ink(kWhite);
            ASSERT_FALSE(ink.IsEmpty());
            EXPECT_GE(ink.left, 10);
            // The box covers iWidth columns from 10 on, so its last one is 10 + iWidth - 1.
            EXPECT_LE(ink.right, 10 + iWidth - 1);
            EXPECT_GE(ink.top, 5);
            EXPECT_LE(ink.bottom, 5 + renderer.GetHeight() - 1);
            // The ink's right edge is the width, but for the monochrome W rule.
            const bool bW = uAntialias == 0 && String(pText) == "Wow";
            EXPECT_EQ(ink.right, 10 + iWidth - 1 - (bW ? 1 : 0));
        }
    }
}

TEST_F(TextSystemRendererTest, MonochromeWAddsAPixelAtEachEnd)
{
    const SystemTextRenderer mono(Arial(11.0f, 0));
    const Picture picture = Draw(mono, "Wow");
    const Rect ink = picture.Ink(kWhite);
    // Drawn one pixel to the right, measured two wider than its ink.
    EXPECT_GE(ink.left, 11);
    // With the last ink column at 40 the width would be 32: columns 10..41, with a blank one at
    // each end.
    EXPECT_EQ(mono.MeasureString("Wow"), ink.right - 10 + 2);
    const Picture plain = Draw(mono, "ooo");
    // Without a W there is no extra column: the width ends at the last ink column.
    EXPECT_EQ(mono.MeasureString("ooo"), plain.Ink(kWhite).right - 10 + 1);
}

TEST_F(TextSystemRendererTest, GreyOnlyAtAntialiasOneAndNotForALoneMark)
{
    struct Case {
        const char* pText;
        uint32_t uAntialias;
        bool bGrey;
    } const cases[] = {
        {"Hello", 1, true}, {"Hello", 0, false}, {"Hello", 2, false}, {"-", 1, false},
        {"+", 1, false},    {"_", 1, false},     {"--", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pText << " antialias " << c.uAntialias);
        const SystemTextRenderer renderer(Arial(14.0f, c.uAntialias));
        const Picture picture = Draw(renderer, c.pText);
        // The distinct values show the mode: two when monochrome, more when edges are blended.
        std::set<uint32_t> values(picture.vPixels.begin(), picture.vPixels.end());
        bool bGrey = false;
        for (uint32_t v : values)
            bGrey |= v != kWhite && v != 0xFF000000;
        EXPECT_EQ(bGrey, c.bGrey);
        // More than one value means that something was drawn, so a blank picture cannot pass as
        // free of grey.
        EXPECT_GT(values.size(), 1u);
    }
}

TEST_F(TextSystemRendererTest, AlphaBlendsByTheTextOverRule)
{
    // Monochrome black at 128 over opaque white: (127 x 255 + 128 x 0 + 128) >> 8 per channel.
    const SystemTextRenderer renderer(Arial(11.0f, 0));
    const Picture picture = Draw(renderer, "Hello", 128);
    std::set<uint32_t> values(picture.vPixels.begin(), picture.vPixels.end());
    // (127 x 255 + 128) >> 8 is 32513 >> 8 = 127, or 0x7F, for each colour channel, while alpha
    // stays at 0xFF.
    EXPECT_EQ(values, (std::set<uint32_t>{kWhite, 0xFF7F7F7F}));
}

TEST_F(TextSystemRendererTest, BaselineIsAtTopPlusAscender)
{
    const SystemTextRenderer renderer(Arial(11.0f, 0));
    // Top 5 plus ascent 10 puts the baseline at row 15, so the last row of the capitals is 14.
    const Picture picture = Draw(renderer, "HEH", 255, Point(10, 5));
    // Capitals sit on the baseline: their last row is the one above it.
    EXPECT_EQ(picture.Ink(kWhite).bottom, 5 + 10 - 1);
    const Picture descender = Draw(renderer, "g", 255, Point(10, 5));
    EXPECT_GT(descender.Ink(kWhite).bottom, 5 + 10 - 1);
}

TEST_F(TextSystemRendererTest, RightAlignmentEndsLeftOfThePosition)
{
    const SystemTextRenderer renderer(Arial(11.0f, 1));
    const Picture picture = Draw(renderer, "Output", 255, Point(100, 5), 2);
    // With alignment 2 the position is an exclusive right edge: text placed at 100 has its last
    // ink in column 99.
    EXPECT_EQ(picture.Ink(kWhite).right, 99);
}

TEST_F(TextSystemRendererTest, NothingOutsideTheClipChanges)
{
    const SystemTextRenderer renderer(Arial(11.0f, 1));
    // Seven columns by five rows inside the text, which starts at column 10, so glyphs are cut on
    // the left as well.
    const Rect clip(14, 20, 7, 11);
    const Picture picture = Draw(renderer, "MMMM", 255, Point(10, 5), 0, clip);
    const Rect ink = picture.Ink(kWhite);
    ASSERT_FALSE(ink.IsEmpty());
    // Intersecting leaves the ink unchanged exactly when it lies wholly inside the clip.
    EXPECT_EQ(Rect::Intersect(ink, clip), ink);
}

TEST_F(TextSystemRendererTest, UnderlineRunsBelowTheBaselineAlongTheInk)
{
    FontDescription d = Arial(11.0f, 0);
    d.m_bUnderline = true;
    const SystemTextRenderer underlined(d);
    const Picture picture = Draw(underlined, "ace");
    const int iWidth = underlined.MeasureString("ace");
    int iRow = -1;
    // The descent covers rows 15 to 17. The loop stops at the first row that is black over the
    // full measured width, and iRow stays -1 if there is none.
    for (int y = 5 + 10; y < 5 + 13 && iRow < 0; ++y) {
        bool bFull = true;
        for (int x = 10; x < 10 + iWidth; ++x)
            bFull &= picture.At(x, y) == 0xFF000000;
        if (bFull)
            iRow = y;
    }
    EXPECT_GE(iRow, 5 + 10);
}

TEST_F(TextSystemRendererTest, EmptyAndInvalidTextsMeasureZeroAndDrawNothing)
{
    const SystemTextRenderer renderer(Arial(11.0f, 1));
    // The second string is malformed UTF-8, as 0xC3 must be followed by a continuation byte and
    // 0x28 is none. The spaces are valid but have no ink, and the width follows the ink.
    for (const char* pText : {"", "\xC3\x28", "   "}) {
        SCOPED_TRACE(pText);
        EXPECT_EQ(renderer.MeasureString(pText), 0);
        EXPECT_TRUE(Draw(renderer, pText).Ink(kWhite).IsEmpty());
    }
}

TEST(TextOver, BlendsStraightAlphaOnAnyTarget)
{
    // uP is the pixel beneath, uC the text colour and uS its strength from 0 to 255. The colours'
    // top bytes are zero, so opacity comes from uS alone.
    struct Case {
        uint32_t uP, uC, uS, uExpected;
    } const cases[] = {
        // Onto transparent: colour 255 becomes 254, alpha takes s.
        {0x00000000, 0x00FFFFFF, 128, 0x80FEFEFE},
        {0x00000000, 0x00FFFFFF, 200, 0xC8FEFEFE},
        // Onto opaque at 128: (127 P + 128 C + 128) >> 8.
        {0xFF204060, 0x00FF8000, 128, 0xFF000000 | (((127 * 0x20 + 128 * 0xFF + 128) >> 8) << 16) |
                                          (((127 * 0x40 + 128 * 0x80 + 128) >> 8) << 8) | ((127 * 0x60 + 128) >> 8)},
        {0xFFFFFFFF, 0x00000000, 128, 0xFF7F7F7F},
    };
    // The opaque mixed case works out to 0xFF8F6030; for red, (127 x 32 + 128 x 255 + 128) >> 8 =
    // 36832 >> 8 = 143, or 0x8F.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.uP << " " << c.uC << " " << c.uS);
        EXPECT_EQ(UI::TextOver(c.uP, c.uC, c.uS), c.uExpected);
    }
}

} // namespace
