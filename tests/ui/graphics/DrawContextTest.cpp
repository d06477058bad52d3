/*
 * Checks the memory drawing context and the pixel section behind it. Drawing goes in through the
 * context's origin and clip, while the helpers read the section directly in surface coordinates,
 * so a shift or a clipping error cannot cancel itself out. Counting the pixels of one exact colour
 * shows that a call painted its shape and nothing besides. A recording platform takes the place of
 * the window system where finished rectangles are handed over.
 */
#include "ui/graphics/DrawContext.h"

#include "ui/native/PlatformSupport.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DIBits.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

using namespace UI;

namespace {

uint32_t PixelAt(const MemoryDrawContext& context, int32_t x, int32_t y)
{
    // Reads through the section's own stride, ignoring origin and clip. The context must have been
    // resized first, since there is no section before that.
    boost::shared_ptr<Native::DIBSection> pSection = context.GetSectionShared();
    return pSection->GetPixels()[y * pSection->GetStride() + x];
}

int CountPixels(const MemoryDrawContext& context, uint32_t uColor)
{
    boost::shared_ptr<Native::DIBSection> pSection = context.GetSectionShared();
    int n = 0;
    // Runs over the width and not the stride, so padding pixels are not counted. The match
    // includes the alpha byte.
    for (int32_t y = 0; y < pSection->GetHeight(); ++y)
        for (int32_t x = 0; x < pSection->GetWidth(); ++x)
            n += PixelAt(context, x, y) == uColor;
    return n;
}

// Records what the memory context hands the platform's blit.
struct RecordingPlatform : Native::PlatformSupportFactoryBackend {
    std::vector<Rect> rects;
    std::vector<Point> offsets;
    void* pView = nullptr;
    bool IsCapsLockOn() override { return false; }
    Point GetMousePosition(Frame*) override { return Point(); }
    Point GetFrameScreenPosition(Frame*) override { return Point(); }
    Point GetMouseScreenPosition() override { return Point(); }
    void BlitToNativeSurface(const boost::shared_ptr<Native::DIBSection>* ppSection, void* pNativeView, void*,
                             const Point* pHostOffset, const Rect& rect, const Point& destination,
                             const Rect*) override
    {
        EXPECT_TRUE(*ppSection);
        // Each rectangle goes to the same position it has in the section; the host offset is
        // passed separately.
        EXPECT_EQ(destination, Point(rect.left, rect.top));
        rects.push_back(rect);
        offsets.push_back(*pHostOffset);
        pView = pNativeView;
    }
    void SetCursor(const Cursor&) override {}
};

} // namespace

TEST(DIBSection, StrideRoundsUpToSixteenPixels)
{
    const struct {
        Point size;
        int32_t nStride;
        bool bPixels;
    } cases[] = {{Point(1, 1), 16, true}, {Point(32, 10), 32, true}, {Point(33, 10), 48, true},
                 {Point(-1, 5), 0, false}, {Point(0, 3), 0, false}};
    for (const auto& c : cases) {
        Native::DIBSection section(c.size);
        EXPECT_EQ(section.GetStride(), c.nStride);
        EXPECT_EQ(section.GetPixels() != nullptr, c.bPixels);
    }
    Native::DIBSection fresh(Point(5, 3));
    // Covers the padding too: a width of 5 is stored as 16 pixels per row, and these start at zero
    // as well.
    for (int32_t i = 0; i < 16 * 3; ++i)
        EXPECT_EQ(fresh.GetPixels()[i], 0u);
}

TEST(MemoryDrawContext, DrawsNothingBeforeTheFirstResize)
{
    MemoryDrawContext context("Test");
    // Calls made before there is a surface must be harmless and must not create one.
    context.FillRect(Rect(0, 9, 0, 9), 1, 0xFFFFFFFFu, 255);
    context.SetPixel(Point(0, 0), 0xFFFFFFFFu, 255);
    context.Clear();
    EXPECT_FALSE(context.GetSectionShared());
    EXPECT_FALSE(context.GetBitsCopy());
    EXPECT_TRUE(context.GetClipRect().IsEmpty());
}

