#include "ui/atspi/BusConnection.h"


#include <systemd/sd-bus.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace UI {
namespace AtSpi {

namespace {

constexpr const char* kPeer = "org.freedesktop.DBus.Peer";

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

struct Filter {
    static int Incoming(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
    {
        return static_cast<BusConnection*>(pUserData)->Hold(pMessage);
    }
    // The bus tells of a name that changed hands; a unique name that went
    // is a client that left.
    static int OwnerChanged(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
    {
        const char* pName = nullptr;
        const char* pOld = nullptr;
        const char* pNew = nullptr;
        if (sd_bus_message_read(pMessage, "sss", &pName, &pOld, &pNew) >= 0 && pName[0] == ':' && !*pNew)
            static_cast<BusConnection*>(pUserData)->Departed(pName);
        return 0;
    }
};

struct Replied {
    static int Answer(sd_bus_message* pReply, void* pUserData, sd_bus_error*)
    {
        auto* pCall = static_cast<BusConnection::OutgoingCall*>(pUserData);
        std::list<BusConnection::OutgoingCall>& outgoing = pCall->pConnection->m_outgoing;
        for (auto it = outgoing.begin(); it != outgoing.end(); ++it) {
            if (&*it != pCall)
                continue;
            const BusConnection::ReplyHandler handler = std::move(it->handler);
            // sd-bus holds the slot while its callback runs.
            sd_bus_slot_unref(it->pSlot);
            outgoing.erase(it);
            handler(pReply);
            break;
        }
        return 1;
    }
};

std::unique_ptr<BusConnection> BusConnection::OpenSession()
{
    // Where sd_bus_open_user looks, opened as Open opens, which that call
    // cannot: it starts the connection at once.
    const char* pAddress = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (pAddress && *pAddress)
        return Open(pAddress);
    const char* pRuntime = getenv("XDG_RUNTIME_DIR");
    if (!pRuntime || *pRuntime != '/')
        return nullptr;
    // An address escapes every byte but these.
    std::string sAddress = "unix:path=";
    for (const char* p = pRuntime; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (isalnum(c) || strchr("-_/.\\*", c))
            sAddress += char(c);
        else
            sAddress += "%" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    }
    return Open(sAddress + "/bus");
}

std::unique_ptr<BusConnection> BusConnection::Open(const std::string& sAddress)
{
    sd_bus* pBus = nullptr;
    int iResult = sd_bus_new(&pBus);
    if (iResult >= 0)
        iResult = sd_bus_set_address(pBus, sAddress.c_str());
    if (iResult >= 0)
        iResult = sd_bus_set_bus_client(pBus, 1);
    // No call we answer carries a descriptor, and one a call brought would
    // stay open while the call waits its turn: the bus passes none.
    if (iResult >= 0)
        iResult = sd_bus_negotiate_fds(pBus, 0);
    if (iResult >= 0)
        iResult = sd_bus_start(pBus);
    return Started(pBus, iResult);
}

BusConnection::BusConnection(sd_bus* pBus) : m_pBus(pBus)
{
    // Without the filter each call is answered as it is read, still within
    // a pump's time.
    sd_bus_add_filter(m_pBus, nullptr, &Filter::Incoming, this);
    // The bus sends this after every call of the client that left, so that
    // its held calls are all here to be dropped: their answers would reach
    // no one.
    sd_bus_match_signal_async(m_pBus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameOwnerChanged", &Filter::OwnerChanged, nullptr, this);
    Platform::RunLoop::Main().AddSource(this);
    ScheduleDeadline();
}

BusConnection::~BusConnection()
{
    // The calls still out get no answer now; their handlers hear so.
    std::list<OutgoingCall> outgoing;
    outgoing.swap(m_outgoing);
    for (OutgoingCall& call : outgoing)
        sd_bus_slot_unref(call.pSlot);
    for (OutgoingCall& call : outgoing)
        call.handler(nullptr);
    Platform::RunLoop::Main().RemoveSource(this);
    if (m_timer)
        Platform::RunLoop::Main().RemoveTimer(m_timer);
    for (auto& entry : m_held)
        for (sd_bus_message* pCall : entry.second)
            sd_bus_message_unref(pCall);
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

bool BusConnection::CallAsync(sd_bus_message* pCall, uint64_t uTimeoutUs, ReplyHandler handler)
{
    if (m_bClosed || !handler)
        return false;
    m_outgoing.push_back(OutgoingCall{this, nullptr, std::move(handler)});
    OutgoingCall& call = m_outgoing.back();
    if (sd_bus_call_async(m_pBus, &call.pSlot, pCall, &Replied::Answer, &call, uTimeoutUs) < 0) {
        m_outgoing.pop_back();
        return false;
    }
    // Its time-out is one of the bus's deadlines.
    ScheduleDeadline();
    return true;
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
        const uint64_t uEndUs = MonotonicNowUs() + kDispatchBudgetUs;
        const bool bAllRead = ReadAll(uEndUs);
        // What has come is read first, so that every sender's calls are
        // there to take their turns: one answer a pump at least once all
        // is read, and now and then while more keeps coming.
        const uint64_t uNowUs = MonotonicNowUs();
        if (CanAnswer() && (bAllRead || uNowUs - m_uAnsweredUs >= kReadingAtMostUs)) {
            do
                AnswerNext();
            while (CanAnswer() && MonotonicNowUs() < uEndUs);
            m_uAnsweredUs = uNowUs;
        }
        if (m_uHeld == 0)
            m_uAnsweredUs = uNowUs;
        m_bMore = !m_bClosed && (!bAllRead || m_uHeld > 0);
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

bool BusConnection::ReadAll(uint64_t uEndUs)
{
    for (;;) {
        if (IsStalled()) {
            // A process step writes first; with no room it would read.
            pollfd fd{sd_bus_get_fd(m_pBus), POLLOUT, 0};
            if (poll(&fd, 1, 0) <= 0)
                return false;
        }
        const int iResult = sd_bus_process(m_pBus, nullptr);
        if (iResult < 0) {
            // The peer went: nothing more comes.
            m_bClosed = true;
            return true;
        }
        if (iResult == 0)
            return true;
        if (MonotonicNowUs() >= uEndUs)
            return false;
    }
}

int BusConnection::Hold(sd_bus_message* pMessage)
{
    if (pMessage == m_pReleased) {
        m_pReleased = nullptr;
        return 0;
    }
    // Replies and signals are handled as they come; so is the bus's own
    // Peer interface, which sd-bus answers on any path without a lookup.
    if (sd_bus_message_is_method_call(pMessage, nullptr, nullptr) <= 0 ||
        sd_bus_message_is_method_call(pMessage, kPeer, nullptr) > 0)
        return 0;
    const char* pPath = sd_bus_message_get_path(pMessage);
    if (m_uLongestPath > 0 && pPath && strnlen(pPath, m_uLongestPath + 1) > m_uLongestPath) {
        sd_bus_reply_method_errorf(pMessage, SD_BUS_ERROR_UNKNOWN_OBJECT, "No object has a path that long.");
        return 1;
    }
    const char* pSender = sd_bus_message_get_sender(pMessage);
    const std::string sSender = pSender ? pSender : "";
    auto it = m_held.find(sSender);
    const size_t uHolds = it == m_held.end() ? 0 : it->second.size();
    if (uHolds >= kHeldPerSender) {
        sd_bus_reply_method_errorf(pMessage, SD_BUS_ERROR_LIMITS_EXCEEDED,
                                   "Too many calls of this sender wait for their answers.");
        return 1;
    }
    if (m_uHeld >= kHeldAtMost) {
        // Reading goes on, so that a call behind a flood is seen; the
        // sender holding the most makes room while it keeps more than this
        // one would, which evens out what each sender holds.
        const auto fullest = m_bySize.rbegin();
        if (fullest->first <= uHolds + 1) {
            sd_bus_reply_method_errorf(pMessage, SD_BUS_ERROR_LIMITS_EXCEEDED,
                                       "Too many calls wait for their answers.");
            return 1;
        }
        const std::string sFullest = fullest->second;
        std::deque<sd_bus_message*>& theirs = m_held[sFullest];
        Resized(sFullest, theirs.size(), theirs.size() - 1);
        sd_bus_message* pDropped = theirs.back();
        theirs.pop_back();
        --m_uHeld;
        sd_bus_reply_method_errorf(pDropped, SD_BUS_ERROR_LIMITS_EXCEEDED,
                                   "Too many calls wait for their answers, most of them this sender's.");
        sd_bus_message_unref(pDropped);
    }
    if (it == m_held.end())
        it = m_held.emplace(sSender, std::deque<sd_bus_message*>()).first;
    Resized(sSender, uHolds, uHolds + 1);
    it->second.push_back(sd_bus_message_ref(pMessage));
    ++m_uHeld;
    return 1;
}

void BusConnection::Departed(const std::string& sSender)
{
    const auto it = m_held.find(sSender);
    if (it == m_held.end())
        return;
    Resized(sSender, it->second.size(), 0);
    m_uHeld -= it->second.size();
    for (sd_bus_message* pCall : it->second)
        sd_bus_message_unref(pCall);
    m_held.erase(it);
}

void BusConnection::Resized(const std::string& sSender, size_t uFrom, size_t uTo)
{
    if (uFrom > 0)
        m_bySize.erase(std::make_pair(uFrom, sSender));
    if (uTo > 0)
        m_bySize.emplace(uTo, sSender);
}

bool BusConnection::IsStalled() const
{
    uint64_t uQueued = 0;
    return sd_bus_get_n_queued_write(m_pBus, &uQueued) >= 0 && uQueued >= kQueuedAtMost;
}

bool BusConnection::CanAnswer() const
{
    return m_uHeld > 0 && !m_bClosed && !IsStalled();
}

void BusConnection::AnswerNext()
{
    // Senders take turns in the order of their names.
    auto it = m_held.upper_bound(m_sLastSender);
    if (it == m_held.end())
        it = m_held.begin();
    m_sLastSender = it->first;
    Resized(it->first, it->second.size(), it->second.size() - 1);
    sd_bus_message* pCall = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        m_held.erase(it);
    --m_uHeld;
    // Back to sd-bus, which hands it to the objects' handlers past the filter.
    if (sd_bus_enqueue_for_read(m_pBus, pCall) >= 0) {
        m_pReleased = pCall;
        // Queued writes may go out first; the call is next in the queue read.
        while (m_pReleased) {
            const int iResult = sd_bus_process(m_pBus, nullptr);
            if (iResult < 0)
                m_bClosed = true;
            if (iResult <= 0)
                break;
        }
        m_pReleased = nullptr;
    }
    sd_bus_message_unref(pCall);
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
