/*
 * Writes small PNGs with libpng from chosen samples, decodes them with DecodePNG and compares the
 * pixels as 32-bit ARGB values. A fixture describes the picture, Encode turns it into bytes in
 * memory, and those go straight to the decoder or into an override folder, from which they are
 * loaded by resource name. The named tests then cover the shared image cache and StretchableBits,
 * which renders a framed picture at new sizes. Failure to decode shows as a null pointer
 * throughout.
 */
#include "ui/graphics/Images.h"

#include "support/ResourceOverrideFolder.h"
#include "ui/graphics/StretchableBits.h"

#include <gtest/gtest.h>
#include <png.h>

#include <boost/weak_ptr.hpp>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace UI;

namespace {

// A PNG written with libpng from samples the test chooses.
struct PngFixture {
    // The samples must already be packed to the bit depth: eight 1-bit pixels are one byte, and a
    // 16-bit sample is two bytes with the high one first.
    PngFixture(uint32_t w, uint32_t h, int nType, int nDepth, std::vector<uint8_t> packed)
        : uWidth(w), uHeight(h), nColorType(nType), nBitDepth(nDepth), samples(std::move(packed))
    {
    }

    uint32_t uWidth;
    uint32_t uHeight;
    int nColorType;
    int nBitDepth;
    std::vector<uint8_t> samples; // packed rows as libpng takes them
    std::vector<png_color> palette;
    // May be shorter than the palette; the entries beyond it count as opaque.
    std::vector<png_byte> paletteAlpha;
    // A flag of its own, because 0 is a valid grey to make transparent.
    bool bGreyKey = false;
    uint16_t uGreyKey = 0;
    bool bInterlaced = false;
    // 0 writes no gamma chunk at all.
    double dGamma = 0.0;
};

// libpng calls this with each piece of output; the pointer given to png_set_write_fn comes back as
// the vector to append to.
void AppendBytes(png_structp pPng, png_bytep pData, png_size_t uLength)
{
    std::vector<uint8_t>* pOut = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(pPng));
    pOut->insert(pOut->end(), pData, pData + uLength);
}

// Does nothing, as memory needs no flushing, but it has to be there: given null, libpng would use
// its default, which treats the output pointer as a FILE.
void Flush(png_structp) {}

