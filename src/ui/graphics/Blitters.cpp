/*
 * Copies, blends and scales 32-bit pixels, alpha in the top byte, between rectangles of two
 * images. The entry points for DIBits and DIBSection turn away empty images and go through
 * ClipAndBlit, which trims both rectangles and then calls a pixel blitter; the blitters themselves
 * check no bounds. Strides count pixels, not bytes, and rectangles include their right and bottom
 * edges. The blend of AlphaBlit exists as scalar, SSE2 and AVX2 code that can all serve one row,
 * so a change to the rule has to be made in each. StretchBlit stands apart: it clips for itself
 * and averages source pixels.
 */
#include "ui/graphics/Blitters.h"

#include "base/Lcg.h"
#include "ui/graphics/DIBSection.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace UI {

namespace {

// The per-pixel rule of AlphaBlit when it composites. At g = 255 a source
// alpha of 255 copies the pixel as it is.
inline uint32_t AlphaPixel(uint32_t uDestination, uint32_t uSource, uint32_t uGlobal)
{
    const uint32_t uSourceAlpha = uSource >> 24;
    if (uGlobal == 255)
        return uSourceAlpha == 255 ? uSource : BlendOpaque(uDestination, uSource, uSourceAlpha);
    return BlendOpaque(uDestination, uSource, ScaleAlpha(uSourceAlpha, uGlobal));
}

// Computes x / 255, rounded down, without a division: 509 gives (509 + 1 + 1) >> 8 = 1 and 510
// gives (510 + 1 + 1) >> 8 = 2. This is exact up to 65534; the largest x passed in is below 65152.
inline __m128i Divide255Epi32(__m128i x)
{
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)), 8);
}

// Works bit by bit, so each lane of the mask must be all ones or all zeros, as the compare
// instructions leave it. SSE2 has no blend instruction for this.
inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear)
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// AlphaPixel for four pixels in 16-bit lanes.
inline __m128i AlphaBlock(__m128i destination, __m128i source, __m128i global, bool bScaled)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i sourceAlpha = _mm_srli_epi32(source, 24);
    // A 16-bit multiply is enough in 32-bit lanes: both factors are at most 255, so the product
    // fits the low half and the upper half stays zero. Adding 127 rounds to nearest: alpha 3 with
    // global 128 gives 384 + 127 = 511, and 511 / 255 is 2.
    const __m128i effective =
        bScaled ? Divide255Epi32(_mm_add_epi32(_mm_mullo_epi16(sourceAlpha, global), _mm_set1_epi32(127)))
                : sourceAlpha;
    // Copies the alpha into all four bytes of its pixel, 0x80 becoming 0x80808080, so that each
    // channel meets the same weight after unpacking.
    const __m128i spread = _mm_or_si128(effective, _mm_slli_epi32(effective, 8));
    const __m128i weights = _mm_or_si128(spread, _mm_slli_epi32(spread, 16));
    const __m128i v255 = _mm_set1_epi16(255);
    const __m128i v128 = _mm_set1_epi16(128);
    const __m128i weightLow = _mm_unpacklo_epi8(weights, zero);
    const __m128i weightHigh = _mm_unpackhi_epi8(weights, zero);
    // The sum is at most 255 * 255 + 128 = 65153, which fits 16 bits only as an unsigned number,
    // hence the logical shift.
    const __m128i low = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(source, zero), weightLow),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(destination, zero),
                                                    _mm_sub_epi16(v255, weightLow))),
                      v128),
        8);
    const __m128i high = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(source, zero), weightHigh),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(destination, zero),
                                                    _mm_sub_epi16(v255, weightHigh))),
                      v128),
        8);
    // Packing puts the two halves back in the order the unpacking split them. A blended pixel
    // comes out opaque whatever alpha the destination had.
    __m128i result = _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    // Needed because the shift divides by 256, not 255: at weight 0 a destination channel of 255
    // would come out as 65153 >> 8 = 254. Taking the old pixel also keeps its alpha. The weight
    // can be 0 for a visible source too: alpha 1 with global 100 gives 227 / 255 = 0.
    result = Select(_mm_cmpeq_epi32(effective, zero), destination, result);
    // The same loss at the other end: an opaque 255 would become 254, so opaque pixels are copied.
    // With scaling this case can't arise, as alpha 255 with global 254 gives a weight of 254.
    if (!bScaled)
        result = Select(_mm_cmpeq_epi32(sourceAlpha, _mm_set1_epi32(255)), source, result);
    return result;
}

