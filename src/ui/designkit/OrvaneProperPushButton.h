#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/widgets/PushButton.h"

#include <cstdint>

namespace UI {

// The design kit's push button: a one-pixel outline, an inner fill, the
// centred caption and an optional image at its offset, in palette colours
// and alphas that follow the pressed and enabled states. Adds the built-in
// glyphs (tinted in the caption colour), a fill of its own for the pressed
// state and an optional latch on double click. UI thread only.
class OrvaneProperPushButton : public PushButton {
public:
    enum Glyph : int {
        kGlyphNone = 0,
        kGlyphTabCollapse = 1,
        kGlyphTabExpand = 2,
        kGlyphDropdown = 3,
        kGlyphDropdownUp = 4,
        kGlyphClose = 5
    };

    OrvaneProperPushButton(Frame* pFrame, Window* pParent, const String& name, const String& caption);
    ~OrvaneProperPushButton() override;

    void Paint(DrawContext& dc) override;
    String GetBoundParameterName() override;
    void OnPaletteChanged() override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    uint8_t GetDisabledOpacity() override { return m_uDisabledAlpha; }
    void DrawCaption(DrawContext& dc) override;
    void DrawImage(DrawContext& dc) override;

    // A value outside the glyph table does nothing.
    void SetGlyph(int nGlyph);

    const DIBits::Ptr& GetImage() const { return m_pImage; }
    const DIBits::Ptr& GetPressedImage() const { return m_pPressedImage; }

    Signal<> m_sigDoubleClicked;
    uint32_t m_clrOutline = 0;
    // Owners may overwrite it; the next palette change reads it again.
    uint32_t m_clrFillColor = 0;
    // When set, replaces the fill while the button is down.
    checked_value<uint32_t> m_pressedFillColor;
    uint8_t m_uUnpressedAlpha = 0;
    uint8_t m_uPressedAlpha = 0;
    uint8_t m_uDisabledAlpha = 68;
    bool m_bLatchOnDoubleClick = false;

private:
    uint8_t GetStateAlpha(bool bDown) const;
    // The glyph is a private copy of the cached image, so that every button
    // shows it in its own caption colour.
    void TintImage();
};

} // namespace UI
