#include "dsp/simd/DoubleBiquadKernels.h"

#include "dsp/simd/EachTarget.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// The lanes must give exactly the plain one-signal loop's results (no fused
// multiply-adds, no reordering): tolerance zero, on every dispatch target.
// One lane's cascade, as a plain loop.
struct Cascade {
    double t[2][5];
    double s[2][2];
    float Run(float fIn)
    {
        double x = fIn;
        for (int k = 0; k < 2; ++k) {
            const double y = t[k][0] * x + s[k][0];
            s[k][0] = t[k][1] * x + s[k][1] - t[k][3] * y;
            s[k][1] = t[k][2] * x - t[k][4] * y;
            x = y;
        }
        return float(x);
    }
};

// Stable sections of different shapes per lane (poles at radius r, angle w),
// and a lane state that is not zero.
Cascade MakeCascade(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Cascade c;
    for (int k = 0; k < 2; ++k) {
        const double r = 0.5 + 0.49 * u(rng), w = 3.0 * u(rng);
        c.t[k][0] = 0.1 + u(rng);
        c.t[k][1] = u(rng) - 0.5;
        c.t[k][2] = 0.3 * u(rng);
        c.t[k][3] = -2.0 * r * std::cos(w);
        c.t[k][4] = r * r;
        c.s[k][0] = u(rng) - 0.5;
        c.s[k][1] = 0.1 * u(rng);
    }
    return c;
}

void Load(Simd::BiquadLanes& g, int l, const Cascade& c)
{
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 5; ++j)
            g.taps[k][j][l] = c.t[k][j];
        for (int i = 0; i < 2; ++i)
            g.state[k][i][l] = c.s[k][i];
    }
}

struct Case {
    uint32_t uGroups;
    uint32_t uCount;
    bool bOffsets;
    bool bInPlace;
    // Every group reads the first group's four inputs.
    bool bShared = false;
    // Every third lane writes nothing.
    bool bIdle = true;
};

// Group counts across the kernel's batches of four, lengths around the
// vector widths and its 64-sample stretches, offsets on and off, in place
// and apart; groups reading the same inputs, in a batch and across two;
// inputs one float past alignment; idle lanes writing nothing, and groups
// with every lane writing, which may take a different path.
TEST(DoubleBiquadKernels, LanesMatchPlainCascades)
{
    const Case cases[] = {{1, 0, false, false},   {1, 1, true, false},   {1, 3, false, true},
                          {2, 4, true, false},    {2, 63, true, true},   {3, 64, false, false},
                          {4, 65, true, false},   {5, 129, true, true},  {6, 200, false, true},
                          {2, 1000, true, false}, {2, 333, true, false, true}, {6, 130, false, false, true},
                          {1, 7, true, false, false, false},  {2, 5, true, true, false, false},
                          {2, 258, true, false, true, false}, {3, 131, false, false, true, false},
                          {3, 64, true, true, false, false},  {4, 66, true, false, false, false}};
    ForEachTarget([&] {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.uGroups << " groups, " << k.uCount << " samples");
            std::mt19937 rng(k.uGroups * 1000 + k.uCount);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            const uint32_t uLanes = 4 * k.uGroups;
            std::vector<std::vector<float>> ins(uLanes, std::vector<float>(k.uCount + 1));
            std::vector<std::vector<float>> outs(uLanes, std::vector<float>(k.uCount + 1, 7.0f));
            for (auto& v : ins)
                for (float& f : v)
                    f = u(rng);
            std::vector<float> offsets(k.uCount);
            for (float& f : offsets)
                f = 1e-3f * u(rng);
            std::vector<Cascade> ref(uLanes);
            std::vector<Simd::BiquadLanes> groups(k.uGroups);
            for (uint32_t l = 0; l < uLanes; ++l) {
                ref[l] = MakeCascade(rng);
                Simd::BiquadLanes& g = groups[l / 4];
                Load(g, int(l % 4), ref[l]);
                g.gain[l % 4] = 0.5f + u(rng);
                g.in[l % 4] = ins[k.bShared ? l % 4 : l].data() + 1;
                // Every third lane idle.
                g.out[l % 4] = k.bIdle && l % 3 == 2 ? nullptr : (k.bInPlace ? ins[l].data() + 1 : outs[l].data() + 1);
            }
            std::vector<std::vector<float>> expected(uLanes, std::vector<float>(k.uCount));
            for (uint32_t l = 0; l < uLanes; ++l)
                for (uint32_t n = 0; n < k.uCount; ++n) {
                    float f = ref[l].Run(groups[l / 4].in[l % 4][n]);
                    if (k.bOffsets)
                        f = (f + offsets[n]) * groups[l / 4].gain[l % 4];
                    expected[l][n] = f;
                }
            Simd::CascadeTwoBiquadLanes(k.uCount, groups.data(), k.uGroups, k.bOffsets ? offsets.data() : nullptr);
            for (uint32_t l = 0; l < uLanes; ++l) {
                SCOPED_TRACE(l);
                const Simd::BiquadLanes& g = groups[l / 4];
                for (int s = 0; s < 2; ++s)
                    for (int i = 0; i < 2; ++i)
                        EXPECT_EQ(g.state[s][i][l % 4], ref[l].s[s][i]);
                const std::vector<float>& got = k.bInPlace ? ins[l] : outs[l];
                if (k.bIdle && l % 3 == 2) {
                    if (!k.bInPlace) {
                        for (float f : outs[l])
                            EXPECT_EQ(f, 7.0f);
                    }
                    continue;
                }
                for (uint32_t n = 0; n < k.uCount; ++n)
                    ASSERT_TRUE(SameBits(got[n + 1], expected[l][n])) << n;
            }
        }
    });
}

