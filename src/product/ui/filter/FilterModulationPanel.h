#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"

#include <array>
#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class EnumToFloat;
class FilterNodeController;
namespace PreFilter {
class ControllerSet;
}
} // namespace Controller
namespace DSP {
class Element;
}

namespace UI {

class Bitmap;
class ButtonGroup;
class EnvelopeLevelMeter;
class OrvaneLabel;
class OrvaneProperComboBox;
class OrvaneProperOnOffButton;
class OrvaneProperPushButton;
class OrvaneProperSliderGroup;
class OrvaneScrubText;
class OrvaneThumbScrubText;

// The modulation of the node selected on the curve: off, LFO (shape and
// frequency or tempo-synced rate) or envelope (threshold, sidechain, attack,
// release, with the level the follower hears), and the four target values
// the modulation sweeps the node towards. Undo texts go out on
// m_sigHistoryText. UI thread only.
class FilterModulationPanel : public Window, public PluginWindow {
public:
    static constexpr unsigned kNodeCount = 6;

    // pInputMeter: the level meter of the filter's input ("Primary Filter
    // Input Meter" or "Secondary Filter Input Meter"), or null.
    FilterModulationPanel(Frame* pFrame, Window* pParent, Controller::PreFilter::ControllerSet* pControllers,
                          const String& prefix, DSP::Element* pInputMeter, Controller::BoolParam* pMetersEnabled);
    ~FilterModulationPanel() override;

    void OnAlphaChanged(uint8_t uAlpha) override;
    void OnPaletteChanged() override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;

    // Unset, or a node above 5, binds none.
    void SetNode(checked_value<unsigned> node);
    void AppendFocusOrder(std::vector<Window*>& vWindows) const;
    void PlaceTargetLabel();
    void Refresh();
    void ShowTriggerPage(unsigned uType);
    void UpdateMeters();

    OrvaneProperPushButton* GetTriggerButton(unsigned uType) const { return uType < 3 ? m_triggerButtons[uType] : nullptr; }
    OrvaneProperSliderGroup* GetLFOFreqSlider() const { return m_pLFOFreq; }
    OrvaneProperSliderGroup* GetSyncRateSlider() const { return m_pSyncRate; }
    OrvaneProperSliderGroup* GetThresholdSlider() const { return m_pThreshold; }
    EnvelopeLevelMeter* GetEnvelopeMeter() const { return m_pEnvelopeMeter; }
    EnvelopeLevelMeter* GetSidechainMeter() const { return m_pSidechainMeter; }
    OrvaneScrubText* GetTargetField(unsigned uIndex) const { return uIndex < 4 ? m_targetFields[uIndex] : nullptr; }
    OrvaneLabel* GetHeaderLabel() const { return m_pHeaderLabel; }
    const std::vector<Window*>& GetEnableList() const { return m_enableList; }

    Signal<const String&> m_sigHistoryText;

private:
    void OnTriggerTypeChosen(unsigned uIndex);
    void OnNodeTriggerTypeChanged();
    void OnSyncEnableChanged();
    void UpdateSyncRateReadout();
    void OnThresholdChanged();
    void PlaceTargetControls();
    void Forward(Signal<const String&>& signal);
    bool IsSyncOn() const;

    String m_strPrefix;
    Controller::PreFilter::ControllerSet* m_pControllers;
    std::array<Controller::FilterNodeController*, kNodeCount> m_nodes = {};
    unsigned m_uNode = 0;
    bool m_bHasNode = false;
    Controller::FilterNodeController* m_pNode = nullptr;
    std::vector<ScopedConnection> m_nodeConnections;
    OrvaneLabel* m_pTypeLabel = nullptr;
    OrvaneLabel* m_pHeaderLabel = nullptr;
    std::array<OrvaneProperPushButton*, 3> m_triggerButtons = {};
    std::unique_ptr<ButtonGroup> m_pTriggerGroup;
    OrvaneProperComboBox* m_pShape = nullptr;
    OrvaneProperSliderGroup* m_pLFOFreq = nullptr;
    OrvaneProperSliderGroup* m_pSyncRate = nullptr;
    OrvaneProperOnOffButton* m_pSync = nullptr;
    OrvaneProperOnOffButton* m_pSidechain = nullptr;
    std::unique_ptr<Controller::EnumToFloat> m_pSyncRateAdaptor;
    ScopedConnection m_syncEnableConnection;
    ScopedConnection m_syncRateConnection;
    ScopedConnection m_thresholdConnection;
    EnvelopeLevelMeter* m_pEnvelopeMeter = nullptr;
    EnvelopeLevelMeter* m_pSidechainMeter = nullptr;
    OrvaneProperSliderGroup* m_pThreshold = nullptr;
    std::array<OrvaneThumbScrubText*, 2> m_envelopeScrubs = {};
    // [0] "Target Label", then the gain, frequency, Q and resonance units.
    std::array<OrvaneLabel*, 5> m_targetLabels = {};
    // Gain, frequency, Q, resonance.
    std::array<OrvaneScrubText*, 4> m_targetFields = {};
    std::vector<Window*> m_enableList;
    std::vector<checked_value<int>> m_targetMetrics;
    Bitmap* m_pFrameBitmap = nullptr;
    Bitmap* m_pEnvFill = nullptr;
    Bitmap* m_pLFOFill = nullptr;
    Controller::BoolParam* m_pMetersEnabled;
};

} // namespace UI
