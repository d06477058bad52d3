/*
 * Opens one font face through FreeType and draws strings with it into 32-bit pixels. The
 * constructor resolves the description to a file and a face; without one, rendering draws nothing.
 * A string is measured, then laid out once as a list of marked pixels whose keys combine a grey
 * and a monochrome rendering, and each drawing bends those keys by a contrast exponent and blends
 * them. Glyphs and layouts are stored per renderer, and the face is used under the lock shared
 * with the FreeType library. Text inside a registered dialog takes another path, through a bitmap
 * kept in the canvas's text cache.
 */
#include "ui/graphics/FTFontRenderer.h"

#include "base/Dir.h"
#include "base/File.h"
#include "ui/core/Canvas.h"
#include "ui/graphics/Blitters.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/FTLibraryWrapper.h"
#include "ui/graphics/FontLookup.h"
#include "ui/graphics/SystemTextRenderer.h"
#include "ui/graphics/TextCache.h"

#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace UI {

namespace {

// Edges are inclusive, so a right edge of -1 against a left edge of 0 is a width of zero.
const Rect kNothingDrawn(0, -1, 0, -1);

bool FileExists(const FilePath& path)
{
    return !path.IsEmpty() && Util::File(path).Exists();
}

// The pixel box FreeType's grey renderer gives the outline in the slot.
FT_BBox GreyPixelBox(FT_GlyphSlot slot)
{
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The outline box is in 26.6 units. Shifting rounds the minima down, and adding 63 first
    // rounds the maxima up, so partly covered pixels count: -10 and 130 become -1 and 3.
    box.xMin = box.xMin >> 6;
    box.yMin = box.yMin >> 6;
    box.xMax = (box.xMax + 63) >> 6;
    box.yMax = (box.yMax + 63) >> 6;
    return box;
}

// Blue + 2 red + 3 green over the pixels, wrapping as a 32-bit sum does.
uint32_t WeightedSum(const uint32_t* pPixels, int iCount)
{
    // The arguments run from the highest lane down, so the lowest word of a pixel, blue, gets 1,
    // then green 3, red 2 and alpha 0. The pixel 0xFF102030 adds 48 + 96 + 32 = 176; the scalar
    // loop below must keep the same weights for the last one to three pixels.
    const __m128i weights = _mm_set_epi16(0, 2, 3, 1, 0, 2, 3, 1);
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    int x = 0;
    for (; x + 4 <= iCount; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPixels + x));
        sums = _mm_add_epi32(sums, _mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), weights));
        sums = _mm_add_epi32(sums, _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), weights));
    }
    uint32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
    uint32_t uSum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    for (; x < iCount; ++x) {
        const uint32_t p = pPixels[x];
        uSum += (p & 0xFF) + 2 * ((p >> 16) & 0xFF) + 3 * ((p >> 8) & 0xFF);
    }
    return uSum;
}

} // namespace

// The pen's step from the previous glyph to uGlyph, kerning included, in
// 26.6 units: measuring and drawing must step alike.
FT_Vector FTFontRenderer::PenStep(FT_Face face, bool bKerning, FT_UInt uPrevious, const Glyph& previous,
                                  FT_UInt uGlyph)
{
    // Stays zero for a face without kerning, which then steps by the plain advance. An advance of
    // 640 with a kerning of -64 gives 576, which the callers round to 9 pixels.
    FT_Vector kerning = {0, 0};
    if (bKerning)
        FT_Get_Kerning(face, uPrevious, uGlyph, FT_KERNING_DEFAULT, &kerning);
    return {previous.m_lAdvanceX + kerning.x, previous.m_lAdvanceY};
}

