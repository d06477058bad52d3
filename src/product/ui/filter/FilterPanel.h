#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "product/ui/editor/PanelBase.h"
#include "ui/core/Rect.h"
#include "ui/curves/MagRuler.h"

#include <memory>
#include <vector>

namespace Controller {
class FilterNodeController;
}
namespace DSP {
class Element;
namespace Meter {
namespace SpectrumMeter {
class NimbrelSpectrum;
}
} // namespace Meter
namespace PreFilter {
class PreFilter;
}
} // namespace DSP

namespace Util {
class ConfigFile;
}

namespace UI {

class AudioCanvas;
class Bitmap;
class FilterCurve;
class FilterCurveReadout;
class FilterInfoPanel;
class FilterMiniInfoPanel;
class FilterModulationPanel;
class FreqScale;
class GridOverlay;
class MagScale;
class MagScaleInt;
class NimbrelSpectrumUI;
class OrvaneFreqRuler;
class OrvaneProperOnOffButton;
class OrvaneProperPushButton;
class OrvaneProperTab;
class OrvaneProperTabGroup;
class StretchableBitmap;

// The spectrum's level ruler: it zooms with the wheel but leaves presses
// to the panel, so it neither drags nor resets and a right press opens the
// panel's menu.
class FilterMagRuler : public OrvaneMagRuler {
public:
    using OrvaneMagRuler::OrvaneMagRuler;

    bool LeftDown(const Point&, unsigned) override { return false; }
    bool RightDown(const Point&, unsigned) override { return false; }
};

namespace Panel {

// The editor page of one filter module: the six-node response curve over
// the spectrum of the module's input with their rulers, the zero line and
// the cursor readout, and below them the info area (a mini info panel and,
// under two tabs, the node table or the modulation panel), which opens and
// closes with short animations. The scale ranges and the info area's state
// persist in the preferences under "Panel <name>.". UI thread only.
class Filter : public Base {
public:
    // Info area states.
    enum InfoState : int { kInfoClosed = 0, kInfoOpening = 1, kInfoOpen = 2, kInfoClosing = 3 };
    static constexpr unsigned kAnimationTag = 4298134;
    static constexpr int32_t kAnimationMs = 100;
    static constexpr int kBackgroundOpenHeight = 258;
    static constexpr int kBackgroundClosedHeight = 377;
    static constexpr int kTabOffset = 119;

    // nModuleIndex 0 ("Filter 1") or 2 ("Filter 2").
    Filter(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptionsDialog, HistoryWindow* pHistory,
           PulseOverlayTimer* pPulseTimer, DSP::PreFilter::PreFilter* pElement, const String& name, int nModuleIndex);
    ~Filter() override;

    // Window.
    void OnShow() override;
    void OnHide() override;
    void OnPaletteChanged() override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;

    // Panel base.
    void OnActivated() override;
    void OnTick() override;
    void ResetModule() override;
    void OnResetDoubleClicked() override;
    void SetIndicatorMode(unsigned uMode) override;
    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    void CollectMoreFocusWindows(std::vector<Window*>& vWindows) override;
    Controller::BoolParam* GetBypassParam() override;
    Controller::BoolParam* GetSoloMuteParam() override;
    void SetSoloParam(Controller::BoolParam* pParam) override;
    void FillContextMenu(Menu* pMenu) override;

    // Curve area and info area.
    void LayoutCurveArea();
    void ApplyInfoPanelState();
    void ToggleInfoPanel();
    void UpdateShowInfoButton(bool bPending);
    void OnInfoTabChanged(unsigned uIndex);
    void OnInfoPanelOpened();
    void OnInfoPanelClosed();
    void UpdateSpectrumVisibility();
    void ShowMagnitudeZoomMenu();
    void ShowFrequencyZoomMenu();
    void OnMagnitudeZoomMenuItem(unsigned uId);
    void OnFrequencyZoomMenuItem(unsigned uId);

