// The plug-in instance: the host's musical context (transport, tempo, meter, position).

#include "plugin/Plugin.h"

#include <cmath>

using namespace Entry;
namespace Ctx = HookMusicalContext;

namespace {

// The position of a context, to the nearest integer, when given and representable.
checked_value<int64_t> PositionOf(const uint8_t* pContext)
{
    if (pContext == nullptr || ReadField<int32_t>(pContext, Ctx::kPositionGiven) == 0)
        return checked_value<int64_t>();
    double dPosition = ReadField<double>(pContext, Ctx::kPosition);
    // A position beyond the 64-bit range (or not a number) has no integer value.
    if (!(std::fabs(dPosition) < 9.2e18))
        return checked_value<int64_t>();
    return checked_value<int64_t>(static_cast<int64_t>(std::llround(dPosition)));
}

} // namespace

const uint8_t* Plugin::GetContext() const
{
    return m_pContextRef;
}

uint32_t Plugin::GetTransportState()
{
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return 0;
    uint32_t uState = ReadField<uint32_t>(pContext, Ctx::kTransportState);
    return uState < 5 ? uState : 0;
}

checked_value<double> Plugin::GetTempo()
{
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return checked_value<double>();
    double dTempo = ReadField<double>(pContext, Ctx::kTempo);
    return dTempo > 0.0 ? checked_value<double>(dTempo) : checked_value<double>();
}

void Plugin::GetTimeSignature(checked_value<uint32_t>& uNumerator, checked_value<uint32_t>& uDenominator)
{
    uNumerator = checked_value<uint32_t>();
    uDenominator = checked_value<uint32_t>();
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return;
    uint32_t uNum = ReadField<uint32_t>(pContext, Ctx::kNumerator);
    uint32_t uDen = ReadField<uint32_t>(pContext, Ctx::kDenominator);
    if (uNum != 0 && uDen != 0) {
        uNumerator = checked_value<uint32_t>(uNum);
        uDenominator = checked_value<uint32_t>(uDen);
    }
}

checked_value<int64_t> Plugin::GetSamplePosition()
{
    return PositionOf(m_bContextCopyValid ? m_contextCopy : GetContext());
}

void Plugin::GetPlaybackState(checked_value<bool>& bRange, checked_value<float>& fStart, checked_value<float>& fEnd)
{
    bRange = checked_value<bool>();
    fStart = checked_value<float>();
    fEnd = checked_value<float>();
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return;
    if (ReadField<int32_t>(pContext, Ctx::kRangeFlagGiven) != 0)
        bRange = checked_value<bool>(ReadField<int32_t>(pContext, Ctx::kRangeFlag) != 0);
    if (ReadField<int32_t>(pContext, Ctx::kRangeStartGiven) != 0)
        fStart = checked_value<float>(static_cast<float>(ReadField<double>(pContext, Ctx::kRangeStart)));
    if (ReadField<int32_t>(pContext, Ctx::kRangeEndGiven) != 0)
        fEnd = checked_value<float>(static_cast<float>(ReadField<double>(pContext, Ctx::kRangeEnd)));
}

checked_value<double> Plugin::GetMusicalValue(uint32_t uIndex)
{
    const uint8_t* pContext = GetContext();
    if (pContext == nullptr)
        return checked_value<double>();
    const size_t uValue = Ctx::kValue1 + (uIndex == 0 ? 0 : 8 + 8 * uIndex);
    const size_t uGiven = uIndex == 0 ? Ctx::kValue1Given : Ctx::kValue2Given + 4 * (uIndex - 1);
    if (ReadField<int32_t>(pContext, uGiven) == 0)
        return checked_value<double>();
    return checked_value<double>(ReadField<double>(pContext, uValue));
}

void Plugin::GetTransportInfo(DSP::TransportInfo& info)
{
    checked_value<int64_t> position = GetSamplePosition();
    info.m_dSamplePosition = position.m_bValid ? static_cast<double>(position.m_val) : 0.0;
    uint32_t uState = GetTransportState();
    info.m_bPlaying = uState == 2 || uState == 3;
}
