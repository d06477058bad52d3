#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"
#include "ui/lists/ListBoxItem.h"
#include "ui/native/AccessibleControls.h"

#include <cstdint>
#include <vector>

namespace UI {

class ScrollView;

// A scrolling list of text rows with a selection. The rows are windows
// stacked in an inner scroll view; the list handles selecting, toggling and
// range selection, double clicks, the row wheel and the navigation keys
// (stopping at both ends), and reports the user's actions by signals; a
// change from code emits nothing. Subclasses paint the list's own
// background and then its children. UI thread only.
class ListBox : public Window,
                public DialogFadingControl,
                public LayoutFullControl,
                public DesignAtomicControl,
                public Native::AccessibleListBoxControl {
public:
    ListBox(Frame* pFrame, Window* pParent, const String& name, const checked_value<uint32_t>& textColor,
            const checked_value<uint32_t>& selectedTextColor, const checked_value<uint32_t>& highlightBackColor,
            const checked_value<uint32_t>& selectedBackColor, Window* pHorizontalBar, Window* pVerticalBar,
            const checked_value<uint32_t>& backColor, const checked_value<uint32_t>& highlightTextColor);
    ~ListBox() override;

    void Paint(DrawContext& dc) override = 0;
    String GetWindowType() override { return String("ListBox"); }
    String GetBoundParameterName() override { return String(); }
    // The scroll view takes the whole list.
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    // Ends the capture; always handled.
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    // A press and release in the middle of the row; nothing out of range.
    void ClickItem(unsigned int uRow) override;

    // An invalid position, or one beyond the end, appends.
    void InsertItem(const String& text, const DIBits::Ptr& pIcon,
                    const checked_value<unsigned>& position = checked_value<unsigned>());
    void AddItem(const String& text, const checked_value<unsigned>& position = checked_value<unsigned>());
    void Clear();
    // Clear, then one row per text, with the icon of the same index where
    // there is one, and a single layout of the rows.
    void SetItems(const std::vector<String>& vTexts, const std::vector<DIBits::Ptr>& vIcons = {});
    void SelectItem(unsigned uRow, bool bScrollIntoView);
    // The row, or the selection when invalid.
    void ScrollToItem(const checked_value<unsigned int>& row) override;

    unsigned int GetItemCount() const override { return static_cast<unsigned>(m_vItems.size()); }
    Window* GetItem(unsigned int uRow) const override { return GetRow(uRow); }
    ListBoxItem* GetRow(unsigned uRow) const { return uRow < m_vItems.size() ? m_vItems[uRow] : nullptr; }
    String GetItemText(unsigned uRow) const;
    bool IsItemSelected(unsigned uRow) const;
    checked_value<unsigned> FindItem(const String& text) const;
    const checked_value<unsigned>& GetSelection() const { return m_selection; }
    unsigned GetAnchor() const { return m_uAnchor; }

    void SetItemText(unsigned uRow, const String& text);
    void SetItemSelected(unsigned uRow, bool bSelected);
    void SetItemHighlighted(unsigned uRow, bool bHighlighted);
    void SetItemSwatchColor(unsigned uRow, const checked_value<uint32_t>& color);
    void SetItemNumber(unsigned uRow, const checked_value<int>& number);
    void SetItemInset(int32_t nInset);
    void SetColors(const checked_value<uint32_t>& text, const checked_value<uint32_t>& selectedText,
                   const checked_value<uint32_t>& highlightBack, const checked_value<uint32_t>& selectedBack,
                   const checked_value<uint32_t>& back, const checked_value<uint32_t>& highlightText);
    void SetDimItemsAfterSelection(bool bDim);
    void SetRowWheelEnabled(bool bOn);
    ScrollView* GetScrollView() const { return m_pScrollView; }
    int32_t GetRowHeight() const { return m_iRowHeight; }

    Signal<const checked_value<unsigned>&> m_sigSelectionChanged;
    Signal<unsigned> m_sigItemActivated;
    Signal<> m_sigShiftClicked;
    Signal<> m_sigAltClicked;
    Signal<unsigned, float> m_sigRowWheel;

    bool m_bMultiSelect = false;
    bool m_bReselectNotifies = false;
    bool m_bShiftClickSignal = false;
    bool m_bAltClickSignal = false;

protected:
    unsigned m_font = 0;
    int32_t m_iRowHeight = 18;

private:
    checked_value<unsigned> RowAt(const Point& point) const;
    // Selects every row from the anchor to the row and no other.
    void SelectRange(unsigned uRow);

    checked_value<unsigned> m_selection;
    unsigned m_uAnchor = 0;
    std::vector<ListBoxItem*> m_vItems;
    ListBoxItem::Colors m_colors;
    int32_t m_iItemInset = 0;
    ScrollView* m_pScrollView;
    bool m_bDimAfterSelection = false;
    bool m_bRowWheel = false;
};

} // namespace UI
