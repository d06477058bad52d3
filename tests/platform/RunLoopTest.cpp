/*
 * Exercises Platform::RunLoop: timers, posted tasks, event sources, the pollable descriptor and
 * the record of the main thread. Fixture tests start on a manual clock, where a timer falls due
 * only once the test advances the time, and switch to the system clock when a wait has to be real.
 * Pump's answer is checked as the milliseconds until the next call is needed, with 0 for at once
 * and kNoTimer when nothing is scheduled. Two plain tests build their own loop and use it from
 * several threads.
 */
#include "platform/RunLoop.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The clock counts nanoseconds while timer periods and pump limits are in milliseconds; this
// factor converts between them.
constexpr uint64_t kMs = 1000000u;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Clock::SetManual(1000 * kMs); }
    // The clock is shared by the whole process, so a manual one left in place would carry over
    // into later tests.
    void TearDown() override { Platform::Clock::UseSystem(); }

    static bool Readable(int iFd)
    {
        pollfd fd{iFd, POLLIN, 0};
        // With a zero timeout poll reports the present state without blocking, and 1 means the
        // single descriptor has an event.
        return poll(&fd, 1, 0) == 1;
    }

    Platform::RunLoop m_loop;
};

TEST_F(RunLoopTest, RepeatingTimerFollowsTheClockAndSkipsMissedPeriods)
{
    int iFired = 0;
    m_loop.AddTimer(100, true, [&] { ++iFired; });
    EXPECT_EQ(m_loop.Pump(0), 100u);
    EXPECT_EQ(iFired, 0);

    struct Step {
        uint64_t uAdvanceMs;
        int iFiredAfter;
        uint32_t uUntilNext;
    };
    // The steps reach 99, 100, 150, 1150 and 1200 ms after the start. Due times stay multiples of
    // 100, so at 1150 one run covers 200 to 1100 and 50 ms remain until 1200.
    const Step steps[] = {
        {99, 0, 1},    // not yet due
        {1, 1, 100},   // exactly due
        {50, 1, 50},
        {1000, 2, 50}, // ten periods missed: one run, phase kept
        {50, 3, 100},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.uAdvanceMs);
        Platform::Clock::Advance(step.uAdvanceMs * kMs);
        EXPECT_EQ(m_loop.Pump(0), step.uUntilNext);
        EXPECT_EQ(iFired, step.iFiredAfter);
    }
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndIsThenUnknown)
{
    int iFired = 0;
    const auto id = m_loop.AddTimer(10, false, [&] { ++iFired; });
    ASSERT_NE(id, 0u);
    Platform::Clock::Advance(10 * kMs);
    EXPECT_EQ(m_loop.Pump(0), Platform::RunLoop::kNoTimer);
    Platform::Clock::Advance(100 * kMs);
    m_loop.Pump(0);
    EXPECT_EQ(iFired, 1);
    // A one-shot timer is forgotten once it has fired, so its id is refused just like an unknown
    // one.
    EXPECT_FALSE(m_loop.RemoveTimer(id));
    // An empty task is turned down with id 0, the value a successful add must not return.
    EXPECT_EQ(m_loop.AddTimer(10, false, Platform::RunLoop::Task()), 0u);
}

TEST_F(RunLoopTest, TimersRemovedByAnEarlierTaskDoNotRun)
{
    std::vector<std::string> order;
    Platform::RunLoop::TimerId later = 0;
    Platform::RunLoop::TimerId self = 0;
    // At 40 ms both timers are due, this one first, so it removes the other within the same pump.
    // It also removes itself while running, and must not be rearmed afterwards. The ids are
    // captured by reference because they are assigned after the lambda is created.
    self = m_loop.AddTimer(20, true, [&] {
        order.push_back("first");
        EXPECT_TRUE(m_loop.RemoveTimer(later));
        EXPECT_TRUE(m_loop.RemoveTimer(self));
    });
    later = m_loop.AddTimer(30, true, [&] { order.push_back("later"); });
    Platform::Clock::Advance(40 * kMs);
    EXPECT_EQ(m_loop.Pump(0), Platform::RunLoop::kNoTimer);
    Platform::Clock::Advance(100 * kMs);
    m_loop.Pump(0);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
}

