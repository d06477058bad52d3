#pragma once

#include "base/CheckedValue.h"
#include "ui/lists/ListBox.h"

#include <cstdint>

namespace UI {

// The design kit's list: row colours from the palette's normal or
// alternate list style, and an optional one-pixel border over the rows.
class OrvaneProperListBox : public ListBox {
public:
    // The colours given here are replaced by the palette's at once.
    OrvaneProperListBox(Frame* pFrame, Window* pParent, const String& name, bool bBorder,
                        const checked_value<uint32_t>& textColor, const checked_value<uint32_t>& selectedTextColor,
                        const checked_value<uint32_t>& highlightBackColor,
                        const checked_value<uint32_t>& selectedBackColor, int nStyle);
    ~OrvaneProperListBox() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;

    int m_nStyle;
    bool m_bBorder;
};

} // namespace UI
