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

#include <algorithm>
#include <cmath>
#include <vector>

namespace UI {

namespace {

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
    box.xMin = box.xMin >> 6;
    box.yMin = box.yMin >> 6;
    box.xMax = (box.xMax + 63) >> 6;
    box.yMax = (box.yMax + 63) >> 6;
    return box;
}

// The pen's step from the glyph still in the slot to uGlyph, kerning
// included, in 26.6 units: measuring and drawing must step alike.
FT_Vector PenStep(FT_Face face, bool bKerning, FT_UInt uPrevious, FT_UInt uGlyph)
{
    FT_Vector kerning = {0, 0};
    if (bKerning)
        FT_Get_Kerning(face, uPrevious, uGlyph, FT_KERNING_DEFAULT, &kerning);
    return {face->glyph->advance.x + kerning.x, face->glyph->advance.y};
}

} // namespace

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

int FTFontRenderer::ComputeLoadFlags(uint32_t uSmoothing, bool bAutohint)
{
    int iFlags = uSmoothing == 0 ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : FT_LOAD_DEFAULT;
    if (bAutohint)
        iFlags |= FT_LOAD_FORCE_AUTOHINT;
    return iFlags;
}

float FTFontRenderer::ContrastExponent(uint32_t uColor, uint32_t uQ)
{
    const uint32_t uM = std::max({(uColor >> 16) & 0xFF, (uColor >> 8) & 0xFF, uColor & 0xFF});
    return (static_cast<float>(static_cast<int>(uM) - static_cast<int>(uQ)) * -0.3f) / 255.0f + 1.0f;
}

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

