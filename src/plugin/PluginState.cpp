// The plug-in instance: the state chunk (size, save, check, load, compare).

#include "plugin/Plugin.h"

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/ElementState.h"
#include "plugin/PluginInternal.h"
#include "plugin/PluginMainWindow.h"
#include "plugin/TransformBase.h"

using namespace Entry;

// Each element takes a 4-byte length and then its blob: blobs of 10 and 20 bytes give 14 + 24 =
// 38.
uint32_t Plugin::StateSizeSum()
{
    uint32_t uSize = 0;
    ForEachElement([&uSize](const String&, DSP::Element& element) { uSize += 4 + DSP::GetElementStateSize(element); });
    return uSize;
}

uint32_t Plugin::GetStateSize()
{
    if (m_cachedStateSize.m_bValid)
        return m_cachedStateSize.m_val;
    // Has to come before the elements are measured; with a valid cached size both steps are
    // skipped.
    m_pTransform->PrepareStateSize();
    return StateSizeSum();
}

// Writes length and blob per element in the set's order. The framing holds no element key, so a
// chunk fits only a set with the same elements in the same order.
bool Plugin::WriteState(uint32_t uSize, void* pBuffer, bool bDefault)
{
    if (pBuffer == nullptr && uSize != 0)
        return false;
    uint8_t* pBytes = static_cast<uint8_t*>(pBuffer);
    // 64 bits wide, so that offset + 4 + length cannot wrap for a huge length and pass the size
    // test.
    uint64_t uOffset = 0;
    bool bOK = true;
    ForEachElement([&](const String&, DSP::Element& element) {
        // The walk cannot be broken off, so after a failure the remaining elements are skipped one
        // by one.
        if (!bOK)
            return;
        uint32_t uLength = DSP::GetElementStateSize(element);
        if (uOffset + 4 + uLength > uSize) {
            bOK = false;
            return;
        }
        WriteField<uint32_t>(pBytes, uOffset, uLength);
        bool bWritten = bDefault ? DSP::SaveElementDefaultState(element, pBytes + uOffset + 4, uLength)
                                 : DSP::SaveElementState(element, pBytes + uOffset + 4, uLength);
        if (!bWritten)
            bOK = false;
        uOffset += 4 + uLength;
    });
    // The buffer must be filled exactly: a 38-byte state written into 40 bytes answers false.
    return bOK && uOffset == uSize;
}

bool Plugin::SaveState(uint32_t uSize, void* pBuffer)
{
    // The transform gets its turn before any element is written; SaveDefaultState has no such
    // step.
    m_pTransform->PreSaveState(uSize, static_cast<uint8_t*>(pBuffer));
    return WriteState(uSize, pBuffer, false);
}

bool Plugin::SaveDefaultState(uint32_t uSize, void* pBuffer)
{
    return WriteState(uSize, pBuffer, true);
}

// Walks the whole chunk without loading anything, which lets LoadState refuse a malformed one
// before the first element changes.
bool Plugin::CheckStateChunk(uint32_t uSize, const uint8_t* pBuffer)
{
    if (m_cachedStateSize.m_bValid && m_cachedStateSize.m_val != uSize)
        return false;
    if (pBuffer == nullptr && uSize != 0)
        return false;
    uint64_t uOffset = 0;
    bool bOK = true;
    ForEachElement([&](const String&, DSP::Element& element) {
        if (!bOK)
            return;
        // The offset is never past uSize here, so the subtraction cannot wrap; each step checks
        // the remaining bytes before it moves on.
        if (uSize - uOffset < 4) {
            bOK = false;
            return;
        }
        uint32_t uLength = ReadField<uint32_t>(pBuffer, uOffset);
        uOffset += 4;
        if (uSize - uOffset < uLength) {
            bOK = false;
            return;
        }
        // The framework's comparison refuses a blob whose parts do not add up.
        if (!DSP::CompareElementState(element, pBuffer + uOffset, uLength, 0.0f).m_bValid)
            bOK = false;
        uOffset += uLength;
    });
    return bOK && uOffset == uSize;
}

// An element that fails during the load itself makes the result false but does not stop the
// others, so the state can then be partly loaded.
bool Plugin::LoadState(uint32_t uSize, const void* pBuffer)
{
    GetDSPSet().UpdateUIFromProcessing();
    const uint8_t* pBytes = static_cast<const uint8_t*>(pBuffer);
    bool bOK = CheckStateChunk(uSize, pBytes);
    if (bOK) {
        uint64_t uOffset = 0;
        ForEachElement([&](const String&, DSP::Element& element) {
            uint32_t uLength = ReadField<uint32_t>(pBytes, uOffset);
            if (!DSP::LoadElementState(element, pBytes + uOffset + 4, uLength))
                bOK = false;
            uOffset += 4 + uLength;
        });
    }
    // This and the notices below also run after a refused chunk.
    m_pTransform->AfterLoadState();
    if (m_pMainWindow)
        m_pMainWindow->OnStateLoaded();
    PostEditorRefresh();
    return bOK;
}

// The return value says whether the chunk could be compared, bEqual what came out. A refused chunk
// leaves bEqual true, so the return value has to be looked at first.
bool Plugin::CompareState(uint32_t uSize, const void* pBuffer, bool& bEqual, float fTolerance)
{
    bEqual = true;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pBuffer);
    if (!CheckStateChunk(uSize, pBytes))
        return false;
    uint64_t uOffset = 0;
    bool bOK = true;
    ForEachElement([&](const String&, DSP::Element& element) {
        // Needs no bounds test, since CheckStateChunk has just walked the same lengths.
        uint32_t uLength = ReadField<uint32_t>(pBytes, uOffset);
        checked_value<bool> equal = DSP::CompareElementState(element, pBytes + uOffset + 4, uLength, fTolerance);
        if (!equal.m_bValid)
            bOK = false;
        else if (!equal.m_val)
            bEqual = false;
        uOffset += 4 + uLength;
    });
    return bOK;
}
