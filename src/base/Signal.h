#pragma once

// Change notification: a signal calls its connected slots synchronously, in
// connection order, on the thread that emits. Nothing here takes a lock: a
// signal, its connections and the objects its slots are bound to are used by
// one thread at a time.
//
// A connection ends when it is disconnected, when its signal is destroyed, or
// when a Trackable its slot is bound to is destroyed. Slots made with
// boost::bind of a Trackable pointer or boost::ref of a Trackable are tracked
// automatically; any other slot (a lambda, std::bind, a bind already wrapped
// in a boost::function or std::function) is tracked through
// connect(slot, tracked).

#include <boost/function.hpp>
#include <boost/ref.hpp>
#include <boost/visit_each.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class Trackable;
template <typename Sig> class SignalBase;

namespace hv_signal_detail {

class SignalStateBase;

// One connection: shared by its signal's slot list; handles and Trackables
// only watch it through weak pointers.
class ConnectionBodyBase {
public:
    virtual ~ConnectionBodyBase() = default;

    void Disconnect();

    bool m_bConnected = true;
    unsigned m_uBlockCount = 0;
    std::weak_ptr<SignalStateBase> m_pOwner;
};

// The part of a signal's state that a connection needs to leave its list.
class SignalStateBase {
public:
    virtual ~SignalStateBase() = default;
    virtual void Erase(const ConnectionBodyBase* pBody) = 0;
};

struct TrackableAccess;

}  // namespace hv_signal_detail

// A handle on one connection. Copies watch the same connection; letting a
// handle go leaves the connection alone (see ScopedConnection for that).
class Connection {
public:
    Connection() = default;

    // The slot is not called again; does nothing when already disconnected.
    void disconnect() const;
    // False once disconnected by any means, or for a default-made handle.
    bool connected() const;
    // True while at least one ConnectionBlock holds the connection.
    bool blocked() const;

protected:
    bool SameConnection(const Connection& other) const;

private:
    explicit Connection(std::weak_ptr<hv_signal_detail::ConnectionBodyBase> pBody) : m_pBody(std::move(pBody)) {}

    std::weak_ptr<hv_signal_detail::ConnectionBodyBase> m_pBody;

    template <typename Sig> friend class SignalBase;
    friend class ConnectionBlock;
    friend struct hv_signal_detail::TrackableAccess;
};

// The controlling handle: disconnects its connection when it goes away or is
// given another one.
class ScopedConnection : public Connection {
public:
    ScopedConnection() = default;
    ScopedConnection(const Connection& connection) : Connection(connection) {}
    ScopedConnection(ScopedConnection&& other) noexcept : Connection(other) {
        other.Connection::operator=(Connection());
    }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept;
    ScopedConnection& operator=(const Connection& connection);
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { disconnect(); }
};

// Blocks a connection while it lives; blocks nest, the slot runs again once
// every block on it has gone.
class ConnectionBlock {
public:
    explicit ConnectionBlock(const Connection& connection);
    ~ConnectionBlock();
    ConnectionBlock(const ConnectionBlock&) = delete;
    ConnectionBlock& operator=(const ConnectionBlock&) = delete;

private:
    std::weak_ptr<hv_signal_detail::ConnectionBodyBase> m_pBody;
};

// Records the connections whose slots are bound to it and disconnects them
// when it is destroyed. A copy starts with no connections of its own.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) {}
    Trackable& operator=(const Trackable&) { return *this; }

protected:
    ~Trackable() { DisconnectTracked(); }

    // Cuts every connection recorded so far. Object calls it before it
    // destroys its children, so none of them can call into a half-destroyed
    // parent.
    void DisconnectTracked();

private:
    void Track(const std::shared_ptr<hv_signal_detail::ConnectionBodyBase>& pBody) const;

    mutable std::vector<std::weak_ptr<hv_signal_detail::ConnectionBodyBase>> m_vTracked;
    mutable std::size_t m_uPruneAt = 8;

    friend struct hv_signal_detail::TrackableAccess;
};