// (s w + d (255 - w) + 128) >> 8 in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i AlphaHalf8(__m256i s, __m256i d, __m256i w, __m256i v255, __m256i v128)
{
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, w), _mm256_mullo_epi16(d, _mm256_sub_epi16(v255, w))),
                         v128),
        8);
}

// AlphaBlock for eight pixels: the same steps in each 128-bit half.
__attribute__((target("avx2"))) inline __m256i AlphaBlock8(__m256i destination, __m256i source, __m256i global,
                                                           bool bScaled)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sourceAlpha = _mm256_srli_epi32(source, 24);
    __m256i effective = sourceAlpha;
    if (bScaled) {
        const __m256i x = _mm256_add_epi32(_mm256_mullo_epi16(sourceAlpha, global), _mm256_set1_epi32(127));
        effective = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1)), _mm256_srli_epi32(x, 8)),
                                      8);
    }
    const __m256i spread = _mm256_or_si256(effective, _mm256_slli_epi32(effective, 8));
    const __m256i weights = _mm256_or_si256(spread, _mm256_slli_epi32(spread, 16));
    const __m256i v255 = _mm256_set1_epi16(255);
    const __m256i v128 = _mm256_set1_epi16(128);
    // Unpacking and packing both stay inside their 128-bit half, so the pixels return to their
    // places and no permute is needed.
    const __m256i low = AlphaHalf8(_mm256_unpacklo_epi8(source, zero), _mm256_unpacklo_epi8(destination, zero),
                                   _mm256_unpacklo_epi8(weights, zero), v255, v128);
    const __m256i high = AlphaHalf8(_mm256_unpackhi_epi8(source, zero), _mm256_unpackhi_epi8(destination, zero),
                                    _mm256_unpackhi_epi8(weights, zero), v255, v128);
    __m256i result = _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    // The instruction takes its second operand where the mask is set, the reverse of the argument
    // order of Select.
    result = _mm256_blendv_epi8(result, destination, _mm256_cmpeq_epi32(effective, zero));
    if (!bScaled)
        result = _mm256_blendv_epi8(result, source, _mm256_cmpeq_epi32(sourceAlpha, _mm256_set1_epi32(255)));
    return result;
}

// The eight-pixel blocks of a row; answers how many pixels it did.
__attribute__((target("avx2"))) int32_t AlphaRow8(const uint32_t* pFrom, uint32_t* pTo, int32_t nWidth,
                                                  uint32_t uGlobal)
{
    const bool bScaled = uGlobal != 255;
    const __m256i global = _mm256_set1_epi32(static_cast<int>(uGlobal));
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t x = 0;
    // Only whole blocks are done. With fewer than eight pixels the answer is 0 and the caller's
    // narrower loops do the work.
    for (; x + 8 <= nWidth; x += 8) {
        __m256i* pBlock = reinterpret_cast<__m256i*>(pTo + x);
        const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pFrom + x));
        // Clear blocks (the open middle of a frame image) leave the
        // destination as it is, opaque ones replace it: no blend needed.
        if (_mm256_testz_si256(from, alphas))
            continue;
        // True when all eight alphas are 255. It holds for the unscaled case alone, since a global
        // alpha below 255 still mixes opaque pixels with the destination.
        if (!bScaled && _mm256_testc_si256(from, alphas)) {
            _mm256_storeu_si256(pBlock, from);
            continue;
        }
        // Unaligned access, because the caller aligns pTo to 16 bytes and not to 32.
        _mm256_storeu_si256(pBlock, AlphaBlock8(_mm256_loadu_si256(pBlock), from, global, bScaled));
    }
    return x;
}

// Asked once at start-up. The functions marked avx2 must not run when this is false: a processor
// without these instructions would stop the program.
const bool g_bAvx2 = __builtin_cpu_supports("avx2");

