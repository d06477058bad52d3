#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "base/ZeroPageBuffer.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementDispatcher.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace DSP {
namespace Meter {
namespace Histogram {

// Counts how often the signal's level falls into each of a set of decibel
// bins over a sliding window of recent samples; the editor fetches the counts
// with a HistogramMeterCommand.
class Histogram : public DSP::ElementDispatcher {
public:
    enum ParamIndex : uint32_t { kWindowLength, kDecibelRange, kNumBins, kProcessChannel, kParamCount };
    enum ProcessChannel : unsigned int { kStereo, kLeft, kRight, kMid, kSide };

    // [UI] The window length's range and default come from the caller.
    Histogram(ElementHost* pHost, ChannelConfig config, const String& sName, bool bStoreInPreferences,
              bool bLogScale, float fSampleRate, float fDefaultWindowLength, float fMinWindowLength,
              float fMaxWindowLength);

    // [UI] Counting is wanted (the histogram view is shown).
    void SetActive(bool bActive) { m_bActive.store(bActive, std::memory_order_relaxed); }
    // [processing] The live counts, one per bin.
    const std::vector<uint32_t>& GetCounts() const { return m_Counts; }
    // [processing] Upper amplitude edge of each bin, descending.
    const std::vector<float>& GetBinEdges() const { return m_BinEdges; }
    // [processing] Lower amplitude edge of the last bin.
    float GetBottomEdge() const { return m_fBottomEdge; }
    // [processing] Entries of the sliding window.
    size_t GetWindowSize() const { return m_uWindowSize; }

protected:
    void OnReset() override;
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    bool ShouldProcess() override;

private:
    void OnWindowLength(float fLength);
    void OnDecibelRange(float fRange);
    void OnNumBins(float fBins);
    void OnProcessChannel(unsigned int uChannel);
    void ResizeWindow();
    void ComputeEdges();
    uint32_t FindBin(float f) const;

    float m_fWindowLength = 0.0f;
    float m_fDecibelRange = 0.0f;
    float m_fNumBins = 0.0f;
    uint32_t m_nNumBins = 1;
    std::atomic<bool> m_bActive{false};
    bool m_bLogScale;
    unsigned int m_eProcessChannel = kStereo;
    uint32_t m_nSearchSteps = 0;
    uint32_t m_nSearchStart = 0;
    uint32_t m_nSearchStride = 0;
    std::vector<float> m_BinEdges;
    float m_fBottomEdge = 0.0f;
    std::vector<uint32_t> m_Counts;
    // The last m_uWindowSize counted values as m_nNumBins - bin, 0 for a
    // value outside every bin, so that an empty window is all zeros: its
    // pages, reserved for every channel at the longest length, stay
    // untouched until the histogram runs. Entries from m_uWindowDirty on are
    // zero.
    ZeroPageBuffer<uint32_t> m_Window;
    size_t m_uWindowSize = 0;
    size_t m_uWindowDirty = 0;
    uint32_t m_nWindowPos = 0;
};

// Circulates once per UI pump, copying the counts of its histogram on the
// processing side and emitting them on the UI side until its owner clears
// the pending flag.
class HistogramMeterCommand : public Object, public DSP::DSPCommand {
public:
    // [UI]
    explicit HistogramMeterCommand(Histogram* pHistogram);

    // [UI] Points the command at another histogram; its next processing step
    // takes it over, so the element changes only within the command's steps.
    void SetHistogram(Histogram* pHistogram) { m_pRequested.store(pHistogram); }

    // [processing]
    bool ExecuteProcess() override;
    // [UI]
    bool ExecuteUI() override;

    // [UI] The counts of the last processing step.
    Signal<const std::vector<uint32_t>&> m_sigCounts;

private:
    Histogram* m_pHistogram;
    std::atomic<Histogram*> m_pRequested;
    std::vector<uint32_t> m_Counts;
};

} // namespace Histogram
} // namespace Meter
} // namespace DSP
