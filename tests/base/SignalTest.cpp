/*
 * Tests a signal that calls its slots in connection order, and the handles that control a link.
 * Connection observes and ends it, ScopedConnection ends it when destroyed, ConnectionBlock mutes
 * it for a while, and a slot bound to a Trackable goes when that object dies. Many tests change
 * the slot list from inside a slot, because disconnecting, connecting or destroying the signal has
 * to work while it is emitting. Slots write to a counter or a log, which is then compared with
 * what the signal and the handles report.
 */
#include "base/Signal.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace boost::placeholders;

namespace {

// A slot target whose calls show up in a log. The log is held by reference and must outlive the
// listener, which is why the tests declare it first.
struct Listener : Trackable {
    explicit Listener(std::vector<std::string>& vLog, std::string sName) : m_vLog(vLog), m_sName(std::move(sName)) {}
    void OnEvent() { m_vLog.push_back(m_sName); }
    void OnValue(int n) { m_vLog.push_back(m_sName + std::to_string(n)); }
    // Const, so that it can be bound through a pointer to a const Listener.
    int Offset() const { return 100; }

    std::vector<std::string>& m_vLog;
    std::string m_sName;
};

// Outermost function of the nested binds: its text argument is the result of an inner bind, worked
// out at each emission.
void AppendTo(std::vector<std::string>* pLog, std::string sText) { pLog->push_back(std::move(sText)); }
std::string ToText(int n) { return std::to_string(n); }

}  // namespace

TEST(Signal, CallsSlotsInConnectionOrderWithTheArguments) {
    Signal<int, const std::string&> sig;
    std::vector<std::string> vLog;
    // pName is captured by value, since the loop variable changes and is gone by the time the
    // slots run.
    for (const char* pName : {"X", "Y", "Z"})
        sig.connect([&vLog, pName](int n, const std::string& s) { vLog.push_back(pName + std::to_string(n) + s); });
    EXPECT_EQ(sig.num_slots(), 3u);
    sig(7, "a");
    EXPECT_EQ(vLog, (std::vector<std::string>{"X7a", "Y7a", "Z7a"}));
}

TEST(Signal, SlotsMayReturnValuesThatAreDiscarded) {
    Signal<int> sig;
    int nSeen = 0;
    sig.connect([&](int n) { nSeen = n; return n * 2; });
    sig(4);
    EXPECT_EQ(nSeen, 4);
}

TEST(Signal, DisconnectDuringEmissionSkipsTheSlot) {
    Signal<void> sig;
    std::vector<std::string> vLog;
    // Declared before X so that its slot can capture it by reference; it is filled in once Z is
    // connected, before the emission.
    Connection z;
    Connection x = sig.connect([&] { vLog.push_back("X"); z.disconnect(); });
    sig.connect([&] { vLog.push_back("Y"); });
    z = sig.connect([&] { vLog.push_back("Z"); });
    sig();
    EXPECT_EQ(vLog, (std::vector<std::string>{"X", "Y"}));
    EXPECT_FALSE(z.connected());
    EXPECT_TRUE(x.connected());
    EXPECT_EQ(sig.num_slots(), 2u);
}

TEST(Signal, SlotThatDisconnectsItselfKeepsItsStateUntilItReturns) {
    Signal<void> sig;
    auto pValue = std::make_shared<int>(5);
    int nRead = 0;
    Connection self;
    self = sig.connect([pValue, &self, &nRead] {
        self.disconnect();
        nRead = *pValue;  // the function object must still be alive here
    });
    // Leaves the slot's captured copy as the only owner, so destroying the function object early
    // would free the int it is about to read.
    pValue.reset();
    sig();
    EXPECT_EQ(nRead, 5);
    EXPECT_TRUE(sig.empty());
    // Cleared so that a second call of the slot would show as 5 again.
    nRead = 0;
    sig();
    EXPECT_EQ(nRead, 0);
}

TEST(Signal, DisconnectAllDuringEmissionSkipsTheRest) {
    Signal<void> sig;
    int nCalls = 0;
    sig.connect([&] { ++nCalls; sig.disconnect_all_slots(); });
    sig.connect([&] { ++nCalls; });
    sig();
    EXPECT_EQ(nCalls, 1);
    EXPECT_TRUE(sig.empty());
}

