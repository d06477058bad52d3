#pragma once

#include "host/BundleHost.h"
#include "host/Parameters.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace Host {
namespace Validation {

// Plug-in faults the client can simulate on top of the real answers, so that
// the validator's own tests can see each check fail on a broken plug-in.
enum class Fault {
    kNone,
    kAcceptsWrongMagic,    // a wrong magic number answers 0
    kAcceptsWrongThread,   // processing from thread 1 and the editor from 0 or 2 answer 0
    kIgnoresInfoCount,     // selectors 9 and 13 answer 0 for a wrong count
    kAcceptsAnyState,      // loading a chunk never reports a failure
    kEmptyShortName,       // the description has no short name
    kDefaultAboveMaximum,  // the first parameter's default lies above its maximum
    kCreationFailsLater,   // the 13th instance cannot be made
    kNaNOutput,            // the third block of every instance puts out one NaN
    kDenormalOutput,       // the same with a denormal
    kDCOffset,             // 2e-7 is added to every output sample
    kUnclamped,            // values read back as they were set
    kAcceptsNonFinite,     // NaN and infinities are taken and read back
    kStateDrift,           // every save after a load differs in its last byte
    kLatencyOffByOne,      // selector 18 reports one sample more
    kFormatForgetsState,   // a rate or channel change loads the default state
    kFormatRebuildsTwice,  // the same format again clears the next block
    kSidechainNaN,         // a null side-chain bus pointer makes the output NaN
    kContextNaN,           // a tempo that is not above 0 makes the output NaN
    kRacyReads,            // a UI-side read during a processing call answers NaN
    kZeroFrameRefused,     // a 0-frame block answers 5
    kInstancesShare,       // every instance but the oldest live one halves its output
    kNamesChanged,         // every parameter name starts with '~', so no named setting is found
    kEditorCloseIgnored,   // closing the editor is answered 0 but never reaches the plug-in
};

// The fault in force and the counters it needs, shared by every instance of a run.
struct FaultState {
    Fault m_fault = Fault::kNone;
    std::atomic<uint32_t> m_uCreated{0};
    std::mutex m_lock;
    uint64_t m_uNextSerial = 0;
    std::vector<uint64_t> m_vLive;  // serials of the open instances, oldest first
};

// One parameter as the entry describes it (selector 9 or 13).
struct ParamInfo {
    std::string m_sName;
    std::string m_sUnits;
    std::string m_sValueNames;
    uint32_t m_uKind = 0;         // 0 float, 1 bool, 2 enumeration
    uint32_t m_uPersistence = 0;  // 0 state chunk, 1 preferences, 2 none
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    float m_fDefault = 0.0f;
    uint32_t m_uMinusInf = 0;
    uint32_t m_uHostNumber = 0;
};

// A value that the parameter can hold: within its range, whole for bools
// and enumerations.
float RandomValue(const ParamInfo& param, std::mt19937& random);

// One plug-in instance as the validator drives it: the entry calls of a
// wrapper with the simulated fault applied to the answers.
class PluginUnderTest {
public:
    PluginUnderTest(const std::string& sBundle, FaultState& faults);
    ~PluginUnderTest();
    PluginUnderTest(const PluginUnderTest&) = delete;
    PluginUnderTest& operator=(const PluginUnderTest&) = delete;

    // [UI] Loads the bundle; false with the reason.
    bool Load(std::string& error);
    // [UI] Loads, creates, sets the format, initializes and activates.
    bool Open(float fRate, uint32_t uConfig, std::string& error);
    // [UI] Deactivates and deletes the instance.
    void Close();
    bool IsOpen() const { return m_host.HasInstance(); }

    // [any] One entry call with this instance.
    int32_t Call(uint32_t uSelector, uint32_t uThread, void* pBlock);
    // [any] One entry call with every argument given; the instance only when bWithInstance.
    int32_t CallRaw(int32_t iMagic, uint32_t uSelector, uint32_t uThread, bool bWithInstance, void* pBlock);
    // [UI]
    int32_t Describe(Description& description);
    // [UI] Runs the plug-in's due timers and posted work.
    void Pump();

    // [UI] The automatable (bElement false) or element parameters.
    bool ReadParams(bool bElement, std::vector<ParamInfo>& vParams, std::string& error);
    // [any] Selectors 11/15 and 10/14 from thread uThread.
    int32_t SetParam(bool bElement, uint32_t uIndex, float fValue, uint32_t uThread = 1);
    int32_t GetParam(bool bElement, uint32_t uIndex, float& fValue, uint32_t uThread = 1);
    // [UI] Selector 17.
    int32_t SetFormat(float fRate, uint32_t uConfig);

    // [UI] Selector 31; false with the reason when a call fails. A chunk the
    // plug-in turns down sets bRefused.
    bool SaveState(std::vector<uint8_t>& vChunk, std::string& error, bool bDefault = false);
    bool LoadState(const std::vector<uint8_t>& vChunk, bool& bRefused, std::string& error);
    bool CompareState(const std::vector<uint8_t>& vChunk, bool& bEqual, std::string& error);

    uint32_t GetChannelCount() const { return m_uChannels; }
    float GetRate() const { return m_fRate; }

private:
    void AfterProcess(unsigned char* pRecord);
    bool IsOldestLive();
    void ForgetLive();

    std::string m_sBundle;
    FaultState& m_faults;
    BundleHost m_host;
    bool m_bLoaded = false;
    bool m_bLive = false;
    uint64_t m_uSerial = 0;
    float m_fRate = 0.0f;
    uint32_t m_uConfig = 0;
    uint32_t m_uChannels = 0;
    uint32_t m_uBlocks = 0;
    bool m_bClearNextBlock = false;
    bool m_bLoadedState = false;
    std::atomic<bool> m_bInProcess{false};
    std::mutex m_lastSetLock;
    std::vector<std::pair<uint64_t, float>> m_vLastSet;  // (selector << 32 | index, value)
};

// Multichannel audio, one vector per channel.
typedef std::vector<std::vector<float>> Audio;

// [UI] Audio of that shape: silence, or white noise of that peak.
Audio MakeAudio(uint32_t uChannels, size_t uFrames, float fPeak, std::mt19937& random);
// The first NaN, infinity or denormal as text; empty when there is none.
std::string FindBadSample(const Audio& audio, size_t uFrom = 0);

// The host buffers of one instance: the process record, a playing musical
// context at 120 bpm in 4/4 that advances with every block, and no side-chains.
class Stream {
public:
    explicit Stream(PluginUnderTest& plugin);

    // [processing] Runs frames [uFrom, uTo) of the audio in place in host
    // blocks of uBlock; 0 or the first failing result.
    int32_t Process(Audio& audio, size_t uFrom, size_t uTo, uint32_t uBlock);
    // [processing] One block with the record as it stands.
    int32_t ProcessBlock(float* const* ppChannels, uint32_t uFrames);

    unsigned char* GetRecord() { return m_vRecord.data(); }
    unsigned char* GetContext() { return m_vContext.data(); }

private:
    PluginUnderTest& m_plugin;
    std::vector<unsigned char> m_vRecord;
    std::vector<unsigned char> m_vContext;
    std::vector<float*> m_vPointers;
    double m_dPosition = 0.0;
};

// Record sizes of the entry protocol.
const size_t kElementInfoSize = 4396;
const uint32_t kMaxSidechains = 16;

} // namespace Validation
} // namespace Host