namespace hv_signal_detail {

struct TrackableAccess {
    static void Track(const Trackable& tracked, const std::shared_ptr<ConnectionBodyBase>& pBody) {
        tracked.Track(pBody);
    }
};

// Finds the Trackables a bound function object points to: pointers and
// boost::ref references, also inside nested binds.
class TrackableCollector {
public:
    explicit TrackableCollector(std::vector<const Trackable*>& vFound) : m_vFound(vFound) {}

    template <typename T>
    void operator()(const T& t) const {
        Add(t, 0);
    }

private:
    template <typename T>
    void Add(T* const& p, int) const {
        if constexpr (std::is_base_of_v<Trackable, std::remove_cv_t<T>>) {
            if (p) m_vFound.push_back(p);
        }
    }
    template <typename T>
    void Add(const boost::reference_wrapper<T>& r, int) const {
        if constexpr (std::is_base_of_v<Trackable, std::remove_cv_t<T>>) m_vFound.push_back(r.get_pointer());
    }
    template <typename T>
    void Add(const T&, long) const {}

    std::vector<const Trackable*>& m_vFound;
};

template <typename F>
bool IsEmptyFunction(const F& f) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
        return f == nullptr;
    } else if constexpr (std::is_base_of_v<boost::function_base, F>) {
        return f.empty();
    } else {
        return false;
    }
}
template <typename Sig>
bool IsEmptyFunction(const std::function<Sig>& f) {
    return !f;
}

// Builds the slot signature from the argument positions, dropping the unused
// (void) ones.
template <typename... Ts> struct ArgList {};
template <typename Done, typename... Rest> struct DropVoid;
template <typename... Done> struct DropVoid<ArgList<Done...>> {
    using type = void(Done...);
};
template <typename... Done, typename... Rest>
struct DropVoid<ArgList<Done...>, void, Rest...> : DropVoid<ArgList<Done...>, Rest...> {};
template <typename... Done, typename T, typename... Rest>
struct DropVoid<ArgList<Done...>, T, Rest...> : DropVoid<ArgList<Done..., T>, Rest...> {};

template <typename Sig>
class ConnectionBody : public ConnectionBodyBase {
public:
    explicit ConnectionBody(boost::function<Sig> fnSlot) : m_fnSlot(std::move(fnSlot)) {}
    boost::function<Sig> m_fnSlot;
};

template <typename Sig>
class SignalState : public SignalStateBase {
public:
    using BodyPtr = std::shared_ptr<ConnectionBody<Sig>>;

    // Slots leave the list only while no emission walks it; until then they
    // stay, marked disconnected, so a running slot's function object lives on.
    void Erase(const ConnectionBodyBase* pBody) override {
        if (m_uEmitting > 0) {
            m_bDirty = true;
            return;
        }
        for (auto it = m_vSlots.begin(); it != m_vSlots.end(); ++it) {
            if (it->get() == pBody) {
                BodyPtr pKeep = std::move(*it);
                m_vSlots.erase(it);
                return;  // pKeep releases the slot with the list already consistent
            }
        }
    }

    void RemoveDisconnected() {
        std::vector<BodyPtr> vLive, vDead;
        for (BodyPtr& p : m_vSlots) (p->m_bConnected ? vLive : vDead).push_back(std::move(p));
        m_vSlots.swap(vLive);
        m_bDirty = false;
        // vDead releases its slots here, after the list is whole again.
    }

    std::vector<BodyPtr> m_vSlots;
    unsigned m_uEmitting = 0;
    bool m_bDirty = false;
};

}  // namespace hv_signal_detail

// The signal itself for a signature void(Args...). Use it through Signal<...>.
// A signal is also a Trackable, so it can be the slot of another signal of the
// same type (a.connect(boost::ref(b))) and leaves it when destroyed.
template <typename... Args>
class SignalBase<void(Args...)> : public Trackable {
public:
    using slot_type = boost::function<void(Args...)>;

    SignalBase() : m_pState(std::make_shared<State>()) {}
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;
    ~SignalBase() { disconnect_all_slots(); }

