/*
 * Turns mouse, timer and key input into an integer position along a pixel track and into signals,
 * and keeps a readout text in place. LeftDown takes the mouse capture and sets the drag mode, and
 * Move, OnTimer and LeftUp act on the slider only while that capture is held. Mode 0 is idle, 1 a
 * drag, 4 an arrow press before its first repeat and 5 one that repeats. Pointer positions pass
 * through GetPositionFromPoint and then SetPosition, which limits, stores and signals them. A
 * resize rescales the position in UpdateRange, which sends no signal.
 */
#include "ui/widgets/Slider.h"

#include "ui/core/Frame.h"
#include "ui/core/TestAutomation.h"
#include "ui/core/Text.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// All four edges count as inside, and an empty rectangle of (0, -1, 0, -1) holds no point, since x
// cannot be both at least 0 and at most -1.
bool Contains(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

int ClampToInt(int64_t n)
{
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, n)));
}

} // namespace

Slider::Slider(Frame* pFrame, Window* pParent, const String& name, int nOrientation)
    : Window(pFrame, pParent, name),
      m_orientation(nOrientation),
      m_pReadout(new Text(pFrame, this, name + String(" Readout Text"), String(), checked_value<unsigned>(), 4,
                          checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), true))
{
}

Slider::~Slider() = default;

bool Slider::IsCapturing() const
{
    return GetFrame()->GetCaptureWindow() == this;
}

void Slider::TakeFocusOrAsk()
{
    if (m_bFocusOnClick)
        GetFrame()->SetFocus(this);
    else
        m_sigFocusRequested();
}

// The capture comes first, so a handler of m_sigPressed that calls SetPositionAsUser is taken as
// part of this gesture and does not send a second press and release.
void Slider::StartGesture()
{
    GetFrame()->SetMouseCapture(this);
    TakeFocusOrAsk();
    m_sigPressed();
}

void Slider::SetPositionAsUser(uint32_t uPosition)
{
    // The owners open their edit at the press and add the undo step at the
    // release; no capture is taken, as no mouse is held.
    const bool bGesture = IsCapturing();
    if (!bGesture)
        m_sigPressed();
    SetPosition(uPosition);
    // Sent even when the position did not move, unlike in SetPositionFromPoint, and with the
    // limited value rather than the argument.
    m_sigUserPositionChanged(m_uPosition);
    if (bGesture)
        return;
    m_sigReleased();
    m_sigGestureEnded();
}

void Slider::RemoveRepeatTimer()
{
    if (m_repeatTimer.IsValid())
        GetFrame()->RemoveTimer(m_repeatTimer.Get());
    m_repeatTimer = checked_value<uint32_t>();
}

void Slider::SetPosition(uint32_t uPosition)
{
    const uint32_t uOld = m_uPosition;
    m_uPosition = std::min(uPosition, m_uMaxPosition);
    if (m_orientation == 1)
        LayoutVerticalReadout();
    else
        LayoutHorizontalReadout();
    // The new position is stored before the signal, so a handler that sets the same position again
    // finds no change and the calls end there.
    if (m_uPosition != uOld) {
        m_sigPositionChanged(m_uPosition);
        NotifyAccessibleValueChanged();
        Invalidate();
    }
}

void Slider::SetPositionFromPoint(const Point& point)
{
    const int q = GetPositionFromPoint(point, true);
    const uint32_t uOld = m_uPosition;
    SetPosition(static_cast<uint32_t>(q));
    if (static_cast<uint32_t>(q) != uOld)
        m_sigUserPositionChanged(m_uPosition);
}

void Slider::SetReadoutText(const String& text)
{
    m_pReadout->SetText(text);
    LayoutReadout();
}

String Slider::GetReadoutText() const
{
    return m_pReadout->GetText();
}

void Slider::SetReadoutColor(uint32_t uColor)
{
    m_pReadout->SetColor(uColor);
}

void Slider::SetVerticalReadoutAlign(int nAlign)
{
    if (nAlign == m_nVerticalReadoutAlign)
        return;
    m_nVerticalReadoutAlign = nAlign;
    if (m_orientation == 1)
        LayoutVerticalReadout();
}

bool Slider::HitTest(const Point& point)
{
    return Contains(GetClickRect(), point) ||
           Contains(m_orientation == 1 ? GetVerticalReadoutRect() : GetHorizontalReadoutRect(), point);
}