void Advance(std::vector<Simd::BiquadLanes>& groups, uint32_t uBy)
{
    for (Simd::BiquadLanes& g : groups)
        for (int l = 0; l < 4; ++l) {
            g.in[l] += uBy;
            if (g.out[l])
                g.out[l] += uBy;
        }
}

// The second groups reading the first ones' outputs in place, as the
// crossover's middle bands do, give the bits of the two calls one after the
// other: over lengths around the stretches, in one call and split in two
// (state carried), with a NaN and an infinity in the input, and with more
// groups than run together; also with the first groups reading the same
// inputs and every second lane writing, as in a stereo four-band split.
TEST(DoubleBiquadKernels, ThenMatchesTwoCalls)
{
    struct ThenCase {
        uint32_t uFirst, uThen, uCount, uSplit;
        bool bShared = false;
        bool bWhole = false;
    };
    const ThenCase cases[] = {{2, 1, 1, 0},          {2, 1, 7, 3},          {2, 1, 64, 0},
                              {1, 1, 333, 100},      {2, 1, 512, 0},        {2, 2, 4096, 0},
                              {2, 1, 200, 64},       {3, 2, 130, 65},       {2, 1, 512, 256, true, true},
                              {2, 1, 7, 3, true, true}, {2, 1, 131, 66, false, true}, {1, 1, 65, 1, false, true},
                              {2, 2, 99, 0, true, true}, {2, 1, 4096, 1, true, true}};
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    ForEachTarget([&] {
        for (const ThenCase& k : cases) {
            SCOPED_TRACE(testing::Message() << k.uFirst << "+" << k.uThen << " groups, " << k.uCount << " samples");
            std::mt19937 rng(k.uCount * 10 + k.uThen);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            const uint32_t uLanes = 4 * k.uFirst;
            std::vector<std::vector<float>> ins(uLanes, std::vector<float>(k.uCount));
            for (auto& v : ins)
                for (float& f : v)
                    f = u(rng);
            if (k.uCount > 40) {
                ins[1][20] = kNaN;
                ins[uLanes - 1][40] = kInf;
            }
            std::vector<float> offsets(k.uCount);
            for (float& f : offsets)
                f = 1e-3f * u(rng);
            // [0]: through CascadeTwoBiquadLanesThen, [1]: the two calls.
            std::vector<std::vector<float>> outs[2];
            std::vector<Simd::BiquadLanes> first[2], then[2];
            for (int r = 0; r < 2; ++r) {
                outs[r].assign(uLanes, std::vector<float>(k.uCount, 7.0f));
                first[r].resize(k.uFirst);
                then[r].resize(k.uThen);
            }
            for (uint32_t l = 0; l < uLanes; ++l) {
                const Cascade c = MakeCascade(rng);
                const float fGain = 0.5f + u(rng);
                for (int r = 0; r < 2; ++r) {
                    Simd::BiquadLanes& g = first[r][l / 4];
                    Load(g, int(l % 4), c);
                    g.gain[l % 4] = fGain;
                    g.in[l % 4] = ins[k.bShared ? l % 4 : l].data();
                    g.out[l % 4] = outs[r][l].data();
                }
            }
            // The second groups filter the first ones' outputs from lane 2
            // on in place, the last lane idle unless bWhole.
            for (uint32_t l = 0; l < 4 * k.uThen; ++l) {
                const Cascade c = MakeCascade(rng);
                const uint32_t uSource = (l + 2) % uLanes;
                for (int r = 0; r < 2; ++r) {
                    Simd::BiquadLanes& g = then[r][l / 4];
                    Load(g, int(l % 4), c);
                    g.gain[l % 4] = 1.0f;
                    g.in[l % 4] = outs[r][uSource].data();
                    g.out[l % 4] = k.bWhole || l + 1 < 4 * k.uThen ? outs[r][uSource].data() : nullptr;
                }
            }
            const uint32_t uParts[2] = {k.uSplit, k.uCount - k.uSplit};
            for (int p = 0; p < 2; ++p) {
                const float* pOffsets = offsets.data() + (p == 0 ? 0 : uParts[0]);
                Simd::CascadeTwoBiquadLanesThen(uParts[p], first[0].data(), k.uFirst, pOffsets, then[0].data(),
                                                k.uThen);
                Simd::CascadeTwoBiquadLanes(uParts[p], first[1].data(), k.uFirst, pOffsets);
                Simd::CascadeTwoBiquadLanes(uParts[p], then[1].data(), k.uThen, nullptr);
                for (int r = 0; r < 2; ++r) {
                    Advance(first[r], uParts[p]);
                    Advance(then[r], uParts[p]);
                }
            }
            for (uint32_t l = 0; l < uLanes; ++l) {
                SCOPED_TRACE(l);
                for (uint32_t n = 0; n < k.uCount; ++n)
                    ASSERT_TRUE(SameBits(outs[0][l][n], outs[1][l][n]) ||
                                (std::isnan(outs[0][l][n]) && std::isnan(outs[1][l][n])))
                        << n;
            }
            const auto sameStates = [](const std::vector<Simd::BiquadLanes>& a, const std::vector<Simd::BiquadLanes>& b) {
                for (size_t g = 0; g < a.size(); ++g)
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i)
                            for (int l = 0; l < 4; ++l) {
                                const double x = a[g].state[j][i][l], y = b[g].state[j][i][l];
                                if (!SameBits(x, y) && !(std::isnan(x) && std::isnan(y)))
                                    return false;
                            }
                return true;
            };
            EXPECT_TRUE(sameStates(first[0], first[1]));
            EXPECT_TRUE(sameStates(then[0], then[1]));
        }
    });
}

