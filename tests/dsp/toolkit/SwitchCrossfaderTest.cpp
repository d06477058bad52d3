/*
 * Drives SwitchCrossfader through its cycle: after Start it fades the audio out, runs the switch
 * callback, holds on silence or a substitute signal, and fades back in once EndHold has released
 * the hold. The Fixture owns one crossfader, feeds it one sample per call and notes how many
 * samples had been processed at each switch, so the tests can check both gains and timing. Most
 * tests run a sample before Start, because a crossfader that has processed nothing switches at
 * once without a fade.
 */
#include "dsp/toolkit/SwitchCrossfader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using DSP::SwitchCrossfader;

namespace {

// The switch callback captures this, so a Fixture must stay where it was built while the
// crossfader lives; a copy would also destroy the same crossfader twice.
struct Fixture
{
    explicit Fixture(uint32_t uFadeOut, uint32_t uHold, uint32_t uFadeIn, uint32_t uChannels = 1)
        : m_uChannels(uChannels)
    {
        SwitchCrossfader::Create(&m_p, uChannels, uFadeOut, uHold, uFadeIn);
        SwitchCrossfader::SetSwitchCallback(m_p, [this](SwitchCrossfader* p) {
            EXPECT_EQ(p, m_p);
            m_Switches.push_back(m_uProcessed);
        });
    }
    ~Fixture() { SwitchCrossfader::Destroy(m_p); }

    // Processes n samples of a constant 1.0 one sample per call, so that a
    // switch is recorded at the sample index it happens before.
    std::vector<float> Run(uint32_t n, float fValue = 1.0f)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < n; ++i)
        {
            std::vector<std::vector<float>> buffers(m_uChannels, std::vector<float>(1, fValue));
            std::vector<float*> ptrs;
            for (auto& b : buffers)
                ptrs.push_back(b.data());
            SwitchCrossfader::Process(m_p, 1, ptrs.data());
            out.push_back(buffers[0][0]);
            // Raised after Process returns, so a switch made during the call for sample i is
            // recorded as i. One made by Start or Stop between runs gets the index of the next
            // sample.
            ++m_uProcessed;
        }
        return out;
    }

    SwitchCrossfader* m_p = nullptr;
    uint32_t m_uChannels;
    uint32_t m_uProcessed = 0;
    std::vector<uint32_t> m_Switches;
};

} // namespace

