#pragma once

#include "dsp/simd/AlignedAllocator.h"
#include "dsp/simd/ConvolutionKernels.h"
#include "dsp/toolkit/ProcessingFFTPool.h"
#include "dsp/toolkit/ProcessingMemoryPool.h"
#include "dsp/toolkit/FFT.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Util {
class FFTPool;
}

namespace DSP {

// Zero-latency convolution of I input channels with F impulse responses by
// non-uniform partitions: a direct partition of B = 2^minOrder convolved with
// every chunk, levels of doubling size each run when their block is complete,
// and a tail of equal partitions of Pmax = 2^maxOrder through a frequency-
// domain delay line whose products are spread over the period. A host block
// that brings a whole Pmax frame from a frame's start runs it as one uniform
// partition instead: the first Pmax taps in one product with the frame's
// delay-line spectrum, summed with the tail's before one inverse transform.
//
// Takes no lock: its owner calls Process, SetImpulse, SwapImpulse and Reset
// from one thread at a time. Process never allocates (its scratch comes from
// the memory pool, which the constructor reserves, or from private arrays).
// SetImpulse allocates only for a length above the construction maximum or
// when it may not use the pools (use-pools cleared, or a pool missing); only
// then may it run on the processing thread. An owner that cannot afford the
// transforms there prepares the impulse on another thread (PrepareImpulse)
// and only swaps it in on the processing thread (SwapImpulse).
class PartConvNoLock {
public:
    // The partition layout and spectra of one set of impulse responses, for
    // the convolver shape (orders, filter count) that prepared it. Moved
    // between threads by its owner; a default one holds nothing.
    class PreparedImpulse {
    public:
        // [any] The impulse length it was prepared for.
        uint32_t GetLength() const { return m_uLength; }

    private:
        friend class PartConvNoLock;
        // Member by member, so that no buffer is freed or allocated.
        void Swap(PreparedImpulse& other);

        uint32_t m_uMinOrder = 0;
        uint32_t m_uMaxOrder = 0;
        uint32_t m_uFilters = 0; // 0: prepared by no convolver
        uint32_t m_uLength = 0;
        std::vector<uint32_t> m_vSizes;
        // In floats, within one filter's spectra; each spectrum starts on a
        // 64-byte boundary, so the transforms run their aligned plans.
        std::vector<uint32_t> m_vOffsets;
        // Within one filter's spectra: the first Pmax taps at the tail's
        // transform size, for whole frames. Only a layout with a tail has it.
        uint32_t m_uHeadOffset = 0;
        uint32_t m_uSpectrumStride = 0;
        Simd::AlignedVector<float> m_vSpectra;
        uint32_t m_uLevels = 0;
        uint32_t m_uTailCount = 0;
    };

    // [UI] The pools may be null (an element host passes itself as both).
    // Orders are clamped so that minOrder <= maxOrder and the largest
    // transform (order maxOrder + 1) exists. Starts with a unit impulse: the
    // input passes through unchanged.
    PartConvNoLock(uint32_t uLargestImpulseLength, uint32_t uInputs, uint32_t uFilters, uint32_t uMinOrder,
                   uint32_t uMaxOrder, ProcessingMemoryPool* pMemoryPool, ProcessingFFTPool* pFFTPool,
                   bool bUsePools);
    // [UI]
    ~PartConvNoLock();
    PartConvNoLock(const PartConvNoLock&) = delete;
    PartConvNoLock& operator=(const PartConvNoLock&) = delete;