// Plain C data only in this frame: libpng's errors longjmp here.
bool WriteRaw(const PngFixture* pFixture, std::vector<uint8_t>* pOut, png_bytep* ppRows)
{
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    // Returns 0 when first reached. If a later libpng call fails, control comes back here with a
    // nonzero value, the structures are freed and the caller gets false.
    if (setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        return false;
    }
    png_set_write_fn(pPng, pOut, AppendBytes, Flush);
    png_set_IHDR(pPng, pInfo, pFixture->uWidth, pFixture->uHeight, pFixture->nBitDepth, pFixture->nColorType,
                 pFixture->bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!pFixture->palette.empty())
        png_set_PLTE(pPng, pInfo, pFixture->palette.data(), static_cast<int>(pFixture->palette.size()));
    // For a palette the tRNS chunk is a list of alphas, one per entry; for grey, just below, it is
    // a single value that becomes transparent.
    if (!pFixture->paletteAlpha.empty())
        png_set_tRNS(pPng, pInfo, pFixture->paletteAlpha.data(), static_cast<int>(pFixture->paletteAlpha.size()), nullptr);
    if (pFixture->bGreyKey) {
        png_color_16 key = {};
        key.gray = pFixture->uGreyKey;
        png_set_tRNS(pPng, pInfo, nullptr, 0, &key);
    }
    if (pFixture->dGamma > 0.0)
        png_set_gAMA(pPng, pInfo, pFixture->dGamma);
    // The rows must be set before png_write_png, which writes header, pixels and end in one go and
    // also splits an interlaced image into its passes.
    png_set_rows(pPng, pInfo, ppRows);
    png_write_png(pPng, pInfo, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return true;
}

std::vector<uint8_t> Encode(const PngFixture& fixture)
{
    // Rows are of equal length, so the row size follows from the total: 48 bytes over 4 rows is
    // 12, or four RGB pixels.
    const size_t uRowBytes = fixture.samples.size() / fixture.uHeight;
    std::vector<png_bytep> rows(fixture.uHeight);
    // libpng's row type isn't const, though writing without transforms just reads the samples.
    for (uint32_t y = 0; y < fixture.uHeight; ++y)
        rows[y] = const_cast<png_bytep>(fixture.samples.data() + y * uRowBytes);
    std::vector<uint8_t> out;
    EXPECT_TRUE(WriteRaw(&fixture, &out, rows.data()));
    return out;
}

DIBits::Ptr Decode(const std::vector<uint8_t>& data, float fGamma = 0.0f)
{
    return DecodePNG(static_cast<uint32_t>(data.size()), data.data(), fGamma);
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

void ExpectPixels(const DIBits::Ptr& pBits, uint32_t uWidth, uint32_t uHeight, const std::vector<uint32_t>& want,
                  bool bAlpha)
{
    // A failed ASSERT leaves this helper before the null pointer is used; the calling test carries
    // on.
    ASSERT_TRUE(pBits);
    ASSERT_EQ(pBits->GetSize(), Point(uWidth, uHeight));
    // The stride counts pixels. As it equals the width, the rows lie back to back and the wanted
    // pixels can be compared by one running index.
    EXPECT_EQ(pBits->m_nStride, static_cast<int32_t>(uWidth));
    EXPECT_EQ(pBits->m_bAlpha, bAlpha);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(pBits->m_pBits[i], want[i]) << "pixel " << i;
}

} // namespace

TEST(DecodePNG, EveryColourType)
{
    // 8-bit RGB and RGBA.
    PngFixture rgb{2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 200, 100, 0}};
    ExpectPixels(Decode(Encode(rgb)), 2, 1, {Argb(255, 10, 20, 30), Argb(255, 200, 100, 0)}, false);
    PngFixture rgba{2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 255, 4, 5, 6, 7}};
    ExpectPixels(Decode(Encode(rgba)), 2, 1, {Argb(255, 1, 2, 3), Argb(7, 4, 5, 6)}, true);
    PngFixture opaqueRgba{1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 255}};
    // The file has an alpha channel, but its one pixel is opaque, so the flag is false: it follows
    // the pixels and not the file's format.
    ExpectPixels(Decode(Encode(opaqueRgba)), 1, 1, {Argb(255, 1, 2, 3)}, false);

    // Grey of 1, 2, 4 and 8 bits, and grey with alpha.
    PngFixture grey1{8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}};
    // 0xA0 is 1010 0000 and the highest bit is the leftmost pixel, so the first and third pixels
    // are white.
    ExpectPixels(Decode(Encode(grey1)), 8, 1,
                 {Argb(255, 255, 255, 255), 0xFF000000u, Argb(255, 255, 255, 255), 0xFF000000u, 0xFF000000u,
                  0xFF000000u, 0xFF000000u, 0xFF000000u},
                 false);
    PngFixture grey2{4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}};
    // 0x1B holds the values 0, 1, 2, 3 in two bits each. Scaled by 85 they become 0, 85, 170 and
    // 255.
    ExpectPixels(Decode(Encode(grey2)), 4, 1,
                 {0xFF000000u, Argb(255, 85, 85, 85), Argb(255, 170, 170, 170), Argb(255, 255, 255, 255)}, false);
    PngFixture grey4{2, 1, PNG_COLOR_TYPE_GRAY, 4, {0x3F}};
    // Four-bit values are scaled by 17: 3 gives 51 and 15 gives 255.
    ExpectPixels(Decode(Encode(grey4)), 2, 1, {Argb(255, 51, 51, 51), Argb(255, 255, 255, 255)}, false);
    PngFixture grey8{1, 1, PNG_COLOR_TYPE_GRAY, 8, {77}};
    ExpectPixels(Decode(Encode(grey8)), 1, 1, {Argb(255, 77, 77, 77)}, false);
    PngFixture greyAlpha{2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 0, 200, 255}};
    // The pixel with alpha 0 keeps its grey of 9, so colours are neither multiplied by alpha nor
    // cleared.
    ExpectPixels(Decode(Encode(greyAlpha)), 2, 1, {Argb(0, 9, 9, 9), Argb(255, 200, 200, 200)}, true);

    // A palette comes out as RGB, or RGB with alpha under a tRNS chunk.
    PngFixture palette{3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}};
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ExpectPixels(Decode(Encode(palette)), 3, 1, {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255)},
                 false);
    // Two alphas for three colours: red gets 128, green 255, and blue is left opaque.
    palette.paletteAlpha = {128, 255};
    ExpectPixels(Decode(Encode(palette)), 3, 1, {Argb(128, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255)},
                 true);
}

