#include "ui/core/ScrollBar.h"

#include "ui/core/Frame.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Halves away from zero; limited to the 32-bit range so that a page or
// range at the integer limits never converts out of range.
int Nearest(float f)
{
    const double d = std::trunc(static_cast<double>(f >= 0.0f ? f + 0.5f : f - 0.5f));
    if (std::isnan(d))
        return 0;
    return static_cast<int>(std::max(-2147483648.0, std::min(2147483647.0, d)));
}

bool Contains(const Rect& rect, const Point& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

float Span(int nFrom, int nTo)
{
    return static_cast<float>(int64_t(nTo) - int64_t(nFrom));
}

} // namespace

ScrollBar::ScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation)
    : Window(pFrame, pParent, name), m_nOrientation(nOrientation)
{
}

int ScrollBar::GetTrackLength()
{
    const Rect track = GetTrackRect();
    return m_nOrientation == 0 ? track.GetWidth() : track.GetHeight();
}

int ScrollBar::GetTrackPixel(const Point& point)
{
    const Rect track = GetTrackRect();
    return m_nOrientation == 0 ? point.x - track.left : point.y - track.top;
}

int ScrollBar::Clamp(int64_t nValue) const
{
    return static_cast<int>(std::max<int64_t>(m_nMin, std::min<int64_t>(m_nMax, nValue)));
}

void ScrollBar::SetRange(const std::pair<int, int>& range, int nPosition, int nPageSize)
{
    const int64_t nNewSpan = std::max<int64_t>(0, int64_t(range.second) - range.first);
    const int64_t nOldSpan = std::max<int64_t>(0, int64_t(m_nMax) - m_nMin);
    if (nNewSpan == nOldSpan && std::min(range.first, range.second) == std::min(m_nMin, m_nMax) &&
        nPosition == m_nPosition && nPageSize == m_nPageSize)
        return;
    m_nMin = range.first;
    m_nMax = range.second;
    m_nPosition = m_nMax < m_nMin ? 0 : Clamp(nPosition);
    m_nPageSize = nPageSize;
    UpdateThumb();
}

void ScrollBar::UpdateThumb()
{
    if (m_nMin > m_nMax) {
        m_nThumbLength = 0;
        m_nThumbOffset = 0;
    } else {
        const int nTrack = GetTrackLength();
        if (m_nPageSize > 0) {
            const float fPage = static_cast<float>(m_nPageSize);
            const int r = Nearest(static_cast<float>(nTrack) * fPage / (Span(m_nMin, m_nMax) + 1.0f + fPage));
            m_nThumbLength = r < GetMinThumbLength() ? GetMinThumbLength() : std::min(r, nTrack);
        } else {
            m_nThumbLength = nTrack;
        }
        m_nThumbOffset = m_nMin == m_nMax ? 0
                                          : Nearest(Span(m_nMin, m_nPosition) / Span(m_nMin, m_nMax) *
                                                    Span(m_nThumbLength, nTrack));
    }
    Invalidate(GetTrackRect());
}

void ScrollBar::SetUserPosition(int nPosition)
{
    if (nPosition == m_nPosition)
        return;
    m_nPosition = nPosition;
    UpdateThumb();
    m_sigPositionChanged(m_nPosition);
}

void ScrollBar::StartGesture(int nMode)
{
    m_nDragMode = nMode;
    GetFrame()->SetMouseCapture(this);
    Invalidate();
}

void ScrollBar::PageToward(int nPixel)
{
    const int nFirst = std::min(m_nThumbOffset, m_nThumbOffset + m_nThumbLength - 1);
    const int nLast = std::max(m_nThumbOffset, m_nThumbOffset + m_nThumbLength - 1);
    if (nPixel < nFirst)
        SetUserPosition(Clamp(int64_t(m_nPosition) - m_nPageSize));
    else if (nPixel > nLast)
        SetUserPosition(Clamp(int64_t(m_nPosition) + m_nPageSize));
}

