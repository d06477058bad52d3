/*
 * Re-blocks host audio of varying length into blocks of B samples. Begin appends the host samples
 * to one FIFO per input channel, Next hands out successive windows of B samples, and End delivers
 * output left over from earlier host blocks, then new output, keeps the surplus as pending and
 * drops the processed input. Between host blocks the unread pending output plus the waiting input
 * comes to B - 1 samples, which holds the latency constant. With B = 4 and host blocks of 3, the
 * pair (pending, waiting) runs (3, 0), (0, 3), (1, 2), (2, 1), (3, 0).
 */
#include "dsp/toolkit/BlockBuffer.h"

#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"

#include <algorithm>

namespace DSP {

namespace {

checked_value<unsigned> Mark(unsigned uPosition, bool bValid) {
    checked_value<unsigned> mark;
    mark.m_val = uPosition;
    mark.m_bValid = bValid;
    return mark;
}

void GrowCapacity(std::vector<float>& values, size_t uCapacity) {
    if (values.capacity() < uCapacity)
        values.reserve(uCapacity);
}

// Copies uCount samples of a channel, or zeros where the channel has none.
void CopyOrZero(uint32_t uCount, const float* pSource, float* pDestination) {
    if (pSource)
        Util::Copy<float>(uCount, pSource, pDestination);
    else
        Util::Zero<float>(uCount, pDestination);
}

} // namespace

BlockBuffer::BlockBuffer(uint32_t uInputs, uint32_t uOutputs)
    : m_Inputs(uInputs), m_Pending(uOutputs), m_Produced(uOutputs), m_FirstMark(Mark(0, false)),
      m_SecondMark(Mark(0, false)) {}

// Overwrites both recorded sizes even when only one has grown, so the other can go down; the
// arrays keep the capacity they had, since GrowCapacity does not shrink them.
void BlockBuffer::Reserve(uint32_t uMaxFrames, uint32_t uBlockSize) {
    if (uMaxFrames <= m_uReservedFrames && uBlockSize <= m_uReservedBlock)
        return;
    m_uReservedFrames = uMaxFrames;
    m_uReservedBlock = uBlockSize;
    // A block size of 0 buffers nothing, so there is no array to size.
    if (uMaxFrames == 0 || uBlockSize == 0)
        return;
    // Room for the block size in use as well, should a smaller one be asked
    // for here, so that processing never grows an array.
    const size_t M = uMaxFrames;
    const size_t B = std::max(uBlockSize, m_uBlockSize);
    // At most B - 1 samples are still waiting when M more arrive.
    for (std::vector<float>& fifo : m_Inputs)
        GrowCapacity(fifo, M + B - 1);
    for (std::vector<float>& pending : m_Pending)
        GrowCapacity(pending, B - 1);
    // The whole blocks in M + B - 1 samples hold (M + B - 1) - (M + B - 1) % B of them; the
    // reservation is B - 1 above that. M = 5 and B = 4 give 8 samples and room for 11.
    for (std::vector<float>& produced : m_Produced)
        GrowCapacity(produced, M + 2 * B - 2 - (M + B - 1) % B);
}

void BlockBuffer::SetBlockSize(uint32_t uBlockSize) {
    if (uBlockSize == m_uBlockSize)
        return;
    // Stored before the two calls below, because Reset fills the pending output up to the new B -
    // 1. Clearing the clean flag makes Reset act even if nothing was processed since the last one.
    m_uBlockSize = uBlockSize;
    Reserve(m_uReservedFrames, uBlockSize);
    m_bClean = false;
    Reset();
}

void BlockBuffer::Reset() {
    if (m_bClean)
        return;
    m_bClean = true;
    // Inside a host block the lengths must stay as they are, since blocks already handed out point
    // into the FIFOs and End relies on the counts. The pending samples are therefore only
    // overwritten with zeros.
    if (m_bActive) {
        if (m_uBlockSize != 0) {
            for (std::vector<float>& pending : m_Pending)
                std::fill(pending.begin(), pending.end(), 0.0f);
        }
        return;
    }
    for (std::vector<float>& fifo : m_Inputs)
        fifo.clear();
    m_uWaiting = 0;
    // These zeros are the latency: they go out to the host while the first block is still filling.
    if (m_uBlockSize != 0) {
        for (std::vector<float>& pending : m_Pending)
            pending.assign(m_uBlockSize - 1, 0.0f);
    }
    m_uPendingRead = 0;
    m_uConsumed = 0;
}

void BlockBuffer::MarkDirty() {
    m_bClean = false;
}

void BlockBuffer::Begin(uint32_t uFrames, float* const* ppInputs, float* const* ppOutputs,
                        checked_value<unsigned> firstMark, checked_value<unsigned> secondMark) {
    m_bClean = false;
    m_bActive = true;
    m_bHandedOut = false;
    m_uFrames = uFrames;
    m_uConsumed = 0;
    m_ppHostInputs = ppInputs;
    m_ppHostOutputs = ppOutputs;

    const uint32_t uInputs = GetInputCount(), uOutputs = GetOutputCount();
    if (!ppInputs)
        m_uInputsInUse = 0;
    else
        m_uInputsInUse = uInputs == 2 && ppInputs[1] == nullptr ? 1 : uInputs;
    float* const* ppOutputSide = ppOutputs ? ppOutputs : ppInputs;
    m_uOutputsInUse = uOutputs == 2 && ppOutputSide && ppOutputSide[1] == nullptr ? 1 : uOutputs;

    if (m_uBlockSize == 0) {
        m_FirstMark = firstMark;
        m_SecondMark = secondMark;
        return;
    }
    const uint32_t uWaitingBefore = m_uWaiting;
    for (uint32_t c = 0; c < uInputs; ++c) {
        std::vector<float>& fifo = m_Inputs[c];
        // Waiting input is at most B - 1 samples, so this is the largest size needed; it allocates
        // only for a host block longer than the reservation covers.
        GrowCapacity(fifo, size_t(m_uBlockSize) + uFrames - 1);
        const float* pSource = c < m_uInputsInUse ? ppInputs[c] : nullptr;
        if (pSource)
            fifo.insert(fifo.end(), pSource, pSource + uFrames);
        else
            fifo.resize(fifo.size() + uFrames, 0.0f);
    }
    m_uWaiting += uFrames;
    if (m_uInputsInUse == 0)
        return;
    // The first mark is kept as a position in the FIFO, so the samples already waiting are added:
    // 1 behind 2 waiting samples becomes 3. The second mark needs no shift when the first is
    // valid, being counted from it.
    m_FirstMark = firstMark;
    if (m_FirstMark.m_bValid)
        m_FirstMark.m_val += uWaitingBefore;
    m_SecondMark = secondMark;
}

void BlockBuffer::Exhausted(uint32_t& uCount, float** ppBlockInputs, float** ppBlockOutputs,
                            checked_value<unsigned>& firstMark, checked_value<unsigned>& secondMark) const {
    uCount = 0;
    if (ppBlockInputs)
        std::fill(ppBlockInputs, ppBlockInputs + GetInputCount(), nullptr);
    if (ppBlockOutputs)
        std::fill(ppBlockOutputs, ppBlockOutputs + GetOutputCount(), nullptr);
    firstMark = Mark(0, true);
    secondMark = Mark(0, true);
}

bool BlockBuffer::Next(uint32_t& uCount, float** ppBlockInputs, float** ppBlockOutputs,
                       checked_value<unsigned>& firstMark, checked_value<unsigned>& secondMark) {
    m_bClean = false;
    const uint32_t uInputs = GetInputCount(), uOutputs = GetOutputCount();
    const uint32_t B = m_uBlockSize;

    if (B == 0) {
        // An empty host block gives no block at all, rather than one of
        // length 0 again and again.
        if (m_bHandedOut || m_uFrames == 0) {
            Exhausted(uCount, ppBlockInputs, ppBlockOutputs, firstMark, secondMark);
            return false;
        }
        m_bHandedOut = true;
        uCount = m_uFrames;
        if (ppBlockInputs) {
            for (uint32_t c = 0; c < uInputs; ++c)
                ppBlockInputs[c] = m_ppHostInputs ? m_ppHostInputs[c] : nullptr;
        }
        if (ppBlockOutputs && m_ppHostOutputs)
            std::copy(m_ppHostOutputs, m_ppHostOutputs + uOutputs, ppBlockOutputs);
        m_uConsumed = m_uFrames;
        firstMark = m_FirstMark;
        secondMark = m_SecondMark;
        return true;
    }

    // A remainder shorter than B stays in the FIFO for the next host block. The sum is taken in 64
    // bits so that it cannot wrap.
    if (uint64_t(m_uConsumed) + B > m_uWaiting) {
        Exhausted(uCount, ppBlockInputs, ppBlockOutputs, firstMark, secondMark);
        return false;
    }
    uCount = B;
    if (ppBlockInputs) {
        // These point straight into the FIFO, so an element working in place leaves its output
        // there, where NewOutput later finds it.
        for (uint32_t c = 0; c < uInputs; ++c)
            ppBlockInputs[c] = c < m_uInputsInUse ? m_Inputs[c].data() + m_uConsumed : nullptr;
    }
    if (m_ppHostOutputs) {
        for (uint32_t c = 0; c < uOutputs; ++c) {
            std::vector<float>& produced = m_Produced[c];
            // Grows by one block per call, with zeros for anything the element does not write.
            // Growing past the capacity moves the array, so a block's output pointers are meant
            // for use before the next call.
            produced.resize(size_t(m_uConsumed) + B, 0.0f);
            if (ppBlockOutputs)
                ppBlockOutputs[c] = c < m_uOutputsInUse ? produced.data() + m_uConsumed : nullptr;
        }
    }

    if (m_FirstMark.m_bValid) {
        // A mark before this block wraps to a huge unsigned value and fails the test just like one
        // after it. With B = 4 and the mark at 5, the first block gets an invalid mark, the second
        // gets 1 and the third an invalid one again.
        const unsigned v = m_FirstMark.m_val - m_uConsumed;
        firstMark = v < B ? Mark(v, true) : Mark(0, false);
    } else {
        firstMark = Mark(m_FirstMark.m_val, false);
    }
    if (m_SecondMark.m_bValid) {
        // Counted from the first mark when both are valid.
        const int64_t e = int64_t(m_FirstMark.m_bValid ? m_FirstMark.m_val : 0) + int64_t(m_SecondMark.m_val) -
                          int64_t(m_uConsumed);
        // Unlike the first mark, this one may equal B and stays valid at 0 once passed. With marks
        // 1 and 6 and B = 4, e is 7, 3 and -1 for successive blocks, giving invalid, 3 and 0.
        secondMark = e > int64_t(B) ? Mark(0, false) : Mark(unsigned(std::max<int64_t>(e, 0)), true);
    } else {
        secondMark = Mark(m_SecondMark.m_val, false);
    }
    m_uConsumed += B;
    return true;
}

// In place the output sits in the input FIFO, so the pointer serves only until End erases the
// consumed samples.
const float* BlockBuffer::NewOutput(uint32_t c) const {
    if (m_ppHostOutputs)
        return m_Produced[c].data();
    return c < GetInputCount() ? m_Inputs[c].data() : nullptr;
}

float* BlockBuffer::Destination(uint32_t c) const {
    if (m_ppHostOutputs)
        return m_ppHostOutputs[c];
    return m_ppHostInputs && c < GetInputCount() ? m_ppHostInputs[c] : nullptr;
}

void BlockBuffer::End(bool bDeliver) {
    m_bClean = false;
    const uint32_t uOutputs = GetOutputCount();
    if (m_bActive && m_uBlockSize != 0) {
        const uint32_t F = m_uFrames, uConsumed = m_uConsumed;

        // Output produced in earlier host blocks goes out first.
        const uint32_t uPendingLength = uOutputs != 0 ? uint32_t(m_Pending[0].size()) : 0;
        const uint32_t m = std::min(F, uPendingLength - std::min(m_uPendingRead, uPendingLength));
        if (m > 0) {
            if (bDeliver) {
                for (uint32_t c = 0; c < m_uOutputsInUse; ++c) {
                    if (float* pDestination = Destination(c))
                        Util::Copy<float>(m, m_Pending[c].data() + m_uPendingRead, pDestination);
                }
            }
            // The read position moves on even when nothing is delivered; otherwise this output
            // would reach later host blocks and shift the latency.
            m_uPendingRead += m;
            if (m_uPendingRead >= uPendingLength) {
                for (std::vector<float>& pending : m_Pending)
                    pending.clear();
                m_uPendingRead = 0;
            }
        }

        // Then this block's new output. The balance of pending output and
        // waiting input keeps rest within what was processed; the bound only
        // matters should the block size change inside a host block.
        const uint32_t uRest = F - m;
        if (bDeliver && uRest > 0) {
            const uint32_t uFromNew = std::min(uRest, uConsumed);
            for (uint32_t c = 0; c < m_uOutputsInUse; ++c) {
                float* pDestination = Destination(c);
                if (!pDestination)
                    continue;
                CopyOrZero(uFromNew, NewOutput(c), pDestination + m);
                Util::Zero<float>(uRest - uFromNew, pDestination + m + uFromNew);
            }
        }
        // Overwriting the pending arrays loses nothing. With P samples unread and W waiting, P + W
        // = B - 1, so completing a block (W + F at least B) takes F greater than P, and the copy
        // above has then drained them. For B = 4, F = 3, P = 0 and W = 3, 4 samples are new, 3 go
        // out and 1 is kept.
        if (uRest < uConsumed) {
            const uint32_t uKeep = uConsumed - uRest;
            for (uint32_t c = 0; c < uOutputs; ++c) {
                std::vector<float>& pending = m_Pending[c];
                pending.resize(uKeep);
                const float* pNew = NewOutput(c);
                CopyOrZero(uKeep, pNew ? pNew + uRest : nullptr, pending.data());
            }
            m_uPendingRead = 0;
        }

        // Only now may the consumed input go, since in place it held the output copied above.
        for (std::vector<float>& fifo : m_Inputs)
            fifo.erase(fifo.begin(), fifo.begin() + uConsumed);
        m_uWaiting -= uConsumed;
        for (std::vector<float>& produced : m_Produced)
            produced.clear();
        if (m_FirstMark.m_bValid)
            m_FirstMark.m_val = m_FirstMark.m_val > uConsumed ? m_FirstMark.m_val - uConsumed : 0;
        if (m_SecondMark.m_bValid)
            m_SecondMark.m_val = m_SecondMark.m_val > uConsumed ? m_SecondMark.m_val - uConsumed : 0;
    }
    // From here on Reset empties the buffers fully again instead of only silencing the pending
    // output.
    m_bActive = false;
    m_uFrames = 0;
    m_uConsumed = 0;
    m_uInputsInUse = 0;
    m_uOutputsInUse = 0;
    m_ppHostInputs = nullptr;
    m_ppHostOutputs = nullptr;
}

} // namespace DSP
