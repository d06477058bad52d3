/*
 * Makes, copies, crops, recolours, mirrors and turns 32-bit bitmaps, and changes the colours of
 * raw pixel rows in place. The functions that return a bitmap build a fresh pixel array through
 * Create or a copying constructor, so the source stays as it was; Tint writes into the bitmap it
 * is given. The row functions at the end take a bare pointer and a stride in pixels, run vector
 * steps over as much of a row as fits, and finish it with narrower steps that give the same
 * values. The AVX2 helpers may run only when g_bAvx2 is true.
 */
#include "ui/graphics/DIBits.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace UI {

namespace {

// Multiplies by the stride, so row padding is counted too. A stride or height of 0 or less gives 0
// instead of turning into a huge unsigned number.
size_t PixelCount(int32_t nStride, int32_t nHeight)
{
    if (nStride <= 0 || nHeight <= 0)
        return 0;
    return static_cast<size_t>(nStride) * static_cast<size_t>(nHeight);
}

boost::shared_array<uint32_t> NewPixels(size_t uCount)
{
    return boost::shared_array<uint32_t>(new uint32_t[uCount]);
}

// Scales red, green and blue apart and sets the alpha byte to 255. A channel of 200 at factor 128
// gives 25600, and (25600 + 1 + 100) >> 8 is 100.
uint32_t ScalePixel(uint32_t uPixel, uint32_t uFactor)
{
    const uint32_t uRed = DivideBy255(((uPixel >> 16) & 0xFF) * uFactor);
    const uint32_t uGreen = DivideBy255(((uPixel >> 8) & 0xFF) * uFactor);
    const uint32_t uBlue = DivideBy255((uPixel & 0xFF) * uFactor);
    return 0xFF000000u | (uRed << 16) | (uGreen << 8) | uBlue;
}

// Four pixels in 16-bit lanes: floor(x * f / 255) as (t + 1 + (t >> 8)) >> 8.
__m128i ScaleHalf(__m128i pixels16, __m128i factor)
{
    // Unsigned 16-bit lanes are just wide enough: the largest product, 255 * 255 = 65025, gains 1
    // and 254 to reach 65280, which shifts down to 255 without wrapping.
    const __m128i product = _mm_mullo_epi16(pixels16, factor);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(product, _mm_set1_epi16(1)), _mm_srli_epi16(product, 8));
    return _mm_srli_epi16(sum, 8);
}

// The same in eight pixels: the unpacks and the pack keep to their 128-bit
// lanes, so the pixels stay in order.
__attribute__((target("avx2"))) inline __m256i ScaleHalf8(__m256i pixels16, __m256i factor)
{
    const __m256i product = _mm256_mullo_epi16(pixels16, factor);
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(product, _mm256_set1_epi16(1)), _mm256_srli_epi16(product, 8));
    return _mm256_srli_epi16(sum, 8);
}

// Works in whole groups of eight and returns how many pixels it did: a width of 21 returns 16, and
// the caller must finish the other five. A width below 8 returns 0 and touches nothing.
__attribute__((target("avx2"))) int32_t AddRow8(uint32_t* pPixels, int32_t nWidth, uint32_t uColor)
{
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(uColor & 0x00FFFFFFu));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t x = 0;
    for (; x + 8 <= nWidth; x += 8) {
        __m256i* pBlock = reinterpret_cast<__m256i*>(pPixels + x);
        _mm256_storeu_si256(pBlock, _mm256_or_si256(_mm256_adds_epu8(_mm256_loadu_si256(pBlock), colour), opaque));
    }
    return x;
}

// ScaleHalf8 on eight pixels at a time, then the colour added with
// saturation (none when it is 0).
__attribute__((target("avx2"))) int32_t ScaleAddRow8(uint32_t* pPixels, int32_t nWidth, uint8_t uFactor,
                                                     uint32_t uColor)
{
    const __m256i factor = _mm256_set1_epi16(uFactor);
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(uColor & 0x00FFFFFFu));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int32_t x = 0;
    for (; x + 8 <= nWidth; x += 8) {
        __m256i* pBlock = reinterpret_cast<__m256i*>(pPixels + x);
        const __m256i pixels = _mm256_loadu_si256(pBlock);
        // Bytes are widened to 16 bits before the multiplication, because a product does not fit
        // in a byte; the pack below narrows the results, which never exceed 255.
        const __m256i low = ScaleHalf8(_mm256_unpacklo_epi8(pixels, zero), factor);
        const __m256i high = ScaleHalf8(_mm256_unpackhi_epi8(pixels, zero), factor);
        const __m256i scaled = _mm256_packus_epi16(low, high);
        _mm256_storeu_si256(pBlock, _mm256_or_si256(_mm256_adds_epu8(scaled, colour), opaque));
    }
    return x;
}

