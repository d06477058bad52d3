#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class ComboBoxPopup;
class ScrollView;
class Text;
namespace Native {
class HostWindow;
}

// The drop-down selector: one chosen text out of a list of items, with an
// optional label beside it (a sibling in the parent), and a popup list in a
// native host window of its own that may reach beyond the editor. The base
// paints nothing; it owns the items, the selection, the popup host window
// and the open, choose and close interaction. A user's choice is announced
// by m_sigChanged, m_sigIndexChanged and m_sigAfterChange in that order; a
// selection set from code emits nothing. UI thread only.
class ComboBox : public Window,
                 public DialogFadingControl,
                 public LayoutFullControl,
                 public DesignAtomicControl,
                 public Native::AccessibleComboBoxControl {
public:
    // Popup mode 1: the caller installs the popup with SetPopup; otherwise
    // the Canvas's creation hook makes it. Null bars are made by the Canvas.
    ComboBox(Frame* pFrame, Window* pParent, const String& name, const String& labelText, Window* pHorizontalBar,
             Window* pVerticalBar, const checked_value<uint32_t>& popupBorderColor, int32_t nPopupMode);
    ~ComboBox() override;

    String GetWindowType() override { return String("ComboBox"); }
    String GetBoundParameterName() override { return String(); }
    bool HasAccessibleChildren() override { return false; }
    void OnShow() override;
    void OnHide() override;
    // Places the label.
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    // For subclasses' painting; the framework never calls it.
    virtual void SetPressedState(bool b1, bool b2)
    {
        (void)b1;
        (void)b2;
    }
    // Nothing for the current value or an index beyond the items; never
    // emits.
    virtual void SetSelection(const checked_value<unsigned>& selection);
    virtual int32_t GetWidthForLongestItem() { return 0; }
    virtual int32_t GetWidthForSelectedItem() { return 0; }
    virtual bool OpensWithUpDownKeys() { return false; }
    virtual bool OpensWithSideKeys() { return false; }
    // The greatest visible height of the popup.
    virtual int32_t GetMaxPopupHeight() { return 150; }
    // The box's text field, for subclasses; empty in the base.
    virtual Rect GetButtonRect() { return Rect(0, -1, 0, -1); }

    void SetPopup(ComboBoxPopup* pPopup);
    ComboBoxPopup* GetPopup() const { return m_pPopup; }
    // Invalidates the selection and keeps the no-selection text.
    void SetItems(const std::vector<String>& vItems);
    // The id is not used.
    void AddItem(const String& text, const checked_value<float>& id = checked_value<float>());
    // Also clears the no-selection text.
    void Clear();
    const std::vector<String>& GetItemTexts() const { return m_vItems; }
    unsigned GetItemCount() const { return static_cast<unsigned>(m_vItems.size()); }
    String GetText() const;
    void SetNoSelectionText(const String& text);
    const String& GetNoSelectionText() const { return m_strNoSelectionText; }
    int32_t GetLabelWidth() const;
    // Null without a label, and once the label has gone.
    Text* GetLabel() const;
    void SetLabelSpacing(int32_t nSpacing);
    int32_t GetLabelSpacing() const { return m_iLabelSpacing; }
    Native::HostWindow* GetPopupHostWindow() const { return m_pPopupHostWindow.get(); }
    ScrollView* GetPopupScrollView() const { return m_pPopupScrollView; }
    // The vertical bar's width while it shows.
    checked_value<int> GetPopupScrollBarWidth() const;
    // The accessibility press: keypad Enter unless the popup is open.
    void Press();
    void OnPopupItemChosen(unsigned uIndex);
    // Nothing without items or without a popup.
    void OpenPopup(const Point& point, bool bWithMouse);
    bool IsEmitting() const { return m_bEmitting; }
    const checked_value<Point>& GetPressPoint() const { return m_pressPoint; }

    // Accessibility.
    std::vector<String> GetItems() const override { return m_vItems; }
    checked_value<unsigned int> GetSelection() const override { return m_selection; }
    String GetLabelText() const override;
    void OpenPopup() override { Press(); }
    bool SelectItemContaining(const String& text) override;
    Signal<>& GetUserChangeSignal() override { return m_sigChanged; }

    Signal<> m_sigChanged;
    Signal<unsigned> m_sigIndexChanged;
    Signal<> m_sigAfterChange;
    Signal<> m_sigAltClicked;
    checked_value<uint32_t> m_outlineColor;
    checked_value<unsigned> m_font;
    bool m_bBlankTextWhenDisabled = true;

protected:
    std::vector<String> m_vItems;
    checked_value<unsigned> m_selection;
    String m_strNoSelectionText;

private:
    void ConnectPopup();
    // Sets the selection, then emits the three signals; ignored while they
    // are being emitted.
    void ChooseByUser(unsigned uIndex);
    // The point in the box's coordinates, in the popup's.
    Point ToPopupPoint(const Point& point) const;
    Point ToScreenPoint(const Point& point) const;

    Text* m_pLabel = nullptr;
    // Connected while the label lives: the label may go before the box.
    Signal<> m_sigLabelWatch;
    Connection m_labelAlive;
    std::unique_ptr<Native::HostWindow> m_pPopupHostWindow;
    ComboBoxPopup* m_pPopup = nullptr;
    ScrollView* m_pPopupScrollView = nullptr;
    ScopedConnection m_connEditorDestroying;
    checked_value<Point> m_pressPoint;
    bool m_bReleaseChooses = false;
    int32_t m_iLabelSpacing = 3;
    bool m_bEmitting = false;
};

} // namespace UI
