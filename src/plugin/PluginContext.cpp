// The plug-in instance: the host's musical context (transport, tempo, meter, position).

#include "plugin/Plugin.h"

#include <cmath>
#include <cstring>

using namespace Entry;
namespace Ctx = HookMusicalContext;

namespace HookMusicalContext {

// The value is valid just for a tempo above zero. Zero, negative numbers and NaN all fail the
// comparison and give the same empty value as a null record.
checked_value<double> Tempo(const uint8_t* pRecord)
{
    if (pRecord == nullptr)
        return checked_value<double>();
    double dTempo = ReadField<double>(pRecord, kTempo);
    return dTempo > 0.0 ? checked_value<double>(dTempo) : checked_value<double>();
}

uint32_t TransportState(const uint8_t* pRecord)
{
    if (pRecord == nullptr)
        return 0;
    uint32_t uState = ReadField<uint32_t>(pRecord, kTransportState);
    // States 0 to 4 pass through. Anything higher, such as 5, reads as 0, which is also the answer
    // without a record.
    return uState < 5 ? uState : 0;
}

// Numerator and denominator are valid together or not at all: a stored 6 over 0 leaves both empty.
// Clearing them first keeps a caller's earlier values from surviving an early return.
void TimeSignature(const uint8_t* pRecord, checked_value<uint32_t>& numerator, checked_value<uint32_t>& denominator)
{
    numerator = checked_value<uint32_t>();
    denominator = checked_value<uint32_t>();
    if (pRecord == nullptr)
        return;
    uint32_t uNum = ReadField<uint32_t>(pRecord, kNumerator);
    uint32_t uDen = ReadField<uint32_t>(pRecord, kDenominator);
    if (uNum != 0 && uDen != 0) {
        numerator = checked_value<uint32_t>(uNum);
        denominator = checked_value<uint32_t>(uDen);
    }
}

// Each of the three values has its own given flag, so a valid start can come with an empty end. A
// valid false for looping differs from an empty one, which means the host gave nothing.
void Loop(const uint8_t* pRecord, checked_value<bool>& looping, checked_value<float>& start,
          checked_value<float>& end)
{
    looping = checked_value<bool>();
    start = checked_value<float>();
    end = checked_value<float>();
    if (pRecord == nullptr)
        return;
    if (ReadField<int32_t>(pRecord, kRangeFlagGiven) != 0)
        looping = checked_value<bool>(ReadField<int32_t>(pRecord, kRangeFlag) != 0);
    if (ReadField<int32_t>(pRecord, kRangeStartGiven) != 0)
        start = checked_value<float>(static_cast<float>(ReadField<double>(pRecord, kRangeStart)));
    if (ReadField<int32_t>(pRecord, kRangeEndGiven) != 0)
        end = checked_value<float>(static_cast<float>(ReadField<double>(pRecord, kRangeEnd)));
}

checked_value<int64_t> SamplePosition(const uint8_t* pRecord)
{
    if (pRecord == nullptr || ReadField<int32_t>(pRecord, kPositionGiven) == 0)
        return checked_value<int64_t>();
    double dPosition = ReadField<double>(pRecord, kPosition);
    // A position beyond the 64-bit range (or not a number) has no integer value.
    if (!(std::fabs(dPosition) < 9.2e18))
        return checked_value<int64_t>();
    // The range check has to come first, because rounding a value outside the 64-bit range has no
    // defined result. Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return checked_value<int64_t>(static_cast<int64_t>(std::llround(dPosition)));
}

checked_value<double> MusicalValue(const uint8_t* pRecord, uint32_t uIndex)
{
    if (pRecord == nullptr || uIndex > 4)
        return checked_value<double>();
    // Index 0 lies at kValue1, and the others start 16 bytes after it: index 1 at +16, index 4 at
    // +40. The 8 bytes at +8 belong to no index. The flags of 1 to 4 follow each other in 4-byte
    // steps from kValue2Given.
    const size_t uValue = kValue1 + (uIndex == 0 ? 0 : 8 + 8 * uIndex);
    const size_t uGiven = uIndex == 0 ? kValue1Given : kValue2Given + 4 * (uIndex - 1);
    if (ReadField<int32_t>(pRecord, uGiven) == 0)
        return checked_value<double>();
    return checked_value<double>(ReadField<double>(pRecord, uValue));
}

} // namespace HookMusicalContext

