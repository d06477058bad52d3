/*
 * Splits each block with a low-pass and takes the high band as the difference from a delayed copy
 * of the input. Three history buffers carry the delays: the input one holds padding plus
 * alignment, the low and high ones the downstream delay. Process appends a block behind each
 * history, reads from the front and then shifts the buffers back by the block length. Configure
 * sets the delays that these offsets rest on.
 */
#include "dsp/filters/Crossover2band.h"

#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"
#include "dsp/toolkit/IIRFilter.h"

#include <algorithm>

namespace DSP {

Crossover2band::Crossover2band(uint32_t uChannels, uint32_t uBlockCapacity, float fSampleRate)
    : m_uChannels(uChannels), m_uBlockCapacity(uBlockCapacity)
{
    for (uint32_t c = 0; c < m_uChannels; ++c)
        m_Filters.push_back(std::make_shared<IIRFilter>(2, nullptr, 2, 1));
    // The input tail stays empty until the first Configure.
    SetupTail(m_Low, 0, true);
    SetupTail(m_High, 0, true);
    // Room for delays of about a tenth of a second, so that Configure never
    // allocates on the processing thread.
    const float fReserve = float(m_uBlockCapacity) + 0.1f * fSampleRate;
    // At 48000 Hz with blocks of 512 this reserves 5312 samples per channel. A negative or NaN
    // size becomes 1.
    const size_t uReserve = std::max<size_t>(1, fReserve > 0.0f ? size_t(fReserve) : 0);
    m_Input.vChannels.resize(m_uChannels);
    for (Tail* pTail : {&m_Input, &m_Low, &m_High})
        for (std::vector<float>& v : pTail->vChannels)
            v.reserve(uReserve);
}

Crossover2band::~Crossover2band() = default;

// Without bClear, samples already there keep their index and only added room is zero, so a changed
// latency changes how late the old samples come out.
void Crossover2band::SetupTail(Tail& tail, int32_t iLatency, bool bClear)
{
    tail.uLatency = uint32_t(std::max(iLatency, 0));
    const size_t uLength = size_t(tail.uLatency) + m_uBlockCapacity;
    tail.vChannels.resize(m_uChannels);
    for (std::vector<float>& v : tail.vChannels)
        v.resize(uLength, 0.0f);
    tail.uWritePos = tail.uLatency;
    if (bClear)
        ClearTail(tail);
}

void Crossover2band::ClearTail(Tail& tail)
{
    tail.uWritePos = tail.uLatency;
    for (std::vector<float>& v : tail.vChannels)
        Util::Zero<float>(uint32_t(v.size()), v.data());
}

// Drops the n oldest samples and keeps the history. With a latency of 5 and n = 4 the write
// position has reached 9, so k = 5: samples 4 to 8 move to 0 to 4 and writing resumes at 5. Source
// and target overlap here, which the move has to allow for.
void Crossover2band::AdvanceTail(Tail& tail, uint32_t n)
{
    if (n == 0)
        return;
    const int64_t L = tail.uLatency;
    const int64_t w = tail.uWritePos;
    const int64_t iLength = L + m_uBlockCapacity;
    int64_t k = (L + n <= w) ? L : w - n;
    if (k + n > iLength)
        k = iLength - n;
    if (k > 0) {
        for (std::vector<float>& v : tail.vChannels)
            Util::Move<float>(uint32_t(k), v.data() + n, v.data());
    }
    tail.uWritePos = uint32_t(std::max<int64_t>(k, 0));
}

void Crossover2band::Configure(const std::vector<double>& vCoefficients, const int32_t& iAlignmentDelay,
                               const int32_t& iDownstreamDelay, const int32_t& iPaddingDelay, bool bClear)
{
    if (vCoefficients.size() >= 12) {
        for (const std::shared_ptr<IIRFilter>& pFilter : m_Filters)
            pFilter->SetCoefficients(vCoefficients.data(), false);
    } else {
        for (const std::shared_ptr<IIRFilter>& pFilter : m_Filters)
            pFilter->Reset();
    }
    m_iAlignment = std::max(iAlignmentDelay, 0);
    m_iPadding = std::max(iPaddingDelay, 0);
    SetupTail(m_Input, m_iPadding + m_iAlignment, bClear);
    // Both bands need the same latency, because Process takes one offset d for the two buffers.
    SetupTail(m_Low, iDownstreamDelay, bClear);
    SetupTail(m_High, iDownstreamDelay, bClear);
    m_bConfigured = true;
}

void Crossover2band::Reset()
{
    for (const std::shared_ptr<IIRFilter>& pFilter : m_Filters)
        pFilter->Reset();
    ClearTail(m_Input);
    ClearTail(m_Low);
    ClearTail(m_High);
}

void Crossover2band::Process(const float* const* ppInput, uint32_t n, float* const* ppLow, float* const* ppHigh,
                             float* const* ppUndelayedHigh)
{
    if (n == 0)
        return;
    n = std::min(n, m_uBlockCapacity);
    if (!m_bConfigured) {
        // Nothing to split yet: silence rather than reading an empty history.
        for (uint32_t c = 0; c < m_uChannels; ++c) {
            Util::Zero<float>(n, ppLow[c]);
            if (ppHigh)
                Util::Zero<float>(n, ppHigh[c]);
            if (ppUndelayedHigh)
                Util::Zero<float>(n, ppUndelayedHigh[c]);
        }
        return;
    }
    // Every input is stored before any output is written, so outputs may
    // alias the inputs.
    for (uint32_t c = 0; c < m_uChannels; ++c)
        Util::Copy<float>(n, ppInput[c], m_Input.vChannels[c].data() + m_Input.uWritePos);
    m_Input.uWritePos += n;

    const uint32_t d = m_Low.uLatency;
    for (uint32_t c = 0; c < m_uChannels; ++c) {
        const float* pIn = m_Input.vChannels[c].data();
        float* pLow = m_Low.vChannels[c].data();
        float* pHigh = m_High.vChannels[c].data();
        // With alignment 3, padding 2 and downstream 4, the filter reads input 2 frames old while
        // pIn[j] below is 5 frames old; the 3 frames between them are there to match the filter's
        // own delay. Reading the results from the front of the low and high buffers adds the other
        // 4, which makes 9 in total.
        m_Filters[c]->Process(n, pIn + m_iAlignment, pLow + d);
        for (uint32_t j = 0; j < n; ++j)
            pHigh[d + j] = pIn[j] - pLow[d + j];
        if (ppUndelayedHigh)
            Util::Copy<float>(n, pHigh + d, ppUndelayedHigh[c]);
        if (ppHigh)
            Util::Copy<float>(n, pHigh, ppHigh[c]);
        Util::Copy<float>(n, pLow, ppLow[c]);
    }
    m_Low.uWritePos += n;
    m_High.uWritePos += n;
    // Only after all outputs are copied, since this overwrites the front of the buffers they are
    // read from.
    AdvanceTail(m_Input, n);
    AdvanceTail(m_Low, n);
    AdvanceTail(m_High, n);
}

} // namespace DSP