// Gives the share of the grey rendering in a pixel, the monochrome one supplying the rest: 0 is
// purely monochrome, 1 purely grey. Antialiasing 0 wins over everything else, then smoothing 1;
// after that the share grows with the size, so 12.5 points gives 0.7.
float FTFontRenderer::ComputeMix(uint32_t uAntialias, uint32_t uSmoothing, float fPointSize)
{
    if (uAntialias == 0)
        return 0.0f;
    if (uSmoothing == 1)
        return 1.0f;
    if (fPointSize < 11.0f)
        return 0.6f;
    if (fPointSize < 12.0f)
        return 0.65f;
    if (fPointSize < 13.0f)
        return 0.7f;
    if (fPointSize < 14.0f)
        return 0.75f;
    if (fPointSize < 15.0f)
        return 0.8f;
    if (fPointSize < 16.0f)
        return 0.85f;
    return 0.9f;
}

// Smoothing 0 asks for hinting meant for monochrome output. FT_LOAD_RENDER stays out in each case,
// because GetGlyph needs the outline for its boxes before it renders both modes itself.
int FTFontRenderer::ComputeLoadFlags(uint32_t uSmoothing, bool bAutohint)
{
    int iFlags = uSmoothing == 0 ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : FT_LOAD_DEFAULT;
    if (bAutohint)
        iFlags |= FT_LOAD_FORCE_AUTOHINT;
    return iFlags;
}

// Compares the text colour's strongest channel with the background brightness uQ, both 0 to 255.
// White on black gives 0.7, which strengthens partial coverage; black on white gives 1.3, which
// thins it. The casts to int matter because the difference can be negative.
float FTFontRenderer::ContrastExponent(uint32_t uColor, uint32_t uQ)
{
    const uint32_t uM = std::max({(uColor >> 16) & 0xFF, (uColor >> 8) & 0xFF, uColor & 0xFF});
    return (static_cast<float>(static_cast<int>(uM) - static_cast<int>(uQ)) * -0.3f) / 255.0f + 1.0f;
}

// Builds the file name from the face name and style, bold counting 1 and italic 2 in the suffix
// index, and returns the first match in folder order. A missing style does not fall back to the
// regular file; the result is then an empty path.
FilePath FTFontRenderer::FindFontFile(const String& faceName, bool bBold, bool bItalic)
{
    static const char* const kSuffixes[] = {"", " Bold", " Italic", " Bold Italic"};
    const String name = faceName + String(kSuffixes[(bBold ? 1 : 0) + (bItalic ? 2 : 0)]) + String(".ttf");
    for (const FolderPath& folder : Util::Dir::GetFontFolders()) {
        const FilePath file = folder + name;
        if (FileExists(file))
            return file;
    }
    return FilePath();
}

