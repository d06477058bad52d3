/*
 * Draws fills, frames, rounded rectangles and lines onto small square canvases in memory and
 * compares the resulting pixels with sets or colours worked out by hand. A canvas starts in one
 * opaque colour, the function under test writes through its raw pointer and row length, and the
 * test then reads single pixels or collects those that differ from the background. Lines go
 * through a record built by a helper, whose clip covers the whole canvas until a test narrows it.
 * Rectangles are given as left, right, top, bottom with inclusive ends.
 */
#include "ui/graphics/RasterPrimitives.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace UI;
using namespace PixelTest;

namespace {

const uint32_t kBlack = 0xFF000000u;
const uint32_t kWhite = 0xFFFFFFFFu;

// A square image stored row by row without padding, so the row length handed to the drawing
// functions equals nSize. Drawing records keep the raw pointer from Data(), so the canvas must
// outlive them.
struct Canvas {
    int32_t nSize;
    std::vector<uint32_t> pixels;
    explicit Canvas(int32_t n, uint32_t uFill = kBlack) : nSize(n), pixels(n * n, uFill) {}
    uint32_t* Data() { return pixels.data(); }
    uint32_t At(int32_t x, int32_t y) const { return pixels[y * nSize + x]; }
    Rect Whole() const { return Rect(0, nSize - 1, 0, nSize - 1); }
    // Compares whole pixels, alpha included. A pixel painted in exactly the background colour does
    // not show up here, so the drawn colour has to differ from it.
    std::set<std::pair<int32_t, int32_t>> Changed(uint32_t uBackground) const
    {
        std::set<std::pair<int32_t, int32_t>> changed;
        for (int32_t y = 0; y < nSize; ++y)
            for (int32_t x = 0; x < nSize; ++x)
                if (At(x, y) != uBackground)
                    changed.insert(std::make_pair(x, y));
        return changed;
    }
};

// Draws in white. In these tests nMode 0 gives plain lines and 1 gives anti-aliased ones.
RasterLineRecord Line(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t nMode, uint8_t uAlpha)
{
    return RasterLineRecord{x1, y1, x2, y2, nMode, kWhite, nullptr, uAlpha, canvas.Data(), canvas.nSize, 0, 0,
                            canvas.nSize - 1, canvas.nSize - 1};
}

} // namespace

TEST(RasterPrimitives, FillAtPartialAlphaScalesAndAdds)
{
    Canvas white(4, kWhite), black(4);
    FillPixels(white.Data(), 4, white.Whole(), Rect(0, 3, 0, 3), kWhite, 128);
    FillPixels(black.Data(), 4, black.Whole(), Rect(0, 3, 0, 3), kWhite, 128);
    EXPECT_EQ(white.At(2, 2), kWhite);
    // White at alpha 128 over black gives 128 (0x80) in the colour channels, while the same fill
    // over white must not darken it.
    EXPECT_EQ(black.At(2, 2), 0xFF808080u);

    // The clip spans columns 2 to 3 and rows 1 to 4, ends included: 2 * 4 = 8 pixels.
    Canvas clipped(6);
    FillPixels(clipped.Data(), 6, Rect(2, 3, 1, 4), Rect(0, 5, 0, 5), 0xFF00FF00u, 255);
    EXPECT_EQ(clipped.Changed(kBlack).size(), 8u);
    EXPECT_EQ(clipped.At(2, 1), 0xFF00FF00u);
}

TEST(RasterPrimitives, FrameDrawsOnlyEdgesInsideTheClip)
{
    Canvas canvas(10);
    // The frame's top edge, row 0, lies above the clip and must vanish. Clipping the rectangle
    // before framing it would wrongly draw an edge along row 5.
    FramePixels(canvas.Data(), 10, Rect(0, 9, 5, 9), Rect(0, 9, 0, 9), kWhite, 255);
    std::set<std::pair<int32_t, int32_t>> want;
    for (int32_t x = 0; x <= 9; ++x)
        want.insert(std::make_pair(x, 9));
    // The corners (0, 9) and (9, 9) are already in the set, so the expected total is 10 + 2 * 4 =
    // 18 pixels.
    for (int32_t y = 5; y <= 9; ++y) {
        want.insert(std::make_pair(0, y));
        want.insert(std::make_pair(9, y));
    }
    EXPECT_EQ(canvas.Changed(kBlack), want);
}

