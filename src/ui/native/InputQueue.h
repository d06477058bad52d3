#pragma once

#include "platform/RunLoop.h"
#include "platform/ui/Backend.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace UI {
namespace Native {

// Who hears of every key before the editor acts on it, and may keep it from
// the editor: a screen reader's registry. UI thread only.
class KeyListener {
public:
    // true: a listener took the key, and the editor never sees it.
    typedef std::function<void(bool bConsumed)> Answer;

    virtual ~KeyListener() = default;
    // A key press or release on its way to the editor. True when it was sent
    // on: the answer then comes once, from a later pump; false lets the key
    // go on at once.
    virtual bool OfferKey(const Event& key, Answer answer) = 0;
};

// The one ordered way from the window system's input to the editor's views.
// A mouse or key event goes on at once while none waits before it; a key
// waits while the key listener has it, and an event put back (the click
// that ended a modal field) waits for the next pump; every mouse and key
// event behind a waiting one waits behind it, so none overtakes another,
// whatever came in one batch. The other events (exposures, focus, geometry,
// a view's end) and the run loop go on meanwhile. UI thread only.
class InputQueue {
public:
    typedef std::function<void(const Event&)> Delivery;

    // A listener's answer is waited for this long at most; then the key goes
    // on as one it did not take.
    static constexpr uint32_t kKeyAnswerTimeoutMs = 1000;

    explicit InputQueue(Delivery delivery);
    ~InputQueue();
    InputQueue(const InputQueue&) = delete;
    InputQueue& operator=(const InputQueue&) = delete;

    // The queue in front of the editor's views.
    static InputQueue& Main();

    // An event of the backend.
    void Push(const Event& event);
    // Not owned; null for none, which lets a key out with the old one go on.
    void SetKeyListener(KeyListener* pListener);
    // Called while the event is delivered: it goes back to the front, and it
    // and every later input wait for the next pump, which comes once the
    // modal loop it ended has returned and its caller has acted.
    void PutBack(const Event& event);
    // The same with no event put back: the input from now on waits.
    void HoldForNextPump();
    // The mouse and key events waiting.
    size_t GetWaitingCount() const { return m_waiting.size(); }

private:
    struct Waiting {
        Event event;
        // The number it went to the key listener under; 0: not yet.
        uint64_t uOffer;
    };

    bool IsHeld() const;
    void Drain();
    void PostDrain();
    void OnAnswer(uint64_t uSerial, bool bConsumed);

    Delivery m_delivery;
    KeyListener* m_pListener = nullptr;
    std::deque<Waiting> m_waiting;
    // The number of the key with the listener now; 0: none.
    uint64_t m_uAsked = 0;
    uint64_t m_uLastOffer = 0;
    Platform::RunLoop::TimerId m_timeout = 0;
    // Input waits while the loop is in the pump it was held in.
    uint64_t m_uHeldInPump = UINT64_MAX;
    // Posted tasks and answers that come after the queue has gone find null.
    std::shared_ptr<InputQueue*> m_pSelf;
};

} // namespace Native
} // namespace UI
