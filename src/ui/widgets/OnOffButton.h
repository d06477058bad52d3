#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/native/AccessibleControls.h"
#include "ui/widgets/ParamView.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/PulseOverlayTimer.h"

#include <cstdint>

namespace UI {

// A two-state image button bound to a bool parameter: a click toggles it.
// It shows one of four images by value and pressed state, an icon per
// value, an optional caption centred from its "Caption" property and, while
// on, an overlay pulsing with the editor's shared pulse clock. The value is
// the parameter's; the button keeps no copy.
class OnOffButton : public PixmapButton,
                    public ParamView<bool>,
                    public Native::AccessibleOnOffControl,
                    private PulseOverlayTimerClient {
public:
    // A null parameter uses the view's own default.
    OnOffButton(Frame* pFrame, Window* pParent, const String& name, Controller::BoolParam* pParam);
    ~OnOffButton() override;

    void Paint(DrawContext& dc) override;
    // The caption, or the window's name without one.
    String GetBoundParameterName() override;
    void OnSelectedChanged() override;
    // The on/off button shows its icons in the overlay's place instead.
    void SetOverlay(const DIBits::Ptr& pOverlay, const DIBits::Ptr& pPressedOverlay, const Point& offset,
                    const Point& pressedOffset) override;
    DIBits::Ptr GetImage() override;
    DIBits::Ptr GetOverlay(Point& position) override;
    void OnValueChanged(bool bValue) override;

    // Sets the "Caption" property by code; false when a layout file's text
    // holds it.
    virtual bool SetCaption(const String& caption);
    virtual void OnCaptionChanged();
    // After a click toggled the value.
    virtual void OnUserToggled() {}

    // Through a begin and end of edit unless one is open; m_sigChanged after
    // a change.
    void SetOn(bool bOn);
    bool IsOn() const override;
    String GetCaption() const;
    // The off image, when given, sets the button's size (locked), whatever
    // m_bAutoSize says.
    void SetBitmaps(const DIBits::Ptr& pOnImage, const DIBits::Ptr& pOnPressedImage, const DIBits::Ptr& pOffImage,
                    const DIBits::Ptr& pOffPressedImage);
    void SetIcons(const DIBits::Ptr& pOffIcon, const DIBits::Ptr& pOnIcon, const Point& offPosition,
                  const Point& onPosition);
    // The timer (null: no pulsing) and the overlays it pulses while on.
    void SetPulseOverlay(PulseOverlayTimer* pTimer, const DIBits::Ptr& pOverlay, const DIBits::Ptr& pPressedOverlay,
                         const Point& offset, const Point& pressedOffset);
    void SetPulseOverlay(PulseOverlayTimer* pTimer, const DIBits::Ptr& pOverlay, const Point& offset,
                         const Point& pressedOffset);
    // Registered with the timer exactly while the button is on.
    void UpdatePulseOverlay();

    Signal<> m_sigChanged;
    bool m_bToggleOnClick = true;
    // Unset means slot 0.
    checked_value<unsigned> m_nCaptionFont;
    // Used by their value alone: unset draws opaque black.
    checked_value<uint32_t> m_clrCaptionOn;
    checked_value<uint32_t> m_clrCaptionOnPressed;
    checked_value<uint32_t> m_clrCaptionOff;
    checked_value<uint32_t> m_clrCaptionOffPressed;
    Point m_ptCaptionOffset;

protected:
    bool IsPulseJoined() const { return m_bPulseJoined; }

private:
    void OnPulse(int32_t nPhase, uint8_t uAlpha) override;
    void OnClicked();

    DIBits::Ptr m_pOnImage;
    DIBits::Ptr m_pOnPressedImage;
    DIBits::Ptr m_pOffImage;
    DIBits::Ptr m_pOffPressedImage;
    DIBits::Ptr m_pPulseOverlay;
    DIBits::Ptr m_pPulsePressedOverlay;
    DIBits::Ptr m_pOnIcon;
    DIBits::Ptr m_pOffIcon;
    Point m_ptPulseOffset;
    Point m_ptPulsePressedOffset;
    Point m_ptOnIconPos;
    Point m_ptOffIconPos;
    PulseOverlayTimer* m_pPulseTimer = nullptr;
    bool m_bPulseJoined = false;
    ScopedConnection m_connCaption;
};

} // namespace UI
