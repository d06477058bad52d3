#pragma once

#include "platform/ui/Backend.h"
#include "ui/core/Rect.h"
#include "ui/native/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace UI {
namespace Native {

// The alert the framework draws itself (the window system's own on X11;
// tests may install it on any backend): a small top-level window that
// belongs to the key view, with the message wrapped into lines and the
// buttons in a row, the default (first) one rightmost and marked. It runs
// a nested run loop and takes every key meanwhile, whichever of our views
// has the keyboard: Return or keypad Enter presses the default button,
// Escape the non-affirmative one ("Cancel", else "No", else it closes the
// alert). Input to our other views is held off. Closing the window answers
// no button; so does an alert no open view of ours can own (its editor has
// gone), at once and without showing. UI thread only.
class DrawnAlertRunner : public AlertRunner {
public:
    static constexpr uint32_t kBackground = 0xFFECECECu;
    static constexpr uint32_t kText = 0xFF000000u;
    static constexpr uint32_t kButton = 0xFFFFFFFFu;
    static constexpr uint32_t kButtonBorder = 0xFF808080u;
    static constexpr uint32_t kDefaultButton = 0xFF3875D7u;
    static constexpr uint32_t kDefaultButtonText = 0xFFFFFFFFu;
    static constexpr uint32_t kPressedButton = 0xFFC8C8C8u;

    static DrawnAlertRunner& Get();

    int Run(const AlertRequest& request) override;

    // While an alert is up: its view (0 for none), its buttons' rectangles
    // in the view (the lone "OK" of a message included) and its lines.
    ViewId GetView() const;
    std::vector<Rect> GetButtonRects() const;
    std::vector<String> GetLines() const;

    class Session;

private:
    Session* m_pSession = nullptr;
};

} // namespace Native
} // namespace UI
