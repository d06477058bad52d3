// The entry's locks, call shapes and failure handling, with plug-ins that
// record or throw.
#include "base/Exception.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEntry.h"
#include "plugin/PluginLibraryFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// kNotCalled differs from kHeldNone, so an operation that was never reached cannot pass for one
// that ran without a lock.
enum HeldLock { kHeldNone, kHeldProcessing, kHeldUI, kHeldBoth, kNotCalled };

// Which of the instance's locks another thread finds taken.
HeldLock ProbeLocks(ThreadController& threads)
{
    bool bProcessing = false, bUI = false;
    // The attempt is made from a second thread because a recursive lock would let its own holder
    // in again and so look free. Joining before the flags are read makes their values visible
    // here.
    std::thread probe([&] {
        bProcessing = !threads.GetProcessingLock().TryLock();
        // A lock the probe managed to take is given back on the same thread, or the probe itself
        // would leave the instance locked for the next call.
        if (!bProcessing)
            threads.GetProcessingLock().Unlock();
        bUI = !threads.GetUILock().TryLock();
        if (!bUI)
            threads.GetUILock().Unlock();
    });
    probe.join();
    if (bProcessing && bUI)
        return kHeldBoth;
    return bProcessing ? kHeldProcessing : (bUI ? kHeldUI : kHeldNone);
}

// Notes the locks held while an operation runs and what it was given.
class ProbePlugin : public Plugin {
public:
    ProbePlugin() : Plugin(nullptr, nullptr, String("/tmp"), String("Scrall"), 0) {}

    void Initialize() override { Note(); }
    void onSettle() override { Note(); }
    void HostExtension2(int32_t& iValue) override
    {
        Note();
        // The change shows that the value is passed both ways: 41 in the record must come back as
        // 42.
        iValue += 1;
    }
    int32_t ConfigureCore(void*) override
    {
        Note();
        return 0;
    }
    void CloseEditor(bool) override { Note(); }
    uint32_t GetStateSize() override
    {
        Note();
        return 0;
    }
    void PreProcess(int32_t iValue, void* pData) override
    {
        // The steps before and after the block only log their order. The lock is probed in
        // onProcessInPlace, so m_held speaks for the block itself.
        m_vCalls.push_back("pre");
        m_iPreValue = iValue;
        m_pPreData = pData;
    }
    void onProcessInPlace(uint32_t uFrames, float** ppChannels, void*, bool bFlag1, bool bFlag2,
                          uint32_t uSidechains, float** const* pppSidechains, const uint32_t* pCounts) override
    {
        Note();
        m_vCalls.push_back("process");
        m_uFrames = uFrames;
        m_ppChannels = ppChannels;
        m_bFlag1 = bFlag1;
        m_bFlag2 = bFlag2;
        m_uSidechains = uSidechains;
        // Only the last side chain is kept, because a wrong offset, stride or limit in the entry
        // shows there first. With no side chains the tables are not touched.
        m_ppLastSidechain = uSidechains > 0 ? pppSidechains[uSidechains - 1] : nullptr;
        m_uLastSidechainCount = uSidechains > 0 ? pCounts[uSidechains - 1] : 0;
    }
    void PostProcess() override { m_vCalls.push_back("post"); }
    bool HostExtension5(int32_t iA, int32_t, int32_t, int64_t iD, void*, bool& bFlag, void*) override
    {
        m_iA = iA;
        m_iD = iD;
        // Inverting the flag lets the test see both that it was read and that it was written back.
        bFlag = !bFlag;
        return true;
    }

    void Note() { m_held = ProbeLocks(GetThreadController()); }

    HeldLock m_held = kNotCalled;
    std::vector<std::string> m_vCalls;
    int32_t m_iPreValue = 0;
    void* m_pPreData = nullptr;
    uint32_t m_uFrames = 0;
    float** m_ppChannels = nullptr;
    bool m_bFlag1 = false, m_bFlag2 = false;
    uint32_t m_uSidechains = 0;
    float** m_ppLastSidechain = nullptr;
    uint32_t m_uLastSidechainCount = 0;
    int32_t m_iA = 0;
    int64_t m_iD = 0;
};

