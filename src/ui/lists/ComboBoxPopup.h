#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

namespace UI {

class ComboBox;
namespace Native {
class HostWindow;
}

// The list a combo box shows while open, in the box's popup host window as
// the content of its scroll view. The base fixes choosing a row with the
// mouse or the keys, moving a highlight with the arrows (wrapping) and the
// close sequence; subclasses draw the rows, keep the highlight and answer
// the geometry. It lives as long as its combo box. UI thread only.
class ComboBoxPopup : public Window, public Native::AccessibleComboBoxPopupControl {
public:
    ComboBoxPopup(Native::HostWindow* pHostWindow, ComboBox* pComboBox);
    ~ComboBoxPopup() override;

    bool HasAccessibleChildren() override { return false; }
    // Chooses the row under the point; always handled.
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    // The full size of the list with all its rows.
    virtual Point GetPreferredSize() = 0;
    // The popup's top-left relative to the combo box's top-left.
    virtual Point GetPopupOffset() = 0;
    checked_value<unsigned> GetHighlightedIndex() override { return checked_value<unsigned>(); }
    virtual void SetHighlightedIndex(const checked_value<unsigned>& index) { (void)index; }
    // Popup coordinates.
    Rect GetItemRect(unsigned int uIndex) const override = 0;
    // Emits the choice; the caller closes the popup.
    void ChooseItem(unsigned int uIndex) override;
    virtual checked_value<unsigned> HitTest(const Point& point) = 0;
    // An arrow key has just highlighted the row.
    virtual void OnKeyHighlight(unsigned uIndex) { (void)uIndex; }
    // Once, right after the popup opened.
    virtual void ScrollToHighlighted() {}
    // First in every close sequence.
    virtual void OnClose() {}

    // Emits the row under the point, then closes when open.
    void ChooseAt(const Point& point);
    // The close sequence; nothing while closed.
    void Close() override;
    // Tells a screen reader of the row the keys are on, as of a focus move.
    void AnnounceHighlight();

    Native::AccessibleComboBoxControl* GetComboBox() const override;
    ComboBox* GetOwner() const { return m_pComboBox; }
    Native::HostWindow* GetHostWindow() const { return m_pHostWindow; }
    bool IsOpen() const override { return m_bOpen; }
    // Only the combo box sets it, when it opens the popup.
    void SetOpen(bool bOpen) { m_bOpen = bOpen; }

    Signal<unsigned> m_sigItemChosen;
    Signal<> m_sigHighlightChanged;

protected:
    Native::HostWindow* m_pHostWindow;
    ComboBox* m_pComboBox;
    checked_value<unsigned> m_font;

private:
    void RunCloseSequence();

    bool m_bOpen = false;
};

} // namespace UI
