#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"

#include <vector>

namespace Controller {
class FloatParam;
}
namespace DSP {
namespace ScrallElements {
namespace Delay {
class Delay;
class DelayImpulseMeterCommand;
} // namespace Delay
} // namespace ScrallElements
} // namespace DSP

namespace UI {

class Text;

// The delay's echo pattern: the dry stem at 0 and the echo train at
// multiples of the delay time, their heights from the wet gain and the
// feedback, over one of six time ranges and 0 to 200 %; over each stem, in
// red, the share the element measured lately. A parameter change picks the
// shortest range that holds the audible echoes; the right button and the
// wheel pick one by hand. UI thread only.
class ImpulseGraph : public Window, public PluginWindow {
public:
    static const unsigned kRangeCount = 6;
    static const unsigned kHistorySize = 1000;

    struct MeterRecord {
        float fDryPeak = 0.0f;
        bool bDryValid = false;
        float fWetPeak = 0.0f;
        bool bWetValid = false;
        float fAgeMs = 0.0f;
        bool bAgeValid = false;
    };

    // The element and the two gains outlive the graph.
    ImpulseGraph(Frame* pFrame, Window* pParent, const String& name, DSP::ScrallElements::Delay::Delay* pDelay,
                 Controller::FloatParam* pDryGain, Controller::FloatParam* pWetGain);
    ~ImpulseGraph() override;

    // Dry and wet linear, feedback as a fraction; picks the range anew.
    void SetParams(float fDry, float fWet, float fFeedback, float fDelayMs);
    void SetScaleIndex(unsigned uIndex);
    void Recompute();
    void AutoSelectScale();
    void OnMeterResult(float fDryPeak, float fWetPeak, float fElapsedMs);

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    const checked_value<unsigned>& GetScaleIndex() const { return m_uScaleIndex; }
    float GetDelayMs() const { return m_fDelayMs; }
    const std::vector<float>& GetStems() const { return m_vStems; }
    const std::vector<float>& GetMeasured() const { return m_vMeasured; }
    int GetPlotLeft() const { return m_nPlotLeft; }
    int GetPlotRight() const { return m_nPlotRight; }
    int GetPlotTop() const { return m_nPlotTop; }
    int GetPlotBottom() const { return m_nPlotBottom; }
    Text* GetScaleLabel(unsigned uRange, unsigned uColumn) const;

private:
    int PlotWidth() const { return m_nPlotRight - m_nPlotLeft + 1; }
    // The column of vertical grid line i of 16; the time labels stand on
    // every fourth.
    int GridColumn(unsigned i) const;
    int MagToRow(float fValue) const;
    // Recomputes when the value changed (a NaN counts as a change).
    void StoreAndRecompute(float& fStored, float fValue);

    int m_nMagLabelWidth = -1;
    int m_nScaleLabelHeight = -1;
    int m_nMarginLeft = 7;
    int m_nMarginRight = 7;
    int m_nMarginTop = 7;
    int m_nMarginBottom = 7;
    int m_nPlotLeft = 0;
    int m_nPlotRight = -1;
    int m_nPlotTop = 0;
    int m_nPlotBottom = -1;
    DSP::ScrallElements::Delay::Delay* m_pDelay;
    DSP::ScrallElements::Delay::DelayImpulseMeterCommand* m_pMeterCommand = nullptr;
    std::vector<std::vector<Text*>> m_vScaleLabels;
    std::vector<Text*> m_vMagLabels;
    Text* m_pMillisLabel = nullptr;
    float m_fTimeMin = 0.0f;
    float m_fTimeMax = 500.0f;
    float m_fMagMin = 0.0f;
    float m_fMagMax = 2.0f;
    float m_fDry = 1.0f;
    float m_fWet = 0.0f;
    float m_fDelayMs = 500.0f;
    float m_fFeedback = 0.0f;
    std::vector<float> m_vStems;
    std::vector<float> m_vMeasured;
    std::vector<MeterRecord> m_vHistory;
    unsigned m_uHistoryNewest = 0;
    checked_value<unsigned> m_uScaleIndex;
    Controller::FloatParam* m_pFeedback = nullptr;
    Controller::FloatParam* m_pDelayParam = nullptr;
    Controller::FloatParam* m_pDryGain;
    Controller::FloatParam* m_pWetGain;
};

} // namespace UI
