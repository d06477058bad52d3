/*
 * Turns mouse and keyboard events into click signals according to m_nMode. A press that has to
 * wait for its release takes the frame's mouse capture, and Move, LeftUp and RightUp act only
 * while this button holds it. Changes of the selected state go through ChangeSelected, so the hook
 * and the repaint follow each one. Keyboard activation takes no capture: it clicks on the key
 * press and shows the key-held look until a key is released, the focus goes or the button is
 * disabled.
 */
#include "ui/widgets/Button.h"

#include "ui/core/Frame.h"
#include "ui/native/PlatformSupport.h"

namespace UI {

Button::Button(Frame* pFrame, Window* pParent, const String& name, int32_t nMode)
    : Window(pFrame, pParent, name), m_nMode(nMode)
{
}

Button::~Button() = default;

bool Button::IsCaptured() const
{
    return GetFrame() && GetFrame()->GetCaptureWindow() == this;
}

void Button::SetSelected(bool bSelected)
{
    // An equal value stops here, so OnSelectedChanged runs only for a real change.
    if (bSelected == m_bSelected)
        return;
    ChangeSelected(bSelected);
}

void Button::ChangeSelected(bool bSelected)
{
    m_bSelected = bSelected;
    OnSelectedChanged();
    Invalidate();
}

void Button::SetKeyHeld(bool bKeyHeld)
{
    if (bKeyHeld == m_bKeyHeld)
        return;
    m_bKeyHeld = bKeyHeld;
    Invalidate();
}

bool Button::HitTest(const Point& point)
{
    // The default rectangle {0, -1, 0, -1} has right below left and so counts as empty. One with
    // right equal to left is a valid strip one pixel wide.
    if (m_rcHit.right < m_rcHit.left || m_rcHit.bottom < m_rcHit.top)
        return point.x >= 0 && point.x < GetWidth() && point.y >= 0 && point.y < GetHeight();
    return point.x >= m_rcHit.left && point.x <= m_rcHit.right && point.y >= m_rcHit.top &&
           point.y <= m_rcHit.bottom;
}

void Button::OnEnable(bool bEnabled)
{
    if (bEnabled) {
        SetOpacity(255);
        return;
    }
    SetKeyHeld(false);
    SetOpacity(GetDisabledOpacity());
}

void Button::OnFocusGained()
{
    m_sigFocusGained();
}

void Button::OnFocusLost()
{
    SetKeyHeld(false);
}

bool Button::LeftDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    // A press that arrives during a capture is swallowed, so it can neither restart the press nor
    // emit again.
    if (IsCaptured())
        return true;
    if (!HitTest(point))
        return false;
    if (m_bFocusOnClick)
        Focus();
    // Tested after the hit test and the focus but before the mode: an Alt press can still take the
    // focus, yet it neither captures nor selects.
    if (Native::IsAltDown()) {
        m_sigAltClicked();
        return true;
    }
    switch (m_nMode) {
    case kLatching:
        // A button already latched down takes the press without capturing, so the release that
        // follows finds no capture and emits no click.
        if (m_bSelected)
            return true;
        [[fallthrough]];
    case kMomentary:
        GetFrame()->SetMouseCapture(this);
        if (!m_bSelected)
            ChangeSelected(true);
        if (m_bPressReleaseSignals)
            m_sigPressed();
        Invalidate();
        return true;
    case kImmediate:
        m_sigClicked();
        return true;
    case kToggle:
        // The state flips before the signal, so a slot reads the new value from IsSelected().
        ChangeSelected(!m_bSelected);
        m_sigClicked();
        return true;
    default:
        return false;
    }
}

bool Button::LeftUp(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    if (!IsCaptured())
        return false;
    // The capture is given up before any signal goes out, so slots run with IsCaptured() already
    // false.
    GetFrame()->ReleaseMouseCapture();
    if (m_bPressReleaseSignals)
        m_sigReleased();
    // A momentary button comes up before its click is emitted. A latching one keeps the state that
    // the press or the last Move left.
    if (m_nMode == kMomentary) {
        if (m_bSelected)
            ChangeSelected(false);
    } else if (m_nMode != kLatching && m_nMode != kImmediate) {
        return false;
    }
    Invalidate();
    if (HitTest(point))
        m_sigClicked();
    return true;
}

bool Button::Move(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    if (!IsCaptured())
        return false;
    if (m_nMode == kImmediate)
        return true;
    if (m_nMode != kMomentary && m_nMode != kLatching)
        return false;
    // The selected look follows the pointer: dragging out raises the button, dragging back in
    // lowers it. A latching button released outside therefore stays up and sends no click.
    const bool bInside = HitTest(point);
    if (bInside != m_bSelected)
        ChangeSelected(bInside);
    return true;
}

bool Button::RightDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    if (IsCaptured())
        return true;
    if (!m_bRightClickEnabled || !HitTest(point))
        return false;
    GetFrame()->SetMouseCapture(this);
    if (m_bFocusOnClick)
        Focus();
    Invalidate();
    return true;
}

bool Button::RightUp(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    if (!m_bRightClickEnabled || !IsCaptured())
        return false;
    GetFrame()->ReleaseMouseCapture();
    Invalidate();
    // A drag during the right-button capture may have selected the button through Move, so the
    // state is cleared before the signal.
    if (m_bSelected)
        ChangeSelected(false);
    if (HitTest(point))
        m_sigRightClicked();
    return true;
}

bool Button::KeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    (void)bRepeat;
    if (nKey != kKeyEnter && !(nKey == kKeyReturn && m_bReturnActivates))
        return false;
    switch (m_nMode) {
    case kMomentary:
    case kImmediate:
        SetKeyHeld(true);
        // Auto-repeat presses click again.
        if (uModifiers & kShiftFlag)
            m_sigRightClicked();
        else
            m_sigClicked();
        break;
    case kLatching:
        // A latched button still answers the key as handled but emits nothing.
        if (m_bSelected)
            break;
        ChangeSelected(true);
        SetKeyHeld(true);
        m_sigClicked();
        break;
    case kToggle:
        ChangeSelected(!m_bSelected);
        // The held look copies the new state: switching on shows it, switching off does not.
        SetKeyHeld(m_bSelected);
        m_sigClicked();
        break;
    default:
        return false;
    }
    Invalidate();
    return true;
}

bool Button::KeyUp(int nKey, unsigned uModifiers)
{
    (void)nKey;
    (void)uModifiers;
    SetKeyHeld(false);
    Invalidate();
    return true;
}

bool Button::Char(int8_t nCharacter, unsigned uModifiers, bool bRepeat)
{
    (void)nCharacter;
    (void)uModifiers;
    (void)bRepeat;
    return false;
}

bool Button::PerformClick()
{
    // A hit rectangle that leaves out the centre makes both calls answer false. In immediate and
    // toggle mode LeftDown emits the click without capturing, so LeftUp answers false there too.
    const Point centre(GetWidth() / 2, GetHeight() / 2);
    LeftDown(centre, 0);
    return LeftUp(centre, 0);
}

} // namespace UI
