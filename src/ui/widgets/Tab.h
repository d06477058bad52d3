#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"

namespace UI {

class Text;

// One tab of a tab row: a caption child, a selected state that colours the
// caption and a click signal the row uses to select it. It draws no shape:
// the themed tabs derive from it, draw it and place the caption.
class Tab : public Window, public DialogFadingControl, public LayoutFullControl {
public:
    // Caption colours.
    static const uint32_t kSelectedColor = 0xFFFFFFFFu;
    static const uint32_t kNormalColor = 0xFFAFAFAFu;

    // An unset font slot is the text window's default.
    Tab(Frame* pFrame, Window* pParent, const String& name, const String& caption,
        const checked_value<unsigned>& captionFont = checked_value<unsigned>());

    void SetCaption(const String& caption);
    String GetCaption() const;
    // A change repaints; the same state does nothing.
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    Text* GetCaptionWindow() const { return m_pCaption; }

    void OnEnable(bool bEnabled) override;
    void OnAlphaChanged(uint8_t uAlpha) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    // Keypad Enter clicks; Return does not.
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;
    // White while selected and enabled, else grey.
    virtual void UpdateCaptionColor();

    // A press, or keypad Enter while focused.
    Signal<> m_sigClicked;

protected:
    Text* m_pCaption;
    bool m_bSelected = false;
};

} // namespace UI
