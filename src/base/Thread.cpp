#include "base/Thread.h"

#include "platform/Clock.h"
#include "platform/RunLoop.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace Util {

namespace {

// Nice offsets for priorities 0, 1 and 2: three importances rising towards
// the creating thread's own, so that workers do not crowd the UI.
constexpr int kNiceOffsets[3] = {3, 2, 1};

// Applies to the calling thread; a refused change is not an error.
void ApplyPriority(int32_t iPriority)
{
    if (iPriority < 0 || iPriority > 2)
        return;
    errno = 0;
    const int iNice = getpriority(PRIO_PROCESS, 0); // per thread on Linux
    if (iNice == -1 && errno != 0)
        return;
    int iNewNice = iNice + kNiceOffsets[iPriority];
    if (iNewNice > 19)
        iNewNice = 19;
    setpriority(PRIO_PROCESS, 0, iNewNice);
}

bool IsActive(int32_t iState)
{
    return iState == Thread::kStarting || iState == Thread::kRunning;
}

} // namespace

Thread::Thread(const String& sName, int32_t iPriority)
    : m_sName(sName),
      m_iPriority(iPriority),
      m_lock(String("%1 critical section").Arg(sName)),
      m_iState(kIdle),
      m_handle(),
      m_bHasHandle(false),
      m_bJoining(false)
{
}

Thread::~Thread()
{
    Lock lock(m_lock);
    WaitForRunEnd(lock);
}

void Thread::OnFinished() {}

void* Thread::Entry(void* pThis)
{
    Thread* pThread = static_cast<Thread*>(pThis);
    ApplyPriority(pThread->m_iPriority);
    SetCurrentName(pThread->m_sName);
    pThread->m_iState.store(kRunning, std::memory_order_release);
    // A job that throws must not take the host process down with it.
    try {
        pThread->Run();
    } catch (...) {
    }
    try {
        pThread->OnFinished();
    } catch (...) {
    }
    // Last touch of the object: from here on it may be destroyed.
    pThread->m_iState.store(kFinished, std::memory_order_release);
    return nullptr;
}

void Thread::ForgetFinishedRun()
{
    if (m_bJoining || m_iState.load(std::memory_order_acquire) != kFinished)
        return;
    // The run has returned from its entry or is about to: this join is brief.
    if (m_bHasHandle)
        pthread_join(m_handle, nullptr);
    m_bHasHandle = false;
    m_iState.store(kIdle, std::memory_order_release);
}

bool Thread::IsCallerOwnThread() const
{
    return m_bHasHandle && pthread_equal(m_handle, pthread_self());
}

bool Thread::WaitForRunEnd(Lock& lock)
{
    for (;;) {
        ForgetFinishedRun();
        if (m_iState.load(std::memory_order_acquire) == kIdle)
            return true;
        if (IsCallerOwnThread())
            return false;
        if (m_bHasHandle && !m_bJoining) {
            const pthread_t handle = m_handle;
            m_bJoining = true;
            lock.unlock();
            pthread_join(handle, nullptr);
            lock.lock();
            m_bJoining = false;
            m_bHasHandle = false;
            m_iState.store(kIdle, std::memory_order_release);
            m_joined.notify_all();
            return true;
        }
        m_joined.wait(lock); // another caller is joining this run
    }
}

bool Thread::Start()
{
    Lock lock(m_lock);
    if (!WaitForRunEnd(lock))
        return false; // called from its own run: it cannot wait for itself
    // The lock is held from here on, so no other run can begin meanwhile.
    m_iState.store(kStarting, std::memory_order_release);
    pthread_t handle;
    if (pthread_create(&handle, nullptr, &Thread::Entry, this) != 0) {
        m_iState.store(kIdle, std::memory_order_release);
        return false;
    }
    m_handle = handle;
    m_bHasHandle = true;
    return true;
}

bool Thread::Stop(checked_value<uint32_t> uTimeoutMs)
{
    Lock lock(m_lock);
    if (!uTimeoutMs.m_bValid)
        return WaitForRunEnd(lock);

    // A real wait on a real thread: measured on the system clock, so that a
    // test driving the shared clock cannot stall it.
    const uint64_t uDeadlineNs = Platform::Clock::GetSystemNanoseconds() + uint64_t(uTimeoutMs.m_val) * 1000000u;
    for (;;) {
        ForgetFinishedRun();
        if (!IsActive(m_iState.load(std::memory_order_acquire)))
            return true;
        if (Platform::Clock::GetSystemNanoseconds() >= uDeadlineNs)
            return false;
        lock.unlock();
        Sleep(10);
        lock.lock();
    }
}

void Thread::Join()
{
    Stop();
}

bool Thread::IsRunning()
{
    Lock lock(m_lock);
    ForgetFinishedRun();
    return IsActive(m_iState.load(std::memory_order_acquire));
}

uint64_t Thread::GetCurrentThreadId()
{
    return uint64_t(gettid());
}

void Thread::Sleep(int32_t iMilliseconds)
{
    if (iMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(iMilliseconds));
}

bool Thread::IsMainThread()
{
    // The UI thread is the one that pumps the run loop, which in a host need
    // not be the process's first thread; until someone pumps, that one.
    const Platform::RunLoop& loop = Platform::RunLoop::Main();
    if (loop.HasMainThread())
        return loop.IsMainThread();
    return gettid() == getpid();
}

void Thread::SetCurrentName(const String& sName, checked_value<uint64_t> threadId)
{
    if (threadId.m_bValid)
        return;
    // pthread_setname_np refuses names over 15 bytes; cut before a UTF-8
    // continuation byte so that no character is split.
    const char* pName = sName.CString();
    size_t uLength = std::strlen(pName);
    if (uLength > 15) {
        uLength = 15;
        while (uLength > 0 && (static_cast<unsigned char>(pName[uLength]) & 0xC0) == 0x80)
            --uLength;
    }
    char buffer[16];
    std::memcpy(buffer, pName, uLength);
    buffer[uLength] = '\0';
    pthread_setname_np(pthread_self(), buffer);
}

} // namespace Util
