#pragma once

#include "base/CheckedValue.h"
#include "product/ui/editor/PanelBase.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"

#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class BoolParamConfigFile;
class BoolParamMemory;
class CheckedUintParamMemory;
class EnumParam;
class FloatParam;
} // namespace Controller

namespace DSP {
namespace CrossOver {
class CrossOver;
} // namespace CrossOver
namespace ScrallDynamics {
class ScrallDynamics;
} // namespace ScrallDynamics
} // namespace DSP

namespace UI {

class ButtonGroup;
class DynamicsBandParams;
class DynamicsCurve;
class DynamicsFilterCurve;
class DynamicsMiniSpectrum;
class DynamicsThresholdGroup;
class GainReductionMeter;
class NimbrelHistogram;
class OrvaneProperCheckBox;
class OrvaneProperComboButton;
class OrvaneProperOnOffButton;
class OrvaneProperPushButton;
class OrvaneProperSliderGroup;
class OrvaneScrubText;
class OrvaneThumbScrubText;
class PixmapButton;
class SidechainPanel;
class Text;
class WindowStack;

namespace Panel {

// The multiband dynamics module's panel: a single-band view that edits the
// active band (or the single-band unit while multiband is off) and an
// all-bands view of compact band columns, over the crossover view, the
// gain-reduction trace and the detection filter, with its view state kept
// in the preferences under "Dynamics 0". UI thread only.
class Dynamics : public Base {
public:
    // The indexes of the on/off buttons.
    enum OnOff : unsigned {
        kBypass = 0,
        kSolo,
        kAutoGain,
        kMultiband,
        kSoloSidechain,
        kSoloInput,
        kSidechainFilter,
        kShowAllBands,
        kSingleGateSidechain,
        kSingleCompSidechain,
        kBandGateSidechain,      // 10 to 13
        kBandCompSidechain = 14, // 14 to 17
        kOnOffCount = 18
    };

    // pWaveformFlag picks the gain meter's waveform (true: before
    // processing); both parameters are the main window's.
    Dynamics(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptionsDialog, HistoryWindow* pHistory,
             PulseOverlayTimer* pPulseTimer, Controller::BoolParamMemory* pWaveformFlag,
             Controller::EnumParam* pMainEnum);
    ~Dynamics() override;

    // The parameter of a kind (DynamicsBandParams::Kind) of the unit the
    // single-band view edits.
    Controller::FloatParam* GetBandParam(unsigned uKind) const;
    unsigned GetCurrentUnit() const;
    checked_value<unsigned> GetScrubTextBand(unsigned uRow) const;

    // Base hooks.
    void OnTick() override;
    void ResetModule() override;
    void OnResetDoubleClicked() override;
    void SetIndicatorMode(unsigned uMode) override;
    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    void CollectMoreFocusWindows(std::vector<Window*>& vWindows) override;
    Controller::BoolParam* GetBypassParam() override;
    Controller::BoolParam* GetSoloMuteParam() override;
    void SetSoloParam(Controller::BoolParam* pParam) override;
    void UpdateMeters() override;
    void FillContextMenu(Menu* pMenu) override;
    void OnShow() override;
    void OnHide() override;
    void OnPaletteChanged() override;
    // A press that reaches the panel closes an open sidechain panel.
    bool LeftDown(const Point& point, unsigned uFlags) override;

    // For the owner and for checks.
    DynamicsCurve* GetCurve() const { return m_pCurve; }
    DynamicsFilterCurve* GetFilterCurve() const { return m_pFilterCurve; }
    GainReductionMeter* GetGainMeter() const { return m_pGainMeter; }
    DynamicsMiniSpectrum* GetMiniSpectrum() const { return m_pMiniSpectrum; }
    DynamicsThresholdGroup* GetThresholdGroup() const { return m_pThresholdGroup; }
    DynamicsThresholdGroup* GetBandThresholdGroup(unsigned uBand) const { return m_bandThresholdGroups.at(uBand); }
    OrvaneProperOnOffButton* GetOnOffButton(unsigned uIndex) const { return m_onOffButtons.at(uIndex); }
    OrvaneProperSliderGroup* GetSliderGroup(unsigned uRow) const { return m_sliderGroups.at(uRow); }
    OrvaneThumbScrubText* GetScrubText(unsigned uRow) const { return m_scrubTexts.at(uRow); }
    OrvaneProperPushButton* GetBandButton(unsigned uBand) const { return m_bandButtons.at(uBand); }
    OrvaneProperCheckBox* GetLinkCheckBox() const { return m_pLinkCheckBox; }
    WindowStack* GetBandStack() const { return m_pBandStack; }
    Controller::CheckedUintParamMemory& GetActiveBand() const { return *m_pActiveBand; }
    Controller::BoolParamMemory& GetShowAllBands() const { return *m_pShowAllBands; }
    Controller::BoolParamConfigFile& GetGainMode() const { return *m_pGainMode; }
    // The band-data clipboard format, the mini spectrum's.
    uint32_t GetBandDataFormat() const;
    // The band-button menu of a band (0 to 3), at a panel point.
    void ShowBandButtonMenu(unsigned uBand, const Point& point);
    // The single-band (uBand 4) or a band's sidechain panel of a detector.
    SidechainPanel* GetSidechainPanel(unsigned uBand, bool bCompressor) const;
    // Shows a detector's sidechain panel below its switch until the next
    // press; a right click on the switch asks for it.
    void ShowSidechainPanel(SidechainPanel* pPanel, Window* pSwitch);

private:
    // Construction.
    void BuildWindowTree();
    void BuildDecorations();
    void BuildLabels();
    void BuildDisplays();
    void BuildButtons();
    void BuildSliderGroups();
    void BuildScrubTexts();
    void BuildSidechainPanels();
    void RestoreViewState();
    Controller::BoolParam* DynBool(const char* pName) const;
    Controller::FloatParam* DynFloat(const String& name) const;
    Controller::EnumParam* DynEnum(const char* pName) const;
    OrvaneProperOnOffButton* MakeOnOff(Window* pParent, const String& name, Controller::BoolParam* pParam,
                                       const char* pToolTip, bool bOnFill, bool bPrerendered);
    String GetOnOffButtonUndoText(unsigned uIndex) const;
    void AddStep(const String& text);
    String LinkText() const;

