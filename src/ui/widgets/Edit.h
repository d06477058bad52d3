#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Text;

// The editable text field. It draws nothing itself: a child Text shows the
// text, and typing happens in the window system's modal one-line field,
// which opens over the Edit on a click, on gaining the focus, on F2 or
// keypad Enter, and on the accessibility press. A commit stores the text
// and emits m_sigEdited; SetText emits m_sigTextChanged. Subclasses paint
// the background and frame. UI thread only.
class Edit : public Window,
             public DialogFadingControl,
             public LayoutFullControl,
             public DesignAtomicControl,
             public Native::AccessibleEditControl,
             public Native::AccessibleTextColumns {
public:
    Edit(Frame* pFrame, Window* pParent, const String& name, const String& text);
    ~Edit() override;

    // Nothing happens for the current text; never emits m_sigEdited.
    void SetText(const String& text) override;
    void SetFont(unsigned uFont);
    // Runs the inline field unless it is open already; returns when the
    // user has finished.
    void OpenInlineEditor();

    bool IsTextEntry() override { return true; }
    String GetWindowType() override { return "Edit"; }
    String GetBoundParameterName() override { return String(); }
    bool HasAccessibleChildren() override { return false; }
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnColorChanged(uint32_t uColor) override;
    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnFocusGained() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    // The index of the display text's character under a point (Edit
    // coordinates); the base answers invalid.
    virtual checked_value<unsigned> GetCharIndexAt(const Point& point);

    Text* GetTextWindow() const { return m_pText; }
    bool IsEditorOpen() const { return m_bEditorOpen; }

    // The accessibility model's view of the field.
    String GetText() const override { return m_strText; }
    bool IsEditing() const override { return m_bEditorOpen; }
    void BeginInlineEdit() override { OpenInlineEditor(); }
    Signal<>& GetTextChangedSignal() override { return m_sigTextChanged; }
    Signal<>& GetUserEditSignal() override { return m_sigEdited; }
    // Where its child Text draws them.
    std::vector<int> GetCharacterColumns() const override;

    // After the user committed an edit (inline field, accessibility value).
    Signal<> m_sigEdited;
    // After SetText changed the text.
    Signal<> m_sigTextChanged;
    Text* m_pText = nullptr;
    String m_strText;
    // For subclasses that paint a background and frame, or an outline.
    bool m_bDrawFrame = true;
    checked_value<uint32_t> m_outlineColor;
    // Set while a click gives the focus, so that the focus hook does not
    // open a second field.
    bool m_bOpeningFromClick = false;
    bool m_bEditorOpen = false;

private:
    // The child 3 pixels from the left, centred vertically.
    void LayoutText();
    // Shows the text on the child and as the tool-tip.
    void ShowText();

    // Cleared when the Edit goes, so that a modal run returning after the
    // field's owner deleted it touches nothing.
    std::shared_ptr<bool> m_pAlive;
};

} // namespace UI
