#pragma once

#include "platform/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

struct sd_bus;

namespace UI {
namespace AtSpi {

// One D-Bus connection, driven by the UI thread's run loop: its descriptor
// joins the loop as the window system's does, and a one-shot timer stands
// for the bus's own deadlines (pending calls' timeouts). Nothing here
// blocks: connecting, authenticating and the bus's greeting all go on in
// later pumps. UI thread only.
class BusConnection : public Platform::RunLoop::EventSource {
public:
    // Null when there is no session bus (no address, no socket).
    static std::unique_ptr<BusConnection> OpenSession();
    // Null when the address cannot be used.
    static std::unique_ptr<BusConnection> Open(const std::string& sAddress);
    // Closes without waiting for queued messages to go out.
    ~BusConnection() override;
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    sd_bus* Get() const { return m_pBus; }
    // The greeting was answered: the unique name is known.
    bool IsReady() const;
    bool IsClosed() const { return m_bClosed; }
    std::string GetUniqueName() const;

    // Runs after every dispatch; it may destroy this connection.
    void SetDispatchedHandler(std::function<void()> handler) { m_dispatched = std::move(handler); }

    int GetFd() const override;
    bool HasPending() override;
    void Dispatch() override;

    // Calls without an own timeout give up after this long.
    static constexpr uint64_t kCallTimeoutUs = 5 * 1000 * 1000;

    // Takes a started bus.
    explicit BusConnection(sd_bus* pBus);

private:
    void ScheduleDeadline();

    sd_bus* m_pBus;
    Platform::RunLoop::TimerId m_timer = 0;
    // The last dispatch stopped at its bound with messages left.
    bool m_bMore = false;
    bool m_bClosed = false;
    // A handler's nested loop must not process the bus again meanwhile.
    bool m_bDispatching = false;
    std::function<void()> m_dispatched;
};

} // namespace AtSpi
} // namespace UI
