#include "ui/native/InputQueue.h"

#include "ui/native/FrameView.h"

#include <utility>

namespace UI {
namespace Native {

namespace {

bool IsInput(const Event& event)
{
    return event.type == Event::Type::kMouse || event.type == Event::Type::kKey;
}

} // namespace

InputQueue::InputQueue(Delivery delivery)
    : m_delivery(std::move(delivery)), m_pSelf(std::make_shared<InputQueue*>(this))
{
}

InputQueue::~InputQueue()
{
    *m_pSelf = nullptr;
    if (m_timeout)
        Platform::RunLoop::Main().RemoveTimer(m_timeout);
}

InputQueue& InputQueue::Main()
{
    static InputQueue s_queue(&FrameView::Route);
    return s_queue;
}

void InputQueue::Push(const Event& event)
{
    if (!IsInput(event)) {
        m_delivery(event);
        return;
    }
    m_waiting.push_back(Waiting{event, 0});
    Drain();
}

void InputQueue::SetKeyListener(KeyListener* pListener)
{
    if (pListener == m_pListener)
        return;
    m_pListener = pListener;
    // The old listener's answer would come from nowhere now.
    if (m_uAsked)
        OnAnswer(m_uAsked, false);
}

void InputQueue::PutBack(const Event& event)
{
    // It went past the listener on its first way.
    m_waiting.push_front(Waiting{event, ~uint64_t(0)});
    HoldForNextPump();
}

void InputQueue::HoldForNextPump()
{
    // By the pump's number, not only by the task below: the next input
    // after it goes on even when the task was dropped (a test's reset).
    m_uHeldInPump = Platform::RunLoop::Main().GetPumpCount();
    PostDrain();
}

bool InputQueue::IsHeld() const
{
    return Platform::RunLoop::Main().GetPumpCount() == m_uHeldInPump;
}

void InputQueue::Drain()
{
    while (!m_waiting.empty() && !IsHeld() && m_uAsked == 0) {
        Waiting& front = m_waiting.front();
        if (front.event.type == Event::Type::kKey && front.uOffer == 0 && m_pListener) {
            const uint64_t uSerial = ++m_uLastOffer;
            front.uOffer = uSerial;
            m_uAsked = uSerial;
            std::shared_ptr<InputQueue*> pSelf = m_pSelf;
            const bool bSent = m_pListener->OfferKey(front.event, [pSelf, uSerial](bool bConsumed) {
                if (InputQueue* pQueue = *pSelf)
                    pQueue->OnAnswer(uSerial, bConsumed);
            });
            // Answered at once, against the rule: the posted drain goes on.
            if (m_uAsked != uSerial)
                return;
            if (bSent) {
                m_timeout = Platform::RunLoop::Main().AddTimer(kKeyAnswerTimeoutMs, false, [pSelf, uSerial] {
                    if (InputQueue* pQueue = *pSelf) {
                        pQueue->m_timeout = 0;
                        pQueue->OnAnswer(uSerial, false);
                    }
                });
                return;
            }
            m_uAsked = 0;
        }
        const Event event = m_waiting.front().event;
        m_waiting.pop_front();
        // A modal loop the event opens gets what waits behind it from there.
        if (!m_waiting.empty())
            PostDrain();
        m_delivery(event);
    }
}

void InputQueue::PostDrain()
{
    std::shared_ptr<InputQueue*> pSelf = m_pSelf;
    Platform::RunLoop::Main().Post([pSelf] {
        if (InputQueue* pQueue = *pSelf)
            pQueue->Drain();
    });
}

void InputQueue::OnAnswer(uint64_t uSerial, bool bConsumed)
{
    // A late answer for a key that went on at its time-out.
    if (uSerial != m_uAsked)
        return;
    m_uAsked = 0;
    if (m_timeout) {
        Platform::RunLoop::Main().RemoveTimer(m_timeout);
        m_timeout = 0;
    }
    if (bConsumed)
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it)
            if (it->uOffer == uSerial) {
                m_waiting.erase(it);
                break;
            }
    // Never from inside the answer: it comes from the bus's dispatch, where
    // no key's handler may run its modal loop.
    PostDrain();
}

} // namespace Native
} // namespace UI
