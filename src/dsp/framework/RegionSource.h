#pragma once

#include "base/String.h"
#include "dsp/toolkit/Region.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace DSP {

// The regions a region source hands over for one run: whether the set may be
// used at all, the regions (each a group of polygons; x is a time in samples
// of the source, y a frequency in Hz) and the one value that every group of
// regions takes over, the crossfade length in milliseconds.
struct RegionSet {
    bool m_bUsable = false;
    std::vector<PolyRegion> m_vRegions;
    float m_fValue = 0.0f;
};

// An audio document with a selection of time-frequency regions, supplied by
// whoever asks an element to process regions offline. Its audio has as many
// channels as the element. Called only from within ElementImpl::ProcessRegions,
// on the thread that called it.
class RegionSource {
public:
    virtual ~RegionSource() = default;

    // The selection's two values (start and length in samples); a length of
    // 0 means there is nothing to do.
    virtual std::pair<uint64_t, uint64_t> GetSelectionSpan() = 0;
    // The regions to process; null counts as unusable.
    virtual std::shared_ptr<const RegionSet> GetRegionSet() = 0;
    // The element's region granularity, given before the regions are read.
    virtual void SetRegionGranularity(uint32_t uGranularity, bool bEnabled) = 0;
    // The length of the source in samples.
    virtual uint64_t GetTotalLength() = 0;
    // Fills uFrames samples of every channel, starting at uPosition (which
    // lies within the source, as does the whole span); false on failure.
    virtual bool Read(uint64_t uPosition, uint32_t uFrames, float* const* ppChannels) = 0;
    // Replaces uFrames samples of every channel from uPosition (within the
    // source) with the processed audio; false on failure.
    virtual bool Write(uint64_t uPosition, uint32_t uFrames, const float* const* ppChannels) = 0;
    // A fraction of the whole run, 0 to 1.
    virtual void SetProgress(float fFraction) = 0;
    // True once the user asked to stop.
    virtual bool IsCancelled() = 0;
    virtual void SetStatus(const String& sText) = 0;
};

} // namespace DSP
