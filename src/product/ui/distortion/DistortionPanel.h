#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PanelBase.h"

#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class CheckedUintParamMemory;
class EnumParam;
class EnumParamMemory;
} // namespace Controller
namespace DSP {
namespace DistortionCanopy {
class DistortionCanopy;
}
namespace ScrallElements {
namespace Distortion {
class Distortion;
}
} // namespace ScrallElements
} // namespace DSP

namespace UI {

class ButtonGroup;
class CategoriesListBox;
class DistortionFilterCurve;
class DistortionMiniSpectrum;
class FreqScale;
class InactiveOverlay;
class MagScale;
class MultiText;
class OnOffButton;
class OrvaneProperOnOffButton;
class OrvaneProperPushButton;
class OrvaneProperSliderGroup;
class OrvaneProperTabGroup;
class PixmapButton;
class ScrollingWaveform;
class WaveshaperPanel;
class WindowStack;

namespace Panel {

// The distortion module's panel: per band and stage the algorithm chooser,
// drive, style, gains and mix, the slot switches with their covers, the
// waveshaper and post-filter pages, over the multiband mini-spectrum or the
// scrolling waveform. Every edit of the module becomes an undo step that
// starts with the module prefix; the meter view, the band and stage choice
// and the solo button push none. UI thread only.
class Distortion : public Base {
public:
    struct AlgorithmRecord {
        bool m_bFirst = false;
        String m_name;
        String m_category;
        int m_nIndex = 0;
    };

    // Slider indexes: input gain, drive, output gain, mix, style.
    enum SliderIndex : unsigned { kInputGain = 0, kDrive = 1, kOutputGain = 2, kMix = 3, kStyle = 4 };
    // Button indexes: bypass, solo, DC filter, multiband.
    enum ButtonIndex : unsigned { kBypass = 0, kSolo = 1, kDCFilter = 2, kMultiband = 3 };

    Distortion(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptionsDialog, HistoryWindow* pHistory,
               PulseOverlayTimer* pPulseTimer);
    ~Distortion() override;

    // Panel base.
    void OnShow() override;
    void OnHide() override;
    void OnPaletteChanged() override;
    void OnTick() override;
    void ResetModule() override;
    void SetIndicatorMode(unsigned uMode) override;
    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    Controller::BoolParam* GetBypassParam() override;
    Controller::BoolParam* GetSoloMuteParam() override;
    void SetSoloParam(Controller::BoolParam* pParam) override;
    void UpdateMeters() override;
    void FillContextMenu(Menu* pMenu) override;

    void BindBandControls();
    String GetBandHistoryPrefix() const;
    String GetStageHistoryPrefix() const;

    // The algorithm chooser.
    void SetAlgorithm(unsigned uIndex);
    void ShowAlgorithm(unsigned uIndex);
    void UpdateAlgorithmControls();
    unsigned FindAlgorithmIndex(const String& category, const String& name) const;
    void GetAlgorithmLabels(unsigned uIndex, String& category, String& name) const;
    void OnCategoryChosen(checked_value<unsigned> position);
    void OnAlgorithmChosen(checked_value<unsigned> position);
    void OnAlgorithmListShiftClick();
    void OnAlgorithmListOptionClick();

    // Handlers the constructor connects.
    void UpdateMeterView();
    void OnMeterChoiceClicked(unsigned uIndex);
    void OnMultibandChanged();
    void UpdateWaveshaperPage();
    void AddStageUndoStep(const String& description);
    void OnSlotButtonToggled(unsigned uIndex);
    void OnBandButtonClicked(unsigned uIndex);

    // The slider groups' history name and unit; others are left as they are.
    static void GetSliderLabels(unsigned uIndex, String& name, String& unit);
    static String GetButtonHistoryName(unsigned uIndex);