FTFontRenderer::FTFontRenderer(Canvas* pCanvas, const FontDescription& description)
    : m_pCanvas(pCanvas), m_pDescription(new FontDescription(description)), m_uFontID(description.ComputeID()),
      m_bValid(false), m_iAscent(1), m_iDescent(1), m_iHeight(1), m_face(&FTLibraryWrapper::GetLock(), nullptr),
      m_iLoadFlags(0), m_fMix(0.0f), m_bKerning(false)
{
    FontDescription& d = *m_pDescription;
    SystemFont systemFont;
    if (!FontLookup::Lookup(d, systemFont))
        return;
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

    const double dSize = d.m_fPointSize * 64.0;
    const FT_F26Dot6 height = static_cast<FT_F26Dot6>(dSize < 0 ? dSize - 0.5 : dSize + 0.5);
    if (FT_Set_Char_Size(pFace, 0, height, 72, 72) != 0) {
        FT_Done_Face(pFace);
        return;
    }
    *face = pFace;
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

int FTFontRenderer::GetStringWidthUTF16(const char16_t* pUnits) const
{
    if (!pUnits)
        return 1;
    if (!m_bValid)
        return 0;
    int iPen = 0;
    FT_UInt uPrevious = 0;
    // A text whose first unit has no glyph starts at the next glyph: the
    // advance a glyph slot keeps from another text does not count.
    bool bStarted = false;
    for (size_t i = 0; pUnits[i]; ++i) {
        auto face = m_face.Access();
        const FT_UInt uGlyph = FT_Get_Char_Index(*face, pUnits[i]);
        if (uGlyph == 0)
            continue;
        if (bStarted) {
            iPen += static_cast<int>((PenStep(*face, m_bKerning, uPrevious, uGlyph).x + 32) >> 6);
        }
        bStarted = true;
        uPrevious = uGlyph;
        if (FT_Load_Glyph(*face, uGlyph, m_iLoadFlags) != 0)
            continue;
        const bool bFirst = i == 0;
        const bool bLast = pUnits[i + 1] == 0;
        if (!bFirst && !bLast)
            continue;
        FT_Glyph pGlyph = nullptr;
        if (FT_Get_Glyph((*face)->glyph, &pGlyph) != 0)
            continue;
        FT_BBox box;
        FT_Glyph_Get_CBox(pGlyph, FT_GLYPH_BBOX_PIXELS, &box);
        FT_Done_Glyph(pGlyph);
        if (bFirst)
            iPen -= static_cast<int>(box.xMin);
        if (bLast)
            iPen += static_cast<int>(box.xMax);
    }
    return iPen;
}

Rect FTFontRenderer::RenderString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha,
                                  const Rect& clip, int iWidth, int iHeight, int iStride, uint32_t* pPixels,
                                  int iHAlign, int iVAlign, const Rect& alignRect) const
{
    const String::UTF16Array units = text.ToUTF16();
    if (!m_bValid || !pPixels || !units || units[0] == 0)
        return kNothingDrawn;
    const char16_t* pUnits = units.get();
    const int w = GetStringWidthUTF16(pUnits);
    const Rect textRect = AlignTextRect(w, m_iHeight, position, iHAlign, iVAlign, alignRect);
    const Rect visible = Rect::Intersect(Rect::Intersect(textRect, clip), Rect(0, iWidth - 1, 0, iHeight - 1));
    if (visible.IsEmpty() || w < 1)
        return kNothingDrawn;
    const int iVisibleWidth = visible.GetWidth();
    const int iVisibleHeight = visible.GetHeight();
    auto pixel = [&](int x, int y) -> uint32_t& {
        return pPixels[static_cast<ptrdiff_t>(visible.top + y) * iStride + visible.left + x];
    };

    // How bright the pixels under the text are decides the contrast exponent.
    uint32_t uSum = 0;
    for (int y = 0; y < iVisibleHeight; ++y)
        for (int x = 0; x < iVisibleWidth; ++x) {
            const uint32_t p = pixel(x, y);
            uSum += (p & 0xFF) + 2 * ((p >> 16) & 0xFF) + 3 * ((p >> 8) & 0xFF);
        }
    const uint32_t uQ = uSum / (static_cast<uint32_t>(iVisibleWidth) * static_cast<uint32_t>(iVisibleHeight) * 6u);
    const float fExponent = ContrastExponent(uColor, uQ);

    int iStartX;
    {
        auto face = m_face.Access();
        const FT_UInt uGlyph = FT_Get_Char_Index(*face, pUnits[0]);
        FT_Glyph pGlyph = nullptr;
        if (uGlyph == 0 || FT_Load_Glyph(*face, uGlyph, m_iLoadFlags) != 0 ||
            FT_Get_Glyph((*face)->glyph, &pGlyph) != 0)
            return kNothingDrawn;
        FT_BBox box;
        FT_Glyph_Get_CBox(pGlyph, FT_GLYPH_BBOX_PIXELS, &box);
        FT_Done_Glyph(pGlyph);
        iStartX = (textRect.left - visible.left) - static_cast<int>(box.xMin);
    }
    const int iBaseline = (textRect.top - visible.top) + m_iAscent;
    const int iLineHeight = m_iHeight;
    auto inBounds = [&](int X, int Y) {
        return X >= 0 && X < w && X < iVisibleWidth && Y >= 0 && Y < iVisibleHeight && Y < iLineHeight;
    };

    std::vector<unsigned char> vCoverage(static_cast<size_t>(iLineHeight) * static_cast<size_t>(w), 0);

    // Each pass walks the glyphs with the shared pen rule and hands fn the
    // pen; false when a glyph fails to load or render.
    auto walk = [&](FT_Render_Mode mode, auto fn) -> bool {
        int iPenX = iStartX;
        int iPenY = iBaseline;
        FT_UInt uPrevious = 0;
        bool bStarted = false;
        for (size_t i = 0; pUnits[i]; ++i) {
            auto face = m_face.Access();
            const FT_UInt uGlyph = FT_Get_Char_Index(*face, pUnits[i]);
            if (uGlyph == 0)
                continue;
            if (bStarted) {
                const FT_Vector step = PenStep(*face, m_bKerning, uPrevious, uGlyph);
                iPenX += static_cast<int>((step.x + 32) >> 6);
                iPenY += static_cast<int>((step.y + 32) >> 6);
            }
            bStarted = true;
            uPrevious = uGlyph;
            if (FT_Load_Glyph(*face, uGlyph, m_iLoadFlags) != 0)
                return false;
            const FT_BBox grey = GreyPixelBox((*face)->glyph);
            if (FT_Render_Glyph((*face)->glyph, mode) != 0)
                return false;
            fn((*face)->glyph, iPenX, iPenY, grey);
        }
        return true;
    };

    // Pass 1: grey coverage; a later glyph overwrites an earlier one.
    const bool bGreyDone = walk(FT_RENDER_MODE_NORMAL, [&](FT_GlyphSlot slot, int iPenX, int iPenY, const FT_BBox&) {
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned c = 0; c < bitmap.width; ++c) {
                const int X = iPenX + slot->bitmap_left + static_cast<int>(c);
                const int Y = iPenY - slot->bitmap_top + static_cast<int>(r);
                if (inBounds(X, Y))
                    vCoverage[static_cast<size_t>(Y) * w + X] =
                        bitmap.buffer[static_cast<ptrdiff_t>(r) * bitmap.pitch + c];
            }
    });
    if (!bGreyDone)
        return kNothingDrawn;

    // Pass 2: the monochrome rendering mixed in, bent and blended. Its box
    // takes in the grey one, whose edge pixels FreeType's rounded monochrome
    // box may leave out.
    const uint32_t uRGB = uColor & 0xFFFFFF;
    const float fA = static_cast<float>(uAlpha) * 0.003921569f;
    const bool bMonoDone = walk(FT_RENDER_MODE_MONO, [&](FT_GlyphSlot slot, int iPenX, int iPenY, const FT_BBox& grey) {
        const FT_Bitmap& bitmap = slot->bitmap;
        const int iMonoLeft = slot->bitmap_left;
        const int iMonoTop = slot->bitmap_top;
        const int iLeft = std::min(iMonoLeft, static_cast<int>(grey.xMin));
        const int iRight = std::max(iMonoLeft + static_cast<int>(bitmap.width), static_cast<int>(grey.xMax));
        const int iTop = std::max(iMonoTop, static_cast<int>(grey.yMax));
        const int iBottom = std::min(iMonoTop - static_cast<int>(bitmap.rows), static_cast<int>(grey.yMin));
        for (int gy = iTop; gy > iBottom; --gy)
            for (int gx = iLeft; gx < iRight; ++gx) {
                const int X = iPenX + gx;
                const int Y = iPenY - gy;
                if (!inBounds(X, Y))
                    continue;
                const int r = iMonoTop - gy;
                const int c = gx - iMonoLeft;
                bool bSet = false;
                if (r >= 0 && r < static_cast<int>(bitmap.rows) && c >= 0 && c < static_cast<int>(bitmap.width))
                    bSet = (bitmap.buffer[static_cast<ptrdiff_t>(r) * bitmap.pitch + (c >> 3)] >> (7 - (c & 7))) & 1;
                const float m = bSet ? 255.0f : 0.0f;
                const float cov = static_cast<float>(vCoverage[static_cast<size_t>(Y) * w + X]);
                float v = ((cov - m) * m_fMix + m) * 0.003921569f;
                v = std::pow(v, fExponent);
                const uint32_t uLevel = static_cast<uint32_t>(std::rint(v * 255.0f)) & 0xFF;
                const uint32_t uS = static_cast<uint32_t>(std::rint(static_cast<float>(uLevel) * fA));
                uint32_t& p = pixel(X, Y);
                if (uS >= 255)
                    p = 0xFF000000u | uRGB;
                else if (uS > 0)
                    p = TextOver(p, uRGB, uS);
            }
    });
    if (!bMonoDone)
        return kNothingDrawn;

    if (m_pDescription->m_bUnderline && iStartX < iVisibleWidth) {
        const int Y = iBaseline + std::min(m_iDescent, 1);
        const uint32_t uS = static_cast<uint32_t>(std::rint(static_cast<float>(uColor >> 24) * fA));
        if (Y >= 0 && Y < iVisibleHeight && uS > 0) {
            const int iEnd = iStartX + std::min(iVisibleWidth - iStartX, w);
            for (int X = std::max(iStartX, 0); X < iEnd; ++X) {
                uint32_t& p = pixel(X, Y);
                p = uS >= 255 ? uColor : TextOver(p, uRGB, uS);
            }
        }
    }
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
    DIBits::Ptr pBits = pCache->Find(pDialog, m_uFontID, text, uColor);
    if (!pBits) {
        const int w = GetStringWidth(text);
        const int h = m_iHeight;
        if (w < 1 || h < 1)
            return kNothingDrawn;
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
    return kNothingDrawn;
}

} // namespace UI
