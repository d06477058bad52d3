#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

// The UI thread's run loop: a timer queue and a queue of posted tasks, run
// whenever the wrapper pumps it from its UI thread. Plug-in formats on Linux
// own the host's event loop, so nothing here runs by itself. Time comes from
// Platform::Clock, so a test that drives the clock drives the timers too.
class RunLoop {
public:
    typedef uint64_t TimerId;          // 0 is never a valid id
    typedef std::function<void()> Task;

    // A source of events the loop dispatches on every pump (the window
    // system's connection). Its descriptor joins the loop's own.
    class EventSource {
    public:
        virtual ~EventSource() = default;
        // Readable when events wait, or -1.
        virtual int GetFd() const = 0;
        // True when events are queued that the descriptor may not show.
        virtual bool HasPending() = 0;
        // Handles what is queued; may add and remove sources and timers.
        virtual void Dispatch() = 0;
    };

    // When a timer first fires.
    enum class FirstFire { kAfterPeriod, kNextPump };

    // Pump's answer when no timer is scheduled.
    static constexpr uint32_t kNoTimer = UINT32_MAX;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // [any] The process-wide loop that the exported pump functions run.
    static RunLoop& Main();

    // [any] Schedules task uPeriodMs after now (at least 1 ms); a repeating
    // timer then fires every uPeriodMs, skipping periods it missed. Returns
    // the timer's id. An empty task is refused with 0.
    TimerId AddTimer(uint32_t uPeriodMs, bool bRepeating, Task task);
    // [any] The same; with kNextPump the first firing is due at once, so it
    // comes at the next pump (or later in the pump under way, when added
    // before its timers ran), then every period.
    TimerId AddTimer(uint32_t uPeriodMs, bool bRepeating, Task task, FirstFire first);
    // [any] Removes the timer; allowed from inside its own task. On the
    // pumping thread the task never runs again once this returns; another
    // thread may see a run already under way finish. False for an unknown id
    // (already removed, or a one-shot timer that fired).
    bool RemoveTimer(TimerId id);

    // [any] Queues task for the next pump, in posting order, and makes
    // GetFd readable. Takes a short lock and allocates: not for the
    // processing thread's inner loops.
    void Post(Task task);

    // [UI] Runs the tasks posted before the call, the event sources' queued
    // events, then the timers due at the call. When nothing was due it
    // first waits up to uMaxWaitMs (real time) for a post, a source's
    // descriptor or the next timer. Answers the milliseconds until the next
    // timer (0 when one is already due, a task was posted meanwhile or a
    // source still holds events), kNoTimer when none is scheduled.
    // The first thread that pumps becomes the loop's main thread. A task
    // that throws ends this pump; what it did not reach stays queued.
    // Pumps nest (a task runs a modal loop): a timer never fires inside its
    // own task, and one that a nested pump ran is not run again by the
    // outer pump unless it is due once more.
    uint32_t Pump(uint32_t uMaxWaitMs);

    // [UI] A nested loop: pumps, waiting for work, until bEnd is true
    // (checked before each pump). Timers, posted tasks and sources go on.
    // Each nested loop ends by its own flag only, so one that is told to
    // end while a loop above it runs ends once that one has returned.
    void RunUntil(const bool& bEnd);
    // [UI] True while a nested loop runs: a modal session waits in it for
    // an answer, and its caller goes on once it returns.
    bool IsNested() const { return m_uNestedLoops > 0; }
    // [UI] How many pumps have begun, nested ones included: a later number
    // means a later pump.
    uint64_t GetPumpCount() const { return m_uPumps; }

    // [UI] Adds a source (not owned) to every later pump; removing it
    // while a pump runs keeps it from being dispatched by that pump again.
    void AddSource(EventSource* pSource);
    void RemoveSource(EventSource* pSource);

    // [any] An epoll descriptor that is readable while posted tasks wait or
    // a source's descriptor is readable; for the wrapper's poll/select.
    // Owned by the loop: never read or close it.
    int GetFd() const;

    // [any] True on the thread that pumped first; false before any pump.
    bool IsMainThread() const;
    // [any] True once some thread has pumped.
    bool HasMainThread() const;

    // Test hook: drops every timer and posted task and forgets the main
    // thread, so that the next pump records it anew. Not for production code.
    void Reset();

private:
    struct Timer {
        uint64_t uNextNs;
        uint64_t uPeriodNs;
        bool bRepeating;
        std::shared_ptr<Task> pTask;
        bool bFiring = false; // its task is running (maybe in a nested pump)
    };

    void RecordMainThread();
    // Under m_lock.
    void ClearPostedSignal();
    bool WaitForWork(uint32_t uMaxWaitMs);
    uint32_t MillisecondsUntilNextTimer(uint64_t uNowNs) const;
    bool SourcesHavePending();
    void DispatchSources();

    mutable std::mutex m_lock;
    std::deque<Task> m_posted;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextTimerId = 1;
    int m_iEventFd = -1;
    int m_iEpollFd = -1;
    bool m_bSignalled = false;
    // UI thread only: the sources, and a count that changes with the list.
    std::vector<EventSource*> m_sources;
    uint64_t m_uSourceGeneration = 0;
    unsigned m_uNestedLoops = 0;
    uint64_t m_uPumps = 0;
    std::atomic<bool> m_bHasMainThread{false};
    std::thread::id m_mainThread;
};

} // namespace Platform
