/*
 * Carries meter values from the processing side to UI readers without locks. The Track and Update
 * methods keep plain running values and publish them through atomics. A reader gets an index from
 * one of the Add methods and passes it to the matching Take methods; each reader has its own
 * slots, so one reader's take does not use up another's news. The gain curve is the exception,
 * with one buffer and one flag for everybody. Gains rest at 1.0 (unity) and levels at 0.0.
 */
#include "dsp/dynamics/DynamicsMeterTaps.h"

#include <cmath>

namespace DSP {
namespace Dynamics {

DynamicsMeterTaps::DynamicsMeterTaps(uint32_t uMaxBlock, int32_t nHoldSamples, float fHoldRelease)
    : m_uMaxBlock(uMaxBlock),
      m_nHoldSamples(nHoldSamples),
      m_fHoldRelease(fHoldRelease),
      m_GainCurve(new std::atomic<float>[uMaxBlock])
{
    for (uint32_t i = 0; i < m_uMaxBlock; ++i)
        m_GainCurve[i].store(1.0f, std::memory_order_relaxed);
    for (uint32_t r = 0; r < kMaxReaders; ++r)
        m_BlockGainSlots[r].m_fValue.store(1.0f, std::memory_order_relaxed);
}

bool DynamicsMeterTaps::StoreIfMoreExtreme(std::atomic<float>& value, float g)
{
    // The UI side may put the value back to its rest at any moment: retry on a clash.
    float h = value.load(std::memory_order_relaxed);
    // A failed exchange reloads h, so the test runs again on the current value and a less extreme
    // g never overwrites a stronger one.
    while (IsMoreExtremeSlot(g, h))
        if (value.compare_exchange_weak(h, g, std::memory_order_relaxed))
            return true;
    return false;
}

void DynamicsMeterTaps::SetAll(Slot* pSlots, uint32_t uCount, float fValue)
{
    for (uint32_t r = 0; r < uCount; ++r) {
        // Value before flag: the release store pairs with the acquire exchange in the Take
        // methods, so a reader that sees the flag also sees this value or a later one.
        pSlots[r].m_fValue.store(fValue, std::memory_order_relaxed);
        pSlots[r].m_bNew.store(true, std::memory_order_release);
    }
}

void DynamicsMeterTaps::Reset()
{
    m_fCompLevelMeter = 0.0f;
    m_fGateLevelMeter = 0.0f;
    const uint32_t uLevelReaders = m_uLevelReaders.load(std::memory_order_acquire);
    SetAll(m_CompLevelSlots, uLevelReaders, 0.0f);
    SetAll(m_GateLevelSlots, uLevelReaders, 0.0f);
    m_fBlockGain = 1.0f;
    SetAll(m_BlockGainSlots, m_uBlockGainReaders.load(std::memory_order_acquire), 1.0f);
    for (uint32_t i = 0; i < m_uMaxBlock; ++i)
        m_GainCurve[i].store(1.0f, std::memory_order_relaxed);
    m_bGainCurveNew.store(true, std::memory_order_release);
    m_fHeldGain = 1.0f;
    m_fPublishedHeldGain.store(1.0f, std::memory_order_relaxed);
    m_uHoldCounter = 0;
    // The 0.0 here is only a filler: TakePeakHoldGain uses just the flag of these slots and reads
    // the gain from m_fPublishedHeldGain.
    SetAll(m_HeldGainSlots, m_uPeakHoldReaders.load(std::memory_order_acquire), 0.0f);
}

void DynamicsMeterTaps::TrackHeldGain(float g)
{
    bool bChanged = false;
    if (IsMoreExtreme(g, m_fHeldGain)) {
        m_fHeldGain = g;
        m_uHoldCounter = 1;
        bChanged = true;
    } else {
        // A counter of 0 means releasing, anything else holding. With m_nHoldSamples = 3, a new
        // extreme sets 1, the next two calls count to 2 and 3, and the third reaches 4, clears the
        // counter and takes the first release step in that same call.
        if (m_uHoldCounter != 0 && ++m_uHoldCounter > uint32_t(m_nHoldSamples))
            m_uHoldCounter = 0;
        // Within 0.001 of unity the release stops, so an idle meter no longer flags its readers.
        if (m_uHoldCounter == 0 && std::fabs(m_fHeldGain - 1.0f) > 0.001f) {
            m_fHeldGain += (1.0f - m_fHeldGain) * m_fHoldRelease;
            bChanged = true;
        }
    }
    if (bChanged) {
        m_fPublishedHeldGain.store(m_fHeldGain, std::memory_order_relaxed);
        SetAll(m_HeldGainSlots, m_uPeakHoldReaders.load(std::memory_order_acquire), 0.0f);
    }
}

void DynamicsMeterTaps::TrackGainCurve(uint32_t i, float g)
{
    if (i >= m_uMaxBlock)
        return;
    // The store has to stay the left operand, or index 0 would skip it. Index 0 raises the flag
    // even when no entry changed.
    if (StoreIfMoreExtreme(m_GainCurve[i], g) || i == 0)
        m_bGainCurveNew.store(true, std::memory_order_release);
}

void DynamicsMeterTaps::UpdateBlockGain(float lo, float hi, uint32_t n, float fSampleRate)
{
    // Turns a 0.05 s time constant into a per-block factor. At 48000 Hz and n = 480 there are 100
    // blocks per second, so e = exp(-1/5), about 0.82, and the meter covers about 18% of the
    // remaining distance per block.
    const float e = std::exp(-1.0f / ((fSampleRate / float(n)) * 0.05f));
    // New extremes are taken at once, and only the way back is smoothed. From 0.5 with lo = 0.8
    // and hi = 1.0, the last branch moves to about 0.55 under the factor above.
    if (lo <= 1.0f && lo < m_fBlockGain)
        m_fBlockGain = lo;
    else if (hi > 1.0f && hi > m_fBlockGain)
        m_fBlockGain = hi;
    else if (std::fabs(m_fBlockGain - 1.0f) > 0.0001f)
        m_fBlockGain += ((lo <= 1.0f ? lo : hi) - m_fBlockGain) * (1.0f - e);
    const uint32_t uReaders = m_uBlockGainReaders.load(std::memory_order_acquire);
    for (uint32_t r = 0; r < uReaders; ++r) {
        Slot& slot = m_BlockGainSlots[r];
        // The slot gathers the extreme since its reader's last take, so a reader polling more
        // slowly than blocks arrive still gets the peak.
        if (StoreIfMoreExtreme(slot.m_fValue, m_fBlockGain))
            slot.m_bNew.store(true, std::memory_order_release);
    }
}

void DynamicsMeterTaps::UpdateLevels(float fCompLevel, float fGateLevel, uint32_t n, float fSampleRate)
{
    const float e = std::exp(-1.0f / ((fSampleRate / float(n)) * 0.1f));
    auto fall = [e](float& fMeter, float fLevel) {
        if (fLevel > fMeter)
            fMeter = fLevel;
        else {
            fMeter += (fLevel - fMeter) * (1.0f - e);
            // Ends the exponential tail, which would otherwise keep shrinking towards denormal
            // floats during silence.
            if (fMeter < 1e-12f)
                fMeter = 0.0f;
        }
    };
    fall(m_fCompLevelMeter, fCompLevel);
    fall(m_fGateLevelMeter, fGateLevel);
    const uint32_t uReaders = m_uLevelReaders.load(std::memory_order_acquire);
    // Unlike block gain, levels overwrite the slot, so a reader gets the latest meter value; its
    // slow fall keeps short peaks visible.
    SetAll(m_CompLevelSlots, uReaders, m_fCompLevelMeter);
    SetAll(m_GateLevelSlots, uReaders, m_fGateLevelMeter);
}

// Picks the lowest freed slot, else the next unused index; kMaxReaders means full. A mask of
// 0b0110 gives slot 1 and leaves 0b0100. The mask is not atomic, so adding and removing readers
// must stay on one thread.
uint32_t DynamicsMeterTaps::Claim(const std::atomic<uint32_t>& count, uint32_t& uFree)
{
    if (uFree != 0) {
        uint32_t r = 0;
        while (!(uFree & (1u << r)))
            ++r;
        uFree &= ~(1u << r);
        return r;
    }
    const uint32_t r = count.load(std::memory_order_relaxed);
    return r >= kMaxReaders ? kMaxReaders : r;
}

void DynamicsMeterTaps::Arm(Slot& slot, float fValue)
{
    // The raised flag makes a reader's first take report the rest value as new.
    slot.m_fValue.store(fValue, std::memory_order_relaxed);
    slot.m_bNew.store(true, std::memory_order_relaxed);
}

uint32_t DynamicsMeterTaps::Publish(std::atomic<uint32_t>& count, uint32_t r)
{
    // The processing side sees a new slot only once the count includes it.
    if (r < kMaxReaders && r == count.load(std::memory_order_relaxed))
        count.store(r + 1, std::memory_order_release);
    return r;
}

// The count never shrinks, so a freed slot is still written until it is reused. The kMaxReaders of
// a failed add is ignored here. An index must not be released again once another reader may have
// claimed it.
void DynamicsMeterTaps::Release(const std::atomic<uint32_t>& count, uint32_t& uFree, uint32_t uReader)
{
    if (uReader < count.load(std::memory_order_relaxed))
        uFree |= 1u << uReader;
}

uint32_t DynamicsMeterTaps::AddLevelReader()
{
    // One index covers both the compressor and the gate slot.
    const uint32_t r = Claim(m_uLevelReaders, m_uFreeLevelSlots);
    if (r >= kMaxReaders)
        return kMaxReaders;
    Arm(m_CompLevelSlots[r], 0.0f);
    Arm(m_GateLevelSlots[r], 0.0f);
    return Publish(m_uLevelReaders, r);
}

uint32_t DynamicsMeterTaps::AddBlockGainReader()
{
    const uint32_t r = Claim(m_uBlockGainReaders, m_uFreeBlockGainSlots);
    if (r >= kMaxReaders)
        return kMaxReaders;
    Arm(m_BlockGainSlots[r], 1.0f);
    return Publish(m_uBlockGainReaders, r);
}

uint32_t DynamicsMeterTaps::AddPeakHoldReader()
{
    const uint32_t r = Claim(m_uPeakHoldReaders, m_uFreePeakHoldSlots);
    if (r >= kMaxReaders)
        return kMaxReaders;
    Arm(m_HeldGainSlots[r], 0.0f);
    return Publish(m_uPeakHoldReaders, r);
}

void DynamicsMeterTaps::RemoveLevelReader(uint32_t uReader) { Release(m_uLevelReaders, m_uFreeLevelSlots, uReader); }

void DynamicsMeterTaps::RemoveBlockGainReader(uint32_t uReader)
{
    Release(m_uBlockGainReaders, m_uFreeBlockGainSlots, uReader);
}

void DynamicsMeterTaps::RemovePeakHoldReader(uint32_t uReader)
{
    Release(m_uPeakHoldReaders, m_uFreePeakHoldSlots, uReader);
}

bool DynamicsMeterTaps::Take(Slot& slot, float fRest, float& fValue)
{
    // The flag first: a value written after it is flagged again for the next take.
    const bool bNew = slot.m_bNew.exchange(false, std::memory_order_acq_rel);
    // Putting the rest value back starts a new gathering period. fValue is written even when the
    // result is false: a second take with no update in between yields fRest.
    fValue = slot.m_fValue.exchange(fRest, std::memory_order_relaxed);
    return bNew;
}

bool DynamicsMeterTaps::TakeCompLevel(float& fValue, uint32_t uReader)
{
    // An index outside the count, including the one from a failed add, leaves fValue untouched.
    if (uReader >= m_uLevelReaders.load(std::memory_order_acquire))
        return false;
    return Take(m_CompLevelSlots[uReader], 0.0f, fValue);
}

bool DynamicsMeterTaps::TakeGateLevel(float& fValue, uint32_t uReader)
{
    if (uReader >= m_uLevelReaders.load(std::memory_order_acquire))
        return false;
    return Take(m_GateLevelSlots[uReader], 0.0f, fValue);
}

bool DynamicsMeterTaps::TakeBlockGain(float& fValue, uint32_t uReader)
{
    if (uReader >= m_uBlockGainReaders.load(std::memory_order_acquire))
        return false;
    return Take(m_BlockGainSlots[uReader], 1.0f, fValue);
}

bool DynamicsMeterTaps::TakePeakHoldGain(float& fValue, uint32_t uReader)
{
    if (uReader >= m_uPeakHoldReaders.load(std::memory_order_acquire))
        return false;
    const bool bNew = m_HeldGainSlots[uReader].m_bNew.exchange(false, std::memory_order_acq_rel);
    // The held gain is read without being reset, since all readers share it.
    fValue = m_fPublishedHeldGain.load(std::memory_order_relaxed);
    return bNew;
}

bool DynamicsMeterTaps::TakeGainCurve(std::vector<float>& curve)
{
    const bool bNew = m_bGainCurveNew.exchange(false, std::memory_order_acq_rel);
    curve.resize(m_uMaxBlock);
    // Entries are taken and reset one at a time while processing may be writing, so the curve can
    // mix neighbouring blocks. A second consumer would find only what arrived since this take.
    for (uint32_t i = 0; i < m_uMaxBlock; ++i)
        curve[i] = m_GainCurve[i].exchange(1.0f, std::memory_order_relaxed);
    return bNew;
}

} // namespace Dynamics
} // namespace DSP
