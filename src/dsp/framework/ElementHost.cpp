/*
 * Gives the host base class its fallback answers, which carry no musical context, and manages one
 * scratch block that is replaced whole, never resized.
 */
#include "dsp/framework/ElementHost.h"

#include "base/PoolAllocator.h"

namespace DSP {

namespace {

const char kScratchName[] = "ElementHost PoolAllocator";

} // namespace

ElementHost::ElementHost()
    : m_pScratch(new Util::PoolAllocator(kScratchName, kScratchBytes)), m_uScratchBytes(kScratchBytes)
{
}

// Defined here because deleting m_pScratch needs the complete PoolAllocator type, which the header
// only declares.
ElementHost::~ElementHost() = default;

void ElementHost::GetTransportInfo(TransportInfo&) {}

void ElementHost::GetPlaybackState(checked_value<bool>& bRange, checked_value<float>& fStart,
                                   checked_value<float>& fEnd)
{
    bRange = checked_value<bool>();
    fStart = checked_value<float>();
    fEnd = checked_value<float>();
}

void ElementHost::GetTimeSignature(checked_value<uint32_t>& uNumerator, checked_value<uint32_t>& uDenominator)
{
    uNumerator = checked_value<uint32_t>();
    uDenominator = checked_value<uint32_t>();
}

bool ElementHost::ReserveScratch(uint32_t uBytes)
{
    // Only grows: a smaller request is already covered.
    if (uBytes <= m_uScratchBytes)
        return true;
    // Swapping frees the old block, so memory still handed out would dangle.
    if (m_pScratch->GetUsed() != 0)
        return false;
    // Built before the old one is released: if construction throws, block and recorded size stay
    // unchanged.
    std::unique_ptr<Util::PoolAllocator> pLarger(new Util::PoolAllocator(kScratchName, uBytes));
    m_pScratch = std::move(pLarger);
    m_uScratchBytes = uBytes;
    return true;
}

} // namespace DSP
