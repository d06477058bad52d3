/*
 * Checks the pixel blitters against slow reference formulas that work out one pixel at a time. The
 * Expected helpers state each blend rule in scalar form, and CheckAgainstRule runs a blitter over
 * many widths, offsets and alphas and compares the whole buffer, so a write outside the target
 * shows up as well as a wrong blend. The stretch test does the same with a reference for which
 * source pixels feed each output pixel. Small tests with hand-computed numbers stand beside these
 * sweeps and pin down the edge cases. Random input comes from generators with fixed seeds, so a
 * failure repeats on the next run.
 */
#include "ui/graphics/Blitters.h"

#include "ui/graphics/DIBSection.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace UI;
using namespace PixelTest;

namespace {

// Blends the three colour channels by weight a and forces the result opaque. The sum is divided by
// 256, not 255, after adding 128: white over black at 128 gives (32640 + 128) >> 8 = 128, but
// white over white at 128 gives 254. Callers therefore handle weights 0 and 255 themselves where
// an exact copy is expected.
uint32_t Mix(uint32_t d, uint32_t s, uint32_t a)
{
    uint32_t uResult = 0xFF000000u;
    for (int c = 0; c < 3; ++c)
        uResult |= ((Channel(s, c) * a + Channel(d, c) * (255 - a) + 128) >> 8) << (8 * c);
    return uResult;
}

// The blit rules written out one case at a time.
uint32_t ExpectedAlphaBlit(uint32_t d, uint32_t s, uint32_t g, bool bUseAlpha)
{
    const uint32_t A = s >> 24;
    // At full global alpha the flag decides: without it the source is copied whole, its alpha byte
    // included, and with it the source alpha is the weight. The ends bypass Mix, so an opaque
    // pixel arrives exactly and a clear one leaves the destination's alpha byte alone.
    if (g == 255) {
        if (!bUseAlpha || A == 255)
            return s;
        return A == 0 ? d : Mix(d, s, A);
    }
    // Below full global alpha the flag has no effect: the weight is the source alpha scaled by g
    // and rounded to nearest. A = 255 with g = 128 gives 128, while A = 1 with g = 64 gives 0.25,
    // which rounds to 0 and leaves the destination untouched.
    const uint32_t e = static_cast<uint32_t>(std::lround(A * g / 255.0));
    return e == 0 ? d : Mix(d, s, e);
}

// Differs from the alpha blit just when the global alpha is 255 and the flag is set; the other
// combinations share its rule.
uint32_t ExpectedLayerBlit(uint32_t d, uint32_t s, uint32_t g, bool bUseAlpha)
{
    const uint32_t A = s >> 24;
    if (g != 255 || !bUseAlpha)
        return ExpectedAlphaBlit(d, s, g, bUseAlpha);
    if (A == 0)
        return d;
    // The destination keeps the larger of the two alphas, so drawing a faint layer never lowers
    // the coverage already there.
    const uint32_t uAlpha = std::max(A, d >> 24) << 24;
    // From alpha 128 up the source colour replaces the destination outright. Below that the weight
    // is doubled, so it reaches at most 254 at alpha 127 and the sum in Mix stays in range.
    if (A >= 128)
        return (s & 0xFFFFFF) | uAlpha;
    return (Mix(d, s, 2 * A) & 0xFFFFFF) | uAlpha;
}

std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t uCount)
{
    std::vector<uint32_t> pixels(uCount);
    for (uint32_t& u : pixels)
        u = RandomPixel(random);
    return pixels;
}

// Runs of clear, opaque or translucent pixels, as a frame image's open
// middle and solid rim give: whole SIMD blocks of one kind.
std::vector<uint32_t> RunPixels(std::mt19937& random, size_t uCount)
{
    std::vector<uint32_t> pixels(uCount);
    for (size_t u = 0; u < uCount;) {
        const uint32_t uKind = random() % 3;
        // A run is 1 to 20 pixels long and is cut at the end of the buffer. Translucent alphas are
        // drawn from 1 to 254, so they never fall into the other two kinds, and clear pixels still
        // carry random colour that would show if a blitter let it through.
        for (size_t uEnd = std::min(uCount, u + 1 + random() % 20); u < uEnd; ++u) {
            const uint32_t uAlpha = uKind == 0 ? 0 : uKind == 1 ? 255 : 1 + random() % 254;
            pixels[u] = (uAlpha << 24) | (random() & 0x00FFFFFFu);
        }
    }
    return pixels;
}

// Common signatures that let one loop drive either blitter with its matching reference. The
// blitter takes the flag, the source with its stride and inclusive rectangle, the destination with
// its stride and top-left point, and the global alpha.
typedef void (*Blit)(bool, const uint32_t*, int32_t, const Rect&, uint32_t*, int32_t, const Point&, uint8_t);
typedef uint32_t (*Expected)(uint32_t, uint32_t, uint32_t, bool);

