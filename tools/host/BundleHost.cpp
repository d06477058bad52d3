/*
 * Drives a plug-in through one exported entry function whose selector picks the operation, with
 * arguments passed in byte records at fixed offsets. Load must succeed before anything else calls
 * the entry; Create then supplies the instance that Call passes along and Destroy gives back. The
 * plug-in answers through a static callback that finds its host by the user data pointer.
 * Callbacks may arrive on several threads, so the event log and the counters share one mutex.
 */
#include "host/BundleHost.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>

namespace Host {

namespace {

// Record layouts of the entry protocol, as this host lays them out.
const size_t kCreationSize = 3120;
// 1024 bytes of name, then an 8-byte pointer to the record that receives the description.
const size_t kDescribeInputSize = 1032;
const size_t kDescriptionSize = 6612;

// Cuts text to leave room for the final zero: in a field of 64 bytes, a text of 70 keeps its first
// 63. uWidth must be at least 1.
void WriteText(unsigned char* pRecord, size_t uOffset, size_t uWidth, const std::string& text)
{
    size_t uCount = std::min(text.size(), uWidth - 1);
    std::memcpy(pRecord + uOffset, text.data(), uCount);
    pRecord[uOffset + uCount] = 0;
}

} // namespace

uint32_t ChannelCountForConfig(uint32_t uConfig)
{
    // Mono to 5.1, 7.1, then 3 to 24 discrete channels.
    static const uint32_t kCounts[7] = {1, 2, 3, 4, 5, 6, 8};
    if (uConfig <= 6)
        return kCounts[uConfig];
    // Code 7 gives 3 channels and code 28 gives 24. Counts can repeat: code 5 and code 10 both
    // mean 6 channels.
    if (uConfig <= 28)
        return uConfig - 4;
    return 0;
}

BundleHost::~BundleHost()
{
    // The instance goes first, because destroying it calls into the library that is closed next.
    Destroy();
    if (m_pLibrary != nullptr)
        ::dlclose(m_pLibrary);
}

bool BundleHost::Load(const std::string& bundleFolder, std::string& error)
{
    std::string path = bundleFolder;
    // An empty folder also gets the slash, so it stands for the file system's root, not the
    // current directory.
    if (path.empty() || path.back() != '/')
        path += '/';
    path += "Contents/x86_64-linux/Scrall.so";
    // Kept mapped after dlclose, as many hosts do: the plug-in may leave
    // threads and process-wide stores behind that still point into it.
    m_pLibrary = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_pLibrary == nullptr) {
        const char* pReason = ::dlerror();
        error = "can't load " + path + ": " + (pReason != nullptr ? pReason : "unknown reason");
        return false;
    }
    // The entry is required, whereas the two run loop functions below are optional and their
    // callers test for null.
    m_pEntry = reinterpret_cast<EntryFunction>(::dlsym(m_pLibrary, "PluginCoreCallback"));
    if (m_pEntry == nullptr) {
        error = path + " has no PluginCoreCallback";
        ::dlclose(m_pLibrary);
        m_pLibrary = nullptr;
        return false;
    }
    m_pPump = reinterpret_cast<PumpFunction>(::dlsym(m_pLibrary, "HVRunLoopPump"));
    m_pFd = reinterpret_cast<FdFunction>(::dlsym(m_pLibrary, "HVRunLoopFd"));
    return true;
}

uint32_t BundleHost::PumpRunLoop(uint32_t uMaxWaitMs)
{
    return m_pPump != nullptr ? m_pPump(uMaxWaitMs) : UINT32_MAX;
}

int BundleHost::GetRunLoopFd()
{
    return m_pFd != nullptr ? m_pFd() : -1;
}

int32_t BundleHost::Call(uint32_t uSelector, uint32_t uThreadIndex, void* pBlock)
{
    // The instance is null until Create succeeds. It is read without a lock, so Create and Destroy
    // must not overlap calls from other threads.
    return m_pEntry(kMagic, uSelector, uThreadIndex, m_pInstance, pBlock);
}

int32_t BundleHost::CallRaw(int32_t iMagic, uint32_t uSelector, uint32_t uThreadIndex, void* pInstance, void* pBlock)
{
    return m_pEntry(iMagic, uSelector, uThreadIndex, pInstance, pBlock);
}