// May return null; the readers above check for it, so the getters pass it on unchecked.
const uint8_t* Plugin::GetContext() const
{
    return m_pContextRef;
}

uint32_t Plugin::GetTransportState()
{
    return Ctx::TransportState(GetContext());
}

checked_value<double> Plugin::GetTempo()
{
    return Ctx::Tempo(GetContext());
}

void Plugin::GetTimeSignature(checked_value<uint32_t>& uNumerator, checked_value<uint32_t>& uDenominator)
{
    Ctx::TimeSignature(GetContext(), uNumerator, uDenominator);
}

checked_value<int64_t> Plugin::GetSamplePosition()
{
    // A valid copy takes precedence for the position alone; tempo, meter and transport state still
    // come from the current record.
    return Ctx::SamplePosition(m_bContextCopyValid ? m_contextCopy : GetContext());
}

void Plugin::GetPlaybackState(checked_value<bool>& bRange, checked_value<float>& fStart, checked_value<float>& fEnd)
{
    Ctx::Loop(GetContext(), bRange, fStart, fEnd);
}

checked_value<double> Plugin::GetMusicalValue(uint32_t uIndex)
{
    return Ctx::MusicalValue(GetContext(), uIndex);
}

// A missing position is reported as 0.0, so the caller can't tell it from the start of the
// timeline.
void Plugin::GetTransportInfo(DSP::TransportInfo& info)
{
    checked_value<int64_t> position = GetSamplePosition();
    info.m_dSamplePosition = position.m_bValid ? static_cast<double>(position.m_val) : 0.0;
    uint32_t uState = GetTransportState();
    info.m_bPlaying = uState == 2 || uState == 3;
}

void Plugin::PublishContext()
{
    const uint8_t* pRecord = GetContext();
    if (pRecord == nullptr)
        return;
    // One writer, the processing call; the UI reads around it and retries.
    const uint32_t uSequence = m_uContextSequence.load(std::memory_order_relaxed);
    // An odd count marks a write in progress: 6 becomes 7 here and 8 at the end. The fence below
    // keeps the words from becoming visible ahead of the odd count.
    m_uContextSequence.store(uSequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t w = 0; w < Ctx::kWords; ++w) {
        uint64_t uWord;
        std::memcpy(&uWord, pRecord + 8 * w, sizeof(uWord));
        m_publishedContext[w].store(uWord, std::memory_order_relaxed);
    }
    // The release store makes all words visible to a reader that sees the new even count.
    m_uContextSequence.store(uSequence + 2, std::memory_order_release);
    m_bContextPublished.store(true, std::memory_order_release);
}

// Returns false and leaves the record untouched until the first publication; after that it repeats
// until a copy is consistent.
bool Plugin::ReadPublishedContext(uint8_t (&record)[Ctx::kSize]) const
{
    if (!m_bContextPublished.load(std::memory_order_acquire))
        return false;
    for (;;) {
        const uint32_t uBefore = m_uContextSequence.load(std::memory_order_acquire);
        if ((uBefore & 1u) != 0)
            continue;
        for (size_t w = 0; w < Ctx::kWords; ++w) {
            const uint64_t uWord = m_publishedContext[w].load(std::memory_order_relaxed);
            std::memcpy(record + 8 * w, &uWord, sizeof(uWord));
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        // An unchanged count proves that no write overlapped the copy. If 8 was read before and 9
        // or 10 now, the words may be mixed, and the next pass overwrites them.
        if (m_uContextSequence.load(std::memory_order_relaxed) == uBefore)
            return true;
    }
}
