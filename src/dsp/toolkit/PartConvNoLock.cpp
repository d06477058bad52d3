/*
 * Convolves input channels with a set of impulse responses through FFT partitions that start at B
 * taps and double up to Pmax, so early taps answer within the current chunk and later ones cost
 * less per sample. SetImpulse, or PrepareImpulse followed by SwapImpulse, supplies the partition
 * spectra. Run then cuts the input into chunks that end at B-block boundaries, or hands whole Pmax
 * frames to RunFrame. Products are added to a circular accumulator per input and filter, and the
 * output is taken from there. Processing, resetting and changing the impulse share this state
 * without locking, so calls to them must not overlap.
 */
#include "dsp/toolkit/PartConvNoLock.h"

#include "base/String.h"
#include "dsp/simd/ConvolutionKernels.h"
#include "dsp/simd/FrameKernels.h"
#include "dsp/simd/Kernels.h"
#include "base/primitives/Copy.h"
#include "base/primitives/VecMath.h"
#include "dsp/toolkit/FFTPool.h"

#include <algorithm>
#include <cstring>

namespace DSP {

namespace {

void Zero(uint32_t uCount, float* p)
{
    std::memset(p, 0, sizeof(float) * uCount);
}

// Rounds up to the next whole order: 256 gives 8 and 257 gives 9, while 0 and 1 give 0. The
// callers pass powers of two, for which the result is exact.
uint32_t Log2(uint32_t uSize)
{
    uint32_t uOrder = 0;
    while ((uint32_t(1) << uOrder) < uSize)
        ++uOrder;
    return uOrder;
}

// The partition layout for one impulse length (see LayoutPartitions).
struct Layout {
    // Partition lengths in taps, in impulse order. The first is the direct partition, which Run
    // applies to each chunk at once.
    std::vector<uint32_t> vSizes;
    // Number of distinct sizes from the second partition on, at least 1 even when there is no
    // second partition.
    uint32_t uLevels = 1;
    // Number of partitions of the largest size after the first one; they use the frequency-domain
    // delay line.
    uint32_t uTails = 0;
};

// Sizes run B, B, 2B, 4B and so on up to the largest, which then repeats until the length is
// covered. For orders 6 to 8 and 1000 taps this gives 64, 64, 128, 256, 256, 256: 1024 taps, three
// levels, three tails. Because the first B is repeated, a doubling partition of size A starts
// exactly at tap A, and the first tail starts at tap Pmax; Run relies on this to place its
// products.
void MakeLayout(uint32_t uLength, uint32_t uMinOrder, uint32_t uMaxOrder, Layout& layout)
{
    const uint32_t uB = uint32_t(1) << uMinOrder;
    layout.vSizes.clear();
    layout.vSizes.push_back(uB);
    layout.uLevels = 1;
    layout.uTails = 0;
    uint64_t uCovered = uB;
    uint32_t uSize = uB, uOrder = uMinOrder;
    while (uCovered < uLength) {
        layout.vSizes.push_back(uSize);
        uCovered += uSize;
        if (uOrder == uMaxOrder)
            ++layout.uTails;
        if (uCovered < uLength && uOrder < uMaxOrder) {
            ++uOrder;
            uSize = uint32_t(1) << uOrder;
            ++layout.uLevels;
        }
    }
}

// A partition of s taps is transformed at 2s points, which gives s + 1 complex bins or 2s + 2
// floats, padded per partition. The sum is for one filter.
uint32_t SpectrumFloats(const std::vector<uint32_t>& vSizes)
{
    uint32_t uTotal = 0;
    for (uint32_t s : vSizes)
        uTotal += static_cast<uint32_t>(Simd::PadFloats(2 * size_t(s) + 2));
    return uTotal;
}

// The whole-frame spectrum a layout adds to its partitions' (none without a
// tail). A padded Pmax spectrum holds its bins grouped, as the tail's do.
uint32_t HeadFloats(uint32_t uTails, uint32_t uPmax)
{
    return uTails ? static_cast<uint32_t>(Simd::PadFloats(2 * size_t(uPmax) + 2)) : 0;
}

} // namespace

PartConvNoLock::PartConvNoLock(uint32_t uLargestImpulseLength, uint32_t uInputs, uint32_t uFilters,
                               uint32_t uMinOrder, uint32_t uMaxOrder, ProcessingMemoryPool* pMemoryPool,
                               ProcessingFFTPool* pFFTPool, bool bUsePools)
    : m_uInputs(uInputs), m_uFilters(uFilters), m_pMemoryPool(pMemoryPool), m_pFFTPool(pFFTPool)
{
    // The largest transform has order max + 1.
    m_uMaxOrder = std::min(uMaxOrder, IPP::kMaxFFTOrder - 1);
    // Keeps B no larger than Pmax. When the two are equal there is a single size, and all
    // partitions after the first are tails.
    m_uMinOrder = std::min(uMinOrder, m_uMaxOrder);
    m_uB = uint32_t(1) << m_uMinOrder;
    m_uPmax = uint32_t(1) << m_uMaxOrder;

    // Capacity for the largest length, so that shorter or equal impulses
    // never allocate. Every layout is a prefix of a longer one.
    Layout largest;
    MakeLayout(uLargestImpulseLength, m_uMinOrder, m_uMaxOrder, largest);
    const uint32_t uHistory = m_uB << (largest.uLevels - 1);
    m_uReservedPartitions = largest.vSizes.size();
    m_uReservedSpectrumFloats = static_cast<size_t>(m_uFilters) *
                                (SpectrumFloats(largest.vSizes) + HeadFloats(largest.uTails, m_uPmax));
    m_impulse.m_vSizes.reserve(m_uReservedPartitions);
    m_impulse.m_vOffsets.reserve(m_uReservedPartitions);
    m_impulse.m_vSpectra.reserve(m_uReservedSpectrumFloats);
    m_vLevelPos.reserve(largest.uLevels);
    m_vHistory.reserve(static_cast<size_t>(m_uInputs) * uHistory);
    m_vDelayLine.reserve(static_cast<size_t>(m_uInputs) * largest.uTails * SlotFloats());
    if (largest.uTails)
        m_vTailAccum.reserve(static_cast<size_t>(m_uInputs) * m_uFilters * SlotFloats());
    m_vAccum.assign(static_cast<size_t>(m_uInputs) * m_uFilters * 2 * m_uPmax, 0.0f);
    // Two spectra per input: the block being gathered and the one before it. With B equal to Pmax
    // the second partition is a tail, so no block spectrum is needed.
    if (m_uB < m_uPmax)
        m_vBlockSpectra.assign(size_t(m_uInputs) * 2 * Simd::PadFloats(2 * size_t(m_uB) + 2), 0.0f);

    // Receives the inverse transforms in both memory modes, because the other time buffer often
    // holds the spectrum being inverted.
    m_vFrameTime.assign(2 * m_uPmax, 0.0f);
    // The pool counts in bytes: 8 Pmax for the time buffer plus 8 Pmax + 8 for the spectrum, the
    // two blocks Run holds at the same time.
    if (m_pMemoryPool) {
        m_pMemoryPool->Reserve(16 * m_uPmax + 8);
    } else {
        m_vScratchTime.assign(2 * m_uPmax, 0.0f);
        m_vScratchSpectrum.assign(2 * m_uPmax + 2, 0.0f);
    }

    m_bSetupsInFFTPool = bUsePools && m_pFFTPool;
    if (!m_bSetupsInFFTPool)
        m_pPrivateFFTPool = std::make_shared<Util::FFTPool>(String("PartConvNoLockLocalFFTPool"));
    // A partition of order k needs a transform of order k + 1, since it is zero-padded to twice
    // its length.
    for (uint32_t uOrder = m_uMinOrder + 1; uOrder <= m_uMaxOrder + 1; ++uOrder) {
        if (m_bSetupsInFFTPool)
            m_pFFTPool->Prepare(uOrder);
        else
            m_pPrivateFFTPool->Prepare(uOrder);
    }

    // Starts with a single tap of 1 for each filter, so the object passes its input through until
    // an impulse is set.
    const float fUnit = 1.0f;
    std::vector<const float*> vUnit(m_uFilters, &fUnit);
    LayoutPartitions(1, m_impulse);
    SizeState();
    ComputeImpulseSpectra(1, vUnit.data(), bUsePools);
    Reset();
}

PartConvNoLock::~PartConvNoLock() = default;

IPP::FFTState_Float* PartConvNoLock::GetPreparedSetup(uint32_t uOrder) const
{
    return m_bSetupsInFFTPool ? m_pFFTPool->Get(uOrder) : m_pPrivateFFTPool->Get(uOrder);
}

// Fills in the sizes, offsets and stride of an impulse but not its spectra. One filter's data lies
// in one piece: the partitions in order, then the whole-frame head if there are tails. Filter f
// therefore starts at f times the stride, and all filters share the offsets.
void PartConvNoLock::LayoutPartitions(uint32_t uLength, PreparedImpulse& impulse) const
{
    Layout layout;
    layout.vSizes.swap(impulse.m_vSizes); // reuse its capacity
    MakeLayout(uLength, m_uMinOrder, m_uMaxOrder, layout);
    impulse.m_vSizes.swap(layout.vSizes);
    impulse.m_uMinOrder = m_uMinOrder;
    impulse.m_uMaxOrder = m_uMaxOrder;
    impulse.m_uFilters = m_uFilters;
    impulse.m_uLength = uLength;
    impulse.m_uLevels = layout.uLevels;
    impulse.m_uTailCount = layout.uTails;

    impulse.m_vOffsets.resize(impulse.m_vSizes.size());
    uint32_t uOffset = 0;
    for (size_t p = 0; p < impulse.m_vSizes.size(); ++p) {
        impulse.m_vOffsets[p] = uOffset;
        uOffset += static_cast<uint32_t>(Simd::PadFloats(2 * size_t(impulse.m_vSizes[p]) + 2));
    }
    const uint32_t uHead = HeadFloats(impulse.m_uTailCount, m_uPmax);
    impulse.m_uHeadOffset = uHead ? uOffset : 0;
    uOffset += uHead;
    impulse.m_uSpectrumStride = uOffset;
    // Every float but the padding is written by the transforms.
    impulse.m_vSpectra.resize(static_cast<size_t>(m_uFilters) * uOffset);
}

// Fits the histories and sums to the layout in m_impulse but does not clear what they hold, so a
// Reset has to follow before any audio runs.
void PartConvNoLock::SizeState()
{
    const PreparedImpulse& impulse = m_impulse;
    m_vLevelPos.resize(impulse.m_uLevels);
    const bool bHistory = impulse.m_vSizes.size() > 1;
    m_uHistoryLength = bHistory ? m_uB << (impulse.m_uLevels - 1) : 0;
    m_vHistory.resize(static_cast<size_t>(m_uInputs) * m_uHistoryLength);
    // Only grows: Reset leaves the delay line as it is (unwritten slots are
    // skipped), so a new layout never clears it on the processing thread.
    const size_t uDelayFloats = static_cast<size_t>(m_uInputs) * impulse.m_uTailCount * SlotFloats();
    if (uDelayFloats > m_vDelayLine.size())
        m_vDelayLine.resize(uDelayFloats);
    m_vTailAccum.resize(
        impulse.m_uTailCount ? static_cast<size_t>(m_uInputs) * m_uFilters * SlotFloats() : 0);
}

// Cuts each filter's taps into partitions and stores their spectra in the layout already present
// in impulse. pTime needs room for 2 Pmax floats. With pSetups null the prepared set-ups are used,
// which processing uses too.
void PartConvNoLock::TransformPartitions(uint32_t uLength, const float* const* ppImpulses, PreparedImpulse& impulse,
                                         float* pTime, Util::FFTPool* pSetups) const
{
    // uCount taps from uFrom of every filter, zero-padded to 2 uSize, into
    // the spectra at uOffset.
    auto transform = [&](uint32_t uFrom, uint32_t uCount, uint32_t uSize, uint32_t uOffset, bool bGrouped) {
        const uint32_t uOrder = Log2(2 * uSize);
        IPP::FFTState_Float* pSetup = pSetups ? pSetups->Get(uOrder) : GetPreparedSetup(uOrder);
        for (uint32_t f = 0; f < m_uFilters; ++f) {
            float* pSpectrum = impulse.m_vSpectra.data() + static_cast<size_t>(f) * impulse.m_uSpectrumStride + uOffset;
            Zero(2 * uSize, pTime);
            if (uCount)
                Util::Copy<float>(uCount, ppImpulses[f] + uFrom, pTime);
            if (pSetup)
                IPP::FFTForward_Float(pTime, pSpectrum, pSetup, nullptr);
            else
                Zero(2 * uSize + 2, pSpectrum);
            // Every product goes through the unscaled inverse.
            Simd::ScaleInPlace(pSpectrum, 2 * uSize + 2, 1.0f / float(2 * uSize));
            if (bGrouped)
                GroupTailSpectrum(pSpectrum);
        }
    };
    // Tails are the last partitions. They are stored with their bins grouped, the form the
    // multiply kernel for the delay line expects.
    const size_t uFirstTail = impulse.m_vSizes.size() - impulse.m_uTailCount;
    uint32_t uDone = 0;
    for (size_t p = 0; p < impulse.m_vSizes.size(); ++p) {
        const uint32_t uSize = impulse.m_vSizes[p];
        // The last partition may reach past the impulse: with 1000 taps and 768 done, 232 are
        // copied and the other 24 of its 256 stay zero. A length of 0 copies nothing, so the
        // impulse pointers are not read.
        const uint32_t uCount = std::min(uSize, uLength - uDone);
        transform(uDone, uCount, uSize, impulse.m_vOffsets[p], p >= uFirstTail);
        uDone += uCount;
    }
    // The head covers the first Pmax taps as one partition. It duplicates what the smaller
    // partitions hold, and RunFrame uses it in their place.
    if (impulse.m_uTailCount)
        transform(0, std::min(m_uPmax, uLength), m_uPmax, impulse.m_uHeadOffset, true);
}

// Rewrites the spectra of m_impulse, whose layout must already match uLength. Both pools are
// needed for the first path; otherwise set-ups are built in a temporary pool, which costs time on
// each call.
void PartConvNoLock::ComputeImpulseSpectra(uint32_t uLength, const float* const* ppImpulses, bool bUsePools)
{
    if (bUsePools && m_pMemoryPool && m_pFFTPool) {
        // With the pools the set-ups are the ones prepared at construction.
        float* pTime = static_cast<float*>(m_pMemoryPool->Allocate(8 * m_uPmax));
        TransformPartitions(uLength, ppImpulses, m_impulse, pTime, nullptr);
        m_pMemoryPool->Release(pTime, 8 * m_uPmax);
        return;
    }
    std::unique_ptr<float[]> pHeap;
    float* pTime = m_vScratchTime.data();
    if (m_pMemoryPool) {
        pHeap.reset(new float[2 * m_uPmax]);
        pTime = pHeap.get();
    }
    Util::FFTPool tempPool(String("TempPartConvFFTPool"));
    // The head needs no set-up of its own: it exists only beside tails, which have the same
    // transform size.
    for (uint32_t s : m_impulse.m_vSizes)
        tempPool.Prepare(Log2(2 * s));
    TransformPartitions(uLength, ppImpulses, m_impulse, pTime, &tempPool);
}

// An equal length keeps the layout, so only the spectra are rewritten and the running state can
// survive. A different length changes the partitions that the histories and sums were built for,
// so the state is reset whatever bKeepState says.
void PartConvNoLock::SetImpulse(uint32_t uLength, const float* const* ppImpulses, bool bKeepState, bool bUsePools)
{
    if (uLength == m_impulse.m_uLength) {
        ComputeImpulseSpectra(uLength, ppImpulses, bUsePools);
        if (bKeepState)
            return;
    } else {
        LayoutPartitions(uLength, m_impulse);
        SizeState();
        ComputeImpulseSpectra(uLength, ppImpulses, bUsePools);
    }
    Reset();
}

// Builds a complete impulse in local storage and touches the result only at the end. It reserves
// room for the largest length because SwapImpulse makes these vectors the ones in use, and a later
// SetImpulse counts on their capacity.
void PartConvNoLock::PrepareImpulse(uint32_t uLength, const float* const* ppImpulses,
                                    PreparedImpulse& prepared) const
{
    PreparedImpulse impulse;
    impulse.m_vSizes.reserve(m_uReservedPartitions);
    impulse.m_vOffsets.reserve(m_uReservedPartitions);
    impulse.m_vSpectra.reserve(m_uReservedSpectrumFloats);
    LayoutPartitions(uLength, impulse);
    // Set-ups of its own: the constructor's carry scratch that Process uses.
    Util::FFTPool setups(String("TempPartConvFFTPool"));
    for (uint32_t s : impulse.m_vSizes)
        setups.Prepare(Log2(2 * s));
    std::vector<float> vTime(2 * m_uPmax);
    TransformPartitions(uLength, ppImpulses, impulse, vTime.data(), &setups);
    prepared = std::move(impulse);
}

// Exchanges the vectors' buffers without copying or allocating. All fields must move together,
// since offsets and stride describe the spectra beside them.
void PartConvNoLock::PreparedImpulse::Swap(PreparedImpulse& other)
{
    std::swap(m_uMinOrder, other.m_uMinOrder);
    std::swap(m_uMaxOrder, other.m_uMaxOrder);
    std::swap(m_uFilters, other.m_uFilters);
    std::swap(m_uLength, other.m_uLength);
    m_vSizes.swap(other.m_vSizes);
    m_vOffsets.swap(other.m_vOffsets);
    std::swap(m_uHeadOffset, other.m_uHeadOffset);
    std::swap(m_uSpectrumStride, other.m_uSpectrumStride);
    m_vSpectra.swap(other.m_vSpectra);
    std::swap(m_uLevels, other.m_uLevels);
    std::swap(m_uTailCount, other.m_uTailCount);
}

// Installs a prepared impulse and leaves the old one in prepared, so its memory is freed wherever
// the caller drops it. A different filter count or order range is refused before anything changes.
// With the state kept, products already summed still come from the old impulse and ring out.
bool PartConvNoLock::SwapImpulse(PreparedImpulse& prepared, bool bKeepState)
{
    if (prepared.m_uFilters != m_uFilters || prepared.m_uMinOrder != m_uMinOrder ||
        prepared.m_uMaxOrder != m_uMaxOrder)
        return false;
    // Compared before the swap, which exchanges the two lengths.
    const bool bSameLength = prepared.m_uLength == m_impulse.m_uLength;
    m_impulse.Swap(prepared);
    if (bSameLength && bKeepState)
        return true;
    if (!bSameLength)
        SizeState();
    Reset();
    return true;
}

// Returns to a frame start with silence behind it. Zeroed tail sums matter beyond silence: the
// chunked path adds to them without clearing them first.
void PartConvNoLock::Reset()
{
    std::fill(m_vHistory.begin(), m_vHistory.end(), 0.0f);
    std::fill(m_vAccum.begin(), m_vAccum.end(), 0.0f);
    // The delay line is not cleared: its slots count as silence until written.
    std::fill(m_vTailAccum.begin(), m_vTailAccum.end(), 0.0f);
    m_uTailPending = 0;
    m_uFilledSlots = 0;
    m_uWritePos = 0;
    m_uOutPos = 0;
    m_uAccBase = 0;
    m_uRing = 0;
    m_uTailProgress = 0;
    std::fill(m_vLevelPos.begin(), m_vLevelPos.end(), 0);
    // The block slot index may keep its value: with nothing pending, the previous slot is not read
    // before a finished block has filled it.
    m_bBlockSpectrum = false;
    m_uPendingFilters = 0;
}

// Adds samples at a distance uAt from the current output block, wrapping once at the end of the
// ring. With Pmax 256, base 448 and 256 samples, 64 go to the end and 192 to the front. uCount may
// be at most 2 Pmax, the ring's length.
void PartConvNoLock::AddToAccumulator(float* pAcc, uint32_t uAt, uint32_t uCount, const float* pSource) const
{
    const uint32_t uLength = 2 * m_uPmax;
    const uint32_t uStart = (m_uAccBase + uAt) & (uLength - 1);
    const uint32_t uFirst = std::min(uCount, uLength - uStart);
    VecMath::Add(uFirst, pSource, pAcc + uStart);
    if (uCount > uFirst)
        VecMath::Add(uCount - uFirst, pSource + uFirst, pAcc);
}

// Adds the products of tail steps uFirst to uLast, counted from the oldest frame, to each input's
// and filter's sum. Step U pairs the newest frame with the first tail partition, and step 1 the
// oldest frame with the last one. An empty range with bAdd set changes nothing.
void PartConvNoLock::AccumulateTail(uint32_t uFirst, uint32_t uLast, uint32_t uFilters, bool bAdd)
{
    const uint32_t uPartitions = static_cast<uint32_t>(m_impulse.m_vSizes.size());
    // Pairs go to the kernel in batches, so that each batch passes over the
    // accumulator once.
    constexpr uint32_t kBatch = 16;
    const float* ppSlots[kBatch];
    const float* ppSpectra[kBatch];
    for (uint32_t ch = 0; ch < m_uInputs; ++ch)
        for (uint32_t f = 0; f < uFilters; ++f) {
            float* pAcc = TailAccumulator(ch, f);
            bool bAddBatch = bAdd;
            uint32_t uPairs = 0;
            for (uint32_t j = uFirst; j <= uLast; ++j) {
                // With three tails and the ring at 1, steps 1, 2 and 3 read slots 2, 0 and 1, so
                // the slot at the ring position comes last.
                const uint32_t uSlot = (m_uRing + j) % m_impulse.m_uTailCount;
                if (uSlot >= m_uFilledSlots)
                    continue; // not written since the reset: silence
                ppSlots[uPairs] = DelaySlot(ch, uSlot);
                ppSpectra[uPairs] = Spectrum(f, uPartitions - j);
                if (++uPairs == kBatch) {
                    Simd::GroupedMultiplyAccumulate(TailGroups(), uPairs, ppSlots, ppSpectra, pAcc, bAddBatch);
                    bAddBatch = true;
                    uPairs = 0;
                }
            }
            // Without a pair at all a fresh sum is still written (as zeros).
            if (uPairs || !bAddBatch)
                Simd::GroupedMultiplyAccumulate(TailGroups(), uPairs, ppSlots, ppSpectra, pAcc, bAddBatch);
        }
}

// Regroups a Pmax spectrum in place. The buffer must hold the whole last group, which can reach
// past the 2 Pmax + 2 floats of the transform.
void PartConvNoLock::GroupTailSpectrum(float* pSpectrum) const
{
    // The bins past Pmax in the last group are zero, so that their lanes
    // never carry stale values through the sums.
    const uint32_t uFloats = 2 * m_uPmax + 2;
    Zero(2 * Simd::kGroupBins * TailGroups() - uFloats, pSpectrum + uFloats);
    Simd::InterleavedToGrouped(TailGroups(), pSpectrum);
}

// Leaves the time signal in m_vFrameTime and the sum in interleaved order, no longer fit for
// adding grouped products. Each caller therefore zeroes or rewrites the sum afterwards.
void PartConvNoLock::InverseTail(uint32_t uChannel, uint32_t uFilter, IPP::FFTState_Float* pSetup)
{
    float* pSum = TailAccumulator(uChannel, uFilter);
    Simd::GroupedToInterleaved(TailGroups(), pSum);
    IPP::FFTInverseUnscaled_Float(pSum, m_vFrameTime.data(), pSetup);
}

// Gives the owed first-level products an inverse transform of their own, for filters from uFirst
// on. It must run at the start of a B-block, where these products begin, and after Run has filled
// m_pSetups. pTime is overwritten.
void PartConvNoLock::AddPendingFirstLevel(uint32_t uFirst, float* pTime)
{
    const uint32_t B = m_uB;
    IPP::FFTState_Float* pDirect = m_pSetups[m_uMinOrder + 1];
    // The slot index was flipped when the block finished, so the finished block is in the other
    // slot.
    const uint32_t uPrev = m_uBlockSlot ^ 1;
    for (uint32_t ch = 0; ch < m_uInputs; ++ch)
        for (uint32_t f = uFirst; f < m_uPendingFilters; ++f) {
            Simd::ComplexMultiply(B + 1, Spectrum(f, 1), BlockSpectrum(ch, uPrev), pTime);
            IPP::FFTInverseUnscaled_Float(pTime, m_vFrameTime.data(), pDirect);
            AddToAccumulator(Accumulator(ch, f), 0, 2 * B, m_vFrameTime.data());
        }
}

// Processes Pmax samples with one forward transform per input and one inverse per input and
// filter. It needs a frame start, with both positions at 0. The sample history is left alone
// because the head covers the first Pmax taps of this frame entirely, so the smaller levels owe
// nothing for it.
void PartConvNoLock::RunFrame(uint32_t o, const float* const* const* pppIn, float* const* const* pppOut,
                              uint32_t uFilters, float* pTime)
{
    const uint32_t P = m_uPmax;
    const uint32_t U = m_impulse.m_uTailCount;
    IPP::FFTState_Float* pSetup = m_pSetups[m_uMaxOrder + 1];
    // Sums of filters that do not run this time would be dropped when the pending count is lowered
    // below, so they go into the accumulators first.
    if (m_uTailPending > uFilters)
        FlushPendingTail();
    // The owed products begin at this frame's first sample, so they have to be in the accumulators
    // before the output is formed.
    if (m_uPendingFilters) {
        AddPendingFirstLevel(0, pTime);
        m_uPendingFilters = 0;
    }
    m_bBlockSpectrum = false;

    // The frame's spectrum goes straight into its delay-line slot; the whole
    // input is read before any output row (which may be an input row) is
    // written.
    for (uint32_t ch = 0; ch < m_uInputs; ++ch) {
        // Out of place: FFTW's in-place real plans cost more.
        float* pTime = m_vFrameTime.data();
        Util::Copy<float>(P, pppIn[0][ch] + o, pTime);
        Zero(P, pTime + P);
        float* pSlot = DelaySlot(ch, m_uRing);
        IPP::FFTForward_Float(pTime, pSlot, pSetup, nullptr);
        GroupTailSpectrum(pSlot);
    }
    m_uFilledSlots = std::max(m_uFilledSlots, m_uRing + 1);

    // A frame's start is a multiple of Pmax in the accumulator (it advances
    // by B-blocks from 0 after every reset), so the frame lies in one piece.
    const uint32_t uNext = (m_uAccBase + P) & (2 * P - 1);
    for (uint32_t ch = 0; ch < m_uInputs; ++ch)
        for (uint32_t f = 0; f < uFilters; ++f) {
            // The head product joins the tail sum waiting for this frame, so one inverse serves
            // both. For a filter without a waiting sum the product starts a fresh one.
            const float* pSlot = DelaySlot(ch, m_uRing);
            const float* pHead = HeadSpectrum(f);
            Simd::GroupedMultiplyAccumulate(TailGroups(), 1, &pSlot, &pHead, TailAccumulator(ch, f),
                                            f < m_uTailPending);
            InverseTail(ch, f, pSetup);
            float* pAcc = Accumulator(ch, f);
            Simd::OverlapAdd(P, m_vFrameTime.data(), pAcc + m_uAccBase, pAcc + uNext, pppOut[f][ch] + o);
        }
    m_uAccBase = uNext;

    // The next frame's tail sum, all of it now (over the sums just used):
    // it waits for that frame's product.
    AccumulateTail(1, U, uFilters, false);
    m_uTailPending = uFilters;
    m_uRing = (m_uRing + 1) % U;
    m_uTailProgress = 0;
}

// Moves the tail sums into the accumulators at the current block and zeroes them for the next
// frame. It must be called at a frame start, after the accumulator base has advanced.
void PartConvNoLock::AddTailSums(uint32_t uFilters)
{
    IPP::FFTState_Float* pSetup = m_pSetups[m_uMaxOrder + 1];
    for (uint32_t ch = 0; ch < m_uInputs; ++ch)
        for (uint32_t f = 0; f < uFilters; ++f) {
            if (pSetup) {
                InverseTail(ch, f, pSetup);
                AddToAccumulator(Accumulator(ch, f), 0, 2 * m_uPmax, m_vFrameTime.data());
            }
            // Also done without a set-up, so that old sums cannot leak into the next frame.
            Zero(2 * m_uPmax + 2, TailAccumulator(ch, f));
        }
}

// Hands over from whole frames to chunks: the waiting sums become ordinary accumulator content,
// and the zeroed sums are what the chunked path starts from.
void PartConvNoLock::FlushPendingTail()
{
    AddTailSums(m_uTailPending);
    m_uTailPending = 0;
}

void PartConvNoLock::Process(uint32_t uFrames, const float* const* const* pppIn, float* const* const* pppOut)
{
    Run(uFrames, pppIn, pppOut, m_uFilters);
}

// Works through the input in whole frames where it can and in chunks elsewhere. With B 64, Pmax
// 256 and 1000 samples from a frame start, it runs three frames, then chunks of 64, 64, 64 and 40.
// The next call completes that block with at most 24 samples.
void PartConvNoLock::Run(uint32_t uFrames, const float* const* const* pppIn, float* const* const* pppOut,
                         uint32_t uFilters)
{
    if (!uFrames || !m_uInputs || !uFilters)
        return;

    float* pTime;
    float* pSpectrum;
    if (m_pMemoryPool) {
        pTime = static_cast<float*>(m_pMemoryPool->Allocate(8 * m_uPmax));
        pSpectrum = static_cast<float*>(m_pMemoryPool->Allocate(8 * m_uPmax + 8));
    } else {
        pTime = m_vScratchTime.data();
        pSpectrum = m_vScratchSpectrum.data();
    }
    // Stored in members because the helpers called below read them from there.
    for (uint32_t uOrder = m_uMinOrder + 1; uOrder <= m_uMaxOrder + 1; ++uOrder)
        m_pSetups[uOrder] = GetPreparedSetup(uOrder);

    const uint32_t B = m_uB;
    const uint32_t uPartitions = static_cast<uint32_t>(m_impulse.m_vSizes.size());
    const bool bHistory = uPartitions > 1;
    IPP::FFTState_Float* pDirect = m_pSetups[m_uMinOrder + 1];
    // The first level (partition 1, of size B) shares the direct transform.
    const bool bFuse = bHistory && m_uB < m_uPmax;

    // Whole frames run as one uniform partition; the frame position is the
    // history's, which every level has consumed at a frame's start.
    const bool bFrames = m_impulse.m_uTailCount && m_pSetups[m_uMaxOrder + 1];

    uint32_t o = 0;
    while (o < uFrames) {
        if (bFrames && m_uOutPos == 0 && m_uWritePos == 0 && uFrames - o >= m_uPmax) {
            RunFrame(o, pppIn, pppOut, uFilters, pTime);
            o += m_uPmax;
            continue;
        }
        // A chunk cannot use a waiting tail sum the way RunFrame does, and the position is still
        // the frame start that the sum belongs to.
        if (m_uTailPending)
            FlushPendingTail();

        // No chunk crosses the end of a B-block.
        const uint32_t c = std::min(uFrames - o, B - m_uOutPos);

        // Copied before any output is written, since an output row may be the input row.
        if (bHistory) {
            for (uint32_t ch = 0; ch < m_uInputs; ++ch)
                Util::Copy<float>(c, pppIn[0][ch] + o,
                                  m_vHistory.data() + static_cast<size_t>(ch) * m_uHistoryLength + m_uWritePos);
            m_uWritePos += c;
        }

        const uint32_t w = m_uOutPos;
        // The previous block's first-level product joins the direct product
        // of this block's first chunk (both start at its first sample). Each
        // chunk is transformed at its place in the B-block, so that the
        // chunks' direct spectra sum to the block's, which the first level
        // takes instead of a transform of its own.
        const bool bKeep = bFuse && pDirect;
        if (w == 0)
            m_bBlockSpectrum = false;
        // Owed products of filters that run now are merged below; those of the remaining filters
        // get their own inverse.
        const uint32_t uFused = w == 0 ? std::min(m_uPendingFilters, uFilters) : 0;
        if (m_uPendingFilters > uFused)
            AddPendingFirstLevel(uFused, pTime);
        for (uint32_t ch = 0; ch < m_uInputs; ++ch)
            for (uint32_t f = 0; f < uFilters; ++f) {
                float* pAcc = Accumulator(ch, f);
                if (pDirect) {
                    // For B 64, w 40 and 24 samples, this makes 40 zeros, the samples, then 64
                    // zeros. The second half stays empty, so the product with B taps fits the 2B
                    // points without wrapping round.
                    Zero(w, pTime);
                    // The direct partition reads row f, while the history and whole frames read
                    // row 0. The rows of all filters must therefore carry the same samples for the
                    // partitions to fit together.
                    Util::Copy<float>(c, pppIn[f][ch] + o, pTime + w);
                    Zero(2 * B - w - c, pTime + w + c);
                    // The first chunk writes its spectrum into the slot instead of adding, which
                    // also discards the slot's older content.
                    if (bKeep && f == 0 && w == 0) {
                        float* pKept = BlockSpectrum(ch, m_uBlockSlot);
                        IPP::FFTForward_Float(pTime, pKept, pDirect, nullptr);
                        Simd::ComplexMultiply(B + 1, Spectrum(f, 0), pKept, pSpectrum);
                    } else {
                        IPP::FFTForward_Float(pTime, pSpectrum, pDirect, nullptr);
                        // Has to precede the multiplication below, which overwrites pSpectrum.
                        if (bKeep && f == 0)
                            VecMath::Add(2 * B + 2, pSpectrum, BlockSpectrum(ch, m_uBlockSlot));
                        Simd::ComplexMultiply(B + 1, Spectrum(f, 0), pSpectrum, pSpectrum);
                    }
                    if (f < uFused)
                        Simd::ComplexMultiplyAccumulate(B + 1, BlockSpectrum(ch, m_uBlockSlot ^ 1), Spectrum(f, 1),
                                                        pSpectrum);
                    IPP::FFTInverseUnscaled_Float(pSpectrum, pTime, pDirect);
                    // The product spans the chunk's place to at most 2B.
                    AddToAccumulator(pAcc, 0, 2 * B, pTime);
                }
                // The chunk stays inside one B-block and the base is a multiple of B, so this copy
                // does not wrap. Writing here means an output row may share memory with its own
                // input row, but not with a row that these loops read later.
                const uint32_t uStart = (m_uAccBase + w) & (2 * m_uPmax - 1);
                Util::Copy<float>(c, pAcc + uStart, pppOut[f][ch] + o);
            }
        m_uPendingFilters = 0;
        if (bKeep && w + c == B)
            m_bBlockSpectrum = true;

        m_uOutPos += c;
        // The base advances before the levels below run, because their products begin at the next
        // block's first sample.
        if (m_uOutPos == B) {
            // The finished block's samples leave the accumulators.
            for (uint32_t ch = 0; ch < m_uInputs; ++ch)
                for (uint32_t f = 0; f < uFilters; ++f)
                    Zero(B, Accumulator(ch, f) + m_uAccBase);
            m_uAccBase = (m_uAccBase + B) & (2 * m_uPmax - 1);
            m_uOutPos = 0;
        }

        if (bHistory) {
            for (uint32_t l = 0; l < m_impulse.m_uLevels; ++l) {
                const uint32_t A = B << l;
                if (A == m_uPmax)
                    break; // the tail, below
                uint32_t& q = m_vLevelPos[l];
                // A level runs once it has A unread samples. With B 64 and a history of 256, the
                // level of 128 runs at write positions 128 and 256. The first test also keeps the
                // unsigned difference from wrapping.
                if (m_uWritePos <= q || m_uWritePos - q < A)
                    continue;
                // This partition starts at tap A and its A input samples have just ended, so its
                // product starts exactly at the accumulator base, hence the offset 0 below.
                const uint32_t uPartition = l + 1;
                IPP::FFTState_Float* pSetup = m_pSetups[m_uMinOrder + l + 1];
                if (l == 0 && pSetup) {
                    // Owed to the next block's first chunk.
                    if (!m_bBlockSpectrum)
                        for (uint32_t ch = 0; ch < m_uInputs; ++ch) {
                            Util::Copy<float>(A, m_vHistory.data() + static_cast<size_t>(ch) * m_uHistoryLength + q,
                                              pTime);
                            Zero(A, pTime + A);
                            IPP::FFTForward_Float(pTime, BlockSpectrum(ch, m_uBlockSlot), pSetup, nullptr);
                        }
                    m_uPendingFilters = uFilters;
                    m_uBlockSlot ^= 1;
                    m_bBlockSpectrum = false;
                } else if (pSetup) {
                    for (uint32_t ch = 0; ch < m_uInputs; ++ch) {
                        Util::Copy<float>(A, m_vHistory.data() + static_cast<size_t>(ch) * m_uHistoryLength + q,
                                          pTime);
                        Zero(A, pTime + A);
                        IPP::FFTForward_Float(pTime, pSpectrum, pSetup, nullptr);
                        // One forward transform serves all filters, so the product goes to pTime
                        // and pSpectrum stays intact for the next filter.
                        for (uint32_t f = 0; f < uFilters; ++f) {
                            // 2A + 2 <= 2 Pmax floats: the product fits the time array.
                            Simd::ComplexMultiply(A + 1, Spectrum(f, uPartition), pSpectrum, pTime);
                            IPP::FFTInverseUnscaled_Float(pTime, m_vFrameTime.data(), pSetup);
                            AddToAccumulator(Accumulator(ch, f), 0, 2 * A, m_vFrameTime.data());
                        }
                    }
                }
                // Each size divides the history length, so a position reaches the end exactly and
                // returns to 0, as the write position does.
                q += A;
                if (q >= m_uHistoryLength)
                    q -= m_uHistoryLength;
            }

            if (m_impulse.m_uTailCount) {
                IPP::FFTState_Float* pSetup = m_pSetups[m_uMaxOrder + 1];
                const uint32_t U = m_impulse.m_uTailCount;
                // A full history is one complete frame. Its spectrum replaces the oldest one in
                // the ring, whose last use was in the steps already summed or, with a single tail,
                // in the frame before.
                if (m_uWritePos >= m_uHistoryLength) {
                    for (uint32_t ch = 0; ch < m_uInputs; ++ch) {
                        Util::Copy<float>(m_uPmax, m_vHistory.data() + static_cast<size_t>(ch) * m_uHistoryLength,
                                          pTime);
                        Zero(m_uPmax, pTime + m_uPmax);
                        if (pSetup) {
                            IPP::FFTForward_Float(pTime, DelaySlot(ch, m_uRing), pSetup, nullptr);
                            GroupTailSpectrum(DelaySlot(ch, m_uRing));
                        } else {
                            Zero(2 * m_uPmax + 2, DelaySlot(ch, m_uRing));
                        }
                    }
                    // Slots are written in order from 0 after a reset.
                    m_uFilledSlots = std::max(m_uFilledSlots, m_uRing + 1);
                    // Completes the steps that were not spread over earlier chunks, among them the
                    // one that needs the frame just transformed.
                    AccumulateTail(m_uTailProgress + 1, U, uFilters, true);
                    AddTailSums(uFilters);
                    m_uRing = (m_uRing + 1) % U;
                    m_uTailProgress = 0;
                } else {
                    // Spreads the tail products over the frame instead of leaving them all to its
                    // last chunk. With four tails and Pmax 256, position 64 gives e = 0 and step
                    // 1, 128 adds step 2, and 192 adds step 3.
                    const float fPart = static_cast<float>(m_uWritePos) / static_cast<float>(m_uPmax);
                    int32_t e = static_cast<int32_t>(static_cast<float>(U) * fPart - 1.0f);
                    // Holds back the last step, whose frame is still being gathered. With a single
                    // tail e becomes -1 and nothing is summed early.
                    e = std::min(e, static_cast<int32_t>(U) - 2);
                    if (e + 1 > static_cast<int32_t>(m_uTailProgress)) {
                        AccumulateTail(m_uTailProgress + 1, static_cast<uint32_t>(e + 1), uFilters, true);
                        m_uTailProgress = static_cast<uint32_t>(e + 1);
                    }
                }
            }

            // Wraps only now, because the levels and the tail above recognise a full history by
            // the unwrapped position.
            if (m_uWritePos >= m_uHistoryLength)
                m_uWritePos -= m_uHistoryLength;
        }
        o += c;
    }

    if (m_pMemoryPool) {
        m_pMemoryPool->Release(pSpectrum, 8 * m_uPmax + 8);
        m_pMemoryPool->Release(pTime, 8 * m_uPmax);
    }
}

// Runs the first filter alone, through one-element row tables. Without filters the count is 0 and
// Run returns at once, leaving the output unwritten.
void PartConvNoLock::Process(uint32_t uFrames, const float* const* ppIn, float* const* ppOut)
{
    const float* const* pppIn[1] = {ppIn};
    float* const* pppOut[1] = {ppOut};
    Run(uFrames, pppIn, pppOut, std::min<uint32_t>(m_uFilters, 1));
}

// Each filter has its own buffers, which hold the input on entry and that filter's output on
// return. All of them must be filled with the same input beforehand.
void PartConvNoLock::ProcessInPlace(uint32_t uFrames, float* const* const* pppBuffers)
{
    Run(uFrames, pppBuffers, pppBuffers, m_uFilters);
}

} // namespace DSP
