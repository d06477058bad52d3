#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace IPP {
struct IIRState_Double;
}

namespace DSP {

// One IIR coefficient set (one section of any order, or a cascade of
// second-order sections) applied to one or more float channels, each with its
// own state; state and arithmetic in double. Built off the processing thread;
// everything else runs on the processing thread and never allocates.
//
// A filter is usable when order != 0, channels != 0, sections >= 1 and either
// one section or order 2. An unusable filter has no channel states: its
// processing calls return at once (ProcessSample returns its input).
class IIRFilter
{
public:
    // pCoefficients: sections * (2 * order + 2) doubles (b0..bN, a0..aN per
    // section), or null for identity sections. Each channel filters with a
    // copy normalised by each section's a0; this object's own array keeps
    // the values as given until SetCoefficients.
    IIRFilter(uint32_t uOrder, const double* pCoefficients, uint32_t uSections, uint32_t uChannels);
    ~IIRFilter();
    IIRFilter(const IIRFilter&) = delete;
    IIRFilter& operator=(const IIRFilter&) = delete;

    // [processing] Replaces the coefficients (null: identity). Each section
    // is divided by its a0; one whose a0 is 0 is copied undivided. Unless
    // bKeepState, every channel's delay line restarts from zero.
    void SetCoefficients(const double* pCoefficients, bool bKeepState);
    // [processing] Clears every channel's delay line.
    void Reset();

    // [processing] Channel 0 only, whatever the channel count.
    float ProcessSample(float x);
    void Process(uint32_t uCount, const float* pInput, float* pOutput);
    void ProcessInPlace(uint32_t uCount, float* pData);
    // [processing] Every channel c from ppInputs[c] to ppOutputs[c]; input and
    // output of a channel may be the same array.
    void Process(uint32_t uCount, const float* const* ppInputs, float* const* ppOutputs);
    void ProcessInPlace(uint32_t uCount, float* const* ppData);
    // [processing] Channel 0 of a from pInA to pOutA and channel 0 of b from
    // pInB to pOutB (each may work in place), their recursions interleaved:
    // the results of two Process calls.
    static void ProcessPair(IIRFilter& a, const float* pInA, float* pOutA, IIRFilter& b, const float* pInB,
                            float* pOutB, uint32_t uCount);

    uint32_t GetOrder() const { return m_uOrder; }
    uint32_t GetSectionCount() const { return m_uSections; }
    uint32_t GetChannelCount() const { return m_uChannels; }
    bool IsUsable() const { return !m_States.empty(); }
    // The coefficient array (sections * (2 * order + 2) doubles).
    const double* GetCoefficients() const { return m_Coefficients.data(); }
    // [processing] Channel c's state (the normalised taps it filters with and
    // its delay values), for callers that run several filters' recursions
    // side by side; null when unusable or c is out of range.
    IPP::IIRState_Double* GetChannelState(uint32_t c) const { return c < m_States.size() ? m_States[c] : nullptr; }
    // [processing] When channel 0 runs one second-order section: its taps b0,
    // b1, b2, a1, a2 into pTaps, and its two registers (transposed form II);
    // null otherwise.
    double* GetBiquad(double* pTaps) const;

private:
    void ProcessChannel(IPP::IIRState_Double* pState, uint32_t uCount, const float* pInput, float* pOutput);
    // Channels uFirst and uFirst + 1 together (their recursions interleaved).
    void ProcessPair(size_t uFirst, uint32_t uCount, const float* const* ppInputs, float* const* ppOutputs);

    uint32_t m_uOrder;
    uint32_t m_uSections;
    uint32_t m_uChannels;
    std::vector<IPP::IIRState_Double*> m_States;
    std::vector<double> m_Coefficients;
};

} // namespace DSP
