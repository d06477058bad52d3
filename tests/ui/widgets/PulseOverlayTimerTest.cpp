/*
 * Follows one pulse timer along its 2000 ms cycle and compares what it pushes to its clients with
 * what it answers when asked. Phase 1 holds full alpha, phase 2 fades out from 500 ms, phase 3
 * holds 0 from 1000 ms and phase 4 starts at 1500 ms. Clients are locals registered by address, so
 * each test removes them before they go out of scope.
 */
#include "ui/widgets/PulseOverlayTimer.h"

#include "ButtonTestSupport.h"
#include "ui/core/WindowAnimator.h"

#include <utility>
#include <vector>

namespace {

using ButtonTest::WidgetTest;
using Pulse = std::pair<int32_t, int>;

class RecordingClient : public UI::PulseOverlayTimerClient {
public:
    void OnPulse(int32_t nPhase, uint8_t uAlpha) override { m_vSeen.emplace_back(nPhase, uAlpha); }
    // The pair of -1 stands for nothing received; it equals none of the expected pulses.
    Pulse Last() const { return m_vSeen.empty() ? Pulse(-1, -1) : m_vSeen.back(); }
    std::vector<Pulse> m_vSeen;
};

class PulseOverlayTimerTest : public WidgetTest {
protected:
    // Makes the timer on the first call and returns the same one afterwards, so repeated passes
    // within a test share it.
    UI::PulseOverlayTimer& Timer()
    {
        if (!m_pTimer)
            m_pTimer = new UI::PulseOverlayTimer(&GetFrame(), nullptr, "MainPluginWindow Pulse Overlay Timer");
        return *m_pTimer;
    }
    UI::PulseOverlayTimer* m_pTimer = nullptr;
};

TEST_F(PulseOverlayTimerTest, CyclesThroughFourPhasesOnTheClock)
{
    // Also with window animations off: the cycle is forced.
    for (bool bAnimationsOn : {true, false}) {
        SCOPED_TRACE(bAnimationsOn);
        GetFrame().GetAnimator().SetEnabled(bAnimationsOn);
        RecordingClient client;
        Timer().AddClient(&client, false);
        // AddClient reports the current state at once, before any time has passed.
        EXPECT_EQ(client.Last(), Pulse(1, 255));
        struct Step {
            uint32_t uAt;
            Pulse expected;
        };
        // 750 ms is halfway through the fade-out: 255 * 250 / 500 = 127.5, seen as 128. 2750 ms is
        // the same point one cycle later.
        const Step steps[] = {{500, {2, 255}}, {750, {2, 128}}, {1000, {3, 0}},
                              {1500, {4, 0}},  {2000, {1, 255}}, {2750, {2, 128}}};
        uint32_t uNow = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.uAt);
            Advance(step.uAt - uNow);
            uNow = step.uAt;
            EXPECT_EQ(client.Last(), step.expected);
            EXPECT_EQ(Timer().GetPhase(&client), step.expected.first);
            EXPECT_EQ(Timer().GetAlpha(&client), step.expected.second);
        }
        Timer().RemoveClient(&client);
        EXPECT_EQ(Timer().GetPhase(&client), 0);
        // Removing the last client must also end the animation, so that the second pass starts
        // again from 0 ms.
        EXPECT_EQ(GetFrame().GetAnimator().GetAnimationCount(), 0u);
    }
}

TEST_F(PulseOverlayTimerTest, ALateJoinerShowsTheFullOverlayUntilTheNextFadeOut)
{
    RecordingClient first;
    RecordingClient late;
    Timer().AddClient(&first, false);
    // Adding the same client twice counts once: the single RemoveClient further down has to be
    // enough.
    Timer().AddClient(&first, false);
    Advance(750);
    // Joins at 750 ms, in mid fade-out, and is held at full alpha. The next fade-out starts at
    // 2000 + 500 = 2500 ms, which the steps of 250, 1000 and 500 reach.
    Timer().AddClient(&late, true);
    Advance(250);
    EXPECT_EQ(first.Last(), Pulse(3, 0));
    EXPECT_EQ(late.Last(), Pulse(1, 255));
    EXPECT_EQ(Timer().GetPhase(&late), 1);
    EXPECT_EQ(Timer().GetAlpha(&late), 255);
    Advance(1000);
    EXPECT_EQ(late.Last(), Pulse(1, 255));
    Advance(500);
    EXPECT_EQ(late.Last(), Pulse(2, 255)) << "in step from the next fade-out";
    Advance(250);
    EXPECT_EQ(late.Last(), first.Last());
    EXPECT_EQ(late.Last(), Pulse(2, 128));

    // Removing the first keeps the cycle; removing the last stops it, and a
    // new first client starts from its own start phase.
    Timer().RemoveClient(&first);
    EXPECT_EQ(Timer().GetPhase(&late), 2);
    Timer().RemoveClient(&late);
    EXPECT_EQ(Timer().GetPhase(&late), 0);
    // With no cycle running, passing true starts it in phase 3 at alpha 0, where false starts it
    // in phase 1.
    Timer().AddClient(&first, true);
    EXPECT_EQ(first.Last(), Pulse(3, 0));
    Timer().RemoveClient(&first);
}

TEST_F(PulseOverlayTimerTest, PulsingOffShowsEveryClientTheHoldOffPhase)
{
    RecordingClient client;
    Timer().AddClient(&client, false);
    Timer().SetPulseEnabled(false);
    EXPECT_EQ(client.Last(), Pulse(3, 0));
    EXPECT_EQ(Timer().GetPhase(&client), 3);
    // The pushed alpha is 0 while pulsing is off, but GetAlpha answers 255.
    EXPECT_EQ(Timer().GetAlpha(&client), 255);
    Advance(750);
    EXPECT_EQ(client.Last(), Pulse(3, 0));
    Timer().SetPulseEnabled(true);
    EXPECT_EQ(client.Last(), Pulse(2, 128)) << "the cycle ran on unseen";
    Timer().RemoveClient(&client);
}

} // namespace
