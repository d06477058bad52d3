#pragma once

#include "base/CheckedValue.h"
#include "ui/lists/ComboBoxPopup.h"

#include <cstdint>

namespace UI {

// The design kit's drawn list of a combo box: rows 23 pixels high with a
// highlight bar, dotted separators and hover tracking. Choosing is the
// base's. UI thread only.
class OrvaneProperComboBoxPopup : public ComboBoxPopup {
public:
    static constexpr int kRowHeight = 23;

    OrvaneProperComboBoxPopup(Native::HostWindow* pHostWindow, ComboBox* pComboBox);
    ~OrvaneProperComboBoxPopup() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;
    bool Move(const Point& point, unsigned uFlags) override;
    Point GetPreferredSize() override;
    Point GetPopupOffset() override;
    checked_value<unsigned> GetHighlightedIndex() override { return m_highlighted; }
    void SetHighlightedIndex(const checked_value<unsigned>& index) override;
    Rect GetItemRect(unsigned int uIndex) const override;
    checked_value<unsigned> HitTest(const Point& point) override;
    void ScrollToHighlighted() override {}
    void OnClose() override {}

    // After the popup's scroll view scrolled by the wheel: the row under the
    // unmoved pointer is highlighted.
    void TrackScrolledPointer(const Point& scrollOffset);

    uint32_t m_clrText = 0;
    uint32_t m_clrSelectedText = 0;
    uint32_t m_clrFrame = 0;
    uint32_t m_clrUnselected = 0;
    uint32_t m_clrSeparator = 0;
    uint32_t m_clrSelected = 0;

private:
    // The width of the vertical bar less one while it shows, else 0.
    int GetScrollBarInset() const;

    checked_value<unsigned> m_highlighted;
};

} // namespace UI