// Counts from one pixel inside the low end and is not limited to the track. With a track bottom of
// 99, a pointer at y 58 and a start of 20 it gives 98 - 58 - 20 = 20.
int Slider::GetDragOffset(const Point& point, uint32_t uStart)
{
    const Rect track = GetTrackRect();
    const int64_t nAlong = m_orientation == 1 ? int64_t(track.bottom) - 1 - point.y : int64_t(point.x) - track.left - 1;
    return ClampToInt(nAlong - int64_t(uStart));
}

void Slider::SetReadoutAreaLength(const checked_value<int>& length)
{
    if (length == m_readoutAreaLength)
        return;
    m_readoutAreaLength = length;
    // The qualified call passes over a subclass's OnRectChanged and redoes just the range and the
    // readout area; virtual calls made inside it still reach the subclass.
    Slider::OnRectChanged();
}

bool Slider::GetAutomationInfo(const String& request, TestAutomation::RequestReader& arguments,
                               TestAutomation::ReplyWriter& reply)
{
    if (request == "GetMouseCoordFromValue") {
        const Point point = GetMouseCoordFromValue(arguments.GetFloat("fValue"));
        reply.AddInteger(point.x, "x");
        reply.AddInteger(point.y, "y");
        return true;
    }
    if (request == "GetValue") {
        reply.AddFloat(GetValue(), "fValue");
        return true;
    }
    return Window::GetAutomationInfo(request, arguments, reply);
}

Point Slider::GetMouseCoordFromValue(float)
{
    return Point(0, 0);
}

float Slider::GetValue()
{
    return 0.0f;
}

// A track shorter than 2 pixels has no room to move: the maximum is 0.
void Slider::UpdateRange()
{
    // A window this small keeps the old position and maximum, so the proportion survives while the
    // slider is collapsed.
    if (GetWidth() < 3 || GetHeight() < 3)
        return;
    const Rect track = GetTrackRect();
    const int nLength = m_orientation == 1 ? track.GetHeight() : track.GetWidth();
    // A track of 100 pixels gives 98, the same bound that GetPositionFromPoint works out as 99 - 0
    // - 1; an override of one must keep in step with the other.
    const uint32_t uMax = nLength >= 2 ? static_cast<uint32_t>(nLength - 2) : 0u;
    if (uMax == m_uMaxPosition)
        return;
    if (m_uMaxPosition == 0) {
        m_uPosition = 0;
    } else {
        // Keeps the share of the track, rounded to the nearest pixel: position 1 of 3 on a new
        // maximum of 8 is 2.67, plus 0.5 is 3.17, cut to 3.
        const float fScaled = static_cast<float>(uMax) *
                              (static_cast<float>(m_uPosition) / static_cast<float>(m_uMaxPosition));
        // Never above the new maximum, so the conversion stays in range.
        const double dRounded = std::min(std::trunc(static_cast<double>(fScaled + 0.5f)), static_cast<double>(uMax));
        m_uPosition = static_cast<uint32_t>(std::max(0.0, dRounded));
    }
    m_uMaxPosition = uMax;
}

Rect Slider::GetTrackRect()
{
    return Rect(0, GetWidth() - 1, 0, GetHeight() - 1);
}

Rect Slider::GetClickRect()
{
    return GetTrackRect();
}

void Slider::GetThumbGrabMargins(int& nBefore, int& nAfter)
{
    nBefore = 0;
    nAfter = 0;
}

bool Slider::IsOnThumb(const Point&)
{
    return true;
}

Rect Slider::GetDecrementArrowRect()
{
    return Rect();
}

Rect Slider::GetIncrementArrowRect()
{
    return Rect();
}

Rect Slider::GetHorizontalReadoutRect()
{
    return Rect();
}

Rect Slider::GetVerticalReadoutRect()
{
    return Rect();
}

void Slider::GetValueEditorGeometry(int& nWidth, Point& centre)
{
    if (m_orientation == 1) {
        const Rect r = GetVerticalReadoutRect();
        nWidth = r.GetWidth();
        centre = Point(r.left + (m_nVerticalReadoutAlign == 0 ? 4 : -1) + nWidth / 2, r.top - 1 + r.GetHeight() / 2);
        return;
    }
    const int A = m_nReadoutAreaLength;
    const int B = m_nReadoutAreaThickness;
    const int dx = m_hReadoutOffsetX.IsValid() ? m_hReadoutOffsetX.Get() : 0;
    const int dy = m_hReadoutOffsetY.IsValid() ? m_hReadoutOffsetY.Get() : 0;
    // With a 200 by 20 window, A 50, B 16 and no offsets, the width is 36, the left edge 164 and
    // the top 4, so the centre is (179, 12).
    nWidth = A + 2 - B;
    const int nLeft = GetWidth() - 2 - A + B + dx;
    const int nTop = GetHeight() - B + dy;
    centre = Point(nLeft + nWidth / 2 - 3, nTop + B / 2);
}

