#include "dsp/toolkit/SmoothedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using DSP::SmoothedValue;

// A float glide towards a target it can never reach: each step rounds back to
// the same value one ulp short.
SmoothedValue<float> StuckShort()
{
    SmoothedValue<float> value;
    value.m_fCoeff = 0.001f;
    value.SetTarget(0.0f);
    value.Step();
    value.SetTarget(1.0f);
    for (int i = 0; i < 100000; ++i)
        value.Step();
    return value;
}

TEST(SmoothedValue, StepIsIdleOnlyWhenAStepChangesNothing)
{
    SmoothedValue<float> stuck = StuckShort();
    ASSERT_NE(stuck.m_fCurrent, stuck.m_fTarget);
    const float fStuck = stuck.m_fCurrent;
    EXPECT_TRUE(stuck.StepIsIdle());
    EXPECT_EQ(stuck.m_fCurrent, fStuck);

    SmoothedValue<float> moving;
    moving.m_fCoeff = 0.5f;
    moving.SetTarget(0.0f);
    moving.Step();
    moving.SetTarget(1.0f);
    EXPECT_FALSE(moving.StepIsIdle());
    EXPECT_EQ(moving.m_fCurrent, 0.0f) << "a refused check must not step";

    SmoothedValue<float> notANumber;
    notANumber.m_fCoeff = 0.5f;
    notANumber.SetTarget(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(notANumber.StepIsIdle());

    SmoothedValue<float> infiniteCoefficient;
    infiniteCoefficient.m_fCoeff = std::numeric_limits<float>::infinity();
    infiniteCoefficient.SetTarget(1.0f);
    EXPECT_FALSE(infiniteCoefficient.StepIsIdle());
}

TEST(SmoothedValue, AnIdleStepEndsTheJumpLikeAStep)
{
    // Arrived at once (a new value takes its first target), then idle: the
    // next target must be glided to, not jumped to.
    SmoothedValue<float> value;
    value.m_fCoeff = 0.5f;
    value.SetTarget(2.0f);
    ASSERT_TRUE(value.StepIsIdle());
    value.SetTarget(4.0f);
    EXPECT_EQ(value.m_fCurrent, 2.0f);
    EXPECT_EQ(value.Step(), 3.0f);
}

} // namespace
