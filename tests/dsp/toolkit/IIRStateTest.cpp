/*
 * Checks the IPP-style double IIR state and its functions: creation, normalisation, tap and delay
 * line replacement, and filtering by block and by sample. Make and MakeBiquads turn a list of taps
 * into an owned state, which the tests then run and whose m_Taps and m_DelayLine they read
 * directly. Small cases use values that are exact in binary and compare with EXPECT_EQ. The broad
 * case compares block filtering with sample filtering bit for bit, and both with a plain
 * direct-form model within a tolerance.
 */
#include "dsp/toolkit/IIRState.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Lets a unique_ptr release the state through the library's own free function, so a failed ASSERT
// that leaves the test early does not leak it.
struct StateDeleter
{
    void operator()(IPP::IIRState_Double* p) const { IPP::IIRFree_Double(p); }
};
using StatePtr = std::unique_ptr<IPP::IIRState_Double, StateDeleter>;

StatePtr Make(const std::vector<double>& taps, uint32_t uOrder)
{
    // Starting from null matters: an init that refuses its arguments leaves p alone, and the
    // caller then gets an empty pointer. The last argument is the delay line, where null means
    // zeros.
    IPP::IIRState_Double* p = nullptr;
    IPP::IIRInit_Double(&p, taps.data(), uOrder, nullptr);
    return StatePtr(p);
}

StatePtr MakeBiquads(const std::vector<double>& taps)
{
    IPP::IIRState_Double* p = nullptr;
    // The section count comes from the length, so taps must hold whole groups of six; twelve
    // values make two sections.
    IPP::IIRInitBiquad_Double(&p, taps.data(), uint32_t(taps.size() / 6), nullptr);
    return StatePtr(p);
}

std::vector<double> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(gen);
    return x;
}

// Direct form I, one section of order N (a0 = 1 assumed).
std::vector<double> DirectForm1(const std::vector<double>& taps, uint32_t N, const std::vector<double>& x)
{
    std::vector<double> y(x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        double acc = 0.0;
        // The limit i <= n treats samples before the start as zero and keeps n - i from wrapping
        // round, as it is unsigned.
        for (uint32_t i = 0; i <= N && i <= n; ++i)
            acc += taps[i] * x[n - i];
        for (uint32_t i = 1; i <= N && i <= n; ++i)
            acc -= taps[N + 1 + i] * y[n - i];
        y[n] = acc;
    }
    return y;
}

} // namespace

TEST(IIRState, InitNormalisesByA0)
{
    auto p = Make({1, 0, 0, 2, 0, 0}, 2);
    ASSERT_TRUE(p);
    // With a0 = 2 the b0 of 1 becomes 0.5, so an input of 3 gives 1.5.
    EXPECT_EQ(p->m_Taps, (std::vector<double>{0.5, 0, 0, 1, 0, 0}));
    EXPECT_EQ(IPP::IIROne_Double(p.get(), 3.0), 1.5);

    // Each section of a cascade by its own a0.
    auto q = MakeBiquads({2, 0, 0, 1, 0, 0, 4, 8, 0, 4, 2, 0});
    EXPECT_EQ(q->m_Taps, (std::vector<double>{2, 0, 0, 1, 0, 0, 1, 2, 0, 1, 0.5, 0}));
    // Two delay values per biquad, hence four for two sections.
    EXPECT_EQ(q->m_DelayLine.size(), 4u);
}

TEST(IIRState, ZeroA0SectionIsKeptUndivided)
{
    auto p = MakeBiquads({1, 0, 0, 0, 0, 0, 4, 0, 0, 4, 0, 0});
    EXPECT_EQ(p->m_Taps, (std::vector<double>{1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}));
    // The first section passes 2 on although its a0 is 0, because filtering does not read a0; the
    // second has become an identity by its division by 4.
    EXPECT_EQ(IPP::IIROne_Double(p.get(), 2.0), 2.0);
}

TEST(IIRState, FirstOrderImpulse)
{
    // With a1 = -0.5 each output is half the one before it. Powers of two are exact in double, so
    // no tolerance is needed.
    auto p = Make({1, 0, 1, -0.5}, 1);
    const double expected[] = {1, 0.5, 0.25, 0.125};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(IPP::IIROne_Double(p.get(), n == 0 ? 1.0 : 0.0), expected[n]);
}

TEST(IIRState, SetTapsCopiesUnchangedAndFilteringIgnoresA0)
{
    auto p = Make({1, 0, 1, -0.5}, 1);
    const double taps[] = {2, 0, 2, -0.5};
    // Unlike init, this call does not divide by a0. The impulse therefore gives 2 and then 0.5 * 2
    // = 1; with division it would give 1 and 0.25.
    IPP::IIRSetTaps_Double(p.get(), taps);
    EXPECT_EQ(p->m_Taps, (std::vector<double>{2, 0, 2, -0.5}));
    EXPECT_EQ(IPP::IIROne_Double(p.get(), 1.0), 2.0);
    EXPECT_EQ(IPP::IIROne_Double(p.get(), 0.0), 1.0);
}