TEST(MemoryDrawContext, SetPixelAddsTheOriginAndHonoursTheClip)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(200, 200));
    context.SetClipRect(Rect(0, 99, 0, 99));
    context.SetOrigin(Point(10, 20));
    // The origin is added first: (-5, 3) becomes (5, 23). A negative coordinate is therefore valid
    // as long as the shifted point lies inside the clip. The colour comes in with alpha 0 and is
    // stored opaque.
    context.SetPixel(Point(-5, 3), 0x00FF0000u, 255);
    EXPECT_EQ(PixelAt(context, 5, 23), 0xFFFF0000u);
    // Lands on (105, 20), inside the surface but beyond the clip's right edge of 99, which shows
    // that the clip does not move with the origin.
    context.SetPixel(Point(95, 0), 0x00FF0000u, 255);
    EXPECT_EQ(PixelAt(context, 105, 20), 0xFF000000u);
    EXPECT_EQ(CountPixels(context, 0xFFFF0000u), 1);
}

TEST(MemoryDrawContext, ClipFollowsThePaintArea)
{
    RecordingPlatform platform;
    Native::PlatformSupportFactoryImpl* pPrevious = Native::SetPlatformSupport(&platform);
    MemoryDrawContext context("Test");
    context.Resize(Point(200, 100));
    // An oversized clip is cut to the surface, 200 by 100.
    context.SetClipRect(Rect(-10, 500, -10, 500));
    EXPECT_EQ(context.GetClipRect(), Rect(0, 199, 0, 99));
    context.SetHostOffset(Point(3, 4));
    int view = 0;
    context.BlitRects({Rect(0, 9, 0, 9), Rect(20, 29, 0, 9)}, &view, nullptr);
    EXPECT_EQ(context.GetClipRect(), Rect(0, 199, 0, 99));
    // Handing the rectangles over leaves the current clip as it was, but the next clip set comes
    // out empty, so a clip that is valid while painting cannot simply be set again afterwards.
    context.SetClipRect(Rect(-10, 500, -10, 500));
    EXPECT_TRUE(context.GetClipRect().IsEmpty());
    ASSERT_EQ(platform.rects.size(), 2u);
    EXPECT_EQ(platform.rects[1], Rect(20, 29, 0, 9));
    EXPECT_EQ(platform.offsets[0], Point(3, 4));
    EXPECT_EQ(platform.pView, &view);
    Native::SetPlatformSupport(pPrevious);
}

TEST(MemoryDrawContext, ResizeKeepsTheSameSizeAndStartsANewOneBlack)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(300, 200));
    EXPECT_EQ(CountPixels(context, 0xFF000000u), 300 * 200);
    context.FillRect(Rect(0, 9, 0, 9), 1, 0xFFFFFFFFu, 255);
    // The same size keeps the pixels already drawn; one more column in the next call starts over
    // with opaque black.
    context.Resize(Point(300, 200));
    EXPECT_EQ(PixelAt(context, 5, 5), 0xFFFFFFFFu);
    context.Resize(Point(301, 200));
    EXPECT_EQ(CountPixels(context, 0xFF000000u), 301 * 200);
    // Clearing writes zero, fully transparent, unlike the opaque black of a new surface.
    context.Clear();
    EXPECT_EQ(CountPixels(context, 0u), 301 * 200);
}

TEST(MemoryDrawContext, FillRectModes)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(20, 20));
    // Mode 2 draws nothing, so all 400 pixels are still black.
    context.FillRect(Rect(0, 9, 0, 9), 2, 0xFFFFFFFFu, 255);
    EXPECT_EQ(CountPixels(context, 0xFF000000u), 400);
    context.FillRect(Rect(0, 9, 0, 9), 1, 0x00FF0000u, 255);
    EXPECT_EQ(CountPixels(context, 0xFFFF0000u), 100);
    // Mode 0 draws just the border: 4 * 10 - 4 = 36 pixels, as the corners belong to two sides.
    context.FillRect(Rect(10, 19, 10, 19), 0, 0x0000FF00u, 255);
    EXPECT_EQ(CountPixels(context, 0xFF00FF00u), 36);
}

