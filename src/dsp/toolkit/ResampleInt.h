#pragma once

#include "base/Object.h"
#include "dsp/toolkit/AudioProcessor.h"
#include "dsp/toolkit/MRFState.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace IPP {

template <class State, class T>
class MRFImpl;

// One channel's polyphase multirate filter: its own copy of the taps and
// the state made from them.
template <>
class MRFImpl<MRFState_Float, float> : noncopyable {
public:
    // Allocates.
    MRFImpl(uint32_t uUp, uint32_t uDown, const float* pTaps, uint32_t uTapCount, int32_t nUpPhase,
            int32_t nDownPhase);
    virtual ~MRFImpl();

    // Clears the history and restores the phases.
    void Reset();
    // up * iterations outputs from down * iterations inputs; pIn may equal
    // pOut (the state then buffers the outputs itself).
    void Process(const float* pIn, float* pOut, uint32_t uIterations);
    // The history Process would leave, without its outputs.
    void Take(const float* pIn, uint32_t uIterations);
    const MRFState_Float* GetState() const { return m_pState; }
    MRFState_Float* GetState() { return m_pState; }

private:
    uint32_t m_uUp;
    uint32_t m_uDown;
    uint32_t m_uTapCount;
    int32_t m_nUpPhase;
    int32_t m_nDownPhase;
    std::vector<float> m_vTaps;
    MRFState_Float* m_pState = nullptr;
};

} // namespace IPP

namespace DSP {

// Changes the rate of a multichannel stream by up/down in real time with a
// windowed-sinc prototype run as one polyphase filter per channel (only the
// kept outputs are computed). Belongs to one processing path: SetRatio and
// Setup allocate, Process and Reset don't.
class ResampleInt : public AudioProcessor {
public:
    ResampleInt();
    ~ResampleInt() override;

    // [UI] Designs the prototype (DC gain `up`, cut-off at the lower
    // Nyquist frequency) and rebuilds the filters; nothing when all four
    // equal the stored values. Factors below 1 are refused.
    void SetRatio(int32_t nUp, int32_t nDown, int32_t nTapCount, float fKaiserBeta);
    // [UI] Rebuilds when the channel count or the rate changed; sizes the
    // in-place buffer for nMaxFrames inputs; always resets.
    void Setup(int32_t nChannels, int32_t nSampleRate, int32_t nMaxFrames) override;
    // [processing] frames / down iterations per channel: up * (frames /
    // down) outputs. ppOut null: in place (each buffer must hold the outputs).
    void Process(float* const* ppIn, int32_t nFrames, float* const* ppOut) override;
    // [processing]
    void Reset() override;
    // [processing] Takes the inputs of a Process call into the filters'
    // histories without computing its outputs.
    void Advance(const float* const* ppIn, int32_t nFrames);
    // [processing] For a pure interpolator and at least as many frames as
    // its phase filters are long: Advance, and each channel's pSums the
    // sum over k of dPole^(n - 1 - k) y[k] over the n outputs y Process
    // would give. False, nothing taken, otherwise.
    bool AdvanceWeighted(const float* const* ppIn, int32_t nFrames, double dPole, double* pSums);
    // [processing] Every channel's history becomes from's (bReplace) or the
    // sum of both; from must share this one's ratio, taps and channel count.
    // Summed over several resamplers, the next Process gives the sum of what
    // they would give for their next inputs, from the sum of those inputs.
    void AddHistory(const ResampleInt& from, bool bReplace);
    // [processing] As AddHistory with from's history times fGain: the next
    // Process then gives the sum of their outputs for inputs each so scaled.
    void AddScaledHistory(const ResampleInt& from, float fGain, bool bReplace);
    // [processing] One channel's part of Process; returns the inputs consumed.
    virtual int32_t ProcessChannel(int32_t nChannel, float* pIn, int32_t nFrames, float* pOut);

    int32_t GetLatency() const { return m_nLatency; }
    const std::vector<float>& GetTaps() const { return m_vTaps; }
    int32_t GetUp() const { return m_nUp; }
    int32_t GetDown() const { return m_nDown; }

private:
    void Rebuild();

    int32_t m_nLatency = 0;
    std::vector<std::unique_ptr<IPP::MRFImpl<IPP::MRFState_Float, float>>> m_vFilters;
    std::vector<float> m_vTaps;
    int32_t m_nTapCount = 2;
    int32_t m_nUp = 1;
    int32_t m_nDown = 1;
    float m_fKaiserBeta = 0.0f;
    // Outputs of an in-place call, always written before they are read: left
    // uninitialised, so that its pages become resident only where used.
    std::unique_ptr<float[]> m_pInPlace;
    size_t m_uInPlace = 0;
};

} // namespace DSP
