#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "params/EnumParam.h"
#include "ui/graphics/DIBits.h"
#include "ui/lists/ComboBox.h"
#include "ui/widgets/ParamView.h"

#include <cstdint>

namespace UI {

// The design kit's drop-down selector: a framed text field with a square
// button carrying an arrow at its right edge and optional small up and down
// buttons that step the choice. Bound to an enumeration, its items are the
// value names and its selection the value; a user's choice sets the
// parameter. Unbound, it works on its own items. UI thread only.
class OrvaneProperComboBox : public ComboBox, public ParamView<unsigned int> {
public:
    static constexpr int kMiniButtonWidth = 12;
    static constexpr uint8_t kDisabledOpacity = 135;

    OrvaneProperComboBox(Frame* pFrame, Window* pParent, const String& name, const String& labelText,
                         Controller::EnumParam* pParam);
    ~OrvaneProperComboBox() override;

    void Paint(DrawContext& dc) override;
    String GetBoundParameterName() override { return GetLabelText(); }
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    void OnFocusGained() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    // Show and reversed: the mini buttons.
    void SetPressedState(bool bShow, bool bReversed) override;
    void SetSelection(const checked_value<unsigned>& selection) override;
    int32_t GetWidthForLongestItem() override;
    int32_t GetWidthForSelectedItem() override;
    int32_t GetMaxPopupHeight() override { return m_nMaxPopupHeight; }
    Rect GetButtonRect() override;
    void SetParam(Controller::EnumParam* pParam) override;
    void OnParamChanged() override;
    void OnValueChanged(unsigned int uValue) override;

    void SetMaxPopupHeight(int32_t nHeight) { m_nMaxPopupHeight = nHeight; }
    bool IsBound() const { return m_bBound; }
    bool AreMiniButtonsShown() const { return m_bMiniButtons; }
    const Rect& GetMainButtonRect() const { return m_rcMainButton; }
    const Rect& GetMiniUpRect() const { return m_rcMiniUp; }
    const Rect& GetMiniDownRect() const { return m_rcMiniDown; }

    Signal<> m_sigLeftDown;
    Signal<> m_sigRightDown;
    Signal<const String&> m_sigStatusText;
    Signal<> m_sigFocusGained;
    String m_statusPrefix;

    uint32_t m_clrText = 0;
    uint32_t m_clrLabelText = 0;
    uint32_t m_clrOutline = 0;
    uint32_t m_clrFillColor = 0;
    uint32_t m_clrButtonOutline = 0;
    uint32_t m_clrButtonFill = 0;
    uint32_t m_clrButtonMarking = 0;
    uint8_t m_uButtonPressedAlpha = 0;
    uint8_t m_uButtonUnpressedAlpha = 0;

private:
    void OnSelectionChanged();
    // Range minimum + index, in an edit of its own unless one is open.
    void WriteParam(unsigned uIndex);
    // The width for an item text: the buttons' room added.
    int32_t GetWidthForText(const String& text);
    bool HasValidSelection() const { return m_selection.m_bValid && m_selection.m_val < m_vItems.size(); }

    bool m_bBound;
    DIBits::Ptr m_pMiniUpArrow;
    DIBits::Ptr m_pMiniDownArrow;
    DIBits::Ptr m_pButtonArrow;
    bool m_bMainPressed = false;
    bool m_bMiniUpPressed = false;
    bool m_bMiniDownPressed = false;
    bool m_bMiniButtons = false;
    bool m_bMiniReversed = false;
    Rect m_rcMainButton;
    Rect m_rcMiniUp;
    Rect m_rcMiniDown;
    Rect m_rcMiniUpHit;
    Rect m_rcMiniDownHit;
    int32_t m_nMaxPopupHeight = 150;
    ScopedConnection m_connScrolled;
    ScopedConnection m_connSelection;
};

} // namespace UI