TEST(Signal, NestedEmissionDefersRemovalUntilTheOuterOneEnds) {
    Signal<int> sig;
    std::vector<std::string> vLog;
    Connection b;
    sig.connect([&](int n) {
        vLog.push_back("A" + std::to_string(n));
        // Only the outer emission, with 0, starts another, so the nesting stops at two levels.
        if (n == 0) sig(1);
    });
    b = sig.connect([&](int n) {
        vLog.push_back("B" + std::to_string(n));
        b.disconnect();
    });
    sig.connect([&](int n) { vLog.push_back("C" + std::to_string(n)); });
    sig(0);
    // The inner emission runs A1 B1 C1 and disconnects B; the outer one
    // then skips B and goes on with C.
    EXPECT_EQ(vLog, (std::vector<std::string>{"A0", "A1", "B1", "C1", "C0"}));
    EXPECT_EQ(sig.num_slots(), 2u);
}

TEST(Signal, SlotConnectedDuringEmissionRunsFromTheNextEmission) {
    Signal<void> sig;
    int nLate = 0;
    bool bConnected = false;
    sig.connect([&] {
        // Without the flag the second emission would connect 64 more slots.
        if (!bConnected) {
            bConnected = true;
            // Enough connections to make the slot list reallocate mid-emission.
            for (int i = 0; i < 64; ++i) sig.connect([&] { ++nLate; });
        }
    });
    sig();
    EXPECT_EQ(nLate, 0);
    sig();
    EXPECT_EQ(nLate, 64);
}

TEST(Signal, SignalDestroyedByItsOwnSlot) {
    auto pSig = std::make_unique<Signal<void>>();
    int nAfter = 0;
    // The slot destroys the signal that is calling it. The emission has to stop there without
    // going back to the slot list, so the second slot does not run.
    Connection first = pSig->connect([&] { pSig.reset(); });
    pSig->connect([&] { ++nAfter; });
    (*pSig)();
    EXPECT_EQ(pSig, nullptr);
    EXPECT_EQ(nAfter, 0);
    EXPECT_FALSE(first.connected());
}

TEST(Signal, ExceptionFromSlotLeavesTheSignalUsable) {
    Signal<void> sig;
    Connection c;
    c = sig.connect([&] {
        // The slot leaves before it throws, so its removal must still be completed when an
        // exception ends the emission. Only the second slot is then counted and called.
        c.disconnect();
        throw 1;
    });
    int nCalls = 0;
    sig.connect([&] { ++nCalls; });
    EXPECT_THROW(sig(), int);
    EXPECT_EQ(nCalls, 0);
    EXPECT_EQ(sig.num_slots(), 1u);
    sig();
    EXPECT_EQ(nCalls, 1);
}

TEST(Signal, EmptyFunctionsAreRefused) {
    Signal<int> sig;
    void (*pNull)(int) = nullptr;
    // Three kinds of empty callable are refused when connecting. Accepted, they would fail only at
    // the emission: an empty function object throws when called, and calling a null pointer is
    // undefined.
    const Connection vRefused[] = {
        sig.connect(boost::function<void(int)>()),
        sig.connect(std::function<void(int)>()),
        sig.connect(pNull),
    };
    for (const Connection& c : vRefused) EXPECT_FALSE(c.connected());
    EXPECT_TRUE(sig.empty());
    EXPECT_NO_THROW(sig(1));
}

TEST(Signal, BlocksNestAndSkipTheSlot) {
    Signal<void> sig;
    int nCalls = 0;
    Connection c = sig.connect([&] { ++nCalls; });
    {
        ConnectionBlock outer(c);
        EXPECT_TRUE(c.blocked());
        {
            ConnectionBlock inner(c);
            sig();
        }
        // The end of the inner block must not unblock the slot while the outer one lasts, so
        // blocks have to be counted; a plain flag would be cleared here.
        EXPECT_TRUE(c.blocked());
        sig();
        EXPECT_TRUE(c.connected());
        // A blocked slot still counts as connected.
        EXPECT_EQ(sig.num_slots(), 1u);
    }
    EXPECT_FALSE(c.blocked());
    EXPECT_EQ(nCalls, 0);
    sig();
    EXPECT_EQ(nCalls, 1);
}