TEST(SwitchCrossfader, FadeOutGainsAndSwitchPoint)
{
    Fixture f(4, 10, 4);
    f.Run(2);
    SwitchCrossfader::Start(f.m_p);
    const auto out = f.Run(5);
    // The gain after k of 4 steps is 0.5 * (1 + cos(pi * k / 4)), so k = 1 gives 0.8535534 and k =
    // 2 gives 0.5.
    const float expected[] = {1.0f, 0.8535534f, 0.5f, 0.1464466f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
    // The switch ran after the fourth faded sample, before the fifth.
    ASSERT_EQ(f.m_Switches.size(), 1u);
    // Samples 2 to 5 are the faded ones, and the callback runs inside the call for sample 5,
    // before the count rises to 6.
    EXPECT_EQ(f.m_Switches[0], 2u + 3u);
    EXPECT_EQ(f.m_p->GetState(), SwitchCrossfader::State::Holding);
}

TEST(SwitchCrossfader, ReleasedHoldLastsExactlyItsLength)
{
    Fixture f(4, 10, 4);
    f.Run(1);
    SwitchCrossfader::Start(f.m_p);
    SwitchCrossfader::EndHold(f.m_p); // released before the hold begins
    // Samples 0 to 3 fade out, 4 to 13 are the hold, 14 to 17 fade in and 18 to 20 are plain
    // audio. The early release is remembered but doesn't shorten the hold.
    const auto out = f.Run(4 + 10 + 4 + 3);
    for (int i = 4; i < 14; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    // Fade-in 0, 0.146, 0.5, 0.854, then the audio as it is.
    EXPECT_NEAR(out[14], 0.0f, 1e-6f);
    EXPECT_NEAR(out[15], 0.1464466f, 1e-6f);
    EXPECT_NEAR(out[17], 0.8535534f, 1e-6f);
    EXPECT_EQ(out[18], 1.0f);
    EXPECT_EQ(out[20], 1.0f);
    EXPECT_FALSE(f.m_p->IsBusy());
    EXPECT_EQ(f.m_p->GetState(), SwitchCrossfader::State::Idle);
}

TEST(SwitchCrossfader, WithoutEndHoldTheHoldNeverEnds)
{
    Fixture f(4, 10, 4);
    f.Run(1);
    SwitchCrossfader::Start(f.m_p);
    const auto out = f.Run(2000);
    for (size_t i = 4; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    // Released late: H more samples, then the fade-in.
    SwitchCrossfader::EndHold(f.m_p);
    // The ten hold samples count from the release, however long the hold has already lasted.
    // Sample 10 is the fade-in's first, with gain 0, so 11 is the first to be heard.
    const auto after = f.Run(20);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(after[i], 0.0f) << i;
    EXPECT_NEAR(after[11], 0.1464466f, 1e-6f);
}

TEST(SwitchCrossfader, StartDuringHoldRepeatsTheSwitch)
{
    Fixture f(4, 10, 4);
    f.Run(1);
    SwitchCrossfader::Start(f.m_p);
    SwitchCrossfader::EndHold(f.m_p);
    // Four samples of fade-out and five of the hold, so the next Start comes halfway through a
    // hold that is already released.
    f.Run(4 + 5);
    SwitchCrossfader::Start(f.m_p); // hold restarts, released cleared
    // The second switch runs inside Start itself, since the output is silent already and needs no
    // fade-out.
    EXPECT_EQ(f.m_Switches.size(), 2u);
    auto out = f.Run(50);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    SwitchCrossfader::EndHold(f.m_p);
    // Samples 0 to 9 are the hold and 10 to 13 the fade-in, so the audio is whole again from 14.
    out = f.Run(20);
    EXPECT_EQ(out[9], 0.0f);
    EXPECT_EQ(out[19], 1.0f);
}

TEST(SwitchCrossfader, StartsDuringFadeInQueueOneMoreSwitch)
{
    Fixture f(4, 2, 4);
    f.Run(1);
    SwitchCrossfader::Start(f.m_p);
    SwitchCrossfader::EndHold(f.m_p);
    f.Run(4 + 2 + 1); // into the fade-in
    ASSERT_EQ(f.m_p->GetState(), SwitchCrossfader::State::FadingIn);
    SwitchCrossfader::Start(f.m_p);
    SwitchCrossfader::Start(f.m_p);
    SwitchCrossfader::EndHold(f.m_p); // kept for the restart
    // The queued cycle needs 4 + 2 + 4 samples after the current fade-in, so 200 are plenty.
    // Without the release it would stay in its hold and not come back to Idle.
    f.Run(200);
    EXPECT_EQ(f.m_Switches.size(), 2u);
    EXPECT_EQ(f.m_p->GetState(), SwitchCrossfader::State::Idle);
}

TEST(SwitchCrossfader, StopAndStartBeforeProcessing)
{
    {
        // A new crossfader switches at once, without fading.
        Fixture f(4, 10, 4);
        SwitchCrossfader::Start(f.m_p);
        EXPECT_EQ(f.m_Switches.size(), 1u);
        EXPECT_EQ(f.m_p->GetState(), SwitchCrossfader::State::Idle);
        SwitchCrossfader::EndHold(f.m_p); // ignored while stopped
        const auto out = f.Run(5);
        for (float v : out)
            EXPECT_EQ(v, 1.0f);
    }
    {
        Fixture f(8, 10, 4);
        f.Run(1);
        SwitchCrossfader::Start(f.m_p);
        f.Run(3);
        // Three of the eight fade-out samples have run, so the switch is still due. Stop makes it
        // at once, and the audio returns at full level without a fade-in.
        SwitchCrossfader::Stop(f.m_p); // the requested switch is not lost
        EXPECT_EQ(f.m_Switches.size(), 1u);
        const auto out = f.Run(10);
        for (float v : out)
            EXPECT_EQ(v, 1.0f);
    }
}

TEST(SwitchCrossfader, SignalCallbackIsCrossedIntoAndOutOf)
{
    Fixture f(4, 3, 4, 2);
    std::vector<float> sub0(64, 0.25f), sub1(64, -0.5f);
    const float* subs[2] = {sub0.data(), sub1.data()};
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    // Returns one pointer per channel. The substitute buffers are constant, so the offset needn't
    // be applied to them.
    SwitchCrossfader::SetSignalCallback(f.m_p, [&](SwitchCrossfader*, uint32_t uOffset, uint32_t uCount) {
        calls.emplace_back(uOffset, uCount);
        return subs;
    });
    f.Run(1);
    SwitchCrossfader::Start(f.m_p);
    SwitchCrossfader::EndHold(f.m_p);
    // One block: the callback serves each stretch once, at its offset.
    std::vector<float> a(20, 1.0f), b(20, 1.0f);
    float* chans[2] = {a.data(), b.data()};
    // Drops whatever was recorded during the single sample run before Start.
    calls.clear();
    SwitchCrossfader::Process(f.m_p, 20, chans);
    // One call each for fade-out, hold and fade-in: 4 + 3 + 4 samples. The nine samples left in
    // the block are plain audio and ask for no substitute.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(0u, 4u));
    EXPECT_EQ(calls[1], std::make_pair(4u, 3u));
    EXPECT_EQ(calls[2], std::make_pair(7u, 4u));
    EXPECT_EQ(a[0], 1.0f);
    // The mix is substitute + (audio - substitute) * gain. At the half-way gain of 0.5 this gives
    // 0.625 here, and 0.25 for b[9] below.
    EXPECT_NEAR(a[2], 0.25f + 0.75f * 0.5f, 1e-6f);
    for (int i = 4; i < 7; ++i)
    {
        EXPECT_EQ(a[i], 0.25f);
        EXPECT_EQ(b[i], -0.5f);
    }
    EXPECT_EQ(a[7], 0.25f); // the fade-in starts from the substitute
    EXPECT_NEAR(b[9], -0.5f + 1.5f * 0.5f, 1e-6f);
    EXPECT_EQ(a[11], 1.0f); // and ends with the audio
    EXPECT_EQ(b[19], 1.0f);
}

TEST(SwitchCrossfader, ZeroLengthsSwitchWithoutFading)
{
    Fixture f(0, 0, 0);
    f.Run(1);
    SwitchCrossfader::Start(f.m_p);
    SwitchCrossfader::EndHold(f.m_p);
    // With no fade and no hold, even the first sample after Start must be untouched audio, though
    // the switch still runs exactly once.
    const auto out = f.Run(4);
    EXPECT_EQ(f.m_Switches.size(), 1u);
    for (float v : out)
        EXPECT_EQ(v, 1.0f);
}
