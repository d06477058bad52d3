#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class IIRFilter;

// Splits a multichannel block into a low band (a fourth-order IIR low-pass of
// two sections) and a high band formed by subtraction from a delayed copy of
// the input, so that low + high is exactly the input delayed by
// alignment + padding + downstream frames. The owner designs the filter and
// chooses the delays.
//
// Construction allocates (it reserves room for delays of about a tenth of a
// second); Configure, Reset and Process allocate nothing while the delays
// stay within that room. One thread at a time; no lock.
class Crossover2band
{
public:
    Crossover2band(uint32_t uChannels, uint32_t uBlockCapacity, float fSampleRate);
    virtual ~Crossover2band();
    Crossover2band(const Crossover2band&) = delete;
    Crossover2band& operator=(const Crossover2band&) = delete;

    // [processing] vCoefficients: two sections of b0 b1 b2 a0 a1 a2 (fewer
    // than 12 values leave the filters as they are). The filters' memory is
    // cleared; with bClear every history is cleared too.
    void Configure(const std::vector<double>& vCoefficients, const int32_t& iAlignmentDelay,
                   const int32_t& iDownstreamDelay, const int32_t& iPaddingDelay, bool bClear);
    // [processing] Clears the filters and every history.
    void Reset();
    // [processing] n <= block capacity. ppHigh and ppUndelayedHigh may be
    // null; any output may point at the input buffers. Before the first
    // Configure the outputs are silent.
    void Process(const float* const* ppInput, uint32_t n, float* const* ppLow, float* const* ppHigh,
                 float* const* ppUndelayedHigh);

    // The delay of low + high against the input.
    int32_t GetTotalDelay() const { return m_iAlignment + m_iPadding + m_Low.uLatency; }

private:
    // Per channel L + B contiguous samples: L of history, then the block.
    struct Tail
    {
        std::vector<std::vector<float>> vChannels;
        uint32_t uLatency = 0;
        uint32_t uWritePos = 0;
    };
    void SetupTail(Tail& tail, int32_t iLatency, bool bClear);
    void ClearTail(Tail& tail);
    void AdvanceTail(Tail& tail, uint32_t n);

    uint32_t m_uChannels;
    uint32_t m_uBlockCapacity;
    int32_t m_iAlignment = 0;
    int32_t m_iPadding = 0;
    bool m_bConfigured = false;
    std::vector<std::shared_ptr<IIRFilter>> m_Filters;
    Tail m_Input;
    Tail m_Low;
    Tail m_High;
};

} // namespace DSP