// Each early return leaves m_bValid false and the stored face null, so measuring and rendering
// stop at their first checks and the destructor has nothing to close. The font ID comes from the
// description as passed in, before the search below writes a file path into the copy.
FTFontRenderer::FTFontRenderer(Canvas* pCanvas, const FontDescription& description)
    : m_pCanvas(pCanvas), m_pDescription(new FontDescription(description)), m_uFontID(description.ComputeID()),
      m_bValid(false), m_iAscent(1), m_iDescent(1), m_iHeight(1), m_face(&FTLibraryWrapper::GetLock(), nullptr),
      m_iLoadFlags(0), m_fMix(0.0f), m_bKerning(false)
{
    FontDescription& d = *m_pDescription;
    SystemFont systemFont;
    if (!FontLookup::Lookup(d, systemFont))
        return;
    // Filled only when the system picks the file. A file named by the description keeps this
    // empty, so a collection given that way without an index stays at face 0.
    String sSystemName;
    if (d.m_fontFile.IsEmpty()) {
        sSystemName = systemFont.m_postScriptName;
        if (FileExists(systemFont.m_file))
            d.m_fontFile = systemFont.m_file;
        if (d.m_fontFile.IsEmpty())
            d.m_fontFile = FindFontFile(d.m_faceName, d.m_bBold, d.m_bItalic);
        if (d.m_fontFile.IsEmpty() && !d.m_fallbackFaceName.IsEmpty())
            d.m_fontFile = FindFontFile(d.m_fallbackFaceName, d.m_bBold, d.m_bItalic);
        if (d.m_fontFile.IsEmpty())
            return;
    }

    // Held to the end of the constructor, because opening and closing faces changes the shared
    // library object and must not overlap with other users of it.
    auto face = m_face.Access();
    FT_Library library = FTLibraryWrapper::GetLibrary();
    const String sFile = d.m_fontFile.ToString();
    FT_Face pFace = nullptr;
    const FT_Long nIndex = d.m_faceIndex.IsValid() ? d.m_faceIndex.Get() : 0;
    if (!library || FT_New_Face(library, sFile.CString(), nIndex, &pFace) != 0)
        return;

    // A collection without an index: the face the system named.
    if (!d.m_faceIndex.IsValid() && pFace->num_faces > 1 && !sSystemName.IsEmpty()) {
        const FT_Long nFaces = pFace->num_faces;
        if (nFaces > 100) {
            FT_Done_Face(pFace);
            return;
        }
        const String wanted = sSystemName.Simplified().ToLower();
        FT_Face pChosen = nullptr;
        // The face already open serves as candidate 0, and each candidate that does not match is
        // closed at once. After the loop either the chosen face is the only one open or none is,
        // which is why the return without a match closes nothing.
        for (FT_Long i = 0; i < nFaces && !pChosen; ++i) {
            FT_Face pCandidate = pFace;
            if (i > 0 && FT_New_Face(library, sFile.CString(), i, &pCandidate) != 0)
                continue;
            const char* pName = FT_Get_Postscript_Name(pCandidate);
            if (pName && String(pName).Simplified().ToLower() == wanted)
                pChosen = pCandidate;
            else
                FT_Done_Face(pCandidate);
        }
        if (!pChosen)
            return;
        pFace = pChosen;
    }

    // Converts points to 26.6 units, rounding halves away from zero: 12.3 points is 787.2, so 787.
    // At 72 dots per inch one point is one pixel, and the width of 0 means the same as the height.
    const double dSize = d.m_fPointSize * 64.0;
    const FT_F26Dot6 height = static_cast<FT_F26Dot6>(dSize < 0 ? dSize - 0.5 : dSize + 0.5);
    if (FT_Set_Char_Size(pFace, 0, height, 72, 72) != 0) {
        FT_Done_Face(pFace);
        return;
    }
    *face = pFace;
    // Both metrics round up to whole pixels; the descender is negative below the baseline. An
    // ascender of 740 gives 12 and a descender of -200 gives 4, so the line height is 12 + 4 + 1 =
    // 17 rows.
    m_iAscent = static_cast<int>((pFace->size->metrics.ascender + 63) / 64);
    m_iDescent = static_cast<int>((63 - pFace->size->metrics.descender) / 64);
    m_iHeight = m_iAscent + m_iDescent + 1;
    m_iLoadFlags = ComputeLoadFlags(d.m_uSmoothing, d.m_bAutohint);
    m_fMix = ComputeMix(d.m_uAntialias, d.m_uSmoothing, d.m_fPointSize);
    m_bKerning = FT_HAS_KERNING(pFace);
    m_bValid = true;
}

FTFontRenderer::~FTFontRenderer()
{
    // FT_Done_Face alters the library's own list of faces, so it needs the same lock as opening
    // one.
    auto face = m_face.Access();
    if (*face)
        FT_Done_Face(*face);
    *face = nullptr;
}

int FTFontRenderer::GetStringWidth(const String& text) const
{
    const String::UTF16Array units = text.ToUTF16();
    return GetStringWidthUTF16(units.get());
}

