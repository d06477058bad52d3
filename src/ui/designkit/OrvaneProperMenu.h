#pragma once

#include "base/CheckedValue.h"
#include "ui/graphics/DIBits.h"
#include "ui/lists/DrawnMenu.h"

#include <cstdint>

namespace UI {

// The design kit's drawn pop-up menu: 22-pixel rows, a highlight bar,
// dotted separators (one of them double when asked) and arrows on items
// with submenus. UI thread only.
class OrvaneProperMenu : public Menu {
public:
    static const char* const kArrowSelectedImage;
    static const char* const kArrowUnselectedImage;

    OrvaneProperMenu(Frame* pFrame, Window* pParent, const String& name);
    ~OrvaneProperMenu() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;
    // Also forgets the double separator.
    virtual void Clear();

    // The separator above the item after this one is drawn double; unset
    // removes it.
    void SetSeparatorAfter(const checked_value<unsigned>& item) { m_separatorAfter = item; }
    const checked_value<unsigned>& GetSeparatorAfter() const { return m_separatorAfter; }

    uint32_t m_clrFrame = 0;
    uint32_t m_clrSelected = 0;
    uint32_t m_clrUnselected = 0;
    uint32_t m_clrTextSelected = 0;
    uint32_t m_clrTextUnselected = 0;

private:
    checked_value<unsigned> m_separatorAfter;
    DIBits::Ptr m_pArrowSelected;
    DIBits::Ptr m_pArrowUnselected;
};

} // namespace UI
