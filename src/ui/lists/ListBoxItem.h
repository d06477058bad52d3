#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"
#include "ui/native/AccessibleControls.h"

#include <cstdint>

namespace UI {

// One row of a list box: background by state, an optional colour swatch,
// the text with its number and alpha suffixes, and an icon at the right
// end. The row's tool-tip is its text. UI thread only.
class ListBoxItem : public Window, public Native::AccessibleListBoxItemControl {
public:
    struct Colors {
        checked_value<uint32_t> text;
        checked_value<uint32_t> selectedText;
        checked_value<uint32_t> highlightBack;
        checked_value<uint32_t> highlightText;
        checked_value<uint32_t> selectedBack;
        checked_value<uint32_t> back;
    };

    ListBoxItem(Frame* pFrame, Window* pParent, const String& name, const String& text, unsigned uFont,
                const DIBits::Ptr& pIcon, int32_t nHeight, bool bSelected, const Colors& colors, int32_t nInset);

    void Paint(DrawContext& dc) override;
    String GetWindowType() override { return String("ListBox"); }
    bool HasAccessibleChildren() override { return false; }

    String GetText() const override { return m_strText; }
    bool IsSelected() const override { return m_bSelected; }
    // The text with its number and alpha suffixes, as drawn.
    String GetDisplayText() const;
    // The colour the text is drawn in.
    uint32_t GetTextColor() const;

    void SetText(const String& text);
    void SetColors(const Colors& colors) { m_colors = colors; }
    const Colors& GetColors() const { return m_colors; }
    void SetInset(int32_t nInset) { m_iItemInset = nInset; }

    bool m_bSelected = false;
    bool m_bHighlighted = false;
    int32_t m_iMargin = 4;
    checked_value<uint32_t> m_swatchColor;
    checked_value<int> m_number;

private:
    Colors m_colors;
    String m_strText;
    DIBits::Ptr m_pIcon;
    unsigned m_font;
    int32_t m_iItemInset;
};

} // namespace UI
