#include "platform/RunLoop.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

constexpr uint64_t kNsPerMs = 1000000u;

} // namespace

RunLoop::RunLoop()
{
    // Without the descriptor the loop still works; only GetFd's readiness
    // and the wait for posts are lost (the wait then sleeps to its limit).
    m_iEventFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

RunLoop::~RunLoop()
{
    if (m_iEventFd >= 0)
        close(m_iEventFd);
}

RunLoop& RunLoop::Main()
{
    static RunLoop s_loop;
    return s_loop;
}

RunLoop::TimerId RunLoop::AddTimer(uint32_t uPeriodMs, bool bRepeating, Task task)
{
    if (!task)
        return 0;
    const uint64_t uPeriodNs = uint64_t(uPeriodMs ? uPeriodMs : 1) * kNsPerMs;
    auto pTask = std::make_shared<Task>(std::move(task));
    std::lock_guard<std::mutex> lock(m_lock);
    const TimerId id = m_nextTimerId++;
    m_timers.emplace(id, Timer{Clock::GetNanoseconds() + uPeriodNs, uPeriodNs, bRepeating, std::move(pTask)});
    return id;
}

bool RunLoop::RemoveTimer(TimerId id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_timers.erase(id) != 0;
}

void RunLoop::Post(Task task)
{
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_posted.push_back(std::move(task));
    if (!m_bSignalled && m_iEventFd >= 0) {
        const uint64_t uOne = 1;
        // The counter cannot overflow: it is drained whenever the queue empties.
        if (write(m_iEventFd, &uOne, sizeof uOne) == sizeof uOne)
            m_bSignalled = true;
    }
}

void RunLoop::ClearPostedSignal()
{
    if (!m_bSignalled)
        return;
    uint64_t uCount = 0;
    if (read(m_iEventFd, &uCount, sizeof uCount) == sizeof uCount || errno == EAGAIN)
        m_bSignalled = false;
}

uint32_t RunLoop::MillisecondsUntilNextTimer(uint64_t uNowNs) const
{
    if (m_timers.empty())
        return kNoTimer;
    uint64_t uNextNs = UINT64_MAX;
    for (const auto& entry : m_timers)
        uNextNs = std::min(uNextNs, entry.second.uNextNs);
    if (uNextNs <= uNowNs)
        return 0;
    // Round up, so that a caller who sleeps this long finds the timer due.
    const uint64_t uMs = (uNextNs - uNowNs + kNsPerMs - 1) / kNsPerMs;
    return uMs >= kNoTimer ? kNoTimer - 1 : uint32_t(uMs);
}

bool RunLoop::WaitForWork(uint32_t uMaxWaitMs)
{
    uint32_t uWaitMs = uMaxWaitMs;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_posted.empty())
            return true;
        const uint32_t uUntilTimer = MillisecondsUntilNextTimer(Clock::GetNanoseconds());
        if (uUntilTimer == 0)
            return true;
        uWaitMs = std::min(uWaitMs, uUntilTimer);
    }
    if (uWaitMs == 0)
        return false;
    const int iTimeout = uWaitMs > 0x7fffffffu ? 0x7fffffff : int(uWaitMs);
    if (m_iEventFd >= 0) {
        pollfd fd{m_iEventFd, POLLIN, 0};
        return poll(&fd, 1, iTimeout) > 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(iTimeout));
    return true;
}

uint32_t RunLoop::Pump(uint32_t uMaxWaitMs)
{
    if (!m_bHasMainThread.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bHasMainThread.load(std::memory_order_relaxed)) {
            m_mainThread = std::this_thread::get_id();
            m_bHasMainThread.store(true, std::memory_order_release);
        }
    }

    if (uMaxWaitMs > 0)
        WaitForWork(uMaxWaitMs);

    // Only the tasks queued so far: a task that posts another one does not
    // keep this pump running.
    size_t uPostedCount;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        uPostedCount = m_posted.size();
    }
    for (; uPostedCount > 0; --uPostedCount) {
        Task task;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_posted.empty())
                break;
            task = std::move(m_posted.front());
            m_posted.pop_front();
            if (m_posted.empty())
                ClearPostedSignal();
        }
        task();
    }

    // The timers due now, earliest first; a timer added by a task becomes
    // due at the earliest one period later, so this cannot loop.
    const uint64_t uNowNs = Clock::GetNanoseconds();
    std::vector<std::pair<uint64_t, TimerId>> due;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& entry : m_timers)
            if (entry.second.uNextNs <= uNowNs)
                due.emplace_back(entry.second.uNextNs, entry.first);
    }
    std::sort(due.begin(), due.end());
    for (const auto& item : due) {
        std::shared_ptr<Task> pTask;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            auto it = m_timers.find(item.second);
            if (it == m_timers.end())
                continue; // removed by an earlier task
            pTask = it->second.pTask;
            if (it->second.bRepeating) {
                Timer& timer = it->second;
                // Keep the timer's phase; periods missed while nobody pumped
                // are skipped, not run in a burst.
                const uint64_t uMissed = (uNowNs - timer.uNextNs) / timer.uPeriodNs + 1;
                timer.uNextNs += uMissed * timer.uPeriodNs;
            } else {
                m_timers.erase(it);
            }
        }
        (*pTask)();
    }

    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_posted.empty())
        return 0;
    return MillisecondsUntilNextTimer(Clock::GetNanoseconds());
}

int RunLoop::GetFd() const
{
    return m_iEventFd;
}

bool RunLoop::IsMainThread() const
{
    return m_bHasMainThread.load(std::memory_order_acquire) && m_mainThread == std::this_thread::get_id();
}

bool RunLoop::HasMainThread() const
{
    return m_bHasMainThread.load(std::memory_order_acquire);
}

void RunLoop::Reset()
{
    std::deque<Task> posted;
    std::map<TimerId, Timer> timers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        posted.swap(m_posted);
        timers.swap(m_timers);
        ClearPostedSignal();
        m_bHasMainThread.store(false, std::memory_order_release);
        m_mainThread = std::thread::id();
    }
    // The tasks are destroyed outside the lock: their captures may post.
}

} // namespace Platform