// Measures from the first glyph's left ink edge to the last one's right ink edge, with each step
// between rounded to a pixel on its own, as the layout does. Two glyphs with ink left 1, a step of
// 640 units and ink right 9 give -1 + 10 + 9 = 18. A null text measures 1 even without a face.
int FTFontRenderer::GetStringWidthUTF16(const char16_t* pUnits) const
{
    if (!pUnits)
        return 1;
    if (!m_bValid)
        return 0;
    int iPen = 0;
    FT_UInt uPrevious = 0;
    const Glyph* pPrevious = nullptr;
    // A text whose first unit has no glyph starts at the next glyph: the
    // advance a glyph slot keeps from another text does not count.
    bool bStarted = false;
    for (size_t i = 0; pUnits[i]; ++i) {
        // RenderString already holds the face when BuildLayout measures through here, so Access
        // must allow nesting on one thread.
        auto face = m_face.Access();
        const FT_UInt uGlyph = FT_Get_Char_Index(*face, pUnits[i]);
        if (uGlyph == 0)
            continue;
        if (bStarted)
            iPen += static_cast<int>((PenStep(*face, m_bKerning, uPrevious, *pPrevious, uGlyph).x + 32) >> 6);
        bStarted = true;
        uPrevious = uGlyph;
        const Glyph& glyph = GetGlyph(*face, uGlyph);
        // Kept across the next GetGlyph call, which may insert: m_glyphs must be a container whose
        // elements stay put when it grows.
        pPrevious = &glyph;
        if (!glyph.m_bLoaded || !glyph.m_bHasInkBox)
            continue;
        if (i == 0)
            iPen -= static_cast<int>(glyph.m_lInkLeft);
        if (pUnits[i + 1] == 0)
            iPen += static_cast<int>(glyph.m_lInkRight);
    }
    return iPen;
}

const FTFontRenderer::Glyph& FTFontRenderer::GetGlyph(FT_Face pFace, unsigned uGlyph) const
{
    const auto found = m_glyphs.find(uGlyph);
    if (found != m_glyphs.end())
        return found->second;
    // Inserted before loading, so a glyph that fails to load is remembered too and not tried again
    // on later calls. The caller must hold the face, since loading overwrites its one glyph slot.
    Glyph& glyph = m_glyphs[uGlyph];
    if (FT_Load_Glyph(pFace, uGlyph, m_iLoadFlags) != 0)
        return glyph;
    glyph.m_bLoaded = true;
    glyph.m_lAdvanceX = pFace->glyph->advance.x;
    glyph.m_lAdvanceY = pFace->glyph->advance.y;
    FT_Glyph pImage = nullptr;
    if (FT_Get_Glyph(pFace->glyph, &pImage) == 0) {
        FT_BBox box;
        FT_Glyph_Get_CBox(pImage, FT_GLYPH_BBOX_PIXELS, &box);
        FT_Done_Glyph(pImage);
        glyph.m_bHasInkBox = true;
        glyph.m_lInkLeft = box.xMin;
        glyph.m_lInkRight = box.xMax;
    }
    // Has to be read before the first render call, while the slot still holds the outline. The
    // monochrome pass of BuildLayout widens its box by this one.
    const FT_BBox grey = GreyPixelBox(pFace->glyph);
    glyph.m_greyBox[0] = grey.xMin;
    glyph.m_greyBox[1] = grey.yMin;
    glyph.m_greyBox[2] = grey.xMax;
    glyph.m_greyBox[3] = grey.yMax;
    auto render = [&](FT_Render_Mode mode, GlyphBitmap& into) {
        const FT_GlyphSlot slot = pFace->glyph;
        // A negative pitch means the rows run bottom up, while the copy below and the readers of
        // m_vBuffer count rows downward from the start. Such a glyph stays unrendered, and
        // BuildLayout stops at it.
        if (FT_Render_Glyph(slot, mode) != 0 || slot->bitmap.pitch < 0)
            return;
        const FT_Bitmap& bitmap = slot->bitmap;
        into.m_bRendered = true;
        into.m_iLeft = slot->bitmap_left;
        into.m_iTop = slot->bitmap_top;
        into.m_uRows = bitmap.rows;
        into.m_uWidth = bitmap.width;
        into.m_iPitch = bitmap.pitch;
        // A glyph without ink, such as a space, may have no buffer; it still counts as rendered,
        // with nothing to walk over.
        if (bitmap.buffer)
            into.m_vBuffer.assign(bitmap.buffer, bitmap.buffer + size_t(bitmap.rows) * size_t(bitmap.pitch));
    };
    render(FT_RENDER_MODE_NORMAL, glyph.m_grey);
    // Rendering replaced the outline: the monochrome one starts afresh.
    if (FT_Load_Glyph(pFace, uGlyph, m_iLoadFlags) == 0)
        render(FT_RENDER_MODE_MONO, glyph.m_mono);
    return glyph;
}

