#pragma once

#include "base/CheckedValue.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/Tab.h"

#include <cstdint>

namespace UI {

// The design kit's tab: the framework's tab drawn in a small style (edge
// and fill pictures, a straight top and a slanted right end), a plain
// picture style for subclasses that bring their own pictures, or a large
// style (two end caps and a fill between), optionally upside down.
class OrvaneProperTab : public Tab {
public:
    enum Style : int { kStyleSmall = 0, kStylePlainImage = 1, kStyleLarge = 2 };

    // A style of 3 or more is the small one.
    OrvaneProperTab(Frame* pFrame, Window* pParent, const String& name, const String& caption, int nStyle,
                    int nCaptionXOffset, bool bFlipped, const checked_value<unsigned>& captionFont);
    ~OrvaneProperTab() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;
    void UpdateCaptionColor() override;
    // A left press and release at the centre, as the user clicks.
    virtual bool Click();

    int GetStyle() const { return m_nStyle; }
    bool IsFlipped() const { return m_bFlipped; }

protected:
    // Private copies: the tab recolours them at every paint.
    DIBits::Ptr m_pLeftEdgeActive;
    DIBits::Ptr m_pLeftEdgeInactive;
    DIBits::Ptr m_pLeftFillActive;
    DIBits::Ptr m_pLeftFillInactive;
    DIBits::Ptr m_pLargeLeftActive;
    DIBits::Ptr m_pLargeLeftInactive;
    DIBits::Ptr m_pLargeRightActive;
    DIBits::Ptr m_pLargeRightInactive;
    int m_nStyle;
    uint32_t m_clrLineActive = 0;
    uint32_t m_clrLineInactive = 0;
    uint32_t m_clrFillActive = 0;
    uint32_t m_clrFillInactive = 0;
    bool m_bFlipped;

private:
    DIBits::Ptr Load(const char* pName) const;
    void PaintSmall(DrawContext& dc);
    void PaintLarge(DrawContext& dc);
};

} // namespace UI
