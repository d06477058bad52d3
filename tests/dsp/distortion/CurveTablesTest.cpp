/*
 * Compares the ten curve tables with measured reference points, peaks and jumps. A table
 * interleaves two sides: entry 2k is the curve at +k/860 and entry 2k+1 the curve at -k/860, for k
 * from 0 to 860, with values scaled by 32767. At reads a table by signed position and MaxOn
 * searches one side of it, while the last test indexes entries directly to look at neighbouring
 * grid points. Curves are numbered from 1, so reference rows are found at curve minus one.
 */
#include "dsp/distortion/CurveTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace DSP::ScrallShared::Distortion;

constexpr double kUnit = 32767.0;

// The curve at x (a multiple of 1/860 in magnitude), in curve units.
double At(const float* t, double x)
{
    // For x = -0.25 this gives k = 215 and reads entry 431; +0.25 reads entry 430. Rounding is
    // needed because a product such as 0.1 * 860 may fall just below its whole number, and
    // truncation would then pick the neighbour.
    const long k = std::lround(std::fabs(x) * 860.0);
    return t[2 * k + (x < 0 ? 1 : 0)] / kUnit;
}

// The thirteen measured points of each curve, at -1, -0.75, -0.5, -0.25,
// -0.1, -0.05, 0, 0.05, 0.1, 0.25, 0.5, 0.75 and 1.
const double kXs[13] = {-1, -0.75, -0.5, -0.25, -0.1, -0.05, 0, 0.05, 0.1, 0.25, 0.5, 0.75, 1};
const double kPoints[10][13] = {
    {0.361, 0.392, 0.422, 0.453, 0.350, 0.208, -0.068, 0.197, 0.462, 0.687, 0.664, 0.641, 0.618},
    {0.319, 0.223, 0.126, 0.029, -0.029, -0.049, -0.068, 0.195, 0.457, 0.848, 0.846, 0.845, 0.843},
    {-0.068, 0.076, 0.219, 0.005, -0.039, -0.053, -0.068, -0.037, -0.006, 0.307, 0.182, 0.057, -0.068},
    {1.000, 0.711, 0.451, 0.192, 0.036, -0.016, -0.068, -0.014, 0.040, 0.203, 0.473, 0.744, 1.000},
    {-0.061, 0.119, 0.307, 0.493, 0.628, 0.421, -0.068, -0.036, 0.008, 0.125, 0.317, 0.509, 0.304},
    {-0.068, 0.246, 0.142, 0.037, -0.026, -0.047, -0.068, 0.057, 0.182, 0.466, 0.466, 0.466, 0.466},
    {0.361, 0.130, 0.256, 0.382, 0.458, 0.483, -0.068, 0.483, 0.458, 0.382, 0.257, 0.131, 0.361},
    {0.361, 0.390, 0.419, 0.448, 0.466, 0.202, -0.068, 0.335, 0.458, 0.425, 0.369, 0.313, 0.257},
    {0.362, 0.390, 0.419, 0.448, 0.410, 0.159, -0.068, 0.230, 0.453, 0.424, 0.369, 0.313, 0.259},
    {0.597, 0.599, 0.602, 0.605, 0.606, 0.607, -0.068, 0.607, 0.607, 0.607, 0.607, 0.607, 0.607},
};

// The largest value of one side over grid indexes [k0, k1], and where.
std::pair<double, double> MaxOn(const float* t, int side, int k0, int k1)
{
    double best = -1e9, where = 0;
    // Both ends are included, and the strict comparison keeps the first of several equal maxima,
    // so a plateau reports its start.
    for (int k = k0; k <= k1; ++k)
        if (t[2 * k + side] / kUnit > best)
        {
            best = t[2 * k + side] / kUnit;
            where = k / 860.0;
        }
    return {best, where};
}

} // namespace

TEST(CurveTables, EveryMeasuredPointAndTheSharedZero)
{
    for (uint32_t c = 1; c <= kNumCurveTables; ++c)
    {
        SCOPED_TRACE(c);
        const float* t = GetCurveTable(c);
        // Both sides store their own entry for x = 0, and the two have to agree.
        EXPECT_EQ(t[0], kCurveTableZero);
        EXPECT_EQ(t[1], kCurveTableZero);
        // The end values are the measured ones, not merely close.
        EXPECT_EQ(t[1720], float(kPoints[c - 1][12] * kUnit));
        EXPECT_EQ(t[1721], float(kPoints[c - 1][0] * kUnit));
        for (int i = 0; i < 13; ++i)
        {
            SCOPED_TRACE(kXs[i]);
            EXPECT_NEAR(At(t, kXs[i]), kPoints[c - 1][i], 0.0005);
        }
    }
}

