/*
 * Opens one font face at construction, then measures text with it and blends text into 32-bit
 * pixels. Measuring and drawing both walk the text through ForEachGlyph, which renders one glyph
 * at a time and hands it to a callback: MeasureString keeps the furthest right edge, RenderString
 * blends the coverage. Both ask IsAntialiased first, so the width fits the glyphs drawn. The
 * FreeType calls run under FTLock, and a face that fails to open leaves m_pFace null.
 */
#include "ui/graphics/SystemTextRenderer.h"

#include "ui/graphics/FTLibraryWrapper.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// The weights of the pixel and of the text for a destination alpha and a
// strength below 255.
struct OverWeights {
    uint32_t m_uDestination;
    uint32_t m_uSource;
};

// uS must be at least 1: over a transparent pixel uT is 0, and the scale would divide by zero. The
// scale brings the weights back to a sum near 255. For uDA 128 and uS 128, uT is 64, the scale 255
// / 192, and the weights 85 and 170.
OverWeights ComputeOverWeights(uint32_t uDA, uint32_t uS)
{
    const uint32_t uT = static_cast<uint32_t>(std::rint(float(uDA * (255 - uS)) * 0.0039215684f)) & 0xFF;
    const float f = 255.0f / float(uS + uT);
    return {static_cast<uint32_t>(std::rint(float(uT) * f)) & 0xFF,
            static_cast<uint32_t>(std::rint(f * float(uS))) & 0xFF};
}

} // namespace

uint32_t TextOver(uint32_t uP, uint32_t uC, uint32_t uS)
{
    const uint32_t uDA = uP >> 24;
    // Over an opaque pixel, where nearly all text lands, the rule gives the
    // rest and the strength exactly (its sum is 255, so its scale is 1).
    const OverWeights weights = uDA == 255 ? OverWeights{255 - uS, uS} : ComputeOverWeights(uDA, uS);
    const uint32_t uWD = weights.m_uDestination;
    const uint32_t uWS = weights.m_uSource;
    // Green is blended apart from red and blue so that each 16-bit product has room and no carry
    // reaches a neighbouring channel. The added half rounds the shift by 8.
    const uint32_t uG = (((uP & 0xFF00) * uWD + 0x8000 + uWS * (uC & 0xFF00)) >> 8) & 0xFF00;
    const uint32_t uRB = (((uP & 0xFF00FF) * uWD + 0x800080 + uWS * (uC & 0xFF00FF)) >> 8) & 0xFF00FF;
    const uint32_t uA =
        uDA == 255 ? 255
                   : static_cast<uint32_t>(std::rint(255.0f - float((255 - uDA) * (255 - uS)) * 0.0039215684f)) & 0xFF;
    return (uA << 24) | uRB | uG;
}

SystemTextRenderer::SystemTextRenderer(const FontDescription& description)
    : m_description(description), m_pFace(nullptr), m_dAscender(1.0), m_iAscent(1), m_iDescent(1), m_iHeight(1),
      m_iUnderlineOffset(1), m_iUnderlineThickness(1)
{
    if (!FontLookup::Lookup(description, m_font))
        return;
    FTLock lock;
    FT_Library library = FTLibraryWrapper::GetLibrary();
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, m_font.m_file.ToString().CString(), m_font.m_iFaceIndex, &face) != 0)
        return;
    const double dSize = description.m_fPointSize;
    const FT_F26Dot6 height = static_cast<FT_F26Dot6>(std::lround(dSize * 64.0));
    // A face without units per em would divide by zero below. The face is closed here because
    // m_pFace is still null and the destructor would pass it by.
    if (face->units_per_EM == 0 || height <= 0 || FT_Set_Char_Size(face, 0, height, 72, 72) != 0) {
        FT_Done_Face(face);
        return;
    }
    m_pFace = face;
    const double dScale = dSize / face->units_per_EM;
    m_dAscender = face->ascender * dScale;
    const double dDescender = face->descender * dScale;
    // face->descender is negative below the baseline. Each metric is rounded up on its own: at
    // size 12 with 2048 units per em, an ascender of 1900, a descender of -500 and a height of
    // 2400 give 12, 3 and 15.
    const double dLeading = (face->height - face->ascender + face->descender) * dScale;
    m_iAscent = static_cast<int>(std::ceil(m_dAscender));
    m_iDescent = static_cast<int>(std::ceil(-dDescender));
    m_iHeight = static_cast<int>(std::ceil(dLeading + m_dAscender - dDescender));
    // The underline's centre lies underline_position below the baseline.
    const double dThickness = std::max(1.0, std::round(face->underline_thickness * dScale));
    m_iUnderlineThickness = static_cast<int>(dThickness);
    // The offset is the underline's top row, counted down from the baseline. At size 16 with 2048
    // units per em, a position of -320 and a thickness of 128 give 2.5 - 0.5 = 2.
    const double dOffset = -face->underline_position * dScale - dThickness / 2;
    m_iUnderlineOffset = std::max(1, static_cast<int>(std::lround(dOffset)));
}