void CopyRows(const uint32_t* pSource, int32_t nSourceStride, const Rect& source, uint32_t* pDestination,
              int32_t nDestinationStride, const Point& destination)
{
    const size_t uBytes = static_cast<size_t>(source.GetWidth()) * sizeof(uint32_t);
    for (int32_t y = 0; y < source.GetHeight(); ++y) {
        // The row number is widened before it is multiplied by the stride, so on a 64-bit build a
        // large image can't overflow 32 bits.
        const uint32_t* pFrom = pSource + static_cast<ptrdiff_t>(source.top + y) * nSourceStride + source.left;
        uint32_t* pTo =
            pDestination + static_cast<ptrdiff_t>(destination.y + y) * nDestinationStride + destination.x;
        // memmove, so a row that overlaps its own destination within one buffer still arrives
        // whole.
        std::memmove(pTo, pFrom, uBytes);
    }
}

// Runs the rule over every pixel pair of the two rectangles, row by row.
template <typename Rule>
void ForEachPixel(const uint32_t* pSource, int32_t nSourceStride, const Rect& source, uint32_t* pDestination,
                  int32_t nDestinationStride, const Point& destination, Rule rule)
{
    // The rule gets the destination pixel first and the source second. Pixels are visited left to
    // right and top to bottom, an order DitherBlit depends on for a repeatable noise pattern.
    const int32_t nWidth = source.GetWidth();
    for (int32_t y = 0; y < source.GetHeight(); ++y) {
        const uint32_t* pFrom = pSource + static_cast<ptrdiff_t>(source.top + y) * nSourceStride + source.left;
        uint32_t* pTo =
            pDestination + static_cast<ptrdiff_t>(destination.y + y) * nDestinationStride + destination.x;
        for (int32_t x = 0; x < nWidth; ++x)
            pTo[x] = rule(pTo[x], pFrom[x]);
    }
}

// Unlike the rule of AlphaBlit, this keeps a meaningful alpha in the destination: the larger of
// the two. From 128 up the source colour replaces the old one; below that it is blended at twice
// its alpha. Source alpha 64 over destination alpha 200 mixes at weight 128 and leaves alpha 200.
// Doubling stays in range, as 127 gives 254.
uint32_t LayerPixel(uint32_t uDestination, uint32_t uSource)
{
    const uint32_t uSourceAlpha = uSource >> 24;
    if (uSourceAlpha == 0)
        return uDestination;
    const uint32_t uAlpha = std::max(uSourceAlpha, uDestination >> 24) << 24;
    if (uSourceAlpha >= 128)
        return (uSource & 0x00FFFFFFu) | uAlpha;
    // The blend's own top byte is masked off, so that the alpha worked out above takes its place.
    return (BlendOpaque(uDestination, uSource, 2 * uSourceAlpha) & 0x00FFFFFFu) | uAlpha;
}

// Composites by source alpha with noise n in -128..127 for the rounding term.
uint32_t DitherPixel(uint32_t uDestination, uint32_t uSource, Util::Lcg& noise)
{
    const uint32_t uSourceAlpha = uSource >> 24;
    if (uSourceAlpha == 255)
        return uSource;
    if (uSourceAlpha == 0)
        return uDestination;
    // Two draws for each translucent pixel. Opaque and clear pixels have returned by now and do
    // not advance the sequence.
    const int32_t r1 = static_cast<int32_t>(noise.NextInt());
    const int32_t r2 = static_cast<int32_t>(noise.NextInt());
    int32_t n = static_cast<int32_t>(std::nearbyint(static_cast<float>((r1 - r2) * 128) * noise.GetScale()));
    // Taken as a signed byte: 128 wraps to -128.
    if (n > 127)
        n -= 256;
    const int32_t nInverse = 255 - static_cast<int32_t>(uSourceAlpha);
    uint32_t uResult = 0xFF000000u;
    for (int nShift = 0; nShift <= 16; nShift += 8) {
        const int32_t s = (uSource >> nShift) & 0xFF;
        const int32_t d = (uDestination >> nShift) & 0xFF;
        // With n in -128..127 the rounding term runs from 0 to 255, so the sum stays within
        // 0..65280 and needs no clamping. Source 201 at alpha 128 over 0 gives 25728, or 100.5 *
        // 256: a negative n yields 100, the others 101. The three channels share one n, so the
        // noise does not shift them independently.
        const int32_t c = (s * static_cast<int32_t>(uSourceAlpha) + d * nInverse + 128 + n) >> 8;
        uResult |= static_cast<uint32_t>(c & 0xFF) << nShift;
    }
    return uResult;
}

