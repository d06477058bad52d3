#pragma once

#include "base/String.h"
#include "dsp/toolkit/DataTail.h"
#include "dsp/toolkit/Region.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace DSP {

class ElementImpl;
class RegionSource;
struct RegionSet;
struct RenderContext;

// The regions of a set that lie close together in time, each group made one
// region with the set's value. A region is placed by the times of its first
// polygon and joins the group before it unless it starts more than dMaxGap
// samples after the latest end in that group. Regions without a usable first
// polygon are left out, as are loop indices outside a region's loop array.
std::vector<std::unique_ptr<Region>> GroupRegions(const RegionSet& set, double dMaxGap);

// The default offline render of one group of regions by an element: reads the
// group's span (with margins for the element's latency, the fade and the band
// filters) from the source block by block, runs the element's Process on it,
// limits the change to the group's band (a crossover for a rectangle that
// does not cover the full band, a time-frequency mask for any other shape),
// fades it in and out at the span's ends and writes the span back. Every
// buffer is made before the first block. Runs under the element's processing
// lock, on the thread of ElementImpl::ProcessRegions.
class RegionGroupRenderer {
public:
    // bWritesOutput: the element's WritesOutput; when false the element only
    // analyses, and the source's audio is left as it is.
    RegionGroupRenderer(ElementImpl& element, RenderContext& context, bool bWritesOutput);
    ~RegionGroupRenderer();
    RegionGroupRenderer(const RegionGroupRenderer&) = delete;
    RegionGroupRenderer& operator=(const RegionGroupRenderer&) = delete;

    // False when a read or a write failed or the source reports cancelled.
    bool Render(RegionSource& source, const Region& group, const String& sLabel,
                const std::pair<float, float>& progressRange);

    // The length of the band filters' analysis in seconds for a band of
    // (low, high) Hz over uLength samples, 0.001 to 2.
    static double GetAnalysisDuration(float fLow, float fHigh, float fSampleRate, uint64_t uLength);

private:
    enum class Mode { kPlain, kCrossover, kMask };
    class BandLimiter;
    class CrossoverLimiter;
    class MaskLimiter;

    void MakeBuffers(uint32_t uBlock, uint32_t uDelay);
    // Fills the input block from uPosition, zeros beyond the source's end.
    bool ReadBlock(RegionSource& source, uint64_t uPosition, uint32_t uBlock, uint64_t uTotal);
    // Copies the input into the processed block and runs the element on it
    // in calls of at most its maximum block size, setting the render context.
    void RunElement(uint64_t uPosition, uint32_t uBlock, uint64_t uEnd, bool bFirst);
    static float** Pointers(std::vector<std::vector<float>>& vBuffers, std::vector<float*>& vPointers,
                            uint32_t uOffset);

    ElementImpl& m_element;
    RenderContext& m_context;
    bool m_bWritesOutput;
    uint32_t m_uChannels = 0;
    std::vector<std::vector<float>> m_vInput;
    std::vector<std::vector<float>> m_vProcessed;
    std::vector<std::vector<float>> m_vDifference;
    std::vector<std::vector<float>> m_vUnprocessed;
    std::vector<std::vector<float>> m_vChange;
    std::vector<float*> m_vPointers;
    std::vector<float*> m_vPointers2;
    std::vector<const float*> m_vConstPointers;
    // The input, read back delayed to line up with the element's output and
    // with the band limiter's.
    DataTail m_delay;
};

} // namespace DSP