int Slider::GetPositionFromPoint(const Point& point, bool bClamp)
{
    const Rect track = GetTrackRect();
    // y grows downward, so a vertical position counts up from the bottom: bottom 99 and y 59 give
    // 40. Unclamped results may lie past either end, which the grab offset and the repeat
    // direction rely on.
    const int64_t q = m_orientation == 1 ? int64_t(track.bottom) - point.y : int64_t(point.x) - track.left;
    if (!bClamp)
        return ClampToInt(q);
    const int64_t nBound = m_orientation == 1 ? int64_t(track.bottom) - track.top - 1 : int64_t(track.right) - track.left - 1;
    // The upper bound first: a track too short to move gives 0, never less.
    return ClampToInt(std::max<int64_t>(0, std::min(q, nBound)));
}

void Slider::LayoutVerticalReadout()
{
    const Rect r = GetVerticalReadoutRect();
    const int rw = m_pReadout->GetWidth();
    const int rh = m_pReadout->GetHeight();
    // Half the free width; the edges are inclusive. An area from 0 to 29 and a readout 20 wide
    // give (29 - 19) / 2 = 5, so x is 6 with alignment 0 and 3 otherwise.
    const int d = ((r.right - r.left) - (rw - 1)) / 2;
    int x;
    if (m_nVerticalReadoutAlign == 0) {
        x = std::min(r.left + d + 1, r.right - rw + 1);
    } else {
        x = r.left + d - 2;
        if (x <= 0)
            x = 0;
    }
    m_pReadout->SetRect(x, r.top + ((r.bottom - r.top) - (rh - 1)) / 2, rw, rh);
}

void Slider::LayoutHorizontalReadout()
{
    const int A = m_nReadoutAreaLength;
    const int B = m_nReadoutAreaThickness;
    const int dx = m_hReadoutOffsetX.IsValid() ? m_hReadoutOffsetX.Get() : 0;
    const int dy = m_hReadoutOffsetY.IsValid() ? m_hReadoutOffsetY.Get() : 0;
    const int rw = m_pReadout->GetWidth();
    const int rh = m_pReadout->GetHeight();
    m_pReadout->SetRect(GetWidth() + 1 - A + B + dx, GetHeight() - B + (B - rh) / 2 + dy, rw, rh);
    if (m_hReadoutHeight.IsValid() && m_hReadoutHeight.Get() == 0)
        m_pReadout->Hide();
}

void Slider::LayoutReadout()
{
    if (m_orientation == 1)
        LayoutVerticalReadout();
    else
        LayoutHorizontalReadout();
}

Rect Slider::GetFocusRect()
{
    Rect track = GetTrackRect();
    track.left += GetOrigin().x;
    track.right += GetOrigin().x;
    track.top += GetOrigin().y;
    track.bottom += GetOrigin().y;
    return track;
}

void Slider::OnEnable(bool bEnabled)
{
    SetOpacity(bEnabled ? 255 : GetDisabledOpacity());
}

void Slider::OnRectChanged()
{
    UpdateRange();
    if (m_orientation == 1) {
        m_nReadoutAreaLength = m_readoutAreaLength.IsValid() ? m_readoutAreaLength.Get() : 30;
        m_nReadoutAreaThickness = m_vReadoutHeight.IsValid() ? m_vReadoutHeight.Get() : m_pReadout->GetHeight();
        LayoutVerticalReadout();
    } else {
        m_nReadoutAreaLength = m_readoutAreaLength.IsValid() ? m_readoutAreaLength.Get() : 50;
        m_nReadoutAreaThickness = m_hReadoutHeight.IsValid() ? m_hReadoutHeight.Get() : m_pReadout->GetHeight() - 2;
        LayoutHorizontalReadout();
    }
}

void Slider::OnAlphaChanged(uint8_t)
{
    m_pReadout->SetAlpha(GetAlpha());
}

void Slider::OnFocusGained()
{
    m_sigFocusGained();
}

void Slider::OnFocusLost()
{
    m_sigFocusLost();
}

