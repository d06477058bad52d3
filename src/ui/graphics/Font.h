#pragma once

#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/graphics/FontDescription.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Canvas;
class FTFontRenderer;
class SystemTextRenderer;
namespace Native {
class DIBSection;
}

// The one object through which the editor measures and draws text. Made
// from a description for one Canvas, it chooses its renderer once: the
// FreeType renderer, or the system renderer when the description or the
// preference "ForceSystemFontRenderer" asks for it or FreeType cannot serve
// the description. Immutable after construction; shared through shared
// pointers. The Canvas must outlive it. UI thread only.
class Font {
public:
    Font(Canvas* pCanvas, const FontDescription& description);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int GetAscent() const { return m_iAscent; }
    int GetDescent() const { return m_iDescent; }
    int GetHeight() const { return m_iHeight; }
    const FontDescription& GetDescription() const { return m_description; }
    bool UsesSystemRenderer() const { return m_pSystemRenderer != nullptr; }

    // Through the Canvas's string-width cache when it is on and no
    // translator is installed.
    int GetStringWidth(const String& text) const;
    // Always measured.
    int MeasureString(const String& text) const;
    // Where each character of the text starts when it is drawn from nLeft,
    // and where the text ends: one column more than characters. Each is
    // nLeft and the width of the text before it, as a caret there is placed.
    std::vector<int> GetCharacterColumns(const String& text, int nLeft) const;
    // The rectangle the text occupies when the FreeType renderer drew it
    // directly; the empty rectangle otherwise (nothing drawn, drawn from the
    // rendered-text cache, or by the system renderer).
    Rect DrawString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha, const Rect& clip,
                    Native::DIBSection& target, int iHAlign, int iVAlign, const Rect& alignRect) const;

private:
    void InitSystemRenderer();
    int MeasureStringSystem(const String& text) const;
    Rect DrawStringSystem(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha,
                          const Rect& clip, Native::DIBSection& target, int iHAlign, int iVAlign,
                          const Rect& alignRect) const;
    void ReleaseSystemRenderer();
    String Translate(const String& text) const;

    Canvas* m_pCanvas;
    FontDescription m_description;
    int m_iAscent;
    int m_iDescent;
    int m_iHeight;
    std::unique_ptr<FTFontRenderer> m_pFTRenderer;
    std::unique_ptr<SystemTextRenderer> m_pSystemRenderer;
};

} // namespace UI