// Gives a rectangle of the same size at another place. The constructor takes left, right, top,
// bottom with inclusive edges: width 10 at x 5 spans 5 to 14.
Rect RectAt(const Point& point, const Rect& sized)
{
    return Rect(point.x, point.x + sized.GetWidth() - 1, point.y, point.y + sized.GetHeight() - 1);
}

bool HasPixels(const Native::DIBSection& section)
{
    return section.GetPixels() != nullptr && section.GetWidth() > 0 && section.GetHeight() > 0;
}

// The signature AlphaBlit, LayerBlit and DitherBlit share, which lets one clipping function serve
// all three.
typedef void (*BlitFunction)(bool, const uint32_t*, int32_t, const Rect&, uint32_t*, int32_t, const Point&,
                             uint8_t);

// Takes source by value because the clipping rewrites it. The blitter gets just a point for the
// destination, since both rectangles have the same size after clipping.
void ClipAndBlit(BlitFunction blit, bool bUseAlpha, const uint32_t* pSource, int32_t nSourceStride,
                 const Point& sourceSize, Rect source, uint32_t* pDestination, int32_t nDestinationStride,
                 const Point& destinationSize, const Point& point, uint8_t uAlpha, const checked_value<Rect>& clip)
{
    Rect destination = RectAt(point, source);
    if (!ClipBlitRects(source, destination, sourceSize.x, sourceSize.y, destinationSize, clip))
        return;
    blit(bUseAlpha, pSource, nSourceStride, source, pDestination, nDestinationStride,
         Point(destination.left, destination.top), uAlpha);
}

// A run of source indices, both ends included, so equal ends mean one pixel.
struct Span {
    int32_t nFirst;
    int32_t nLast;
};

// Source span of destination index i at scale s over a source extent m.
Span StretchSpan(int32_t i, float fScale, int32_t nExtent)
{
    // Shrinking 8 pixels to 4 has scale 2. Index 1 covers 1.0 to 3.0, which rounds to 1 and 3 and
    // is cut to 1..2. Index 0 covers -1.0 to 1.0, is clamped to 0 and 1, and is cut to 0..0.
    const float fLow = (static_cast<float>(i) - 0.5f) * fScale;
    const float fHigh = fLow + fScale;
    const int32_t nMax = nExtent - 1;
    int32_t a = std::min(nMax, std::max(0, static_cast<int32_t>(std::round(fLow))));
    int32_t b = std::min(nMax, std::max(0, static_cast<int32_t>(std::round(fHigh))));
    // Drops the end pixel that the interval covers less, as neighbouring spans would otherwise
    // share it. Here b is greater than a, so at least one index remains and neither end leaves the
    // extent.
    if (a != b) {
        if (fHigh - static_cast<float>(b) < static_cast<float>(b) - fLow)
            --b;
        else
            ++a;
    }
    return Span{a, b};
}

} // namespace

// Trims both rectangles in place to the part that can be drawn, keeping them the same size. Only
// the top left corner of the incoming destination counts; its size is taken from the source. A
// source 0..9 placed at x -3 covers -3..6, is cut to 0..6, and the source becomes 3..9.
bool ClipBlitRects(Rect& source, Rect& destination, int32_t nSourceWidth, int32_t nSourceHeight,
                   const Point& destinationSize, const checked_value<Rect>& clip)
{
    const Rect clippedSource = Rect::Intersect(source, Rect(0, nSourceWidth - 1, 0, nSourceHeight - 1));
    // What the source loses at its left or top edge moves the destination by the same amount, so
    // the remaining pixels land where they would have without clipping.
    const int32_t nLeft = destination.left + (clippedSource.left - source.left);
    const int32_t nTop = destination.top + (clippedSource.top - source.top);
    const Rect moved(nLeft, nLeft + clippedSource.GetWidth() - 1, nTop, nTop + clippedSource.GetHeight() - 1);
    Rect clippedDestination =
        Rect::Intersect(moved, Rect(0, destinationSize.x - 1, 0, destinationSize.y - 1));
    if (clip.m_bValid)
        clippedDestination = Rect::Intersect(clippedDestination, clip.m_val);
    const int32_t nSourceLeft = clippedSource.left + (clippedDestination.left - moved.left);
    const int32_t nSourceTop = clippedSource.top + (clippedDestination.top - moved.top);
    source = Rect(nSourceLeft, nSourceLeft + clippedDestination.GetWidth() - 1, nSourceTop,
                  nSourceTop + clippedDestination.GetHeight() - 1);
    destination = clippedDestination;
    // The rectangles have been overwritten even when the answer is false, so callers must test it
    // before using them.
    return !destination.IsEmpty() && destination.GetWidth() > 0 && destination.GetHeight() > 0;
}