TEST(CurveTables, Peaks)
{
    struct Peak {
        uint32_t curve;
        int side;  // 0 positive, 1 negative
        double x, value;
        int k0, k1;  // where to look
    };
    // Positions are magnitudes, also for the negative side. Searches start at k = 1 to leave out
    // the shared zero, so the peak listed at 0.0 for curve 7 is found at 1/860, within the
    // tolerance of 1.5 grid steps. Curve 6 stops at 859, before its end value drops to -0.068.
    const Peak peaks[] = {
        {1, 0, 0.144, 0.696, 1, 860},  {1, 1, 0.184, 0.461, 1, 860},  {2, 0, 0.174, 0.848, 1, 860},
        {5, 1, 0.105, 0.628, 1, 860},  {5, 0, 0.926, 0.664, 1, 860},  {6, 1, 1.0, 0.351, 1, 859},
        {8, 0, 0.066, 0.466, 1, 860},  {8, 1, 0.099, 0.466, 1, 860},  {9, 0, 0.126, 0.469, 1, 860},
        {9, 1, 0.151, 0.472, 1, 860},  {7, 0, 0.0, 0.508, 1, 860},    {10, 0, 0.0, 0.607, 1, 1},
    };
    for (const Peak& p : peaks)
    {
        SCOPED_TRACE(testing::Message() << "curve " << p.curve << " side " << p.side << " at " << p.x);
        const auto m = MaxOn(GetCurveTable(p.curve), p.side, p.k0, p.k1);
        EXPECT_NEAR(m.first, p.value, 0.0006);
        EXPECT_NEAR(m.second, p.x, 1.5 / 860.0);
    }
}

TEST(CurveTables, StepsJumpsAndNotches)
{
    // Curve 3 steps up by about 0.37 near +0.119 and -0.253.
    const float* c3 = GetCurveTable(3);
    for (auto [side, x] : {std::pair<int, double>{0, 0.119}, {1, 0.253}})
    {
        SCOPED_TRACE(side);
        double largest = 0, where = 0;
        // Starting at 1 keeps the jump away from the shared zero out of the search. The recorded
        // place is the grid point just before the step.
        for (int k = 1; k < 860; ++k)
        {
            const double jump = (c3[2 * (k + 1) + side] - c3[2 * k + side]) / kUnit;
            if (jump > largest)
                largest = jump, where = k / 860.0;
        }
        EXPECT_NEAR(largest, 0.37, 0.01);
        EXPECT_NEAR(where, x, 2.0 / 860.0);
    }
    // Curve 4 rises except for its notches, which lie within 0.80 to 0.96.
    const float* c4 = GetCurveTable(4);
    // A fall between neighbours is accepted only inside the notch range. The counter counts low
    // grid points, not separate notches; 0.3 is a clear limit because the ramp has already passed
    // 0.7 at 0.75.
    for (int side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        int notches = 0;
        for (int k = 1; k < 860; ++k)
        {
            const double here = c4[2 * k + side] / kUnit, next = c4[2 * (k + 1) + side] / kUnit;
            if (next < here)
            {
                EXPECT_GE(k / 860.0, 0.80);
                EXPECT_LE(k / 860.0, 0.96);
            }
            // A notch bottom sits far below the ramp around it.
            if (here < 0.3 && k / 860.0 > 0.8)
                ++notches;
        }
        EXPECT_GT(notches, 0);
    }
    // Curves 6 and 7 jump at the ends; 7 and 10 jump at the first step.
    const float* c6 = GetCurveTable(6);
    // Index 859 is the last grid point before the end, so this line and the next one enclose the
    // jump.
    EXPECT_NEAR(c6[2 * 859 + 1] / kUnit, 0.351, 0.001);
    EXPECT_NEAR(c6[1721] / kUnit, -0.068, 0.0005);
    const float* c7 = GetCurveTable(7);
    for (int side = 0; side < 2; ++side)
    {
        EXPECT_NEAR(c7[2 + side] / kUnit, 0.508, 0.0005);
        EXPECT_NEAR(c7[2 * 859 + side] / kUnit, 0.005, 0.001);
        EXPECT_NEAR(c7[1720 + side] / kUnit, 0.361, 0.0005);
        EXPECT_NEAR(GetCurveTable(10)[2 + side] / kUnit, 0.607, 0.0005);
    }
    // Curve 2's negative side is a straight line.
    const float* c2 = GetCurveTable(2);
    // Every 43rd grid point is a step of 0.05. Halfway, at k = 430, the line gives -0.068 + 0.387
    // / 2 = 0.1255, in agreement with the measured 0.126.
    for (int k = 0; k <= 860; k += 43)
        EXPECT_NEAR(c2[2 * k + 1] / kUnit, -0.068 + (0.319 + 0.068) * k / 860.0, 0.002);
}
