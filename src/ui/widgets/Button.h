#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

#include <cstdint>

namespace UI {

// The abstract clickable window every button-like control derives from. It
// owns the click behaviour in one of four modes, the selected (down) state,
// the key-held look of keyboard activation, the signals and an optional hit
// rectangle; every subclass paints. UI thread only: signals are emitted
// inside the event handlers, so a slot may change the button's state.
class Button : public Window, public Native::AccessibleButtonControl {
public:
    enum Mode : int32_t {
        kMomentary = 0, // down while pressed, clicked on a release inside
        kLatching = 1,  // stays down after a click until its owner lets it up
        kImmediate = 2, // clicked on the press, no capture
        kToggle = 3     // every press flips the selected state and clicks
    };
    // Keypad Enter always activates a focused button, Return only when asked.
    static constexpr int kKeyEnter = 4096;
    static constexpr int kKeyReturn = 13;
    static constexpr unsigned kShiftFlag = 0x10;

    Button(Frame* pFrame, Window* pParent, const String& name, int32_t nMode);
    ~Button() override;

    void Paint(DrawContext& dc) override = 0;
    String GetWindowType() override { return "Button"; }
    String GetBoundParameterName() override { return String(); }
    bool HasAccessibleChildren() override { return false; }
    void OnEnable(bool bEnabled) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool RightUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;
    bool KeyUp(int nKey, unsigned uModifiers) override;
    bool Char(int8_t nCharacter, unsigned uModifiers, bool bRepeat) override;

    // A left press and release at the centre, through the mouse handlers;
    // answers the release's result.
    virtual bool PerformClick();
    // The group opacity while disabled.
    virtual uint8_t GetDisabledOpacity() { return 135; }
    // After every change of the selected state, before the repaint.
    virtual void OnSelectedChanged() {}
    // Window coordinates, bounds inclusive; an empty hit rectangle means the
    // whole window.
    virtual bool HitTest(const Point& point);

    // No signal; a change repaints.
    void SetSelected(bool bSelected);
    bool IsSelected() const override { return m_bSelected; }
    void SetKeyHeld(bool bKeyHeld);
    bool IsKeyHeld() const { return m_bKeyHeld; }
    bool IsCaptured() const;

    // For the accessibility model.
    int GetBehaviour() const override { return m_nMode; }
    Rect GetClickableArea() const override { return m_rcHit; }
    void Click() override { PerformClick(); }

    Signal<> m_sigClicked;
    // A right click, or an activation key with Shift.
    Signal<> m_sigRightClicked;
    // A left press with Option (Alt) held; nothing else happens then.
    Signal<> m_sigAltClicked;
    Signal<> m_sigPressed;
    Signal<> m_sigReleased;
    Signal<> m_sigFocusGained;

    // For painting subclasses; the button never reads it.
    checked_value<uint32_t> m_clrFill;
    int32_t m_nMode;
    Rect m_rcHit{0, -1, 0, -1};
    bool m_bRightClickEnabled = false;
    bool m_bFocusOnClick = true;
    bool m_bPressReleaseSignals = false;
    bool m_bReturnActivates = false;

protected:
    // Stores the state, calls the hook and repaints.
    void ChangeSelected(bool bSelected);

    bool m_bSelected = false;
    bool m_bKeyHeld = false;
};

} // namespace UI