TEST_F(RunLoopTest, DueTimersRunEarliestFirstAfterPostedTasks)
{
    std::vector<std::string> order;
    // Added in the reverse of their due order, so running timers by insertion would fail the
    // check.
    m_loop.AddTimer(30, false, [&] { order.push_back("30"); });
    m_loop.AddTimer(10, false, [&] { order.push_back("10"); });
    m_loop.Post([&] { order.push_back("posted"); });
    Platform::Clock::Advance(50 * kMs);
    m_loop.Pump(0);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "10", "30"}));
}

TEST_F(RunLoopTest, PostedTasksRunInOrderAndTheDescriptorFollowsTheQueue)
{
    std::vector<int> order;
    EXPECT_FALSE(Readable(m_loop.GetFd()));
    m_loop.Post([&] { order.push_back(1); });
    m_loop.Post([&] {
        order.push_back(2);
        // Posted from a task: waits for the next pump.
        m_loop.Post([&] { order.push_back(3); });
    });
    EXPECT_TRUE(Readable(m_loop.GetFd()));
    // The answer is 0 because the task posted by the second one is still queued, which also keeps
    // the descriptor readable.
    EXPECT_EQ(m_loop.Pump(0), 0u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Readable(m_loop.GetFd()));
    EXPECT_EQ(m_loop.Pump(0), Platform::RunLoop::kNoTimer);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(Readable(m_loop.GetFd()));
}

TEST_F(RunLoopTest, ATaskThatThrowsLeavesTheRestQueued)
{
    int iRan = 0;
    m_loop.Post([] { throw std::runtime_error("task"); });
    m_loop.Post([&] { ++iRan; });
    EXPECT_THROW(m_loop.Pump(0), std::runtime_error);
    EXPECT_EQ(iRan, 0);
    // The throwing task has left the queue, or the next pump would throw again, while the
    // remaining one still keeps the descriptor readable.
    EXPECT_TRUE(Readable(m_loop.GetFd()));
    m_loop.Pump(0);
    EXPECT_EQ(iRan, 1);
}

TEST_F(RunLoopTest, TheFirstPumpingThreadIsTheMainThread)
{
    EXPECT_FALSE(m_loop.HasMainThread());
    EXPECT_FALSE(m_loop.IsMainThread());
    bool bFirstIsMain = false;
    std::thread([&] {
        m_loop.Pump(0);
        bFirstIsMain = m_loop.IsMainThread();
    }).join();
    EXPECT_TRUE(bFirstIsMain);
    EXPECT_TRUE(m_loop.HasMainThread());
    EXPECT_FALSE(m_loop.IsMainThread());
    // This thread pumps too, but the record stays with the joined thread until Reset clears it.
    m_loop.Pump(0);
    EXPECT_FALSE(m_loop.IsMainThread()); // the record is not moved

    m_loop.Reset();
    m_loop.Pump(0);
    EXPECT_TRUE(m_loop.IsMainThread());
}

TEST(ConcurrencyRunLoop, PostsFromOtherThreadsAllRunOnThePumpingThread)
{
    Platform::RunLoop loop;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::atomic<int> iPosted{0};
    // Unlike iPosted, this and bAllOnPump need no atomics: they are touched by the tasks, which
    // run on the pumping thread, and read by that same thread.
    int iRan = 0;
    bool bAllOnPump = true;
    std::vector<std::thread> posters;
    for (int i = 0; i < kThreads; ++i)
        posters.emplace_back([&] {
            for (int j = 0; j < kPerThread; ++j) {
                loop.Post([&] {
                    ++iRan;
                    bAllOnPump = bAllOnPump && loop.IsMainThread();
                });
                ++iPosted;
            }
        });
    // Wait on the descriptor the way a wrapper does, until every post ran.
    while (iPosted.load() < kThreads * kPerThread || iRan < kThreads * kPerThread)
        loop.Pump(5);
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(iRan, kThreads * kPerThread);
    EXPECT_TRUE(bAllOnPump);
}

