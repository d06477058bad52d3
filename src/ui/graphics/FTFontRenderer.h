#pragma once

#include "base/Atomic.h"
#include "base/Path.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/graphics/FontDescription.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_Vector_;

namespace UI {

class Canvas;
namespace Native {
class DIBSection;
}

// The FreeType renderer of a font: finds the file behind the description,
// opens and sizes the face, and measures and draws text pixel by pixel with
// its own rules (a grey and a monochrome rendering mixed by size, bent by a
// contrast exponent, blended by a straight-alpha source-over). Used from the
// UI thread; every FreeType call takes the process-wide FreeType lock.
class FTFontRenderer {
public:
    // IsValid tells whether it can be used.
    FTFontRenderer(Canvas* pCanvas, const FontDescription& description);
    ~FTFontRenderer();
    FTFontRenderer(const FTFontRenderer&) = delete;
    FTFontRenderer& operator=(const FTFontRenderer&) = delete;

    bool IsValid() const { return m_bValid; }
    // The description with the resolved font file.
    const FontDescription& GetDescription() const { return *m_pDescription; }
    // The id of the description as received: the rendered-text cache's key.
    uint32_t GetFontID() const { return m_uFontID; }
    int GetAscent() const { return m_iAscent; }
    int GetDescent() const { return m_iDescent; }
    int GetHeight() const { return m_iHeight; }
    int GetLoadFlags() const { return m_iLoadFlags; }
    float GetMix() const { return m_fMix; }

    // Pixels from the first glyph's ink to the last glyph's ink; 1 for a text
    // that is not UTF-8 (or too long), 0 for an empty one.
    int GetStringWidth(const String& text) const;

    // Draws through the Canvas's rendered-text cache inside a registered
    // dialog (then answers the empty rectangle), else straight into the
    // section (then answers the text rectangle).
    Rect DrawString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha, const Rect& clip,
                    Native::DIBSection& target, int iHAlign, int iVAlign, const Rect& alignRect) const;
    // Draws into 0xAARRGGBB pixels, rows iStride apart; answers the whole
    // aligned text rectangle, or the empty one when nothing was drawn.
    Rect RenderString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha, const Rect& clip,
                      int iWidth, int iHeight, int iStride, uint32_t* pPixels, int iHAlign, int iVAlign,
                      const Rect& alignRect) const;

    // "<face><style>.ttf" ("", " Bold", " Italic", " Bold Italic") in the
    // local, system and user font folders; empty when none exists.
    static FilePath FindFontFile(const String& faceName, bool bBold, bool bItalic);
    // The grey weight against the monochrome rendering.
    static float ComputeMix(uint32_t uAntialias, uint32_t uSmoothing, float fPointSize);
    static int ComputeLoadFlags(uint32_t uSmoothing, bool bAutohint);
    // Below 1 for text brighter than the pixels under it (Q, 0 to 255),
    // fuller edges; above 1 for darker text.
    static float ContrastExponent(uint32_t uColor, uint32_t uQ);

private:
    // One rendering of a glyph as FreeType's slot held it.
    struct GlyphBitmap {
        bool m_bRendered = false;
        int m_iLeft = 0;
        int m_iTop = 0;
        unsigned m_uRows = 0;
        unsigned m_uWidth = 0;
        int m_iPitch = 0;
        std::vector<unsigned char> m_vBuffer;
    };
    // What drawing and measuring need of a glyph, loaded once: repainted
    // texts then skip FreeType's hinting and rasterising.
    struct Glyph {
        bool m_bLoaded = false;
        long m_lAdvanceX = 0;
        long m_lAdvanceY = 0;
        // The pixel box of the glyph image, and the box of its outline.
        long m_lInkLeft = 0;
        long m_lInkRight = 0;
        bool m_bHasInkBox = false;
        long m_greyBox[4] = {};
        GlyphBitmap m_grey;
        GlyphBitmap m_mono;
    };
    // What drawing a text needs that does not depend on where it goes or
    // what lies under it, worked out on its first drawing: its width, and in
    // the order they blend, the pixels its glyphs' boxes cover with the mixed
    // coverage key of each (256 for a monochrome bit plus the grey coverage),
    // at the text rectangle's corner; keys that blend nothing are left out.
    struct Mark {
        int32_t m_iX;
        int32_t m_iY;
        uint32_t m_uKey;
    };
    struct TextLayout {
        int m_iWidth = 0;
        // The first glyph's ink left edge against the pen.
        int m_iInkLeft = 0;
        // False: nothing is drawn. m_bComplete false: a glyph's monochrome
        // rendering failed, the marks stop before it and the text reports
        // nothing drawn.
        bool m_bDrawable = false;
        bool m_bComplete = false;
        std::vector<Mark> m_vMarks;
        // The strengths last worked out, for the exponent and alpha they
        // were worked out at.
        float m_fExponent = -1.0f;
        uint8_t m_uAlpha = 0;
        int16_t m_levels[512];
    };
    // With the face's lock held.
    const Glyph& GetGlyph(FT_FaceRec_* pFace, unsigned uGlyph) const;
    // With the face's lock held; pUnits is the text's non-empty UTF-16.
    TextLayout& GetLayout(FT_FaceRec_* pFace, const String& text, const char16_t* pUnits) const;
    void BuildLayout(FT_FaceRec_* pFace, const char16_t* pUnits, TextLayout& layout) const;
    static FT_Vector_ PenStep(FT_FaceRec_* face, bool bKerning, unsigned uPrevious, const Glyph& previous,
                             unsigned uGlyph);

    int GetStringWidthUTF16(const char16_t* pUnits) const;

    Canvas* m_pCanvas;
    std::unique_ptr<FontDescription> m_pDescription;
    uint32_t m_uFontID;
    bool m_bValid;
    int m_iAscent;
    int m_iDescent;
    int m_iHeight;
    // The face together with the FreeType lock; closed by the destructor.
    mutable Atomic::LockOnAccessInstance<FT_FaceRec_*> m_face;
    int m_iLoadFlags;
    float m_fMix;
    bool m_bKerning;
    // Guarded by the face's lock.
    mutable std::unordered_map<unsigned, Glyph> m_glyphs;
    // UI thread only: a text draws from its layout after the face's lock is
    // let go. Emptied when it holds too many texts.
    mutable std::map<String, TextLayout> m_layouts;
};

} // namespace UI