// Fills the layout in stages that RenderString reads back: with only a width nothing is drawn,
// m_bDrawable says the grey pass succeeded, and m_bComplete says the monochrome pass did too. The
// caller must hold the face.
void FTFontRenderer::BuildLayout(FT_Face pFace, const char16_t* pUnits, TextLayout& layout) const
{
    const int w = GetStringWidthUTF16(pUnits);
    layout.m_iWidth = w;
    if (w < 1)
        return;
    const FT_UInt uFirst = FT_Get_Char_Index(pFace, pUnits[0]);
    if (uFirst == 0)
        return;
    const Glyph& first = GetGlyph(pFace, uFirst);
    if (!first.m_bLoaded || !first.m_bHasInkBox)
        return;
    // Moves the ink to column 0: with an ink left of 2 the pen starts at -2, and the first inked
    // pixel lands at the rectangle's left edge.
    layout.m_iInkLeft = static_cast<int>(first.m_lInkLeft);
    // The pen starts at the text rectangle's corner.
    const int iStartX = -layout.m_iInkLeft;
    const int iBaseline = m_iAscent;
    const int iLineHeight = m_iHeight;
    // Pixels outside the measured width or the line height are dropped, so both buffer indexing
    // and the marks stay within the text rectangle.
    auto inBounds = [&](int X, int Y) { return X >= 0 && X < w && Y >= 0 && Y < iLineHeight; };

    std::vector<unsigned char> vCoverage(static_cast<size_t>(iLineHeight) * static_cast<size_t>(w), 0);

    // Each pass walks the glyphs with the shared pen rule and hands fn the
    // glyph and the pen; false when a glyph fails to load or render.
    auto walk = [&](bool bMono, auto fn) -> bool {
        int iPenX = iStartX;
        int iPenY = iBaseline;
        FT_UInt uPrevious = 0;
        const Glyph* pPrevious = nullptr;
        for (size_t i = 0; pUnits[i]; ++i) {
            const FT_UInt uGlyph = FT_Get_Char_Index(pFace, pUnits[i]);
            // The previous glyph stays in place, so the neighbours of a unit without a glyph step
            // and kern as if they were adjacent, just as in measuring.
            if (uGlyph == 0)
                continue;
            if (pPrevious) {
                const FT_Vector step = PenStep(pFace, m_bKerning, uPrevious, *pPrevious, uGlyph);
                iPenX += static_cast<int>((step.x + 32) >> 6);
                iPenY += static_cast<int>((step.y + 32) >> 6);
            }
            uPrevious = uGlyph;
            const Glyph& glyph = GetGlyph(pFace, uGlyph);
            pPrevious = &glyph;
            const GlyphBitmap& bitmap = bMono ? glyph.m_mono : glyph.m_grey;
            if (!glyph.m_bLoaded || !bitmap.m_bRendered)
                return false;
            fn(bitmap, iPenX, iPenY, glyph.m_greyBox);
        }
        return true;
    };

    // Pass 1: grey coverage; a later glyph overwrites an earlier one.
    const bool bGreyDone = walk(false, [&](const GlyphBitmap& bitmap, int iPenX, int iPenY, const long*) {
        for (unsigned r = 0; r < bitmap.m_uRows; ++r)
            for (unsigned c = 0; c < bitmap.m_uWidth; ++c) {
                const int X = iPenX + bitmap.m_iLeft + static_cast<int>(c);
                // FreeType counts the bitmap's top upward from the baseline, while rows run
                // downward: with the pen at 12 and a top of 9, row 0 lands on Y = 3.
                const int Y = iPenY - bitmap.m_iTop + static_cast<int>(r);
                if (inBounds(X, Y))
                    vCoverage[static_cast<size_t>(Y) * w + X] =
                        bitmap.m_vBuffer[static_cast<size_t>(r) * size_t(bitmap.m_iPitch) + c];
            }
    });
    if (!bGreyDone)
        return;
    layout.m_bDrawable = true;

    // Pass 2: the monochrome rendering mixed in. Its box takes in the grey
    // one, whose edge pixels FreeType's rounded monochrome box may leave out.
    // A pixel two glyphs' boxes cover blends twice. Key 0 (no bit, no grey)
    // bends to strength 0 at every exponent.
    layout.m_bComplete = walk(true, [&](const GlyphBitmap& bitmap, int iPenX, int iPenY, const long* pGrey) {
        const int iMonoLeft = bitmap.m_iLeft;
        const int iMonoTop = bitmap.m_iTop;
        const int iLeft = std::min(iMonoLeft, static_cast<int>(pGrey[0]));
        const int iRight = std::max(iMonoLeft + static_cast<int>(bitmap.m_uWidth), static_cast<int>(pGrey[2]));
        const int iTop = std::max(iMonoTop, static_cast<int>(pGrey[3]));
        const int iBottom = std::min(iMonoTop - static_cast<int>(bitmap.m_uRows), static_cast<int>(pGrey[1]));
        // Here gy counts upward and the bottom is exclusive. A monochrome top of 9 with 8 rows
        // ends at 1; a grey box from 0 to 9 extends the loop to gy = 1, a row with no monochrome
        // bit that still keeps its grey coverage.
        for (int gy = iTop; gy > iBottom; --gy)
            for (int gx = iLeft; gx < iRight; ++gx) {
                const int X = iPenX + gx;
                const int Y = iPenY - gy;
                if (!inBounds(X, Y))
                    continue;
                const int r = iMonoTop - gy;
                const int c = gx - iMonoLeft;
                bool bSet = false;
                if (r >= 0 && r < static_cast<int>(bitmap.m_uRows) && c >= 0 && c < static_cast<int>(bitmap.m_uWidth))
                    bSet = (bitmap.m_vBuffer[static_cast<size_t>(r) * size_t(bitmap.m_iPitch) + size_t(c >> 3)] >>
                            (7 - (c & 7))) &
                           1;
                // The key holds both renderings: the low byte is the grey coverage, and 256 is
                // added for a monochrome bit, so a set bit over grey 128 is 384. It indexes
                // m_levels directly, which therefore needs 512 entries.
                const uint32_t uKey = (bSet ? 256u : 0u) + vCoverage[static_cast<size_t>(Y) * w + X];
                if (uKey != 0)
                    layout.m_vMarks.push_back({X, Y, uKey});
            }
    });
}