TEST(ConcurrencyRunLoop, TimersAddedAndRemovedFromAnotherThread)
{
    Platform::RunLoop loop;
    std::atomic<bool> bDone{false};
    std::atomic<int> iFired{0};
    std::thread other([&] {
        for (int i = 0; i < 200; ++i) {
            const auto id = loop.AddTimer(1, true, [&] { ++iFired; });
            std::this_thread::yield();
            loop.RemoveTimer(id);
        }
        bDone = true;
    });
    while (!bDone)
        loop.Pump(1);
    other.join();
    // How often the task fired depends on scheduling and is not checked. What must hold is that no
    // timer is left after the last removal.
    EXPECT_EQ(loop.Pump(0), Platform::RunLoop::kNoTimer);
}

TEST_F(RunLoopTest, PumpWaitsForAPostUpToItsLimit)
{
    Platform::Clock::UseSystem();
    std::atomic<bool> bRan{false};
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_loop.Post([&] { bRan = true; });
    });
    // A generous limit: the post, not the limit, must end the wait.
    const uint64_t uStart = Platform::Clock::GetSystemNanoseconds();
    m_loop.Pump(60000);
    poster.join();
    EXPECT_TRUE(bRan);
    // Half the limit separates the outcomes: a wait ended by the post takes about 20 ms, one that
    // runs out takes 60 s.
    EXPECT_LT(Platform::Clock::GetSystemNanoseconds() - uStart, 30000 * kMs);
}

TEST_F(RunLoopTest, NestedLoopsEndByTheirOwnFlagWhileTimersAndPostsGoOn)
{
    std::vector<std::string> order;
    bool bOuterEnd = false;
    bool bInnerEnd = false;
    int nTicks = 0;
    bool bInTick = false;
    // A timer that never runs inside its own task, though loops nest in it.
    m_loop.AddTimer(10, true, [&] {
        EXPECT_FALSE(bInTick);
        bInTick = true;
        ++nTicks;
        // Makes the timer due again while its task is still running, so the nested pump below
        // would re-enter the task if the loop allowed it.
        Platform::Clock::Advance(10 * kMs);
        if (nTicks == 2) {
            bOuterEnd = true; // the outer loop must wait for the inner one
            m_loop.Post([&] { order.push_back("posted"); bInnerEnd = true; });
            // Pumps nested inside the timer's own task do not run it again.
            bool bOnce = false;
            m_loop.Post([&] { bOnce = true; });
            // Runs both tasks posted just above, so bInnerEnd is set before this tick returns.
            m_loop.RunUntil(bOnce);
        }
        bInTick = false;
    }, Platform::RunLoop::FirstFire::kNextPump);
    m_loop.Post([&] {
        m_loop.Post([&] {
            m_loop.RunUntil(bInnerEnd);
            order.push_back("inner ended");
        });
        m_loop.RunUntil(bOuterEnd);
        order.push_back("outer ended");
    });
    m_loop.Pump(0);
    // The outer flag is set first, yet its loop ends last: the inner RunUntil sits above it on the
    // stack and must return before the outer one can look at its flag.
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "inner ended", "outer ended"}));
    EXPECT_GE(nTicks, 2);
}

TEST_F(RunLoopTest, ATimerDueAtTheNextPumpFiresThenEveryPeriod)
{
    int iFired = 0;
    m_loop.AddTimer(50, true, [&] { ++iFired; }, Platform::RunLoop::FirstFire::kNextPump);
    // The first run comes without any advance of the clock, and the period counts from there.
    EXPECT_EQ(m_loop.Pump(0), 50u);
    EXPECT_EQ(iFired, 1);
    Platform::Clock::Advance(50 * kMs);
    m_loop.Pump(0);
    EXPECT_EQ(iFired, 2);
}

