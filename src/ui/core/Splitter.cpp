#include "ui/core/Splitter.h"

#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"

#include <algorithm>

namespace UI {

namespace {

// Left-right and up-down resize cursors.
const int kCursorResizeLeftRight = 7;
const int kCursorResizeUpDown = 5;
const int kThickness = 3;

} // namespace

Splitter::Splitter(Frame* pFrame, Window* pParent, const String& name, Orientation orientation, bool bLiveUpdate)
    : Window(pFrame, pParent, name), m_orientation(orientation), m_bLiveUpdate(bLiveUpdate)
{
    const bool bVertical = m_orientation == kOrientationVertical;
    SetCursor(Cursor(bVertical ? kCursorResizeUpDown : kCursorResizeLeftRight, 0), false);
    // Only the thickness is fixed; the owner sizes the other side.
    if (bVertical)
        SetHeight(kThickness);
    else
        SetWidth(kThickness);
}

Splitter::~Splitter() = default;

int32_t Splitter::AlongAxis(const Point& point) const
{
    return m_orientation == kOrientationVertical ? point.y : point.x;
}

int32_t Splitter::GetRequestedEdge(const Point& point) const
{
    const int32_t nEdge = m_orientation == kOrientationVertical ? GetRect().top : GetRect().left;
    const int64_t nPosition = int64_t(AlongAxis(point)) - m_nDragAnchor + nEdge;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, nPosition)));
}

bool Splitter::LeftDown(const Point& point, unsigned)
{
    GetFrame()->SetMouseCapture(this);
    m_nDragAnchor = AlongAxis(point);
    m_bDragging = true;
    return true;
}

bool Splitter::Move(const Point& point, unsigned)
{
    if (GetFrame()->GetCaptureWindow() != this || !m_bDragging)
        return false;
    if (m_bLiveUpdate) {
        m_sigMoved(this, GetRequestedEdge(point));
        m_sigChanged();
    }
    return true;
}

bool Splitter::LeftUp(const Point& point, unsigned)
{
    const bool bReport = GetFrame()->GetCaptureWindow() == this && !m_bLiveUpdate;
    const int32_t nPosition = GetRequestedEdge(point);
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    // Also a release after the capture went elsewhere ends the drag, so a
    // later move is not taken for one. Reset before reporting: a listener
    // may delete the splitter.
    m_nDragAnchor = 0;
    m_bDragging = false;
    if (bReport) {
        m_sigMoved(this, nPosition);
        m_sigChanged();
    }
    return true;
}

} // namespace UI