    // [UI] or [processing] with bUsePools set and both pools present (and a
    // length within the construction maximum). ppImpulses: F pointers to
    // uLength floats. The same length with bKeepState keeps the signal state,
    // so the new response takes effect without a gap; otherwise the state is
    // cleared.
    void SetImpulse(uint32_t uLength, const float* const* ppImpulses, bool bKeepState, bool bUsePools);
    // [any] Lays out and transforms uLength samples of each of the F
    // impulses into prepared, with FFT set-ups and scratch of its own: it
    // reads only what the constructor fixed, so it may run on another thread
    // while this convolver processes. Allocates (as much as the constructor
    // reserves, so that a swapped-in set keeps SetImpulse within it).
    void PrepareImpulse(uint32_t uLength, const float* const* ppImpulses, PreparedImpulse& prepared) const;
    // [processing] Puts a prepared set in place and hands the replaced one
    // back in prepared: no transform, no allocation, no free. The same length
    // with bKeepState keeps the signal state, as SetImpulse does; otherwise
    // the state is cleared. Refuses (false, nothing changed) a set prepared
    // for another shape of convolver or for none.
    bool SwapImpulse(PreparedImpulse& prepared, bool bKeepState);
    // [processing] Clears all signal state.
    void Reset();
    // [processing] pppIn[f][c] and pppOut[f][c]: every filter row carries
    // the same input (the history is fed from row 0); an output row may be
    // its own input row.
    void Process(uint32_t uFrames, const float* const* const* pppIn, float* const* const* pppOut);
    // [processing] The single-filter form (filter 0).
    void Process(uint32_t uFrames, const float* const* ppIn, float* const* ppOut);
    // [processing] Process with the same buffers as input and output.
    void ProcessInPlace(uint32_t uFrames, float* const* const* pppBuffers);

    // [any] The current layout.
    uint32_t GetImpulseLength() const { return m_impulse.m_uLength; }
    const std::vector<uint32_t>& GetPartitionSizes() const { return m_impulse.m_vSizes; }
    uint32_t GetLevelCount() const { return m_impulse.m_uLevels; }
    uint32_t GetTailCount() const { return m_impulse.m_uTailCount; }

private:
    // The layout of uLength into impulse (its spectra sized, not computed).
    void LayoutPartitions(uint32_t uLength, PreparedImpulse& impulse) const;
    // Sizes the signal state for the current layout (contents left for Reset).
    void SizeState();
    void ComputeImpulseSpectra(uint32_t uLength, const float* const* ppImpulses, bool bUsePools);
    // pTime: 2 Pmax floats; pSetups: null for the ones prepared at construction.
    void TransformPartitions(uint32_t uLength, const float* const* ppImpulses, PreparedImpulse& impulse,
                             float* pTime, Util::FFTPool* pSetups) const;
    IPP::FFTState_Float* GetPreparedSetup(uint32_t uOrder) const;

    float* Accumulator(uint32_t uChannel, uint32_t uFilter)
    {
        return m_vAccum.data() + (static_cast<size_t>(uChannel) * m_uFilters + uFilter) * 2 * m_uPmax;
    }
    // A tail spectrum's 2 Pmax + 2 floats, padded to keep the next aligned;
    // the padding makes room for the last group of bins.
    size_t SlotFloats() const { return Simd::PadFloats(2 * size_t(m_uPmax) + 2); }
    // The tail's spectra (delay-line slots, partitions, sums) are grouped
    // between their transforms (Simd::kGroupBins).
    uint32_t TailGroups() const { return m_uPmax / Simd::kGroupBins + 1; }
    float* TailAccumulator(uint32_t uChannel, uint32_t uFilter)
    {
        return m_vTailAccum.data() + (static_cast<size_t>(uChannel) * m_uFilters + uFilter) * SlotFloats();
    }
    float* DelaySlot(uint32_t uChannel, uint32_t uSlot)
    {
        return m_vDelayLine.data() + (static_cast<size_t>(uChannel) * m_impulse.m_uTailCount + uSlot) * SlotFloats();
    }
    const float* Spectrum(uint32_t uFilter, uint32_t uPartition) const
    {
        return m_impulse.m_vSpectra.data() + static_cast<size_t>(uFilter) * m_impulse.m_uSpectrumStride +
               m_impulse.m_vOffsets[uPartition];
    }
    const float* HeadSpectrum(uint32_t uFilter) const
    {
        return m_impulse.m_vSpectra.data() + static_cast<size_t>(uFilter) * m_impulse.m_uSpectrumStride +
               m_impulse.m_uHeadOffset;
    }
    // Adds uCount samples into the circular accumulator from logical index uAt.
    void AddToAccumulator(float* pAcc, uint32_t uAt, uint32_t uCount, const float* pSource) const;
    // Adds (bAdd) or writes the tail products of the ring's steps uFirst to
    // uLast into the tail accumulators.
    void AccumulateTail(uint32_t uFirst, uint32_t uLast, uint32_t uFilters, bool bAdd);
    // A tail spectrum just transformed (interleaved), grouped in place.
    void GroupTailSpectrum(float* pSpectrum) const;
    // The tail accumulator's sum, ungrouped and inverse transformed into the
    // frame time array (overwriting the sum).
    void InverseTail(uint32_t uChannel, uint32_t uFilter, IPP::FFTState_Float* pSetup);
    // The previous block's first-level products still owed to the
    // accumulators (filters uFirst on), each through its own inverse.
    void AddPendingFirstLevel(uint32_t uFirst, float* pTime);
    // One whole frame from input offset o, at a frame's start.
    void RunFrame(uint32_t o, const float* const* const* pppIn, float* const* const* pppOut, uint32_t uFilters,
                  float* pTime);
    // The tail sums of the first uFilters filters, through their inverses,
    // into the accumulators from the current block; the tail accumulators
    // left clear.
    void AddTailSums(uint32_t uFilters);
    // The tail sums that whole frames left waiting, added as above.
    void FlushPendingTail();
    // Process over the first uFilters filters.
    void Run(uint32_t uFrames, const float* const* const* pppIn, float* const* const* pppOut, uint32_t uFilters);

