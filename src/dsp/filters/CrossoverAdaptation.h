#pragma once

#include "base/CheckedValue.h"
#include "base/ZeroPageBuffer.h"
#include "base/Object.h"
#include "base/Signal.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementDispatcher.h"
#include "dsp/toolkit/OversampledFilterbank.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace CrossoverAdaptation {

// Learns crossover cutoffs from the music: while "Enable" is on it adds up
// the long-term power spectrum of its input and, after every analysis frame,
// moves each proposed cutoff towards the deepest valley of the smoothed,
// tilted average inside that cutoff's search range, by at most a small
// factor per frame. After six seconds of analysed audio the done flag
// rises. The audio passes unchanged. Format changes re-run the set-up.
class CrossoverAdaptation : public ElementDispatcher
{
public:
    enum ParamIndex : uint32_t { kEnable = 0, kNumCutoffs = 1 };
    static constexpr uint32_t kMaxCutoffs = 3;

    // [UI] pCrossover: the crossover whose cutoffs are learned; must not be
    // null (its "Number of Bands" gives the default of "Num Cutoffs").
    CrossoverAdaptation(ElementHost* pHost, ChannelConfig config, float fSampleRate,
                        const std::shared_ptr<ElementDispatcher>& pCrossover);
    ~CrossoverAdaptation() override;

    // [any] The three proposals in Hz; the first "Num Cutoffs" are in use,
    // in ascending order.
    void GetLearnedCutoffs(std::vector<float>& vOut) const;
    // [any] Set once more than six seconds were analysed.
    bool IsDone() const { return m_bDone.load(std::memory_order_relaxed); }
    // [any]
    uint32_t GetFFTSize() const { return m_uFFTSize; }
    uint32_t GetBinCount() const { return m_uBins; }
    uint32_t GetHop() const { return m_uHop; }
    // [processing] Frames counted since the restart.
    uint32_t GetFrameCount() const { return m_uFrames; }

    // [UI, both locks] Learns from this crossover from now on: a kept
    // adaptation follows the crossover a rebuild made. Must not be null.
    void SetCrossover(const std::shared_ptr<ElementDispatcher>& pCrossover) { m_pCrossover = pCrossover; }
    // [UI]
    const std::shared_ptr<ElementDispatcher>& GetCrossover() const { return m_pCrossover; }

    // [any] The audio passes unchanged.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;
    // [UI]
    bool CanChangeFormat() const override { return true; }

protected:
    void OnReset() override {}
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    void OnFormatChanged() override;
    bool WritesOutput() override { return false; }

private:
    friend class CrossoverSpectrumCommand;

    void SetUp();
    void OnEnableChanged(bool bEnable);
    void OnNumCutoffsChanged(unsigned int uCount);
    void Restart();
    void ReadCrossoverCutoffs();
    void Publish();

    std::shared_ptr<ElementDispatcher> m_pCrossover;
    std::array<uint32_t, kMaxCutoffs> m_cutoffIndexes = {{1, 2, 3}};
    bool m_bEnabled = false;
    unsigned int m_uCutoffCount = 0;
    std::atomic<bool> m_bDone{false};
    OversampledFilterbank m_filterbank;
    uint32_t m_uFFTSize = 8;
    uint32_t m_uBins = 5;
    uint32_t m_uHop = 4;
    uint32_t m_uFrames = 0;
    // Written only while the analysis runs (m_bHasData), so on zero pages.
    ZeroPageBuffer<double> m_powerSums;
    // Each channel's spectrum frame, then the weighted average and its
    // smoothing: written only while the analysis runs, so on zero pages.
    ZeroPageBuffer<float> m_analysis;
    std::vector<float*> m_spectrumFrames;
    float* m_pWeightedAverage = nullptr;
    float* m_pSmoothed = nullptr;
    std::vector<float> m_tilt;
    std::array<float, kMaxCutoffs> m_cutoffs = {};
    // What the editor reads while the analysis runs.
    std::array<std::atomic<float>, kMaxCutoffs> m_published;
    bool m_bHasData = false;
};

// Carries the averaged spectrum to the editor: each processing step copies
// it, each UI step emits it, for as long as anything listens.
class CrossoverSpectrumCommand : public Object, public DSPCommand
{
public:
    // [UI] Post it to the element afterwards; not owned.
    explicit CrossoverSpectrumCommand(CrossoverAdaptation* pElement);

    // [processing] True: the command wants its UI step.
    bool ExecuteProcess() override;
    // [UI] False (finished) once nothing is connected.
    bool ExecuteUI() override;

    // (FFT size, magnitudes, bin count, 0, valid), on the UI thread.
    Signal<uint32_t, const std::vector<float>&, uint32_t, uint32_t, bool> m_sigSpectrum;

private:
    CrossoverAdaptation* m_pElement;
    uint32_t m_uFFTSize = 0;
    uint32_t m_uBins = 0;
    uint32_t m_uZero = 0;
    bool m_bValid = false;
    std::vector<float> m_magnitudes;
};

} // namespace CrossoverAdaptation
} // namespace DSP
