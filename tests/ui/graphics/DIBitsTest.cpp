/*
 * Checks the bitmap type's creation, copying, cropping, tinting, mirroring and rotation, then the
 * free pixel routines that blend, scale and add colours. The geometry tests fill a bitmap with a
 * different number in each pixel, so a result shows which source pixel it came from. The
 * arithmetic tests pin rounding and saturation with single pixels first, then sweep widths and
 * offsets against the plain formulas.
 */
#include "ui/graphics/DIBits.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

using namespace UI;
using namespace PixelTest;

namespace {

DIBits::Ptr Numbered(int32_t nWidth, int32_t nHeight)
{
    DIBits::Ptr pBits = DIBits::Create(Point(nWidth, nHeight));
    // Filling by a flat index relies on the stride being equal to the width, which the creation
    // test checks. Pixel (x, y) holds y * nWidth + x in its low bits under an opaque alpha.
    for (int32_t i = 0; i < nWidth * nHeight; ++i)
        pBits->m_pBits[i] = 0xFF000000u + static_cast<uint32_t>(i);
    return pBits;
}

uint32_t At(const DIBits& bits, int32_t x, int32_t y)
{
    // Goes through the stride and does no bounds check, so callers must stay inside the bitmap.
    return bits.m_pBits[y * bits.m_nStride + x];
}

} // namespace

TEST(DIBits, CreateGivesStrideWidthOrTheEmptyBitmap)
{
    // One negative side is enough to make the whole bitmap empty, with both sizes reported as -1
    // and not the values asked for.
    DIBits::Ptr pEmpty = DIBits::Create(Point(-3, 10));
    EXPECT_EQ(pEmpty->m_nWidth, -1);
    EXPECT_EQ(pEmpty->m_nHeight, -1);
    EXPECT_TRUE(pEmpty->IsEmpty());

    DIBits::Ptr pRed = DIBits::Create(Point(4, 2), checked_value<uint32_t>(0x80FF0000u));
    EXPECT_EQ(pRed->m_nStride, 4);
    // The alpha flag starts false even though the fill colour is translucent; it is set by hand
    // where a test needs it.
    EXPECT_FALSE(pRed->m_bAlpha);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pRed->m_pBits[i], 0x80FF0000u);
}

TEST(DIBits, CopyIsDeep)
{
    DIBits::Ptr pSource = Numbered(3, 2);
    pSource->m_bAlpha = true;
    DIBits copy(*pSource);
    EXPECT_NE(copy.m_pBits.get(), pSource->m_pBits.get());
    EXPECT_TRUE(copy.m_bAlpha);
    EXPECT_EQ(At(copy, 2, 1), At(*pSource, 2, 1));
    // Changing the source after the copy shows that the pixels are not shared.
    pSource->m_pBits[0] = 0;
    EXPECT_EQ(copy.m_pBits[0], 0xFF000000u);
}

TEST(DIBits, CropKeepsThePartInsideTheBitmap)
{
    DIBits::Ptr pSource = Numbered(10, 10);
    pSource->m_bAlpha = true;
    // Columns 8 to 15 are cut to 8 and 9, and rows -2 to 3 to 0 through 3, leaving 2 by 4. The
    // crop's origin is the first pixel kept, source (8, 0), not the corner that was asked for.
    DIBits::Ptr pCrop = DIBits::Crop(*pSource, Rect(8, 15, -2, 3));
    ASSERT_EQ(pCrop->GetSize(), Point(2, 4));
    EXPECT_EQ(pCrop->m_nStride, 2);
    EXPECT_TRUE(pCrop->m_bAlpha);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(At(*pCrop, x, y), At(*pSource, 8 + x, y));

    // A rectangle wholly outside gives a valid pointer to an empty bitmap without pixels, so
    // callers test the bitmap and not the pointer.
    DIBits::Ptr pMissed = DIBits::Crop(*pSource, Rect(20, 30, 0, 5));
    EXPECT_FALSE(pMissed->m_pBits);
    EXPECT_EQ(pMissed->GetSize(), Point(-1, -1));
    EXPECT_EQ(pMissed->m_nStride, 0);
}