SystemTextRenderer::~SystemTextRenderer()
{
    if (m_pFace) {
        FTLock lock;
        FT_Done_Face(m_pFace);
    }
}

bool SystemTextRenderer::IsAntialiased(const String& text) const
{
    if (m_description.m_uAntialias != 1)
        return false;
    if (text.Length() == 1) {
        const char c = text.CString()[0];
        if (c == '+' || c == '-' || c == '_')
            return false;
    }
    return true;
}

template <typename Fn>
bool SystemTextRenderer::ForEachGlyph(const String& text, bool bAntialias, Fn fn) const
{
    const String::UTF16Array units = text.ToUTF16();
    if (!units)
        return false;
    if (!m_pFace)
        return true;
    // Unhinted outlines at fractional advances when smooth, as the platform
    // lays text out; hinted monochrome glyphs otherwise.
    const FT_Int32 loadFlags = bAntialias ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_MONO;
    const FT_Render_Mode mode = bAntialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    FT_Pos pen = 0;
    FT_UInt uPrevious = 0;
    for (const char16_t* p = units.get(); *p; ++p) {
        char32_t codePoint = *p;
        // p[1] can be read because the array ends in a zero. The pair D83D DE00 becomes 1F600.
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        // fn runs under this lock, and its bitmap lasts only until the face loads the next glyph.
        FTLock lock;
        const FT_UInt uGlyph = FT_Get_Char_Index(m_pFace, codePoint);
        // A character the face lacks takes no space, and uPrevious stays, so its neighbours kern
        // with each other.
        if (uGlyph == 0)
            continue;
        if (uPrevious != 0 && FT_HAS_KERNING(m_pFace)) {
            FT_Vector kerning;
            if (FT_Get_Kerning(m_pFace, uPrevious, uGlyph, bAntialias ? FT_KERNING_UNFITTED : FT_KERNING_DEFAULT,
                               &kerning) == 0)
                pen += kerning.x;
        }
        uPrevious = uGlyph;
        if (FT_Load_Glyph(m_pFace, uGlyph, loadFlags) != 0 || FT_Render_Glyph(m_pFace->glyph, mode) != 0)
            continue;
        const FT_GlyphSlot slot = m_pFace->glyph;
        // The pen counts 1/64 pixels and keeps its fraction, while the bitmap lands on the nearest
        // whole pixel: a pen of 100 gives 2.
        fn(static_cast<int>((pen + 32) >> 6) + slot->bitmap_left, slot->bitmap_top, slot->bitmap);
        // linearHoriAdvance is 16.16 fixed point, so the shift by 10 yields 1/64 pixels: 7.5
        // pixels go from 491520 to 480.
        pen += bAntialias ? (slot->linearHoriAdvance >> 10) : slot->advance.x;
    }
    return true;
}

