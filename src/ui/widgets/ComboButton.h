#pragma once

#include "params/EnumParam.h"
#include "ui/widgets/PushButton.h"

namespace UI {

// A push button cycling through the values of an enumeration: the caption
// shows the current value's name, a left click steps forward, a right click
// back (both wrapping), Option-click resets to the default. Optional arrow
// overlays at both ends hint at the cycling. The parameter must outlive it.
class ComboButton : public PushButton {
public:
    static const char* const kCycleLeftImage;
    static const char* const kCycleRightImage;

    ComboButton(Frame* pFrame, Window* pParent, const String& name, Controller::EnumParam* pParam);
    ~ComboButton() override;

    void Paint(DrawContext& dc) override;
    // The label's text when there is a label window.
    String GetBoundParameterName() override;
    // Also tints the overlays with the caption colour.
    void OnPaletteChanged() override;
    String GetValueText() override;
    virtual void DrawCycleOverlays(DrawContext& dc);

    // Private copies of the two arrow images; an image missing from the
    // archive leaves its side without an arrow.
    void ShowCycleOverlays(bool bShow);
    void Step(bool bForward);
    void ResetToDefault();
    void UpdateCaption();

    // Its own step or reset moved the value; changes from elsewhere stay silent.
    Signal<> m_sigValueChosen;

protected:
    DIBits::Ptr m_pCycleLeftImage;
    DIBits::Ptr m_pCycleRightImage;
    Controller::EnumParam* m_pParam;

private:
    // Sets inside a begin and end of edit; m_sigValueChosen and the action
    // when the value moved.
    void SetValue(unsigned int uValue);

    ScopedConnection m_connValue;
};

} // namespace UI
