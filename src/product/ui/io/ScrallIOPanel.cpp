/*
 * Adapts the general I/O panel by hiding two groups of controls and keeping both meters in step
 * with the global display type, which arrives through the options dialog's signal.
 */
#include "product/ui/io/ScrallIOPanel.h"

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/io/IOLevelMeter.h"
#include "product/ui/options/OptionDialog.h"

namespace UI {

ScrallIOPanel::ScrallIOPanel(Frame* pFrame, Window* pParent, Dialog::Option* pOptions, DSP::Element* pGain,
                             DSP::Meter::Level::Level* pLevel, IOLevelMeterFactory* pFactory)
    : IOPanel(pFrame, pParent, pOptions, pGain, pLevel, pFactory)
{
    SetScaleMarksVisible(false);
    SetZoomButtonsVisible(false);
    DSPFrame* pContext = GetPluginContext();
    // Context, parameter and options dialog may each be missing; the panel then goes without that
    // connection.
    if (pContext) {
        if (Controller::BoolParam* p = pContext->GetBoolParam("Global", "Global I/O Module Mode"))
            p->m_sigValueChanged.connect([this](const bool&) { UpdateAllSliders(); }, *this);
    }
    if (pOptions)
        pOptions->m_sigDisplayTypeChanged.connect([this](unsigned u) { OnLevelMeterDisplayTypeChanged(u); }, *this);
    Controller::EnumParam* pType =
        pContext ? pContext->GetEnumParam("Global", "Global Level Meter Display Type") : nullptr;
    // The signal reports later changes, so the current value is applied once here. Without the
    // parameter, 2 selects peak and RMS together.
    OnLevelMeterDisplayTypeChanged(pType ? pType->GetValue() : 2);
}

ScrallIOPanel::~ScrallIOPanel() = default;

void ScrallIOPanel::OpenOptions()
{
    if (Dialog::Option* pOptions = GetOptionsDialog())
        pOptions->Open(checked_value<unsigned>(unsigned(Dialog::Option::kTabIOPanel)));
}

void ScrallIOPanel::OnLevelMeterDisplayTypeChanged(unsigned uValue)
{
    // The parameter's numbering differs from the meter's, so the value is mapped and not cast.
    const int32_t iType = uValue == 0 ? IOLevelMeter::kPeak : (uValue == 1 ? IOLevelMeter::kRms : IOLevelMeter::kPeakRms);
    for (unsigned uSide = 0; uSide < 2; ++uSide)
        if (IOLevelMeter* pMeter = GetMeter(uSide))
            pMeter->SetDisplayType(iType);
}

} // namespace UI
