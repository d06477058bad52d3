#pragma once

#include "base/CheckedValue.h"

#include <cstdint>
#include <vector>

namespace DSP {

// Lets an element process audio in fixed blocks of B samples whatever block
// lengths the host delivers, at the price of exactly B - 1 samples of latency;
// B = 0 passes the host blocks through without latency. Per host block:
// Begin, then Next until it answers false with one processing call per block,
// then End. Two sample marks travel from the host block into each block.
// Processing thread only; SetBlockSize and Reserve run under the processing
// lock. Once Reserve has sized it for the largest host block, processing does
// not allocate.
class BlockBuffer {
public:
    // B = 0, nothing reserved, clean, marks {0, invalid}.
    BlockBuffer(uint32_t uInputs, uint32_t uOutputs);

    // Grows the arrays for host blocks of up to uMaxFrames with block size
    // uBlockSize; acts only when either exceeds the last reservation. Allocates.
    void Reserve(uint32_t uMaxFrames, uint32_t uBlockSize);
    // A new block size reserves for it and resets the buffered audio.
    void SetBlockSize(uint32_t uBlockSize);
    // [processing] Between host blocks, drops the buffered input and refills
    // the pending output with B - 1 zeros; inside one, silences the pending
    // output only. Acts once until the next processing call.
    void Reset();
    // [processing] Makes the next Reset act even without processing since the
    // last one.
    void MarkDirty();

    // [processing] Takes in one host block of uFrames samples. ppOutputs null
    // means the element works in place on ppInputs. With two channels a null
    // second pointer buffers one channel only.
    void Begin(uint32_t uFrames, float* const* ppInputs, float* const* ppOutputs, checked_value<unsigned> firstMark,
               checked_value<unsigned> secondMark);
    // [processing] Hands out the next block: its length, one input pointer per
    // input channel (null for a channel not in use) and, when the host gave
    // separate outputs and ppBlockOutputs is not null, one output pointer per
    // output channel; in place the element writes into the input pointers and
    // ppBlockOutputs is left alone. Answers false, with count 0, null pointers
    // and both marks {0, valid}, once no block is left.
    bool Next(uint32_t& uCount, float** ppBlockInputs, float** ppBlockOutputs, checked_value<unsigned>& firstMark,
              checked_value<unsigned>& secondMark);
    // [processing] Hands the output of the host block back to the host buffers
    // when bDeliver is set (else they keep their input) and advances the FIFOs.
    void End(bool bDeliver);

    // [processing] With B = 0 only: what Begin, Next and End do to the
    // buffer for one host block that the caller processes on the host's own
    // pointers, without the per-call bookkeeping.
    void PassThrough(checked_value<unsigned> firstMark, checked_value<unsigned> secondMark)
    {
        m_bClean = false;
        m_bHandedOut = true;
        m_FirstMark = firstMark;
        m_SecondMark = secondMark;
    }

    uint32_t GetBlockSize() const { return m_uBlockSize; }
    // B - 1, or 0 for pass-through.
    uint32_t GetLatency() const { return m_uBlockSize != 0 ? m_uBlockSize - 1 : 0; }
    uint32_t GetReservedMaxFrames() const { return m_uReservedFrames; }
    uint32_t GetReservedBlockSize() const { return m_uReservedBlock; }
    uint32_t GetInputCount() const { return uint32_t(m_Inputs.size()); }
    uint32_t GetOutputCount() const { return uint32_t(m_Pending.size()); }
    bool IsClean() const { return m_bClean; }

private:
    void Exhausted(uint32_t& uCount, float** ppBlockInputs, float** ppBlockOutputs, checked_value<unsigned>& firstMark,
                   checked_value<unsigned>& secondMark) const;
    // The element's output of channel c for this host block; null when the
    // element works in place and has no input channel c.
    const float* NewOutput(uint32_t c) const;
    // Where channel c is delivered to; null when the host gave no buffer.
    float* Destination(uint32_t c) const;

    uint32_t m_uBlockSize = 0;
    uint32_t m_uReservedFrames = 0;
    uint32_t m_uReservedBlock = 0;
    bool m_bClean = true;
    // Every channel's arrays advance in step, also those of a channel not in
    // use, so that a channel coming back into use finds them consistent.
    std::vector<std::vector<float>> m_Inputs;
    std::vector<std::vector<float>> m_Pending;
    std::vector<std::vector<float>> m_Produced;
    uint32_t m_uPendingRead = 0;
    // Samples waiting in every input FIFO.
    uint32_t m_uWaiting = 0;
    bool m_bActive = false;
    bool m_bHandedOut = false;
    float* const* m_ppHostInputs = nullptr;
    float* const* m_ppHostOutputs = nullptr;
    uint32_t m_uInputsInUse = 0;
    uint32_t m_uOutputsInUse = 0;
    checked_value<unsigned> m_FirstMark;
    checked_value<unsigned> m_SecondMark;
    uint32_t m_uFrames = 0;
    uint32_t m_uConsumed = 0;
};

} // namespace DSP
