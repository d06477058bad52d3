#include "ui/core/ScrollBar.h"

#include <algorithm>

namespace UI {

namespace {

int Nearest(float f)
{
    return static_cast<int>(f >= 0.0f ? f + 0.5f : f - 0.5f);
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

int ScrollBar::Clamp(int nValue) const
{
    return std::max(m_nMin, std::min(m_nMax, nValue));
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
            const float m = static_cast<float>(nTrack) * static_cast<float>(m_nPageSize) /
                            (static_cast<float>(m_nMax) - static_cast<float>(m_nMin) + 1.0f +
                             static_cast<float>(m_nPageSize));
            const int r = Nearest(m);
            m_nThumbLength = r < GetMinThumbLength() ? GetMinThumbLength() : std::min(r, nTrack);
        } else {
            m_nThumbLength = nTrack;
        }
        m_nThumbOffset = m_nMin == m_nMax ? 0
                                          : Nearest(static_cast<float>(m_nPosition - m_nMin) /
                                                    static_cast<float>(m_nMax - m_nMin) *
                                                    static_cast<float>(nTrack - m_nThumbLength));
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
    SetUserPosition(Clamp(Nearest(static_cast<float>(m_nMin) + static_cast<float>(m_nMax - m_nMin) *
                                                                  static_cast<float>(t) / static_cast<float>(nFree))));
    return true;
}

} // namespace UI