TEST(RasterPrimitives, FrameBlendsEachCornerOnceWithWeight256MinusAlpha)
{
    Canvas canvas(4, 0xFF404040u);
    FramePixels(canvas.Data(), 4, canvas.Whole(), Rect(0, 3, 0, 3), 0xFFC0C0C0u, 128);
    // (192 * 128 + 64 * 128 + 128) >> 8 = 128, the same at the corners.
    EXPECT_EQ(canvas.At(0, 0), 0xFF808080u);
    // A corner blended by both a row and a column would go on from 128 to (192 * 128 + 128 * 128 +
    // 128) >> 8 = 160, or 0xA0.
    EXPECT_EQ(canvas.At(3, 3), 0xFF808080u);
    EXPECT_EQ(canvas.At(0, 1), 0xFF808080u);
    EXPECT_EQ(canvas.At(1, 1), 0xFF404040u);

    // With weights 128 and 128, (255 * 256 + 128) >> 8 stays 255. A background weight of 255 - 128
    // = 127 would give 254 and darken white.
    Canvas white(2, kWhite);
    FramePixels(white.Data(), 2, white.Whole(), Rect(0, 1, 0, 1), kWhite, 128);
    EXPECT_EQ(white.At(0, 0), kWhite);
}

TEST(RasterPrimitives, RoundRectShapes)
{
    Canvas one(10);
    // Radius 1 takes away just the four corner pixels, leaving 96.
    FillRoundRectPixels(one.Data(), 10, one.Whole(), Rect(0, 9, 0, 9), 1, true, kWhite, 255);
    std::set<std::pair<int32_t, int32_t>> want;
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            if (!((x == 0 || x == 9) && (y == 0 || y == 9)))
                want.insert(std::make_pair(x, y));
    EXPECT_EQ(one.Changed(kBlack), want);

    Canvas none(10);
    // Radius 0 still fills the full rectangle, but the unfilled variant below draws nothing at
    // that radius.
    FillRoundRectPixels(none.Data(), 10, none.Whole(), Rect(0, 9, 0, 9), 0, true, kWhite, 255);
    EXPECT_EQ(none.Changed(kBlack).size(), 100u);
    Canvas ring(10);
    FillRoundRectPixels(ring.Data(), 10, ring.Whole(), Rect(0, 9, 0, 9), 0, false, kWhite, 255);
    EXPECT_TRUE(ring.Changed(kBlack).empty());
}

// The clip removes pixels from the shape and never moves it.
TEST(RasterPrimitives, ClippedRoundRectShowsTheUncutShapeInsideTheClip)
{
    const struct {
        int nRadius;
        bool bFilled;
        uint8_t uAlpha;
    } cases[] = {{4, true, 255}, {5, false, 255}, {6, true, 200}, {9, false, 128}};
    // The clips cut through the shape's middle, take in its top left corner, reach past its right
    // and bottom edges, and leave a single column.
    const Rect clips[] = {Rect(3, 12, 2, 9), Rect(0, 5, 0, 5), Rect(10, 23, 15, 23), Rect(7, 7, 0, 23)};
    for (const auto& c : cases)
        for (const Rect& clip : clips) {
            SCOPED_TRACE(c.nRadius);
            Canvas whole(24, 0xFF203040u), cut(24, 0xFF203040u);
            const Rect shape(1, 21, 2, 20);
            FillRoundRectPixels(whole.Data(), 24, whole.Whole(), shape, c.nRadius, c.bFilled, 0xFFE0C0A0u, c.uAlpha);
            FillRoundRectPixels(cut.Data(), 24, clip, shape, c.nRadius, c.bFilled, 0xFFE0C0A0u, c.uAlpha);
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = 0; x < 24; ++x) {
                    const bool bInside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
                    // Stops at the first wrong pixel, since one shifted shape could otherwise
                    // report hundreds of failures.
                    ASSERT_EQ(cut.At(x, y), bInside ? whole.At(x, y) : 0xFF203040u) << x << "," << y;
                }
        }
}

