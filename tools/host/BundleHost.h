#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Host {

// Fields of the entry's records sit at fixed offsets and need not be
// aligned, so they are copied in and out.
template <typename T>
void Put(unsigned char* pRecord, size_t uOffset, const T& value)
{
    std::memcpy(pRecord + uOffset, &value, sizeof(T));
}

template <typename T>
T Get(const unsigned char* pRecord, size_t uOffset)
{
    T value;
    std::memcpy(&value, pRecord + uOffset, sizeof(T));
    return value;
}

// A text field: up to its first zero, never past its width.
inline std::string GetText(const unsigned char* pRecord, size_t uOffset, size_t uWidth)
{
    const char* pText = reinterpret_cast<const char*>(pRecord + uOffset);
    return std::string(pText, strnlen(pText, uWidth));
}

// The channels of a main bus with that channel configuration code; 0 for a
// code that names none.
uint32_t ChannelCountForConfig(uint32_t uConfig);

// Record sizes of the entry protocol.
const size_t kProcessRecordSize = 360;
const size_t kMusicalContextSize = 136;
const size_t kStateRecordSize = 32;

// The product description as the wrapper reads it from selector 0.
struct Description {
    std::string m_sMakerName;
    std::string m_sMakerCompanyName;
    std::string m_sShortName;
    std::string m_sProductName;
    std::string m_sFullName;
    std::string m_sVersionText;
    int32_t m_iVersionNumber = 0;
    int32_t m_iBuildNumber = 0;
    int32_t m_iEditorWidth = 0;
    int32_t m_iEditorHeight = 0;
};

// One call the plug-in made into the host, but for the brackets of UI code.
struct CallbackEvent {
    enum Kind { kGesture, kLatencyChanged, kOther };
    Kind m_kind = kOther;
    uint32_t m_uOperation = 0;
    uint32_t m_uThread = 0;
    int32_t m_iGestureKind = 0;   // kGesture: 0 begin, 1 value, 2 end
    uint32_t m_uParamIndex = 0;   // kGesture
    float m_fValue = 0.0f;        // kGesture
    int32_t m_iLatency = 0;       // kLatencyChanged
};

// Loads a plug-in bundle and speaks the entry protocol with it, as a
// plug-in-format wrapper does: the description, one instance, and the
// callback through which the plug-in reaches the host.
class BundleHost {
public:
    typedef int32_t (*EntryFunction)(int32_t, uint32_t, uint32_t, void*, void*);
    typedef uint32_t (*PumpFunction)(uint32_t);
    typedef int (*FdFunction)();

    static const int32_t kMagic = 1062;

    BundleHost() = default;
    ~BundleHost();
    BundleHost(const BundleHost&) = delete;
    BundleHost& operator=(const BundleHost&) = delete;

    // Loads BUNDLE/Contents/x86_64-linux/Scrall.so; false with the reason.
    bool Load(const std::string& bundleFolder, std::string& error);

    // [UI] Pumps the plug-in's run loop (HVRunLoopPump): runs its due timers
    // and posted work and answers the milliseconds until its next timer. A
    // bundle without a run loop answers UINT32_MAX.
    uint32_t PumpRunLoop(uint32_t uMaxWaitMs);
    // The descriptor that is readable while work is posted, -1 without one.
    int GetRunLoopFd();

    // Any thread. One call of the entry with this host's instance.
    int32_t Call(uint32_t uSelector, uint32_t uThreadIndex, void* pBlock);
    // Any thread. One call of the entry with every argument as given, so that
    // its own checks (magic, instance) can be probed.
    int32_t CallRaw(int32_t iMagic, uint32_t uSelector, uint32_t uThreadIndex, void* pInstance, void* pBlock);
    void* GetInstance() const { return m_pInstance; }

    // Selector 0 for the plug-in name.
    int32_t Describe(const std::string& name, Description& description);
    // Selector 1; the instance is kept for Call.
    int32_t Create(const std::string& bundleFolder, const std::string& name, float fSampleRate,
                   uint32_t uChannelConfig);
    // Selector 7, when an instance exists.
    void Destroy();
    bool HasInstance() const { return m_pInstance != nullptr; }

    // What the plug-in called back so far, in order, but for the brackets
    // of UI code: one comes with every view event, timer tick and
    // accessibility call, so that a log of them would grow without end;
    // they are counted.
    std::vector<CallbackEvent> GetEvents();
    struct UICodeCount {
        uint64_t uBegun = 0;
        uint64_t uEnded = 0;
    };
    UICodeCount GetUICodeCount();

    // The callback handed to the plug-in; user data is the BundleHost.
    static int32_t Callback(int32_t iMagic, uint32_t uOperation, uint32_t uThread, void* pUserData, void* pRecord);

private:
    int32_t OnCallback(uint32_t uOperation, uint32_t uThread, void* pRecord);

    void* m_pLibrary = nullptr;
    EntryFunction m_pEntry = nullptr;
    PumpFunction m_pPump = nullptr;
    FdFunction m_pFd = nullptr;
    void* m_pInstance = nullptr;
    std::mutex m_eventLock;
    std::vector<CallbackEvent> m_vEvents;
    UICodeCount m_uiCode;
};

} // namespace Host
