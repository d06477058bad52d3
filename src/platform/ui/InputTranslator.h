#pragma once

// The shared translation from raw window-system input to the framework's
// events. The X11 backend feeds it what XButtonEvent, XMotionEvent and
// XKeyEvent carry (after its own keysym lookup); the headless backend feeds
// it the input a test injects. So both give the same kinds, flags, wheel
// amounts and click counts.

#include "platform/ui/Backend.h"

#include <cstdint>
#include <string>

namespace UI {
namespace Native {

// A press or release of pointer button 1..7 (X numbering: 1 left, 2 middle,
// 3 right, 4/5 wheel up/down, 6/7 wheel left/right).
struct RawButton {
    ViewId view = 0;
    bool bPress = true;
    unsigned uButton = 1;
    int x = 0; // view pixels
    int y = 0;
    uint32_t uState = 0;      // ModifierBits before the event
    uint32_t uTimeMs = 0;     // the event's time stamp (wraps)
};

struct RawMotion {
    ViewId view = 0;
    int x = 0;
    int y = 0;
    uint32_t uState = 0;
};

struct RawKey {
    ViewId view = 0;
    bool bPress = true;
    // The UTF-16 unit of the key-code tables (0xF7xx for function keys),
    // 0 for a key without one.
    uint16_t uCharacter = 0;
    uint32_t uState = 0;
    bool bRepeat = false;
    // What the event keeps of the window system's key (see Event).
    uint32_t uKeySym = 0;
    std::string sKeyName;
    uint32_t uKeyCode = 0;
    uint32_t uTimeMs = 0;
    int x = 0;
    int y = 0;
};

class InputTranslator {
public:
    // Same button within this time and distance continues a click series.
    static constexpr uint32_t kClickIntervalMs = 400;
    static constexpr int kClickDistance = 4;
    static constexpr int kWheelNotch = 120;

    // The framework's flag bits for a modifier state.
    static uint32_t FlagsForState(uint32_t uState);

    // False when the input gives no framework event (a middle button, a
    // wheel button's release).
    bool Translate(const RawButton& raw, Event& event);
    bool Translate(const RawMotion& raw, Event& event);
    bool Translate(const RawKey& raw, Event& event);

    // Forgets the click series (the pointer left, a view went away).
    void ResetClicks() { m_uClickCount = 0; }

private:
    ViewId m_clickView = 0;
    unsigned m_uClickButton = 0;
    uint32_t m_uClickTimeMs = 0;
    int m_nClickX = 0;
    int m_nClickY = 0;
    unsigned m_uClickCount = 0;
};

} // namespace Native
} // namespace UI
