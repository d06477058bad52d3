#pragma once

#include "dsp/filters/MultibandElementCanopy.h"

#include <cstdint>
#include <memory>

namespace DSP {
namespace ScrallElements {
namespace Distortion {
class Distortion;
}
} // namespace ScrallElements
namespace ScrollingWaveformMonitor {
class ScrollingWaveformMonitor;
}

namespace DistortionCanopy {

// The distortion module as the element set sees it: a multiband and a
// single-band distortion element behind "Enable Multiband", one
// "Oversampling" switch for both, and the scrolling-waveform monitor both
// feed for the distortion panel.
class DistortionCanopy : public MultibandElementCanopy {
public:
    // [UI] Posts the monitor's hand-over command to its own queues.
    DistortionCanopy(ElementHost* pHost, ChannelConfig config, float fSampleRate);
    // [UI] The monitor goes first, then the variants.
    ~DistortionCanopy() override;

    // [any] The same pointers for the canopy's lifetime.
    ScrallElements::Distortion::Distortion* GetMultibandElement() const;
    ScrallElements::Distortion::Distortion* GetSingleBandElement() const;
    // [any] The multiband variant while "Enable Multiband" reads true on that side.
    ScrallElements::Distortion::Distortion* GetActiveElement(ElementThreadID threadID) const;
    // [processing] The band the multiband variant processes next, before
    // each crossover band's call, and whether it may join the band sum.
    void SetCurrentBand(uint32_t uBand, bool bMayJoinSum = false);
    // [processing] The multiband variant's band sum (Distortion::OpenBandSum):
    // bands that join it are decimated once, together, by TakeBandSum.
    void OpenBandSum(uint32_t uFrames);
    bool IsBandInSum(uint32_t uBand) const;
    bool TakeBandSum(uint32_t uFrames, float* const* ppOut);
    // [any]
    ScrollingWaveformMonitor::ScrollingWaveformMonitor& GetScrollingWaveformMonitor() const;
    // [any] The flat index of "Oversampling".
    uint32_t GetOversamplingIndex() const;

private:
    struct MonitorHolder;
    std::unique_ptr<MonitorHolder> m_pMonitorHolder;
};

} // namespace DistortionCanopy
} // namespace DSP
