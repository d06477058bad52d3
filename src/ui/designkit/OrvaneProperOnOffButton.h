#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "params/BoolParam.h"
#include "ui/widgets/OnOffButton.h"

#include <cstdint>

namespace UI {

// The design kit's two-state switch bound to a bool parameter: a filled,
// outlined rectangle with a centred caption in colours that follow the on
// state, the pulse turned into a colour swap, Option-click resetting to the
// default and a status text after each user change. UI thread only.
class OrvaneProperOnOffButton : public OnOffButton {
public:
    OrvaneProperOnOffButton(Frame* pFrame, Window* pParent, const String& name, Controller::BoolParam* pParam);
    OrvaneProperOnOffButton(Frame* pFrame, Window* pParent, const String& name, const String& caption,
                            Controller::BoolParam* pParam);
    ~OrvaneProperOnOffButton() override;

    void Paint(DrawContext& dc) override;
    String GetBoundParameterName() override { return GetCaption(); }
    void OnPaletteChanged() override;
    uint8_t GetDisabledOpacity() override { return m_uDisabledAlpha; }
    void OnCaptionChanged() override;
    void OnUserToggled() override { SendStatusText(); }

    // No repaint is asked for.
    void SetPrerenderedCaption(bool bPrerendered);
    void SetFillColor(uint32_t uColor);
    void SetOutlineColor(uint32_t uColor);
    // A slot the canvas does not have, or the current one, changes nothing.
    void SetCaptionFont(unsigned uSlot);
    // Sets the default inside an edit unless one is open; the status text
    // only when the value moved.
    void ResetToDefault();

    const DIBits::Ptr& GetPrerenderedCaption() const { return m_pPrerenderedCaption; }
    const checked_value<unsigned>& GetCaptionFont() const { return m_captionFont; }

    Signal<const String&> m_sigStatusText;
    uint32_t m_clrOutline = 0;
    uint32_t m_clrFillColor = 0;
    uint32_t m_clrCaptionColor = 0;
    checked_value<uint32_t> m_onFillColor;
    uint8_t m_uUnpressedAlpha = 0;
    uint8_t m_uPressedAlpha = 0;
    uint8_t m_uDisabledAlpha = 90;
    String m_statusPrefix;

private:
    void Construct();
    void OnPulse(int32_t nPhase, uint8_t uAlpha) override;
    void PrerenderCaption(uint32_t uColor);
    void SendStatusText();

    uint32_t m_clrLastCaption = 0;
    checked_value<unsigned> m_captionFont;
    bool m_bPrerenderedCaption = false;
    DIBits::Ptr m_pPrerenderedCaption;
    int32_t m_nPulsePhase = 0;
    uint8_t m_uPulseLevel = 0;
    ScopedConnection m_connAltClicked;
};

} // namespace UI
