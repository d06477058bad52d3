/*
 * Runs a callback from a repeating run-loop timer and lets the timer object die while a firing may
 * still come. Start puts what a firing needs into a shared State, which the loop's task holds as
 * well, so Fire never touches the SimpleTimer itself. The destructor removes the timer directly on
 * the creating thread; on another thread it sets bStopped, and a later firing removes the timer.
 * Where the token has a lock, Bracket uses it to keep a stop and a firing apart.
 */
#include "ui/native/SimpleTimer.h"

#include "base/Atomic.h"
#include "ui/core/CanvasUICodeToken.h"

#include <atomic>

namespace UI {

struct SimpleTimer::State {
    boost::function<void()> callback;
    std::shared_ptr<CanvasUICodeToken> pToken;
    bool bTryLock = false;
    // Atomic because the destructor may set it from another thread without holding the lock, when
    // there is none or the try-lock failed.
    std::atomic<bool> bStopped{false};
    Platform::RunLoop::TimerId timer = 0;
};

namespace {

// The token's lock and UI-code bracket around one firing or one stop.
class Bracket {
public:
    Bracket(CanvasUICodeToken* pToken, bool bTryLock) : m_pToken(pToken)
    {
        m_pLock = pToken ? pToken->GetLock() : nullptr;
        if (m_pLock) {
            if (bTryLock) {
                if (!m_pLock->TryLock()) {
                    // Nothing is held from here on: the destructor must neither leave the token
                    // nor unlock, and m_bBusy tells it so.
                    m_pLock = nullptr;
                    m_bBusy = true;
                    return;
                }
            } else {
                m_pLock->Lock();
            }
        }
        if (m_pToken)
            m_pToken->Enter();
    }
    ~Bracket()
    {
        if (m_bBusy)
            return;
        // Undone in reverse order, so the lock still covers Leave.
        if (m_pToken)
            m_pToken->Leave();
        if (m_pLock)
            m_pLock->Unlock();
    }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;

    bool IsBusy() const { return m_bBusy; }

private:
    CanvasUICodeToken* m_pToken;
    Atomic::CriticalSection* m_pLock = nullptr;
    bool m_bBusy = false;
};

} // namespace

SimpleTimer::SimpleTimer(const boost::function<void()>& callback, uint32_t uIntervalMs, bool bTryLock,
                         const std::shared_ptr<CanvasUICodeToken>& pToken, int, const checked_value<int>&)
{
    Start(callback, uIntervalMs, bTryLock, pToken);
}

SimpleTimer::SimpleTimer(void (*pfnCallback)(void*), void* pContext, uint32_t uIntervalMs, bool bTryLock,
                         const std::shared_ptr<CanvasUICodeToken>& pToken, int, const checked_value<int>&)
{
    Start([pfnCallback, pContext] { pfnCallback(pContext); }, uIntervalMs, bTryLock, pToken);
}

void SimpleTimer::Start(const boost::function<void()>& callback, uint32_t uIntervalMs, bool bTryLock,
                        const std::shared_ptr<CanvasUICodeToken>& pToken)
{
    m_pToken = pToken;
    m_pState = std::make_shared<State>();
    m_pState->callback = callback;
    m_pState->pToken = pToken;
    m_pState->bTryLock = bTryLock;
    // The task captures this copy instead of the timer object, which keeps the State alive after
    // the destructor resets m_pState.
    std::shared_ptr<State> pState = m_pState;
    m_timer = Platform::RunLoop::Main().AddTimer(uIntervalMs, true, [pState] { Fire(pState); },
                                                 Platform::RunLoop::FirstFire::kNextPump);
    m_pState->timer = m_timer;
    m_thread = std::this_thread::get_id();
    m_bStarted = m_timer != 0;
}

void SimpleTimer::Fire(const std::shared_ptr<State>& pState)
{
    {
        // The inner scope ends the bracket before the removal below: the bracket uses the token
        // and its lock through plain pointers, and the state that keeps the token may go with the
        // timer.
        Bracket bracket(pState->pToken.get(), pState->bTryLock);
        // A busy firing is skipped, not delayed, and the removal check below waits for a later
        // firing too.
        if (bracket.IsBusy())
            return;
        if (!pState->bStopped.load())
            pState->callback();
    }
    // Stopped from another thread: the loop's own thread ends the timer,
    // which frees the state and the callback with the timer's task.
    if (pState->bStopped.load())
        Platform::RunLoop::Main().RemoveTimer(pState->timer);
}

SimpleTimer::~SimpleTimer()
{
    if (m_bStarted) {
        if (std::this_thread::get_id() == m_thread) {
            Platform::RunLoop::Main().RemoveTimer(m_timer);
        } else {
            // Waits for a firing under way (unless the lock is busy with the
            // try-lock flag); none calls the callback afterwards.
            Bracket bracket(m_pState->pToken.get(), m_pState->bTryLock);
            m_pState->bStopped.store(true);
        }
    }
    m_pState.reset();
    m_pToken.reset();
}

} // namespace UI