    int GetInfoState() const { return m_nInfoState; }
    const String& GetPrefix() const { return m_strPrefix; }
    DSP::PreFilter::PreFilter* GetElement() const { return m_pElement; }
    FilterCurve* GetCurve() const { return m_pCurve; }
    NimbrelSpectrumUI* GetSpectrumView() const { return m_pSpectrumView; }
    GridOverlay* GetGridOverlay() const { return m_pGridOverlay; }
    FilterCurveReadout* GetReadout() const { return m_pReadout; }
    OrvaneFreqRuler* GetFreqRuler() const { return m_pFreqRuler; }
    OrvaneMagRuler* GetMagRuler() const { return m_pMagRuler; }
    FilterMagRuler* GetSpectrumMagRuler() const { return m_pSpectrumMagRuler; }
    FreqScale* GetFreqScale() const { return m_pFreqScale.get(); }
    MagScale* GetFilterMagScale() const;
    MagScale* GetSpectrumMagScale() const { return m_pSpectrumMagScale.get(); }
    StretchableBitmap* GetCurveBackground() const { return m_pCurveBackground; }
    Bitmap* GetMiniInfoFrame() const { return m_pMiniInfoFrame; }
    OrvaneProperPushButton* GetShowInfoButton() const { return m_pShowInfoButton.get(); }
    OrvaneProperOnOffButton* GetModuleButton(unsigned uIndex) const;
    OrvaneProperTab* GetTab(unsigned uIndex) const { return uIndex < m_tabs.size() ? m_tabs[uIndex] : nullptr; }
    OrvaneProperTabGroup* GetTabGroup() const { return m_pTabGroup; }
    FilterInfoPanel* GetInfoPanel() const { return m_pInfoPanel; }
    FilterMiniInfoPanel* GetMiniInfoPanel() const { return m_pMiniInfoPanel; }
    FilterModulationPanel* GetModulationPanel() const { return m_pModulationPanel; }
    // The preference key of a view-state name ("Panel Filter 1.InfoPanelTab").
    String GetPreferenceKey(const char* pName) const;
    // The undo text of module button 0 (bypass) or 1 (solo: none).
    String GetButtonHistoryName(unsigned uIndex) const;

private:
    void AddStep(const String& text);
    void OnCurveSelectionChanged();
    void OnInfoPanelNodeSelected(checked_value<unsigned> node);
    void PassSelectedNode();
    Rect GetRectProperty(const char* pName) const;
    // The curve's layout rectangle with the given height.
    Rect CurveRectWithHeight(int nHeight) const;
    int CurveHeight(unsigned uIndex) const;
    bool ReadInfoTab() const;
    unsigned GetInfoTab() const;
    void SetTabsSelected(bool bSelected);
    // The opening and closing animations; the steps of each table.
    void StartOpenSequence(const Rect& small, const Rect& big);
    void StartCloseSequence(const Rect& small, const Rect& big);
    void AnimateRulers(const Rect& to, const checked_value<unsigned>& after);
    Rect ReadoutRectFor(const Rect& curve) const;
    void AddMenuItem(Menu* pMenu, const String& text, unsigned uId, bool bFrequencyMenu);

    // What FillContextMenu fills: the options menu unless a ruler asked.
    enum MenuKind { kMenuOptions, kMenuMagnitude, kMenuFrequency };

    String m_strPrefix;
    DSP::Element* m_pGlobal = nullptr;
    DSP::PreFilter::PreFilter* m_pElement;
    DSP::Meter::SpectrumMeter::NimbrelSpectrum* m_pSpectrum = nullptr;
    DSP::Element* m_pSpectrumState = nullptr;
    bool m_bConstructing = true;
    std::vector<Controller::FilterNodeController*> m_nodeControllers;
    std::unique_ptr<AudioCanvas> m_pAudioCanvas;
    std::unique_ptr<FreqScale> m_pFreqScale;
    std::unique_ptr<MagScaleInt> m_pFilterMagScale;
    std::unique_ptr<MagScale> m_pSpectrumMagScale;
    OrvaneFreqRuler* m_pFreqRuler = nullptr;
    OrvaneMagRuler* m_pMagRuler = nullptr;
    FilterMagRuler* m_pSpectrumMagRuler = nullptr;
    NimbrelSpectrumUI* m_pSpectrumView = nullptr;
    FilterCurve* m_pCurve = nullptr;
    GridOverlay* m_pGridOverlay = nullptr;
    FilterCurveReadout* m_pReadout = nullptr;
    OrvaneProperTabGroup* m_pTabGroup = nullptr;
    std::vector<OrvaneProperTab*> m_tabs;
    Bitmap* m_pMiniInfoFrame = nullptr;
    StretchableBitmap* m_pCurveBackground = nullptr;
    std::shared_ptr<OrvaneProperPushButton> m_pShowInfoButton;
    std::vector<std::shared_ptr<OrvaneProperOnOffButton>> m_moduleButtons;
    FilterInfoPanel* m_pInfoPanel = nullptr;
    int m_nInfoState = kInfoClosed;
    FilterMiniInfoPanel* m_pMiniInfoPanel = nullptr;
    FilterModulationPanel* m_pModulationPanel = nullptr;
    std::vector<checked_value<int>> m_curveHeights;
    Controller::BoolParam* m_pEnableMeters = nullptr;
    Controller::BoolParam* m_pEnableEQSpectrum = nullptr;
    Controller::BoolParam* m_pReadoutFlag = nullptr;
    MenuKind m_menuKind = kMenuOptions;
    Util::ConfigFile* m_pSettings = nullptr;
};

} // namespace Panel
} // namespace UI