    uint32_t m_uInputs;
    uint32_t m_uFilters;
    uint32_t m_uMinOrder;
    uint32_t m_uMaxOrder;
    uint32_t m_uB;
    uint32_t m_uPmax;
    ProcessingMemoryPool* m_pMemoryPool;
    ProcessingFFTPool* m_pFFTPool;
    std::shared_ptr<Util::FFTPool> m_pPrivateFFTPool;
    bool m_bSetupsInFFTPool = false; // where the constructor prepared the orders

    // What the constructor reserves for a layout: the largest length's.
    size_t m_uReservedPartitions = 0;
    size_t m_uReservedSpectrumFloats = 0;

    PreparedImpulse m_impulse;

    std::vector<uint32_t> m_vLevelPos;
    uint32_t m_uHistoryLength = 0;
    std::vector<float> m_vHistory;
    uint32_t m_uWritePos = 0;

    // Circular, 2 Pmax per channel and filter; m_uAccBase is where the
    // current B-block starts.
    Simd::AlignedVector<float> m_vAccum;
    uint32_t m_uAccBase = 0;
    uint32_t m_uOutPos = 0;

    // The spectra of the last two B-blocks that arrived whole (row 0, per
    // input, two slots each): the first level reuses the direct transform's
    // spectrum and is summed into the next block's direct product, one
    // inverse transform for both.
    float* BlockSpectrum(uint32_t uChannel, uint32_t uSlot)
    {
        return m_vBlockSpectra.data() + (size_t(uChannel) * 2 + uSlot) * Simd::PadFloats(2 * size_t(m_uB) + 2);
    }
    Simd::AlignedVector<float> m_vBlockSpectra;
    uint32_t m_uBlockSlot = 0;        // where the current block's spectrum goes
    bool m_bBlockSpectrum = false;    // the current block's spectrum is in its slot
    uint32_t m_uPendingFilters = 0;   // first-level products still owed to the next block

    Simd::AlignedVector<float> m_vDelayLine;
    uint32_t m_uFilledSlots = 0; // slots 0 .. this - 1 written since the last reset
    uint32_t m_uRing = 0;
    uint32_t m_uTailProgress = 0;
    Simd::AlignedVector<float> m_vTailAccum;
    // Filters whose tail sum for the current frame waits, not yet inverse
    // transformed, in the tail accumulators (left by a whole frame, summed
    // into the next whole frame's product or flushed before a chunk).
    uint32_t m_uTailPending = 0;

    // 2 Pmax floats, aligned for FFTW's fastest (out-of-place) plans: the
    // tail's transforms and the levels' inverses run through it.
    Simd::AlignedVector<float> m_vFrameTime;
    Simd::AlignedVector<float> m_vScratchTime;     // only without a memory pool
    Simd::AlignedVector<float> m_vScratchSpectrum; // only without a memory pool
    IPP::FFTState_Float* m_pSetups[32] = {}; // looked up by Process, by order
};

} // namespace DSP
