/*
 * Turns one call, made of a selector number, a thread index, an instance and a raw parameter
 * block, into an operation on a Plugin. Dispatch validates the call against the selector's row in
 * kRules, RunSelector handles describing, creating and destroying and takes the lock for the rest,
 * and RunOperation unpacks the block by byte offset, calls the instance and writes outputs back.
 * Exceptions unwind to Dispatch, which has Failed log them and choose a result code. The table and
 * the switch have to agree, so a new selector needs both a row and a case.
 */
#include "plugin/PluginEntry.h"

#include "base/Exception.h"
#include "plugin/Plugin.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>

namespace Entry {

namespace {

// The numbers refer to the caller's uThreadIndex argument; the operating system's thread is not
// looked at.
enum ThreadRule : uint8_t { kAnyThread, kThreadZeroOrOne, kThreadZero, kThreadOne };
// kCallerLock depends on the index passed in, so index 0 asks for GetLock(0) and index 1 for
// GetLock(1). The processing and UI locks are chosen without regard to the index.
enum LockRule : uint8_t { kNoLock, kCallerLock, kProcessingLock, kUILock };

// What a call must satisfy before its operation runs. Dispatch applies the thread rule and the
// early block test, RunSelector the lock rule and the late block test.
struct SelectorRule {
    ThreadRule m_thread;
    LockRule m_lock;
    // Must be true for any selector whose operation touches the block, since RunOperation reads
    // through the pointer without testing it.
    bool m_bNeedsBlock;
    // The block of these selectors is tested after the thread rule, under the lock.
    bool m_bLateBlockCheck;
};

// Indexed directly by selector, so the rows must stay in numeric order. Row 22 shows the late
// check: a null block with thread index 1 gives kResultWrongThread, while with index 0 the
// processing lock is taken first and the answer is kResultNoBlock.
const SelectorRule kRules[kLastSelector + 1] = {
    /*  0 */ {kAnyThread, kNoLock, true, false},
    /*  1 */ {kAnyThread, kNoLock, true, false},
    /*  2 */ {kThreadZeroOrOne, kCallerLock, true, true},
    /*  3 */ {kThreadZeroOrOne, kCallerLock, false, false},
    /*  4 */ {kThreadZeroOrOne, kCallerLock, false, false},
    /*  5 */ {kThreadZeroOrOne, kCallerLock, false, false},
    /*  6 */ {kThreadZeroOrOne, kCallerLock, false, false},
    /*  7 */ {kAnyThread, kNoLock, false, false},
    /*  8 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /*  9 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 10 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 11 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 12 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 13 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 14 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 15 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 16 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 17 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 18 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 19 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 20 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 21 */ {kThreadZero, kProcessingLock, false, false},
    /* 22 */ {kThreadZero, kProcessingLock, true, true},
    /* 23 */ {kThreadZero, kProcessingLock, true, true},
    /* 24 */ {kAnyThread, kCallerLock, true, true},
    /* 25 */ {kAnyThread, kCallerLock, true, false},
    /* 26 */ {kAnyThread, kCallerLock, false, false},
    /* 27 */ {kAnyThread, kCallerLock, true, true},
    /* 28 */ {kThreadOne, kUILock, true, false},
    /* 29 */ {kThreadOne, kUILock, true, false},
    /* 30 */ {kThreadOne, kUILock, true, false},
    /* 31 */ {kThreadOne, kUILock, true, false},
    /* 32 */ {kThreadOne, kUILock, true, false},
    /* 33 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 34 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 35 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 36 */ {kThreadZeroOrOne, kCallerLock, true, false},
    /* 37 */ {kThreadZeroOrOne, kNoLock, true, false},
    /* 38 */ {kThreadZeroOrOne, kCallerLock, true, false},
};

// Index 1 passes kThreadZeroOrOne and kThreadOne but fails kThreadZero; index 2 passes only
// kAnyThread.
bool ThreadAllowed(ThreadRule rule, uint32_t uThreadIndex)
{
    switch (rule) {
    case kThreadZeroOrOne:
        return uThreadIndex <= 1;
    case kThreadZero:
        return uThreadIndex == 0;
    case kThreadOne:
        return uThreadIndex == 1;
    case kAnyThread:
        break;
    }
    return true;
}

// Returns a pointer so that null can mean "take no lock". The lock is reached through the
// instance, so it must not be used after the instance is deleted.
Atomic::CriticalSection* LockFor(LockRule rule, Plugin& plugin, uint32_t uThreadIndex)
{
    ThreadController& threads = plugin.GetThreadController();
    switch (rule) {
    case kCallerLock:
        return &threads.GetLock(uThreadIndex);
    case kProcessingLock:
        return &threads.GetProcessingLock();
    case kUILock:
        return &threads.GetUILock();
    case kNoLock:
        break;
    }
    return nullptr;
}

// The output slot is cleared before the constructor runs, so if that throws, the caller finds null
// there and not a stale pointer. The new instance then lives until it is passed to selector 7.
int32_t Create(void* pBlock)
{
    // A missing output slot is answered like a missing block, before anything is built.
    Plugin** ppInstance = ReadField<Plugin**>(pBlock, Creation::kInstanceOut);
    if (ppInstance == nullptr)
        return kResultNoBlock;
    *ppInstance = nullptr;
    // Bounded reads: a text that fills its field without a zero ends there.
    String sBundlePath(reinterpret_cast<const char*>(FieldAddress(pBlock, Creation::kBundlePath)),
                       static_cast<int>(Creation::kBundlePathSize));
    String sName(reinterpret_cast<const char*>(FieldAddress(pBlock, Creation::kName)),
                 static_cast<int>(Creation::kNameSize));
    *ppInstance = new Plugin(ReadField<WrapperCallback>(pBlock, Creation::kCallback),
                             ReadField<void*>(pBlock, Creation::kUserData), sBundlePath, sName,
                             ReadField<uint32_t>(pBlock, Creation::kHostFormat),
                             ReadField<float>(pBlock, Creation::kSampleRate),
                             ReadField<uint32_t>(pBlock, Creation::kChannelConfig),
                             ReadField<int32_t>(pBlock, Creation::kInstrumentation) != 0);
    return kResultOK;
}

int32_t ProcessBlock(Plugin& plugin, void* pBlock)
{
    uint32_t uFrames = ReadField<uint32_t>(pBlock, Process::kFrames);
    // Zero frames succeed without reaching the plug-in, so neither PreProcess nor PostProcess runs
    // for them.
    if (uFrames == 0)
        return kResultOK;
    // The record holds 16 side-chain slots; a larger count is cut to them.
    uint32_t uSidechainCount =
        std::min(ReadField<uint32_t>(pBlock, Process::kSidechainCount), Process::kMaxSidechains);
    float** pppSidechains[Process::kMaxSidechains];
    uint32_t sidechainChannelCounts[Process::kMaxSidechains];
    // All slots of both arrays are copied whatever the count, so entries from uSidechainCount
    // upward are just what the record held, and only the count bounds them. A record count of 20
    // is passed on as 16.
    std::memcpy(pppSidechains, FieldAddress(pBlock, Process::kSidechains), sizeof(pppSidechains));
    std::memcpy(sidechainChannelCounts, FieldAddress(pBlock, Process::kSidechainChannelCounts),
                sizeof(sidechainChannelCounts));

    plugin.PreProcess(ReadField<int32_t>(pBlock, Process::kPreProcessValue),
                      FieldAddress(pBlock, Process::kPreProcessData));
    plugin.onProcessInPlace(uFrames, ReadField<float**>(pBlock, Process::kChannels),
                            ReadField<void*>(pBlock, Process::kContext),
                            ReadField<int32_t>(pBlock, Process::kFlag1) != 0,
                            ReadField<int32_t>(pBlock, Process::kFlag2) != 0, uSidechainCount, pppSidechains,
                            sidechainChannelCounts);
    plugin.PostProcess();
    return kResultOK;
}

// The operation of a selector whose checks have passed, with its lock held.
int32_t RunOperation(uint32_t uSelector, uint32_t uThreadIndex, Plugin& plugin, void* pBlock)
{
    switch (uSelector) {
    case 2:
        plugin.TakeInstrumentationRecords(pBlock);
        return kResultOK;
    // There is no work to do, but the checks have passed and the caller's lock has been waited for
    // by now.
    case 3:
    case 4:
        return kResultOK;
    case 5:
        plugin.Initialize();
        return kResultOK;
    case 6:
        plugin.HostExtension1();
        return kResultOK;
    case 8:
    case 12: {
        // The count goes into the block only on success; a failed query leaves the caller's field
        // as it was.
        uint32_t uCount = 0;
        int32_t iResult = uSelector == 8 ? plugin.GetAutomatableParamCount(uCount)
                                         : plugin.GetElementParamCount(uCount);
        if (iResult == kResultOK)
            WriteField<uint32_t>(pBlock, 0, uCount);
        return iResult;
    }
    case 9:
    case 13: {
        uint32_t uCount = ReadField<uint32_t>(pBlock, 0);
        // The record pointer sits at offset 8; bytes 4 to 7 are not read.
        void* pRecords = ReadField<void*>(pBlock, 8);
        return uSelector == 9 ? plugin.GetAutomatableParamInfo(uCount, pRecords)
                              : plugin.GetElementParamInfo(uCount, pRecords);
    }
    case 10:
    case 14: {
        uint32_t uIndex = ReadField<uint32_t>(pBlock, 0);
        float fValue = 0.0f;
        int32_t iResult = uSelector == 10 ? plugin.GetAutomatableParamValue(uThreadIndex, uIndex, fValue)
                                          : plugin.GetElementParamValue(uThreadIndex, uIndex, fValue);
        if (iResult == kResultOK)
            WriteField<float>(pBlock, 4, fValue);
        return iResult;
    }
    case 11:
    case 15: {
        uint32_t uIndex = ReadField<uint32_t>(pBlock, 0);
        float fValue = ReadField<float>(pBlock, 4);
        return uSelector == 11 ? plugin.SetAutomatableParamValue(uThreadIndex, uIndex, fValue)
                               : plugin.SetElementParamValue(uThreadIndex, uIndex, fValue);
    }
    case 16: {
        int32_t iValue = 0;
        int32_t iResult = plugin.QueryEditorWindows(iValue);
        if (iResult == kResultOK)
            WriteField<int32_t>(pBlock, 12, iValue);
        return iResult;
    }
    case 17:
        // The block has the sample rate at offset 0 and the channel configuration at 4, the
        // reverse of the argument order.
        plugin.SetSampleRateAndChannelConfig(uThreadIndex, ReadField<uint32_t>(pBlock, 4),
                                             ReadField<float>(pBlock, 0));
        return kResultOK;
    case 18:
        WriteField<int32_t>(pBlock, 0, plugin.GetReportedLatency(uThreadIndex));
        return kResultOK;
    case 19:
        WriteField<int32_t>(pBlock, 0, plugin.UpdateLatency(uThreadIndex));
        return kResultOK;
    case 20:
        plugin.SetActive(uThreadIndex, ReadField<int32_t>(pBlock, 0) != 0, ReadField<int32_t>(pBlock, 4) != 0);
        return kResultOK;
    case 21:
        plugin.onSettle();
        return kResultOK;
    case 22:
        return ProcessBlock(plugin, pBlock);
    case 23: {
        uint32_t uFrames = ReadField<uint32_t>(pBlock, 0);
        // As with selector 22, zero frames are a successful call that does nothing.
        if (uFrames != 0)
            plugin.ProcessOffline(uFrames, ReadField<void*>(pBlock, 8), ReadField<void*>(pBlock, 16));
        return kResultOK;
    }
    case 24: {
        // The same word carries the input and the output, so the caller's value is overwritten.
        int32_t iValue = ReadField<int32_t>(pBlock, 0);
        plugin.HostExtension2(iValue);
        WriteField<int32_t>(pBlock, 0, iValue);
        return kResultOK;
    }
    case 25:
        plugin.HostExtension3(ReadField<float>(pBlock, 0));
        return kResultOK;
    case 26:
        plugin.HostExtension4();
        return kResultOK;
    case 27: {
        // The integer at offset 28 is both input and output. It is reduced to a bool and written
        // back as 0 or 1, so an incoming 5 comes back as 1 if the flag is still set. The answer
        // goes separately to offset 32, and the result code is kResultOK whichever it is.
        bool bFlag = ReadField<int32_t>(pBlock, 28) != 0;
        bool bAnswer = plugin.HostExtension5(ReadField<int32_t>(pBlock, 0), ReadField<int32_t>(pBlock, 4),
                                             ReadField<int32_t>(pBlock, 8), ReadField<int64_t>(pBlock, 16),
                                             FieldAddress(pBlock, 24), bFlag, FieldAddress(pBlock, 36));
        WriteField<int32_t>(pBlock, 28, bFlag ? 1 : 0);
        WriteField<int32_t>(pBlock, 32, bAnswer ? 1 : 0);
        return kResultOK;
    }
    case 28:
        return plugin.EditorRequest(pBlock);
    case 29:
        return plugin.InjectKeyEvent(pBlock);
    case 30:
        return plugin.InjectMouseEvent(pBlock);
    case 31:
        return plugin.StateChunkRequest(pBlock);
    case 32:
        // Byte 0 becomes 1 only when EditorExtension returns false; on true it is left alone, so
        // the caller has to clear it beforehand to tell the two apart. The result code is the same
        // for both.
        if (!plugin.EditorExtension(ReadField<int32_t>(pBlock, 4), ReadField<void*>(pBlock, 8)))
            WriteField<uint8_t>(pBlock, 0, 1);
        return kResultOK;
    case 33:
        return plugin.DefinitionQuery(pBlock);
    case 34: {
        // Cleared first so that the field reads 0 if the query throws. Unlike selector 16, the
        // value is stored even when the result is an error.
        WriteField<int32_t>(pBlock, 0, 0);
        int32_t iValue = 0;
        int32_t iResult = plugin.HostQueryA(iValue);
        WriteField<int32_t>(pBlock, 0, iValue);
        return iResult;
    }
    case 35:
        return plugin.HostQueryB(pBlock);
    case 36:
        return plugin.HostQueryC(pBlock);
    // Row 37 has kNoLock, so this one runs without an instance lock taken here.
    case 37:
        return plugin.ConfigureCore(pBlock);
    case 38:
        return plugin.HostProperty(uThreadIndex, ReadField<uint32_t>(pBlock, 0), ReadField<uint32_t>(pBlock, 4),
                                   ReadField<uint64_t>(pBlock, 8));
    }
    // Selectors 0, 1 and 7 are handled before this function and the other rows have a case, so
    // this answers for a row added without one.
    return kResultBadSelector;
}

// The selector must already be range-checked, since it indexes kRules straight away.
int32_t RunSelector(uint32_t uSelector, uint32_t uThreadIndex, void* pInstance, void* pBlock)
{
    const SelectorRule& rule = kRules[uSelector];
    // Selectors 0 and 1 work without an instance, so pInstance is ignored and may be null.
    if (uSelector == 0)
        return PluginCore::Describe(pBlock);
    if (uSelector == 1)
        return Create(pBlock);
    Plugin* pPlugin = static_cast<Plugin*>(pInstance);
    // Deletion comes before the lock step because the locks are reached through the instance: a
    // guard would outlive it and unlock through a deleted object.
    if (uSelector == 7) {
        delete pPlugin;
        return kResultOK;
    }

    Atomic::CriticalSection* pLock = LockFor(rule.m_lock, *pPlugin, uThreadIndex);
    // Default-constructed, the guard owns nothing, which suits selectors without a lock. Otherwise
    // it holds the lock through RunOperation and releases it on return or exception.
    std::unique_lock<Atomic::CriticalSection> guard;
    if (pLock != nullptr)
        guard = std::unique_lock<Atomic::CriticalSection>(*pLock);
    if (rule.m_bLateBlockCheck && pBlock == nullptr)
        return kResultNoBlock;
    return RunOperation(uSelector, uThreadIndex, *pPlugin, pBlock);
}

int32_t Failed(uint32_t uSelector, void* pBlock, const char* pWhat)
{
    std::fprintf(stderr, "Scrall: selector %u failed: %s\n", uSelector, pWhat);
    // Row 28 turns away a null block up front, so the block is non-null here. The selector is
    // compared first because other selectors can fail with a null block.
    if (uSelector == 28 && ReadField<uint32_t>(pBlock, Editor::kSubType) == 0)
        return kResultEditorFailed;
    return kResultUnsupported;
}

} // namespace

// The order of the checks decides which code a call with several faults gets: selector 28 with a
// null block and thread index 0 answers kResultNoBlock, not kResultWrongThread.
int32_t Dispatch(int32_t iMagic, uint32_t uSelector, uint32_t uThreadIndex, void* pInstance, void* pBlock)
{
    if (iMagic != kMagic)
        return kResultWrongMagic;
    // Has to precede the kRules lookup, which would otherwise read past the table.
    if (uSelector > kLastSelector)
        return kResultBadSelector;
    if (uSelector >= 2 && pInstance == nullptr)
        return kResultNoInstance;
    const SelectorRule& rule = kRules[uSelector];
    if (rule.m_bNeedsBlock && !rule.m_bLateBlockCheck && pBlock == nullptr)
        return kResultNoBlock;
    if (!ThreadAllowed(rule.m_thread, uThreadIndex))
        return kResultWrongThread;

    // The lock lives inside RunSelector, so it is released before a failure
    // is reported.
    try {
        return RunSelector(uSelector, uThreadIndex, pInstance, pBlock);
    } catch (const Exception::Base& error) {
        // Declared outside the inner try so that the text is still alive while Failed uses the
        // pointer from CString. Fetching the description may itself throw, and the fixed text
        // stands in then.
        String sDescription;
        try {
            sDescription = error.GetDescription();
        } catch (...) {
            sDescription = String("unknown exception");
        }
        return Failed(uSelector, pBlock, sDescription.CString());
    } catch (const std::exception& error) {
        return Failed(uSelector, pBlock, error.what());
    } catch (...) {
        return Failed(uSelector, pBlock, "unknown exception");
    }
}

} // namespace Entry
