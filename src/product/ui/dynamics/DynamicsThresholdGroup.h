#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"

#include <vector>

namespace Controller {
class BoolParam;
class EnumParam;
class FloatParam;
} // namespace Controller

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
} // namespace ScrallDynamics
} // namespace DSP

namespace UI {

class DynamicsThresholdMeter;
class NimbrelHistogram;
class Text;
class ThresholdSliderGroup;
struct SliderGroupRow;

// The threshold column of one dynamics unit: the compressor and gate
// threshold sliders over the unit's level meter, a title above, and the
// switch between the meter and the unit's histogram. The wide form carries
// "Comp" and "Gate" captions and gives the wheel to the half under the
// pointer; in the narrow form the slider touched last lies on top. UI
// thread only.
class DynamicsThresholdGroup : public Window, public PluginWindow {
public:
    // uBand 0 to 3, or 4 for the single-band unit; the thresholds may be null
    // until SetBand. The histogram stays the caller's.
    DynamicsThresholdGroup(Frame* pFrame, Window* pParent, const String& name, const String& title, unsigned uBand,
                           Controller::FloatParam* pCompThreshold, Controller::FloatParam* pGateThreshold,
                           NimbrelHistogram* pHistogram, bool bNarrow, const SliderGroupRow& compRow,
                           const SliderGroupRow& gateRow);
    ~DynamicsThresholdGroup() override;

    void SetBand(unsigned uBand, Controller::FloatParam* pCompThreshold, Controller::FloatParam* pGateThreshold);
    void Tick();
    // Meter or histogram, by "Threshold Meter Mode".
    void OnMeterModeChanged();

    ThresholdSliderGroup* GetCompGroup() const { return m_pCompGroup; }
    ThresholdSliderGroup* GetGateGroup() const { return m_pGateGroup; }
    DynamicsThresholdMeter* GetMeter() const { return m_pMeter; }
    NimbrelHistogram* GetHistogram() const { return m_pHistogram; }
    Text* GetTitle() const { return m_pLabel; }
    unsigned GetActiveSlider() const { return m_uActiveSlider; }

    void OnShow() override;
    void OnHide() override;
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    Signal<> m_sigOptionsRequested;

private:
    ThresholdSliderGroup* MakeSliderGroup(const SliderGroupRow& item, Controller::FloatParam* pThreshold,
                                          bool bThumbAtLeft);
    void ConnectActivity();
    void OnSliderActivity(unsigned uWhich, bool bTakeFocus);
    void UpdateCaptions();
    void SetHistogramSources();

    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics = nullptr;
    Text* m_pLabel = nullptr;
    int m_nLabelYOffset = 0;
    int m_nLabelXOffset = 0;
    ThresholdSliderGroup* m_pCompGroup = nullptr;
    ThresholdSliderGroup* m_pGateGroup = nullptr;
    DynamicsThresholdMeter* m_pMeter = nullptr;
    NimbrelHistogram* m_pHistogram;
    Text* m_pCompLabel = nullptr;
    Text* m_pGateLabel = nullptr;
    unsigned m_uActiveSlider = 0;
    unsigned m_uBand;
    bool m_bNarrow;
    Controller::BoolParam* m_pGlobalBypass = nullptr;
    Controller::BoolParam* m_pBypass = nullptr;
    Controller::EnumParam* m_pMeterMode = nullptr;
    ScopedConnection m_compValue, m_compFocus, m_gateValue, m_gateFocus;
    std::vector<ScopedConnection> m_menuConnections;
};

} // namespace UI