namespace {

bool IsW(char c)
{
    return c == 'W' || c == 'w';
}

} // namespace

int SystemTextRenderer::MeasureString(const String& text) const
{
    if (text.IsEmpty())
        return 0;
    const bool bAntialias = IsAntialiased(text);
    int iRight = 0;
    const bool bOk = ForEachGlyph(text, bAntialias, [&](int iLeft, int, const FT_Bitmap& bitmap) {
        // Glyphs without ink are skipped, so trailing spaces add no width.
        if (bitmap.width > 0 && bitmap.rows > 0)
            iRight = std::max(iRight, iLeft + static_cast<int>(bitmap.width));
    });
    if (!bOk)
        return 0;
    if (!bAntialias) {
        // Monochrome W and w reach one pixel beyond the platform's box.
        if (IsW(text.CString()[0]))
            ++iRight;
        if (IsW(text.CString()[text.Length() - 1]))
            ++iRight;
    }
    return iRight;
}

void SystemTextRenderer::RenderString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha,
                                      const Rect& clip, int iWidth, int iHeight, int iStride, uint32_t* pPixels,
                                      int iHAlign, int iVAlign, const Rect& alignRect) const
{
    if (text.IsEmpty() || !pPixels || !m_pFace)
        return;
    const int iTextWidth = iHAlign != 0 ? MeasureString(text) : 0;
    const Rect placed = AlignTextRect(iTextWidth, m_iHeight, position, iHAlign, iVAlign, alignRect);
    // Rect edges are inclusive. Cutting the clip to the buffer here makes the test in blend the
    // bounds check for every write as well.
    const Rect visible = Rect::Intersect(clip, Rect(0, iWidth - 1, 0, iHeight - 1));
    if (visible.IsEmpty())
        return;
    const bool bAntialias = IsAntialiased(text);
    const int iX = placed.left + (!bAntialias && IsW(text.CString()[0]) ? 1 : 0);
    const int iBaseline = placed.top + static_cast<int>(std::lround(m_dAscender));
    const uint32_t uRGB = uColor & 0xFFFFFF;
    auto blend = [&](int x, int y, uint32_t uCoverage) {
        if (x < visible.left || x > visible.right || y < visible.top || y > visible.bottom)
            return;
        const uint32_t uS = static_cast<uint32_t>(std::rint(float(uCoverage * uAlpha) / 255.0f));
        uint32_t& uP = pPixels[static_cast<ptrdiff_t>(y) * iStride + x];
        if (uS >= 255)
            uP = 0xFF000000u | uRGB;
        else if (uS > 0)
            uP = TextOver(uP, uRGB, uS);
    };
    int iInkRight = iX;
    ForEachGlyph(text, bAntialias, [&](int iLeft, int iTop, const FT_Bitmap& bitmap) {
        const int x0 = iX + iLeft;
        const int y0 = iBaseline - iTop;
        if (bitmap.width > 0 && bitmap.rows > 0)
            iInkRight = std::max(iInkRight, x0 + static_cast<int>(bitmap.width));
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            const unsigned char* pRow = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
            for (unsigned c = 0; c < bitmap.width; ++c) {
                // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: column
                // 10 is bit 5 of byte 1.
                const uint32_t uCoverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                               ? ((pRow[c >> 3] >> (7 - (c & 7))) & 1) * 255u
                                               : pRow[c];
                if (uCoverage)
                    blend(x0 + static_cast<int>(c), y0 + static_cast<int>(r), uCoverage);
            }
        }
    });
    // Drawn last because iInkRight is known only after the glyphs; trailing spaces and text
    // without ink get no line.
    if (m_description.m_bUnderline) {
        for (int y = iBaseline + m_iUnderlineOffset; y < iBaseline + m_iUnderlineOffset + m_iUnderlineThickness; ++y)
            for (int x = iX; x < iInkRight; ++x)
                blend(x, y, 255);
    }
}

} // namespace UI
