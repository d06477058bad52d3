#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <utility>

namespace UI {

// The base of the editor's scroll bars: a range, a position and a page
// size, the thumb's length and offset along the track, and the interaction:
// thumb drags, paging on the track, tenth-of-a-page steps on the arrows with
// auto-repeat while held, and the wheel. It draws nothing; a subclass draws
// track, thumb and arrows and answers the four geometry operations. UI
// thread only.
class ScrollBar : public Window {
public:
    // Orientation 0 horizontal (positions grow rightwards), 1 vertical
    // (positions grow downwards).
    ScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation);

    // Window-relative rectangles of the arrow areas and the track.
    virtual Rect GetDecrementArrowRect() = 0;
    virtual Rect GetIncrementArrowRect() = 0;
    virtual Rect GetTrackRect() = 0;
    virtual int GetMinThumbLength() = 0;
    // Auto-repeat of a held arrow or track: first delay, then interval (ms).
    virtual int GetRepeatDelay() { return 200; }
    virtual int GetRepeatInterval() { return 100; }

    // Stores the range (ends as given), the position clamped into it (0 for
    // an inverted range) and the page; emits nothing.
    void SetRange(const std::pair<int, int>& range, int nPosition, int nPageSize);
    // The range is valid (it may still hold a single position).
    bool HasRange() const { return m_nMax >= m_nMin; }
    void UpdateThumb();

    int GetOrientation() const { return m_nOrientation; }
    int GetPosition() const { return m_nPosition; }
    int GetPageSize() const { return m_nPageSize; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    int GetThumbOffset() const { return m_nThumbOffset; }
    int GetThumbLength() const { return m_nThumbLength; }
    // 0 idle, 1 thumb drag, 2 paging, 3 decrement arrow held, 4 increment
    // arrow held.
    int GetDragMode() const { return m_nDragMode; }

    void OnRectChanged() override { UpdateThumb(); }
    void OnTimer(unsigned uTimerId) override;
    // Mouse handlers always report the event handled.
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    // 120 per notch moves the thumb 3 pixels (Shift 30, Command 1).
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    // The user moved the position; carries the new one.
    Signal<int> m_sigPositionChanged;
    // An arrow was pressed at its end of the range (or with nothing to
    // scroll): 0 the start, 1 the end.
    Signal<int> m_sigLimitReached;

private:
    int GetTrackLength();
    // The pointer's pixel along the track.
    int GetTrackPixel(const Point& point);
    int Clamp(int64_t nValue) const;
    bool IsScrollable() const { return m_nMin < m_nMax; }
    // Stores a changed position, updates the thumb and emits the signal.
    void SetUserPosition(int nPosition);
    // Paging toward the pointer's pixel; nothing on the thumb.
    void PageToward(int nPixel);
    void StartGesture(int nMode);

    int m_nOrientation;
    int m_nPosition = 0;
    int m_nPageSize = 100;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nThumbOffset = 0;
    int m_nThumbLength = 0;
    checked_value<int> m_grabOffset;
    int m_nDragMode = 0;
    checked_value<uint32_t> m_initialTimer;
    checked_value<uint32_t> m_repeatTimer;
};

} // namespace UI
