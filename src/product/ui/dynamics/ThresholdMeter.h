#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace Controller {
class EnumParam;
} // namespace Controller

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
} // namespace ScrallDynamics
} // namespace DSP

namespace UI {

class Text;

// A two-column bar meter with a gain-change strip beside each column and a
// peak readout at its foot: column 0 the compressor's detector, column 1 the
// gate's. It draws what a subclass gives it. UI thread only.
class ThresholdMeter : public Window, public PluginWindow {
public:
    ThresholdMeter(Frame* pFrame, Window* pParent, const String& name, bool bNarrow);

    // Columns off: only the middle stripe and the readout are drawn.
    void SetInactive(bool bInactive);
    bool IsInactive() const { return m_bInactive; }
    // Every editor tick.
    virtual void Update() = 0;

    Text* GetPeakReadout() const { return m_pPeakReadout; }
    int GetLevelPx(unsigned uColumn) const { return m_vLevelPx.at(uColumn); }
    int GetDetachedChangePx(unsigned uColumn) const { return m_vDetachedChangePx.at(uColumn); }
    int GetAttachedChangePx(unsigned uColumn) const { return m_vAttachedChangePx.at(uColumn); }
    bool UsesOverrideColor(unsigned uColumn) const { return m_vUseOverrideColor.at(uColumn); }

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override { m_nBarRange = GetHeight() - 10; }
    bool LeftDblClk(const Point& point, unsigned uFlags) override { return LeftDown(point, uFlags); }
    bool RightDblClk(const Point& point, unsigned uFlags) override { return RightDown(point, uFlags); }

protected:
    Text* m_pPeakReadout;
    checked_value<uint32_t> m_OverrideColor;
    std::vector<bool> m_vUseOverrideColor;
    bool m_bAttached = false;
    int m_nBarRange = 0;
    std::vector<int> m_vLevelPx;
    std::vector<int> m_vAttachedChangePx;
    std::vector<int> m_vDetachedChangePx;
    bool m_bNarrow;
    bool m_bInactive = false;
};

// The threshold meter of one dynamics unit, fed by the element's reader
// stores on each tick; the columns take the metering colour while their
// detector listens to a sidechain, or while the sidechain is soloed.
class DynamicsThresholdMeter : public ThresholdMeter {
public:
    // uBand 0 to 3, or 4 for the single-band unit.
    DynamicsThresholdMeter(Frame* pFrame, Window* pParent, const String& name,
                           DSP::ScrallDynamics::ScrallDynamics* pDynamics, unsigned uBand, bool bNarrow);
    // Gives the three reader slots back.
    ~DynamicsThresholdMeter() override;

    // The next update redraws from the new unit.
    void SetBand(unsigned uBand);
    unsigned GetBand() const { return m_uBand; }
    void Update() override;

    // The peak readout of a held gain change in dB: "+" for a gain, one
    // decimal below 10 dB.
    static String FormatPeak(float fDb);
    // The meter's pixel height of a level in dB on the two-sided log scale.
    static int LevelToPixel(float fDb, int nRange);

private:
    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics;
    unsigned m_uBand;
    uint32_t m_uLevelReader = 0;
    uint32_t m_uGainReader = 0;
    uint32_t m_uPeakReader = 0;
    bool m_bRefresh = false;
    Controller::EnumParam* m_pDrawMode = nullptr;
};

} // namespace UI
