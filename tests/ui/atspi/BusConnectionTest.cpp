#include "ui/atspi/BusConnection.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

using UI::AtSpi::BusConnection;

// The answers a peer got, in the order it sent its calls: "" for a reply,
// else the error's name.
struct Answers {
    std::vector<std::string> vGot;
    size_t uCount = 0;
};

int OnAnswer(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
{
    auto* pSlot = static_cast<std::pair<Answers*, size_t>*>(pUserData);
    const sd_bus_error* pError = sd_bus_message_get_error(pMessage);
    pSlot->first->vGot[pSlot->second] = pError ? pError->name : "";
    ++pSlot->first->uCount;
    return 1;
}

// The peer's end of the socket pair, once the editor's side answered it
// (which takes the editor's side being dispatched meanwhile); null when it
// did not.
sd_bus* Greeted(int iFd)
{
    sd_bus* pBus = nullptr;
    if (sd_bus_new(&pBus) >= 0 && sd_bus_set_fd(pBus, iFd, iFd) >= 0 && sd_bus_start(pBus) >= 0 &&
        sd_bus_call_method(pBus, nullptr, "/", "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, "") >= 0)
        return pBus;
    sd_bus_unref(pBus);
    return nullptr;
}

// The editor's side of a connection to one peer over a socket pair (no bus
// daemon between), with objects under "/x" whose every call costs
// uCostMs; the peer is driven by a thread of its own.
class BusConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        m_iPeerFd = fds[1];
        sd_bus* pBus = nullptr;
        sd_id128_t id;
        ASSERT_GE(sd_bus_new(&pBus), 0);
        ASSERT_GE(sd_bus_set_fd(pBus, fds[0], fds[0]), 0);
        ASSERT_GE(sd_id128_randomize(&id), 0);
        ASSERT_GE(sd_bus_set_server(pBus, 1, id), 0);
        ASSERT_GE(sd_bus_start(pBus), 0);
        ASSERT_GE(sd_bus_add_fallback(pBus, nullptr, "/x", &BusConnectionTest::Handle, this), 0);
        m_pConnection.reset(new BusConnection(pBus));
    }

    static int Handle(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
    {
        auto* pTest = static_cast<BusConnectionTest*>(pUserData);
        pTest->m_vHandled.push_back(sd_bus_message_get_path(pMessage));
        std::this_thread::sleep_for(std::chrono::milliseconds(pTest->m_uCostMs));
        if (!pTest->m_sAnswer.empty())
            return sd_bus_reply_method_return(pMessage, "s", pTest->m_sAnswer.c_str());
        return sd_bus_reply_method_return(pMessage, "");
    }

    // The peer sends a call on each path once the editor's side has
    // greeted it, and waits for every answer. The editor's side is
    // dispatched until then, except while the peer sends when bAllAtOnce:
    // it then finds every call waiting at its next dispatch. Each dispatch
    // is handed the number of calls handled so far. A call names the sender
    // of the same index when vSenders has one, as a bus daemon would.
    template <typename Dispatched>
    Answers Exchange(const std::vector<std::string>& vPaths, bool bAllAtOnce, Dispatched dispatched,
                     const std::vector<std::string>& vSenders = {})
    {
        Answers answers;
        answers.vGot.assign(vPaths.size(), "none");
        std::atomic<int> phase{0}; // 1 greeted, 2 sent, 3 answered or given up
        std::thread peer([&]() {
            std::vector<std::pair<Answers*, size_t>> vSlots;
            for (size_t u = 0; u < vPaths.size(); ++u)
                vSlots.emplace_back(&answers, u);
            sd_bus* pBus = Greeted(m_iPeerFd);
            if (!pBus) {
                phase = 3;
                return;
            }
            phase = 1;
            for (size_t u = 0; u < vPaths.size(); ++u) {
                sd_bus_message* pCall = nullptr;
                sd_bus_message_new_method_call(pBus, &pCall, nullptr, vPaths[u].c_str(), "x.Costly", "Call");
                if (!pCall)
                    continue;
                if (u < vSenders.size())
                    sd_bus_message_set_sender(pCall, vSenders[u].c_str());
                sd_bus_call_async(pBus, nullptr, pCall, &OnAnswer, &vSlots[u], 0);
                sd_bus_message_unref(pCall);
            }
            sd_bus_flush(pBus);
            phase = 2;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (answers.uCount < vPaths.size() && std::chrono::steady_clock::now() < end)
                if (sd_bus_process(pBus, nullptr) == 0)
                    sd_bus_wait(pBus, 100 * 1000);
            phase = 3;
            sd_bus_flush_close_unref(pBus);
        });
        while (phase != 3) {
            if (bAllAtOnce && phase == 1) {
                std::this_thread::yield();
                continue;
            }
            m_pConnection->Dispatch();
            dispatched(m_vHandled.size());
            if (!m_pConnection->HasPending())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        peer.join();
        return answers;
    }

    std::unique_ptr<BusConnection> m_pConnection;
    int m_iPeerFd = -1;
    unsigned m_uCostMs = 0;
    // The answer's text, or none.
    std::string m_sAnswer;
    std::vector<std::string> m_vHandled;
};

// Calls that each cost more than a pump's share of time are answered one a
// pump, and the connection says more is waiting, so that the loop comes
// back at once; every call is answered in the end.
TEST_F(BusConnectionTest, APumpAnswersCostlyCallsForABoundedTime)
{
    m_uCostMs = 2 * BusConnection::kDispatchBudgetUs / 1000 + 5;
    const std::vector<std::string> vPaths(12, "/x/a");
    size_t uBefore = 0;
    size_t uMostAtOnce = 0;
    bool bPendingReported = true;
    const Answers answers = Exchange(vPaths, true, [&](size_t uHandled) {
        uMostAtOnce = std::max(uMostAtOnce, uHandled - uBefore);
        uBefore = uHandled;
        // What one pump left is reported.
        if (uHandled > 0 && uHandled < vPaths.size() && !m_pConnection->HasPending())
            bPendingReported = false;
    });
    EXPECT_EQ(uMostAtOnce, 1u);
    EXPECT_TRUE(bPendingReported) << "calls were left with nothing reported pending";
    EXPECT_EQ(answers.vGot, std::vector<std::string>(vPaths.size(), ""));
}

// A call on a path longer than any object's is refused before any handler
// (or sd-bus's search for one along its prefixes) sees it; a path of the
// longest length still reaches its object.
TEST_F(BusConnectionTest, ACallOnAnOverlongPathIsRefusedAsItComes)
{
    const size_t uLongest = 40;
    m_pConnection->SetLongestPath(uLongest);
    std::string sLongest = "/x/";
    sLongest.append(uLongest - sLongest.size(), 'a');
    std::string sLong = "/x";
    for (int i = 0; i < 32000; ++i)
        sLong += "/a";
    const Answers answers = Exchange({sLong, sLongest, sLongest + "b", "/x/b"}, false, [](size_t) {});
    EXPECT_EQ(answers.vGot,
              (std::vector<std::string>{SD_BUS_ERROR_UNKNOWN_OBJECT, "", SD_BUS_ERROR_UNKNOWN_OBJECT, ""}));
    // Compared whole: the long path is not printed.
    EXPECT_TRUE(m_vHandled == (std::vector<std::string>{sLongest, "/x/b"}))
        << m_vHandled.size() << " calls reached the handler";
}

// A sender that does not wait for its answers has a bounded number of calls
// held for it; the calls beyond are refused at once, and every call gets
// an answer.
TEST_F(BusConnectionTest, CallsBeyondASendersShareAreRefused)
{
    m_uCostMs = 1;
    const size_t uCalls = BusConnection::kHeldPerSender + 40;
    const Answers answers = Exchange(std::vector<std::string>(uCalls, "/x/a"), true, [](size_t) {});
    size_t uAnswered = 0, uRefused = 0;
    for (const std::string& sGot : answers.vGot) {
        if (sGot.empty())
            ++uAnswered;
        else if (sGot == SD_BUS_ERROR_LIMITS_EXCEEDED)
            ++uRefused;
    }
    EXPECT_EQ(uAnswered + uRefused, uCalls) << "every call is answered, or refused for the limit";
    EXPECT_GE(uAnswered, BusConnection::kHeldPerSender);
    EXPECT_GT(uRefused, 0u);
    EXPECT_EQ(m_vHandled.size(), uAnswered);
}

// Many senders, each within its share, send more calls than are held in
// all, and another sender one call behind them: the calls beyond the bound
// are refused as they are read, and that one call is kept and answered in
// its sender's turn, not after the flood.
TEST_F(BusConnectionTest, ASenderBehindAFloodOfManyIsAnsweredInItsTurn)
{
    m_uCostMs = 1;
    const size_t uFlooders = 24;
    const size_t uEach = BusConnection::kHeldPerSender - 4;
    ASSERT_GT(uFlooders * uEach, BusConnection::kHeldAtMost + BusConnection::kHeldAtMost / 4);
    std::vector<std::string> vPaths, vSenders;
    for (size_t uCall = 0; uCall < uEach; ++uCall)
        for (size_t uSender = 0; uSender < uFlooders; ++uSender) {
            vPaths.push_back("/x/a");
            vSenders.push_back(":1." + std::to_string(uSender));
        }
    vPaths.push_back("/x/late");
    vSenders.push_back(":2.0");
    const Answers answers = Exchange(vPaths, false, [](size_t) {}, vSenders);
    size_t uRefused = 0;
    for (size_t u = 0; u + 1 < vPaths.size(); ++u) {
        EXPECT_TRUE(answers.vGot[u].empty() || answers.vGot[u] == SD_BUS_ERROR_LIMITS_EXCEEDED)
            << "call " << u << ": " << answers.vGot[u];
        uRefused += answers.vGot[u] == SD_BUS_ERROR_LIMITS_EXCEEDED;
    }
    EXPECT_GT(uRefused, 0u) << "the held calls grew past their bound";
    EXPECT_EQ(answers.vGot.back(), "");
    const size_t uLate = size_t(std::find(m_vHandled.begin(), m_vHandled.end(), "/x/late") - m_vHandled.begin());
    EXPECT_LT(uLate, BusConnection::kHeldAtMost / 4) << "of " << m_vHandled.size() << " handled";
}

// A peer that keeps calling and never reads: what waits to go out to it
// stays bounded, its later calls waiting unread, however many it sends.
TEST_F(BusConnectionTest, NothingPilesUpForAPeerThatNeverReads)
{
    m_sAnswer.assign(64 * 1024, 'a');
    constexpr int kBatches = 20;
    std::atomic<bool> bSent{false}, bDone{false};
    std::thread peer([&]() {
        sd_bus* pBus = Greeted(m_iPeerFd);
        if (pBus) {
            // In batches that each fit what one sender may have waiting.
            for (int i = 0; i < kBatches; ++i) {
                for (size_t u = 0; u < BusConnection::kHeldPerSender / 2; ++u)
                    sd_bus_call_method_async(pBus, nullptr, nullptr, "/x/a", "x.Costly", "Call", &OnAnswer, nullptr,
                                             "");
                sd_bus_flush(pBus);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        bSent = true;
        while (!bDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sd_bus_unref(pBus);
    });
    // Once all is sent, 300 dispatches more: on a busy machine they take
    // longer, but are as many.
    int nAfter = 0;
    while (nAfter < 300) {
        const bool bAllSent = bSent;
        m_pConnection->Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        nAfter += bAllSent ? 1 : 0;
    }
    uint64_t uQueued = 0;
    ASSERT_GE(sd_bus_get_n_queued_write(m_pConnection->Get(), &uQueued), 0);
    bDone = true;
    peer.join();
    EXPECT_LE(uQueued, BusConnection::kQueuedAtMost + 2);
    EXPECT_GT(m_vHandled.size(), 0u);
    EXPECT_LT(m_vHandled.size(), size_t(kBatches) * BusConnection::kHeldPerSender / 2);
}

} // namespace

namespace {

// The peer's objects: "/yes" answers true, "/no" an error, "/never" nothing.
int AnswerByPath(sd_bus_message* pMessage, void*, sd_bus_error*)
{
    const std::string sPath = sd_bus_message_get_path(pMessage);
    if (sPath == "/yes")
        return sd_bus_reply_method_return(pMessage, "b", 1);
    if (sPath == "/no")
        return sd_bus_reply_method_errorf(pMessage, SD_BUS_ERROR_ACCESS_DENIED, "No.");
    return 1;
}

} // namespace

TEST_F(BusConnectionTest, ACallSentWithoutWaitingIsAnsweredOnceWhateverBecomesOfIt)
{
    std::atomic<int> phase{0}; // 1 greeted, 2 done
    std::thread peer([&]() {
        sd_bus* pBus = Greeted(m_iPeerFd);
        if (pBus && sd_bus_add_fallback(pBus, nullptr, "/", &AnswerByPath, nullptr) >= 0) {
            phase = 1;
            // Until the editor's side goes.
            while (sd_bus_process(pBus, nullptr) >= 0)
                sd_bus_wait(pBus, 100 * 1000);
        }
        phase = 2;
        sd_bus_unref(pBus);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (phase == 0 && std::chrono::steady_clock::now() < end) {
        m_pConnection->Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(phase, 1);

    // What each handler heard: "true", an error's name, or "gone".
    const struct {
        const char* pPath;
        uint64_t uTimeoutUs;
        const char* pHeard; // once the three first are answered; null: not yet
    } calls[] = {
        {"/yes", 60 * 1000 * 1000, "true"},
        {"/no", 60 * 1000 * 1000, SD_BUS_ERROR_ACCESS_DENIED},
        {"/never", 100 * 1000, SD_BUS_ERROR_NO_REPLY},
        {"/never", 600 * 1000 * 1000, nullptr},
    };
    std::vector<std::vector<std::string>> vHeard(4);
    for (size_t u = 0; u < 4; ++u) {
        sd_bus_message* pCall = nullptr;
        ASSERT_GE(sd_bus_message_new_method_call(m_pConnection->Get(), &pCall, nullptr, calls[u].pPath, "x.Peer", "Ask"),
                  0);
        EXPECT_TRUE(m_pConnection->CallAsync(pCall, calls[u].uTimeoutUs, [&vHeard, u](sd_bus_message* pReply) {
            int iAnswer = 0;
            if (!pReply)
                vHeard[u].push_back("gone");
            else if (const sd_bus_error* pError = sd_bus_message_get_error(pReply))
                vHeard[u].push_back(pError->name);
            else
                vHeard[u].push_back(sd_bus_message_read(pReply, "b", &iAnswer) >= 0 && iAnswer ? "true" : "?");
        }));
        sd_bus_message_unref(pCall);
    }
    while (!(vHeard[0].size() && vHeard[1].size() && vHeard[2].size()) && std::chrono::steady_clock::now() < end) {
        m_pConnection->Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t u = 0; u < 3; ++u)
        EXPECT_EQ(std::vector<std::string>({calls[u].pHeard}), vHeard[u]) << calls[u].pPath;
    EXPECT_TRUE(vHeard[3].empty());
    // The call still out hears that the connection went.
    m_pConnection.reset();
    EXPECT_EQ(std::vector<std::string>({"gone"}), vHeard[3]);
    for (size_t u = 0; u < 3; ++u)
        EXPECT_EQ(1u, vHeard[u].size());
    peer.join();
}

// A client that left: the bus tells of it after all its calls, and none of
// its held calls is handled once that is read, though they came first; a
// call sent after it is answered. The calls are all waiting at once, so
// that the gone client's are held when the news comes.
TEST_F(BusConnectionTest, TheHeldCallsOfAClientThatLeftAreDropped)
{
    Answers answers;
    answers.vGot.assign(1, "none");
    std::pair<Answers*, size_t> slot(&answers, 0);
    std::atomic<int> phase{0}; // 1 greeted, 2 sent, 3 answered or given up
    std::thread peer([&]() {
        sd_bus* pBus = Greeted(m_iPeerFd);
        if (!pBus) {
            phase = 3;
            return;
        }
        phase = 1;
        for (size_t u = 0; u < BusConnection::kHeldPerSender / 2; ++u) {
            sd_bus_message* pCall = nullptr;
            sd_bus_message_new_method_call(pBus, &pCall, nullptr, "/x/gone", "x.Costly", "Call");
            sd_bus_message_set_sender(pCall, ":1.9");
            sd_bus_send(pBus, pCall, nullptr);
            sd_bus_message_unref(pCall);
        }
        sd_bus_message* pSignal = nullptr;
        sd_bus_message_new_signal(pBus, &pSignal, "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameOwnerChanged");
        sd_bus_message_append(pSignal, "sss", ":1.9", ":1.9", "");
        sd_bus_message_set_sender(pSignal, "org.freedesktop.DBus");
        sd_bus_send(pBus, pSignal, nullptr);
        sd_bus_message_unref(pSignal);
        sd_bus_message* pCall = nullptr;
        sd_bus_message_new_method_call(pBus, &pCall, nullptr, "/x/after", "x.Costly", "Call");
        sd_bus_message_set_sender(pCall, ":1.7");
        sd_bus_call_async(pBus, nullptr, pCall, &OnAnswer, &slot, 0);
        sd_bus_message_unref(pCall);
        sd_bus_flush(pBus);
        phase = 2;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (answers.uCount == 0 && std::chrono::steady_clock::now() < end)
            if (sd_bus_process(pBus, nullptr) == 0)
                sd_bus_wait(pBus, 100 * 1000);
        phase = 3;
        sd_bus_flush_close_unref(pBus);
    });
    while (phase != 3) {
        if (phase == 1) {
            std::this_thread::yield();
            continue;
        }
        m_pConnection->Dispatch();
        if (!m_pConnection->HasPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    peer.join();
    // Whatever is still held is handled now.
    for (int i = 0; i < 1000 && m_pConnection->HasPending(); ++i)
        m_pConnection->Dispatch();
    EXPECT_EQ(answers.vGot[0], "");
    const auto after = std::find(m_vHandled.begin(), m_vHandled.end(), "/x/after");
    ASSERT_NE(after, m_vHandled.end());
    EXPECT_EQ(std::count(after, m_vHandled.end(), "/x/gone"), 0)
        << "of " << std::count(m_vHandled.begin(), m_vHandled.end(), "/x/gone") << " handled";
}

// Every connection the editor opens, to the session bus or by an address,
// offers the bus no descriptor passing: the bus then passes none, and a
// call cannot bring any. The bus here is a server on a socket of the test's
// own, which tells what the editor's side offered once it has greeted it.
TEST(BusConnectionOpenTest, NoConnectionTakesDescriptors)
{
    char folder[] = "/tmp/scrall-bus-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string sPath = std::string(folder) + "/bus";
    const char* pSession = getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string sSession = pSession ? pSession : "";
    for (bool bSession : {true, false}) {
        SCOPED_TRACE(bSession ? "the session bus" : "an address");
        const int iListen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(iListen, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        sPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
        unlink(sPath.c_str());
        ASSERT_EQ(bind(iListen, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(listen(iListen, 1), 0);
        std::atomic<int> iOffered{-1};
        std::thread server([&]() {
            const int iFd = accept4(iListen, nullptr, nullptr, SOCK_CLOEXEC);
            sd_bus* pBus = nullptr;
            sd_id128_t id;
            if (iFd < 0 || sd_bus_new(&pBus) < 0 || sd_bus_set_fd(pBus, iFd, iFd) < 0 ||
                sd_id128_randomize(&id) < 0 || sd_bus_set_server(pBus, 1, id) < 0 || sd_bus_start(pBus) < 0) {
                iOffered = -2;
                sd_bus_unref(pBus);
                return;
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (sd_bus_is_ready(pBus) <= 0 && std::chrono::steady_clock::now() < end)
                if (sd_bus_process(pBus, nullptr) == 0)
                    sd_bus_wait(pBus, 100 * 1000);
            iOffered = sd_bus_is_ready(pBus) > 0 ? sd_bus_can_send(pBus, SD_BUS_TYPE_UNIX_FD) : -3;
            sd_bus_flush_close_unref(pBus);
        });
        const std::string sAddress = "unix:path=" + sPath;
        setenv("DBUS_SESSION_BUS_ADDRESS", sAddress.c_str(), 1);
        std::unique_ptr<BusConnection> pConnection =
            bSession ? BusConnection::OpenSession() : BusConnection::Open(sAddress);
        if (pConnection)
            while (iOffered == -1) {
                pConnection->Dispatch();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        else
            shutdown(iListen, SHUT_RDWR);
        server.join();
        close(iListen);
        ASSERT_TRUE(pConnection);
        EXPECT_EQ(iOffered, 0);
    }
    if (pSession)
        setenv("DBUS_SESSION_BUS_ADDRESS", sSession.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unlink(sPath.c_str());
    rmdir(folder);
}
