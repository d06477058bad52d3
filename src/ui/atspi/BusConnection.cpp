#include "ui/atspi/BusConnection.h"


#include <systemd/sd-bus.h>

#include <ctime>
#include <poll.h>

namespace UI {
namespace AtSpi {

namespace {

// Messages one dispatch handles at most, so that a flooding client leaves
// the host's loop some time between pumps.
constexpr int kMessagesPerDispatch = 64;

uint64_t MonotonicNowUs()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

std::unique_ptr<BusConnection> Started(sd_bus* pBus, int iResult)
{
    if (iResult < 0 || !pBus) {
        if (pBus)
            sd_bus_unref(pBus);
        return nullptr;
    }
    sd_bus_set_method_call_timeout(pBus, BusConnection::kCallTimeoutUs);
    return std::unique_ptr<BusConnection>(new BusConnection(pBus));
}

} // namespace

std::unique_ptr<BusConnection> BusConnection::OpenSession()
{
    sd_bus* pBus = nullptr;
    const int iResult = sd_bus_open_user(&pBus);
    return Started(pBus, iResult);
}

std::unique_ptr<BusConnection> BusConnection::Open(const std::string& sAddress)
{
    sd_bus* pBus = nullptr;
    int iResult = sd_bus_new(&pBus);
    if (iResult >= 0)
        iResult = sd_bus_set_address(pBus, sAddress.c_str());
    if (iResult >= 0)
        iResult = sd_bus_set_bus_client(pBus, 1);
    if (iResult >= 0)
        iResult = sd_bus_start(pBus);
    return Started(pBus, iResult);
}

BusConnection::BusConnection(sd_bus* pBus) : m_pBus(pBus)
{
    Platform::RunLoop::Main().AddSource(this);
    ScheduleDeadline();
}

BusConnection::~BusConnection()
{
    Platform::RunLoop::Main().RemoveSource(this);
    if (m_timer)
        Platform::RunLoop::Main().RemoveTimer(m_timer);
    sd_bus_close(m_pBus);
    sd_bus_unref(m_pBus);
}

bool BusConnection::IsReady() const
{
    return !m_bClosed && sd_bus_is_ready(m_pBus) > 0;
}

std::string BusConnection::GetUniqueName() const
{
    const char* pName = nullptr;
    // Only once ready: before, the call would wait for the greeting.
    if (!IsReady() || sd_bus_get_unique_name(m_pBus, &pName) < 0 || !pName)
        return std::string();
    return pName;
}

int BusConnection::GetFd() const
{
    return m_bClosed ? -1 : sd_bus_get_fd(m_pBus);
}

bool BusConnection::HasPending()
{
    if (m_bClosed)
        return false;
    // Messages read but not handled, or queued to go out.
    return m_bMore || (sd_bus_get_events(m_pBus) & POLLOUT) != 0;
}

void BusConnection::Dispatch()
{
    if (m_bDispatching)
        return;
    if (!m_bClosed) {
        m_bDispatching = true;
        m_bMore = false;
        for (int i = 0;; ++i) {
            if (i == kMessagesPerDispatch) {
                m_bMore = true;
                break;
            }
            const int iResult = sd_bus_process(m_pBus, nullptr);
            if (iResult < 0) {
                // The peer went: nothing more comes.
                m_bClosed = true;
                break;
            }
            if (iResult == 0)
                break;
        }
        m_bDispatching = false;
        if (!m_bClosed)
            ScheduleDeadline();
    }
    if (m_dispatched) {
        // Copied: the handler may destroy this connection.
        const std::function<void()> dispatched = m_dispatched;
        dispatched();
    }
}

void BusConnection::ScheduleDeadline()
{
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    if (m_timer) {
        loop.RemoveTimer(m_timer);
        m_timer = 0;
    }
    uint64_t uDeadlineUs = 0;
    if (sd_bus_get_timeout(m_pBus, &uDeadlineUs) < 0 || uDeadlineUs == UINT64_MAX)
        return;
    const uint64_t uNowUs = MonotonicNowUs();
    const uint64_t uWaitMs = uDeadlineUs > uNowUs ? (uDeadlineUs - uNowUs + 999) / 1000 : 0;
    m_timer = loop.AddTimer(uint32_t(uWaitMs > 60000 ? 60000 : uWaitMs), false, [this]() {
        m_timer = 0;
        Dispatch();
    });
}

} // namespace AtSpi
} // namespace UI
