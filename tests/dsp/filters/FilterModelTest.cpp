/*
 * Checks the filter models against references worked out independently: closed formulas for their
 * coefficients, the impulse response of the transfer function they report, and copies of their
 * smoothers advanced one by one. Parameters go in through SetParameters, which sets smoother
 * targets; processing then advances the smoothers and has coefficients designed from their current
 * values. A fresh or reset smoother jumps to its target and glides only after it has been advanced
 * once, so many tests process a block or clear m_bSnap before they expect a glide. Many
 * comparisons are exact, because both sides are meant to do the same arithmetic.
 */
#include "FilterTestUtil.h"

#include "dsp/filters/NoneFilter.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/IIRFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>

using namespace DSP::ScrallShared::Filter;
using namespace FilterTest;

namespace {

// Runs a model over a buffer in chunks of at most 50, as the engine does.
void RunChunked(FilterState& m, std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); i += 50)
        m.Process(uint32_t(std::min<size_t>(50, x.size() - i)), x.data() + i);
}

} // namespace

TEST(FilterState, SmoothersSnapFirstThenGlideWithTenMilliseconds)
{
    std::unique_ptr<FilterState> m = MakeModel(0);
    m->SetParameters(48000.0f, 1000.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(m->m_pFrequencySmoother->m_current, 1000.0f);
    // Ten milliseconds at 48000 Hz are 480 samples, which makes k about 0.00208. One step from
    // 1000 towards 2000 therefore ends near 1002.08.
    const float k = float(1.0 - std::exp(-1.0 / 480.0));
    EXPECT_FLOAT_EQ(m->m_pFrequencySmoother->m_k, k);
    EXPECT_FLOAT_EQ(m->m_pLFOSmoother->m_k, k);

    std::vector<float> x(1, 0.0f);
    m->Process(1, x.data());
    m->SetParameters(48000.0f, 2000.0f, 0.0f, 1.0f, 0.0f);
    // The one processed sample has ended the snap, so the new target alone must leave the current
    // value where it was.
    EXPECT_FLOAT_EQ(m->m_pFrequencySmoother->m_current, 1000.0f);
    m->Process(1, x.data());
    EXPECT_FLOAT_EQ(m->m_pFrequencySmoother->m_current, 1000.0f + 1000.0f * k);
}

TEST(FilterState, PrepareSmoothersAtTheSameRateKeepsCoefficients)
{
    std::unique_ptr<FilterState> m = MakeModel(0);
    m->PrepareSmoothers(44100.0f);
    // 0.5 serves as a marker that no rate used here would produce. It survives a second call at
    // 44100, which must not recompute, and goes when the rate really changes.
    m->m_pQSmoother->SetCoefficient(0.5f);
    m->PrepareSmoothers(44100.0f);
    EXPECT_EQ(m->m_pQSmoother->m_k, 0.5f);
    m->PrepareSmoothers(48000.0f);
    EXPECT_NE(m->m_pQSmoother->m_k, 0.5f);
}

TEST(FilterState, UnpreparedModelIgnoresAdvance)
{
    std::unique_ptr<FilterState> m = MakeModel(6);
    m->AdvanceSmoothers(10);
    EXPECT_EQ(m->m_pFrequencySmoother, nullptr);
    std::vector<float> x(10, 0.5f);
    m->Process(10, x.data()); // no smoothers, no crash
}

TEST(FilterState, BaseCopySharesSmoothersAndKeepsOwnMemory)
{
    std::unique_ptr<FilterState> a = MakeConfigured(9, 44100.0f, 500.0f, 0.0f, 0.2f, 0.5f);
    std::unique_ptr<FilterState> b = MakeConfigured(6, 44100.0f, 100.0f, 0.0f, 0.2f, 0.0f);
    a->m_fTargetFrequency = 1234.0f;
    const auto makeSidechain = [] {
        // The array form of new needs the matching deleter, since shared_ptr<float> would
        // otherwise call plain delete. The trailing parentheses zero the buffer, so the 0.25 at
        // index 7 can reach b only through the copy.
        return std::shared_ptr<float>(new float[FilterState::kSidechainLength](), std::default_delete<float[]>());
    };
    a->m_pSidechain = makeSidechain();
    b->m_pSidechain = makeSidechain();
    a->m_pSidechain.get()[7] = 0.25f;
    *b = *a;
    // After the assignment the smoother pointers are the same objects, so advancing one model
    // moves the other's values too. The sidechain has its contents copied into the buffer b
    // already had, and the two pointers stay different.
    EXPECT_EQ(b->m_pFrequencySmoother, a->m_pFrequencySmoother);
    EXPECT_EQ(b->m_pLFOSmoother, a->m_pLFOSmoother);
    EXPECT_EQ(b->m_fTargetFrequency, 1234.0f);
    EXPECT_EQ(b->m_pSidechain.get()[7], 0.25f);
    EXPECT_NE(b->m_pSidechain, a->m_pSidechain);
}

// Counts its designs and records the frequency each was made from.
class CountingModel : public FilterState
{
public:
    void UpdateCoefficients() override
    {
        ++m_uDesigns;
        // A design may run before any smoothers exist; it then records 0 rather than following a
        // null pointer.
        m_fDesigned = m_pFrequencySmoother ? m_pFrequencySmoother->m_current : 0.0f;
    }
    // Does nothing but advance, so a design counted during a block was set off by
    // AdvanceSmoothers.
    void Process(uint32_t uFrames, float*) override { AdvanceSmoothers(uFrames); }
    void ComputeBiquad(double*, float, float, float, float, float) const override {}
    uint32_t m_uDesigns = 0;
    float m_fDesigned = 0.0f;
};

TEST(FilterState, DesignsOnlyWhileAValueMoves)
{
    CountingModel m;
    m.SetType(0, 48000.0f);
    m.SetParameters(48000.0f, 1000.0f, 0.0f, 1.0f, 0.0f);
    std::vector<float> x(50, 0.0f);
    m.Process(50, x.data());
    const uint32_t uSettled = m.m_uDesigns;
    for (int i = 0; i < 20; ++i)
        m.Process(50, x.data());
    EXPECT_EQ(m.m_uDesigns, uSettled);

    // A glide designs on every block until it arrives.
    m.m_pFrequencySmoother->SetTarget(2000.0f);
    m.Process(50, x.data());
    EXPECT_EQ(m.m_uDesigns, uSettled + 1);
    // Equality with the value after the block shows that the design follows the advance. One made
    // beforehand would have recorded the value from before the glide's steps.
    EXPECT_EQ(m.m_fDesigned, m.m_pFrequencySmoother->m_current);

    // A value snapped without a design is still picked up by the next block.
    m.Reset();
    // After Reset the target is taken over at once, so the smoother is already at rest when the
    // block begins. Checking only for movement within the block would miss the jump from the old
    // frequency to 300.
    m.m_pFrequencySmoother->SetTarget(300.0f);
    m.Process(50, x.data());
    EXPECT_EQ(m.m_fDesigned, 300.0f);
    const uint32_t uAfterSnap = m.m_uDesigns;
    m.Process(50, x.data());
    EXPECT_EQ(m.m_uDesigns, uAfterSnap);
}

// The smoothers of two models advance side by side; each must end where its
// own Advance takes it: glides either way, one stuck an ulp short of its
// target (it never arrives in float), one reaching the flush range, settled
// ones, and the snap cleared on all.
TEST(FilterState, SmoothersAdvanceAsEachOnItsOwn)
{
    using Unsigned = FilterState::UnsignedSmoother;
    using Signed = FilterState::SignedSmoother;
    RBJFilter a, b;
    for (RBJFilter* m : {&a, &b})
    {
        m->SetType(5, 48000.0f);
        m->SetParameters(48000.0f, 1000.0f, 3.0f, 2.0f, 0.5f);
    }
    // The snap flag is cleared by hand because no block has run yet; with it set, SetTarget would
    // jump straight to 4000 and there would be no glide to compare. The LFO target is written
    // directly instead, which leaves its flag set for the first advance to clear.
    a.m_pFrequencySmoother->m_bSnap = false;
    a.m_pFrequencySmoother->SetTarget(4000.0f);
    a.m_pGainSmoother->m_bSnap = false;
    a.m_pGainSmoother->SetTarget(-12.0f);
    a.m_pLFOSmoother->m_target = 0.75f;
    // One ulp below 1000 is about 6.1e-5 away. Times k that is roughly 1.3e-7, far under half an
    // ulp, so adding the step rounds back to the same value and the smoother stays put.
    b.m_pFrequencySmoother->m_current = std::nextafter(1000.0f, 0.0f);
    b.m_pQSmoother->m_bSnap = false;
    b.m_pQSmoother->SetTarget(0.0f);
    b.m_pQSmoother->m_current = 1e-36f;
    b.m_pResonanceSmoother->m_bSnap = false;
    b.m_pResonanceSmoother->SetTarget(0.9f);
    b.m_pGainSmoother->m_current = -2e-38f;
    b.m_pGainSmoother->m_target = 0.0f;
    // The tuple holds copies of the smoothers, not the shared pointers, so the shadows can be
    // advanced without touching the model. The order has to match the std::get indices in
    // expectSame.
    const auto shadow = [](const RBJFilter& m) {
        return std::make_tuple(*m.m_pFrequencySmoother, *m.m_pQSmoother, *m.m_pResonanceSmoother, *m.m_pGainSmoother,
                               *m.m_pLFOSmoother);
    };
    auto sa = shadow(a), sb = shadow(b);
    const auto expectSame = [](const std::tuple<Unsigned, Unsigned, Unsigned, Signed, Unsigned>& s, const RBJFilter& m) {
        const auto same = [](const auto& x, const auto& y) {
            // Compares bits, since a float comparison would take -0 and +0 as equal. The snap flag
            // is checked on the model's own smoother.
            EXPECT_EQ(std::memcmp(&x.m_current, &y.m_current, sizeof(float)), 0) << x.m_current << " " << y.m_current;
            EXPECT_FALSE(y.m_bSnap);
        };
        same(std::get<0>(s), *m.m_pFrequencySmoother);
        same(std::get<1>(s), *m.m_pQSmoother);
        same(std::get<2>(s), *m.m_pResonanceSmoother);
        same(std::get<3>(s), *m.m_pGainSmoother);
        same(std::get<4>(s), *m.m_pLFOSmoother);
    };
    std::vector<float> xa(50, 0.25f), xb(50, -0.25f);
    for (uint32_t n : {1u, 50u, 13u, 50u, 50u, 50u})
    {
        SCOPED_TRACE(n);
        std::apply([n](auto&... s) { (s.Advance(n), ...); }, sa);
        std::apply([n](auto&... s) { (s.Advance(n), ...); }, sb);
        RBJFilter::ProcessPair(a, xa.data(), b, xb.data(), n);
        expectSame(sa, a);
        expectSame(sb, b);
    }
    // One model alone takes the same steps.
    std::apply([](auto&... s) { (s.Advance(50), ...); }, sa);
    a.Process(50, xa.data());
    expectSame(sa, a);
}

// Models stepped together where a model's smoothers may equal those of the
// one before it (the two channels of a node): equal ones follow the same
// lanes, and a smoother an ulp apart, or with another target, its own.
TEST(FilterState, ModelsSteppedTogetherEndAsEachOnItsOwn)
{
    RBJFilter m[4];
    for (RBJFilter& r : m)
    {
        r.SetType(5, 48000.0f);
        r.SetParameters(48000.0f, 1000.0f, 3.0f, 2.0f, 0.5f);
        r.m_pFrequencySmoother->m_bSnap = false;
        r.m_pGainSmoother->m_bSnap = false;
        r.m_pLFOSmoother->m_bSnap = false;
        // The first SetParameters placed the current values while the smoothers still snapped.
        // With the flags down, this second call sets targets only, so frequency and gain glide
        // while Q and resonance remain settled.
        r.SetParameters(48000.0f, 4000.0f, -6.0f, 2.0f, 0.5f);
        r.m_pLFOSmoother->SetTarget(0.75f);
    }
    // Models 0 and 1 are now identical, 2 differs from 1 by an ulp in frequency, and 3 differs
    // from 2 only in its LFO target. Each neighbouring pair thus covers another case: everything
    // shared, the current value apart, the target apart.
    for (uint32_t i : {2u, 3u})
        m[i].m_pFrequencySmoother->m_current = std::nextafter(1000.0f, 0.0f);
    m[3].m_pLFOSmoother->SetTarget(0.5f);
    const auto values = [](const RBJFilter& r) {
        return std::make_tuple(*r.m_pFrequencySmoother, *r.m_pQSmoother, *r.m_pResonanceSmoother, *r.m_pGainSmoother,
                               *r.m_pLFOSmoother);
    };
    decltype(values(m[0])) shadow[4] = {values(m[0]), values(m[1]), values(m[2]), values(m[3])};
    FilterState* models[4] = {&m[0], &m[1], &m[2], &m[3]};
    for (uint32_t n : {1u, 50u, 13u, 50u})
    {
        SCOPED_TRACE(n);
        FilterState::StepSmoothersOf(models, 4, n);
        for (uint32_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            std::apply([n](auto&... s) { (s.Advance(n), ...); }, shadow[i]);
            const auto same = [](const auto& x, const auto& y) {
                EXPECT_EQ(std::memcmp(&x.m_current, &y.m_current, sizeof(float)), 0) << x.m_current << " " << y.m_current;
                EXPECT_FALSE(y.m_bSnap);
            };
            std::apply([&](const auto&... x) { std::apply([&](const auto&... y) { (same(x, y), ...); }, values(m[i])); },
                       shadow[i]);
        }
    }
}

TEST(FilterState, NoneFilterPassesThrough)
{
    NoneFilter n;
    double c[6];
    n.ComputeBiquad(c, 44100.0f, 100.0f, 0.0f, 1.0f, 0.0f);
    // The order is b0, b1, b2, a0, a1, a2, so this is y = x.
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
}

// The response each model reports is its recursion without the non-linear
// parts: a small impulse through the model matches it.
TEST(FilterModels, ImpulseMatchesReportedTransferFunction)
{
    // Types 0 to 5 are shaped by Q and the later ones by resonance, so the unused one is left at
    // 0. Type 9 appears twice, the second time with resonance 0.
    const struct { uint32_t uType; float fRate, fFrequency, fGain, fQ, fResonance; } kCases[] = {
        {0, 44100, 1000, 0, 0.7f, 0}, {1, 48000, 300, 0, 4, 0}, {2, 96000, 2000, 0, 2, 0},
        {3, 44100, 200, 6, 6, 0}, {4, 44100, 5000, -9, 12, 0}, {5, 48000, 800, 12, 3, 0},
        {6, 44100, 1000, 0, 0, 0.7f}, {7, 48000, 500, 0, 0, 0.9f}, {8, 96000, 3000, 0, 0, 0.5f},
        {9, 44100, 1500, 0, 0, 0.6f}, {9, 48000, 300, 0, 0, 0}, {10, 44100, 2000, 0, 0, 0.5f},
        {11, 48000, 700, 0, 0, 0.3f}, {12, 44100, 1200, 0, 0, 0.8f}, {13, 44100, 800, 0, 0, 0.5f},
        {14, 44100, 1000, 0, 0, 0.5f}, {15, 48000, 3000, 0, 0, 0.9f}, {16, 96000, 500, 0, 0, 0.2f},
        {17, 44100, 1000, 0, 0, 0.5f}, {18, 48000, 4000, 0, 0, 0.8f}, {19, 44100, 600, 0, 0, 0.3f},
        {20, 44100, 2500, 0, 0, 0.6f}, {21, 44100, 5000, 3, 0, 0.7f}, {22, 48000, 12000, -6, 0, 0.4f},
    };
    // Small enough for the non-linear parts to vanish: a cubic term at 1e-3 is only 1e-6 of the
    // signal. The output is divided by the same amplitude before it is compared.
    const double kAmplitude = 1e-3;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.uType << " at " << c.fRate);
        std::unique_ptr<FilterState> m = MakeConfigured(c.uType, c.fRate, c.fFrequency, c.fGain, c.fQ, c.fResonance);
        std::vector<float> x(4000, 0.0f);
        x[0] = float(kAmplitude);
        RunChunked(*m, x);
        const TransferFunction tf =
            m->GetTransferFunction(c.fRate, c.fFrequency, c.fGain, c.fQ, c.fResonance);
        const std::vector<double> h = ImpulseResponse(tf, x.size());
        double dPeak = 0.0;
        for (double v : h)
            dPeak = std::max(dPeak, std::fabs(v));
        // The tolerance below scales with the peak, so an all-zero response would make the
        // comparison meaningless.
        ASSERT_GT(dPeak, 0.0);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(x[i] / kAmplitude, h[i], 2e-5 * dPeak) << "sample " << i;
    }
}

