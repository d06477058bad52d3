#pragma once

#include "base/CheckedValue.h"
#include "platform/RunLoop.h"

#include <boost/function.hpp>
#include <boost/noncopyable.hpp>

#include <cstdint>
#include <memory>
#include <thread>

namespace UI {

class CanvasUICodeToken;

// A repeating timer on the main run loop, firing first at the next pump and
// then every interval, also inside nested (modal) loops. With a token, each
// firing takes the token's lock (or, with the try-lock flag, skips when it
// is busy) and runs inside its UI-code bracket. It may be destroyed on any
// thread: the callback lives in the state the firings share, so nothing in
// use is freed, and no firing calls it once the destructor has returned
// (without the try-lock flag, a firing under way is waited for).
class SimpleTimer : private boost::noncopyable {
public:
    // The last two arguments have no effect. The callback must not be empty.
    SimpleTimer(const boost::function<void()>& callback, uint32_t uIntervalMs, bool bTryLock,
                const std::shared_ptr<CanvasUICodeToken>& pToken, int nReserved,
                const checked_value<int>& reserved);
    SimpleTimer(void (*pfnCallback)(void*), void* pContext, uint32_t uIntervalMs, bool bTryLock,
                const std::shared_ptr<CanvasUICodeToken>& pToken, int nReserved,
                const checked_value<int>& reserved);
    virtual ~SimpleTimer();

private:
    struct State;

    void Start(const boost::function<void()>& callback, uint32_t uIntervalMs, bool bTryLock,
               const std::shared_ptr<CanvasUICodeToken>& pToken);
    static void Fire(const std::shared_ptr<State>& pState);

    std::shared_ptr<State> m_pState;
    std::shared_ptr<CanvasUICodeToken> m_pToken;
    bool m_bStarted = false;
    std::thread::id m_thread;
    Platform::RunLoop::TimerId m_timer = 0;
};

} // namespace UI