FTFontRenderer::TextLayout& FTFontRenderer::GetLayout(FT_Face pFace, const String& text, const char16_t* pUnits) const
{
    // Readouts make new texts all the time: the store starts afresh at this.
    const size_t kMaxLayouts = 512;
    const auto found = m_layouts.find(text);
    if (found != m_layouts.end())
        return found->second;
    // Clearing ends the life of each layout handed out before, so a caller must be finished with
    // one before it asks for another.
    if (m_layouts.size() >= kMaxLayouts)
        m_layouts.clear();
    TextLayout& layout = m_layouts[text];
    BuildLayout(pFace, pUnits, layout);
    return layout;
}

Rect FTFontRenderer::RenderString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha,
                                  const Rect& clip, int iWidth, int iHeight, int iStride, uint32_t* pPixels,
                                  int iHAlign, int iVAlign, const Rect& alignRect) const
{
    if (!m_bValid || !pPixels)
        return kNothingDrawn;
    TextLayout* pLayout = nullptr;
    {
        // The lock covers the look-up and the layout, not the blending. The pointer is used after
        // its release, so no other call on this renderer may clear the store meanwhile.
        auto face = m_face.Access();
        const auto found = m_layouts.find(text);
        if (found != m_layouts.end()) {
            pLayout = &found->second;
        } else {
            const String::UTF16Array units = text.ToUTF16();
            if (!units || units[0] == 0)
                return kNothingDrawn;
            pLayout = &GetLayout(*face, text, units.get());
        }
    }
    TextLayout& layout = *pLayout;
    const int w = layout.m_iWidth;
    const Rect textRect = AlignTextRect(w, m_iHeight, position, iHAlign, iVAlign, alignRect);
    const Rect visible = Rect::Intersect(Rect::Intersect(textRect, clip), Rect(0, iWidth - 1, 0, iHeight - 1));
    // Past this check the visible area has at least one pixel, which keeps the division for the
    // average brightness from being by zero.
    if (visible.IsEmpty() || w < 1 || !layout.m_bDrawable)
        return kNothingDrawn;
    const int iVisibleWidth = visible.GetWidth();
    const int iVisibleHeight = visible.GetHeight();
    // Coordinates here start at the visible corner, and the stride counts pixels, not bytes.
    auto pixel = [&](int x, int y) -> uint32_t& {
        return pPixels[static_cast<ptrdiff_t>(visible.top + y) * iStride + visible.left + x];
    };

    // How bright the pixels under the text are decides the contrast exponent.
    uint32_t uSum = 0;
    for (int y = 0; y < iVisibleHeight; ++y)
        uSum += WeightedSum(&pixel(0, y), iVisibleWidth);
    // The weights add up to 6, so dividing by six times the pixel count gives an average from 0 to
    // 255. The sum has to be taken before blending, because it reads the same pixels the text is
    // about to change.
    const uint32_t uQ = uSum / (static_cast<uint32_t>(iVisibleWidth) * static_cast<uint32_t>(iVisibleHeight) * 6u);
    const float fExponent = ContrastExponent(uColor, uQ);

    // The marks bent and blended. The strength of a mixed coverage (its bent
    // level at the text's alpha) is worked out once per exponent and alpha.
    const uint32_t uRGB = uColor & 0xFFFFFF;
    const float fA = static_cast<float>(uAlpha) * 0.003921569f;
    // Stored strengths hold for one exponent and one alpha; -1 marks a key not worked out yet. The
    // colour needs no check of its own, as it affects strengths only through the exponent.
    if (layout.m_fExponent != fExponent || layout.m_uAlpha != uAlpha) {
        layout.m_fExponent = fExponent;
        layout.m_uAlpha = uAlpha;
        std::fill(std::begin(layout.m_levels), std::end(layout.m_levels), int16_t(-1));
    }
    const bool bWhole = visible == textRect;
    // Shifts marks from text to visible coordinates: with the text at 90 and the visible part
    // starting at 100, a mark in column 12 goes to X = 2, and one in column 5 is skipped.
    const int iLeft = visible.left - textRect.left;
    const int iTop = visible.top - textRect.top;
    for (const Mark& mark : layout.m_vMarks) {
        const int X = mark.m_iX - iLeft;
        const int Y = mark.m_iY - iTop;
        if (!bWhole && (X < 0 || X >= iVisibleWidth || Y < 0 || Y >= iVisibleHeight))
            continue;
        int16_t& iStrength = layout.m_levels[mark.m_uKey];
        if (iStrength < 0) {
            const bool bSet = mark.m_uKey >= 256u;
            const float m = bSet ? 255.0f : 0.0f;
            const float cov = static_cast<float>(mark.m_uKey & 0xFFu);
            // Moves from the monochrome value towards the grey one by the mix. A set bit with grey
            // 128 and mix 0.7 gives about 166 of 255; at exponent 1 and alpha 128 the stored
            // strength is 83.
            float v = ((cov - m) * m_fMix + m) * 0.003921569f;
            v = std::pow(v, fExponent);
            const uint32_t uLevel = static_cast<uint32_t>(std::rint(v * 255.0f)) & 0xFF;
            iStrength = int16_t(static_cast<uint32_t>(std::rint(static_cast<float>(uLevel) * fA)));
        }
        const uint32_t uS = uint32_t(iStrength);
        uint32_t& p = pixel(X, Y);
        if (uS >= 255)
            p = 0xFF000000u | uRGB;
        else if (uS > 0)
            p = TextOver(p, uRGB, uS);
    }
    if (!layout.m_bComplete)
        return kNothingDrawn;

    const int iStartX = (textRect.left - visible.left) - layout.m_iInkLeft;
    const int iBaseline = (textRect.top - visible.top) + m_iAscent;
    if (m_pDescription->m_bUnderline && iStartX < iVisibleWidth) {
        // One row below the baseline, or on it when the descent is under 1, which keeps the line
        // within the text's rows.
        const int Y = iBaseline + std::min(m_iDescent, 1);
        // Unlike the glyphs, the underline also follows the colour's top byte: 255 at alpha 128
        // gives 128, and a top byte of 0 gives no line. A strength of 255 needs both at 255, so
        // the colour written directly is opaque.
        const uint32_t uS = static_cast<uint32_t>(std::rint(static_cast<float>(uColor >> 24) * fA));
        if (Y >= 0 && Y < iVisibleHeight && uS > 0) {
            const int iEnd = iStartX + std::min(iVisibleWidth - iStartX, w);
            for (int X = std::max(iStartX, 0); X < iEnd; ++X) {
                uint32_t& p = pixel(X, Y);
                p = uS >= 255 ? uColor : TextOver(p, uRGB, uS);
            }
        }
    }
    // The full rectangle is returned even when the clip showed only part of it, so a caller can
    // tell that the text was cut.
    return textRect;
}