void AlphaBlit(bool bUseAlpha, const uint32_t* pSource, int32_t nSourceStride, const Rect& source,
               uint32_t* pDestination, int32_t nDestinationStride, const Point& destination, uint8_t uAlpha)
{
    // A plain copy, source alpha included. bUseAlpha matters here alone: with a global alpha below
    // 255 the blend uses the source alpha either way.
    if (uAlpha == 255 && !bUseAlpha) {
        CopyRows(pSource, nSourceStride, source, pDestination, nDestinationStride, destination);
        return;
    }
    const uint32_t uGlobal = uAlpha;
    const bool bScaled = uGlobal != 255;
    const __m128i global = _mm_set1_epi32(static_cast<int>(uGlobal));
    const int32_t nWidth = source.GetWidth();
    for (int32_t y = 0; y < source.GetHeight(); ++y) {
        const uint32_t* pFrom = pSource + static_cast<ptrdiff_t>(source.top + y) * nSourceStride + source.left;
        uint32_t* pTo =
            pDestination + static_cast<ptrdiff_t>(destination.y + y) * nDestinationStride + destination.x;
        int32_t x = 0;
        // Single pixels until pTo is on a 16-byte boundary, which the aligned load and store below
        // require. With width 23 and pTo 8 bytes past a boundary, 2 pixels go here, 16 to AVX2, 4
        // to SSE2 and 1 to the last loop.
        for (; x < nWidth && (reinterpret_cast<uintptr_t>(pTo + x) & 15) != 0; ++x)
            pTo[x] = AlphaPixel(pTo[x], pFrom[x], uGlobal);
        // Advances by multiples of 32 bytes, so the alignment reached above still holds for the
        // four-pixel loop.
        if (g_bAvx2)
            x += AlphaRow8(pFrom + x, pTo + x, nWidth - x, uGlobal);
        for (; x + 4 <= nWidth; x += 4) {
            __m128i* pBlock = reinterpret_cast<__m128i*>(pTo + x);
            const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pFrom + x));
            _mm_store_si128(pBlock, AlphaBlock(_mm_load_si128(pBlock), from, global, bScaled));
        }
        for (; x < nWidth; ++x)
            pTo[x] = AlphaPixel(pTo[x], pFrom[x], uGlobal);
    }
}

void LayerBlit(bool bUseAlpha, const uint32_t* pSource, int32_t nSourceStride, const Rect& source,
               uint32_t* pDestination, int32_t nDestinationStride, const Point& destination, uint8_t uAlpha)
{
    // The layer rule has no place for a global alpha, so it applies only at 255 with source alpha
    // in use; other calls behave as AlphaBlit.
    if (uAlpha != 255 || !bUseAlpha) {
        AlphaBlit(bUseAlpha, pSource, nSourceStride, source, pDestination, nDestinationStride, destination, uAlpha);
        return;
    }
    ForEachPixel(pSource, nSourceStride, source, pDestination, nDestinationStride, destination, LayerPixel);
}

void DitherBlit(bool bUseAlpha, const uint32_t* pSource, int32_t nSourceStride, const Rect& source,
                uint32_t* pDestination, int32_t nDestinationStride, const Point& destination, uint8_t uAlpha)
{
    // Here 0 means no global alpha, where AlphaBlit uses 255 for that. Other values, 255 included,
    // blend by the scaled source alpha without noise.
    if (uAlpha != 0) {
        const uint32_t uGlobal = uAlpha;
        ForEachPixel(pSource, nSourceStride, source, pDestination, nDestinationStride, destination,
                     [uGlobal](uint32_t d, uint32_t s) { return BlendOpaque(d, s, ScaleAlpha(s >> 24, uGlobal)); });
        return;
    }
    if (!bUseAlpha) {
        CopyRows(pSource, nSourceStride, source, pDestination, nDestinationStride, destination);
        return;
    }
    // Reseeded for every call, so the same input dithers the same way.
    Util::Lcg noise(checked_value<unsigned>(1));
    // The generator is captured by reference because ForEachPixel takes the rule by value; the
    // noise runs on as one sequence over the whole rectangle.
    ForEachPixel(pSource, nSourceStride, source, pDestination, nDestinationStride, destination,
                 [&noise](uint32_t d, uint32_t s) { return DitherPixel(d, s, noise); });
}

