/*
 * Checks that one combined call over two filters, or over two chains of two filters, gives exactly
 * the samples that separate ProcessBlock calls give. Each test builds a second set of filters from
 * the same coefficients, feeds both sets the same noise in place and changes the coefficients of
 * both before the same block. The filters carry state from block to block, so a change made at
 * different positions, or calls made in another order, would make the outputs differ for reasons
 * that have nothing to do with the combined call.
 */
#include "dsp/toolkit/SmoothIIRFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using DSP::SmoothIIRFilter;

namespace {

// The same seed gives the same samples within a run. The tests take a different seed for each of
// their two signals, so that output written to the wrong one shows up.
std::vector<double> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v)
        x = dist(gen);
    return v;
}

std::vector<double> HighPass(double dHz)
{
    // c ends with the function, so its six values are copied out. The order is b0, b1, b2, a0, a1,
    // a2, which is why {1, 0, 0, 1, 0, 0} below is an identity.
    DSP::BiquadCoefficients c;
    c.SetHighPass(48000.0f, dHz, 0.79);
    return std::vector<double>(c.GetData(), c.GetData() + 6);
}

std::vector<double> LowPass(double dHz)
{
    DSP::BiquadCoefficients c;
    c.SetLowPass(48000.0f, dHz, 0.79);
    return std::vector<double>(c.GetData(), c.GetData() + 6);
}

TEST(SmoothIIRFilterPair, EqualsTwoSeparateBlocks)
{
    // Pairs settled and gliding, with an identity, with two sections (which
    // the pair leaves to the single path), changed halfway through: the
    // pair's samples are the two single filters' samples, bit for bit.
    const std::vector<double> twoSections = [] {
        std::vector<double> c = LowPass(3000.0), h = HighPass(200.0);
        c.insert(c.end(), h.begin(), h.end());
        return c;
    }();
    struct Case {
        const char* pName;
        std::vector<double> a, b, aThen, bThen;
        uint32_t uSections;
    };
    // The second row hands filter A the set it already has while B really changes. The third moves
    // A away from the identity while B moves to it.
    const Case cases[] = {
        {"both change", HighPass(80.0), LowPass(10000.0), HighPass(300.0), LowPass(2000.0), 1},
        {"one changes", HighPass(80.0), HighPass(120.0), HighPass(80.0), HighPass(900.0), 1},
        {"identity", {1, 0, 0, 1, 0, 0}, LowPass(5000.0), LowPass(700.0), {1, 0, 0, 1, 0, 0}, 1},
        {"two sections", twoSections, twoSections, twoSections, twoSections, 2},
    };
    for (const Case& c : cases)
        for (uint32_t uBlock : {1u, 16u, 64u, 333u}) {
            SCOPED_TRACE(testing::Message() << c.pName << ", block " << uBlock);
            SmoothIIRFilter a(2, c.a.data(), c.uSections, 48000.0f), b(2, c.b.data(), c.uSections, 48000.0f);
            SmoothIIRFilter a2(2, c.a.data(), c.uSections, 48000.0f), b2(2, c.b.data(), c.uSections, 48000.0f);
            std::vector<double> xa = Noise(12000, 1), xb = Noise(12000, 2);
            // The copies are taken before the loop because both paths overwrite their input.
            std::vector<double> ya = xa, yb = xb;
            for (size_t pos = 0; pos < xa.size(); pos += uBlock) {
                // The change falls on the last block start at or before sample 3000: with blocks
                // of 64, 3000 % 64 is 56, so it comes at 2944. Without the rounding, pos would
                // skip 3000 for some sizes and no change would happen.
                if (pos == 3000 - 3000 % uBlock) {
                    a.SetCoefficients(c.aThen.data());
                    a2.SetCoefficients(c.aThen.data());
                    b.SetCoefficients(c.bThen.data());
                    b2.SetCoefficients(c.bThen.data());
                }
                // The last block may be short: 36 blocks of 333 cover 11988 samples and leave 12.
                const uint32_t n = uint32_t(std::min<size_t>(uBlock, xa.size() - pos));
                SmoothIIRFilter::ProcessBlockPair(a, xa.data() + pos, b, xb.data() + pos, n);
                a2.ProcessBlock(n, ya.data() + pos);
                b2.ProcessBlock(n, yb.data() + pos);
            }
            EXPECT_EQ(xa, ya);
            EXPECT_EQ(xb, yb);
        }
}

