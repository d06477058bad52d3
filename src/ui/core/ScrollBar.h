#pragma once

#include "base/Signal.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <utility>

namespace UI {

// The base of the editor's scroll bars: a range, a position and a page
// size, the thumb's length and offset along the track, and wheel
// scrolling. It draws nothing; a subclass draws track, thumb and arrows and
// answers the four geometry operations.
class ScrollBar : public Window {
public:
    // Orientation 0 horizontal, 1 vertical.
    ScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation);

    // Window-relative rectangles of the arrow areas and the track.
    virtual Rect GetDecrementArrowRect() = 0;
    virtual Rect GetIncrementArrowRect() = 0;
    virtual Rect GetTrackRect() = 0;
    virtual int GetMinThumbLength() = 0;

    // Stores the range (ends as given), the position clamped into it (0 for
    // an inverted range) and the page; emits nothing.
    void SetRange(const std::pair<int, int>& range, int nPosition, int nPageSize);
    bool HasRange() const { return m_nMax >= m_nMin; }
    void UpdateThumb();

    int GetOrientation() const { return m_nOrientation; }
    int GetPosition() const { return m_nPosition; }
    int GetPageSize() const { return m_nPageSize; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    int GetThumbOffset() const { return m_nThumbOffset; }
    int GetThumbLength() const { return m_nThumbLength; }

    void OnRectChanged() override { UpdateThumb(); }
    // 120 per notch moves the thumb 3 pixels (Shift 30, Command 1); always
    // handled.
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    // The user moved the position; carries the new one.
    Signal<int> m_sigPositionChanged;

protected:
    int GetTrackLength();
    int Clamp(int nValue) const;
    // Stores a changed position, updates the thumb and emits the signal.
    void SetUserPosition(int nPosition);

private:
    int m_nOrientation;
    int m_nPosition = 0;
    int m_nPageSize = 100;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nThumbOffset = 0;
    int m_nThumbLength = 0;
};

} // namespace UI