// Widths 1 to 40 at every destination and source offset from a 16-byte
// boundary, with and without source alpha, from scattered pixels and from
// runs, against the rule computed pixel by pixel.
void CheckAgainstRule(Blit blit, Expected expected)
{
    std::mt19937 random(7);
    // The stride must hold the widest run at the largest offset, 40 + 3 = 43 pixels. Being a
    // multiple of four pixels, it also gives both rows the same alignment to 16 bytes.
    const int32_t nStride = 48;
    const int32_t nHeight = 2;
    AlignedPixels pDestination = MakeAligned(nStride * nHeight);
    const uint8_t alphas[] = {0, 1, 64, 128, 200, 254, 255};
    for (int32_t nWidth = 1; nWidth <= 40; ++nWidth)
        for (int32_t nOffset = 0; nOffset < 4; ++nOffset)
            for (uint8_t uAlpha : alphas)
                for (int nCase = 0; nCase < 4; ++nCase) {
                    // Odd cases use the source alpha; cases 0 and 1 draw scattered pixels, 2 and 3
                    // draw runs.
                    const bool bUseAlpha = nCase % 2 != 0;
                    const std::vector<uint32_t> source =
                        nCase < 2 ? RandomPixels(random, nStride * nHeight) : RunPixels(random, nStride * nHeight);
                    const std::vector<uint32_t> before = RandomPixels(random, nStride * nHeight);
                    std::copy(before.begin(), before.end(), pDestination.get());
                    // Keeps the source offset different from the destination offset, so the two
                    // never start at the same column.
                    const int32_t nSourceLeft = (nOffset + 1) % 4;
                    blit(bUseAlpha, source.data(), nStride, Rect(nSourceLeft, nSourceLeft + nWidth - 1, 0, nHeight - 1),
                         pDestination.get(), nStride, Point(nOffset, 0), uAlpha);
                    for (int32_t i = 0; i < nStride * nHeight; ++i) {
                        const int32_t x = i % nStride - nOffset;
                        const int32_t y = i / nStride;
                        // Pixels left, right and between the rows of the target must still hold
                        // their old value, which catches a vector loop that writes past its run.
                        const uint32_t uWant = x >= 0 && x < nWidth
                                                   ? expected(before[i], source[y * nStride + nSourceLeft + x], uAlpha,
                                                              bUseAlpha)
                                                   : before[i];
                        if (pDestination[i] != uWant) {
                            ADD_FAILURE() << "width " << nWidth << " offset " << nOffset << " alpha " << int(uAlpha)
                                          << " case " << nCase << " pixel " << i << ": " << std::hex
                                          << pDestination[i] << " != " << uWant;
                            // Stops at the first mismatch, as one faulty loop could otherwise
                            // report thousands of pixels.
                            return;
                        }
                    }
                }
}

} // namespace

TEST(Blitters, AlphaBlitMatchesItsRuleAtEveryWidthAndAlignment)
{
    CheckAgainstRule(AlphaBlit, ExpectedAlphaBlit);
}

TEST(Blitters, LayerBlitMatchesItsRuleAtEveryWidthAndAlignment)
{
    CheckAgainstRule(LayerBlit, ExpectedLayerBlit);
}

TEST(Blitters, NamedCases)
{
    uint32_t uDestination = MakePixel(255, 0, 0, 0);
    const uint32_t uOpaque = MakePixel(255, 255, 255, 255);
    // The source alpha counts here although the flag is false, because the global alpha is not
    // 255. The weight is 255 * 128 / 255 = 128, and white over black gives 128.
    AlphaBlit(false, &uOpaque, 1, Rect(0, 0, 0, 0), &uDestination, 1, Point(0, 0), 128);
    EXPECT_EQ(uDestination, MakePixel(255, 128, 128, 128));
    const uint32_t uClear = MakePixel(0, 255, 255, 255);
    uDestination = MakePixel(17, 1, 2, 3);
    // A clear source scales to weight 0, so even the destination's alpha of 17 survives.
    AlphaBlit(false, &uClear, 1, Rect(0, 0, 0, 0), &uDestination, 1, Point(0, 0), 128);
    EXPECT_EQ(uDestination, MakePixel(17, 1, 2, 3));

    const uint32_t uLayer = MakePixel(64, 255, 255, 255);
    uDestination = MakePixel(200, 0, 0, 0);
    // Alpha 64 is doubled to weight 128, giving 128 per channel, and the larger alpha, 200, is
    // kept.
    LayerBlit(true, &uLayer, 1, Rect(0, 0, 0, 0), &uDestination, 1, Point(0, 0), 255);
    EXPECT_EQ(uDestination, MakePixel(200, 128, 128, 128));
}

