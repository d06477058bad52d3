#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace UI {

class Canvas;
class DIBits;
class Font;

// One line of text in a font slot of the Canvas: captions, labels and
// readouts of the controls. It may size itself to its text, aligns it left,
// centred or right in its width, takes its colour from the constructor or
// from a palette entry re-read on every palette change, and may paint
// through a bitmap of the text rendered once. Made disabled: an owner that
// wants the click signals enables it. UI thread only.
class Text : public Window,
             public DialogFadingControl,
             public Native::AccessibleTextControl,
             public Native::AccessibleTextColumns {
public:
    // An invalid font is slot 0. Without a colour the text takes the
    // Frame's text colour; a palette key, when given, overrides either.
    Text(Frame* pFrame, Window* pParent, const String& name, const String& text, const checked_value<unsigned>& font,
         int nLayoutMode, const checked_value<Point>& position, const checked_value<uint32_t>& color,
         const checked_value<String>& paletteColorKey, bool bAutoSize);
    // An automatically sized text in the default font and the Frame's text
    // colour, at the parent's top-left.
    Text(Frame* pFrame, Window* pParent, const String& name, const String& text, int nLayoutMode);

    // Each does nothing when the value is unchanged; otherwise re-sizes (when
    // automatic) and repaints.
    void SetText(const String& text);
    void SetFont(const checked_value<unsigned>& font);
    // Turning it off keeps the size.
    void SetAutoSize(bool bAutoSize);
    // Takes effect at the next paint.
    void SetCacheRendering(bool bCache);
    // 0 left, 1 centred, 2 right; any other value paints as left. Takes
    // effect at the next paint.
    void SetAlignment(int nAlignment) { m_nAlignment = nAlignment; }

    const String& GetText() const override { return m_strText; }
    // As painted, in the alignment.
    std::vector<int> GetCharacterColumns() const override;
    const checked_value<unsigned>& GetFontSlot() const { return m_font; }
    bool IsAutoSize() const { return m_bAutoSize; }
    bool IsCacheRendering() const { return m_bCacheRendering; }
    int GetAlignment() const { return m_nAlignment; }

    // With automatic sizing: as wide as the text and one line high.
    void UpdateSize();
    // Drops the rendered bitmap and repaints.
    void DiscardPreRendered();
    // The width of any text in this window's font.
    int GetTextWidth(const String& text) const;
    // Width of the text and line height of the slot's font; 0 by 0 without
    // a font.
    static Point MeasureText(Canvas* pCanvas, const String& text, const checked_value<unsigned>& font);
    // The character index a caret at x (from the text's left end) goes to:
    // before the first character whose middle lies right of x; the text's
    // length past the end; invalid for an empty text.
    checked_value<unsigned> GetCharIndexAt(int x) const;

    void Paint(DrawContext& dc) override;
    bool HasAccessibleChildren() override { return false; }
    void OnColorChanged(uint32_t uColor) override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;

    Signal<> m_sigClicked;
    // The same press with its point in the text's coordinates and its
    // flags, just before m_sigClicked.
    Signal<const Point&, unsigned> m_sigPressedAt;
    Signal<> m_sigDoubleClicked;

private:
    Font* GetCanvasFont() const;
    // The left edge of a text of width w in the window.
    int AlignedLeft(int nTextWidth) const;
    void PreRender();

    String m_strText;
    checked_value<unsigned> m_font;
    checked_value<String> m_paletteColorKey;
    bool m_bCacheRendering = false;
    bool m_bAutoSize;
    int m_nAlignment = 0;
    boost::shared_ptr<DIBits> m_pPreRendered;
};

} // namespace UI