TEST(DIBits, TintKeepsAlpha)
{
    DIBits::Ptr pBits = DIBits::Create(Point(1, 1), checked_value<uint32_t>(MakePixel(127, 16, 32, 48)));
    // The tint's colour replaces the pixel's colour entirely while the pixel's own alpha of 127
    // stays; the tint's alpha of 255 is not used. The result is a new bitmap, and the source is
    // unchanged.
    DIBits tinted = DIBits::Tinted(*pBits, MakePixel(255, 170, 187, 204));
    EXPECT_EQ(tinted.m_pBits[0], MakePixel(127, 170, 187, 204));
    EXPECT_EQ(pBits->m_pBits[0], MakePixel(127, 16, 32, 48));
}

TEST(DIBits, MirroredAndRotated)
{
    DIBits::Ptr pSource = Numbered(3, 2);
    // With neither direction set the result is still a separate bitmap, so the caller can change
    // it without touching the source.
    DIBits::Ptr pSame = DIBits::Mirrored(pSource, false, false);
    EXPECT_NE(pSame.get(), pSource.get());
    EXPECT_EQ(At(*pSame, 1, 1), At(*pSource, 1, 1));

    DIBits::Ptr pBoth = DIBits::Mirrored(pSource, true, true);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(At(*pBoth, x, y), At(*pSource, 2 - x, 1 - y));
    // A null source gives a null result.
    EXPECT_FALSE(DIBits::Mirrored(DIBits::Ptr(), true, false));

    DIBits::Ptr pClockwise = DIBits::Rotated(pSource, false);
    ASSERT_EQ(pClockwise->GetSize(), Point(2, 3));
    DIBits::Ptr pCounter = DIBits::Rotated(pSource, true);
    ASSERT_EQ(pCounter->GetSize(), Point(2, 3));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) {
            // The sides swap, 3 by 2 becoming 2 by 3, so the source column comes from y and the
            // source row from x. The two directions differ in which of these is reversed.
            EXPECT_EQ(At(*pClockwise, x, y), At(*pSource, y, 1 - x));
            EXPECT_EQ(At(*pCounter, x, y), At(*pSource, 2 - y, x));
        }
    // The top row is source column 0 read from the bottom up.
    EXPECT_EQ(At(*pClockwise, 0, 0), At(*pSource, 0, 1));

    // Rotating a bitmap of zero width gives one opaque black pixel, not an empty bitmap.
    DIBits::Ptr pFlat = DIBits::Rotated(DIBits::Create(Point(0, 5)), false);
    EXPECT_EQ(pFlat->GetSize(), Point(1, 1));
    EXPECT_EQ(pFlat->m_pBits[0], 0xFF000000u);
}

TEST(PixelArithmetic, OpaqueBlend)
{
    struct Case {
        uint32_t uSource, uDestination, uAlpha, uExpected;
    } cases[] = {
        {255, 0, 128, 128}, {255, 0, 254, 253}, {255, 0, 0, 0}, {200, 100, 255, 200}, {0, 255, 1, 253},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uAlpha);
        const uint32_t uResult = BlendOpaque(MakePixel(7, c.uDestination, c.uDestination, c.uDestination),
                                             MakePixel(0, c.uSource, c.uSource, c.uSource), c.uAlpha);
        EXPECT_EQ(Channel(uResult, 2), c.uExpected);
        EXPECT_EQ(Channel(uResult, 0), c.uExpected);
        // At alpha 0 the destination comes back whole, its alpha of 7 included; any other weight
        // here makes the pixel opaque.
        EXPECT_EQ(Channel(uResult, 3), c.uAlpha == 0 ? 7u : 255u);
    }
}