    // Appends the slot at the back. A bound function object's Trackables
    // (boost::bind pointers, boost::ref references) end the connection when
    // destroyed. An empty function is refused: the connection returned is not
    // connected.
    template <typename F>
    Connection connect(const F& slot) {
        std::vector<const Trackable*> vTracked;
        hv_signal_detail::TrackableCollector collector(vTracked);
        using boost::visit_each;
        visit_each(collector, slot, 0);
        return Connect(slot, vTracked);
    }

    // As connect(slot), and also ends the connection when `tracked` is
    // destroyed: the form for lambdas and other unbound slots.
    template <typename F>
    Connection connect(const F& slot, const Trackable& tracked) {
        std::vector<const Trackable*> vTracked;
        hv_signal_detail::TrackableCollector collector(vTracked);
        using boost::visit_each;
        visit_each(collector, slot, 0);
        vTracked.push_back(&tracked);
        return Connect(slot, vTracked);
    }

    // Emits: calls every connected, unblocked slot in connection order. Slots
    // disconnected before or during the emission are skipped; slots connected
    // during it are first called by the next emission. The signal may be
    // destroyed by one of its own slots.
    void operator()(Args... args) const {
        std::shared_ptr<State> pState = m_pState;  // outlives a signal destroyed meanwhile
        EmitGuard guard(*pState);
        const std::size_t uCount = pState->m_vSlots.size();
        for (std::size_t u = 0; u < uCount; ++u) {
            hv_signal_detail::ConnectionBody<void(Args...)>& body = *pState->m_vSlots[u];
            if (body.m_bConnected && body.m_uBlockCount == 0) body.m_fnSlot(args...);
        }
    }

    void disconnect_all_slots() {
        for (const auto& pBody : m_pState->m_vSlots) pBody->m_bConnected = false;
        if (m_pState->m_uEmitting > 0)
            m_pState->m_bDirty = true;
        else
            m_pState->RemoveDisconnected();
    }

    // True when no slot is connected (blocked slots count as connected).
    bool empty() const { return num_slots() == 0; }

    std::size_t num_slots() const {
        std::size_t uCount = 0;
        for (const auto& pBody : m_pState->m_vSlots) uCount += pBody->m_bConnected ? 1 : 0;
        return uCount;
    }

private:
    using State = hv_signal_detail::SignalState<void(Args...)>;
    using Body = hv_signal_detail::ConnectionBody<void(Args...)>;

    class EmitGuard {
    public:
        explicit EmitGuard(State& state) : m_State(state) { ++m_State.m_uEmitting; }
        ~EmitGuard() {
            if (--m_State.m_uEmitting == 0 && m_State.m_bDirty) m_State.RemoveDisconnected();
        }
        EmitGuard(const EmitGuard&) = delete;
        EmitGuard& operator=(const EmitGuard&) = delete;

    private:
        State& m_State;
    };

    template <typename F>
    Connection Connect(const F& slot, const std::vector<const Trackable*>& vTracked) {
        if (hv_signal_detail::IsEmptyFunction(slot)) return Connection();
        slot_type fnSlot(slot);
        if (fnSlot.empty()) return Connection();
        auto pBody = std::make_shared<Body>(std::move(fnSlot));
        pBody->m_pOwner = m_pState;
        m_pState->m_vSlots.push_back(pBody);
        for (const Trackable* pTracked : vTracked) hv_signal_detail::TrackableAccess::Track(*pTracked, pBody);
        return Connection(pBody);
    }

    std::shared_ptr<State> m_pState;
};

// Signal<A1, ..., A7>: a signal whose slots take the given arguments; unused
// positions are void, so Signal<void> has no arguments.
template <typename A1 = void, typename A2 = void, typename A3 = void, typename A4 = void, typename A5 = void,
          typename A6 = void, typename A7 = void>
class Signal
    : public SignalBase<
          typename hv_signal_detail::DropVoid<hv_signal_detail::ArgList<>, A1, A2, A3, A4, A5, A6, A7>::type> {
public:
    Signal() = default;
};