TEST(Blitters, DitherBlitRepeatsItsNoiseAndKeepsTheEnds)
{
    std::mt19937 random(3);
    const std::vector<uint32_t> source = RandomPixels(random, 64);
    const std::vector<uint32_t> before = RandomPixels(random, 64);
    std::vector<uint32_t> first = before, second = before;
    // A last argument of 0 selects the dithered path. Running it twice on equal input proves that
    // the noise does not change from call to call.
    DitherBlit(true, source.data(), 64, Rect(0, 63, 0, 0), first.data(), 64, Point(0, 0), 0);
    DitherBlit(true, source.data(), 64, Rect(0, 63, 0, 0), second.data(), 64, Point(0, 0), 0);
    EXPECT_EQ(first, second);
    for (size_t i = 0; i < source.size(); ++i) {
        const uint32_t A = source[i] >> 24;
        if (A == 255)
            EXPECT_EQ(first[i], source[i]);
        else if (A == 0)
            EXPECT_EQ(first[i], before[i]);
        else
            for (int c = 0; c < 3; ++c) {
                // The noise replaces the rounding term: within half a step.
                const double dExact = (Channel(source[i], c) * A + Channel(before[i], c) * (255.0 - A)) / 256.0;
                // With the rounding term anywhere from 0 to 255, the shifted sum stays within one
                // step of the exact quotient, hence the tolerance of 1.
                EXPECT_NEAR(Channel(first[i], c), dExact, 1.0);
            }
    }
    // A non-zero alpha is the scaled rule, whatever the flag says.
    std::vector<uint32_t> scaled = before;
    // The flag is false here, yet the expected values are computed with it set: the source alpha
    // is still applied.
    DitherBlit(false, source.data(), 64, Rect(0, 63, 0, 0), scaled.data(), 64, Point(0, 0), 255);
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(scaled[i], ExpectedAlphaBlit(before[i], source[i], 255, true));
}

TEST(Blitters, BlitBitsClipsTheSourceAndMovesTheDestination)
{
    DIBits::Ptr pBits = DIBits::Create(Point(10, 10));
    for (int i = 0; i < 100; ++i)
        pBits->m_pBits[i] = 0xFF000000u + i;
    Native::DIBSection section(Point(40, 40));
    // Source columns -5 to -1 do not exist, so the left edge is cut by five and the destination
    // moves from 20 to 25 with it. Source columns 0 to 4 land on 25 to 29, and columns 24 and 30
    // stay zero.
    BlitBits(*pBits, Rect(-5, 4, 0, 9), section, Point(20, 20), 255, checked_value<Rect>());
    const uint32_t* pPixels = section.GetPixels();
    const int32_t nStride = section.GetStride();
    EXPECT_EQ(pPixels[20 * nStride + 24], 0u);
    for (int32_t x = 25; x <= 29; ++x)
        EXPECT_EQ(pPixels[23 * nStride + x], 0xFF000000u + 30 + (x - 25));
    EXPECT_EQ(pPixels[20 * nStride + 30], 0u);

    // A clip keeps the two rectangles aligned.
    Native::DIBSection clipped(Point(40, 40));
    // Destination (x, y) shows source (x + 3, y - 5), so (0, 6) holds number 13. Clipping must not
    // restart the source at its corner.
    BlitBits(*pBits, Rect(0, 9, 0, 9), clipped, Point(-3, 5), 255, checked_value<Rect>(Rect(0, 3, 6, 7)));
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool bInside = x <= 3 && y >= 6 && y <= 7;
            // The section's stride is 48, its width of 40 rounded up to a multiple of 16.
            EXPECT_EQ(clipped.GetPixels()[y * 48 + x], bInside ? 0xFF000000u + (y - 5) * 10 + x + 3 : 0u);
        }
}

namespace {

// The span rule in the words of the resampling description.
void ExpectedSpan(int32_t i, float s, int32_t m, int32_t& a, int32_t& b)
{
    // Output pixel i covers source positions lo to hi, and the rounded ends are clamped to the m
    // source pixels. The result a to b is inclusive.
    const float lo = (static_cast<float>(i) - 0.5f) * s;
    const float hi = lo + s;
    a = std::max(0, std::min(m - 1, static_cast<int32_t>(std::round(lo))));
    b = std::max(0, std::min(m - 1, static_cast<int32_t>(std::round(hi))));
    // Neighbouring outputs meet at the same edge, so one end is dropped to keep a source pixel
    // from being counted twice. Shrinking 3 to 1 gives lo = -1.5 and hi = 1.5, clamped to 0 and 2;
    // the upper end is dropped and pixels 0 and 1 remain.
    if (a != b) {
        if (hi - b < b - lo)
            b -= 1;
        else
            a += 1;
    }
}

} // namespace

