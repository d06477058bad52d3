/*
 * Drives one plugin instance through numbered selector calls on packed byte records, and can
 * falsify the answers so that a run meets a chosen fault. The parameter, format and state helpers
 * build a record and send it through Call to CallRaw, where most faults are applied; successful
 * audio blocks go on to AfterProcess. Open must succeed before the other calls mean anything, and
 * Close takes the instance down again. Instances given the same FaultState share its list of live
 * serials, guarded by its lock. Stream cuts audio into blocks and sends them along the same path.
 */
#include "host/ValidateClient.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace Host {
namespace Validation {

namespace {

const char* const kPluginName = "Scrall";
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string ResultText(const char* pWhat, int32_t iResult)
{
    return std::string(pWhat) + " answered " + std::to_string(iResult);
}

} // namespace

// Kind 0 draws from the continuous range, other kinds draw whole numbers with both ends included.
// A non-finite or reversed range yields the default, because the standard distributions need
// finite, ordered bounds.
float RandomValue(const ParamInfo& param, std::mt19937& random)
{
    if (!std::isfinite(param.m_fMin) || !std::isfinite(param.m_fMax) || param.m_fMin > param.m_fMax)
        return param.m_fDefault;
    if (param.m_uKind == 0)
        return std::uniform_real_distribution<float>(param.m_fMin, param.m_fMax)(random);
    // Rounding inwards keeps the draw inside the range: 0.5 to 3.7 gives 1, 2 or 3.
    const int64_t iMin = int64_t(std::ceil(param.m_fMin));
    const int64_t iMax = std::max(iMin, int64_t(std::floor(param.m_fMax)));
    return float(std::uniform_int_distribution<int64_t>(iMin, iMax)(random));
}

PluginUnderTest::PluginUnderTest(const std::string& sBundle, FaultState& faults)
    : m_sBundle(sBundle), m_faults(faults)
{
}

PluginUnderTest::~PluginUnderTest()
{
    Close();
}

// A successful load is kept and later calls return at once; after a failed one the next call tries
// again.
bool PluginUnderTest::Load(std::string& error)
{
    if (!m_bLoaded)
        m_bLoaded = m_host.Load(m_sBundle, error);
    return m_bLoaded;
}

// The order is load, create, set the format, initialize, activate. A failure after creation leaves
// the instance in place and its serial listed until Close or the destructor runs.
bool PluginUnderTest::Open(float fRate, uint32_t uConfig, std::string& error)
{
    if (!Load(error))
        return false;
    // The count is kept in the shared FaultState, so it spans all instances using it, and it rises
    // only while this fault is selected. The 13th attempt fails before the host creates anything,
    // so there is nothing to undo.
    if (m_faults.m_fault == Fault::kCreationFailsLater && ++m_faults.m_uCreated == 13) {
        error = ResultText("creating an instance", 6);
        return false;
    }
    const int32_t iCreated = m_host.Create(m_sBundle, kPluginName, fRate, uConfig);
    if (iCreated != 0) {
        error = ResultText("creating an instance", iCreated);
        return false;
    }
    {
        // Taking the serial and appending it under one lock keeps the list in order of creation,
        // which IsOldestLive relies on when it looks at the front.
        std::lock_guard<std::mutex> guard(m_faults.m_lock);
        m_uSerial = m_faults.m_uNextSerial++;
        m_faults.m_vLive.push_back(m_uSerial);
        m_bLive = true;
    }
    // Set before the format call below, so CallRaw compares that call with the same values and
    // treats it as an unchanged format.
    m_fRate = fRate;
    m_uConfig = uConfig;
    m_uChannels = ChannelCountForConfig(uConfig);
    m_uBlocks = 0;
    Pump();
    unsigned char format[8];
    Put<float>(format, 0, fRate);
    Put<uint32_t>(format, 4, uConfig);
    int32_t iResult = Call(17, 1, format);
    if (iResult != 0) {
        error = ResultText("setting the sample rate", iResult);
        return false;
    }
    iResult = Call(5, 1, nullptr);
    if (iResult != 0) {
        error = ResultText("initializing", iResult);
        return false;
    }
    unsigned char active[8] = {};
    Put<uint32_t>(active, 0, 1);
    iResult = Call(20, 1, active);
    Pump();
    if (iResult != 0) {
        error = ResultText("activating", iResult);
        return false;
    }
    return true;
}

// Does nothing without an instance, so the destructor may call it after an explicit Close.
void PluginUnderTest::Close()
{
    if (!m_host.HasInstance())
        return;
    unsigned char inactive[8] = {};
    // Deactivation needs the instance and so comes before Destroy. Its result is ignored because
    // the instance is destroyed either way.
    Call(20, 1, inactive);
    m_host.Destroy();
    Pump();
    ForgetLive();
}

void PluginUnderTest::ForgetLive()
{
    if (!m_bLive)
        return;
    std::lock_guard<std::mutex> guard(m_faults.m_lock);
    auto& vLive = m_faults.m_vLive;
    // Erasing keeps the order of the remaining serials, so the next oldest instance moves to the
    // front.
    vLive.erase(std::remove(vLive.begin(), vLive.end(), m_uSerial), vLive.end());
    m_bLive = false;
}

bool PluginUnderTest::IsOldestLive()
{
    std::lock_guard<std::mutex> guard(m_faults.m_lock);
    return !m_faults.m_vLive.empty() && m_faults.m_vLive.front() == m_uSerial;
}

void PluginUnderTest::Pump()
{
    if (m_bLoaded)
        m_host.PumpRunLoop(0);
}

int32_t PluginUnderTest::Describe(Description& description)
{
    const int32_t iResult = m_host.Describe(kPluginName, description);
    if (iResult == 0 && m_faults.m_fault == Fault::kEmptyShortName)
        description.m_sShortName.clear();
    return iResult;
}

int32_t PluginUnderTest::Call(uint32_t uSelector, uint32_t uThread, void* pBlock)
{
    return CallRaw(BundleHost::kMagic, uSelector, uThread, true, pBlock);
}

// Takes the magic, thread and instance separately so that a caller can send deliberately wrong
// ones. Some faults answer 0 before the host is reached; the others let the call through and then
// change its result or its record.
int32_t PluginUnderTest::CallRaw(int32_t iMagic, uint32_t uSelector, uint32_t uThread, bool bWithInstance,
                                 void* pBlock)
{
    const Fault fault = m_faults.m_fault;
    unsigned char* p = static_cast<unsigned char*>(pBlock);
    if (fault == Fault::kAcceptsWrongMagic && iMagic != BundleHost::kMagic)
        return 0;
    if (fault == Fault::kAcceptsWrongThread &&
        ((uSelector == 22 && uThread != 0) || (uSelector == 28 && uThread != 1)))
        return 0;
    if (fault == Fault::kEditorCloseIgnored && uSelector == 28 && p != nullptr && Get<uint32_t>(p, 0) == 1)
        return 0;
    if (fault == Fault::kAcceptsNonFinite && (uSelector == 11 || uSelector == 15) && p != nullptr &&
        !std::isfinite(Get<float>(p, 4))) {
        std::lock_guard<std::mutex> guard(m_lastSetLock);
        // The key holds the selector in the high half and the index in the low half, so index 3
        // set through selector 11 stays apart from index 3 set through 15.
        m_vLastSet.emplace_back(uint64_t(uSelector) << 32 | Get<uint32_t>(p, 0), Get<float>(p, 4));
        return 0;
    }
    const bool bProcess = uSelector == 22 && p != nullptr;
    // Stays set for the duration of the host call, so that a parameter read arriving on thread 1
    // meanwhile can be recognized below.
    if (bProcess)
        m_bInProcess = true;
    // Remembered because selector 17 overwrites both members, and it must still tell a new format
    // from a repeated one.
    const float fOldRate = m_fRate;
    const uint32_t uOldConfig = m_uConfig;
    const int32_t iResult = m_host.CallRaw(iMagic, uSelector, uThread, bWithInstance ? m_host.GetInstance() : nullptr,
                                           pBlock);
    if (bProcess) {
        m_bInProcess = false;
        const uint32_t uFrames = Get<uint32_t>(p, 0);
        // The plugin has already run here; only its answer is replaced. Blocks of zero frames do
        // not reach AfterProcess, so they are not counted there.
        if (uFrames == 0 && fault == Fault::kZeroFrameRefused)
            return 5;
        if (iResult == 0 && uFrames != 0)
            AfterProcess(p);
        return iResult;
    }
    if (iResult == 6 && fault == Fault::kIgnoresInfoCount && (uSelector == 9 || uSelector == 13))
        return 0;
    // From here on only successful calls with a record are altered, so a rejected format leaves
    // the remembered rate, configuration and channel count alone.
    if (iResult != 0 || p == nullptr)
        return iResult;

    switch (uSelector) {
    case 9:
    case 13:
        if (fault == Fault::kNamesChanged) {
            unsigned char* pFirst = Get<unsigned char*>(p, 8);
            const size_t uRecord = uSelector == 9 ? kParamInfoSize : kElementInfoSize;
            // Byte 256 of a record is the first character of the name, as ReadParams reads it.
            for (uint32_t i = 0; i < Get<uint32_t>(p, 0); ++i)
                pFirst[i * uRecord + 256] = '~';
        }
        if (fault == Fault::kDefaultAboveMaximum && Get<uint32_t>(p, 0) != 0) {
            unsigned char* pFirst = Get<unsigned char*>(p, 8);
            // Offset of the maximum, with the default four bytes after it. Only the first record
            // changes: a maximum of 1 gets a default of 2.
            const size_t uMax = uSelector == 9 ? 4376 : 4380;
            Put<float>(pFirst, uMax + 4, Get<float>(pFirst, uMax) + 1.0f);
        }
        break;
    case 10:
    case 14: {
        if (fault == Fault::kRacyReads && uThread == 1 && m_bInProcess)
            Put<float>(p, 4, kNaN);
        if (fault == Fault::kUnclamped || fault == Fault::kAcceptsNonFinite) {
            // Each read selector is one below its set selector, so 10 looks up values stored under
            // 11, and 14 those under 15.
            const uint64_t uKey = uint64_t(uSelector + 1) << 32 | Get<uint32_t>(p, 0);
            std::lock_guard<std::mutex> guard(m_lastSetLock);
            // The list only grows at the end, so searching backwards finds the newest value.
            // Without a match the plugin's own answer stands.
            for (auto it = m_vLastSet.rbegin(); it != m_vLastSet.rend(); ++it)
                if (it->first == uKey) {
                    Put<float>(p, 4, it->second);
                    break;
                }
        }
        break;
    }
    case 11:
    case 15:
        if (fault == Fault::kUnclamped) {
            std::lock_guard<std::mutex> guard(m_lastSetLock);
            m_vLastSet.emplace_back(uint64_t(uSelector) << 32 | Get<uint32_t>(p, 0), Get<float>(p, 4));
        }
        break;
    case 17: {
        m_fRate = Get<float>(p, 0);
        m_uConfig = Get<uint32_t>(p, 4);
        m_uChannels = ChannelCountForConfig(m_uConfig);
        // A NaN rate equals nothing, so it counts as a change.
        const bool bChanged = !(m_fRate == fOldRate) || m_uConfig != uOldConfig;
        if (fault == Fault::kFormatRebuildsTwice && !bChanged)
            m_bClearNextBlock = true;
        if (fault == Fault::kFormatForgetsState && bChanged && uThread == 1) {
            std::vector<uint8_t> vDefault;
            std::string error;
            bool bRefused = false;
            // Both helpers come back through CallRaw with selector 31, not 17, so this does not
            // recurse. Their failures are dropped and the caller still gets the result of the
            // format call.
            if (SaveState(vDefault, error, true))
                LoadState(vDefault, bRefused, error);
        }
        break;
    }
    case 18:
        if (fault == Fault::kLatencyOffByOne)
            Put<int32_t>(p, 0, Get<int32_t>(p, 0) + 1);
        break;
    case 31: {
        const uint32_t uSubType = Get<uint32_t>(p, 0);
        if (uSubType == 3) {
            // Byte 4 is the flag LoadState reads as a refusal; clearing it makes a refused state
            // look accepted.
            if (fault == Fault::kAcceptsAnyState)
                p[4] = 0;
            m_bLoadedState = true;
        } else if (uSubType == 2 && fault == Fault::kStateDrift && m_bLoadedState) {
            const uint32_t uSize = Get<uint32_t>(p, 8);
            unsigned char* pBuffer = Get<unsigned char*>(p, 16);
            // The size check keeps uSize - 1 from wrapping round. Only a save of the current state
            // after an earlier load is altered; sizing calls and default states pass unchanged.
            if (uSize != 0 && pBuffer != nullptr)
                pBuffer[uSize - 1] ^= 0x5A;
        }
        break;
    }
    default:
        break;
    }
    return iResult;
}

void PluginUnderTest::AfterProcess(unsigned char* pRecord)
{
    const Fault fault = m_faults.m_fault;
    if (fault == Fault::kNone)
        return;
    // Open resets the count, so the faults that wait for block 3 strike the third non-empty block
    // after opening.
    ++m_uBlocks;
    const uint32_t uFrames = Get<uint32_t>(pRecord, 0);
    float* const* ppChannels = Get<float* const*>(pRecord, 8);
    if (ppChannels == nullptr || m_uChannels == 0)
        return;
    float* pFirst = ppChannels[0];
    bool bPoison = false;
    switch (fault) {
    case Fault::kNaNOutput:
        if (m_uBlocks == 3)
            pFirst[0] = kNaN;
        break;
    case Fault::kDenormalOutput:
        // Not zero but below FLT_MIN, about 1.18e-38, so FindBadSample can report it as a
        // denormal.
        if (m_uBlocks == 3)
            pFirst[0] = 1e-40f;
        break;
    case Fault::kDCOffset:
        for (uint32_t i = 0; i < uFrames; ++i)
            pFirst[i] += 2e-7f;
        break;
    case Fault::kFormatRebuildsTwice:
        if (m_bClearNextBlock)
            for (uint32_t c = 0; c < m_uChannels; ++c)
                std::fill(ppChannels[c], ppChannels[c] + uFrames, 0.0f);
        // Dropped after one block, so a repeated format silences a single block and not all that
        // follow.
        m_bClearNextBlock = false;
        break;
    case Fault::kSidechainNaN: {
        // The cap keeps the loop within the pointer slots that start at byte 160, eight bytes
        // apart; bus 2 is at 176.
        const uint32_t uBuses = std::min(Get<uint32_t>(pRecord, 24), kMaxSidechains);
        for (uint32_t b = 0; b < uBuses; ++b)
            bPoison |= Get<void*>(pRecord, 160 + 8 * b) == nullptr;
        break;
    }
    case Fault::kContextNaN: {
        const unsigned char* pContext = Get<const unsigned char*>(pRecord, 16);
        // Written as a negation so that NaN is caught along with zero and negative values. Stream
        // puts 120.0 here, which does not trigger it.
        bPoison = pContext != nullptr && !(Get<double>(pContext, 0) > 0.0);
        break;
    }
    case Fault::kInstancesShare:
        if (!IsOldestLive())
            for (uint32_t c = 0; c < m_uChannels; ++c)
                for (uint32_t i = 0; i < uFrames; ++i)
                    ppChannels[c][i] *= 0.5f;
        break;
    default:
        break;
    }
    if (bPoison)
        pFirst[0] = kNaN;
}

// Asks for the count first, then for that many records in one call. A count of zero succeeds with
// an empty list and skips the second call.
bool PluginUnderTest::ReadParams(bool bElement, std::vector<ParamInfo>& vParams, std::string& error)
{
    vParams.clear();
    uint32_t uCount = 0;
    int32_t iResult = Call(bElement ? 12 : 8, 1, &uCount);
    if (iResult != 0) {
        error = ResultText(bElement ? "counting the element parameters" : "counting the automatable parameters",
                           iResult);
        return false;
    }
    if (uCount == 0)
        return true;
    // Checked before the allocation, whose size is the count times the record size.
    if (uCount > kMaxParameters) {
        error = (bElement ? "the element parameter count " : "the automatable parameter count ") +
                std::to_string(uCount) + " is not plausible";
        return false;
    }
    const size_t uSize = bElement ? kElementInfoSize : kParamInfoSize;
    std::vector<unsigned char> vRecords(size_t(uCount) * uSize, 0);
    unsigned char request[16] = {};
    Put<uint32_t>(request, 0, uCount);
    Put<void*>(request, 8, vRecords.data());
    iResult = Call(bElement ? 13 : 9, 1, request);
    if (iResult != 0) {
        error = ResultText(bElement ? "reading the element parameters" : "reading the automatable parameters",
                           iResult);
        return false;
    }
    // Both record kinds agree up to byte 4356; after that the element records hold their limits
    // four bytes later.
    const size_t uLimits = bElement ? 4376 : 4372;
    for (uint32_t i = 0; i < uCount; ++i) {
        const unsigned char* p = vRecords.data() + i * uSize;
        ParamInfo info;
        info.m_sName = GetText(p, 256, 1024);
        info.m_sUnits = GetText(p, 1280, 1024);
        info.m_sValueNames = GetText(p, 2304, 2048);
        info.m_uKind = Get<uint32_t>(p, 4352);
        info.m_uPersistence = Get<uint32_t>(p, 4356);
        info.m_fMin = Get<float>(p, uLimits);
        info.m_fMax = Get<float>(p, uLimits + 4);
        info.m_fDefault = Get<float>(p, uLimits + 8);
        info.m_uMinusInf = Get<uint32_t>(p, uLimits + 12);
        info.m_uHostNumber = Get<uint32_t>(p, uLimits + 16);
        vParams.push_back(info);
    }
    return true;
}

int32_t PluginUnderTest::SetParam(bool bElement, uint32_t uIndex, float fValue, uint32_t uThread)
{
    unsigned char record[8];
    Put<uint32_t>(record, 0, uIndex);
    Put<float>(record, 4, fValue);
    return Call(bElement ? 15 : 11, uThread, record);
}

int32_t PluginUnderTest::GetParam(bool bElement, uint32_t uIndex, float& fValue, uint32_t uThread)
{
    unsigned char record[8] = {};
    Put<uint32_t>(record, 0, uIndex);
    const int32_t iResult = Call(bElement ? 14 : 10, uThread, record);
    // Written even when the call fails, so the caller must check the result before using the
    // value.
    fValue = Get<float>(record, 4);
    return iResult;
}

int32_t PluginUnderTest::SetFormat(float fRate, uint32_t uConfig)
{
    unsigned char format[8];
    Put<float>(format, 0, fRate);
    Put<uint32_t>(format, 4, uConfig);
    return Call(17, 1, format);
}

// Selector 31 is called twice: a zeroed record asks for the size, which comes back at byte 8, and
// the second call fills a buffer of that size. Sub-type 1 asks for the default state, 2 for the
// current one.
bool PluginUnderTest::SaveState(std::vector<uint8_t>& vChunk, std::string& error, bool bDefault)
{
    unsigned char record[kStateRecordSize] = {};
    int32_t iResult = Call(31, 1, record);
    if (iResult != 0) {
        error = ResultText("sizing the state", iResult);
        return false;
    }
    vChunk.assign(Get<uint32_t>(record, 8), 0);
    // Clears what the sizing call left behind, so the flag at byte 4 can only come from the save
    // itself.
    std::memset(record, 0, sizeof record);
    Put<uint32_t>(record, 0, bDefault ? 1 : 2);
    Put<uint32_t>(record, 8, uint32_t(vChunk.size()));
    Put<void*>(record, 16, vChunk.data());
    iResult = Call(31, 1, record);
    if (iResult != 0 || record[4] != 0) {
        error = iResult != 0 ? ResultText("saving the state", iResult) : "saving the state failed";
        return false;
    }
    return true;
}

// A refused state still returns true, with bRefused set; false means the call itself failed, and
// bRefused is then left untouched.
bool PluginUnderTest::LoadState(const std::vector<uint8_t>& vChunk, bool& bRefused, std::string& error)
{
    unsigned char record[kStateRecordSize] = {};
    Put<uint32_t>(record, 0, 3);
    Put<uint32_t>(record, 8, uint32_t(vChunk.size()));
    Put<const void*>(record, 16, vChunk.data());
    const int32_t iResult = Call(31, 1, record);
    Pump();
    if (iResult != 0) {
        error = ResultText("loading the state", iResult);
        return false;
    }
    bRefused = record[4] != 0;
    return true;
}

bool PluginUnderTest::CompareState(const std::vector<uint8_t>& vChunk, bool& bEqual, std::string& error)
{
    // Neither of the answers 0 and 1, so a plugin that leaves the field unwritten is reported as
    // an error and not taken for "different".
    const uint32_t uUnset = 2;
    unsigned char record[kStateRecordSize] = {};
    Put<uint32_t>(record, 0, 4);
    Put<uint32_t>(record, 8, uint32_t(vChunk.size()));
    Put<const void*>(record, 16, vChunk.data());
    Put<float>(record, 24, 0.0f);
    Put<uint32_t>(record, 28, uUnset);
    const int32_t iResult = Call(31, 1, record);
    const uint32_t uEqual = Get<uint32_t>(record, 28);
    if (iResult != 0 || record[4] != 0 || uEqual == uUnset) {
        error = iResult != 0 ? ResultText("comparing the state", iResult) : "the state could not be compared";
        return false;
    }
    bEqual = uEqual == 1;
    return true;
}

Audio MakeAudio(uint32_t uChannels, size_t uFrames, float fPeak, std::mt19937& random)
{
    Audio audio(uChannels, std::vector<float>(uFrames, 0.0f));
    // A peak of zero gives silence and draws nothing from the generator, so later random values
    // are not shifted.
    if (fPeak > 0.0f) {
        std::uniform_real_distribution<float> noise(-fPeak, fPeak);
        for (auto& channel : audio)
            for (float& fSample : channel)
                fSample = noise(random);
    }
    return audio;
}

// Searches channel by channel, so the result is the first bad sample of the lowest affected
// channel, not the earliest in time. Frames count from the start of the audio, not from uFrom; an
// empty string means none was found.
std::string FindBadSample(const Audio& audio, size_t uFrom)
{
    for (size_t c = 0; c < audio.size(); ++c)
        for (size_t i = uFrom; i < audio[c].size(); ++i) {
            const float fSample = audio[c][i];
            const char* pWhat = std::isnan(fSample)   ? "NaN"
                                : std::isinf(fSample) ? "an infinity"
                                : fSample != 0.0f && std::fabs(fSample) < FLT_MIN ? "a denormal"
                                                                                  : nullptr;
            if (pWhat != nullptr)
                return std::string(pWhat) + " at frame " + std::to_string(i) + " of channel " + std::to_string(c);
        }
    return std::string();
}

Stream::Stream(PluginUnderTest& plugin)
    : m_plugin(plugin), m_vRecord(kProcessRecordSize, 0), m_vContext(kMusicalContextSize, 0), m_vPointers(32, nullptr)
{
    Put<double>(m_vContext.data(), 0, 120.0);
    Put<uint32_t>(m_vContext.data(), 8, 2);
    Put<uint32_t>(m_vContext.data(), 12, 4);
    Put<uint32_t>(m_vContext.data(), 16, 4);
    Put<uint32_t>(m_vContext.data(), 32, 1);
    // The record keeps this raw address, so m_vContext must not be resized while the stream is in
    // use.
    Put<void*>(m_vRecord.data(), 16, m_vContext.data());
}

// Processes frames uFrom up to but not including uTo in place and stops at the first failing
// block. uBlock must not be zero, or the loop would not advance, and uTo must not exceed the
// channel length.
int32_t Stream::Process(Audio& audio, size_t uFrom, size_t uTo, uint32_t uBlock)
{
    const size_t uChannels = std::min(audio.size(), m_vPointers.size());
    for (size_t uStart = uFrom; uStart < uTo; uStart += uBlock) {
        // The last block may be shorter: 1000 frames in blocks of 256 give three full blocks and
        // one of 232.
        const uint32_t uFrames = uint32_t(std::min<size_t>(uBlock, uTo - uStart));
        for (size_t c = 0; c < uChannels; ++c)
            m_vPointers[c] = audio[c].data() + uStart;
        const int32_t iResult = ProcessBlock(m_vPointers.data(), uFrames);
        if (iResult != 0)
            return iResult;
    }
    return 0;
}

int32_t Stream::ProcessBlock(float* const* ppChannels, uint32_t uFrames)
{
    Put<uint32_t>(m_vRecord.data(), 0, uFrames);
    Put<float* const*>(m_vRecord.data(), 8, ppChannels);
    // The position is that of the block's first frame. It advances after the call even on failure,
    // and carries over from one Process call to the next.
    Put<double>(m_vContext.data(), 24, m_dPosition);
    const int32_t iResult = m_plugin.Call(22, 0, m_vRecord.data());
    m_dPosition += uFrames;
    return iResult;
}

} // namespace Validation
} // namespace Host