TEST(Signal, BlockTakenDuringEmissionSkipsALaterSlot) {
    Signal<void> sig;
    int nCalls = 0;
    Connection later;
    // Held by pointer so that the block can be taken inside a slot and last beyond the emission.
    std::unique_ptr<ConnectionBlock> pBlock;
    bool bBlockNow = true;
    sig.connect([&] {
        if (bBlockNow) pBlock = std::make_unique<ConnectionBlock>(later);
    });
    later = sig.connect([&] { ++nCalls; });
    // later was connected and unblocked when this emission began, so the block has to be looked at
    // just before the slot is called.
    sig();
    EXPECT_EQ(nCalls, 0);
    pBlock.reset();
    bBlockNow = false;
    sig();
    EXPECT_EQ(nCalls, 1);
}

TEST(Signal, ConnectionOutlivesItsSignal) {
    Connection c;
    {
        Signal<void> sig;
        c = sig.connect([] {});
        // Goes away before the signal does, as locals are destroyed in reverse order.
        ConnectionBlock block(c);
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(c.blocked());
    c.disconnect();
    // Blocking a connection whose signal is gone has no effect, so blocked() stays false.
    ConnectionBlock late(c);
    EXPECT_FALSE(c.blocked());
}

TEST(Signal, ScopedConnectionDisconnectsWhenItGoesAway) {
    Signal<void> sig;
    int nCalls = 0;
    {
        ScopedConnection scoped = sig.connect([&] { ++nCalls; });
        sig();
        // Moving hands the link over without ending it, so the slot runs once before the move and
        // once after it, and no more after the scope.
        ScopedConnection moved = std::move(scoped);
        EXPECT_FALSE(scoped.connected());
        EXPECT_TRUE(moved.connected());
        sig();
    }
    sig();
    EXPECT_EQ(nCalls, 2);
    EXPECT_TRUE(sig.empty());

    ScopedConnection held = sig.connect([&] { ++nCalls; });
    Connection second = sig.connect([&] { nCalls += 10; });
    held = second;  // the first connection ends, the handle now controls the second
    EXPECT_EQ(sig.num_slots(), 1u);
    // nCalls goes on from 2, and the second slot alone adds 10. A total of 13 would mean that the
    // first one was still connected.
    sig();
    EXPECT_EQ(nCalls, 12);
    // The cast picks the same assignment from a plain Connection as above. Ending the old link
    // first, without a check, would cut the one being assigned.
    held = static_cast<const Connection&>(held);  // a handle given its own connection keeps it
    EXPECT_TRUE(second.connected());
}

TEST(Signal, BindOfTrackablePointerOrReferenceIsTrackedAutomatically) {
    std::vector<std::string> vLog;
    Signal<int> sig;
    auto pByPointer = std::make_unique<Listener>(vLog, "P");
    auto pByRef = std::make_unique<Listener>(vLog, "R");
    auto pNested = std::make_unique<Listener>(vLog, "N");
    auto pConst = std::make_unique<Listener>(vLog, "K");
    const Listener* pConstListener = pConst.get();
    // The bind holds a pointer to a Trackable, and connect finds it there without being told.
    sig.connect(boost::bind(&Listener::OnValue, pByPointer.get(), _1));
    sig.connect(boost::bind(&Listener::OnValue, boost::ref(*pByRef), _1));
    // A Trackable inside a nested bind counts too.
    sig.connect(boost::bind(&AppendTo, &vLog, boost::bind(&ToText, boost::bind(&Listener::Offset, pNested.get()))));
    // Offset takes no argument from the signal, so both nested binds log "100" whatever value is
    // emitted.
    sig.connect(boost::bind(&AppendTo, &vLog, boost::bind(&ToText, boost::bind(&Listener::Offset, pConstListener))));
    sig(1);
    EXPECT_EQ(vLog, (std::vector<std::string>{"P1", "R1", "100", "100"}));

    pByPointer.reset();
    pByRef.reset();
    pNested.reset();
    pConst.reset();
    EXPECT_TRUE(sig.empty());
    vLog.clear();
    sig(2);
    EXPECT_TRUE(vLog.empty());
}

TEST(Signal, ExplicitTrackingCoversLambdasAndStdFunction) {
    std::vector<std::string> vLog;
    Signal<void> sig;
    auto pLambdaTarget = std::make_unique<Listener>(vLog, "L");
    auto pFunctionTarget = std::make_unique<Listener>(vLog, "F");
    Listener* pL = pLambdaTarget.get();
    // connect cannot look inside a lambda or a std::function for its target, so the Trackable is
    // passed as a second argument. Without it the slot would keep calling through pL after the
    // listener was destroyed.
    Connection lambda = sig.connect([pL] { pL->OnEvent(); }, *pLambdaTarget);
    std::function<void()> fn = std::bind(&Listener::OnEvent, pFunctionTarget.get());
    Connection function = sig.connect(fn, *pFunctionTarget);
    sig();
    EXPECT_EQ(vLog, (std::vector<std::string>{"L", "F"}));

    pLambdaTarget.reset();
    EXPECT_FALSE(lambda.connected());
    EXPECT_TRUE(function.connected());
    sig();
    EXPECT_EQ(vLog, (std::vector<std::string>{"L", "F", "F"}));
    pFunctionTarget.reset();
    EXPECT_TRUE(sig.empty());
    sig();
    EXPECT_EQ(vLog.size(), 3u);
}

TEST(Signal, TrackableDestroyedDuringEmissionIsNotCalledAfterwards) {
    std::vector<std::string> vLog;
    Signal<void> sig;
    auto pTarget = std::make_unique<Listener>(vLog, "T");
    // Connected first, so that it destroys the target while the target's own slot is still waiting
    // in the same emission.
    sig.connect([&] { pTarget.reset(); });
    sig.connect(boost::bind(&Listener::OnEvent, pTarget.get()));
    sig();
    EXPECT_TRUE(vLog.empty());
    EXPECT_EQ(sig.num_slots(), 1u);
}

TEST(Signal, TrackableOutlivesItsSignal) {
    std::vector<std::string> vLog;
    Listener listener(vLog, "T");
    // The signals die before the listener here, 100 times over, so nothing of a dead signal may be
    // left for the listener's destructor to act on.
    for (int i = 0; i < 100; ++i) {
        Signal<void> sig;
        sig.connect(boost::bind(&Listener::OnEvent, &listener));
        sig();
    }
    EXPECT_EQ(vLog.size(), 100u);
}

TEST(Signal, CopiedTrackableStartsWithoutConnections) {
    std::vector<std::string> vLog;
    Signal<void> sig;
    auto pOriginal = std::make_unique<Listener>(vLog, "O");
    sig.connect(boost::bind(&Listener::OnEvent, pOriginal.get()));
    {
        // The copy dies at the end of this scope. Had it taken over the original's connections,
        // its destructor would end a link that is still wanted.
        Listener copy(*pOriginal);
    }
    EXPECT_EQ(sig.num_slots(), 1u);
    pOriginal.reset();
    EXPECT_TRUE(sig.empty());
}

TEST(Signal, SignalForwardsToAnotherSignal) {
    Signal<int> a;
    auto pB = std::make_unique<Signal<int>>();
    std::vector<int> vSeen;
    pB->connect([&](int n) { vSeen.push_back(n); });
    // boost::ref connects the signal itself and not a copy, and its lifetime is tracked:
    // destroying it ends the forward.
    Connection forward = a.connect(boost::ref(*pB));
    a(3);
    EXPECT_EQ(vSeen, std::vector<int>{3});

    pB.reset();
    EXPECT_FALSE(forward.connected());
    EXPECT_TRUE(a.empty());
    a(4);
    EXPECT_EQ(vSeen, std::vector<int>{3});
}

TEST(Signal, ForwardingSignalDestroyedFirstLeavesTheTargetAlone) {
    auto pA = std::make_unique<Signal<void>>();
    Signal<void> b;
    int nCalls = 0;
    b.connect([&] { ++nCalls; });
    pA->connect(boost::ref(b));
    // The opposite order to the test above: the source goes first, and the target keeps its own
    // slots.
    pA.reset();
    b();
    EXPECT_EQ(nCalls, 1);
}