// Whether source alpha counts is read from the image's own m_bAlpha; the section functions below
// take it as an argument instead.
void BlitBits(const DIBits& bits, const Rect& source, Native::DIBSection& destination, const Point& point,
              uint8_t uAlpha, const checked_value<Rect>& clip)
{
    if (bits.IsEmpty() || !HasPixels(destination))
        return;
    ClipAndBlit(AlphaBlit, bits.m_bAlpha, bits.m_pBits.get(), bits.m_nStride, bits.GetSize(), source,
                destination.GetPixels(), destination.GetStride(), destination.GetSize(), point, uAlpha, clip);
}

void BlitBitsDithered(const DIBits& bits, const Rect& source, Native::DIBSection& destination,
                      const Point& point, uint8_t uAlpha, const checked_value<Rect>& clip)
{
    if (bits.IsEmpty() || !HasPixels(destination))
        return;
    // uAlpha follows DitherBlit's meaning: pass 0, not 255, to get the dithered composite.
    ClipAndBlit(DitherBlit, bits.m_bAlpha, bits.m_pBits.get(), bits.m_nStride, bits.GetSize(), source,
                destination.GetPixels(), destination.GetStride(), destination.GetSize(), point, uAlpha, clip);
}

void BlitSection(const Native::DIBSection& source, const Point& sourceTopLeft, const Point& size,
                 Native::DIBSection& destination, const Point& point, bool bUseAlpha, uint8_t uAlpha,
                 const checked_value<Rect>& clip)
{
    if (!HasPixels(source) || !HasPixels(destination))
        return;
    // Turns a corner and a size into inclusive edges. The part lying outside the source is cut off
    // later, by ClipAndBlit.
    const Rect sourceRect(sourceTopLeft.x, sourceTopLeft.x + size.x - 1, sourceTopLeft.y,
                          sourceTopLeft.y + size.y - 1);
    ClipAndBlit(AlphaBlit, bUseAlpha, source.GetPixels(), source.GetStride(), source.GetSize(), sourceRect,
                destination.GetPixels(), destination.GetStride(), destination.GetSize(), point, uAlpha, clip);
}

void BlitSectionLayered(const Native::DIBSection& source, const Point& sourceTopLeft, const Point& size,
                        Native::DIBSection& destination, const Point& point, bool bUseAlpha, uint8_t uAlpha,
                        const checked_value<Rect>& clip)
{
    if (!HasPixels(source) || !HasPixels(destination))
        return;
    const Rect sourceRect(sourceTopLeft.x, sourceTopLeft.x + size.x - 1, sourceTopLeft.y,
                          sourceTopLeft.y + size.y - 1);
    // Differs from BlitSection in the rule alone: with source alpha and uAlpha 255 the destination
    // keeps the larger alpha instead of turning opaque.
    ClipAndBlit(LayerBlit, bUseAlpha, source.GetPixels(), source.GetStride(), source.GetSize(), sourceRect,
                destination.GetPixels(), destination.GetStride(), destination.GetSize(), point, uAlpha, clip);
}

void BlitSectionToBits(const Native::DIBSection& source, const Rect& sourceRect, DIBits& destination,
                       const Point& point, bool bUseAlpha, uint8_t uAlpha, const checked_value<Rect>& clip)
{
    if (!HasPixels(source) || destination.IsEmpty())
        return;
    // Writes pixels only; the m_bAlpha flag of the destination stays as it was, so the caller has
    // to set it if the content calls for that.
    ClipAndBlit(AlphaBlit, bUseAlpha, source.GetPixels(), source.GetStride(), source.GetSize(), sourceRect,
                destination.m_pBits.get(), destination.m_nStride, destination.GetSize(), point, uAlpha, clip);
}