// A source over an eventfd, counting its dispatches.
class CountingSource : public Platform::RunLoop::EventSource {
public:
    CountingSource() : m_iFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~CountingSource() override { close(m_iFd); }
    int GetFd() const override { return m_iFd; }
    // Tests set this flag to mimic events already taken off the descriptor, which polling can't
    // reveal.
    bool HasPending() override { return m_bPending; }
    void Dispatch() override
    {
        uint64_t uCount = 0;
        // Reading resets the eventfd counter, so the descriptor goes quiet until the next Signal.
        // Dispatch also comes without a signal; the nonblocking read then fails instead of hanging
        // the pump.
        if (read(m_iFd, &uCount, sizeof uCount) < 0)
            uCount = 0;
        ++m_nDispatched;
        if (m_pAfter)
            m_pAfter();
    }
    void Signal()
    {
        const uint64_t uOne = 1;
        EXPECT_EQ(write(m_iFd, &uOne, sizeof uOne), ssize_t(sizeof uOne));
    }

    int m_iFd;
    bool m_bPending = false;
    int m_nDispatched = 0;
    std::function<void()> m_pAfter;
};

TEST_F(RunLoopTest, SourcesJoinTheDescriptorAndAreDispatchedOnEveryPump)
{
    CountingSource first;
    CountingSource second;
    m_loop.AddSource(&first);
    m_loop.AddSource(&second);
    EXPECT_FALSE(Readable(m_loop.GetFd()));
    second.Signal();
    EXPECT_TRUE(Readable(m_loop.GetFd()));
    // A source removed by another's events is not dispatched again.
    first.m_pAfter = [&] { m_loop.RemoveSource(&second); };
    m_loop.Pump(0);
    EXPECT_EQ(first.m_nDispatched, 1);
    EXPECT_EQ(second.m_nDispatched, 0);
    // The second source was never dispatched, so its own eventfd is still readable; the loop's
    // descriptor is quiet because that source was removed.
    EXPECT_FALSE(Readable(m_loop.GetFd()));
    second.Signal();
    EXPECT_FALSE(Readable(m_loop.GetFd())); // no longer watched
    first.m_pAfter = nullptr;

    // Events already queued in a source end the wait at once.
    Platform::Clock::UseSystem();
    first.m_bPending = true;
    const uint64_t uStart = Platform::Clock::GetSystemNanoseconds();
    m_loop.Pump(60000);
    EXPECT_LT(Platform::Clock::GetSystemNanoseconds() - uStart, 30000 * kMs);
    EXPECT_EQ(first.m_nDispatched, 2);
    // The loop is a fixture member and outlives this local source, so the source must be taken out
    // before it is destroyed.
    m_loop.RemoveSource(&first);
}

TEST_F(RunLoopTest, EventsQueuedDuringAPumpAskForTheNextPumpAtOnce)
{
    // A timer's round trip to the window system reads events off the
    // descriptor into the source's queue: the descriptor stays quiet, so
    // only the answer can bring the caller back for them.
    CountingSource source;
    m_loop.AddSource(&source);
    m_loop.AddTimer(30, true, [&] { source.m_bPending = true; }, Platform::RunLoop::FirstFire::kNextPump);
    source.m_pAfter = [&] { source.m_bPending = false; };
    // The source is dispatched before the timer runs, so the flag set by the timer is still up
    // when the pump ends and the answer is 0. In the other order the dispatch would clear it and
    // the answer would be 30.
    EXPECT_EQ(m_loop.Pump(0), 0u);
    EXPECT_FALSE(Readable(m_loop.GetFd()));
    EXPECT_EQ(m_loop.Pump(0), 30u); // dispatched, the timer not due
    EXPECT_EQ(source.m_nDispatched, 2);
    // Without a timer the answer is the same.
    m_loop.Reset();
    // Reset dropped the timer but kept the source, whose flag alone now decides between 0 and
    // kNoTimer. Without the hook, dispatching leaves the flag up.
    source.m_bPending = true;
    source.m_pAfter = nullptr;
    EXPECT_EQ(m_loop.Pump(0), 0u);
    source.m_bPending = false;
    EXPECT_EQ(m_loop.Pump(0), Platform::RunLoop::kNoTimer);
    m_loop.RemoveSource(&source);
}

} // namespace