TEST(PixelArithmetic, ScaleAndAddSaturate)
{
    uint32_t uPixel = MakePixel(3, 255, 255, 255);
    // 255 * 128 / 255 = 128, and the alpha is set to 255 whatever it was.
    ScaleColours(128, &uPixel, 1, 1, 1);
    EXPECT_EQ(uPixel, MakePixel(255, 128, 128, 128));
    uPixel = MakePixel(9, 144, 160, 176);
    AddColourSaturated(MakePixel(0, 128, 128, 128), &uPixel, 1, 1, 1);
    EXPECT_EQ(uPixel, MakePixel(255, 255, 255, 255));
    uPixel = MakePixel(9, 10, 250, 20);
    // Green reaches 260 and stops at 255, while red and blue end at 11 and 21: the overflow must
    // not carry into a neighbouring channel.
    AddColourSaturated(MakePixel(0, 1, 10, 1), &uPixel, 1, 1, 1);
    EXPECT_EQ(uPixel, MakePixel(255, 11, 255, 21));
}

// Every run width and start offset from a 16-byte boundary, so the vector
// body, the head and the tail all meet the per-pixel formulas.
TEST(PixelArithmetic, ColourRoutinesMatchPerPixelFormulasAtEveryAlignment)
{
    std::mt19937 random(1);
    // Leaves room for 40 pixels at offset 3, with untouched pixels after them to check.
    const int32_t nStride = 48;
    const int32_t nHeight = 2;
    AlignedPixels pPixels = MakeAligned(nStride * nHeight);
    const uint8_t factors[] = {0, 1, 2, 127, 128, 200, 254, 255};
    for (int32_t nWidth = 1; nWidth <= 40; ++nWidth)
        for (int32_t nOffset = 0; nOffset < 4; ++nOffset)
            for (uint8_t uFactor : factors) {
                std::vector<uint32_t> before(nStride * nHeight);
                for (uint32_t& u : before)
                    u = RandomPixel(random);
                std::copy(before.begin(), before.end(), pPixels.get());
                ScaleColours(uFactor, pPixels.get() + nOffset, nStride, nWidth, nHeight);
                const uint32_t uAdd = random() & 0x00FFFFFFu;
                // Taken between the two calls, because both work in place and the scaled values
                // would be lost.
                std::vector<uint32_t> scaled(pPixels.get(), pPixels.get() + nStride * nHeight);
                AddColourSaturated(uAdd, pPixels.get() + nOffset, nStride, nWidth, nHeight);
                // The combined routine starts from the original pixels and must give the same
                // result as scaling and then adding.
                std::vector<uint32_t> fused(before);
                ScaleAndAddColour(uFactor, uAdd, fused.data() + nOffset, nStride, nWidth, nHeight);
                for (int32_t i = 0; i < nStride * nHeight; ++i) {
                    const int32_t x = i % nStride - nOffset;
                    const bool bInside = x >= 0 && x < nWidth;
                    uint32_t uScaled = before[i];
                    uint32_t uAdded = scaled[i];
                    if (bInside) {
                        // The product is divided by 255 and truncated: 200 at factor 127 gives 99.
                        // Factor 255 keeps the colours but still forces the alpha to 255.
                        uScaled = MakePixel(255, Channel(before[i], 2) * uFactor / 255,
                                            Channel(before[i], 1) * uFactor / 255, Channel(before[i], 0) * uFactor / 255);
                        uAdded = MakePixel(255, std::min(255u, Channel(scaled[i], 2) + Channel(uAdd, 2)),
                                           std::min(255u, Channel(scaled[i], 1) + Channel(uAdd, 1)),
                                           std::min(255u, Channel(scaled[i], 0) + Channel(uAdd, 0)));
                    }
                    if (scaled[i] != uScaled || pPixels[i] != uAdded || fused[i] != uAdded) {
                        ADD_FAILURE() << "width " << nWidth << " offset " << nOffset << " factor " << int(uFactor)
                                      << " pixel " << i;
                        return;
                    }
                }
            }
}