bool Slider::LeftDown(const Point& point, unsigned)
{
    const bool bAlt = Native::IsAltDown();
    const bool bShift = Native::IsShiftDown();
    // Alt without Shift, or Alt with both Shift and Control, asks for a reset; Alt with Shift
    // alone goes on as an ordinary press.
    if ((bAlt && !bShift) || (bAlt && bShift && Native::IsControlDown())) {
        m_sigResetRequested();
        return true;
    }
    // A press on a horizontal readout takes no capture and so starts no drag, while one on a
    // vertical readout drags from where it is.
    if (m_orientation != 1 && Contains(GetHorizontalReadoutRect(), point)) {
        TakeFocusOrAsk();
        return true;
    }
    const bool bOnReadout = m_orientation == 1 && Contains(GetVerticalReadoutRect(), point);
    int nBefore = 0, nAfter = 0;
    GetThumbGrabMargins(nBefore, nAfter);
    const int q = GetPositionFromPoint(point, false);
    const bool bOnThumb = int64_t(m_uPosition) - nBefore <= q && q <= int64_t(m_uPosition) + nAfter && IsOnThumb(point);
    const bool bInClick = Contains(GetClickRect(), point);
    if (bOnThumb || bOnReadout || bInClick) {
        Point p = point;
        if (!bOnThumb && !bOnReadout) {
            const Rect track = GetTrackRect();
            p.x = std::max(track.left, std::min(track.right, p.x));
            p.y = std::max(track.top, std::min(track.bottom, p.y));
        }
        // The press is signalled before the position moves, so an edit opened by the owner at the
        // press covers the jump below.
        StartGesture();
        if (bOnThumb || bOnReadout) {
            // Remembers how far from the position the press landed, so the thumb does not jump: q
            // 43 at position 40 stores 3, and Move takes the 3 off again.
            m_grabOffset = checked_value<int>(ClampToInt(int64_t(q) - m_uPosition));
        } else {
            SetPositionFromPoint(p);
            m_grabOffset = checked_value<int>(0);
        }
        m_nDragMode = 1;
        m_dragStart = checked_value<uint32_t>(m_uPosition);
        Invalidate();
        return true;
    }
    const bool bIncrement = Contains(GetIncrementArrowRect(), point);
    if (bIncrement || Contains(GetDecrementArrowRect(), point)) {
        // Mode 4 waits on the 500 timer; OnTimer then changes to mode 5 and the shorter 100.
        m_nDragMode = 4;
        RemoveRepeatTimer();
        m_repeatTimer = checked_value<uint32_t>(GetFrame()->AddTimer(this, 500, true));
        m_sigArrowStep(bIncrement, static_cast<uint32_t>(GetPositionFromPoint(point, true)), false);
        StartGesture();
        Invalidate();
        return true;
    }
    return m_bClaimUnhandledClicks;
}

void Slider::SetGrabPoint(const Point& point)
{
    if (m_nDragMode == 1)
        m_grabOffset = checked_value<int>(ClampToInt(int64_t(GetPositionFromPoint(point, false)) - m_uPosition));
}

bool Slider::Move(const Point& point, unsigned uFlags)
{
    if (!IsCapturing())
        return false;
    if (m_nDragMode != 1)
        return true;
    const uint32_t uStart = m_dragStart.IsValid() ? m_dragStart.Get() : m_uPosition;
    // A fine drag leaves the position and m_dragStart alone, so the offset is measured from the
    // last ordinary drag position; moving the slider is left to the owner.
    if (uFlags & 0x20) {
        m_sigFineDrag(uStart, GetDragOffset(point, uStart));
        return true;
    }
    const int nGrab = m_grabOffset.IsValid() ? m_grabOffset.Get() : 0;
    // Both coordinates are shifted, though the base mapping reads only the one along the track; y
    // takes the opposite sign because a vertical position grows as y falls.
    SetPositionFromPoint(Point(ClampToInt(int64_t(point.x) - nGrab), ClampToInt(int64_t(point.y) + nGrab)));
    m_dragStart = checked_value<uint32_t>(m_uPosition);
    return true;
}

bool Slider::LeftUp(const Point&, unsigned)
{
    if (!IsCapturing())
        return true;
    // Capture, mode and timer are cleared before the signals, so a handler sees an idle slider,
    // and a SetPositionAsUser from it counts as a gesture of its own.
    GetFrame()->ReleaseMouseCapture();
    m_grabOffset = checked_value<int>();
    m_nDragMode = 0;
    RemoveRepeatTimer();
    m_dragStart = checked_value<uint32_t>();
    m_sigReleased();
    m_sigGestureEnded();
    Invalidate();
    return true;
}

bool Slider::LeftDblClk(const Point& point, unsigned uFlags)
{
    if (Contains(m_orientation == 1 ? GetVerticalReadoutRect() : GetHorizontalReadoutRect(), point)) {
        OpenValueEditor();
        return true;
    }
    // The second click of a fast pair arrives here instead of in LeftDown; passing it on keeps
    // quick arrow clicks from losing steps.
    if (Contains(GetDecrementArrowRect(), point) || Contains(GetIncrementArrowRect(), point))
        return LeftDown(point, uFlags);
    m_sigDoubleClicked();
    return true;
}