TEST(DecodePNG, GreyWithTransparencyChunkGetsAlpha)
{
    PngFixture grey{3, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 50, 90}};
    grey.bGreyKey = true;
    grey.uGreyKey = 50;
    // The pixel that equals the key gets alpha 0 but keeps its colour of 50.
    ExpectPixels(Decode(Encode(grey)), 3, 1, {Argb(255, 10, 10, 10), Argb(0, 50, 50, 50), Argb(255, 90, 90, 90)},
                 true);
}

TEST(DecodePNG, SixteenBitSamplesKeepTheirHighBytes)
{
    PngFixture rgb16{1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0xFF, 0xAB, 0x01, 0x80, 0x80}};
    // The low byte is dropped, not rounded: 0x12FF gives 0x12, where rounding would give 0x13.
    ExpectPixels(Decode(Encode(rgb16)), 1, 1, {Argb(255, 0x12, 0xAB, 0x80)}, false);
    PngFixture greyAlpha16{1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0xFF, 0x7F, 0xFF}};
    ExpectPixels(Decode(Encode(greyAlpha16)), 1, 1, {Argb(0x7F, 0x40, 0x40, 0x40)}, true);
}

TEST(DecodePNG, GammaChunkLeavesSamplesAsStored)
{
    PngFixture rgb{2, 1, PNG_COLOR_TYPE_RGB, 8, {64, 128, 192, 1, 2, 250}};
    rgb.dGamma = 1.0 / 2.2;
    ExpectPixels(Decode(Encode(rgb)), 2, 1, {Argb(255, 64, 128, 192), Argb(255, 1, 2, 250)}, false);
    // A gamma of 1.0 marks the samples as linear. A decoder that corrected them for a 2.2 screen
    // would turn 64 into about 136, so this shows that the chunk is ignored.
    rgb.dGamma = 1.0;
    ExpectPixels(Decode(Encode(rgb)), 2, 1, {Argb(255, 64, 128, 192), Argb(255, 1, 2, 250)}, false);
}

TEST(DecodePNG, InterlacedImagesDecodeWhole)
{
    // Nine by nine reaches past the 8 x 8 block that Adam7 interlacing works in, so the passes
    // have uneven sizes.
    PngFixture rgba{9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}};
    std::vector<uint32_t> want;
    for (uint32_t i = 0; i < 81; ++i) {
        // With i up to 80 no value passes 255, so nothing wraps. Red is i itself, which makes
        // every pixel different, and a misplaced one shows.
        const uint8_t pixel[4] = {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i), uint8_t(i % 2 ? 255 : 3 * i)};
        rgba.samples.insert(rgba.samples.end(), pixel, pixel + 4);
        want.push_back(Argb(pixel[3], pixel[0], pixel[1], pixel[2]));
    }
    rgba.bInterlaced = true;
    ExpectPixels(Decode(Encode(rgba)), 9, 9, want, true);
}

TEST(DecodePNG, BrokenDataGivesNoImage)
{
    PngFixture rgb{4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 99)};
    const std::vector<uint8_t> data = Encode(rgb);
    ASSERT_TRUE(Decode(data));
    // No bytes at all, the signature alone, a cut inside the header chunk, half the file, and a
    // file that lacks just its last byte.
    for (size_t uLength : {size_t(0), size_t(8), size_t(30), data.size() / 2, data.size() - 1}) {
        SCOPED_TRACE(uLength);
        EXPECT_FALSE(DecodePNG(static_cast<uint32_t>(uLength), data.data(), 0.0f));
    }
    std::vector<uint8_t> corrupt = data;
    // The header chunk ends at byte 33, so byte 40 is the last letter of the name of the pixel
    // chunk that follows, and the decoder meets a chunk with a broken name.
    corrupt[40] ^= 0x55;
    EXPECT_FALSE(Decode(corrupt));
    EXPECT_FALSE(DecodePNG(10, nullptr, 0.0f));

    // A header claiming a huge picture is refused before pixels are taken.
    PngFixture big{1, 1, PNG_COLOR_TYPE_GRAY, 8, {1}};
    std::vector<uint8_t> huge = Encode(big);
    // Width and height sit at bytes 16 and 20, highest byte first. 0x3FFF is 16383 each way, about
    // 268 million pixels.
    huge[16] = 0x00, huge[17] = 0x00, huge[18] = 0x3F, huge[19] = 0xFF;
    huge[20] = 0x00, huge[21] = 0x00, huge[22] = 0x3F, huge[23] = 0xFF;
    EXPECT_FALSE(Decode(huge));
}