// NaN and infinity stay in their own lane, and an infinity stays one.
TEST(DoubleBiquadKernels, NonFiniteInputStaysInItsLane)
{
    ForEachTarget([&] {
        std::mt19937 rng(5);
        Simd::BiquadLanes g;
        std::vector<std::vector<float>> ins(4, std::vector<float>(16, 0.25f)), outs(4, std::vector<float>(16));
        ins[1][3] = std::numeric_limits<float>::quiet_NaN();
        ins[2][5] = std::numeric_limits<float>::infinity();
        for (int l = 0; l < 4; ++l) {
            Load(g, l, MakeCascade(rng));
            g.in[l] = ins[size_t(l)].data();
            g.out[l] = outs[size_t(l)].data();
            g.gain[l] = 1.0f;
        }
        Simd::CascadeTwoBiquadLanes(16, &g, 1, nullptr);
        for (float f : outs[0])
            EXPECT_TRUE(std::isfinite(f));
        for (float f : outs[3])
            EXPECT_TRUE(std::isfinite(f));
        EXPECT_TRUE(std::isfinite(outs[1][2]));
        EXPECT_TRUE(std::isnan(outs[1][3]));
        EXPECT_TRUE(std::isfinite(outs[2][4]));
        EXPECT_FALSE(std::isfinite(outs[2][5]));
    });
}

} // namespace

