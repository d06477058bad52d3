/*
 * Checks the IPP-style float multirate filter, which raises the rate by L, filters, and lowers it
 * by M. One iteration reads M inputs and writes L outputs, and the buffer sizes and offsets here
 * follow from that. Reference computes the same result the slow way, and the tests compare it with
 * whole runs, split runs and runs in place. The other tests look into the state: how taps are
 * arranged per phase, when states share them, what a reset keeps, and how the phase arguments move
 * the starting point.
 */
#include "dsp/toolkit/MRFState.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct MRFDeleter
{
    void operator()(IPP::MRFState_Float* p) const { IPP::MRFFree_Float(p); }
};
using MRFPtr = std::unique_ptr<IPP::MRFState_Float, MRFDeleter>;

MRFPtr Make(uint32_t L, uint32_t M, const std::vector<float>& taps)
{
    IPP::MRFState_Float* p = nullptr;
    // The two zeros are the phase arguments, so filtering starts at the first input. The tap array
    // may be a temporary of the caller, as the tests pass one.
    IPP::MRFInit_Float(&p, L, M, taps.data(), uint32_t(taps.size()), 0, 0);
    return MRFPtr(p);
}

std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(gen);
    return x;
}

// Zero-stuff by L, filter, keep every M-th sample.
std::vector<double> Reference(uint32_t L, uint32_t M, const std::vector<float>& h, const std::vector<float>& x,
                              size_t uOutputs)
{
    std::vector<double> y(uOutputs);
    for (size_t k = 0; k < uOutputs; ++k)
    {
        // Output k lies at position k * M of the zero-stuffed signal, and only multiples of L hold
        // an input there. With L = 2, M = 1 and k = 3, tap 1 meets x[1] and tap 3 meets x[0].
        const int64_t n = int64_t(k) * M;
        double acc = 0.0;
        for (size_t j = 0; j < h.size(); ++j)
        {
            const int64_t m = n - int64_t(j);
            // The test for m >= 0 has to come first: -2 is also a multiple of 2, and its cast to
            // size_t would give a huge index.
            if (m >= 0 && m % L == 0 && size_t(m / L) < x.size())
                acc += double(h[j]) * x[size_t(m / L)];
        }
        y[k] = acc;
    }
    return y;
}

} // namespace

TEST(MRFState, PhaseFiltersAndSmallExample)
{
    auto p = Make(2, 1, {1, 2, 3, 4});
    ASSERT_TRUE(p);
    // With L = 2 the taps split into 1, 3 and 2, 4. Each phase is stored reversed behind a zero,
    // giving 0, 3, 1 and 0, 4, 2.
    EXPECT_EQ(p->m_PhaseFilters, (std::vector<float>{0, 3, 1, 0, 4, 2}));
    EXPECT_EQ(p->m_History.size(), 2u);
    const float in[3] = {1, 0, 0};
    float out[6];
    // Three iterations give six outputs, and an impulse reads the taps back in order.
    IPP::MRF_Float(in, out, 3, p.get());
    EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(IPP::MRFGetBufferSize_Float(4, 2, 1), 1u);
}

// States of the same taps and factor read one set of coefficients; taps
// that differ in one value, or another factor, get their own.
TEST(MRFState, SameTapsShareTheirCoefficients)
{
    auto a = Make(2, 1, {1, 2, 3, 4});
    // Only the down factor differs from a, and it plays no part in the arrangement of the taps, so
    // the storage is shared.
    auto b = Make(2, 3, {1, 2, 3, 4});
    auto c = Make(2, 1, {1, 2, 3, 5});
    auto d = Make(4, 1, {1, 2, 3, 4});
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->m_PhaseFilters.data(), b->m_PhaseFilters.data());
    EXPECT_EQ(a->m_Transposed.data(), b->m_Transposed.data());
    EXPECT_EQ(c->m_PhaseFilters, (std::vector<float>{0, 3, 1, 0, 5, 2}));
    EXPECT_EQ(d->m_PhaseFilters, (std::vector<float>{0, 1, 0, 2, 0, 3, 0, 4}));
    // Checked last, so that making c and d is shown not to have altered what a and b read.
    EXPECT_EQ(a->m_PhaseFilters, (std::vector<float>{0, 3, 1, 0, 4, 2}));
}