TEST(SmoothIIRFilterPair, ChainEqualsTheFiltersInTurn)
{
    // A high-pass then a low-pass on each of two signals, as the delay's
    // post filters run: settled, one of them gliding, one an identity; a
    // NaN in A leaves B alone. Bit for bit the four filters one by one.
    const std::vector<double> identity = {1, 0, 0, 1, 0, 0};
    struct Case {
        const char* pName;
        std::vector<double> a1Then, b2Then;
    };
    // The two sets of the settled row equal those the filters are built with. a2 and b1 keep their
    // first set in every row, so a gliding filter comes first in chain A and second in chain B.
    const Case cases[] = {
        {"settled", HighPass(80.0), LowPass(10000.0)},
        {"gliding", HighPass(400.0), LowPass(3000.0)},
        {"identity", HighPass(80.0), identity},
    };
    for (const Case& c : cases)
        for (uint32_t uBlock : {1u, 7u, 64u, 333u, 512u, 4096u}) {
            SCOPED_TRACE(testing::Message() << c.pName << ", block " << uBlock);
            const std::vector<double> h = HighPass(80.0), l = LowPass(10000.0);
            SmoothIIRFilter a1(2, h.data(), 1, 48000.0f), a2(2, l.data(), 1, 48000.0f);
            SmoothIIRFilter b1(2, h.data(), 1, 48000.0f), b2(2, l.data(), 1, 48000.0f);
            SmoothIIRFilter ra1(2, h.data(), 1, 48000.0f), ra2(2, l.data(), 1, 48000.0f);
            SmoothIIRFilter rb1(2, h.data(), 1, 48000.0f), rb2(2, l.data(), 1, 48000.0f);
            std::vector<double> xa = Noise(12000, 3), xb = Noise(12000, 4);
            // Placed before ya is copied, so both paths meet the NaN at the same sample.
            xa[7000] = std::numeric_limits<double>::quiet_NaN();
            std::vector<double> ya = xa, yb = xb;
            for (size_t pos = 0; pos < xa.size(); pos += uBlock) {
                // A block of 4096 is longer than 3000, so here the change comes at position 0,
                // before any audio has run.
                if (pos == 3000 - 3000 % uBlock) {
                    a1.SetCoefficients(c.a1Then.data());
                    ra1.SetCoefficients(c.a1Then.data());
                    b2.SetCoefficients(c.b2Then.data());
                    rb2.SetCoefficients(c.b2Then.data());
                }
                const uint32_t n = uint32_t(std::min<size_t>(uBlock, xa.size() - pos));
                SmoothIIRFilter::ProcessBlockChainPair(a1, a2, xa.data() + pos, b1, b2, xb.data() + pos, n);
                ra1.ProcessBlock(n, ya.data() + pos);
                ra2.ProcessBlock(n, ya.data() + pos);
                rb1.ProcessBlock(n, yb.data() + pos);
                rb2.ProcessBlock(n, yb.data() + pos);
            }
            ASSERT_TRUE(std::isnan(xa[7000]));
            // The comparison of A is split at the NaN, because NaN is unequal even to itself. From
            // 7000 on, the two paths need only agree on which samples are NaN.
            for (size_t i = 0; i < 7000; ++i)
                ASSERT_EQ(xa[i], ya[i]) << i;
            for (size_t i = 7000; i < xa.size(); ++i)
                ASSERT_EQ(std::isnan(xa[i]), std::isnan(ya[i])) << i;
            EXPECT_EQ(xb, yb);
        }
}

} // namespace
