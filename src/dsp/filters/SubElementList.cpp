/*
 * Packs the extra states of the listed elements into one blob and hands them back from such a
 * blob. Records carry no element identifier and are matched by position alone, so a blob fits only
 * a list filled in the same order. BuildBlob does the writing for both save methods, and the size
 * methods must add up to the length it produces.
 */
#include "dsp/filters/SubElementList.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "dsp/framework/ElementDispatcher.h"

#include <algorithm>
#include <cstdint>

namespace DSP {

namespace {

// Each record carries its length and a reserved word before the bytes.
constexpr uint32_t kHeaderBytes = 8;
constexpr uint32_t kRecordHeaderBytes = 8;

} // namespace

bool SubElementList::HasExtraState() const
{
    return std::any_of(m_vElements.begin(), m_vElements.end(),
                       [](const ElementDispatcher* pElement) { return pElement->HasVariableStateSize(); });
}

// Two elements with 12 and 0 bytes give 8 + (12 + 8) + (0 + 8) = 36: an empty state still costs
// its record header.
uint32_t SubElementList::GetExtraStateSize() const
{
    uint32_t uSize = kHeaderBytes;
    for (const ElementDispatcher* pElement : m_vElements)
        uSize += pElement->GetExtraStateSize() + kRecordHeaderBytes;
    return uSize;
}

uint32_t SubElementList::GetDefaultExtraStateSize() const
{
    uint32_t uSize = kHeaderBytes;
    for (const ElementDispatcher* pElement : m_vElements)
        uSize += pElement->GetDefaultExtraStateSize() + kRecordHeaderBytes;
    return uSize;
}

std::vector<uint8_t> SubElementList::BuildBlob(bool bDefault)
{
    // The states are collected first so that the total is known before the stream is made.
    std::vector<std::vector<uint8_t>> vStates;
    vStates.reserve(m_vElements.size());
    for (ElementDispatcher* pElement : m_vElements) {
        const uint32_t uSize = bDefault ? pElement->GetDefaultExtraStateSize() : pElement->GetExtraStateSize();
        std::vector<uint8_t> vBytes(uSize, 0);
        // An element without bytes is still asked to save, with a null pointer and length 0.
        uint8_t* pBytes = vBytes.empty() ? nullptr : vBytes.data();
        if (bDefault)
            pElement->SaveDefaultExtraState(pBytes, uSize);
        else
            pElement->SaveExtraState(pBytes, uSize);
        vStates.push_back(std::move(vBytes));
    }
    // Summed in 64 bits so that large states cannot wrap the total; the stream's size argument is
    // then capped at the 32-bit maximum.
    uint64_t uTotal = kHeaderBytes;
    for (const std::vector<uint8_t>& vBytes : vStates)
        uTotal += kRecordHeaderBytes + vBytes.size();
    try {
        Util::ByteStream stream(static_cast<uint32_t>(std::min<uint64_t>(uTotal, UINT32_MAX)));
        stream << m_uTag << m_uVersion;
        for (const std::vector<uint8_t>& vBytes : vStates) {
            stream << static_cast<uint32_t>(vBytes.size()) << uint32_t(0);
            stream.InsertBytes(static_cast<uint32_t>(vBytes.size()), vBytes.data());
        }
        return stream.GetData();
    } catch (const Util::Exception::DataStreamIO&) {
        // The save methods see this empty blob as a length mismatch for a non-empty range and
        // leave the caller's buffer as it was.
        return std::vector<uint8_t>();
    }
}

void SubElementList::SaveExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    const std::vector<uint8_t> vBlob = BuildBlob(false);
    // The caller's length may come from an earlier size query. If an element's state has changed
    // size since then, nothing is written rather than a part.
    if (pBuffer != nullptr && vBlob.size() == uLength)
        std::copy(vBlob.begin(), vBlob.end(), pBuffer);
}

void SubElementList::GetDefaultExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    const std::vector<uint8_t> vBlob = BuildBlob(true);
    if (pBuffer != nullptr && vBlob.size() == uLength)
        std::copy(vBlob.begin(), vBlob.end(), pBuffer);
}

void SubElementList::LoadExtraState(const uint8_t* pBuffer, uint32_t uLength)
{
    if (pBuffer == nullptr)
        return;
    // Every record is read into this list before an element is touched, so a blob that breaks off
    // in its third record leaves the first two elements unchanged as well.
    std::vector<std::vector<uint8_t>> vStates;
    try {
        Util::ByteStream stream(pBuffer, uint64_t(uLength));
        uint32_t uTag = 0;
        uint32_t uVersion = 0;
        stream >> uTag >> uVersion;
        if (uTag != m_uTag || uVersion != m_uVersion)
            return;
        vStates.reserve(m_vElements.size());
        for (size_t k = 0; k < m_vElements.size(); ++k) {
            uint32_t uSize = 0;
            uint32_t uReserved = 0;
            stream >> uSize >> uReserved;
            // A length beyond the data is a blob that ends early: refuse it
            // before making a buffer of that length.
            if (uSize > stream.GetRemaining())
                return;
            std::vector<uint8_t> vBytes(uSize);
            stream.ExtractBytes(uSize, vBytes.data());
            vStates.push_back(std::move(vBytes));
        }
    } catch (const Util::Exception::DataStreamIO&) {
        return;
    }
    // Outside the try block on purpose: a DataStreamIO thrown by an element reaches the caller
    // instead of passing for a short blob.
    for (size_t k = 0; k < m_vElements.size(); ++k) {
        const std::vector<uint8_t>& vBytes = vStates[k];
        m_vElements[k]->LoadExtraState(vBytes.empty() ? nullptr : vBytes.data(), static_cast<uint32_t>(vBytes.size()));
    }
}

} // namespace DSP
