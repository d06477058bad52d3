/*
 * Puts the plug-in's delay compensation switch, its delay readout and the freeze controls into one
 * dialog. Clicks write straight to the plug-in, and the controls are then set again from what the
 * check box and the plug-in report. Refresh, driven by the timer of HostTool while the dialog is
 * shown, keeps the readout up to date. A frozen delay is a checked_value whose valid flag means
 * that a freeze is in force.
 */
#include "product/ui/options/DelayCompensationDialog.h"

#include "plugin/Plugin.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"

namespace UI {
namespace Dialog {

namespace {

const uint8_t kDimmed = 120;

} // namespace

DelayCompensation::DelayCompensation(Frame* pFrame, Window* pParent, Plugin* pPlugin)
    : HostTool(pFrame, pParent, pPlugin, String("DelayCompensation"), String("Delay Compensation"), 11)
{
    // The null argument stands where General passes a BoolParam: this box has no parameter behind
    // it, so its state is copied to and from the plug-in by hand below.
    m_pCheckBox = new OrvaneProperCheckBox(pFrame, this, String("Delay Compensation Enable CheckBox"),
                                           String("Enable delay compensation"), nullptr,
                                           OrvaneProperCheckBox::Options::FillImage());
    const checked_value<uint32_t> primary = GetPaletteColor(String("TouchscreenPrimaryColor"));
    if (primary.m_bValid)
        m_pCheckBox->SetColor(primary.m_val);
    m_pCheckBox->SetToolTip(String(
        "Compensates for the offset created by latency in both playback and mixdown (not compatible with all hosts)"));

    const uint32_t uText = GetPaletteColor(String("TextColor")).m_val;
    m_pLabel = new Text(pFrame, this, String("System Delay Label Text"), String("Total system delay:"), 1);
    m_pReadout = new Text(pFrame, this, String("System Delay Readout Text"), String(), 1);
    m_pLabel->SetColor(uText);
    m_pReadout->SetColor(uText);

    m_pFreezeButton = new OrvaneDialogButton(pFrame, this, String("Freeze Button"), String("Freeze"));
    m_pFreezeButton->SetToolTip(String("Select before reinstantiating Scrall so host correctly calculates latency"));
    m_pUnfreezeButton = new OrvaneDialogButton(pFrame, this, String("Unfreeze Button"), String("Unfreeze"));
    m_pUnfreezeButton->SetToolTip(String("Select after reinstantiating Scrall so host correctly calculates latency"));
    m_pFreezeButton->m_sigClicked.connect(
        [this] {
            // The delay the host is told now.
            m_pPlugin->SetFrozenSystemDelay(
                checked_value<uint32_t>(static_cast<uint32_t>(m_pPlugin->GetReportedLatency(1))));
            UpdateFreezeButtons();
        },
        *this);
    m_pUnfreezeButton->m_sigClicked.connect(
        [this] {
            // An invalid value is how a freeze is released; a valid 0 would instead freeze the
            // delay at zero.
            m_pPlugin->SetFrozenSystemDelay(checked_value<uint32_t>());
            UpdateFreezeButtons();
        },
        *this);

    // Set before the handler is connected, so opening the dialog does not send the plug-in its own
    // state back.
    m_pCheckBox->SetChecked(m_pPlugin->IsDelayCompensationEnabled());
    m_pCheckBox->m_sigChecked.connect(
        [this] {
            m_pPlugin->SetDelayCompensationEnable(m_pCheckBox->IsChecked());
            UpdateControls();
        },
        *this);
    // The handler was not yet connected when the box got its first state, so the dependent
    // controls are brought in line here.
    UpdateControls();

    SetLayoutName(String("Layout_DelayCompensationDialog"));
    LoadLayoutFile();
    SetSize(GetWidth(), GetHeight());
}

// With compensation on, one of the two buttons is enabled; with it off, neither is and the texts
// are dimmed.
void DelayCompensation::UpdateControls()
{
    const bool bOn = m_pCheckBox->IsChecked();
    m_pLabel->SetOpacity(bOn ? 255 : kDimmed);
    m_pReadout->SetOpacity(bOn ? 255 : kDimmed);
    if (bOn) {
        UpdateFreezeButtons();
    } else {
        m_pFreezeButton->SetEnabled(false);
        m_pUnfreezeButton->SetEnabled(false);
    }
}

void DelayCompensation::UpdateFreezeButtons()
{
    const bool bFrozen = m_pPlugin->GetFrozenSystemDelay().m_bValid;
    m_pFreezeButton->SetEnabled(!bFrozen);
    m_pUnfreezeButton->SetEnabled(bFrozen);
}

void DelayCompensation::Refresh()
{
    // Total system delay gives way to the frozen value while there is one.
    const checked_value<uint32_t> frozen = m_pPlugin->GetFrozenSystemDelay();
    const unsigned uDelay = frozen.m_bValid ? frozen.m_val : m_pPlugin->GetTotalSystemDelay();
    // Runs on each timer tick, so the text is rebuilt only for a new delay. m_shownDelay starts
    // out invalid, which lets the first call through even for a delay of 0.
    if (m_shownDelay.m_bValid && m_shownDelay.m_val == uDelay)
        return;
    m_shownDelay = checked_value<unsigned>(uDelay);
    const float fRate = m_pPlugin->GetSampleRate();
    // 512 samples at 44100 Hz give 512 * 1000 / 44100, shown as 11.6 ms. A rate of 0 shows 0 ms
    // rather than dividing by it.
    const float fMs = fRate > 0.0f ? static_cast<float>(uDelay) * 1000.0f / fRate : 0.0f;
    m_pReadout->SetText(String("%1 samples (%2 ms)").Arg(uDelay).Arg(fMs, 1));
}

void DelayCompensation::GetTabOrder(std::vector<Window*>& vTabOrder)
{
    vTabOrder.insert(vTabOrder.end(),
                     {m_pCheckBox, m_pFreezeButton, m_pUnfreezeButton, m_pCloseButton, m_pHelpButton});
}

} // namespace Dialog
} // namespace UI