TEST(PluginEntryLocks, EachSelectorRunsUnderItsLock)
{
    std::vector<unsigned char> value(16, 0);
    std::vector<unsigned char> editor(80, 0);
    Put<uint32_t>(editor, 0, 1);  // close
    std::vector<unsigned char> state(32, 0);
    std::vector<unsigned char> process(360, 0);
    // One frame is enough to reach the plug-in. With a count of 0 the entry skips the block and
    // m_held would stay at kNotCalled.
    Put<uint32_t>(process, 0, 1);
    struct Case {
        const char* m_pName;
        uint32_t m_uSelector;
        uint32_t m_uThread;
        void* m_pBlock;
        HeldLock m_expected;
    } cases[] = {
        {"initialize on the processing thread", 5, 0, nullptr, kHeldProcessing},
        {"initialize on the UI thread", 5, 1, nullptr, kHeldUI},
        {"host extension on thread 7", 24, 7, value.data(), kHeldProcessing},
        {"settle", 21, 0, nullptr, kHeldProcessing},
        {"process", 22, 0, process.data(), kHeldProcessing},
        {"editor request", 28, 1, editor.data(), kHeldUI},
        {"state request", 31, 1, state.data(), kHeldUI},
        {"configuration takes no lock", 37, 1, value.data(), kHeldNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // A new instance for each case starts again at kNotCalled, so a selector that does nothing
        // cannot pass on the result of the case before.
        ProbePlugin plugin;
        // The cast to the base comes first because the instance travels as an untyped pointer. The
        // address that is later turned back into a Plugin must be that of the Plugin part.
        EXPECT_EQ(Entry::Dispatch(kMagic, c.m_uSelector, c.m_uThread, static_cast<Plugin*>(&plugin), c.m_pBlock), 0);
        EXPECT_EQ(plugin.m_held, c.m_expected);
        // A second probe after the return shows that the lock was released as well as taken.
        EXPECT_EQ(ProbeLocks(plugin.GetThreadController()), kHeldNone);
    }
}

// Notes, while it is deleted, which locks are held.
class DeletionProbe : public Plugin {
public:
    explicit DeletionProbe(HeldLock& held) : Plugin(nullptr, nullptr, String(""), String("Scrall"), 0), m_held(held) {}
    // The Plugin part is destroyed only after this body has run, so the thread controller can
    // still be asked here.
    ~DeletionProbe() override { m_held = ProbeLocks(GetThreadController()); }

private:
    // The result goes into the caller's variable because the object no longer exists when the test
    // reads it.
    HeldLock& m_held;
};

TEST(PluginEntryLocks, DeletionTakesNoLock)
{
    for (uint32_t uThread : {0u, 1u}) {
        HeldLock held = kNotCalled;
        // Selector 7 deletes the instance, so it has to come from new and the test must not delete
        // it again.
        Plugin* pPlugin = new DeletionProbe(held);
        EXPECT_EQ(Entry::Dispatch(kMagic, 7, uThread, pPlugin, nullptr), 0);
        EXPECT_EQ(held, kHeldNone) << uThread;
    }
}

TEST(PluginEntryProcessing, PassesTheProcessRecordAndSkipsEmptyBlocks)
{
    ProbePlugin plugin;
    std::vector<unsigned char> process(360, 0);
    // The frame count is still 0. The call succeeds, but none of the three processing steps runs.
    EXPECT_EQ(Entry::Dispatch(kMagic, 22, 0, static_cast<Plugin*>(&plugin), process.data()), 0);
    EXPECT_TRUE(plugin.m_vCalls.empty());

    float fSample = 0.0f;
    float* channels[1] = {&fSample};
    float* sidechain[1] = {&fSample};
    Put<uint32_t>(process, 0, 64);
    Put<float**>(process, 8, channels);
    Put<uint32_t>(process, 24, 16);
    Put<int32_t>(process, 28, -3);
    // Side chain pointers start at byte 160, 8 bytes each, so slot 15, the last of 16, is at 280.
    // Their channel counts start right behind the table at 288, 4 bytes each, which puts slot 15
    // at 348.
    Put<float**>(process, 160 + 15 * 8, sidechain);
    Put<uint32_t>(process, 288 + 15 * 4, 2);
    // The flag is stored as an integer and any non-zero value counts, so 5 arrives as true. The
    // second flag stays 0 and arrives as false.
    Put<int32_t>(process, 352, 5);
    EXPECT_EQ(Entry::Dispatch(kMagic, 22, 0, static_cast<Plugin*>(&plugin), process.data()), 0);
    EXPECT_EQ(plugin.m_vCalls, (std::vector<std::string>{"pre", "process", "post"}));
    EXPECT_EQ(plugin.m_iPreValue, -3);
    // The data pointer handed to PreProcess points into the record itself, so it is valid only as
    // long as the caller's record is.
    EXPECT_EQ(plugin.m_pPreData, process.data() + 32);
    EXPECT_EQ(plugin.m_uFrames, 64u);
    EXPECT_EQ(plugin.m_ppChannels, channels);
    EXPECT_TRUE(plugin.m_bFlag1);
    EXPECT_FALSE(plugin.m_bFlag2);
    EXPECT_EQ(plugin.m_uSidechains, 16u);
    EXPECT_EQ(plugin.m_ppLastSidechain, sidechain);
    EXPECT_EQ(plugin.m_uLastSidechainCount, 2u);

    // More side chains than the record has slots for are cut to its 16.
    plugin.m_vCalls.clear();
    // A seventeenth pointer would be read from 160 + 16 * 8 = 288, where the channel counts begin,
    // so the limit keeps counts from being taken for pointers.
    Put<uint32_t>(process, 24, 17);
    EXPECT_EQ(Entry::Dispatch(kMagic, 22, 0, static_cast<Plugin*>(&plugin), process.data()), 0);
    EXPECT_EQ(plugin.m_uSidechains, 16u);
}

TEST(PluginEntryRecords, CopiesInAndOutFieldsOfTheSmallRecords)
{
    ProbePlugin plugin;
    Plugin* pInstance = &plugin;

    std::vector<unsigned char> extension2(8, 0);
    Put<int32_t>(extension2, 0, 41);
    EXPECT_EQ(Entry::Dispatch(kMagic, 24, 1, pInstance, extension2.data()), 0);
    EXPECT_EQ(Get<int32_t>(extension2, 0), 42);

    std::vector<unsigned char> extension5(64, 0);
    Put<int32_t>(extension5, 0, 9);
    // This value needs more than 32 bits. A copy cut to 32 bits would arrive as 0.
    Put<int64_t>(extension5, 16, int64_t(1) << 40);
    Put<int32_t>(extension5, 28, 7);  // any non-zero flag reads as true
    // 99 is neither of the values a bool is written as, so finding 1 there afterwards proves that
    // the answer was stored.
    Put<int32_t>(extension5, 32, 99);
    EXPECT_EQ(Entry::Dispatch(kMagic, 27, 1, pInstance, extension5.data()), 0);
    EXPECT_EQ(plugin.m_iA, 9);
    EXPECT_EQ(plugin.m_iD, int64_t(1) << 40);
    // 7 was read as true, the plug-in inverted it, and false is written back as 0.
    EXPECT_EQ(Get<int32_t>(extension5, 28), 0);
    EXPECT_EQ(Get<int32_t>(extension5, 32), 1);

    // The editor extension answers false, which the entry reports in byte 0.
    std::vector<unsigned char> extension(16, 0);
    EXPECT_EQ(Entry::Dispatch(kMagic, 32, 1, pInstance, extension.data()), 0);
    EXPECT_EQ(extension[0], 1);

    // Filling the record with 0xFF makes a field that was not written read as -1, so the 0 below
    // must come from the call.
    std::vector<unsigned char> query(8, 0xFF);
    EXPECT_EQ(Entry::Dispatch(kMagic, 34, 0, pInstance, query.data()), 0);
    EXPECT_EQ(Get<int32_t>(query, 0), 0);
}

TEST(PluginEntryState, AnswersTheSubTypesOfAnEmptyStateChunk)
{
    ProbePlugin plugin;
    std::vector<unsigned char> state(32, 0);
    // Sub-type 0 asks for the chunk size. 123 must be replaced by the 0 that
    // ProbePlugin::GetStateSize returns.
    Put<uint32_t>(state, 8, 123);
    EXPECT_EQ(Entry::Dispatch(kMagic, 31, 1, static_cast<Plugin*>(&plugin), state.data()), 0);
    EXPECT_EQ(Get<uint32_t>(state, 8), 0u);
    EXPECT_EQ(state[4], 0);

    // Loading a chunk of the wrong size fails through the failure byte.
    Put<uint32_t>(state, 0, 3);
    // Sub-type 3 loads, with the size at byte 8. Four bytes do not fit this plug-in's empty state,
    // and the refusal shows in byte 4 while the call itself still returns 0.
    Put<uint32_t>(state, 8, 4);
    EXPECT_EQ(Entry::Dispatch(kMagic, 31, 1, static_cast<Plugin*>(&plugin), state.data()), 0);
    EXPECT_EQ(state[4], 1);

    // A sub-type the entry does not know is an error of the call, so it shows in the result code
    // and not in the failure byte.
    Put<uint32_t>(state, 0, 5);
    EXPECT_EQ(Entry::Dispatch(kMagic, 31, 1, static_cast<Plugin*>(&plugin), state.data()), 6);
}

// Throws from an operation the way a real plug-in might fail.
class ThrowingPlugin : public Plugin {
public:
    enum Kind { kBase, kStd, kOther };
    explicit ThrowingPlugin(Kind kind) : Plugin(nullptr, nullptr, String(""), String("Scrall"), 0), m_kind(kind) {}

    void Initialize() override { Throw(); }
    bool OpenEditor(void*, int32_t, int32_t, int32_t, bool, bool) override
    {
        Throw();
        return true;
    }

private:
    void Throw()
    {
        // Each case leaves by an exception, so no break is needed and control does not fall into
        // the next case.
        switch (m_kind) {
        case kBase:
            HV_THROW(Exception::Base(String("settings unreadable")));
        case kStd:
            throw std::runtime_error("out of slots");
        case kOther:
            // An int is not derived from any exception class and carries no text, so the entry has
            // to report it under its own wording.
            throw 17;
        }
    }

    Kind m_kind;
};

TEST(PluginEntryFailures, AnExceptionBecomesAResultCodeAndReleasesTheLock)
{
    // A zero sub-type asks for the editor to open, where the lock test above uses 1 to close it.
    std::vector<unsigned char> editorOpen(80, 0);
    struct Case {
        ThrowingPlugin::Kind m_kind;
        const char* m_pMessage;
    } cases[] = {
        {ThrowingPlugin::kBase, "settings unreadable"},
        {ThrowingPlugin::kStd, "out of slots"},
        {ThrowingPlugin::kOther, "unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pMessage);
        ThrowingPlugin plugin(c.m_kind);
        // Threads 0 and 1 take different locks, so both ways of unlocking after an exception are
        // covered.
        for (uint32_t uThread : {0u, 1u}) {
            // GoogleTest allows one capture of stderr at a time, so each one is ended before the
            // next begins.
            testing::internal::CaptureStderr();
            EXPECT_EQ(Entry::Dispatch(kMagic, 5, uThread, static_cast<Plugin*>(&plugin), nullptr), 6);
            std::string error = testing::internal::GetCapturedStderr();
            EXPECT_NE(error.find(c.m_pMessage), std::string::npos) << error;
            EXPECT_EQ(ProbeLocks(plugin.GetThreadController()), kHeldNone);
        }
        testing::internal::CaptureStderr();
        // A failed opening has its own result code, 7, where other failures give 6.
        EXPECT_EQ(Entry::Dispatch(kMagic, 28, 1, static_cast<Plugin*>(&plugin), editorOpen.data()), 7);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ProbeLocks(plugin.GetThreadController()), kHeldNone);
    }
}

TEST(PluginEntryLifetime, CreatesAndDeletesAnInstanceWithoutLocks)
{
    std::vector<unsigned char> creation(3120, 0);
    void* pInstance = reinterpret_cast<void*>(1);
    // The name field starts at byte 2064. The part after the bar selects the language, here index
    // 3, and the name keeps that part.
    std::strcpy(reinterpret_cast<char*>(creation.data() + 2064), "Scrall|Lang:fr");
    Put<uint32_t>(creation, 3088, 9);
    // The record holds the address of pInstance, and the entry stores the new instance through it.
    Put<void**>(creation, 3096, &pInstance);
    ASSERT_EQ(Entry::Dispatch(kMagic, 1, 7, nullptr, creation.data()), 0);
    ASSERT_NE(pInstance, nullptr);
    Plugin* pPlugin = static_cast<Plugin*>(pInstance);
    EXPECT_EQ(pPlugin->GetName(), "Scrall|Lang:fr");
    EXPECT_EQ(pPlugin->GetLanguage(), 3u);
    EXPECT_EQ(pPlugin->GetHostFormat(), 9u);
    // The entry made this instance, so it is also deleted through the entry.
    EXPECT_EQ(Entry::Dispatch(kMagic, 7, 5, pInstance, nullptr), 0);
}

} // namespace
