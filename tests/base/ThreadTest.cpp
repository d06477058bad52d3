/*
 * Checks Util::Thread through small subclasses that record what their Run() sees. The main tool is
 * a thread whose run blocks on a gate, which lets a test hold a run in progress for as long as it
 * needs. Results pass from the run to the test through atomics, or through plain fields that are
 * read after Join(). The last test shows that the main thread is whichever one pumps the run loop.
 */
#include "base/Thread.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A run that blocks until the test opens its gate.
class GatedThread : public Util::Thread {
public:
    explicit GatedThread(const char* pName = "Gated", int32_t iPriority = -1) : Util::Thread(String(pName), iPriority) {}
    ~GatedThread() override
    {
        // The gate must open first, or Join() would wait for ever on a blocked run. Joining here,
        // and not in the base class, ends the run while this class's members and overrides still
        // exist.
        Open();
        Join();
    }

    void Run() override
    {
        m_iRuns.fetch_add(1);
        // This is set before the fields below are filled in, so WaitEntered() says nothing about
        // them. Read them after Join().
        m_bEntered = true;
        m_uRunThreadId = GetCurrentThreadId();
        m_bRunOnMainThread = IsMainThread();
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        m_sRunName = name;
        errno = 0;
        m_iRunNice = getpriority(PRIO_PROCESS, 0);
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before the first wait, so a gate opened before Start() lets the
        // run straight through.
        m_cv.wait(lock, [&] { return m_bOpen; });
    }
    void OnFinished() override { m_iFinished.fetch_add(1); }

    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_cv.notify_all();
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = false;
    }
    void WaitEntered()
    {
        // A new run doesn't clear the flag, so a test that waits for a later run must reset it
        // before Start().
        while (!m_bEntered)
            Util::Thread::Sleep(1);
    }

    std::atomic<int> m_iRuns{0};
    std::atomic<int> m_iFinished{0};
    std::atomic<bool> m_bEntered{false};
    uint64_t m_uRunThreadId = 0;
    bool m_bRunOnMainThread = true;
    std::string m_sRunName;
    int m_iRunNice = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bOpen = false;
};

TEST(ConcurrencyThread, StopWithTimeOutLeavesARunningThreadAlone)
{
    GatedThread thread;
    EXPECT_TRUE(thread.Stop(checked_value<uint32_t>(0))); // never started
    EXPECT_FALSE(thread.IsRunning());

    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitEntered();
    // Neither time limit ends the blocked run: Stop() reports false and the thread keeps running
    // until the gate opens.
    EXPECT_FALSE(thread.Stop(checked_value<uint32_t>(0)));
    EXPECT_FALSE(thread.Stop(checked_value<uint32_t>(30)));
    EXPECT_TRUE(thread.IsRunning());

    thread.Open();
    EXPECT_TRUE(thread.Stop(checked_value<uint32_t>(10000)));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.m_iRuns.load(), 1);
    EXPECT_EQ(thread.m_iFinished.load(), 1);
    EXPECT_TRUE(thread.Stop()); // nothing left to wait for
}

TEST(ConcurrencyThread, RestartsAfterARunAndWaitsForOneInProgress)
{
    GatedThread thread;
    thread.Open();
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.m_iRuns.load(), 1);

    // A finished run is forgotten and a new one begins.
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_EQ(thread.m_iRuns.load(), 2);
    EXPECT_EQ(thread.m_iFinished.load(), 2);

    // Starting while a run is blocked waits for that run to end first.
    thread.Close();
    thread.m_bEntered = false;
    ASSERT_TRUE(thread.Start());
    thread.WaitEntered();
    // The third run is held at the gate while a helper thread calls Start(). The 30 ms give that
    // call time to return too early, which would set the flag. Once opened, the gate stays open,
    // so the fourth run passes straight through.
    std::atomic<bool> bRestarted{false};
    std::thread starter([&] {
        thread.Start();
        bRestarted = true;
    });
    Util::Thread::Sleep(30);
    EXPECT_FALSE(bRestarted.load());
    EXPECT_EQ(thread.m_iRuns.load(), 3);
    thread.Open();
    starter.join();
    EXPECT_TRUE(bRestarted.load());
    thread.Join();
    EXPECT_EQ(thread.m_iRuns.load(), 4);
    EXPECT_EQ(thread.m_iFinished.load(), 4);
}

TEST(ConcurrencyThread, RunsOnItsOwnNamedThread)
{
    EXPECT_TRUE(Util::Thread::IsMainThread());
    GatedThread thread("Worker");
    thread.Open();
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_FALSE(thread.m_bRunOnMainThread);
    EXPECT_NE(thread.m_uRunThreadId, Util::Thread::GetCurrentThreadId());
    EXPECT_EQ(thread.m_sRunName, "Worker");
}

TEST(ConcurrencyThread, LongNamesAreCutToFifteenBytesAtACharacterBoundary)
{
    struct Case {
        const char* pName;
        const char* pExpected;
    };
    // Linux thread names hold 15 bytes and a closing zero. "AudioFileEngineWorker" is cut after
    // its 15th byte; "FourteenBytes_" plus a two-byte character would need 16, so that name stops
    // at 14.
    const Case cases[] = {
        {"AudioFileEngineWorker", "AudioFileEngine"},
        {"ExactlyFifteen!", "ExactlyFifteen!"},
        // "é" takes bytes 15 and 16: cutting at 15 bytes would split it.
        {"FourteenBytes_\xC3\xA9x", "FourteenBytes_"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pName);
        GatedThread thread(tc.pName);
        thread.Open();
        ASSERT_TRUE(thread.Start());
        thread.Join();
        EXPECT_EQ(thread.m_sRunName, tc.pExpected);
    }
}

