#pragma once

#include "product/ui/editor/PanelBase.h"

#include <memory>
#include <vector>

namespace Controller {
class EnumParam;
class EnumToFloat;
class FloatParam;
} // namespace Controller
namespace DSP {
class Element;
namespace ScrallElements {
namespace Delay {
class Delay;
class DelayHostTempoCommand;
} // namespace Delay
} // namespace ScrallElements
} // namespace DSP

namespace UI {

class ButtonGroup;
class DelayFilterCurve;
class FreqScale;
class ImpulseGraph;
class MagScale;
class OrvaneProperOnOffButton;
class OrvaneProperPushButton;
class OrvaneProperSliderGroup;
class OrvaneScrubText;
class PixmapButton;
class Text;

namespace Panel {

// The delay module's panel: delay time (free or synced to the host's
// tempo), feedback, dry, wet, analog filtering and spread, the six
// distortion modes, host sync, bypass and solo, and either the post-filter
// curve with its readouts or the echo graph. Which view shows is the Global
// element's "Delay Meter View". UI thread only.
class Delay : public Base {
public:
    static const unsigned kSliderCount = 7;
    static const unsigned kModeCount = 6;
    static const unsigned kRatioCount = 22;
    static const char* const kModeNames[kModeCount];
    static const char* const kRatioNames[kRatioCount];

    Delay(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptions, HistoryWindow* pHistory,
          PulseOverlayTimer* pPulseTimer);
    ~Delay() override;

    // [any] The synced delay in ms at the tempo for a ratio index; any other
    // index counts as one beat.
    static float GetSyncedDelayMs(float fTempo, unsigned uRatio);

    void UpdateMeterState();
    void OnMeterViewChanged();
    void UpdateFilterReadouts();
    void UpdateTempoSyncedDelay();
    void OnHostTempo(float fTempo);
    void OnHostSyncChanged();
    void OnModeButtonChosen(unsigned uIndex);
    void OnDistortionModeChanged();
    void OnMeterButtonChosen(unsigned uIndex);

    // Panel hooks.
    void OnShow() override;
    void OnHide() override;
    void OnPaletteChanged() override;
    void OnActivated() override;
    void ResetModule() override;
    void SetIndicatorMode(unsigned uMode) override;
    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    void CollectMoreFocusWindows(std::vector<Window*>& vWindows) override;
    Controller::BoolParam* GetBypassParam() override;
    Controller::BoolParam* GetSoloMuteParam() override;
    void SetSoloParam(Controller::BoolParam* pParam) override;

    OrvaneProperSliderGroup* GetSliderGroup(unsigned uIndex) const;
    OrvaneProperPushButton* GetModeButton(unsigned uIndex) const;
    OrvaneProperOnOffButton* GetOnOffButton(unsigned uIndex) const;
    PixmapButton* GetViewButton(unsigned uIndex) const;
    DelayFilterCurve* GetFilterCurve() const { return m_pFilterCurve; }
    ImpulseGraph* GetImpulseGraph() const { return m_pImpulseGraph; }
    OrvaneScrubText* GetLowCutFreq() const { return m_pLowCutFreq; }
    OrvaneScrubText* GetHighCutFreq() const { return m_pHighCutFreq; }
    Text* GetFreqUnitLabel() const { return m_pFreqUnitLabel; }
    float GetHostTempo() const { return m_fHostTempo; }

private:
    void CreateFilterView();
    void CreateSliders();
    void CreateButtons();
    void SetDecorations();
    void SetUndoNames();
    void PushStep(const String& text);
    bool IsSyncOn() const;
    unsigned GetRatio() const;
    // The current ratio's name, for the tempo slider's readout.
    void ShowRatioName();
    float GetFloat(const char* pName) const;
    void SetEnumAsEdit(Controller::EnumParam* pParam, unsigned uValue);
    void SetFloatAsEdit(Controller::FloatParam* pParam, float fValue);
    void ShowIf(Window* pWindow, bool bShow);

    DSP::Element* m_pGlobal = nullptr;
    DSP::ScrallElements::Delay::Delay* m_pDelay = nullptr;
    DSP::ScrallElements::Delay::DelayHostTempoCommand* m_pTempoCommand = nullptr;
    float m_fHostTempo = 1.0f;
    std::vector<OrvaneProperSliderGroup*> m_vSliderGroups;
    std::vector<OrvaneProperPushButton*> m_vModeButtons;
    std::vector<OrvaneProperOnOffButton*> m_vOnOffButtons;
    OrvaneScrubText* m_pLowCutFreq = nullptr;
    OrvaneScrubText* m_pLowCutQ = nullptr;
    OrvaneScrubText* m_pHighCutFreq = nullptr;
    OrvaneScrubText* m_pHighCutQ = nullptr;
    Text* m_pLowCutLabel = nullptr;
    Text* m_pHighCutLabel = nullptr;
    Text* m_pFreqUnitLabel = nullptr;
    Text* m_pQUnitLabel = nullptr;
    Text* m_pModeLabel = nullptr;
    std::vector<Text*> m_vEndLabels;
    std::unique_ptr<ButtonGroup> m_pModeGroup;
    DelayFilterCurve* m_pFilterCurve = nullptr;
    std::unique_ptr<FreqScale> m_pFreqScale;
    std::unique_ptr<MagScale> m_pMagScale;
    std::unique_ptr<MagScale> m_pFilterMagScale;
    ImpulseGraph* m_pImpulseGraph = nullptr;
    ButtonGroup* m_pMeterGroup = nullptr;
    std::vector<PixmapButton*> m_vViewButtons;
    std::unique_ptr<Controller::EnumToFloat> m_pTempoRatio;
    Controller::EnumParam* m_pMeterView = nullptr;
};

} // namespace Panel
} // namespace UI