TEST(Blitters, StretchBlitMatchesTheSpanRule)
{
    std::mt19937 random(11);
    const struct {
        int32_t nFrom, nTo;
    } heights[] = {{1, 1}, {1, 3}, {3, 1}, {5, 2}};
    for (int32_t nSourceWidth = 1; nSourceWidth <= 40; ++nSourceWidth)
        for (int32_t nWidth = 1; nWidth <= 40; ++nWidth)
            for (const auto& height : heights) {
                // Each offset follows the other side's width, so the sweep meets many alignment
                // pairs without another loop.
                const int32_t nSourceLeft = nWidth % 4, nLeft = nSourceWidth % 4;
                DIBits::Ptr pSource = DIBits::Create(Point(nSourceLeft + nSourceWidth, height.nFrom));
                for (int32_t i = 0; i < pSource->m_nWidth * pSource->m_nHeight; ++i)
                    pSource->m_pBits[i] = random();
                pSource->m_bAlpha = true;
                // Two spare columns on the right, and the offset on the left, keep the fill value
                // and reveal writes outside the target.
                DIBits::Ptr pDestination = DIBits::Create(Point(nLeft + nWidth + 2, height.nTo), 0x12345678u);
                StretchBlit(pSource, Rect(nSourceLeft, nSourceLeft + nSourceWidth - 1, 0, height.nFrom - 1),
                            pDestination, Rect(nLeft, nLeft + nWidth - 1, 0, height.nTo - 1));
                ASSERT_TRUE(pDestination->m_bAlpha);
                const float sx = static_cast<float>(nSourceWidth) / nWidth;
                const float sy = static_cast<float>(height.nFrom) / height.nTo;
                const bool bSameSize = nSourceWidth == nWidth && height.nFrom == height.nTo;
                for (int32_t y = 0; y < height.nTo; ++y)
                    for (int32_t x = 0; x < pDestination->m_nWidth; ++x) {
                        uint32_t uWant = 0x12345678u;
                        const int32_t i = x - nLeft;
                        if (i >= 0 && i < nWidth) {
                            int32_t a, b, c, d;
                            ExpectedSpan(i, sx, nSourceWidth, a, b);
                            ExpectedSpan(y, sy, height.nFrom, c, d);
                            // An unscaled blit must be a plain copy, one source pixel for each
                            // output.
                            if (bSameSize) {
                                a = b = i;
                                c = d = y;
                            }
                            uWant = 0;
                            // Alpha is averaged like the colours, without weighting the colours by
                            // it.
                            for (int ch = 0; ch < 4; ++ch) {
                                uint32_t uSum = 0;
                                for (int32_t yy = c; yy <= d; ++yy)
                                    for (int32_t xx = a; xx <= b; ++xx)
                                        uSum += Channel(pSource->m_pBits[yy * pSource->m_nStride + nSourceLeft + xx], ch);
                                const uint32_t uCount = (b - a + 1) * (d - c + 1);
                                // Multiplies by the reciprocal in float and truncates; an integer
                                // division could differ by one in places.
                                uWant |= static_cast<uint32_t>(uSum * (1.0f / uCount)) << (8 * ch);
                            }
                        }
                        const uint32_t uGot = pDestination->m_pBits[y * pDestination->m_nStride + x];
                        if (uGot != uWant) {
                            ADD_FAILURE() << nSourceWidth << " to " << nWidth << " at " << x << "," << y;
                            return;
                        }
                    }
            }
}

TEST(Blitters, StretchShrinksByAveragingAndEnlargesByRepeating)
{
    const uint32_t source[] = {0xFF000010u, 0xFF000020u, 0xFF000040u, 0xFF000080u};
    DIBits::Ptr pFour = DIBits::Create(Point(4, 1));
    std::copy(source, source + 4, pFour->m_pBits.get());
    DIBits::Ptr pTwo = DIBits::Create(Point(2, 1));
    // The span rule gives output 0 just source pixel 0, and output 1 pixels 1 and 2: (0x20 + 0x40)
    // / 2 = 0x30. The last source pixel, 0x80, contributes to neither.
    StretchBlit(pFour, Rect(0, 3, 0, 0), pTwo, Rect(0, 1, 0, 0));
    EXPECT_EQ(pTwo->m_pBits[0], 0xFF000010u);
    EXPECT_EQ(pTwo->m_pBits[1], 0xFF000030u);

    DIBits::Ptr pWide = DIBits::Create(Point(4, 1));
    StretchBlit(pTwo, Rect(0, 1, 0, 0), pWide, Rect(0, 3, 0, 0));
    EXPECT_EQ(pWide->m_pBits[0], 0xFF000010u);
    EXPECT_EQ(pWide->m_pBits[1], 0xFF000010u);
    EXPECT_EQ(pWide->m_pBits[2], 0xFF000030u);
    EXPECT_EQ(pWide->m_pBits[3], 0xFF000030u);
}
