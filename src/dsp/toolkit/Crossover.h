#pragma once

#include "dsp/toolkit/AudioProcessor.h"
#include "dsp/toolkit/DataTail.h"

#include <cstdint>
#include <memory>
#include <vector>

class Fir;

namespace DSP {
class PartConvNoLock;
}

// Splits a multichannel signal into frequency bands that add up exactly to
// the input delayed by the latency. Every band but the last is a linear-phase
// FIR (raised-cosine transitions on a log-frequency axis) run by zero-latency
// partitioned convolution; the last band is the delayed input minus the
// others, so the bands recombine perfectly whatever the filters' ripple.
//
// Setup and Design allocate; Process, ProcessToTails and Reset do not, except
// that a block longer than the maximum frames grows the buffers first. No
// locking: one thread drives a crossover, and Design must not overlap
// processing.
class Crossover : public DSP::AudioProcessor {
public:
    // One band, no channels, latency 0.
    Crossover();
    ~Crossover() override;
    Crossover(const Crossover&) = delete;
    Crossover& operator=(const Crossover&) = delete;

    // Stores the three values and sizes the input copy. A latency buffer
    // that already serves this channel count grows, keeping its history, when
    // the maximum frames exceed its block; other changes need a new Design.
    void Setup(int32_t nChannels, int32_t nSampleRate, int32_t nMaxFrames) override;

    // Designs iBandCount bands of N-tap filters (N a power of two from 2 to
    // 1000000; any other N leaves the crossover unchanged). vCutoffs: the
    // iBandCount - 1 crossover frequencies in Hz, ascending (too few leave the
    // crossover unchanged). fOverlap (0 .. 1) narrows the transitions, 1
    // giving hard edges; fKaiserBeta shapes the filters' window. New band
    // filters always start cleared, whatever bResetState says. A sample rate
    // that is not a positive number leaves the crossover unchanged.
    void Design(int32_t iBandCount, int32_t N, const std::vector<float>& vCutoffs, bool bResetState,
                float fSampleRate, float fOverlap, float fKaiserBeta);

    // [processing] With one band the input is copied to the output (nothing
    // in place). Otherwise each output channel receives the bands one after
    // the other, band f at f x nFrames; in place (ppOut null) the input
    // buffers must hold iBandCount x nFrames samples. Channels the last Design
    // did not build filters for give silence.
    void Process(float* const* ppIn, int32_t nFrames, float* const* ppOut) override;

    // [processing] As Process, band f of channel c going to pBandTails[f]
    // channel c from sample iOffset of its storage (the tails' write
    // positions stay where they are). Tails that are too small or too few
    // channels receive nothing.
    void ProcessToTails(const float* const* ppIn, int32_t nFrames, DSP::DataTail* pBandTails, int32_t iOffset);

    // [processing] Clears the band filters and the latency buffer.
    void Reset() override;

    // [any] In samples: N/2 - 1 after a design of more than one band.
    int32_t GetLatency() const { return m_iLatency; }
    int32_t GetBandCount() const { return m_iBandCount; }
    // [any] The band's impulse response as last designed (N floats); empty
    // for a band never designed or out of range.
    const std::vector<float>& GetBandImpulse(int32_t iBand) const;

private:
    // True when the last Design built filters and buffers for the current
    // channels and a block of nFrames.
    bool IsReady(int32_t nFrames) const;
    void RunBandFilters(const float* const* ppSource, int32_t nFrames);
    void SubtractLastBand(int32_t nFrames);

    int32_t m_iLatency = 0;
    int32_t m_iBandCount = 1;
    int32_t m_iDesignedChannels = 0;
    std::vector<std::shared_ptr<DSP::PartConvNoLock>> m_vBandFilters;
    std::vector<std::vector<float>> m_vBandImpulses;
    DSP::DataTail m_InputCopy;
    DSP::DataTail m_LatencyBuffer;
    // Per band, one output pointer per channel; set before each block.
    std::vector<std::vector<float*>> m_vBandPointers;
    std::shared_ptr<Fir> m_pDesigner;
};