TEST(DecodePNG, GammaCurveAdjustsColourOnly)
{
    PngFixture rgba{1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {64, 0, 255, 64}};
    const std::vector<uint8_t> data = Encode(rgba);
    // Gamma 100 means an exponent of 0.6: 64 / 255 is about 0.251, and raised to 0.6 and scaled
    // back it is 111. The ends 0 and 255 stay put, and so does the alpha, although it is 64 like
    // the red.
    const uint32_t u111 = static_cast<uint32_t>(std::pow(64.0f / 255.0f, 0.6f) * 255.0f + 0.5f);
    ASSERT_EQ(u111, 111u);
    ExpectPixels(Decode(data, 100.0f), 1, 1, {Argb(64, 111, 0, 255)}, true);
    // Gamma -100 turns the exponent to 1.4, which darkens 64 to 37.
    const uint32_t uDark = static_cast<uint32_t>(std::pow(64.0f / 255.0f, 1.4f) * 255.0f + 0.5f);
    ExpectPixels(Decode(data, -100.0f), 1, 1, {Argb(64, uDark, 0, 255)}, true);
    // Far outside the range the table saturates instead of overflowing.
    ExpectPixels(Decode(data, 1000.0f), 1, 1, {Argb(64, 255, 255, 255)}, true);
    // A gamma that isn't a number leaves the samples as they are.
    ExpectPixels(Decode(data, std::nanf("")), 1, 1, {Argb(64, 64, 0, 255)}, true);
}