Rect FTFontRenderer::DrawString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha,
                                const Rect& clip, Native::DIBSection& target, int iHAlign, int iVAlign,
                                const Rect& alignRect) const
{
    Window* pDialog = nullptr;
    Window* pPainting = m_pCanvas ? m_pCanvas->GetPaintingWindow() : nullptr;
    if (!pPainting || !m_pCanvas->FindTextCachedWindow(pPainting, pDialog))
        return RenderString(position, text, uColor, uAlpha, clip, target.GetWidth(), target.GetHeight(),
                            target.GetStride(), target.GetPixels(), iHAlign, iVAlign, alignRect);

    // Inside a registered dialog: rendered once at full strength, then copied.
    TextCache* pCache = m_pCanvas->GetTextCache();
    // The key leaves out the alpha, since the bitmap is rendered at 255 and the alpha applies when
    // it is copied; one entry serves a text at each opacity.
    DIBits::Ptr pBits = pCache->Find(pDialog, m_uFontID, text, uColor);
    if (!pBits) {
        const int w = GetStringWidth(text);
        const int h = m_iHeight;
        if (w < 1 || h < 1)
            return kNothingDrawn;
        // Starting from zero pixels makes the measured brightness 0, so the contrast depends on
        // the text colour alone: a strongest channel of 200 gives an exponent of about 0.76
        // whatever lies under the text.
        pBits = DIBits::Create(Point(w, h), checked_value<uint32_t>(0u));
        if (pBits->IsEmpty())
            return kNothingDrawn;
        pBits->m_bAlpha = true;
        RenderString(Point(0, 0), text, uColor, 255, Rect(0, w - 1, 0, h - 1), w, h, pBits->m_nStride,
                     pBits->m_pBits.get(), 0, 0, Rect());
        pCache->Store(pDialog, m_uFontID, text, uColor, pBits);
    }
    const Rect placed = AlignTextRect(pBits->m_nWidth, m_iHeight, position, iHAlign, iVAlign, alignRect);
    BlitBits(*pBits, Rect(0, pBits->m_nWidth - 1, 0, pBits->m_nHeight - 1), target, Point(placed.left, placed.top),
             uAlpha, checked_value<Rect>(clip));
    // Reports an empty rectangle although pixels were copied. Their strengths were fixed when the
    // bitmap was made and do not follow what the text covers.
    return kNothingDrawn;
}

} // namespace UI