namespace {

// The plain loop of one first-order section, the state in double.
float FirstOrderStep(float fIn, const double* t, double& s)
{
    const double x = fIn;
    const double y = t[0] * x + s;
    s = t[1] * x - t[2] * y;
    return float(y);
}

// Against the plain loop: within one float rounding of each output plus
// 1e-12 of the peak (the closed form rounds differently in double), the
// state within 1e-12 of the peak; on every target, over lengths around the
// vector widths and the 64-sample stretches, for DC blockers at 48 and
// 384 kHz (poles near 1, where outputs carry a long memory) and sections
// with a negative or small pole, from a state that is not zero, in one call
// and split in two. The state alone, without the outputs, is as close.
TEST(DoubleBiquadKernels, FirstOrderMatchesPlainLoop)
{
    const double p48 = 0.998038, p384 = 0.999755;
    const double taps[][3] = {{0.5 * (1 + p48), -0.5 * (1 + p48), -p48},
                              {0.5 * (1 + p384), -0.5 * (1 + p384), -p384},
                              {0.3, 0.2, 0.9},
                              {1.0, -0.4, -0.1}};
    const uint32_t lengths[] = {0, 1, 3, 4, 5, 7, 63, 64, 65, 200, 333, 512, 4097};
    ForEachTarget([&] {
        for (const auto& t : taps) {
            for (uint32_t n : lengths) {
                SCOPED_TRACE(testing::Message() << "a1 " << t[2] << ", " << n << " samples");
                std::mt19937 rng(n);
                std::uniform_real_distribution<float> u(-1.0f, 1.0f);
                std::vector<float> x(n + 1);
                for (float& f : x)
                    f = u(rng) + 0.3f; // an offset for the blocker to remove
                double sRef = 0.25;
                std::vector<float> ref(n);
                double dPeak = 1e-30;
                for (uint32_t i = 0; i < n; ++i) {
                    ref[i] = FirstOrderStep(x[i + 1], t, sRef);
                    dPeak = std::max(dPeak, std::fabs(double(ref[i])));
                }
                double sAfter = 0.25;
                Simd::FirstOrderStateAfter(n, x.data() + 1, t[0], t[1], t[2], &sAfter);
                EXPECT_NEAR(sAfter, sRef, 1e-12 * dPeak);
                for (uint32_t uSplit : {n, n / 3}) {
                    std::vector<float> v(x);
                    double s = 0.25;
                    Simd::FirstOrderInPlace(uSplit, v.data() + 1, t[0], t[1], t[2], &s);
                    Simd::FirstOrderInPlace(n - uSplit, v.data() + 1 + uSplit, t[0], t[1], t[2], &s);
                    EXPECT_NEAR(s, sRef, 1e-12 * dPeak);
                    for (uint32_t i = 0; i < n; ++i)
                        ASSERT_NEAR(v[i + 1], ref[i], std::ldexp(std::fabs(ref[i]), -23) + 1e-12 * dPeak)
                            << i << " split " << uSplit;
                }
            }
        }
    });
}

// A NaN or an infinity makes that output not finite, the ones before it
// untouched, wherever it falls in a vector.
TEST(DoubleBiquadKernels, FirstOrderNaNStartsWhereItEnters)
{
    ForEachTarget([&] {
        for (float fBad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
            for (int iAt : {69, 70, 71, 72}) {
                SCOPED_TRACE(testing::Message() << fBad << " at " << iAt);
                std::vector<float> v(100, 0.5f);
                v[size_t(iAt)] = fBad;
                double s = 0.0;
                Simd::FirstOrderInPlace(100, v.data(), 0.9, -0.9, -0.8, &s);
                for (int i = 0; i < iAt; ++i)
                    EXPECT_TRUE(std::isfinite(v[size_t(i)])) << i;
                EXPECT_FALSE(std::isfinite(v[size_t(iAt)]));
                EXPECT_TRUE(std::isnan(s));
                std::vector<float> w(100, 0.5f);
                w[size_t(iAt)] = fBad;
                double sAfter = 0.0;
                Simd::FirstOrderStateAfter(100, w.data(), 0.9, -0.9, -0.8, &sAfter);
                EXPECT_FALSE(std::isfinite(sAfter));
            }
        }
    });
}

// The pair forms give each signal its plain loop's bits on every target,
// for odd and even lengths, in place and from a separate input, with the
// state carried across a split.
TEST(DoubleBiquadKernels, PairsMatchTheirPlainLoops)
{
    const uint32_t lengths[] = {1, 2, 5, 64, 333, 4096};
    ForEachTarget([&] {
        for (uint32_t n : lengths) {
            SCOPED_TRACE(testing::Message() << n << " samples");
            std::mt19937 rng(n);
            const Cascade ca = MakeCascade(rng), cb = MakeCascade(rng);
            const double* tA = ca.t[0];
            const double* tB = cb.t[0];
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            std::vector<float> xa(n), xb(n);
            for (uint32_t i = 0; i < n; ++i) {
                xa[i] = u(rng);
                xb[i] = u(rng);
            }

            // Transposed form, float to float: A in place, B to another array.
            std::vector<float> refA(n), refB(n);
            double rsA[2] = {ca.s[0][0], ca.s[0][1]}, rsB[2] = {cb.s[0][0], cb.s[0][1]};
            const auto tdf2 = [](const double* t, double* s, float fIn) {
                const double x = fIn;
                const double y = t[0] * x + s[0];
                s[0] = t[1] * x + s[1] - t[3] * y;
                s[1] = t[2] * x - t[4] * y;
                return float(y);
            };
            for (uint32_t i = 0; i < n; ++i) {
                refA[i] = tdf2(tA, rsA, xa[i]);
                refB[i] = tdf2(tB, rsB, xb[i]);
            }
            std::vector<float> a(xa), b(n);
            double sA[2] = {ca.s[0][0], ca.s[0][1]}, sB[2] = {cb.s[0][0], cb.s[0][1]};
            const uint32_t uSplit = n / 3;
            Simd::BiquadPairFromFloat(uSplit, a.data(), a.data(), xb.data(), b.data(), tA, tB, sA, sB);
            Simd::BiquadPairFromFloat(n - uSplit, a.data() + uSplit, a.data() + uSplit, xb.data() + uSplit,
                                      b.data() + uSplit, tA, tB, sA, sB);
            EXPECT_EQ(0, std::memcmp(a.data(), refA.data(), n * sizeof(float)));
            EXPECT_EQ(0, std::memcmp(b.data(), refB.data(), n * sizeof(float)));
            EXPECT_EQ(0, std::memcmp(sA, rsA, sizeof sA));
            EXPECT_EQ(0, std::memcmp(sB, rsB, sizeof sB));

            // Direct form over doubles in place.
            std::vector<double> da(xa.begin(), xa.end()), db(xb.begin(), xb.end());
            std::vector<double> dRefA(da), dRefB(db);
            double wA[2] = {ca.s[1][0], ca.s[1][1]}, wB[2] = {cb.s[1][0], cb.s[1][1]};
            double rwA[2] = {wA[0], wA[1]}, rwB[2] = {wB[0], wB[1]};
            const auto df2 = [](const double* t, double* w, double& x) {
                const double v = (x - t[4] * w[1]) - t[3] * w[0];
                x = t[0] * v + t[1] * w[0] + t[2] * w[1];
                w[1] = w[0];
                w[0] = v;
            };
            for (uint32_t i = 0; i < n; ++i) {
                df2(tA, rwA, dRefA[i]);
                df2(tB, rwB, dRefB[i]);
            }
            Simd::DirectBiquadPairInPlace(uSplit, da.data(), db.data(), tA, tB, wA, wB);
            Simd::DirectBiquadPairInPlace(n - uSplit, da.data() + uSplit, db.data() + uSplit, tA, tB, wA, wB);
            EXPECT_EQ(0, std::memcmp(da.data(), dRefA.data(), n * sizeof(double)));
            EXPECT_EQ(0, std::memcmp(db.data(), dRefB.data(), n * sizeof(double)));
            EXPECT_EQ(0, std::memcmp(wA, rwA, sizeof wA));
            EXPECT_EQ(0, std::memcmp(wB, rwB, sizeof wB));

            // Two direct-form sections in a row; a NaN in A stays in A.
            std::vector<double> ca2(xa.begin(), xa.end()), cb2(xb.begin(), xb.end());
            if (n >= 5)
                ca2[n / 2] = std::numeric_limits<double>::quiet_NaN();
            std::vector<double> cRefA(ca2), cRefB(cb2);
            double cwA[4], cwB[4];
            std::memcpy(cwA, ca.s, sizeof cwA);
            std::memcpy(cwB, cb.s, sizeof cwB);
            double crwA[4], crwB[4];
            std::memcpy(crwA, cwA, sizeof crwA);
            std::memcpy(crwB, cwB, sizeof crwB);
            for (uint32_t i = 0; i < n; ++i)
                for (int k = 0; k < 2; ++k) {
                    df2(ca.t[k], crwA + 2 * k, cRefA[i]);
                    df2(cb.t[k], crwB + 2 * k, cRefB[i]);
                }
            Simd::DirectBiquadChainPairInPlace(uSplit, ca2.data(), cb2.data(), ca.t[0], cb.t[0], cwA, cwB);
            Simd::DirectBiquadChainPairInPlace(n - uSplit, ca2.data() + uSplit, cb2.data() + uSplit, ca.t[0],
                                               cb.t[0], cwA, cwB);
            for (uint32_t i = 0; i < n; ++i) {
                if (std::isnan(cRefA[i]))
                    EXPECT_TRUE(std::isnan(ca2[i])) << i;
                else
                    EXPECT_TRUE(SameBits(ca2[i], cRefA[i])) << i;
            }
            EXPECT_EQ(0, std::memcmp(cb2.data(), cRefB.data(), n * sizeof(double)));
            EXPECT_EQ(0, std::memcmp(cwB, crwB, sizeof cwB));
        }
    });
}

} // namespace

