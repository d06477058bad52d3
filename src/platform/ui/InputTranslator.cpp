/*
 * Turns raw button, motion and key records into framework events, so that backends feeding it the
 * same input give the same kinds and flags. Every Translate overload resets the caller's event,
 * fills it and answers whether it is to be delivered. The button overload alone keeps state, the
 * last counted press, from which it derives double clicks, so presses must arrive in the order
 * they were made. One shared mapping turns modifiers into flags, and the pointer overloads add
 * button bits of their own.
 */
#include "platform/ui/InputTranslator.h"

#include <cstdlib>

namespace UI {
namespace Native {

namespace {

// The framework's mouse and key flag bits.
constexpr uint32_t kFlagMiddle = 0x02;
constexpr uint32_t kFlagRight = 0x04;
constexpr uint32_t kFlagControl = 0x08;
constexpr uint32_t kFlagShift = 0x10;
constexpr uint32_t kFlagCommand = 0x20;

} // namespace

// Shift with Control gives 0x10 | 0x20 = 0x30. Bits outside the three tested, such as held
// buttons, are ignored here.
uint32_t InputTranslator::FlagsForState(uint32_t uState)
{
    // Command shortcuts come from the Control key, Control
    // gestures from Super; Alt carries no bit.
    uint32_t uFlags = 0;
    if (uState & kModShift)
        uFlags |= kFlagShift;
    if (uState & kModControl)
        uFlags |= kFlagCommand;
    if (uState & kModSuper)
        uFlags |= kFlagControl;
    return uFlags;
}

bool InputTranslator::Translate(const RawButton& raw, Event& event)
{
    event = Event();
    event.type = Event::Type::kMouse;
    event.view = raw.view;
    event.x = raw.x;
    event.y = raw.y;
    event.uFlags = FlagsForState(raw.uState);

    if (raw.uButton >= 4 && raw.uButton <= 7) {
        // One wheel notch per press; the release means nothing.
        if (!raw.bPress)
            return false;
        event.nKind = 7;
        // Up and left share the positive sign: button 6 gives +120, button 5 gives -120.
        event.nWheel = (raw.uButton == 4 || raw.uButton == 6) ? kWheelNotch : -kWheelNotch;
        return true;
    }
    if (raw.uButton != 1 && raw.uButton != 3)
        return false;

    const bool bRight = raw.uButton == 3;
    if (bRight)
        event.uFlags |= kFlagRight;
    if (!raw.bPress) {
        event.nKind = bRight ? 4 : 1;
        return true;
    }

    // Our own click counting: the same button in the same view, soon and
    // near enough, continues the series; an even count is a double click.
    const bool bContinues = m_uClickCount > 0 && m_clickView == raw.view && m_uClickButton == raw.uButton &&
                            uint32_t(raw.uTimeMs - m_uClickTimeMs) <= kClickIntervalMs &&
                            std::abs(raw.x - m_nClickX) <= kClickDistance &&
                            std::abs(raw.y - m_nClickY) <= kClickDistance;
    // The unsigned difference survives a wrapping time stamp: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // Counts 1, 2, 3, 4 give single, double, single, double.
    m_uClickCount = bContinues ? m_uClickCount + 1 : 1;
    m_clickView = raw.view;
    m_uClickButton = raw.uButton;
    m_uClickTimeMs = raw.uTimeMs;
    m_nClickX = raw.x;
    m_nClickY = raw.y;
    const bool bDouble = m_uClickCount % 2 == 0;
    event.nKind = bRight ? (bDouble ? 5 : 3) : (bDouble ? 2 : 0);
    return true;
}

bool InputTranslator::Translate(const RawMotion& raw, Event& event)
{
    event = Event();
    event.type = Event::Type::kMouse;
    event.view = raw.view;
    event.nKind = 6;
    event.x = raw.x;
    event.y = raw.y;
    event.uFlags = FlagsForState(raw.uState);
    if (raw.uState & kModButton3)
        event.uFlags |= kFlagRight;
    if (raw.uState & kModButton2)
        event.uFlags |= kFlagMiddle;
    // Middle counts as held here, although its presses give no event of their own.
    if (!(raw.uState & (kModButton1 | kModButton2 | kModButton3)))
        event.uFlags |= kFlagNoButton;
    return true;
}

bool InputTranslator::Translate(const RawKey& raw, Event& event)
{
    event = Event();
    event.type = Event::Type::kKey;
    event.view = raw.view;
    event.nKind = raw.bPress ? 0 : 1;
    event.uCharacter = raw.uCharacter;
    event.uFlags = FlagsForState(raw.uState);
    event.bRepeat = raw.bPress && raw.bRepeat;
    event.uKeySym = raw.uKeySym;
    event.sKeyName = raw.sKeyName;
    event.uKeyCode = raw.uKeyCode;
    event.uState = raw.uState;
    event.uTimeMs = raw.uTimeMs;
    event.x = raw.x;
    event.y = raw.y;
    return true;
}

} // namespace Native
} // namespace UI
