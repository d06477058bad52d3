#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

#include <cstdint>
#include <vector>

namespace UI {

class Text;

// The interaction model every slider shares: an integer position along a
// pixel track (0 at the left or bottom end, the track length less 2 at the
// other, one pixel per step), the gestures on it and a readout text over
// which the inline value editor opens. It knows nothing of values: it
// reports positions, gestures and typed text by signal, and its owner maps
// them to a parameter and sets the position back. It paints nothing; the
// subclass draws and answers the geometry. UI thread only.
class Slider : public Window, public DesignAtomicControl, public Native::AccessibleSliderControl {
public:
    // Orientation 0 horizontal, 1 vertical. The first SetRect lays it out.
    Slider(Frame* pFrame, Window* pParent, const String& name, int nOrientation);
    ~Slider() override;

    // Limited to the maximum; the readout is placed again; a change is
    // signalled and repainted.
    void SetPosition(uint32_t uPosition) override;
    // The position under a window point, as a drag sets it; a change made
    // this way is also signalled as the user's.
    void SetPositionFromPoint(const Point& point);
    uint32_t GetPosition() const override { return m_uPosition; }
    uint32_t GetMaximum() const override { return m_uMaxPosition; }
    int GetOrientation() const override { return m_orientation; }
    Signal<uint32_t>& GetUserChangeSignal() override { return m_sigUserPositionChanged; }
    void SetPositionAsUser(uint32_t uPosition) override;
    int GetDragMode() const { return m_nDragMode; }

    // The readout re-sizes to its text and is placed again.
    void SetReadoutText(const String& text);
    String GetReadoutText() const;
    void SetReadoutColor(uint32_t uColor);
    Text* GetReadout() const { return m_pReadout; }
    void SetVerticalReadoutAlign(int nAlign);
    // In the click area or the readout area.
    bool HitTest(const Point& point);
    // The pointer's offset along the track from a start position.
    int GetDragOffset(const Point& point, uint32_t uStart);
    // Runs the inline editor over the readout; committed text goes out
    // through m_sigValueTextEntered.
    void OpenValueEditor();

    virtual void SetReadoutAreaLength(const checked_value<int>& length);
    // The window point that shows the value; subclasses answer.
    // "GetMouseCoordFromValue" (the float "fValue" in, the ints "x" and "y"
    // out) and "GetValue" (the float "fValue"); the rest as any window.
    bool GetAutomationInfo(const String& request, TestAutomation::RequestReader& arguments,
                           TestAutomation::ReplyWriter& reply) override;
    virtual Point GetMouseCoordFromValue(float fValue);
    virtual float GetValue();
    virtual void UpdateRange();
    // Window-relative geometry, all inclusive; empty rectangles are
    // (0, -1, 0, -1).
    virtual Rect GetTrackRect();
    virtual Rect GetClickRect();
    virtual void GetThumbGrabMargins(int& nBefore, int& nAfter);
    virtual bool IsOnThumb(const Point& point);
    virtual Rect GetDecrementArrowRect();
    virtual Rect GetIncrementArrowRect();
    virtual Rect GetHorizontalReadoutRect();
    virtual Rect GetVerticalReadoutRect();
    // Width and window-relative centre of the inline editor.
    virtual void GetValueEditorGeometry(int& nWidth, Point& centre);
    virtual int GetPositionFromPoint(const Point& point, bool bClamp);
    virtual void LayoutVerticalReadout();
    virtual void LayoutHorizontalReadout();
    virtual void LayoutReadout();
    virtual uint8_t GetDisabledOpacity() { return 120; }

    void Paint(DrawContext& dc) override = 0;
    Rect GetFocusRect() override;
    bool WantsArrowKeys() override { return true; }
    String GetWindowType() override { return "Slider"; }
    String GetBoundParameterName() override { return String(); }
    bool HasAccessibleChildren() override { return false; }
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnTimer(unsigned uTimerId) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;
    bool KeyUp(int nKey, unsigned uModifiers) override;

    // The characters the inline value field refuses: blanks, letters,
    // punctuation and symbols of Latin-1, except comma, minus and full stop.
    static std::vector<char> GetRefusedValueCharacters();

    // Any change of the position.
    Signal<uint32_t> m_sigPositionChanged;
    // A change made with the mouse, after m_sigPositionChanged.
    Signal<uint32_t> m_sigUserPositionChanged;
    // A drag with Command held: start position, pixel offset from it.
    Signal<uint32_t, int> m_sigFineDrag;
    // The release of a captured press: first this, then m_sigGestureEnded.
    Signal<> m_sigReleased;
    // F2 or keypad Enter without a readout area.
    Signal<> m_sigEditRequested;
    Signal<const String&> m_sigValueTextEntered;
    Signal<> m_sigPressed;
    Signal<> m_sigGestureEnded;
    Signal<> m_sigRightClicked;
    // Toward larger positions, the position under the pointer, repeat.
    Signal<bool, uint32_t, bool> m_sigArrowStep;
    // Toward larger positions, step level (invalid: to the end), key repeat.
    Signal<bool, const checked_value<uint32_t>&, bool> m_sigKeyStep;
    Signal<> m_sigKeyUp;
    Signal<> m_sigDoubleClicked;
    Signal<> m_sigResetRequested;
    // A press or an editor run that would take the focus while the slider
    // does not take it itself.
    Signal<> m_sigFocusRequested;
    Signal<> m_sigFocusGained;
    Signal<> m_sigFocusLost;

protected:
    // A drag that a press elsewhere started (on a readout outside the
    // slider) keeps this window point, not the press's, on the position.
    void SetGrabPoint(const Point& point);

    int m_orientation;
    int m_nVerticalReadoutAlign = 1;
    bool m_bFocusOnClick = true;
    Text* m_pReadout;
    bool m_bClaimUnhandledClicks = true;
    int m_nReadoutAreaLength = 1;
    int m_nReadoutAreaThickness = 1;
    checked_value<int> m_readoutAreaLength;
    checked_value<int> m_hReadoutHeight;
    checked_value<int> m_vReadoutHeight;
    checked_value<int> m_hReadoutOffsetX;
    checked_value<int> m_hReadoutOffsetY;
    checked_value<int> m_markPosition;

private:
    void TakeFocusOrAsk();
    void StartGesture();
    bool IsCapturing() const;
    void RemoveRepeatTimer();

    int m_nDragMode = 0;
    checked_value<uint32_t> m_repeatTimer;
    checked_value<int> m_grabOffset;
    uint32_t m_uPosition = 0;
    uint32_t m_uMaxPosition = 1;
    checked_value<uint32_t> m_dragStart;
};

} // namespace UI
