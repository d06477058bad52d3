#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class IIRFilter;

// Removes DC and sub-sonic offset: one first-order high-pass per channel,
// -3 dB at 15 Hz, zero gain at DC and unit gain at Nyquist. Built off the
// processing thread; the rest runs on it.
class DCBlocker
{
public:
    DCBlocker(uint32_t uChannels, float fSampleRate);
    ~DCBlocker();
    DCBlocker(const DCBlocker&) = delete;
    DCBlocker& operator=(const DCBlocker&) = delete;

    // [processing] New coefficients and cleared states for a new rate; the
    // same rate again leaves the filters untouched.
    void SetSampleRate(float fSampleRate);
    // [processing] Clears every channel's state.
    void Reset();
    // [processing] Filters channel c of ppSamples in place.
    void Process(uint32_t uFrames, float* const* ppSamples);
    // [processing] Takes the samples into every channel's state as Process
    // would (to double rounding), leaving them as they are.
    void Advance(uint32_t uFrames, const float* const* ppSamples);
    // [processing] Takes uFrames samples into every channel's state from
    // pSums[c], the sum over k of GetPole()^(uFrames - 1 - k) x[k] over
    // channel c's samples x.
    void AdvanceBySums(uint32_t uFrames, const double* pSums);
    double GetPole() const;
    // [processing] Every channel's state becomes from's (bReplace) or the sum
    // of both; from runs at this rate with as many channels. Summed over
    // several blockers, Process filters the sum of their next inputs into
    // the sum of their outputs.
    void AddState(const DCBlocker& from, bool bReplace);

    // The pole p of H(z) = ((1 + p) / 2) (1 - z^-1) / (1 - p z^-1) for a rate.
    static double ComputePole(double dSampleRate);

private:
    // kernel(frames, channel c's samples, b0, b1, a1, state) over every channel.
    template <class Samples, class Kernel>
    void ForEachSection(uint32_t uFrames, Samples ppSamples, Kernel kernel);

    float m_fSampleRate;
    std::unique_ptr<IIRFilter> m_pFilter; // every channel, the same coefficients
};

} // namespace DSP