TEST(MemoryDrawContext, DottedLineKeepsItsParityWhenClipped)
{
    for (bool bDefault : {false, true}) {
        // The second pass names the base class explicitly to reach its own version past the
        // override, and both must paint the same pixels.
        MemoryDrawContext context("Test");
        context.Resize(Point(20, 20));
        context.SetClipRect(Rect(4, 19, 0, 19));
        if (bDefault)
            context.DrawContext::DrawDottedLine(0, 2, 3, 9, 0xFFFFFFFFu, 255);
        else
            context.DrawDottedLine(0, 2, 3, 9, 0xFFFFFFFFu, 255);
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(PixelAt(context, x, 2), x == 5 || x == 7 || x == 9 ? 0xFFFFFFFFu : 0xFF000000u) << x;
        EXPECT_EQ(CountPixels(context, 0xFFFFFFFFu), 3);

        context.SetOrigin(Point(1, 0));
        // A first argument of 1 makes the line vertical. The origin moves it from column 10 to 11,
        // with dots in rows 0, 2 and 4.
        context.DrawDottedLine(1, 10, 0, 4, 0xFF00FF00u, 255);
        EXPECT_EQ(PixelAt(context, 11, 2), 0xFF00FF00u);
        EXPECT_EQ(PixelAt(context, 11, 3), 0xFF000000u);
        EXPECT_EQ(CountPixels(context, 0xFF00FF00u), 3);
    }
}

TEST(MemoryDrawContext, BitmapsAndOtherContexts)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(20, 20));
    context.SetOrigin(Point(2, 3));
    context.SetClipRect(Rect(0, 9, 0, 19));
    DIBits::Ptr pBits = DIBits::Create(Point(10, 10), checked_value<uint32_t>(0x80FFFFFFu));
    pBits->m_bAlpha = true;
    // The source rectangle is in the bitmap's pixels; only the point moves.
    context.DrawBitmap(*pBits, Rect(5, 9, 0, 1), Point(5, 0), 255);
    EXPECT_EQ(PixelAt(context, 7, 3), 0xFF808080u);
    EXPECT_EQ(PixelAt(context, 9, 4), 0xFF808080u);
    EXPECT_EQ(PixelAt(context, 10, 3), 0xFF000000u);
    // The bitmap part lands on columns 7 to 11 and the clip ends at 9, leaving three columns in
    // two rows. White at alpha 0x80 over black gives 0x80 in each channel, stored opaque.
    EXPECT_EQ(CountPixels(context, 0xFF808080u), 6);

    MemoryDrawContext other("Other");
    other.Resize(Point(4, 3));
    other.FillRect(Rect(0, 3, 0, 2), 1, 0xFF0000FFu, 255);
    context.SetOrigin(Point(0, 0));
    context.DrawFromContext(other, Rect(0, 3, 0, 2), Point(0, 10), false, 255);
    EXPECT_EQ(PixelAt(context, 3, 12), 0xFF0000FFu);
    context.DrawFromContextLayered(other, Rect(0, 3, 0, 2), Point(0, 15), true, 255);
    EXPECT_EQ(PixelAt(context, 0, 15), 0xFF0000FFu);

    DIBits::Ptr pCopy = other.GetBitsCopy();
    ASSERT_TRUE(pCopy);
    EXPECT_EQ(pCopy->GetSize(), Point(4, 3));
    // The copy is packed to its width of 4, without the section's padding, so index 11 is the last
    // pixel.
    EXPECT_EQ(pCopy->m_nStride, 4);
    EXPECT_FALSE(pCopy->m_bAlpha);
    EXPECT_EQ(pCopy->m_pBits[11], 0xFF0000FFu);
}

TEST(MemoryDrawContext, LinesAndRoundRectsGoThroughTheOrigin)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(30, 30));
    context.SetOrigin(Point(10, 10));
    context.DrawLine(Point(0, 0), Point(4, 2), 0x00FFFFFFu, false, 255);
    EXPECT_EQ(PixelAt(context, 12, 11), 0xFFFFFFFFu);
    // One pixel per column with both ends included, which makes five; the middle point (2, 1)
    // shows at (12, 11).
    EXPECT_EQ(CountPixels(context, 0xFFFFFFFFu), 5);
    context.FillRoundRect(Rect(0, 9, 10, 19), 1, 1, 0xFF00FF00u, 255);
    // The 10 by 10 area loses one pixel at each corner, 100 - 4 = 96.
    EXPECT_EQ(CountPixels(context, 0xFF00FF00u), 96);
    // A third argument of 3 in place of 1 paints nothing.
    context.FillRoundRect(Rect(0, 9, 10, 19), 1, 3, 0xFF0000FFu, 255);
    EXPECT_EQ(CountPixels(context, 0xFF0000FFu), 0);
}