TEST(RasterPrimitives, PlainLines)
{
    Canvas dot(12);
    RasterLine(Line(dot, 0, 0, 0, 0, 0, 255));
    EXPECT_EQ(dot.Changed(kBlack).size(), 1u);

    Canvas row(12);
    // Runs from right to left; both end points must still be drawn.
    RasterLine(Line(row, 5, 2, 1, 2, 0, 255));
    std::set<std::pair<int32_t, int32_t>> want;
    for (int32_t x = 1; x <= 5; ++x)
        want.insert(std::make_pair(x, 2));
    EXPECT_EQ(row.Changed(kBlack), want);

    Canvas slope(12);
    // The exact height is x / 2, and halves round up here: x = 1 gives 0.5 and row 1, x = 3 gives
    // 1.5 and row 2.
    RasterLine(Line(slope, 0, 0, 4, 2, 0, 255));
    const std::set<std::pair<int32_t, int32_t>> exact = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    EXPECT_EQ(slope.Changed(kBlack), exact);

    Canvas invisible(12);
    RasterLine(Line(invisible, 0, 0, 7, 3, 0, 0));
    EXPECT_TRUE(invisible.Changed(kBlack).empty());

    Canvas half(12);
    RasterLine(Line(half, 0, 0, 4, 2, 0, 128));
    EXPECT_EQ(half.At(2, 1), 0xFF808080u);
}

TEST(RasterPrimitives, AntiAliasedLines)
{
    Canvas dot(20);
    // A line of no length still covers its neighbours to the left and right, at full strength.
    RasterLine(Line(dot, 10, 10, 10, 10, 1, 255));
    const std::set<std::pair<int32_t, int32_t>> three = {{9, 10}, {10, 10}, {11, 10}};
    EXPECT_EQ(dot.Changed(kBlack), three);
    for (const auto& p : three)
        EXPECT_EQ(dot.At(p.first, p.second), kWhite);

    // A horizontal line: the centre row full, the rows beside it at
    // 1 - (2/3 * 1)^2 = 5/9 of the alpha, nothing further out.
    Canvas flat(20);
    RasterLine(Line(flat, 2, 5, 12, 5, 1, 255));
    EXPECT_EQ(flat.At(7, 5), kWhite);
    // The cast drops the fraction of 113.33, so uSide is 255 - 113 = 142 and the expected channel
    // is (255 * 142 + 128) >> 8 = 141.
    const uint32_t uSide = 255 - static_cast<uint32_t>(255.0f * (4.0f / 9.0f));
    EXPECT_EQ(Channel(flat.At(7, 4), 0), (255 * uSide + 128) >> 8);
    EXPECT_EQ(flat.At(7, 4), flat.At(7, 6));
    EXPECT_EQ(flat.At(7, 3), kBlack);
    // The line ends at column 12, so the next column stays untouched.
    EXPECT_EQ(flat.At(13, 5), kBlack);

    Canvas clipped(20);
    RasterLineRecord line = Line(clipped, 0, 0, 19, 19, 1, 255);
    // Only the columns are narrowed; the rows keep the full range set by the helper.
    line.nClipLeft = 5;
    line.nClipRight = 9;
    RasterLine(line);
    for (const auto& p : clipped.Changed(kBlack)) {
        EXPECT_GE(p.first, 5);
        EXPECT_LE(p.first, 9);
    }
}