bool ScrollBar::LeftDown(const Point& point, unsigned)
{
    if (!IsScrollable()) {
        if (Contains(GetDecrementArrowRect(), point))
            m_sigLimitReached(0);
        else if (Contains(GetIncrementArrowRect(), point))
            m_sigLimitReached(1);
        return true;
    }
    if (Contains(GetDecrementArrowRect(), point)) {
        StartGesture(3);
        if (m_nPosition <= m_nMin)
            m_sigLimitReached(0);
        else
            SetUserPosition(Clamp(int64_t(m_nPosition) - m_nPageSize / 10));
    } else if (Contains(GetIncrementArrowRect(), point)) {
        StartGesture(4);
        if (m_nPosition >= m_nMax)
            m_sigLimitReached(1);
        else
            SetUserPosition(Clamp(int64_t(m_nPosition) + m_nPageSize / 10));
    } else if (!Contains(GetTrackRect(), point)) {
        return true;
    } else {
        const int h = GetTrackPixel(point);
        const int nFirst = std::min(m_nThumbOffset, m_nThumbOffset + m_nThumbLength - 1);
        const int nLast = std::max(m_nThumbOffset, m_nThumbOffset + m_nThumbLength - 1);
        if (h >= nFirst && h <= nLast) {
            m_grabOffset = checked_value<int>(h - m_nThumbOffset);
            StartGesture(1);
            return true;
        }
        StartGesture(2);
        PageToward(h);
    }
    // A press replacing one whose release never came leaves no timer behind.
    if (m_initialTimer.IsValid())
        GetFrame()->RemoveTimer(m_initialTimer.Get());
    m_initialTimer = checked_value<uint32_t>(GetFrame()->AddTimer(this, GetRepeatDelay(), true));
    return true;
}

bool ScrollBar::Move(const Point& point, unsigned)
{
    if (!IsScrollable() || m_nDragMode != 1 || !m_grabOffset.IsValid())
        return true;
    const int nFree = GetTrackLength() - m_nThumbLength;
    if (nFree < 1)
        return true;
    const float fAlong = static_cast<float>(GetTrackPixel(point) - m_grabOffset.Get()) / static_cast<float>(nFree);
    SetUserPosition(Clamp(Nearest(static_cast<float>(m_nMin) + Span(m_nMin, m_nMax) * fAlong)));
    return true;
}

bool ScrollBar::LeftUp(const Point&, unsigned)
{
    if (!IsScrollable())
        return true;
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    m_nDragMode = 0;
    Invalidate();
    m_grabOffset = checked_value<int>();
    if (m_initialTimer.IsValid())
        GetFrame()->RemoveTimer(m_initialTimer.Get());
    if (m_repeatTimer.IsValid())
        GetFrame()->RemoveTimer(m_repeatTimer.Get());
    m_initialTimer = checked_value<uint32_t>();
    m_repeatTimer = checked_value<uint32_t>();
    return true;
}

void ScrollBar::OnTimer(unsigned uTimerId)
{
    if (m_initialTimer.IsValid() && uTimerId == m_initialTimer.Get()) {
        m_initialTimer = checked_value<uint32_t>();
        m_repeatTimer = checked_value<uint32_t>(GetFrame()->AddTimer(this, GetRepeatInterval(), false));
        return;
    }
    if (!m_repeatTimer.IsValid() || uTimerId != m_repeatTimer.Get())
        return;
    const Point mouse = GetFrame()->GetMousePosition();
    const Point point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y);
    switch (m_nDragMode) {
    case 2:
        if (Contains(GetTrackRect(), point))
            PageToward(GetTrackPixel(point));
        break;
    case 3:
        if (Contains(GetDecrementArrowRect(), point))
            SetUserPosition(Clamp(int64_t(m_nPosition) - m_nPageSize / 10));
        break;
    case 4:
        if (Contains(GetIncrementArrowRect(), point))
            SetUserPosition(Clamp(int64_t(m_nPosition) + m_nPageSize / 10));
        break;
    default:
        break;
    }
}

bool ScrollBar::Wheel(const Point&, int nDelta, unsigned uFlags)
{
    if (m_nMin > m_nMax)
        return true;
    float s = static_cast<float>(nDelta) / 120.0f * -3.0f;
    if (uFlags & 0x10)
        s *= 10.0f;
    if (uFlags & 0x20)
        s /= 3.0f;
    const int t = Nearest(static_cast<float>(m_nThumbOffset) + s);
    const int nFree = GetTrackLength() - m_nThumbLength;
    if (nFree < 1)
        return true;
    SetUserPosition(Clamp(Nearest(static_cast<float>(m_nMin) +
                                  Span(m_nMin, m_nMax) * static_cast<float>(t) / static_cast<float>(nFree))));
    return true;
}

} // namespace UI
