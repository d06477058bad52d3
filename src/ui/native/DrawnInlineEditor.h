#pragma once

#include "platform/ui/Backend.h"
#include "ui/native/InlineEditor.h"

#include <cstdint>

namespace UI {
namespace Native {

// The one-line field the framework draws itself (the window system's own
// on X11; tests may install it on any backend): a borderless popup panel
// over the request's field rectangle with the text, its selection and the
// caret, run in a nested run loop. Every key goes to it, whichever of our
// views has the keyboard, and InlineTextField does the editing: Return,
// keypad Enter and Tab accept, Escape cancels. A click in the field places
// the caret (Shift extends, a drag selects); a click anywhere else accepts
// and then takes effect where it was made, as does the editing Frame's
// window losing the keyboard. UI thread only.
class DrawnInlineEditorRunner : public InlineEditorRunner {
public:
    static constexpr uint32_t kBackground = 0xFFFFFFFFu;
    static constexpr uint32_t kBorder = 0xFF7A7A7Au;
    static constexpr uint32_t kText = 0xFF000000u;
    static constexpr uint32_t kSelection = 0xFFB5D5FFu;
    static constexpr uint32_t kCaret = 0xFF000000u;
    // The text starts this far inside the field.
    static constexpr int kInset = 3;

    static DrawnInlineEditorRunner& Get();

    bool Run(const InlineEditRequest& request, String& result) override;

    // While a field is up: its view (0 for none), its text logic (null for
    // none) and the caret's column in the view.
    ViewId GetView() const;
    const InlineTextField* GetField() const;
    int GetCaretX() const;

    class Session;

private:
    Session* m_pSession = nullptr;
};

} // namespace Native
} // namespace UI