    // Band views.
    void UpdateBandView();
    void BindSingleBandView();
    void OnMultibandChanged();
    void UpdateMultibandLayout();
    void UpdateBandSelector();
    void OnBandButtonChosen(checked_value<unsigned> index);
    void OnBandButtonRightClicked(unsigned uBand);
    void OnControlActivated(unsigned uRow);
    void OnMultibandButton();
    void ShowAllBands();
    void OnBandLayoutChanged();
    unsigned GetBandCount() const;
    bool IsAllBandsMode() const;
    void SetDecoration(unsigned uIndex, bool bEnabled);

    // Meter views.
    void OnMeterViewChanged();
    void UpdateSidechainFilterView();
    void OnMeterButtonChosen(checked_value<unsigned> index);
    void OnZoom(bool bIn);
    void UpdateZoomButtons();

    // Commands.
    void OnAutoGainChanged();
    void OnSoftKneeChanged();
    void OnKneeButtonChosen(checked_value<unsigned> index);
    void OnGainModeChanged();
    void OnDetectionMethodChosen();

    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics = nullptr;
    DSP::CrossOver::CrossOver* m_pCrossover = nullptr;
    Controller::BoolParamMemory* m_pWaveformFlag;
    Controller::EnumParam* m_pMainEnum;

    std::unique_ptr<Controller::BoolParamConfigFile> m_pLinkFlag;
    std::unique_ptr<Controller::BoolParamConfigFile> m_pGainMode;
    std::unique_ptr<Controller::CheckedUintParamMemory> m_pActiveBand;
    std::unique_ptr<Controller::BoolParamMemory> m_pShowAllBands;
    std::unique_ptr<DynamicsBandParams> m_pBandParams;
    bool m_bBandActivationGuard = false;

    FreqScale m_freqScale{String("Frequency Scale"), false};
    MagScale m_magScale{String("Magnitude Scale")};
    MagScale m_filterMagScale{String("Filter Magnitude Scale")};

    // Controllers fetched by name.
    Controller::FloatParam* m_pGlobalGain = nullptr;
    Controller::BoolParam* m_pMultiband = nullptr;
    Controller::BoolParam* m_pAutoGain = nullptr;
    Controller::BoolParam* m_pSoloSidechain = nullptr;
    Controller::BoolParam* m_pSoloInput = nullptr;
    Controller::BoolParam* m_pSidechainFilter = nullptr;
    Controller::BoolParam* m_pSoftKnee = nullptr;
    Controller::BoolParam* m_pCurveLevelMeter = nullptr;
    Controller::EnumParam* m_pBandCount = nullptr;
    Controller::EnumParam* m_pMeterView = nullptr;
    Controller::EnumParam* m_pThresholdMeterMode = nullptr;
    Controller::EnumParam* m_pDetectionMethod = nullptr;

    WindowStack* m_pBandStack = nullptr;
    Window* m_pSingleView = nullptr;
    Window* m_pAllView = nullptr;
    DynamicsMiniSpectrum* m_pMiniSpectrum = nullptr;
    DynamicsCurve* m_pCurve = nullptr;
    GainReductionMeter* m_pGainMeter = nullptr;
    DynamicsFilterCurve* m_pFilterCurve = nullptr;
    NimbrelHistogram* m_pHistogram = nullptr;
    DynamicsThresholdGroup* m_pThresholdGroup = nullptr;
    std::vector<NimbrelHistogram*> m_bandHistograms;
    std::vector<DynamicsThresholdGroup*> m_bandThresholdGroups;
    ButtonGroup* m_pKneeGroup = nullptr;
    ButtonGroup* m_pBandGroup = nullptr;
    ButtonGroup* m_pMeterGroup = nullptr;
    std::vector<OrvaneProperPushButton*> m_bandButtons;
    std::vector<PixmapButton*> m_zoomButtons;
    std::vector<PixmapButton*> m_meterButtons;
    OrvaneProperCheckBox* m_pLinkCheckBox = nullptr;
    std::vector<OrvaneProperOnOffButton*> m_onOffButtons;
    OrvaneProperComboButton* m_pDetectionButton = nullptr;
    OrvaneProperComboButton* m_pGainModeButton = nullptr;
    std::vector<OrvaneProperSliderGroup*> m_sliderGroups;
    std::vector<OrvaneThumbScrubText*> m_scrubTexts;
    std::vector<OrvaneScrubText*> m_filterScrubTexts;
    std::vector<Text*> m_filterEndLabels;
    Text* m_pHighPassLabel = nullptr;
    Text* m_pLowPassLabel = nullptr;
    Text* m_pHzLabel = nullptr;
    Text* m_pQLabel = nullptr;
    Text* m_pSoloLabel = nullptr;
    std::vector<Text*> m_bandCompHeadings;
    std::vector<Text*> m_bandGateHeadings;
    std::vector<ScopedConnection> m_menuConnections;
    // Compressor, then gate: the single-band pair, and per band.
    SidechainPanel* m_singleSidechainPanels[2] = {nullptr, nullptr};
    std::vector<SidechainPanel*> m_bandSidechainPanels[2];
    SidechainPanel* m_pShownSidechainPanel = nullptr;
};

} // namespace Panel
} // namespace UI
