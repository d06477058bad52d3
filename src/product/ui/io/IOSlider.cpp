/*
 * Turns presses, drags and wheel steps into positions and draws one thumb image at the current
 * one. SetImage fixes the thumb's size in m_thumbRect; GetTrackRect, GetPositionFromPoint and
 * GetThumbRect all derive from that size and must agree, or the thumb would drift from the
 * pointer. Gestures with Shift, the middle button or a double click leave as signals, while
 * ordinary drags go to the base Slider.
 */
#include "product/ui/io/IOSlider.h"

#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

const unsigned kMiddleButton = 0x02;
const unsigned kShift = 0x10;
const unsigned kCommand = 0x20;

} // namespace

IOSlider::IOSlider(Frame* pFrame, Window* pParent, const String& name, int nOrientation)
    : Slider(pFrame, pParent, name, nOrientation)
{
    SetLayoutMode(1);
}

IOSlider::~IOSlider() = default;

int IOSlider::ThumbLength() const
{
    return m_orientation == 1 ? m_thumbRect.GetHeight() : m_thumbRect.GetWidth();
}

// The base slider measures its range as the track length less 2 and clamps
// presses into the track: a track one row longer than the thumb's travel,
// starting where position 0 puts the pointer, gives a maximum of the slider
// length less the thumb and leaves presses as they are.
Rect IOSlider::GetTrackRect()
{
    // Vertical, height 200, thumb 21: nMax is 179 and nTop is 199 - 10 - 179 = 10, so the track
    // covers rows 10 to 190. That is 181 rows, and less 2 gives the 179 again.
    const int nThumb = ThumbLength();
    const int nLength = m_orientation == 1 ? GetHeight() : GetWidth();
    const int nMax = std::max(0, nLength - nThumb);
    if (m_orientation == 1) {
        const int nTop = (GetHeight() - 1) - nThumb / 2 - nMax;
        return Rect(0, GetWidth() - 1, nTop, nTop + nMax + 1);
    }
    const int nLeft = nThumb / 2;
    return Rect(nLeft, nLeft + nMax + 1, 0, GetHeight() - 1);
}

// The track is shorter than the slider, so presses are accepted over the whole area, including the
// thumb's two end positions.
Rect IOSlider::GetClickRect()
{
    return Rect(0, GetWidth() - 1, 0, GetHeight() - 1);
}

void IOSlider::GetThumbGrabMargins(int& nBefore, int& nAfter)
{
    nBefore = nAfter = ThumbLength() / 2;
}

int IOSlider::GetPositionFromPoint(const Point& point, bool bClamp)
{
    const int nThumb = ThumbLength();
    // The position refers to the thumb's middle, and vertical positions grow upwards. With height
    // 200 and thumb 21, y = 189 is 0 and y = 10 is 179. Without bClamp the result may be negative
    // or above the maximum.
    const int q = m_orientation == 1 ? (GetHeight() - 1) - nThumb / 2 - point.y : point.x - nThumb / 2;
    if (!bClamp)
        return q;
    return std::max(0, std::min(q, int(GetMaximum())));
}

void IOSlider::SetImage(const String& name)
{
    m_imageName = name;
    m_pThumb = GetImageFromResource(name, 0.0f);
    // A missing image counts as size 0, and Paint then draws no thumb.
    const int W = m_pThumb ? m_pThumb->m_nWidth : 0;
    const int H = m_pThumb ? m_pThumb->m_nHeight : 0;
    m_thumbSource = Rect(0, W - 1, 0, H - 1);
    m_thumbRect = Rect(0, W - 1, 0, H - 1);
    const Rect r = GetRect();
    // The slider grows across its travel to fit the thumb but is never shrunk. If it already fits,
    // OnRectChanged is called directly so that the new thumb is still placed.
    if (m_orientation == 1 && GetWidth() < W)
        SetRect(r.left, r.top, W, GetHeight());
    else if (m_orientation != 1 && GetHeight() < H)
        SetRect(r.left, r.top, GetWidth(), H);
    else
        OnRectChanged();
    Invalidate();
}