    // For the tests and the main window.
    DistortionMiniSpectrum* GetMiniSpectrum() const { return m_pMiniSpectrum; }
    ScrollingWaveform* GetScrollingWaveform() const { return m_pScrollingWaveform; }
    WaveshaperPanel* GetWaveshaperPanel() const { return m_pWaveshaperPanel; }
    DistortionFilterCurve* GetFilterCurve() const { return m_pFilterCurve; }
    OrvaneProperTabGroup* GetStageTabs() const { return m_pStageTabGroup; }
    OrvaneProperTabGroup* GetPageTabs() const { return m_pWaveshaperTabGroup; }
    WindowStack* GetPageStack() const { return m_pWaveshaperStack; }
    CategoriesListBox* GetAlgorithmList() const { return m_pAlgorithmList; }
    MultiText* GetDescriptionText() const { return m_pDescriptionText; }
    OrvaneProperSliderGroup* GetSlider(unsigned uIndex) const;
    OrvaneProperOnOffButton* GetButton(unsigned uIndex) const;
    OnOffButton* GetSlotButton(unsigned uIndex) const;
    OrvaneProperPushButton* GetBandButton(unsigned uIndex) const;
    InactiveOverlay* GetOverlay(unsigned uIndex) const;
    ButtonGroup* GetMeterChoices() const { return m_pMeterChoices; }
    const std::vector<AlgorithmRecord>& GetAlgorithmRecords() const { return m_algorithmRecords; }
    Controller::EnumParamMemory* GetStageParam() const { return m_stage.get(); }
    Controller::CheckedUintParamMemory* GetBandParam() const { return m_selectedBand.get(); }
    Controller::EnumParam* GetMeterViewParam() const { return m_meterView; }
    DSP::DistortionCanopy::DistortionCanopy* GetElement() const { return m_pElement; }
    unsigned GetCurrentAlgorithm() const { return unsigned(m_currentAlgorithm); }
    unsigned GetPreviousAlgorithm() const { return unsigned(m_previousAlgorithm); }

private:
    void BuildAlgorithmList();
    // The category's algorithms in the item list, in one fill.
    void FillAlgorithmItems(const String& category);
    void OnAlgorithmParamChanged(unsigned uIndex);
    // The name with the mode prefix, "%1" the band and "%2" the stage.
    String BandParamName(const char* pPattern) const;
    bool IsMultiband() const;
    DSP::ScrallElements::Distortion::Distortion* ActiveElement() const;
    void AddStep(const String& text);

    DSP::DistortionCanopy::DistortionCanopy* m_pElement = nullptr;
    DistortionMiniSpectrum* m_pMiniSpectrum = nullptr;
    std::unique_ptr<FreqScale> m_pSpectrumFreqScale;
    std::unique_ptr<FreqScale> m_pFilterFreqScale;
    std::unique_ptr<MagScale> m_pSpectrumMagScale;
    std::unique_ptr<MagScale> m_pFilterMagScale;
    std::unique_ptr<MagScale> m_pFilterSpectrumMagScale;
    OrvaneProperTabGroup* m_pStageTabGroup = nullptr;
    OrvaneProperTabGroup* m_pWaveshaperTabGroup = nullptr;
    std::vector<OrvaneProperSliderGroup*> m_sliders;
    std::vector<OrvaneProperOnOffButton*> m_buttons;
    std::vector<OnOffButton*> m_slotButtons;
    std::vector<OrvaneProperPushButton*> m_bandButtons;
    ButtonGroup* m_pMeterChoices = nullptr;
    ButtonGroup* m_pBandButtonGroup = nullptr;
    CategoriesListBox* m_pAlgorithmList = nullptr;
    MultiText* m_pDescriptionText = nullptr;
    WindowStack* m_pWaveshaperStack = nullptr;
    std::vector<InactiveOverlay*> m_overlays;
    WaveshaperPanel* m_pWaveshaperPanel = nullptr;
    DistortionFilterCurve* m_pFilterCurve = nullptr;
    ScrollingWaveform* m_pScrollingWaveform = nullptr;
    PixmapButton* m_pSpectrumButton = nullptr;
    PixmapButton* m_pWaveformButton = nullptr;
    ScopedConnection m_driveConnection;
    ScopedConnection m_styleConnection;
    ScopedConnection m_algorithmConnection;
    Controller::EnumParam* m_meterView = nullptr;
    std::vector<AlgorithmRecord> m_algorithmRecords;
    std::vector<int> m_sortedAlgorithmIndexes;
    int m_shownCategory = 9999;
    int m_currentAlgorithm = 0;
    int m_previousAlgorithm = 0;
    Controller::BoolParam* m_enableMultiband = nullptr;
    std::unique_ptr<Controller::EnumParamMemory> m_stage;
    std::unique_ptr<Controller::CheckedUintParamMemory> m_selectedBand;
};

} // namespace Panel
} // namespace UI