TEST(ConcurrencyThread, PrioritiesRiseTowardsTheCreatorsImportance)
{
    // A nice value of -1 is legal, so the return value alone can't show an error; errno, cleared
    // beforehand, does.
    errno = 0;
    const int iOwnNice = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    struct Case {
        int32_t iPriority;
        int iExpectedNice;
    };
    // A higher nice value means a weaker claim to the processor. From a creator at 0, priorities
    // 0, 1, 2 and 3 give 3, 2, 1 and 0; from one at 18, priority 0 stops at the limit of 19
    // instead of reaching 21. A priority of -1 keeps the creator's value.
    const Case cases[] = {
        {0, std::min(iOwnNice + 3, 19)},
        {1, std::min(iOwnNice + 2, 19)},
        {2, std::min(iOwnNice + 1, 19)},
        {3, iOwnNice},
        {-1, iOwnNice},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.iPriority);
        GatedThread thread("Prio", tc.iPriority);
        thread.Open();
        ASSERT_TRUE(thread.Start());
        thread.Join();
        EXPECT_EQ(thread.m_iRunNice, tc.iExpectedNice);
    }
    errno = 0;
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), iOwnNice); // the creator is untouched
}

class SelfStoppingThread : public Util::Thread {
public:
    SelfStoppingThread() : Util::Thread(String("Self"), -1) {}
    ~SelfStoppingThread() override { Join(); }
    void Run() override
    {
        // A run that waited for its own end would deadlock, so these calls must return false
        // instead. The flags start as true, so a false shows that the call was made and refused.
        m_bOwnStop = Stop();
        m_bOwnStart = Start();
        m_bOwnTimedStop = Stop(checked_value<uint32_t>(0));
    }
    std::atomic<bool> m_bOwnStop{true}, m_bOwnStart{true}, m_bOwnTimedStop{true};
};

TEST(ConcurrencyThread, ARunCannotWaitForItself)
{
    SelfStoppingThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_FALSE(thread.m_bOwnStop.load());
    EXPECT_FALSE(thread.m_bOwnStart.load());
    EXPECT_FALSE(thread.m_bOwnTimedStop.load());
}

class ThrowingThread : public Util::Thread {
public:
    ThrowingThread() : Util::Thread(String("Throwing"), -1) {}
    ~ThrowingThread() override { Join(); }
    // An exception that leaves a thread's entry function ends the process, so the test passes only
    // if the base class catches it and still calls OnFinished().
    void Run() override { throw std::runtime_error("job failed"); }
    void OnFinished() override { m_bFinished = true; }
    std::atomic<bool> m_bFinished{false};
};

TEST(ConcurrencyThread, AThrowingRunStillFinishes)
{
    ThrowingThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_TRUE(thread.m_bFinished.load());
    EXPECT_FALSE(thread.IsRunning());
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Sanitizers reserve address space of their own; the limit below would
// break them rather than the thread creation.
// Runs in a child process: room for the heap but not for a new thread's
// 8 MB stack, so the system refuses to make the thread.
void StartWithoutRoomForAStack()
{
    // Exit code 3 means that the setup failed, 1 that Start() succeeded despite the limit and 2
    // that the refused object was not idle; 0 is a pass.
    unsigned long uPages = 0;
    if (FILE* pFile = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pFile, "%lu", &uPages) != 1)
            uPages = 0;
        std::fclose(pFile);
    }
    if (uPages == 0)
        _exit(3);
    // The limit is the present address space plus 2 MB. With 5000 pages of 4096 bytes that is
    // 20480000 + 2097152 = 22577152 bytes.
    const rlim_t uLimit = rlim_t(uPages) * rlim_t(sysconf(_SC_PAGESIZE)) + 2u * 1024u * 1024u;
    const rlimit limit{uLimit, uLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        _exit(3);
    // Stacks of threads that ended earlier are kept for reuse and need no
    // new room: use them up with threads that never end (until _exit).
    for (int i = 0; i < 1000; ++i) {
        pthread_t blocker;
        if (pthread_create(&blocker, nullptr, [](void*) -> void* { for (;;) pause(); }, nullptr) != 0)
            break;
    }
    int iCode = 0;
    {
        GatedThread thread("Refused");
        thread.Open();
        if (thread.Start())
            iCode = 1;
        else if (thread.IsRunning() || !thread.Stop(checked_value<uint32_t>(0)))
            iCode = 2;
    } // and destroying it must not hang or crash
    _exit(iCode);
}

TEST(ConcurrencyThreadDeathTest, FailedCreationLeavesAnIdleObject)
{
    // The fast style forks and runs the statement directly in the child, so the lowered limit and
    // the blocked threads don't touch the test program.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(StartWithoutRoomForAStack(), testing::ExitedWithCode(0), "");
}
#endif

} // namespace

TEST(ConcurrencyThread, TheMainThreadIsTheOneThatPumpsTheRunLoop)
{
    // This clears a pump made by an earlier test. The reset at the end undoes the one made here;
    // without it, later tests would find that this thread is not the main one.
    Platform::RunLoop::Main().Reset();
    EXPECT_TRUE(Util::Thread::IsMainThread()); // before any pump: the first thread
    bool bPumperIsMain = false;
    std::thread([&] {
        Platform::RunLoop::Main().Pump(0);
        bPumperIsMain = Util::Thread::IsMainThread();
    }).join();
    EXPECT_TRUE(bPumperIsMain);
    EXPECT_FALSE(Util::Thread::IsMainThread());
    Platform::RunLoop::Main().Reset();
    EXPECT_TRUE(Util::Thread::IsMainThread());
}
