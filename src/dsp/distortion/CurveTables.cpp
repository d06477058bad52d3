#include "dsp/distortion/CurveTables.h"

#include <array>
#include <cstddef>
#include <vector>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

namespace {

// A corner of one half of a curve: grid index k (the curve at k/860 in
// magnitude) and the value in curve units. Two knots at the same index make a
// jump: the first is the value approached from below, the second the value
// at the index and above.
struct Knot {
    uint32_t k;
    double v;
};

using Half = std::vector<Knot>;

struct CurveKnots {
    Half positive;
    Half negative;
};

constexpr double kZero = double(kCurveTableZero) / 32767.0;

// The four notches of curve 4, each a narrow V down to 0 from the ramp.
Half Notched(double v75, double v100)
{
    Half h = {{0, kZero}, {43, 0}, {86, 0}, {215, 0}, {430, 0}, {645, v75}};
    const auto ramp = [&](uint32_t k) { return v75 + (v100 - v75) * double(k - 645) / 215.0; };
    for (uint32_t c : {705u, 745u, 785u, 815u})
    {
        h.push_back({c - 4, ramp(c - 4)});
        h.push_back({c, 0.0});
        h.push_back({c + 4, ramp(c + 4)});
    }
    h.push_back({860, v100});
    return h;
}

// Piecewise-linear through the measured points (at 0, 0.05, 0.1, 0.25, 0.5,
// 0.75 and 1, grid indexes 0, 43, 86, 215, 430, 645, 860) and the corners
// that give each curve its character: peaks, steps, notches and end jumps.
std::array<CurveKnots, kNumCurveTables> MakeKnots()
{
    std::array<CurveKnots, kNumCurveTables> c;
    // 1: peaks 0.696 at +0.144 and 0.461 at -0.184, slow fall on both sides.
    c[0].positive = {{0, kZero}, {43, 0.197}, {86, 0.462}, {124, 0.696}, {215, 0.687}, {430, 0.664}, {645, 0.641}, {860, 0.618}};
    c[0].negative = {{0, kZero}, {43, 0.208}, {86, 0.350}, {158, 0.461}, {215, 0.453}, {430, 0.422}, {645, 0.392}, {860, 0.361}};
    // 2: positive side rises to 0.848 at +0.174 and stays; negative side straight.
    c[1].positive = {{0, kZero}, {43, 0.195}, {86, 0.457}, {150, 0.848}, {215, 0.848}, {430, 0.846}, {645, 0.845}, {860, 0.843}};
    c[1].negative = {{0, kZero}, {43, -0.049}, {86, -0.029}, {215, 0.029}, {430, 0.126}, {645, 0.223}, {860, 0.319}};
    // 3: a step up of 0.37 near +0.119 and -0.253, then back down to the zero value.
    c[2].positive = {{0, kZero}, {43, -0.037}, {86, -0.006}, {102, 0.006}, {102, 0.376}, {215, 0.307}, {430, 0.182}, {645, 0.057}, {860, -0.068}};
    c[2].negative = {{0, kZero}, {43, -0.053}, {86, -0.039}, {215, 0.005}, {218, 0.006}, {218, 0.376}, {430, 0.219}, {645, 0.076}, {860, -0.068}};
    // 4: an even ramp to 1 with notches between 0.80 and 0.96 in magnitude.
    c[3].positive = Notched(0.744, 1.0);
    c[3].positive[1].v = -0.014;
    c[3].positive[2].v = 0.040;
    c[3].positive[3].v = 0.203;
    c[3].positive[4].v = 0.473;
    c[3].negative = Notched(0.711, 1.0);
    c[3].negative[1].v = -0.016;
    c[3].negative[2].v = 0.036;
    c[3].negative[3].v = 0.192;
    c[3].negative[4].v = 0.451;
    // 5: negative side peaks 0.628 at -0.105; positive side peaks 0.664 at +0.926.
    c[4].positive = {{0, kZero}, {43, -0.036}, {86, 0.008}, {215, 0.125}, {430, 0.317}, {645, 0.509}, {796, 0.664}, {860, 0.304}};
    c[4].negative = {{0, kZero}, {43, 0.421}, {86, 0.628}, {90, 0.6284}, {215, 0.493}, {430, 0.307}, {645, 0.119}, {860, -0.061}};
    // 6: positive side rises to 0.466 and stays; negative side rises to 0.351
    // and drops to the zero value at exactly -1.
    c[5].positive = {{0, kZero}, {43, 0.057}, {86, 0.182}, {215, 0.466}, {430, 0.466}, {645, 0.466}, {860, 0.466}};
    c[5].negative = {{0, kZero}, {43, -0.047}, {86, -0.026}, {215, 0.037}, {430, 0.142}, {645, 0.246}, {860, 0.351}, {860, -0.068}};
    // 7: jumps to 0.508 at the first step, falls to 0.005 and jumps to 0.361 at the ends.
    c[6].positive = {{0, kZero}, {1, 0.508}, {43, 0.483}, {86, 0.458}, {215, 0.382}, {430, 0.257}, {645, 0.131}, {860, 0.005}, {860, 0.361}};
    c[6].negative = {{0, kZero}, {1, 0.508}, {43, 0.483}, {86, 0.458}, {215, 0.382}, {430, 0.256}, {645, 0.130}, {860, 0.005}, {860, 0.361}};
    // 8: peaks 0.466 at +0.066 and -0.099.
    c[7].positive = {{0, kZero}, {43, 0.335}, {57, 0.466}, {86, 0.458}, {215, 0.425}, {430, 0.369}, {645, 0.313}, {860, 0.257}};
    c[7].negative = {{0, kZero}, {43, 0.202}, {85, 0.4664}, {86, 0.466}, {215, 0.448}, {430, 0.419}, {645, 0.390}, {860, 0.361}};
    // 9: as 8 with a slower attack, peaks 0.469 at +0.126 and 0.472 at -0.151.
    c[8].positive = {{0, kZero}, {43, 0.230}, {86, 0.453}, {108, 0.469}, {215, 0.424}, {430, 0.369}, {645, 0.313}, {860, 0.259}};
    c[8].negative = {{0, kZero}, {43, 0.159}, {86, 0.410}, {130, 0.472}, {215, 0.448}, {430, 0.419}, {645, 0.390}, {860, 0.362}};
    // 10: jumps to 0.607 at the first step and stays nearly flat.
    c[9].positive = {{0, kZero}, {1, 0.607}, {43, 0.607}, {86, 0.607}, {215, 0.607}, {430, 0.607}, {645, 0.607}, {860, 0.607}};
    c[9].negative = {{0, kZero}, {1, 0.607}, {43, 0.607}, {86, 0.606}, {215, 0.605}, {430, 0.602}, {645, 0.599}, {860, 0.597}};
    return c;
}

// The value of one half at grid index k, in table units.
float Sample(const Half& h, uint32_t k)
{
    // The last knot at or below k wins, so at a jump the upper value holds.
    size_t j = 0;
    while (j + 1 < h.size() && h[j + 1].k <= k)
        ++j;
    if (j + 1 == h.size() || h[j].k == k)
        return k == 0 ? kCurveTableZero : float(h[j].v * 32767.0);
    const Knot& a = h[j];
    const Knot& b = h[j + 1];
    const double f = double(k - a.k) / double(b.k - a.k);
    return float((a.v + (b.v - a.v) * f) * 32767.0);
}

using Table = std::array<float, kCurveTableSize>;

std::array<Table, kNumCurveTables> BuildTables()
{
    const std::array<CurveKnots, kNumCurveTables> knots = MakeKnots();
    std::array<Table, kNumCurveTables> tables;
    for (uint32_t c = 0; c < kNumCurveTables; ++c)
        for (uint32_t k = 0; k <= kCurveTableHalf; ++k)
        {
            tables[c][2 * k] = Sample(knots[c].positive, k);
            tables[c][2 * k + 1] = Sample(knots[c].negative, k);
        }
    return tables;
}

} // namespace

const float* GetCurveTable(uint32_t uCurve)
{
    static const std::array<Table, kNumCurveTables> s_tables = BuildTables();
    if (uCurve < 1 || uCurve > kNumCurveTables)
        uCurve = 1;
    return s_tables[uCurve - 1].data();
}

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