bool Slider::RightDown(const Point&, unsigned)
{
    m_sigRightClicked();
    return false;
}

void Slider::OnTimer(unsigned)
{
    if (!IsCapturing() || (m_nDragMode != 4 && m_nDragMode != 5))
        return;
    if (m_nDragMode == 4) {
        m_repeatTimer = checked_value<uint32_t>(GetFrame()->AddTimer(this, 100, false));
        m_nDragMode = 5;
    }
    const Point mouse = GetFrame()->GetMousePosition();
    // Left unclamped so that a pointer past the end still compares as beyond it: with the track
    // starting at 0 and the position at 98, an x of 110 steps up, while a clamped 98 would count
    // as down. The direction follows the pointer, not the arrow first pressed.
    const int q = GetPositionFromPoint(Point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y), false);
    // Left of or below the track the position reads as 0, not as a wrapped
    // unsigned.
    m_sigArrowStep(int64_t(q) > int64_t(m_uPosition), static_cast<uint32_t>(std::max(q, 0)), true);
}

bool Slider::KeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    const bool bAlt = Native::IsAltDown();
    if (nKey == 113 || nKey == 4096) {
        if (uModifiers != 0 || bAlt)
            return false;
        if ((m_orientation == 1 ? GetVerticalReadoutRect() : GetHorizontalReadoutRect()).IsEmpty())
            m_sigEditRequested();
        else
            OpenValueEditor();
        return true;
    }
    // The step level is 0 to 2: 0x10 without Alt raises it to 2 and 0x20 lowers it by one, so both
    // together give 1.
    uint32_t c = (uModifiers & 0x10) && !bAlt ? 2u : 1u;
    if (uModifiers & 0x20)
        --c;
    const bool bVertical = m_orientation == 1;
    const checked_value<uint32_t> toEnd;
    switch (nKey) {
    case 33:
        m_sigKeyStep(true, checked_value<uint32_t>(c + 1), bRepeat);
        return true;
    case 34:
        m_sigKeyStep(false, checked_value<uint32_t>(c + 1), bRepeat);
        return true;
    // On a vertical slider the direction is reversed, as position 0 is at the bottom: 35 goes to
    // the right or bottom end, 36 to the left or top.
    case 35:
        m_sigKeyStep(!bVertical, toEnd, bRepeat);
        return true;
    case 36:
        m_sigKeyStep(bVertical, toEnd, bRepeat);
        return true;
    case 37:
    case 40:
        m_sigKeyStep(false, checked_value<uint32_t>(c), bRepeat);
        return true;
    case 38:
    case 39:
        m_sigKeyStep(true, checked_value<uint32_t>(c), bRepeat);
        return true;
    default:
        return false;
    }
}

bool Slider::KeyUp(int, unsigned)
{
    m_sigKeyUp();
    return true;
}

std::vector<char> Slider::GetRefusedValueCharacters()
{
    std::vector<char> vRefused;
    for (int b = 0; b <= 254; ++b) {
        bool bRefused;
        if (b == 32 || (b >= 9 && b <= 13))
            bRefused = true;
        else if (b >= 33 && b <= 126)
            // Letters, punctuation and symbols; digits stay.
            bRefused = !(b >= '0' && b <= '9');
        else if (b >= 0xA0)
            // All of upper Latin-1 but the soft hyphen (a format character)
            // and the superscripts and fractions (numbers).
            bRefused = b != 0xAD && b != 0xB2 && b != 0xB3 && b != 0xB9 && !(b >= 0xBC && b <= 0xBE);
        else
            bRefused = false;
        if (bRefused && b != ',' && b != '-' && b != '.')
            vRefused.push_back(static_cast<char>(b));
    }
    return vRefused;
}

void Slider::OpenValueEditor()
{
    int nWidth = 0;
    Point centre;
    GetValueEditorGeometry(nWidth, centre);
    String text = GetReadoutText();
    const float fWidth = static_cast<float>(nWidth) * 1.2f;
    const int nFieldWidth = static_cast<int>(fWidth >= 0.0f ? fWidth + 0.5f : fWidth - 0.5f);
    if (Native::RunInlineTextEditor(GetFrame(), Point(centre.x + GetOrigin().x, centre.y + GetOrigin().y), text,
                                    checked_value<int>(nFieldWidth), GetRefusedValueCharacters(), false, 0))
        m_sigValueTextEntered(text);
    // Runs whether the text was committed or not, and after the signal, so the typed value is
    // reported before the focus moves.
    TakeFocusOrAsk();
}

} // namespace UI
