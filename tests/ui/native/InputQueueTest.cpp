#include "ui/native/InputQueue.h"

#include "platform/Clock.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace UI::Native;

Event Key(char c, bool bPress)
{
    Event event;
    event.type = Event::Type::kKey;
    event.view = 1;
    event.nKind = bPress ? 0 : 1;
    event.uCharacter = uint16_t(c);
    return event;
}

Event Mouse(int nKind, int x)
{
    Event event;
    event.type = Event::Type::kMouse;
    event.view = 1;
    event.nKind = nKind;
    event.x = x;
    return event;
}

Event Expose()
{
    Event event;
    event.type = Event::Type::kExpose;
    event.view = 1;
    return event;
}

std::string Describe(const Event& event)
{
    switch (event.type) {
    case Event::Type::kKey: return std::string(event.nKind == 0 ? "down " : "up ") + char(event.uCharacter);
    case Event::Type::kMouse: return "mouse " + std::to_string(event.nKind) + " at " + std::to_string(event.x);
    default: return "other";
    }
}

// A registry that keeps every key until the test answers, or that answers
// by itself from the next pump.
class Registry : public KeyListener {
public:
    bool OfferKey(const Event& key, Answer answer) override
    {
        if (!bTakes)
            return false;
        offered.push_back(Describe(key));
        if (bAnswersSoon)
            Platform::RunLoop::Main().Post([answer] { answer(false); });
        else
            answers.push_back(std::move(answer));
        return true;
    }

    bool bTakes = true;
    bool bAnswersSoon = false;
    std::vector<std::string> offered;
    std::vector<Answer> answers;
};

class InputQueueTest : public ::testing::Test {
protected:
    InputQueueTest() : queue([this](const Event& event) { Delivered(event); })
    {
        Platform::Clock::SetManual(1000ull * 1000000u);
        Platform::RunLoop::Main().Pump(0); // this thread is the UI thread
    }
    ~InputQueueTest() override
    {
        Platform::RunLoop::Main().Reset();
        Platform::Clock::UseSystem();
    }

    void Delivered(const Event& event)
    {
        delivered.push_back(Describe(event));
        if (onDelivered)
            onDelivered(event);
    }
    // Runs what the answers and time-outs posted, and what that posted.
    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            Platform::RunLoop::Main().Pump(0);
    }

    std::vector<std::string> delivered;
    std::function<void(const Event&)> onDelivered;
    InputQueue queue;
    Registry registry;
};

TEST_F(InputQueueTest, KeysWaitForTheRegistryAndNothingOvertakesThem)
{
    typedef std::vector<std::string> Seen;
    enum class Reply { kNotTaken, kTaken, kNone };
    const struct {
        const char* pName;
        Reply reply;
        Seen after; // delivered once the first key's answer (or its time-out) came
    } cases[] = {
        {"not taken", Reply::kNotTaken, {"other", "down a", "mouse 6 at 3"}},
        {"taken", Reply::kTaken, {"other", "mouse 6 at 3"}},
        {"no answer", Reply::kNone, {"other", "down a", "mouse 6 at 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        queue.SetKeyListener(&registry);
        registry.offered.clear();
        registry.answers.clear();
        delivered.clear();
        queue.Push(Key('a', true));
        queue.Push(Mouse(6, 3));
        queue.Push(Expose());
        queue.Push(Key('a', false));
        // Painting goes on; the input waits behind the key the registry has.
        EXPECT_EQ(Seen({"other"}), delivered);
        EXPECT_EQ(Seen({"down a"}), registry.offered);
        EXPECT_EQ(3u, queue.GetWaitingCount());
        Pump();
        EXPECT_EQ(Seen({"other"}), delivered);

        if (c.reply == Reply::kNone) {
            Platform::Clock::Advance(uint64_t(InputQueue::kKeyAnswerTimeoutMs - 1) * 1000000u);
            Pump();
            EXPECT_EQ(Seen({"other"}), delivered);
            Platform::Clock::Advance(1000000u);
        } else {
            registry.answers[0](c.reply == Reply::kTaken);
            // Not from inside the answer, which comes from the bus's dispatch.
            EXPECT_EQ(Seen({"other"}), delivered);
        }
        Pump();
        EXPECT_EQ(c.after, delivered);
        // The release is the registry's next, and waits in its turn.
        EXPECT_EQ(Seen({"down a", "up a"}), registry.offered);
        ASSERT_EQ(2u, registry.answers.size());
        // An answer that comes after the time-out changes nothing.
        registry.answers[0](true);
        registry.answers[1](false);
        Pump();
        Seen all = c.after;
        all.push_back("up a");
        EXPECT_EQ(all, delivered);
        EXPECT_EQ(0u, queue.GetWaitingCount());
    }
}

TEST_F(InputQueueTest, WithoutARegistryEveryEventGoesOnAtOnce)
{
    // None installed, one that does not take the key, one that goes while
    // it has a key.
    queue.Push(Key('a', true));
    EXPECT_EQ(std::vector<std::string>({"down a"}), delivered);
    registry.bTakes = false;
    queue.SetKeyListener(&registry);
    queue.Push(Key('a', false));
    EXPECT_EQ(std::vector<std::string>({"down a", "up a"}), delivered);
    registry.bTakes = true;
    queue.Push(Key('b', true));
    queue.Push(Mouse(0, 7));
    EXPECT_EQ(2u, delivered.size());
    queue.SetKeyListener(nullptr);
    Pump();
    EXPECT_EQ(std::vector<std::string>({"down a", "up a", "down b", "mouse 0 at 7"}), delivered);
}

TEST_F(InputQueueTest, AModalLoopAnEventOpensGetsTheEventsBehindIt)
{
    // A press opens a modal loop, which ends with the key typed after it:
    // that key reaches the loop, in its order, through the registry.
    queue.SetKeyListener(&registry);
    bool bEnd = false;
    onDelivered = [&](const Event& event) {
        if (event.type == Event::Type::kMouse && event.nKind == 0) {
            Platform::RunLoop::Main().RunUntil(bEnd);
            delivered.push_back("loop ended");
        } else if (event.type == Event::Type::kKey && event.uCharacter == 'q') {
            bEnd = true;
        }
    };
    queue.Push(Key('a', true));
    queue.Push(Mouse(0, 1));
    queue.Push(Key('q', true));
    queue.Push(Key('z', true));
    registry.bAnswersSoon = true;
    registry.answers[0](false);
    Pump();
    EXPECT_EQ(std::vector<std::string>({"down a", "mouse 0 at 1", "down q", "loop ended", "down z"}), delivered);
    EXPECT_EQ(std::vector<std::string>({"down a", "down q", "down z"}), registry.offered);
}

TEST_F(InputQueueTest, AnEventPutBackWaitsForTheNextPumpAheadOfLaterInput)
{
    bool bPutBack = false;
    onDelivered = [&](const Event& event) {
        if (event.type == Event::Type::kMouse && event.nKind == 0 && !bPutBack) {
            bPutBack = true;
            delivered.pop_back();
            queue.PutBack(event);
        }
    };
    queue.SetKeyListener(&registry);
    queue.Push(Mouse(0, 4));
    queue.Push(Mouse(1, 4));
    queue.Push(Key('k', true));
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(registry.offered.empty());
    Pump();
    // The key then waits for the registry in its turn.
    EXPECT_EQ(std::vector<std::string>({"mouse 0 at 4", "mouse 1 at 4"}), delivered);
    EXPECT_EQ(std::vector<std::string>({"down k"}), registry.offered);
}

} // namespace
