#pragma once

#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace DSP {
namespace ScrollingWaveformMonitor {
class ScrollingWaveformMonitor;
}
} // namespace DSP

namespace UI {

// The distortion panel's other meter view: the selected band's output
// envelope scrolling right to left, newest column at the right edge, from
// the scrolling-waveform monitor's results. Results that do not fit the
// view as it is now (positions or rings short of its width, a band or
// channel it has no record for) are dropped. UI thread only.
class ScrollingWaveform : public Window {
public:
    ScrollingWaveform(Frame* pFrame, Window* pParent, const String& name,
                      DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor* pMonitor, unsigned uBandCount);
    ~ScrollingWaveform() override;

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    // Taken, so that no panel menu opens over the view.
    bool RightDown(const Point& point, unsigned uFlags) override;

    void SetBand(unsigned uBand);
    void SetActive(bool bActive);
    void SetChannelFlag(unsigned uChannel, bool bOn);
    // Rings per channel: input minimum, input maximum, output minimum,
    // output maximum (statistic, channel, column).
    void OnMonitorData(unsigned uBand, const std::vector<unsigned int>& vInputStart,
                       const std::vector<unsigned int>& vOutputStart,
                       const std::vector<std::vector<std::vector<float>>>& rings);

    unsigned GetShownBand() const { return m_uBand; }
    bool IsActive() const { return m_bActive; }
    bool GetChannelFlag(unsigned uChannel) const { return uChannel < m_channelFlags.size() && m_channelFlags[uChannel]; }
    // Pixel rows of a column's output maximum and minimum; 0 outside.
    float GetColumnMax(unsigned uBand, unsigned uChannel, unsigned uColumn) const;
    float GetColumnMin(unsigned uBand, unsigned uChannel, unsigned uColumn) const;

private:
    struct BandRecord {
        std::vector<std::vector<float>> vMax;
        std::vector<std::vector<float>> vMin;
        std::vector<uint32_t> vColors;
        // Results that came while the view was hidden: the output rings'
        // columns per channel, oldest first, drawn from on the next need.
        std::vector<std::vector<float>> vRawMax;
        std::vector<std::vector<float>> vRawMin;
        bool bPending = false;
    };

    float MapSample(float fValue) const;
    // Maps a band's pending results into its rows.
    void MapPending(BandRecord& band) const;

    DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor* m_pMonitor;
    unsigned m_uBandCount;
    unsigned m_uBand = 0;
    std::vector<bool> m_channelFlags;
    bool m_bActive = true;
    // Mapped on the first need after results came while hidden.
    mutable std::vector<BandRecord> m_bands;
};

} // namespace UI
