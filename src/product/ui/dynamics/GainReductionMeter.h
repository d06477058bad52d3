#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Controller {
class BoolParamMemory;
} // namespace Controller

namespace DSP {
namespace GainReductionMonitor {
class GainReductionMonitor;
} // namespace GainReductionMonitor
} // namespace DSP

namespace UI {

class AudioCanvas;
class MagScale;
class OrvaneLegend;
class OrvaneMagRuler;

// The scrolling picture of one dynamics band: the last seconds of its audio
// as a filled envelope (before or after processing) with one line per
// channel of the gain the dynamics applied, against a dB ruler. The monitor
// hands its rings over on the UI thread. UI thread only.
class GainReductionMeter : public Window {
public:
    typedef DSP::GainReductionMonitor::GainReductionMonitor Monitor;

    // pShowPre outlives the meter: true shows the unprocessed waveform.
    GainReductionMeter(Frame* pFrame, Window* pParent, const String& name, Monitor* pMonitor,
                       Controller::BoolParamMemory* pShowPre, unsigned uRecordCount);
    ~GainReductionMeter() override;

    void SetGainRange(float fMin, float fMax);
    void AddLegendItem(const String& text);
    void SetTraceVisible(unsigned uChannel, bool bVisible);
    void SelectBand(unsigned uBand);
    void SetDisplayOn(bool bOn);

    // One hand-over of band uBand's rings: per channel the oldest column of
    // the input, output and gain rings, and the statistics.
    void OnWaveformData(unsigned uBand, const std::vector<unsigned>& preStarts,
                        const std::vector<unsigned>& postStarts, const std::vector<unsigned>& gainStarts,
                        const std::vector<std::vector<std::vector<float>>>& data);

    unsigned GetSelectedBand() const { return m_uSelectedBand; }
    bool IsTraceVisible(unsigned uChannel) const;
    bool IsDisplayOn() const { return m_bDisplayOn; }
    // Pixel rows of a record's gain trace and waveform envelope, channel 0.
    const std::vector<float>& GetGainTrace(unsigned uBand, unsigned uChannel) const;
    const std::vector<float>& GetPostMax(unsigned uBand, unsigned uChannel) const;
    MagScale& GetMagScale() { return *m_pMagScale; }
    OrvaneLegend* GetLegend() const { return m_pLegend; }

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    bool RightDown(const Point&, unsigned) override { return true; }

private:
    struct BandRecord {
        std::vector<std::vector<float>> preMax, preMin, postMax, postMin, gain;
        std::vector<uint32_t> columnColors;
    };

    int PlotWidth() const { return std::max(0, GetWidth() - 2); }
    int PlotHeight() const { return std::max(0, GetHeight() - 2); }
    float GainToRow(float fDb, value_range<float> range) const;
    void OnMagScaleChanged();
    void OnLegendItemClicked(unsigned uIndex);

    Monitor* m_pMonitor;
    std::unique_ptr<AudioCanvas> m_pAudioCanvas;
    std::unique_ptr<MagScale> m_pMagScale;
    OrvaneMagRuler* m_pRuler = nullptr;
    OrvaneLegend* m_pLegend = nullptr;
    unsigned m_uRecordCount;
    unsigned m_uSelectedBand = 0;
    unsigned m_uChannelCount;
    std::vector<bool> m_traceVisible;
    std::vector<BandRecord> m_records;
    std::vector<uint32_t> m_traceColors;
    value_range<float> m_range{-20.0f, 0.0f};
    value_range<float> m_prevRange{-20.0f, 0.0f};
    bool m_bDisplayOn = true;
    Controller::BoolParamMemory* m_pShowPre;
};

} // namespace UI
