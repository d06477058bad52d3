#pragma once

#include "base/Atomic.h"
#include "base/CheckedValue.h"
#include "base/String.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Util {

// A named worker thread with a fixed life: idle -> starting -> running ->
// finished -> idle, and startable again once a run has ended. The subclass
// supplies Run. A subclass whose Run reads its own members must Join in its
// own destructor: by the time ~Thread waits, the subclass part is gone.
// All members are [any]. Waits join the system thread with the object's
// lock released, so a run may call IsRunning or a timed Stop on its own
// object at any time; a wait without time-out from the run itself answers
// false instead of waiting for itself.
class Thread {
public:
    enum State : int32_t { kIdle = 0, kStarting = 1, kRunning = 2, kFinished = 3 };

    // Priority 0, 1 or 2 runs the thread at one of three increasing
    // importances, all a little below the creating thread's; any other
    // value keeps the system's scheduling.
    Thread(const String& sName, int32_t iPriority);
    // Waits for a run in progress to end.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs on the thread after Run has returned.
    virtual void OnFinished();
    // The thread's work; runs with no lock held.
    virtual void Run() = 0;

    // [any] Starts a run, first waiting for one still in progress. False when
    // the system refused to make the thread; the object is then idle.
    bool Start();
    // [any] Waits for the current run to end: true when it has ended (or
    // there was none), false when the time-out in milliseconds expired first,
    // leaving the run alone.
    bool Stop(checked_value<uint32_t> uTimeoutMs = checked_value<uint32_t>());
    // [any] Waits without time-out for a starting or running run.
    void Join();
    // [any] True while starting or running.
    bool IsRunning();

    // [any] The calling thread's system id.
    static uint64_t GetCurrentThreadId();
    // [any] Sleeps the calling thread; nothing for 0 or less.
    static void Sleep(int32_t iMilliseconds);
    // [any] True on the thread that pumps the main run loop; before anything
    // pumped it, on the process's first thread.
    static bool IsMainThread();
    // [any] Names the calling thread for debuggers and crash reports, cut to
    // the system's 15 bytes at a character boundary. With a thread id it does
    // nothing: only the calling thread can be named here.
    static void SetCurrentName(const String& sName, checked_value<uint64_t> threadId = checked_value<uint64_t>());

private:
    typedef std::unique_lock<Atomic::CriticalSection> Lock;

    static void* Entry(void* pThis);
    // Under the lock: a finished run becomes idle, its system thread reaped
    // (unless another caller is reaping it).
    void ForgetFinishedRun();
    // Called with the lock held once; waits for the current run to end,
    // joining it with the lock released so that the run may still call
    // members of its own object. False when called from the run itself.
    bool WaitForRunEnd(Lock& lock);
    bool IsCallerOwnThread() const;

    String m_sName;
    int32_t m_iPriority;
    Atomic::CriticalSection m_lock;
    std::condition_variable_any m_joined;
    std::atomic<int32_t> m_iState;
    pthread_t m_handle;
    bool m_bHasHandle;
    bool m_bJoining; // a caller is joining m_handle with the lock released
};

} // namespace Util