TEST(FilterModels, MaximumFrequenciesAt44100)
{
    // Types 6 and 8 stop at about 3483 Hz, 10 and 12 at 12388 Hz, 13 at 4273 Hz and 14 at 12449
    // Hz. Where bValid is false, dMax is a filler and is never read.
    const struct { uint32_t uType; bool bValid; double dMax; } kCases[] = {
        {0, false, 0}, {5, false, 0}, {6, true, 44100 * 0.5 / 6.33}, {8, true, 44100 * 0.5 / 6.33},
        {9, false, 0}, {10, true, 44100 * 0.5 / 1.78}, {12, true, 44100 * 0.5 / 1.78},
        {13, true, 44100 * 0.5 / 5.16}, {14, true, 44100 * 0.2823}, {17, false, 0}, {20, false, 0},
        {21, true, 20000}, {22, true, 20000},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.uType);
        const checked_value<float> v = MakeModel(c.uType)->GetMaxFrequency(44100.0f);
        EXPECT_EQ(v.IsValid(), c.bValid);
        if (c.bValid)
        {
            EXPECT_NEAR(v.Get(), c.dMax, 1e-2);
        }
    }
}

TEST(RBJFilter, ShelfSlopeFromQ)
{
    // The four values lie on one line, 0.1 + 0.9 * (Q - 1) / 23. Q = 12 gives 0.1 + 0.9 * 11 / 23
    // = 0.5304, and Q = 0.2 gives 0.0687, so the slope is not held at 0.1 below Q = 1.
    EXPECT_DOUBLE_EQ(RBJFilter::ShelfSlope(1.0), 0.1);
    EXPECT_DOUBLE_EQ(RBJFilter::ShelfSlope(24.0), 1.0);
    EXPECT_NEAR(RBJFilter::ShelfSlope(12.0), 0.5304, 1e-4);
    EXPECT_NEAR(RBJFilter::ShelfSlope(0.2), 0.0687, 1e-4);
}