TEST(IIRState, NullArgumentsDoNothing)
{
    IPP::IIRState_Double* p = nullptr;
    const double taps[] = {1, 0, 1, 0};
    // Null taps, order 0, zero sections and a null destination are each refused, and p must still
    // be null after all four calls.
    IPP::IIRInit_Double(&p, nullptr, 1, nullptr);
    IPP::IIRInit_Double(&p, taps, 0, nullptr);
    IPP::IIRInitBiquad_Double(&p, taps, 0, nullptr);
    IPP::IIRInit_Double(nullptr, taps, 1, nullptr);
    EXPECT_EQ(p, nullptr);
    IPP::IIRSetTaps_Double(nullptr, taps);
    IPP::IIRSetDelayLine_Double(nullptr, nullptr);
    IPP::IIRFree_Double(nullptr);
}

TEST(IIRState, DelayLineGivenClearedAndCarried)
{
    const double delay[] = {0.25, -0.5};
    IPP::IIRState_Double* raw = nullptr;
    const double taps[] = {1, 1, 1, 1, 0, 0};
    // A delay line of two values, one per order, sets the starting state: the first output is 1 *
    // 1 + 0.25.
    IPP::IIRInit_Double(&raw, taps, 2, delay);
    StatePtr p(raw);
    EXPECT_EQ(IPP::IIROne_Double(p.get(), 1.0), 1.25); // b0 x + s0
    // Null clears the line, and an array is copied in as it stands. The sample filtered above had
    // changed the state, so the zeros prove a real write.
    IPP::IIRSetDelayLine_Double(p.get(), nullptr);
    EXPECT_EQ(p->m_DelayLine, (std::vector<double>{0, 0}));
    IPP::IIRSetDelayLine_Double(p.get(), delay);
    EXPECT_EQ(p->m_DelayLine, (std::vector<double>{0.25, -0.5}));
}

TEST(IIRState, EveryShapeMatchesDirectFormReference)
{
    // Stable sections of orders 1 to 3; cascades compared section by section.
    const std::vector<double> order1 = {0.3, -0.2, 1, -0.9};
    const std::vector<double> bq1 = {0.2, 0.4, 0.2, 1, -0.5, 0.3};
    const std::vector<double> bq2 = {1.0, -1.8, 0.9, 1, -1.6, 0.7};
    const std::vector<double> bq3 = {0.5, 0.1, -0.3, 1, 0.2, 0.1};
    const std::vector<double> order3 = {0.1, 0.3, 0.3, 0.1, 1, -0.5, 0.3, -0.1};
    struct Case
    {
        const char* sName;
        uint32_t uOrder;
        std::vector<std::vector<double>> sections;
    } cases[] = {
        {"order1", 1, {order1}},
        {"order2", 2, {bq1}},
        {"two biquads", 2, {bq1, bq2}},
        {"three biquads", 2, {bq1, bq2, bq3}},
        {"order3", 3, {order3}},
    };
    const auto x = Noise(5000, 7);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sName);
        std::vector<double> taps, ref = x;
        for (const auto& s : c.sections)
        {
            taps.insert(taps.end(), s.begin(), s.end());
            ref = DirectForm1(s, c.uOrder, ref);
        }
        // A single section goes through the general init and several go through the biquad init.
        // Two equal states are made because block and sample filtering each advance their own.
        auto p = c.sections.size() == 1 ? Make(taps, c.uOrder) : MakeBiquads(taps);
        auto q = c.sections.size() == 1 ? Make(taps, c.uOrder) : MakeBiquads(taps);
        // Block form in uneven pieces against the per-sample form.
        std::vector<double> block = x;
        size_t uDone = 0;
        // These add up to more than 5000 on purpose: after 4750 samples std::min cuts the last
        // piece from 1000 to 250.
        for (size_t uPiece : {1, 64, 512, 4096, 77, 1000})
        {
            const size_t n = std::min(uPiece, x.size() - uDone);
            IPP::IIRInPlace_Double(uint32_t(n), block.data() + uDone, p.get());
            uDone += n;
        }
        ASSERT_EQ(uDone, x.size());
        for (size_t n = 0; n < x.size(); ++n)
        {
            const double y = IPP::IIROne_Double(q.get(), x[n]);
            // Block and sample forms must agree to the last bit. The model adds its terms in
            // another order, so it gets a tolerance of 1e-12.
            ASSERT_EQ(block[n], y) << n;
            ASSERT_NEAR(y, ref[n], 1e-12) << n;
        }
    }
}

TEST(IIRState, IdentityCoefficients)
{
    // Filled with fives so that an element the function fails to write is visible.
    double c[6] = {5, 5, 5, 5, 5, 5};
    DSP::SetIdentityCoefficients(c, 2);
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
    double d[4] = {5, 5, 5, 5};
    DSP::SetIdentityCoefficients(d, 1);
    EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{1, 0, 1, 0}));
    // d[1] holds 0 from the call before, so a stray leading 1 written for order 0 would show.
    DSP::SetIdentityCoefficients(d + 1, 0); // order 0: nothing
    EXPECT_EQ(d[1], 0.0);
}
