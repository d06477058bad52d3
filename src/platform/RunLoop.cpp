#include "platform/RunLoop.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/epoll.h>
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
    // The wrapper watches one descriptor for posts and window-system events.
    m_iEpollFd = epoll_create1(EPOLL_CLOEXEC);
    if (m_iEpollFd >= 0 && m_iEventFd >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_iEventFd;
        if (epoll_ctl(m_iEpollFd, EPOLL_CTL_ADD, m_iEventFd, &event) != 0) {
            close(m_iEpollFd);
            m_iEpollFd = -1;
        }
    }
}

RunLoop::~RunLoop()
{
    if (m_iEpollFd >= 0)
        close(m_iEpollFd);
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
    return AddTimer(uPeriodMs, bRepeating, std::move(task), FirstFire::kAfterPeriod);
}

RunLoop::TimerId RunLoop::AddTimer(uint32_t uPeriodMs, bool bRepeating, Task task, FirstFire first)
{
    if (!task)
        return 0;
    const uint64_t uPeriodNs = uint64_t(uPeriodMs ? uPeriodMs : 1) * kNsPerMs;
    auto pTask = std::make_shared<Task>(std::move(task));
    std::lock_guard<std::mutex> lock(m_lock);
    const TimerId id = m_nextTimerId++;
    const uint64_t uNowNs = Clock::GetNanoseconds();
    const uint64_t uFirstNs = first == FirstFire::kNextPump ? uNowNs : uNowNs + uPeriodNs;
    m_timers.emplace(id, Timer{uFirstNs, uPeriodNs, bRepeating, std::move(pTask)});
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
    if (SourcesHavePending())
        return true;
    if (uWaitMs == 0)
        return false;
    const int iTimeout = uWaitMs > 0x7fffffffu ? 0x7fffffff : int(uWaitMs);
    if (m_iEpollFd >= 0) {
        pollfd fd{m_iEpollFd, POLLIN, 0};
        return poll(&fd, 1, iTimeout) > 0;
    }
    if (m_iEventFd >= 0) {
        std::vector<pollfd> fds{{m_iEventFd, POLLIN, 0}};
        for (EventSource* pSource : m_sources)
            if (pSource->GetFd() >= 0)
                fds.push_back({pSource->GetFd(), POLLIN, 0});
        return poll(fds.data(), fds.size(), iTimeout) > 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(iTimeout));
    return true;
}

void RunLoop::RecordMainThread()
{
    if (m_bHasMainThread.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bHasMainThread.load(std::memory_order_relaxed)) {
        m_mainThread = std::this_thread::get_id();
        m_bHasMainThread.store(true, std::memory_order_release);
    }
}

bool RunLoop::SourcesHavePending()
{
    for (EventSource* pSource : m_sources)
        if (pSource->HasPending())
            return true;
    return false;
}

void RunLoop::DispatchSources()
{
    // A source's events may close windows and so remove sources: walk a
    // copy and skip what is gone.
    const std::vector<EventSource*> sources = m_sources;
    const uint64_t uGeneration = m_uSourceGeneration;
    for (EventSource* pSource : sources) {
        if (m_uSourceGeneration != uGeneration &&
            std::find(m_sources.begin(), m_sources.end(), pSource) == m_sources.end())
            continue;
        pSource->Dispatch();
    }
}

uint32_t RunLoop::Pump(uint32_t uMaxWaitMs)
{
    RecordMainThread();
    ++m_uPumps;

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

    DispatchSources();

    // The timers due now, earliest first; a timer added by a task becomes
    // due at the next pump at the earliest, so this cannot loop.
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
            // Removed by an earlier task, running further down the stack, or
            // already run by a nested pump.
            if (it == m_timers.end() || it->second.bFiring || it->second.uNextNs > uNowNs)
                continue;
            pTask = it->second.pTask;
            if (it->second.bRepeating) {
                Timer& timer = it->second;
                // Keep the timer's phase; periods missed while nobody pumped
                // are skipped, not run in a burst.
                const uint64_t uMissed = (uNowNs - timer.uNextNs) / timer.uPeriodNs + 1;
                timer.uNextNs += uMissed * timer.uPeriodNs;
                timer.bFiring = true;
            } else {
                m_timers.erase(it);
            }
        }
        struct FiringEnd {
            RunLoop& loop;
            TimerId id;
            ~FiringEnd()
            {
                std::lock_guard<std::mutex> lock(loop.m_lock);
                auto it = loop.m_timers.find(id);
                if (it != loop.m_timers.end())
                    it->second.bFiring = false;
            }
        } end{*this, item.second};
        (*pTask)();
    }

    // Events a task or a timer read off a source's descriptor (any round
    // trip to the window system queues what has arrived) leave it
    // unreadable: the caller must come back at once, not at the next timer.
    if (SourcesHavePending())
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_posted.empty())
        return 0;
    return MillisecondsUntilNextTimer(Clock::GetNanoseconds());
}

void RunLoop::RunUntil(const bool& bEnd)
{
    // The wait is capped so that a flag set without any work to wake the
    // loop (by a source that reported nothing) is still seen.
    constexpr uint32_t kMaxWaitMs = 100;
    // Counted on every way out, a task's exception included.
    struct Nesting {
        unsigned& uLoops;
        explicit Nesting(unsigned& u) : uLoops(u) { ++uLoops; }
        ~Nesting() { --uLoops; }
    } nesting(m_uNestedLoops);
    while (!bEnd)
        Pump(kMaxWaitMs);
}

void RunLoop::AddSource(EventSource* pSource)
{
    if (!pSource || std::find(m_sources.begin(), m_sources.end(), pSource) != m_sources.end())
        return;
    m_sources.push_back(pSource);
    ++m_uSourceGeneration;
    const int iFd = pSource->GetFd();
    if (m_iEpollFd >= 0 && iFd >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = iFd;
        epoll_ctl(m_iEpollFd, EPOLL_CTL_ADD, iFd, &event);
    }
}

void RunLoop::RemoveSource(EventSource* pSource)
{
    auto it = std::find(m_sources.begin(), m_sources.end(), pSource);
    if (it == m_sources.end())
        return;
    m_sources.erase(it);
    ++m_uSourceGeneration;
    const int iFd = pSource->GetFd();
    if (m_iEpollFd >= 0 && iFd >= 0)
        epoll_ctl(m_iEpollFd, EPOLL_CTL_DEL, iFd, nullptr);
}

int RunLoop::GetFd() const
{
    return m_iEpollFd >= 0 ? m_iEpollFd : m_iEventFd;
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
