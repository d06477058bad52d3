#include "dsp/toolkit/Enveloper.h"

#include <gtest/gtest.h>

#include <cmath>

using DSP::Enveloper;

namespace {

const double kPi = 3.14159265358979323846;

float Sine(double f, double fs, int n, double amplitude = 1.0)
{
    return float(amplitude * std::sin(2.0 * kPi * f * n / fs));
}

} // namespace

// The tolerances are the ripple that the network's phase error allows (one
// chain 90 degrees from the other to within 0.2 to 1.7 degrees).
TEST(Enveloper, FollowsASineAmplitudeWithoutRipple)
{
    struct Case
    {
        double f, amplitude, tolerance;
    } cases[] = {{1000, 1.0, 0.006}, {100, 0.5, 0.004}, {5000, 0.25, 0.006}, {12000, 1.0, 0.002}, {20, 1.0, 0.02}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.f);
        Enveloper env;
        float fMin = 1e9f, fMax = -1e9f;
        for (int n = 0; n < 48000; ++n)
        {
            const float e = env.Process(Sine(c.f, 48000.0, n, c.amplitude));
            if (n >= 24000) // the slowest stage has long settled
            {
                fMin = std::min(fMin, e);
                fMax = std::max(fMax, e);
            }
        }
        EXPECT_NEAR(fMin / c.amplitude, 1.0, c.tolerance);
        EXPECT_NEAR(fMax / c.amplitude, 1.0, c.tolerance);
    }
    // Near 1 within a few milliseconds at 1 kHz.
    Enveloper env;
    float fLast = 0.0f;
    for (int n = 0; n < 240; ++n)
        fLast = env.Process(Sine(1000, 48000.0, n));
    EXPECT_NEAR(fLast, 1.0f, 0.05f);
}

TEST(Enveloper, SilenceGivesZeroAndResetClears)
{
    Enveloper env;
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(env.Process(0.0f), 0.0f);
    for (int n = 0; n < 100; ++n)
        env.Process(Sine(1000, 48000, n));
    env.Reset();
    EXPECT_EQ(env.Process(0.0f), 0.0f);
    Enveloper fresh;
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(env.Process(Sine(700, 48000, n)), fresh.Process(Sine(700, 48000, n)));
}

TEST(Enveloper, CopiesEvolveIndependentlyAndAssignmentContinues)
{
    Enveloper a;
    for (int n = 0; n < 200; ++n)
        a.Process(Sine(1000, 48000, n));
    Enveloper b(a);
    // Same state: the same next outputs; then they go their own ways.
    for (int n = 200; n < 210; ++n)
        EXPECT_EQ(a.Process(Sine(1000, 48000, n)), b.Process(Sine(1000, 48000, n)));
    for (int n = 0; n < 50; ++n)
        b.Process(0.0f);
    EXPECT_NE(a.Process(Sine(1000, 48000, 210)), b.Process(Sine(1000, 48000, 210)));

    Enveloper c;
    c = a;
    for (int n = 211; n < 260; ++n)
        EXPECT_EQ(c.Process(Sine(1000, 48000, n)), a.Process(Sine(1000, 48000, n)));
    c = c; // self-assignment leaves it alone
    EXPECT_EQ(c.Process(0.5f), a.Process(0.5f));
}