void StretchBlit(const DIBits::Ptr& pSource, const Rect& source, const DIBits::Ptr& pDestination,
                 const Rect& destination)
{
    if (!pSource || !pDestination)
        return;
    // Set before the size checks, so the flag is taken over even when no pixel is written.
    pDestination->m_bAlpha = pSource->m_bAlpha;
    if (pSource->IsEmpty() || pDestination->IsEmpty())
        return;
    const DIBits& from = *pSource;
    DIBits& to = *pDestination;
    // The two rectangles are clipped independently and the scale comes from the results, so
    // cutting one changes the scale: a destination 100 wide in an image 50 wide squeezes the whole
    // source into 50 columns.
    const Rect rs = Rect::Intersect(source, Rect(0, from.m_nWidth - 1, 0, from.m_nHeight - 1));
    const Rect rd = Rect::Intersect(destination, Rect(0, to.m_nWidth - 1, 0, to.m_nHeight - 1));
    if (rs.IsEmpty() || rd.IsEmpty() || rs.GetWidth() <= 0 || rs.GetHeight() <= 0 || rd.GetWidth() <= 0 ||
        rd.GetHeight() <= 0)
        return;
    // Equal sizes need no scaling. With these arguments AlphaBlit is a plain copy, and both
    // rectangles are already inside their images.
    if (rs.GetWidth() == rd.GetWidth() && rs.GetHeight() == rd.GetHeight()) {
        AlphaBlit(false, from.m_pBits.get(), from.m_nStride, rs, to.m_pBits.get(), to.m_nStride,
                  Point(rd.left, rd.top), 255);
        return;
    }
    const float fScaleX = static_cast<float>(rs.GetWidth()) / static_cast<float>(rd.GetWidth());
    const float fScaleY = static_cast<float>(rs.GetHeight()) / static_cast<float>(rd.GetHeight());
    // The column spans are the same for each row, so they are worked out once.
    std::vector<Span> columns(rd.GetWidth());
    for (int32_t i = 0; i < rd.GetWidth(); ++i)
        columns[i] = StretchSpan(i, fScaleX, rs.GetWidth());
    for (int32_t j = 0; j < rd.GetHeight(); ++j) {
        const Span rows = StretchSpan(j, fScaleY, rs.GetHeight());
        uint32_t* pTo = to.m_pBits.get() + static_cast<ptrdiff_t>(rd.top + j) * to.m_nStride + rd.left;
        for (int32_t i = 0; i < rd.GetWidth(); ++i) {
            const Span& cols = columns[i];
            // First pixel of the box's top row at the left edge of the source rectangle; the spans
            // count from that rectangle, not from the image.
            const uint32_t* pCorner =
                from.m_pBits.get() + static_cast<ptrdiff_t>(rs.top + rows.nFirst) * from.m_nStride + rs.left;
            if (cols.nFirst == cols.nLast && rows.nFirst == rows.nLast) {
                pTo[i] = pCorner[cols.nFirst];
                continue;
            }
            uint64_t uSums[4] = {0, 0, 0, 0};
            for (int32_t y = rows.nFirst; y <= rows.nLast; ++y) {
                const uint32_t* pRow = pCorner + static_cast<ptrdiff_t>(y - rows.nFirst) * from.m_nStride;
                for (int32_t x = cols.nFirst; x <= cols.nLast; ++x)
                    for (int c = 0; c < 4; ++c)
                        uSums[c] += (pRow[x] >> (8 * c)) & 0xFF;
            }
            const uint32_t uCount = static_cast<uint32_t>((cols.nLast - cols.nFirst + 1) * (rows.nLast - rows.nFirst + 1));
            // The average is cut off, not rounded: 1 and 2 give 1.5 and are stored as 1. Alpha is
            // averaged as a fourth channel and does not weight the colours.
            const float fInverse = 1.0f / static_cast<float>(uCount);
            uint32_t uPixel = 0;
            for (int c = 0; c < 4; ++c)
                uPixel |= std::min<uint32_t>(255, static_cast<uint32_t>(static_cast<float>(uSums[c]) * fInverse))
                          << (8 * c);
            pTo[i] = uPixel;
        }
    }
}

} // namespace UI
