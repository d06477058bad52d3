/*
 * Runs a caller's job on one long-lived thread while the caller waits. m_pJob, guarded by m_lock,
 * is the hand-over: Run sets it, Loop clears it once the job has returned, and both directions
 * signal through m_changed.
 */
#include "host/ProcessingThread.h"

#include <algorithm>
#include <chrono>

namespace Host {

ProcessingThread::ProcessingThread() : m_thread(&ProcessingThread::Loop, this) {}

ProcessingThread::~ProcessingThread()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bQuit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ProcessingThread::Run(const std::function<void()>& job)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_pJob = &job;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_pJob == nullptr; });
}

void ProcessingThread::Run(const std::function<void()>& job, const std::function<uint32_t()>& idle)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_pJob = &job;
    m_changed.notify_all();
    while (m_pJob != nullptr) {
        // idle runs unlocked, so Loop can finish the job meanwhile; the wait's predicate then
        // catches a notification sent before it began.
        guard.unlock();
        const uint32_t uSleepMs = std::min<uint32_t>(idle(), 10);
        guard.lock();
        m_changed.wait_for(guard, std::chrono::milliseconds(uSleepMs), [this] { return m_pJob == nullptr; });
    }
}

void ProcessingThread::Loop()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_bQuit || m_pJob != nullptr; });
        if (m_pJob != nullptr) {
            const std::function<void()>* pJob = m_pJob;
            // The pointer stays valid unlocked, as Run returns only after it is cleared.
            guard.unlock();
            (*pJob)();
            guard.lock();
            m_pJob = nullptr;
            m_changed.notify_all();
        } else if (m_bQuit) {
            return;
        }
    }
}

} // namespace Host
