#include "ui/graphics/Images.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

namespace UI {

namespace {

// Pictures larger than this are refused before any pixel memory is taken:
// the editor's own are far smaller, and a damaged header must not make us
// allocate gigabytes.
const uint32_t kMaxSide = 16384;
const uint64_t kMaxPixels = uint64_t(1) << 24;

struct ReadSource {
    const unsigned char* m_pData;
    uint32_t m_uSize;
    uint32_t m_uPosition;
};

// What the libpng pass leaves behind. It lives outside the setjmp region,
// so the buffers are still known (and freed) after a libpng error.
struct RawImage {
    ReadSource m_source;
    unsigned char* m_pPixels;
    png_bytep* m_ppRows;
    uint32_t m_uWidth;
    uint32_t m_uHeight;
    int m_nColorType;
    int m_nBitDepth;
};

void ReadFromMemory(png_structp pPng, png_bytep pOut, png_size_t uLength)
{
    ReadSource* pSource = static_cast<ReadSource*>(png_get_io_ptr(pPng));
    if (pSource->m_uSize - pSource->m_uPosition < uLength)
        png_error(pPng, "pngReadFunction: Too many bytes requested");
    std::memcpy(pOut, pSource->m_pData + pSource->m_uPosition, uLength);
    pSource->m_uPosition += static_cast<uint32_t>(uLength);
}

// Errors return to the setjmp below without printing; broken pictures are
// expected input here and are simply not shown.
void OnError(png_structp pPng, png_const_charp)
{
    png_longjmp(pPng, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The whole libpng conversation. Only plain C data lives in this frame, so
// the longjmp of a libpng error skips no destructor.
bool ReadRaw(RawImage* pImage)
{
    png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (pPng == nullptr)
        return false;
    png_infop pInfo = png_create_info_struct(pPng);
    if (pInfo == nullptr) {
        png_destroy_read_struct(&pPng, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(pPng))) {
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        return false;
    }
    png_set_read_fn(pPng, &pImage->m_source, ReadFromMemory);
    png_set_user_limits(pPng, kMaxSide, kMaxSide);
    png_read_info(pPng, pInfo);
    const uint32_t uWidth = png_get_image_width(pPng, pInfo);
    const uint32_t uHeight = png_get_image_height(pPng, pInfo);
    if (uWidth == 0 || uHeight == 0 || uint64_t(uWidth) * uHeight > kMaxPixels)
        png_error(pPng, "image too large");
    png_set_palette_to_rgb(pPng);
    png_set_expand_gray_1_2_4_to_8(pPng);
    png_set_tRNS_to_alpha(pPng);
    png_set_strip_16(pPng);
    png_set_interlace_handling(pPng);
    png_read_update_info(pPng, pInfo);
    const png_size_t uRowBytes = png_get_rowbytes(pPng, pInfo);
    pImage->m_pPixels = static_cast<unsigned char*>(std::malloc(uRowBytes * uHeight));
    pImage->m_ppRows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * uHeight));
    if (pImage->m_pPixels == nullptr || pImage->m_ppRows == nullptr)
        png_error(pPng, "out of memory");
    for (uint32_t y = 0; y < uHeight; ++y)
        pImage->m_ppRows[y] = pImage->m_pPixels + uRowBytes * y;
    png_read_image(pPng, pImage->m_ppRows);
    png_read_end(pPng, pInfo);
    pImage->m_uWidth = uWidth;
    pImage->m_uHeight = uHeight;
    pImage->m_nColorType = png_get_color_type(pPng, pInfo);
    pImage->m_nBitDepth = png_get_bit_depth(pPng, pInfo);
    png_destroy_read_struct(&pPng, &pInfo, nullptr);
    return true;
}

DIBits::Ptr ConvertRows(const RawImage& image)
{
    if (image.m_nBitDepth != 8)
        return DIBits::Ptr();
    int nChannels;
    switch (image.m_nColorType) {
    case PNG_COLOR_TYPE_RGB: nChannels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: nChannels = 4; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: nChannels = 2; break;
    case PNG_COLOR_TYPE_GRAY: nChannels = 1; break;
    default: return DIBits::Ptr();
    }
    DIBits::Ptr pBits =
        DIBits::Create(Point(static_cast<int32_t>(image.m_uWidth), static_cast<int32_t>(image.m_uHeight)));
    bool bAlpha = false;
    for (uint32_t y = 0; y < image.m_uHeight; ++y) {
        const unsigned char* p = image.m_ppRows[y];
        uint32_t* pOut = pBits->m_pBits.get() + static_cast<size_t>(y) * image.m_uWidth;
        for (uint32_t x = 0; x < image.m_uWidth; ++x, p += nChannels) {
            uint32_t uAlpha = 255;
            uint32_t uRGB;
            if (nChannels >= 3) {
                uRGB = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                if (nChannels == 4)
                    uAlpha = p[3];
            } else {
                uRGB = uint32_t(p[0]) * 0x010101u;
                if (nChannels == 2)
                    uAlpha = p[1];
            }
            bAlpha = bAlpha || uAlpha < 255;
            pOut[x] = (uAlpha << 24) | uRGB;
        }
    }
    pBits->m_bAlpha = bAlpha;
    return pBits;
}

void ApplyGamma(DIBits& bits, float fGamma)
{
    // -100 gives the exponent 1.4 (darker), 100 gives 0.6 (brighter); values
    // beyond extrapolate the same line, and the table saturates.
    const float fExponent = 1.4f - (fGamma - (-100.0f)) / (100.0f - (-100.0f)) * 0.8f;
    uint32_t uTable[256];
    for (int i = 0; i < 256; ++i) {
        const float fValue = std::pow(static_cast<float>(i) / 255.0f, fExponent) * 255.0f + 0.5f;
        uTable[i] = fValue >= 255.0f ? 255u : fValue > 0.0f ? static_cast<uint32_t>(fValue) : 0u;
    }
    uint32_t* pPixel = bits.m_pBits.get();
    const size_t uCount = static_cast<size_t>(bits.m_nWidth) * static_cast<size_t>(bits.m_nHeight);
    for (size_t i = 0; i < uCount; ++i) {
        const uint32_t u = pPixel[i];
        pPixel[i] = (u & 0xFF000000u) | (uTable[(u >> 16) & 0xFF] << 16) | (uTable[(u >> 8) & 0xFF] << 8) |
                    uTable[u & 0xFF];
    }
}

} // namespace

DIBits::Ptr DecodePNG(uint32_t uSize, const unsigned char* pData, float fGamma)
{
    if (pData == nullptr)
        return DIBits::Ptr();
    RawImage image = {{pData, uSize, 0}, nullptr, nullptr, 0, 0, 0, 0};
    DIBits::Ptr pBits;
    if (ReadRaw(&image)) {
        try {
            pBits = ConvertRows(image);
        } catch (const std::bad_alloc&) {
            // Freed below like any other failure.
        }
    }
    std::free(image.m_ppRows);
    std::free(image.m_pPixels);
    // A NaN gamma asks for nothing sensible: the samples stay as stored.
    if (pBits && fGamma != 0.0f && !std::isnan(fGamma))
        ApplyGamma(*pBits, fGamma);
    return pBits;
}

} // namespace UI
