#pragma once

#include "platform/RunLoop.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace UI {
namespace AtSpi {

// One D-Bus connection, driven by the UI thread's run loop: its descriptor
// joins the loop as the window system's does, and a one-shot timer stands
// for the bus's own deadlines (pending calls' timeouts). Nothing here
// blocks: connecting, authenticating and the bus's greeting all go on in
// later pumps. A pump spends a bounded time on the bus: it reads what has
// come, holding each call by its sender, and answers the held calls one
// sender after another, so that a client that floods the bus delays its own
// answers, not others' nor the editor's own work; the calls of a client that
// has left are dropped. It takes no descriptors from the bus. UI thread
// only.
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
    // Calls on a longer path name no object: they are refused as they come,
    // before sd-bus looks for their object under every prefix of the path,
    // which costs time growing with the square of its length.
    void SetLongestPath(size_t uLength) { m_uLongestPath = uLength; }

    // A call's answer: its reply or error (a time-out's included), or null
    // when the connection goes first. It must not destroy the connection.
    typedef std::function<void(sd_bus_message* pReply)> ReplyHandler;
    // Sends a call without waiting for its answer, which comes once: from a
    // later dispatch, at the latest uTimeoutUs after, or as the connection
    // goes. False when it could not be sent.
    bool CallAsync(sd_bus_message* pCall, uint64_t uTimeoutUs, ReplyHandler handler);

    int GetFd() const override;
    bool HasPending() override;
    void Dispatch() override;

    // Calls without an own timeout give up after this long.
    static constexpr uint64_t kCallTimeoutUs = 5 * 1000 * 1000;
    // A dispatch reads and answers calls until this long has gone by; it
    // answers one at least once it has read all that came.
    static constexpr uint64_t kDispatchBudgetUs = 8 * 1000;
    // While calls keep coming, one is answered at least this often.
    static constexpr uint64_t kReadingAtMostUs = 100 * 1000;
    // Calls of one sender held unanswered at most; more are refused.
    static constexpr size_t kHeldPerSender = 64;
    // Calls held in all. Beyond, reading goes on and a call is refused: the
    // one that came, or the newest of the sender holding the most when that
    // sender would still hold more than the caller, so that a sender holding
    // little keeps its turn however many others flood.
    static constexpr size_t kHeldAtMost = 1024;
    // While this many messages wait to go out (the bus takes none), calls
    // are neither answered nor read: each would add to what is kept.
    static constexpr uint64_t kQueuedAtMost = 64;

    // Takes a started bus.
    explicit BusConnection(sd_bus* pBus);

private:
    void ScheduleDeadline();
    // The bus's filter: holds the calls that come, refuses some at once.
    int Hold(sd_bus_message* pMessage);
    friend struct Filter;
    // A call sent by CallAsync, until its answer.
    struct OutgoingCall {
        BusConnection* pConnection;
        sd_bus_slot* pSlot;
        ReplyHandler handler;
    };
    friend struct Replied;
    // Reads what has come until the time is up; false when it stopped with more.
    bool ReadAll(uint64_t uEndUs);
    // Answers the oldest held call of the sender after the last one answered.
    void AnswerNext();
    bool CanAnswer() const;
    bool IsStalled() const;
    // Drops the calls held for a client that has left the bus.
    void Departed(const std::string& sSender);
    // A sender's held calls go from uFrom to uTo: m_bySize follows.
    void Resized(const std::string& sSender, size_t uFrom, size_t uTo);

    sd_bus* m_pBus;
    Platform::RunLoop::TimerId m_timer = 0;
    size_t m_uLongestPath = 0; // 0: any length
    // Calls waiting for their turn, by sender, each in its coming order.
    std::map<std::string, std::deque<sd_bus_message*>> m_held;
    // The senders holding calls, by how many, the fewest first.
    std::set<std::pair<size_t, std::string>> m_bySize;
    size_t m_uHeld = 0;
    std::string m_sLastSender;
    // When a dispatch last answered, or had nothing to answer.
    uint64_t m_uAnsweredUs = 0;
    // The held call handed back to sd-bus, to pass the filter once.
    sd_bus_message* m_pReleased = nullptr;
    // The last dispatch stopped at its bound with messages left.
    bool m_bMore = false;
    bool m_bClosed = false;
    // A handler's nested loop must not process the bus again meanwhile.
    bool m_bDispatching = false;
    std::function<void()> m_dispatched;
    std::list<OutgoingCall> m_outgoing;
};

} // namespace AtSpi
} // namespace UI