// Pictures served from the resource manager's loose-file folder.
class ImagesByName : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_resources.emplace("scrall-images");
        // Write opens files but creates no folders, so the one that the names below use has to
        // exist first.
        std::filesystem::create_directories(m_resources->GetPath() / "UI/png");
    }
    void TearDown() override { m_resources.reset(); }
    void Write(const char* pName, const std::vector<uint8_t>& data)
    {
        // Binary mode keeps bytes that look like line ends from being changed on platforms that
        // translate them.
        std::ofstream file(m_resources->GetPath() / pName, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

    std::optional<ResourceOverrideFolder> m_resources;
};

TEST_F(ImagesByName, CacheSharesWhileHeldAndKeepsOneGammaPerName)
{
    PngFixture rgb{2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(12, 64)};
    Write("UI/png/cached.png", Encode(rgb));
    DIBits::Ptr pFirst = GetImageFromResource("UI/png/cached.png", 20.0f);
    ASSERT_TRUE(pFirst);
    // The pointers are equal: as long as someone holds the bitmap, asking with the same gamma
    // returns it without decoding again.
    EXPECT_EQ(GetImageFromResource("UI/png/cached.png", 20.0f), pFirst);

    // Gammas 20, 0, 20: each request decodes, though the first is still held.
    DIBits::Ptr pPlain = GetImageFromResource("UI/png/cached.png", 0.0f);
    ASSERT_TRUE(pPlain);
    EXPECT_NE(pPlain, pFirst);
    EXPECT_EQ(pPlain->m_pBits[0], 0xFF404040u);
    // The request with gamma 0 has taken over the name's single place in the cache, so the bitmap
    // in pFirst is no longer found, even though it is alive.
    DIBits::Ptr pAgain = GetImageFromResource("UI/png/cached.png", 20.0f);
    ASSERT_TRUE(pAgain);
    EXPECT_NE(pAgain, pFirst);
    // A different bitmap with the same pixel, since the same gamma was applied to the same file.
    EXPECT_EQ(pAgain->m_pBits[0], pFirst->m_pBits[0]);

    // Once every holder lets go, the next request decodes a new bitmap.
    boost::weak_ptr<DIBits> pWeak = pAgain;
    pFirst.reset();
    pAgain.reset();
    // The weak pointer runs out as soon as the test lets go, so the cache itself doesn't keep a
    // bitmap alive. pPlain is still held, but it is another bitmap.
    EXPECT_TRUE(pWeak.expired());
    EXPECT_TRUE(GetImageFromResource("UI/png/cached.png", 20.0f));
}

TEST_F(ImagesByName, MissingOrBrokenPicturesGiveNothing)
{
    EXPECT_FALSE(GetImageFromResource("UI/png/absent.png", 0.0f));
    PngFixture rgb{2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(12, 64)};
    std::vector<uint8_t> data = Encode(rgb);
    // Takes off the 12-byte end chunk and the last 8 bytes of the pixel chunk.
    data.resize(data.size() - 20);
    Write("UI/png/truncated.png", data);
    EXPECT_FALSE(GetImageFromResource("UI/png/truncated.png", 0.0f));
    // Asked a second time because a failed load must not leave anything behind that a later
    // request would return.
    EXPECT_FALSE(GetImageFromResource("UI/png/truncated.png", 0.0f));
}

TEST_F(ImagesByName, StretchableBitsKeepCornersAndRenderOnlyNewSizes)
{
    // 12 x 12: corners 4 x 4 of their own colours, edges and middle others.
    PngFixture rgba{12, 12, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}};
    // Divides the picture into nine 4 x 4 fields of one colour each. The one in the middle is half
    // transparent, which makes the alpha flag true.
    auto colourAt = [](int x, int y) -> uint32_t {
        const int col = x < 4 ? 0 : x < 8 ? 1 : 2;
        const int row = y < 4 ? 0 : y < 8 ? 1 : 2;
        return Argb(row == 1 && col == 1 ? 128 : 255, 40 * col + 10, 40 * row + 10, 7);
    };
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const uint32_t u = colourAt(x, y);
            // From ARGB back to the R, G, B, A order in which the PNG stores its samples.
            const uint8_t pixel[4] = {uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24)};
            rgba.samples.insert(rgba.samples.end(), pixel, pixel + 4);
        }
    Write("UI/png/frame.png", Encode(rgba));
    StretchableBits bits("UI/png/frame.png", 4, 4, 4, 4);
    EXPECT_EQ(bits.GetSize(), Point(12, 12));
    DIBits::Ptr pInitial = bits.GetBitsShared();
    // A width of 7 is less than the two 4-pixel corners together need, and the bitmap stays the
    // one it was, although the height has grown.
    bits.SetSize(7, 20);
    EXPECT_EQ(bits.GetBitsShared(), pInitial);
    bits.SetSize(40, 20);
    DIBits::Ptr pRendered = bits.GetBitsShared();
    ASSERT_NE(pRendered, pInitial);
    // The rectangle's edges are inclusive, so 40 by 20 ends at 39 and 19.
    ASSERT_EQ(bits.GetRect(), Rect(0, 39, 0, 19));
    EXPECT_TRUE(pRendered->m_bAlpha);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Corners are copied one to one: x from 36 to 39 maps to source columns 8 to 11.
            // Everything between maps to column 5, which stands for the whole middle field because
            // that has a single colour, so the test doesn't depend on how the stretching samples
            // it.
            const int sx = x < 4 ? x : x >= 36 ? x - 28 : 5;
            const int sy = y < 4 ? y : y >= 16 ? y - 8 : 5;
            ASSERT_EQ(pRendered->m_pBits[y * 40 + x], colourAt(sx, sy)) << x << "," << y;
        }
    bits.SetSize(40, 20);
    // Setting the current size again must not render anew, so the pointer stays the same.
    EXPECT_EQ(bits.GetBitsShared(), pRendered);

    StretchableBits missing("UI/png/absent.png", 1, 1, 1, 1);
    EXPECT_FALSE(missing.GetBits());
    // Sizing a picture that could not be loaded has to be harmless and still give no bits.
    missing.SetSize(10, 10);
    EXPECT_FALSE(missing.GetBits());
}