namespace {

// The rotation's plain loop from (dSin, dCos, dPhase): uSteps outputs of the
// sine times dScale; the three are left where the loop ends.
struct PlainRotation {
    double dSin, dCos, dPhase;
    std::vector<double> Run(uint32_t uSteps, double dScale, double dStep, double dWrap)
    {
        const double dStepSin = std::sin(dStep), dStepCos = std::cos(dStep);
        std::vector<double> out;
        for (uint32_t j = 0; j < uSteps; ++j) {
            out.push_back(dSin * dScale);
            const double dOld = dSin;
            dSin = dOld * dStepCos + dCos * dStepSin;
            dCos = dCos * dStepCos - dOld * dStepSin;
            dPhase += dStep;
            if (dPhase >= dWrap)
                dPhase -= dWrap;
        }
        return out;
    }
};

// The transposed pair and the chained direct pair in one pass give each
// kernel's own bits on every target, and a rotation taken alongside its
// plain loop's: block lengths odd and even, rotations longer and shorter
// than the block, the states carried over a split, a NaN in one tone signal
// and an infinity in one post signal staying in their signals.
TEST(DoubleBiquadKernels, PairBesideChainPairMatchesTheKernelsApart)
{
    const uint32_t lengths[] = {1, 2, 3, 7, 64, 333, 512, 4096};
    const double kInf = std::numeric_limits<double>::infinity();
    ForEachTarget([&] {
        for (uint32_t n : lengths) {
            SCOPED_TRACE(testing::Message() << n << " samples");
            std::mt19937 rng(n + 17);
            const Cascade ta = MakeCascade(rng), tb = MakeCascade(rng), pa = MakeCascade(rng),
                          pb = MakeCascade(rng);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            std::vector<float> toneA(n), toneB(n);
            std::vector<double> postA(n), postB(n);
            for (uint32_t i = 0; i < n; ++i) {
                toneA[i] = u(rng);
                toneB[i] = u(rng);
                postA[i] = u(rng);
                postB[i] = u(rng);
            }
            if (n >= 7) {
                toneB[n / 2] = std::numeric_limits<float>::quiet_NaN();
                postA[n / 3] = kInf;
            }

            // The tone pair's registers, then the post pair's.
            struct States {
                double sA[2], sB[2], wA[4], wB[4];
            } start;
            std::memcpy(start.sA, ta.s[0], sizeof start.sA);
            std::memcpy(start.sB, tb.s[0], sizeof start.sB);
            std::memcpy(start.wA, pa.s, sizeof start.wA);
            std::memcpy(start.wB, pb.s, sizeof start.wB);

            // Apart: each kernel on its own, the tone pair in place.
            std::vector<float> refA(toneA), refB(toneB);
            std::vector<double> refPA(postA), refPB(postB);
            States ref = start;
            Simd::BiquadPairFromFloat(n, refA.data(), refA.data(), refB.data(), refB.data(), ta.t[0], tb.t[0],
                                      ref.sA, ref.sB);
            Simd::DirectBiquadChainPairInPlace(n, refPA.data(), refPB.data(), pa.t[0], pb.t[0], ref.wA, ref.wB);

            // The rotation's plain loop, as many steps as the two calls take
            // (the first more than its frames, the second fewer).
            const uint32_t uSplit = n / 3;
            const uint32_t uSteps[2] = {uSplit + 3, (n - uSplit) / 2};
            const double dStep = 0.9, dStepSin = std::sin(dStep), dStepCos = std::cos(dStep);
            const double kWrap = 6.283185307179586;
            PlainRotation plain{0.6, 0.8, 5.0};
            const std::vector<double> refRotation = plain.Run(uSteps[0] + uSteps[1], 0.25, dStep, kWrap);

            // The tone's outputs laid frame by frame instead, in two calls
            // with no rotation: the same values and states.
            {
                std::vector<float> laid(2 * n + 1, 5.0f);
                std::vector<double> laidPostA(postA), laidPostB(postB);
                States laidStates = start;
                for (const auto& [uFrom, uCount] : {std::pair(0u, n / 2), std::pair(n / 2, n - n / 2)}) {
                    const Simd::TransposedPairArgs tone{toneA.data() + uFrom, laid.data() + 2 * uFrom,
                                                        toneB.data() + uFrom, nullptr, ta.t[0], tb.t[0],
                                                        laidStates.sA, laidStates.sB};
                    const Simd::DirectPairArgs post{laidPostA.data() + uFrom, laidPostB.data() + uFrom, pa.t[0],
                                                    pb.t[0], laidStates.wA, laidStates.wB};
                    Simd::BiquadPairBesideChainPair(uCount, tone, post);
                }
                for (uint32_t i = 0; i < n; ++i) {
                    ASSERT_TRUE(SameBits(laid[2 * i], refA[i]) || (std::isnan(laid[2 * i]) && std::isnan(refA[i])))
                        << i;
                    ASSERT_TRUE(SameBits(laid[2 * i + 1], refB[i]) ||
                                (std::isnan(laid[2 * i + 1]) && std::isnan(refB[i])))
                        << i;
                }
                EXPECT_EQ(laid[2 * n], 5.0f);
                EXPECT_EQ(0, std::memcmp(laidPostB.data(), refPB.data(), n * sizeof(double)));
                EXPECT_EQ(0, std::memcmp(&laidStates, &ref, sizeof ref));
            }

            // Together, in two calls.
            std::vector<float> a(toneA), b(toneB);
            States got = start;
            std::vector<double> rotation(uSteps[0] + uSteps[1]);
            Simd::RotationArgs r{rotation.data(), uSteps[0], 0.25, 0.6, 0.8, dStepSin, dStepCos, 5.0, dStep, kWrap};
            for (const auto& [uFrom, uCount] : {std::pair(0u, uSplit), std::pair(uSplit, n - uSplit)}) {
                const Simd::TransposedPairArgs tone{a.data() + uFrom, a.data() + uFrom, b.data() + uFrom,
                                                    b.data() + uFrom, ta.t[0], tb.t[0], got.sA, got.sB};
                const Simd::DirectPairArgs post{postA.data() + uFrom, postB.data() + uFrom, pa.t[0], pb.t[0],
                                                got.wA, got.wB};
                Simd::BiquadPairBesideChainPair(uCount, tone, post, &r);
                r.pOut += r.uCount;
                r.uCount = uSteps[1];
            }
            EXPECT_EQ(0, std::memcmp(rotation.data(), refRotation.data(), rotation.size() * sizeof(double)));
            EXPECT_TRUE(SameBits(r.dSin, plain.dSin) && SameBits(r.dCos, plain.dCos) &&
                        SameBits(r.dPhase, plain.dPhase));
            const auto same = [](const auto& x, const auto& y) {
                for (size_t i = 0; i < x.size(); ++i)
                    if (!(std::isnan(x[i]) ? std::isnan(y[i]) : std::memcmp(&x[i], &y[i], sizeof x[i]) == 0))
                        return false;
                return true;
            };
            EXPECT_TRUE(same(a, refA));
            EXPECT_TRUE(same(b, refB));
            EXPECT_TRUE(same(postA, refPA));
            EXPECT_TRUE(same(postB, refPB));
            EXPECT_EQ(0, std::memcmp(got.sA, ref.sA, sizeof got.sA));
            EXPECT_EQ(0, std::memcmp(got.wB, ref.wB, sizeof got.wB));
            if (n >= 7) {
                EXPECT_TRUE(std::isfinite(a[n - 1]));
                EXPECT_TRUE(std::isnan(b[n - 1]));
                EXPECT_TRUE(std::isfinite(postB[n - 1]));
            }
        }
    });
}

// The rotation alone takes its plain loop's steps on every target, over odd
// and even counts and across wraps of the phase.
TEST(DoubleBiquadKernels, RotationIsThePlainLoops)
{
    const double kWrap = 6.283185307179586;
    const double dStep = 0.37, dStepSin = std::sin(dStep), dStepCos = std::cos(dStep);
    ForEachTarget([&] {
        for (uint32_t n : {0u, 1u, 2u, 7u, 64u, 333u}) {
            SCOPED_TRACE(testing::Message() << n << " steps");
            PlainRotation plain{std::sin(6.0), std::cos(6.0), 6.0};
            const std::vector<double> ref = plain.Run(n, 4.8, dStep, kWrap);
            std::vector<double> out(n + 1, 9.0);
            Simd::RotationArgs r{out.data(), n, 4.8, std::sin(6.0), std::cos(6.0), dStepSin, dStepCos, 6.0, dStep,
                                 kWrap};
            Simd::Rotate(r);
            for (uint32_t j = 0; j < n; ++j)
                EXPECT_TRUE(SameBits(out[j], ref[j])) << j;
            EXPECT_EQ(out[n], 9.0);
            EXPECT_TRUE(SameBits(r.dSin, plain.dSin) && SameBits(r.dCos, plain.dCos) &&
                        SameBits(r.dPhase, plain.dPhase));
        }
    });
}

} // namespace