void IOSlider::SetGamma(float fGamma)
{
    m_pThumb = GetImageFromResource(m_imageName, fGamma);
    Invalidate();
}

Rect IOSlider::GetThumbRect() const
{
    const int pos = int(GetPosition());
    if (m_orientation == 1) {
        const int H = m_thumbRect.GetHeight();
        // Position 0 with height 200 and thumb 21 gives top 199 - 20 = 179 and bottom 199, centred
        // on row 189, where GetPositionFromPoint yields 0.
        const int nTop = (GetHeight() - 1) - pos - 2 * (H / 2);
        return Rect(m_thumbRect.left, m_thumbRect.right, nTop, nTop + H - 1);
    }
    const int W = m_thumbRect.GetWidth();
    return Rect(pos, pos + W - 1, m_thumbRect.top, m_thumbRect.bottom);
}

void IOSlider::OnRectChanged()
{
    Slider::OnRectChanged();
    m_thumbRect = GetThumbRect();
}

void IOSlider::Paint(DrawContext& dc)
{
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return;
    // The position can change without a change of size, so the thumb is placed again at each
    // paint.
    m_thumbRect = GetThumbRect();
    if (m_pThumb && !m_thumbSource.IsEmpty())
        dc.DrawBitmap(*m_pThumb, m_thumbSource, Point(m_thumbRect.left, m_thumbRect.top), GetEffectiveAlpha());
    // Goes past Slider::Paint, so the base slider's own look is not drawn.
    Window::Paint(dc);
}

bool IOSlider::LeftDown(const Point& point, unsigned uFlags)
{
    m_pressPoint = point;
    m_fWheelRemainder = 0.0f;
    // Shift is tested first, so Shift with the middle button recalls and does not reset.
    if (uFlags & kShift) {
        m_sigRecall();
        return false;
    }
    if (uFlags & kMiddleButton) {
        m_sigReset();
        return true;
    }
    return Slider::LeftDown(point, uFlags);
}

bool IOSlider::LeftDblClk(const Point& point, unsigned uFlags)
{
    m_pressPoint = point;
    if (uFlags & kShift)
        m_sigRecall();
    else
        m_sigReset();
    m_fWheelRemainder = 0.0f;
    return true;
}

bool IOSlider::Move(const Point& point, unsigned uFlags)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    m_pressPoint = point;
    m_fWheelRemainder = 0.0f;
    // The standard slider's Command-drag fine mode is not used here.
    return Slider::Move(point, uFlags & ~kCommand);
}

bool IOSlider::Wheel(const Point& point, int nDelta, unsigned uFlags)
{
    (void)point;
    const float n = float(nDelta) / 120.0f;
    int nStep = 0;
    if (uFlags & kCommand) {
        // Fine steps collect here until they make a whole position: a delta of 600 adds 0.5, so
        // the first gives no step and the second gives one. The other gestures clear the
        // remainder.
        m_fWheelRemainder += n / 10.0f;
        nStep = int(std::trunc(m_fWheelRemainder));
        m_fWheelRemainder -= float(nStep);
    } else {
        m_fWheelRemainder = 0.0f;
        nStep = int(std::trunc((uFlags & kShift) ? n * 10.0f : n));
    }
    // Signed 64-bit arithmetic keeps a downward step from wrapping the unsigned position: 3 with a
    // step of -10 ends at 0.
    const int64_t nNew = std::max<int64_t>(0, std::min<int64_t>(int64_t(GetPosition()) + nStep, GetMaximum()));
    if (uint32_t(nNew) == GetPosition())
        return true;
    SetPosition(uint32_t(nNew));
    // A wheel step is a complete gesture, so the release follows the change at once. At either end
    // of the range neither signal is sent.
    m_sigUserPositionChanged(GetPosition());
    m_sigReleased();
    return true;
}

bool IOSlider::KeyDown(int nKey, unsigned uModifiers, bool bRepeat)
{
    return Slider::KeyDown(nKey, uModifiers, bRepeat);
}

} // namespace UI