TEST(MRFState, MatchesZeroStuffFilterDecimateAcrossBlocks)
{
    struct Case
    {
        uint32_t L, M, T;
    } cases[] = {{1, 1, 5},  {2, 1, 4},  {2, 1, 31},  {1, 2, 16},   {3, 2, 25},  {2, 3, 24},
                 {4, 1, 64}, {1, 4, 7},  {8, 1, 256}, {1, 8, 260}, {4, 1, 216}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.L << "/" << c.M << " taps " << c.T);
        const auto h = Noise(c.T, c.T);
        const uint32_t uIterations = 1500;
        const auto x = Noise(size_t(uIterations) * c.M, 3);
        const auto ref = Reference(c.L, c.M, h, x, size_t(uIterations) * c.L);
        auto p = Make(c.L, c.M, h);
        auto q = Make(c.L, c.M, h);
        std::vector<float> out(ref.size()), inPlace(x);
        // The buffer must hold the larger side: with L = 8 and M = 1, 1500 inputs become 12000
        // outputs. The zeros added here lie past the inputs that are read.
        inPlace.resize(std::max(x.size(), ref.size()));
        uint32_t uDone = 0;
        // The first four pieces cover 580 iterations, and std::min cuts the last from 1000 to 920.
        for (uint32_t uPiece : {1u, 64u, 512u, 3u, 1000u})
        {
            const uint32_t n = std::min(uPiece, uIterations - uDone);
            IPP::MRF_Float(x.data() + size_t(uDone) * c.M, out.data() + size_t(uDone) * c.L, n, p.get());
            uDone += n;
        }
        ASSERT_EQ(uDone, uIterations);
        for (size_t k = 0; k < ref.size(); ++k)
            ASSERT_NEAR(out[k], ref[k], 1e-5) << k;
        // In place: the same outputs as into a separate array. And an
        // interpolator's small blocks (filtered from a copy of the whole
        // block) give the bits of one large block.
        auto r = Make(c.L, c.M, h);
        std::vector<float> separate(ref.size());
        IPP::MRF_Float(x.data(), separate.data(), uIterations, r.get());
        IPP::MRF_Float(inPlace.data(), inPlace.data(), uIterations, q.get());
        for (size_t k = 0; k < ref.size(); ++k) {
            ASSERT_EQ(inPlace[k], separate[k]) << k;
            // Bit equality between split and whole runs is asked only of pure interpolators. The
            // other shapes are held to the tolerance above.
            if (c.M == 1 && c.L > 1) {
                ASSERT_EQ(out[k], separate[k]) << k;
            }
        }
    }
}

TEST(MRFState, ResetKeepsFactorsAndFiltersAndClearsHistory)
{
    auto p = Make(2, 1, {1, 2, 3, 4});
    const float in[2] = {5, 6};
    float out[4];
    IPP::MRF_Float(in, out, 2, p.get());
    IPP::MRFState_Float* raw = p.get();
    const float other[3] = {9, 9, 9};
    // With a state already there, the new factors and taps are ignored and the state object stays
    // the same, so p still owns it.
    IPP::MRFReset_Float(&raw, 3, 5, other, 3, 0, 0);
    EXPECT_EQ(raw, p.get());
    EXPECT_EQ(p->m_uUp, 2u);
    EXPECT_EQ(p->m_uDown, 1u);
    EXPECT_EQ(p->m_PhaseFilters, (std::vector<float>{0, 3, 1, 0, 4, 2}));
    const float impulse[3] = {1, 0, 0};
    float y[6];
    // Had the 5 and 6 stayed in the history, they would be mixed into the impulse response.
    IPP::MRF_Float(impulse, y, 3, p.get());
    EXPECT_EQ(std::vector<float>(y, y + 6), (std::vector<float>{1, 2, 3, 4, 0, 0}));

    // Without a state it creates one.
    IPP::MRFState_Float* fresh = nullptr;
    // Here reset allocates, so the caller has to free the state. A null address, as in the last
    // call, is ignored.
    IPP::MRFReset_Float(&fresh, 2, 1, other, 3, 0, 0);
    ASSERT_NE(fresh, nullptr);
    IPP::MRFFree_Float(fresh);
    IPP::MRFReset_Float(nullptr, 2, 1, other, 3, 0, 0);
}

TEST(MRFState, PhasesSetTheStartingPoint)
{
    IPP::MRFState_Float* raw = nullptr;
    const float taps[4] = {1, 2, 3, 4};
    IPP::MRFInit_Float(&raw, 2, 1, taps, 4, 0, 3);
    MRFPtr p(raw);
    // The start is the last argument minus the one before it, split by L = 2: 3 = 1 * 2 + 1, so
    // index 1 and phase 1.
    EXPECT_EQ(p->m_nPhase, 1);
    EXPECT_EQ(p->m_nIndex, 1);
    // A phase before the block start reads only cleared history, safely.
    IPP::MRFReset_Float(&raw, 2, 1, taps, 4, 5, 0);
    EXPECT_EQ(p->m_nPhase, 1);
    // -5 = -3 * 2 + 1: the division rounds down, which keeps the phase from going negative.
    EXPECT_EQ(p->m_nIndex, -3);
    const float in[4] = {1, 0, 0, 0};
    float out[8];
    IPP::MRF_Float(in, out, 4, p.get());
    // Output k sits at input position (k - 5) / 2.
    EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float>{0, 0, 0, 0, 0, 1, 2, 3}));
}