// ScalePixel, then the colour added with saturation, for one pixel: red
// and blue side by side in 16-bit halves of a word (a product stays below
// 65281, so no half carries into the other), green on its own.
uint32_t ScaleAddPixel(uint32_t uPixel, uint32_t uFactor, uint32_t uColor)
{
    const uint32_t uRedBlue = (uPixel & 0x00FF00FFu) * uFactor;
    const uint32_t uGreen = ((uPixel >> 8) & 0xFFu) * uFactor;
    const uint32_t uScaledRedBlue = ((uRedBlue + 0x00010001u + ((uRedBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    const uint32_t uScaledGreen = (uGreen + 1 + (uGreen >> 8)) >> 8;
    uint32_t uSum = uScaledRedBlue + (uColor & 0x00FF00FFu);
    // A channel that passed 255 has left a bit just above its byte. Subtracting that bit shifted
    // down by 8 turns it into 0xFF over the channel: blue 200 + 100 is 0x12C, the carry 0x100
    // becomes 0xFF, and the OR and the mask leave 255.
    const uint32_t uCarries = uSum & 0x01000100u;
    uSum = (uSum | (uCarries - (uCarries >> 8))) & 0x00FF00FFu;
    const uint32_t uGreenSum = std::min(255u, uScaledGreen + ((uColor >> 8) & 0xFFu));
    return 0xFF000000u | uSum | (uGreenSum << 8);
}

// Translucent fills cover a spectrum's whole area on every tick.
const bool g_bAvx2 = __builtin_cpu_supports("avx2");

} // namespace

DIBits::DIBits() : m_nStride(0), m_nWidth(-1), m_nHeight(-1), m_bAlpha(false) {}

// Copies the array by stride, padding included, and so keeps the row layout. Copying a bitmap
// without pixels allocates a zero-length array, so m_pBits alone does not tell that the copy is
// empty; IsEmpty also looks at the size.
DIBits::DIBits(const DIBits& other)
    : m_nStride(other.m_nStride), m_nWidth(other.m_nWidth), m_nHeight(other.m_nHeight), m_bAlpha(other.m_bAlpha)
{
    const size_t uCount = PixelCount(m_nStride, m_nHeight);
    m_pBits = NewPixels(uCount);
    if (other.m_pBits && uCount > 0)
        std::memcpy(m_pBits.get(), other.m_pBits.get(), uCount * sizeof(uint32_t));
}

// Starts from the empty bitmap, so a rectangle that misses the source leaves size -1 x -1.
// Rectangle edges are inclusive: columns 8 to 12 of a source 10 wide are cut to 8 and 9. The rows
// are packed, with the stride equal to the cut width whatever the source's stride is.
DIBits::DIBits(const DIBits& source, const Rect& rect) : DIBits()
{
    const Rect visible = Rect::Intersect(rect, Rect(0, source.m_nWidth - 1, 0, source.m_nHeight - 1));
    if (visible.IsEmpty() || !source.m_pBits)
        return;
    m_nWidth = m_nStride = visible.GetWidth();
    m_nHeight = visible.GetHeight();
    m_bAlpha = source.m_bAlpha;
    m_pBits = NewPixels(PixelCount(m_nStride, m_nHeight));
    for (int32_t y = 0; y < m_nHeight; ++y) {
        const uint32_t* pRow =
            source.m_pBits.get() + static_cast<size_t>(visible.top + y) * source.m_nStride + visible.left;
        std::memcpy(m_pBits.get() + static_cast<size_t>(y) * m_nStride, pRow, m_nWidth * sizeof(uint32_t));
    }
}

DIBits::~DIBits() = default;

DIBits::Ptr DIBits::Create(const Point& size, checked_value<uint32_t> fill)
{
    Ptr pBits(new DIBits());
    if (size.x < 0 || size.y < 0)
        return pBits;
    pBits->m_nWidth = pBits->m_nStride = size.x;
    pBits->m_nHeight = size.y;
    const size_t uCount = PixelCount(size.x, size.y);
    // A size with a zero side still gets an array, of length zero, and keeps that size, unlike the
    // negative case above.
    pBits->m_pBits = NewPixels(uCount);
    if (fill.m_bValid)
        std::fill_n(pBits->m_pBits.get(), uCount, fill.m_val);
    return pBits;
}

DIBits::Ptr DIBits::Clone(const DIBits& source)
{
    return Ptr(new DIBits(source));
}

DIBits::Ptr DIBits::Crop(const DIBits& source, const Rect& rect)
{
    return Ptr(new DIBits(source, rect));
}

void DIBits::Tint(DIBits& bits, uint32_t uColor)
{
    if (bits.m_nWidth < 1 || bits.m_nHeight < 1 || !bits.m_pBits)
        return;
    uint32_t* pPixel = bits.m_pBits.get();
    const size_t uCount = static_cast<size_t>(bits.m_nWidth) * static_cast<size_t>(bits.m_nHeight);
    const uint32_t uRGB = uColor & 0x00FFFFFFu;
    for (size_t i = 0; i < uCount; ++i)
        pPixel[i] = (pPixel[i] & 0xFF000000u) | uRGB;
}

// The colour goes into a deep copy, so a bitmap shared with other users keeps its own pixels.
DIBits DIBits::Tinted(const DIBits& bits, uint32_t uColor)
{
    DIBits copy(bits);
    Tint(copy, uColor);
    return copy;
}

// A null pointer comes back as null. The clone supplies size, stride and alpha flag; its rows are
// then overwritten from the original, never from itself, so no row is read after it has been
// changed.
DIBits::Ptr DIBits::Mirrored(const Ptr& pBits, bool bHorizontal, bool bVertical)
{
    if (!pBits)
        return pBits;
    Ptr pCopy = Clone(*pBits);
    if ((!bHorizontal && !bVertical) || pCopy->IsEmpty() || !pBits->m_pBits)
        return pCopy;
    const int32_t nWidth = pBits->m_nWidth;
    for (int32_t y = 0; y < pBits->m_nHeight; ++y) {
        const int32_t nSourceRow = bVertical ? pBits->m_nHeight - 1 - y : y;
        const uint32_t* pSource = pBits->m_pBits.get() + static_cast<size_t>(nSourceRow) * pBits->m_nStride;
        uint32_t* pDestination = pCopy->m_pBits.get() + static_cast<size_t>(y) * pCopy->m_nStride;
        if (bHorizontal)
            std::reverse_copy(pSource, pSource + nWidth, pDestination);
        else
            std::memcpy(pDestination, pSource, nWidth * sizeof(uint32_t));
    }
    return pCopy;
}

// Width and height change places. For a source 3 wide and 2 high, the top left pixel of the result
// comes from the source's (0, 1) when turning clockwise and from (2, 0) when turning
// counterclockwise.
DIBits::Ptr DIBits::Rotated(const Ptr& pBits, bool bCounterClockwise)
{
    if (!pBits)
        return pBits;
    const DIBits& source = *pBits;
    Point size(source.m_nHeight, source.m_nWidth);
    if (size.x < 1 || size.y < 1)
        size = Point(1, 1);
    // The black fill is what remains visible when the source is empty; otherwise the loops below
    // write every pixel. Create makes the stride equal to the width, which the row address below
    // relies on.
    Ptr pRotated = Create(size, checked_value<uint32_t>(0xFF000000u));
    pRotated->m_bAlpha = source.m_bAlpha;
    if (source.IsEmpty())
        return pRotated;
    for (int32_t y = 0; y < size.y; ++y) {
        uint32_t* pRow = pRotated->m_pBits.get() + static_cast<size_t>(y) * size.x;
        for (int32_t x = 0; x < size.x; ++x) {
            const int32_t nSourceX = bCounterClockwise ? source.m_nWidth - 1 - y : y;
            const int32_t nSourceY = bCounterClockwise ? x : source.m_nHeight - 1 - x;
            pRow[x] = source.m_pBits[static_cast<size_t>(nSourceY) * source.m_nStride + nSourceX];
        }
    }
    return pRotated;
}

void ScaleColours(uint8_t uFactor, uint32_t* pPixels, int32_t nStride, int32_t nWidth, int32_t nHeight)
{
    const __m128i factor = _mm_set1_epi16(uFactor);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (int32_t y = 0; y < nHeight; ++y) {
        uint32_t* pPixel = pPixels + static_cast<ptrdiff_t>(y) * nStride;
        // A negative width is treated as 0, so that the end never lies before the start of the
        // row.
        uint32_t* const pEnd = pPixel + (nWidth > 0 ? nWidth : 0);
        if (g_bAvx2)
            pPixel += ScaleAddRow8(pPixel, nWidth, uFactor, 0);
        // The four-pixel loop uses aligned loads and stores, which fault on an address that is not
        // a multiple of 16. Single pixels, at most three, are done first to reach one, and this is
        // worked out afresh for each row because the stride may shift the alignment.
        while (pPixel < pEnd && (reinterpret_cast<uintptr_t>(pPixel) & 15) != 0) {
            *pPixel = ScalePixel(*pPixel, uFactor);
            ++pPixel;
        }
        for (; pEnd - pPixel >= 4; pPixel += 4) {
            const __m128i pixels = _mm_load_si128(reinterpret_cast<const __m128i*>(pPixel));
            const __m128i low = ScaleHalf(_mm_unpacklo_epi8(pixels, zero), factor);
            const __m128i high = ScaleHalf(_mm_unpackhi_epi8(pixels, zero), factor);
            _mm_store_si128(reinterpret_cast<__m128i*>(pPixel), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
        }
        for (; pPixel < pEnd; ++pPixel)
            *pPixel = ScalePixel(*pPixel, uFactor);
    }
}

// The added colour has its alpha byte cleared, and the alpha of each result is forced to 255.
// Channels saturate one by one: 0xF0 + 0x20 stays at 0xFF and carries nothing into its neighbour.
void AddColourSaturated(uint32_t uColor, uint32_t* pPixels, int32_t nStride, int32_t nWidth, int32_t nHeight)
{
    const __m128i colour = _mm_set1_epi32(static_cast<int>(uColor & 0x00FFFFFFu));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int32_t y = 0; y < nHeight; ++y) {
        uint32_t* pPixel = pPixels + static_cast<ptrdiff_t>(y) * nStride;
        int32_t x = g_bAvx2 ? AddRow8(pPixel, nWidth, uColor) : 0;
        for (; x + 4 <= nWidth; x += 4) {
            __m128i* pBlock = reinterpret_cast<__m128i*>(pPixel + x);
            _mm_storeu_si128(pBlock, _mm_or_si128(_mm_adds_epu8(_mm_loadu_si128(pBlock), colour), opaque));
        }
        for (; x < nWidth; ++x) {
            // The last pixels go through the same saturating instruction, one at a time in the
            // lowest lane, so they match the vector part exactly without reading past the row.
            const __m128i one = _mm_cvtsi32_si128(static_cast<int>(pPixel[x]));
            pPixel[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_or_si128(_mm_adds_epu8(one, colour), opaque)));
        }
    }
}

void ScaleAndAddColour(uint8_t uFactor, uint32_t uColor, uint32_t* pPixels, int32_t nStride, int32_t nWidth,
                       int32_t nHeight)
{
    // A column narrower than a vector (a spectrum's range lines) goes pixel
    // by pixel without the vector loop's setup on every row.
    const bool bVector = g_bAvx2 && nWidth >= 8;
    for (int32_t y = 0; y < nHeight; ++y) {
        uint32_t* pRow = pPixels + static_cast<ptrdiff_t>(y) * nStride;
        // The scalar loop takes over at the pixel where the vector part stopped, or does the whole
        // row when that part is not used. Both scale first and add afterwards; the other order
        // would give darker results.
        int32_t x = bVector ? ScaleAddRow8(pRow, nWidth, uFactor, uColor) : 0;
        for (; x < nWidth; ++x)
            pRow[x] = ScaleAddPixel(pRow[x], uFactor, uColor);
    }
}

} // namespace UI