int32_t BundleHost::Describe(const std::string& name, Description& description)
{
    std::vector<unsigned char> input(kDescribeInputSize, 0);
    std::vector<unsigned char> record(kDescriptionSize, 0);
    WriteText(input.data(), 0, 1024, name);
    // The plug-in fills the second record through this pointer, so both buffers must live until
    // the entry returns. On a nonzero result the caller's description is left untouched.
    Put<void*>(input.data(), 1024, record.data());
    int32_t iResult = m_pEntry(kMagic, 0, 1, nullptr, input.data());
    if (iResult != 0)
        return iResult;
    const unsigned char* p = record.data();
    description.m_sMakerName = GetText(p, 0, 64);
    description.m_sMakerCompanyName = GetText(p, 64, 256);
    // Offsets follow the record, not the previous field: the company name ends at 320, and the
    // bytes from there to 576 are not read.
    description.m_sShortName = GetText(p, 576, 64);
    description.m_sProductName = GetText(p, 640, 64);
    description.m_sFullName = GetText(p, 704, 256);
    description.m_sVersionText = GetText(p, 960, 64);
    description.m_iVersionNumber = Get<int32_t>(p, 1024);
    description.m_iBuildNumber = Get<int32_t>(p, 1028);
    description.m_iEditorWidth = Get<int32_t>(p, 1108);
    description.m_iEditorHeight = Get<int32_t>(p, 1112);
    return 0;
}

int32_t BundleHost::Create(const std::string& bundleFolder, const std::string& name, float fSampleRate,
                           uint32_t uChannelConfig)
{
    std::vector<unsigned char> record(kCreationSize, 0);
    unsigned char* p = record.data();
    // The callback and its user data go in first, so a call the plug-in makes during creation
    // already reaches this object, though m_pInstance is not yet set.
    Put(p, 0, &BundleHost::Callback);
    Put<void*>(p, 8, this);
    WriteText(p, 16, 2048, bundleFolder);
    WriteText(p, 2064, 1024, name);
    Put<uint32_t>(p, 3088, 0);  // stand-alone host format
    void* pInstance = nullptr;
    // The 4-byte format at 3088 ends at 3092; the pointer follows at 3096, a multiple of 8. The
    // plug-in writes the new instance through it, and it is kept only on result 0.
    Put<void**>(p, 3096, &pInstance);
    Put<float>(p, 3104, fSampleRate);
    Put<uint32_t>(p, 3108, uChannelConfig);
    int32_t iResult = m_pEntry(kMagic, 1, 1, nullptr, p);
    if (iResult == 0)
        m_pInstance = pInstance;
    return iResult;
}

void BundleHost::Destroy()
{
    // Makes repeated calls harmless, such as an explicit Destroy followed by the destructor.
    if (m_pInstance == nullptr)
        return;
    m_pEntry(kMagic, 7, 1, m_pInstance, nullptr);
    m_pInstance = nullptr;
}

std::vector<CallbackEvent> BundleHost::GetEvents()
{
    // Returns a copy made under the lock, so the caller can go through it while callbacks keep
    // adding events.
    std::lock_guard<std::mutex> guard(m_eventLock);
    return m_vEvents;
}

BundleHost::UICodeCount BundleHost::GetUICodeCount()
{
    std::lock_guard<std::mutex> guard(m_eventLock);
    return m_uiCode;
}

// Static because the entry protocol takes a plain function pointer. A wrong magic or missing user
// data is refused with 1 and leaves no trace in the log.
int32_t BundleHost::Callback(int32_t iMagic, uint32_t uOperation, uint32_t uThread, void* pUserData, void* pRecord)
{
    if (iMagic != kMagic || pUserData == nullptr)
        return 1;
    return static_cast<BundleHost*>(pUserData)->OnCallback(uOperation, uThread, pRecord);
}

// Answers 0 for what the host serves and 1 otherwise. A gesture or latency change without a record
// is refused before it is logged.
int32_t BundleHost::OnCallback(uint32_t uOperation, uint32_t uThread, void* pRecord)
{
    const unsigned char* p = static_cast<const unsigned char*>(pRecord);
    CallbackEvent event;
    event.m_uOperation = uOperation;
    event.m_uThread = uThread;
    // This host serves gestures, latency changes and the UI-code brackets;
    // it has no host information, values or properties to give.
    int32_t iResult = 0;
    switch (uOperation) {
    case 1:
        if (p == nullptr)
            return 1;
        event.m_kind = CallbackEvent::kGesture;
        event.m_iGestureKind = Get<int32_t>(p, 0);
        event.m_uParamIndex = Get<uint32_t>(p, 4);
        event.m_fValue = Get<float>(p, 8);
        break;
    case 2:
        if (p == nullptr)
            return 1;
        event.m_kind = CallbackEvent::kLatencyChanged;
        event.m_iLatency = Get<int32_t>(p, 0);
        break;
    case 4:
    case 5: {
        // Returns from inside this block, so the mutex, which is not recursive, is never locked
        // again below. Operation 5 opens a bracket and 4 closes it, so equal counts mean none is
        // open.
        std::lock_guard<std::mutex> guard(m_eventLock);
        if (uOperation == 5)
            ++m_uiCode.uBegun;
        else
            ++m_uiCode.uEnded;
        return 0;
    }
    default:
        // Refused operations are still logged, as kOther with their number and thread, so a test
        // can see what the plug-in asked for.
        iResult = 1;
        break;
    }
    // Taken only for the append; events from different threads are logged in the order in which
    // they get the lock.
    std::lock_guard<std::mutex> guard(m_eventLock);
    m_vEvents.push_back(event);
    return iResult;
}

} // namespace Host