TEST(RBJFilter, ZeroFrequencyOrQFreezesCoefficients)
{
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        std::unique_ptr<FilterState> a = MakeConfigured(0, 44100.0f, 1000.0f, 0.0f, 0.7f, 0.0f);
        std::unique_ptr<FilterState> b = MakeConfigured(0, 44100.0f, 1000.0f, 0.0f, 0.7f, 0.0f);
        // Snapped, so a zero reaches the smoother's current value at once.
        b->Reset();
        if (i == 0)
            b->SetParameters(44100.0f, 0.0f, 0.0f, 0.7f, 0.0f);
        else
            b->SetParameters(44100.0f, 1000.0f, 0.0f, 0.0f, 0.0f);
        std::vector<float> x(200, 0.0f), y;
        x[0] = 1.0f;
        y = x;
        a->Process(50, x.data());
        b->Process(50, y.data());
        // Exact equality is wanted: b must go on with the very coefficients it had, so its output
        // cannot differ from that of a, which never saw the zero.
        for (size_t j = 0; j < 50; ++j)
            ASSERT_EQ(x[j], y[j]);
    }
}

TEST(SynthFilter, ResonanceSetsDamping)
{
    SynthFilter f;
    f.m_uType = 6;
    // g is about 0.1435 here. The damping falls from 1 at resonance 0 to 0.01 at resonance 1,
    // which takes a2 from 0.8565 to 0.9986.
    const double g = 1000.0 * 6.33 / 44100.0;
    TransferFunction t0 = f.GetTransferFunction(44100.0f, 1000.0f, 0.0f, 0.0f, 0.0f);
    TransferFunction t1 = f.GetTransferFunction(44100.0f, 1000.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(t0.m_Coefficients[5], 1.0 - 1.0 * g, 1e-12);
    EXPECT_NEAR(t1.m_Coefficients[5], 1.0 - 0.01 * g, 1e-9);
    // Above the limit the cutoff is held there (g = 0.5).
    TransferFunction tMax = f.GetTransferFunction(44100.0f, 20000.0f, 0.0f, 0.0f, 0.0f);
    // The first coefficient is g squared. At the limit of 44100 * 0.5 / 6.33 Hz g is 0.5, hence
    // 0.25; an unlimited 20000 Hz would give g near 2.87.
    EXPECT_DOUBLE_EQ(tMax.m_Coefficients[0], 0.25);
}

TEST(SynthFilter, TinyOutputsFlushToZero)
{
    for (uint32_t uType : {6u, 7u, 8u, 10u, 13u, 14u, 17u, 22u})
    {
        SCOPED_TRACE(uType);
        std::unique_ptr<FilterState> m = MakeConfigured(uType, 44100.0f, 1000.0f, 0.0f, 1.0f, 0.0f);
        std::vector<float> x(50, 1e-30f);
        m->Process(50, x.data());
        for (float v : x)
            ASSERT_TRUE(v == 0.0f || std::fabs(v) >= FLT_MIN);
        std::vector<float> y(50, 0.0f);
        // The impulse itself is a normal float, about 8.5 times FLT_MIN, but filtering it can lead
        // into the subnormal range. Such outputs must come out as exact zeros.
        y[0] = 1e-37f;
        m->Process(50, y.data());
        for (float v : y)
            ASSERT_TRUE(v == 0.0f || std::fabs(v) >= FLT_MIN) << v;
    }
}

TEST(MoogFilter, ResonanceZeroIsTheFourPoleCascadeAndInputIsClamped)
{
    MoogFilter m;
    m.m_uType = 9;
    const TransferFunction tf = m.GetTransferFunction(44100.0f, 2000.0f, 0.0f, 0.0f, 0.0f);
    // With p = (k + 1) / 2 each pole has gain 1 at DC. At 2000 Hz c is about 0.0907, k about
    // -0.6866 and p about 0.1567. The expected values are the expansions of p^4 (1 + z^-1)^4 and
    // (1 + k z^-1)^4, six numerator terms followed by six denominator terms; the fifth-order ones
    // are zero.
    const double c = 2.0 * 2000.0 / 44100.0, k = 3.6 * c - 1.6 * c * c - 1.0, p = (k + 1.0) / 2.0;
    const double l = p * p * p * p;
    const double kExpected[12] = {l, 4 * l, 6 * l, 4 * l, l, 0, 1, 4 * k, 6 * k * k, 4 * k * k * k, k * k * k * k, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(tf.m_Coefficients[i], kExpected[i], 1e-12) << i;

    std::unique_ptr<FilterState> a = MakeConfigured(9, 44100.0f, 800.0f, 0.0f, 0.0f, 0.5f);
    std::unique_ptr<FilterState> b = MakeConfigured(9, 44100.0f, 800.0f, 0.0f, 0.0f, 0.5f);
    // Inputs of 2 and 1 can give identical output in both models only if the input is limited to 1
    // or less before it reaches the filter state.
    std::vector<float> x(500, 2.0f), y(500, 1.0f);
    RunChunked(*a, x);
    RunChunked(*b, y);
    EXPECT_EQ(x, y);
}

TEST(ChamberlinFilter, DampingAndTuningLimits)
{
    ChamberlinFilter f;
    f.m_uType = 14;
    // g is about 0.1424, which puts a2 at 0.9302 for resonance 0 and at 0.9886 for resonance 1.
    // The second coefficient is g squared, so the tuning limit shows up there as 2.4025, where a g
    // of 2 would give 4.
    const double g = 2.0 * std::sin(M_PI * 1000.0 / 44100.0);
    // a2 = 1 - q g: q is 0.49 at resonance 0, 0.08 at resonance 1.
    EXPECT_NEAR(f.GetTransferFunction(44100.0f, 1000.0f, 0, 0, 0.0f).m_Coefficients[5], 1.0 - 0.49 * g, 1e-9);
    EXPECT_NEAR(f.GetTransferFunction(44100.0f, 1000.0f, 0, 0, 1.0f).m_Coefficients[5], 1.0 - 0.08 * g, 1e-9);
    // At and above half the rate the tuning stops at 1.55, not 2.
    EXPECT_NEAR(f.GetTransferFunction(44100.0f, 30000.0f, 0, 0, 0.0f).m_Coefficients[1], 1.55 * 1.55, 1e-12);
}

TEST(SaturatedFilter, DampingLimits)
{
    SaturatedFilter f;
    f.m_uType = 17;
    auto damping = [&](float fFrequency, float fResonance) {
        // a2 = 2 (D g - 1)^2 with g = 2 sin(pi a').
        const TransferFunction tf = f.GetTransferFunction(44100.0f, fFrequency, 0, 0, fResonance);
        // Solves a2 for D. The frequency ratio is capped at 0.5 and then halved, so g never
        // exceeds 2 sin(pi / 4). At 1000 Hz and resonance 0, g is 0.0712, D is 0.6625 and a2 comes
        // to about 1.816. Taking the positive root relies on D g staying below 1.
        const double a = std::min(fFrequency / 44100.0, 0.5) / 2.0, g = 2.0 * std::sin(M_PI * a);
        return (1.0 - std::sqrt(tf.m_Coefficients[5] / 2.0)) / g;
    };
    EXPECT_NEAR(damping(1000.0f, 0.0f), 2.0 * (1.0 - std::pow(0.2, 0.25)), 1e-9);
    EXPECT_NEAR(damping(1000.0f, 1.0f), 0.0, 1e-9);
    // Above half the rate the model runs as at half the rate.
    const TransferFunction a = f.GetTransferFunction(44100.0f, 22050.0f, 0, 0, 0.3f);
    const TransferFunction b = f.GetTransferFunction(44100.0f, 40000.0f, 0, 0, 0.3f);
    EXPECT_EQ(a.m_Coefficients, b.m_Coefficients);
}

TEST(RBJFilter, TypeChangeKeepsTheSectionState)
{
    std::unique_ptr<FilterState> m = MakeConfigured(0, 44100.0f, 800.0f, 0.0f, 0.7f, 0.0f);
    DSP::BiquadCoefficients lp, hp;
    lp.SetLowPass(44100.0, 800.0, 0.7f);
    hp.SetHighPass(44100.0, 800.0, 0.7f);
    // The reference is a plain biquad that lives through the whole test. It gets new coefficients
    // at the same sample at which the model changes type, so its memory carries over.
    DSP::IIRFilter reference(2, lp.GetData(), 1, 1);
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(100);
    for (float& v : x)
        v = d(rng);
    std::vector<float> y = x;
    m->Process(50, x.data());
    reference.ProcessInPlace(50, y.data());
    // Switching in mid-signal is the point of the test: sections that started again from zero
    // would part from the reference in the second half.
    m->SetType(1, 44100.0f);
    reference.SetCoefficients(hp.GetData(), true);
    m->Process(50, x.data() + 50);
    reference.ProcessInPlace(50, y.data() + 50);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(x[i], y[i]);
}
