/*
 * Checks a partitioned convolver by comparing its output with references computed in other ways: a
 * direct time-domain sum in double, scaled and delayed copies of the input, or a second convolver
 * fed the same signal. Helpers build seeded noise and impulses and push a signal through Process
 * block by block, so the convolver's running state carries from one call to the next. An impulse
 * is loaded with SetImpulse, or prepared apart and brought in with SwapImpulse, before the blocks
 * are run. The global allocation functions are replaced for the whole binary, which lets an
 * AllocationCounter show that loading, swapping and processing take no heap memory.
 */
#include "dsp/toolkit/PartConvNoLock.h"

#include "dsp/toolkit/TestPools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <vector>

// Counting replacements of the global allocation functions: they forward to
// malloc and free and count only on a thread where an AllocationCounter is
// alive, so the other tests of this binary are not affected.
namespace {
// Number of counters alive on this thread. It is a depth rather than a flag, so that closing an
// inner counter does not stop an outer one from counting.
thread_local size_t t_uCounters = 0;
// Running total shared by all counters nested on this thread. It stays readable until the next
// outermost counter sets it back to zero.
thread_local size_t t_uAllocations = 0;

// Common body of both operator new forms. The count goes up before malloc is tried, so a request
// that then fails is counted as well.
void* CountedAllocate(std::size_t uSize)
{
    if (t_uCounters)
        ++t_uAllocations;
    // A request for 0 bytes is raised to 1, because malloc(0) may return null while operator new
    // must return a non-null pointer.
    if (void* p = std::malloc(uSize ? uSize : 1))
        return p;
    // Plain operator new reports failure by throwing; callers do not test for null.
    throw std::bad_alloc();
}
} // namespace

// New and delete have to be replaced together: blocks that come from malloc here must go back
// through free.
void* operator new(std::size_t uSize) { return CountedAllocate(uSize); }
void* operator new[](std::size_t uSize) { return CountedAllocate(uSize); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms ignore the size, since free needs the pointer alone.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace TestSupport {
AllocationCounter::AllocationCounter()
{
    // The post-increment makes the test true for the outermost counter alone. A counter opened
    // inside another one continues the total, so if the outer has seen 3 allocations the inner
    // reads 3 at once.
    if (!t_uCounters++)
        t_uAllocations = 0;
}
AllocationCounter::~AllocationCounter() { --t_uCounters; }
size_t AllocationCounter::GetCount() const { return t_uAllocations; }
} // namespace TestSupport

namespace {

using DSP::PartConvNoLock;

// The same count and seed give the same samples, so a test can build its input once and reuse it
// against several convolvers. Values lie between -1 and 1.
std::vector<float> Noise(size_t uCount, unsigned uSeed)
{
    std::mt19937 rng(uSeed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(uCount);
    for (float& x : v)
        x = dist(rng);
    return v;
}

// An impulse of unit L1 norm.
std::vector<float> Impulse(uint32_t uLength, unsigned uSeed)
{
    // Dividing by the sum of magnitudes bounds the output: with input samples within -1 and 1, no
    // output exceeds about 1 in magnitude, whatever the length. One absolute tolerance such as
    // 1e-5 therefore suits 1 tap as well as 44100. A single tap becomes 1 or -1.
    std::vector<float> h = Noise(uLength, uSeed);
    double dSum = 0.0;
    for (float x : h)
        dSum += std::fabs(x);
    for (float& x : h)
        x = static_cast<float>(x / dSum);
    return h;
}

// Time-domain convolution in double, the first x.size() outputs.
std::vector<double> DirectConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    // Reference that shares no code with the convolver. Its cost grows with x.size() times
    // h.size(), so callers compute it once and reuse it where they can.
    std::vector<double> y(x.size(), 0.0);
    std::vector<double> hd(h.begin(), h.end());
    for (size_t t = 0; t < x.size(); ++t) {
        // The input before sample 0 counts as silence. With 3 taps, y[1] uses two of them,
        // h[0]*x[1] + h[1]*x[0]; without the limit t - k would wrap below zero.
        const size_t uTaps = std::min(hd.size(), t + 1);
        double dSum = 0.0;
        for (size_t k = 0; k < uTaps; ++k)
            dSum += hd[k] * x[t - k];
        y[t] = dSum;
    }
    return y;
}

// Runs a single-channel, single-filter convolver over x in blocks.
std::vector<float> RunBlocks(PartConvNoLock& conv, const std::vector<float>& x, uint32_t uBlock)
{
    // Does not reset the convolver, so two calls in a row act as one continuous stream. uBlock
    // must not be 0, or the loop would not advance.
    std::vector<float> y(x.size());
    for (size_t o = 0; o < x.size(); o += uBlock) {
        // The last block takes what is left: 6000 samples in blocks of 256 give 23 full blocks and
        // one of 112.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(uBlock, x.size() - o));
        const float* pIn = x.data() + o;
        float* pOut = y.data() + o;
        // Process expects an array of channel pointers; with one channel the address of a single
        // pointer serves as that array.
        conv.Process(n, &pIn, &pOut);
    }
    return y;
}

// Largest absolute difference over the samples of y; ref must hold at least as many values.
double MaxError(const std::vector<float>& y, const std::vector<double>& ref)
{
    double dMax = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
        dMax = std::max(dMax, std::fabs(y[i] - ref[i]));
    return dMax;
}

// Runs 12 convolvers, three order ranges by four block sizes, against one reference per impulse
// length. The lengths lie below, at and above a 64-sample partition, and the blocks go from one
// sample to more than the largest partition.
TEST(PartConvNoLock, MatchesDirectConvolution)
{
    // 300 with orders 7-9 is the one layout of levels without a tail.
    const uint32_t lengths[] = {1, 63, 64, 300, 1000, 44100};
    const uint32_t blocks[] = {1, 64, 1000, 4096};
    const std::pair<uint32_t, uint32_t> orders[] = {{6, 9}, {7, 9}, {10, 10}};
    for (uint32_t L : lengths) {
        const std::vector<float> h = Impulse(L, L);
        // The input is 4096 samples longer than the impulse, so the full set of taps is in use for
        // the later part of the output.
        const std::vector<float> x = Noise(L + 4 * 1024, 7 + L);
        const std::vector<double> ref = DirectConvolution(x, h);
        for (const auto& ord : orders)
            for (uint32_t uBlock : blocks) {
                SCOPED_TRACE(testing::Message() << "L " << L << " orders " << ord.first << "-" << ord.second
                                                << " block " << uBlock);
                // A new convolver for each combination keeps the history of one run out of the
                // next.
                PartConvNoLock conv(L, 1, 1, ord.first, ord.second, nullptr, nullptr, false);
                const float* p = h.data();
                conv.SetImpulse(L, &p, false, false);
                EXPECT_LT(MaxError(RunBlocks(conv, x, uBlock), ref), 1e-5);
            }
    }
}

TEST(PartConvNoLock, Layouts)
{
    // The orders are exponents of two: 7 to 9 allows partitions of 128, 256 and 512. The sizes add
    // up to at least L, so 1000 taps take 128 + 128 + 256 + 512 = 1024. In these rows uLevels
    // equals the number of different sizes, and uTails the number of partitions of the largest
    // allowed size after the very first partition.
    struct Case {
        uint32_t uMin, uMax, L;
        std::vector<uint32_t> sizes;
        uint32_t uLevels, uTails;
    } cases[] = {
        {7, 9, 2048, {128, 128, 256, 512, 512, 512}, 3, 3},
        {7, 9, 300, {128, 128, 256}, 2, 0},
        {7, 9, 1000, {128, 128, 256, 512}, 3, 1},
        {7, 9, 128, {128}, 1, 0},
        {10, 10, 1024, {1024}, 1, 0},
        {10, 10, 3000, {1024, 1024, 1024}, 1, 2},
        // Orders given the wrong way round are clamped to one order.
        {9, 7, 1000, {128, 128, 128, 128, 128, 128, 128, 128}, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uMin << "-" << c.uMax << " L " << c.L);
        PartConvNoLock conv(c.L, 1, 1, c.uMin, c.uMax, nullptr, nullptr, false);
        // An impulse of zeros is enough, because the layout follows from the length and the orders
        // and not from the coefficients.
        std::vector<float> h(c.L, 0.0f);
        const float* p = h.data();
        conv.SetImpulse(c.L, &p, false, false);
        EXPECT_EQ(conv.GetPartitionSizes(), c.sizes);
        EXPECT_EQ(conv.GetLevelCount(), c.uLevels);
        EXPECT_EQ(conv.GetTailCount(), c.uTails);
    }
}

TEST(PartConvNoLock, NewConvolverPassesThroughEveryChannelAndFilter)
{
    const uint32_t I = 2, F = 3, n = 300;
    // SetImpulse is deliberately absent: straight after construction the convolver must behave as
    // a unit impulse, even though it has room for 4096 taps.
    PartConvNoLock conv(4096, I, F, 6, 9, nullptr, nullptr, false);
    std::vector<std::vector<float>> bufs(I * F);
    std::vector<float> x[I] = {Noise(n, 1), Noise(n, 2)};
    std::vector<float*> rows[F];
    for (uint32_t f = 0; f < F; ++f)
        for (uint32_t c = 0; c < I; ++c) {
            // Processing in place overwrites the input, so every filter gets its own copy of each
            // channel. The channels hold different noise, which makes swapped channels show up.
            bufs[f * I + c] = x[c];
            rows[f].push_back(bufs[f * I + c].data());
        }
    float* const* ppp[F] = {rows[0].data(), rows[1].data(), rows[2].data()};
    // Pointers are indexed by filter, then channel. Input and output are compared at the same
    // index afterwards, so the pass-through must add no latency, and 300 frames do not end on a
    // multiple of 64.
    conv.ProcessInPlace(n, ppp);
    for (uint32_t f = 0; f < F; ++f)
        for (uint32_t c = 0; c < I; ++c)
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_NEAR(bufs[f * I + c][i], x[c][i], 1e-6) << f << " " << c << " " << i;
}

TEST(PartConvNoLock, GainAndDelays)
{
    struct Case {
        uint32_t uMin, uMax, uDelay;
        float fGain;
    } cases[] = {{7, 9, 0, -0.5f}, {7, 9, 1000, 1.0f}, {7, 9, 900, 1.0f}, {10, 10, 2500, 0.25f}};
    const uint32_t blocks[] = {1, 37, 128, 4096};
    for (const Case& c : cases)
        for (uint32_t uBlock : blocks) {
            SCOPED_TRACE(testing::Message() << "delay " << c.uDelay << " block " << uBlock);
            std::vector<float> h(c.uDelay + 1, 0.0f);
            // With a single non-zero tap the output is the input scaled and shifted. By the sizes
            // in Layouts, 1001 taps at orders 7 to 9 are split at 0, 128, 256 and 512, so tap 1000
            // sits at offset 488 of the fourth partition. A partition placed wrongly in time would
            // shift the whole signal.
            h[c.uDelay] = c.fGain;
            PartConvNoLock conv(h.size(), 1, 1, c.uMin, c.uMax, nullptr, nullptr, false);
            const float* p = h.data();
            conv.SetImpulse(static_cast<uint32_t>(h.size()), &p, false, false);
            const std::vector<float> x = Noise(9000, 3);
            const std::vector<float> y = RunBlocks(conv, x, uBlock);
            double dErr = 0.0;
            // Until the delay has passed the expected output is silence; the test on t also keeps
            // t - uDelay from wrapping.
            for (size_t t = 0; t < x.size(); ++t)
                dErr = std::max(dErr, std::fabs(y[t] - (t >= c.uDelay ? c.fGain * x[t - c.uDelay] : 0.0)));
            EXPECT_LT(dErr, 1e-5);
        }
}

TEST(PartConvNoLock, IrregularBlocksAndSeveralChannels)
{
    // Two inputs, two filters, host blocks of changing size; every output
    // row against its own direct convolution.
    const uint32_t I = 2, F = 2, L = 3000, N = 12000;
    const std::vector<float> h[F] = {Impulse(L, 11), Impulse(L, 12)};
    const std::vector<float> x[I] = {Noise(N, 13), Noise(N, 14)};
    PartConvNoLock conv(L, I, F, 6, 8, nullptr, nullptr, false);
    const float* ph[F] = {h[0].data(), h[1].data()};
    conv.SetImpulse(L, ph, false, false);

    std::vector<float> y[F][I];
    for (auto& row : y)
        for (auto& v : row)
            v.assign(N, 0.0f);
    // The pattern adds up to 2700 frames, which is 12 more than a multiple of 64. Each round thus
    // starts at another place relative to the smallest partition, and 2000 frames span several of
    // the largest, 256.
    const uint32_t pattern[] = {1, 500, 63, 64, 65, 2000, 7};
    size_t o = 0;
    for (size_t i = 0; o < N; ++i) {
        // Cuts the last block so that the stream ends exactly at N.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(pattern[i % 7], N - o));
        const float* in[I] = {x[0].data() + o, x[1].data() + o};
        float* out[F][I] = {{y[0][0].data() + o, y[0][1].data() + o}, {y[1][0].data() + o, y[1][1].data() + o}};
        // Both filters read the same two input rows, while each writes two output rows of its own.
        const float* const* ppIn[F] = {in, in};
        float* const* ppOut[F] = {out[0], out[1]};
        conv.Process(n, ppIn, ppOut);
        o += n;
    }
    for (uint32_t f = 0; f < F; ++f)
        for (uint32_t c = 0; c < I; ++c) {
            SCOPED_TRACE(testing::Message() << "filter " << f << " channel " << c);
            EXPECT_LT(MaxError(y[f][c], DirectConvolution(x[c], h[f])), 1e-5);
        }
}

TEST(PartConvNoLock, KeepStateAndReset)
{
    const uint32_t L = 1500;
    const std::vector<float> h = Impulse(L, 21);
    const std::vector<float> x = Noise(8000, 22);
    const float* p = h.data();
    PartConvNoLock whole(L, 1, 1, 6, 9, nullptr, nullptr, false);
    whole.SetImpulse(L, &p, false, false);
    const std::vector<float> ref = RunBlocks(whole, x, 100);

    // The same length with keep-state: nothing is lost mid-stream.
    PartConvNoLock conv(L, 1, 1, 6, 9, nullptr, nullptr, false);
    conv.SetImpulse(L, &p, false, false);
    // The cut at 3000 is a multiple of the block size 100, so the two halves see the same block
    // boundaries as the uninterrupted run.
    std::vector<float> first(x.begin(), x.begin() + 3000), second(x.begin() + 3000, x.end());
    std::vector<float> y = RunBlocks(conv, first, 100);
    conv.SetImpulse(L, &p, true, false);
    const std::vector<float> y2 = RunBlocks(conv, second, 100);
    y.insert(y.end(), y2.begin(), y2.end());
    // Exact equality, not a tolerance: reloading the same impulse with keep-state must leave the
    // arithmetic itself unchanged.
    EXPECT_EQ(y, ref);

    // Without keep-state (or with a new length) the state is cleared: the
    // output equals a fresh convolver's.
    for (uint32_t uLength : {L, L - 1}) {
        SCOPED_TRACE(uLength);
        // The first round uses the same length with keep-state off, the second a new length with
        // keep-state on. Both must clear the history, because state can be kept only when the
        // length stays the same.
        conv.SetImpulse(uLength, &p, uLength != L, false);
        PartConvNoLock fresh(L, 1, 1, 6, 9, nullptr, nullptr, false);
        fresh.SetImpulse(uLength, &p, false, false);
        // The used convolver has just processed other samples, so any history left over would make
        // it differ from the fresh one.
        EXPECT_EQ(RunBlocks(conv, second, 100), RunBlocks(fresh, second, 100));
    }

    // Zero frames do nothing.
    float fSample = 5.0f;
    const float* pIn = &fSample;
    float* pOut = &fSample;
    conv.Process(0, &pIn, &pOut);
    EXPECT_EQ(fSample, 5.0f);
}

TEST(PartConvNoLock, ProcessingPathNeverAllocates)
{
    const uint32_t L = 5000;
    const std::vector<float> h = Impulse(L, 31), h2 = Impulse(L - 1000, 32);
    const std::vector<float> x = Noise(4096, 33);
    std::vector<float> y(x.size());
    // The pools are declared before the convolver that points to them and are therefore destroyed
    // after it.
    TestSupport::MemoryPool memory;
    TestSupport::FFTPool fft;
    // Construction may allocate and comes before the counter. It is given the largest length used
    // inside the counted scope, so the impulses loaded there need no new arrays.
    PartConvNoLock conv(L, 1, 1, 6, 9, &memory, &fft, true);
    PartConvNoLock privateConv(L, 1, 1, 6, 9, nullptr, nullptr, false);
    {
        TestSupport::AllocationCounter counter;
        const float* p = h.data();
        // Three ways of loading are counted: the full length, a shorter one, and the same shorter
        // length again with keep-state.
        conv.SetImpulse(L, &p, false, true);
        const float* p2 = h2.data();
        conv.SetImpulse(L - 1000, &p2, false, true);
        conv.SetImpulse(L - 1000, &p2, true, true);
        // The second convolver has no pools, so processing must be free of allocations with
        // private memory too.
        for (PartConvNoLock* pConv : {&conv, &privateConv})
            for (uint32_t uBlock : {1u, 64u, 1000u, 4096u}) {
                const float* pIn = x.data();
                float* pOut = y.data();
                pConv->Process(uBlock, &pIn, &pOut);
            }
        conv.Reset();
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    // Nothing fell back to the heap, every slice taken while processing was given back, and each
    // FFT set-up asked for had been prepared beforehand.
    EXPECT_EQ(memory.Pool().GetHeapAllocationCount(), 0u);
    EXPECT_EQ(memory.GetUsedBytes(), 0u);
    EXPECT_EQ(fft.Pool().GetMissCount(), 0u);

    // The counter itself sees allocations: a longer impulse than the
    // construction maximum lays out new arrays.
    const std::vector<float> longer = Impulse(3 * L, 34);
    TestSupport::AllocationCounter counter;
    const float* p = longer.data();
    conv.SetImpulse(3 * L, &p, false, true);
    EXPECT_GT(counter.GetCount(), 0u);
}

// Runs a one-input, two-filter convolver over x in blocks; both outputs
// side by side.
std::vector<float> RunTwoFilters(PartConvNoLock& conv, const std::vector<float>& x, uint32_t uBlock)
{
    // The first half holds filter 0 and the second half filter 1, each x.size() samples long.
    std::vector<float> y(2 * x.size());
    for (size_t o = 0; o < x.size(); o += uBlock) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(uBlock, x.size() - o));
        const float* in[1] = {x.data() + o};
        float* out[2][1] = {{y.data() + o}, {y.data() + x.size() + o}};
        const float* const* ppIn[2] = {in, in};
        float* const* ppOut[2] = {out[0], out[1]};
        conv.Process(n, ppIn, ppOut);
    }
    return y;
}

// A set prepared off the processing thread and swapped in gives what
// SetImpulse gives: the same length keeps the running state, another length
// starts afresh; the swap allocates nothing and hands the replaced set back.
TEST(PartConvNoLock, PreparedImpulsesSwapInLikeSetImpulse)
{
    const uint32_t L = 2500, N = 9000;
    const std::vector<float> h[2] = {Impulse(L, 51), Impulse(L, 52)};
    const float* ph[2] = {h[0].data(), h[1].data()};
    const std::vector<float> x = Noise(N, 53);
    const std::vector<float> first(x.begin(), x.begin() + 4000), second(x.begin() + 4000, x.end());
    TestSupport::MemoryPool memory;
    TestSupport::FFTPool fft;

    PartConvNoLock whole(L, 1, 2, 6, 9, &memory, &fft, true);
    whole.SetImpulse(L, ph, false, true);
    const std::vector<float> ref = RunTwoFilters(whole, x, 100);

    PartConvNoLock conv(L, 1, 2, 6, 9, &memory, &fft, true);
    PartConvNoLock::PreparedImpulse a, b;
    // Both sets are prepared before the first swap, while the convolver still holds its initial
    // impulse; preparing does not depend on what is loaded.
    conv.PrepareImpulse(L, ph, a);
    conv.PrepareImpulse(L, ph, b);
    EXPECT_EQ(a.GetLength(), L);
    {
        TestSupport::AllocationCounter counter;
        // Keep-state is requested, but the length goes from 1 to 2500, so this swap starts afresh.
        // The swap exchanges contents, and a then holds the replaced set.
        ASSERT_TRUE(conv.SwapImpulse(a, true));
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    EXPECT_EQ(a.GetLength(), 1u); // the unit impulse it started with
    EXPECT_EQ(conv.GetPartitionSizes(), whole.GetPartitionSizes());
    std::vector<float> y = RunTwoFilters(conv, first, 100);
    {
        TestSupport::AllocationCounter counter;
        ASSERT_TRUE(conv.SwapImpulse(b, true)); // same length: mid-stream
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    const std::vector<float> y2 = RunTwoFilters(conv, second, 100);
    for (size_t f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        // Joins each filter's two parts in time order. Filter 1 takes samples 4000 to 7999 of y
        // and 5000 to 9999 of y2, to be compared with 9000 to 17999 of ref.
        std::vector<float> joined(y.begin() + f * first.size(), y.begin() + (f + 1) * first.size());
        joined.insert(joined.end(), y2.begin() + f * second.size(), y2.begin() + (f + 1) * second.size());
        EXPECT_EQ(joined, std::vector<float>(ref.begin() + f * N, ref.begin() + (f + 1) * N));
    }

    // Another length, or no keep-state: a fresh convolver's output.
    for (uint32_t uLength : {L - 700, L - 700, 3u}) {
        SCOPED_TRACE(uLength);
        // After the swap this object owns the replaced set, which is destroyed at the end of the
        // round, outside the counted scope.
        PartConvNoLock::PreparedImpulse prepared;
        conv.PrepareImpulse(uLength, ph, prepared);
        {
            TestSupport::AllocationCounter counter;
            ASSERT_TRUE(conv.SwapImpulse(prepared, false));
            EXPECT_EQ(counter.GetCount(), 0u);
        }
        PartConvNoLock fresh(L, 1, 2, 6, 9, nullptr, nullptr, false);
        fresh.SetImpulse(uLength, ph, false, false);
        EXPECT_EQ(conv.GetTailCount(), fresh.GetTailCount());
        EXPECT_EQ(RunTwoFilters(conv, second, 64), RunTwoFilters(fresh, second, 64));
    }

    // A set prepared for no convolver, or for another shape, is refused.
    PartConvNoLock other(L, 1, 2, 7, 9, nullptr, nullptr, false);
    PartConvNoLock::PreparedImpulse empty, otherShape;
    other.PrepareImpulse(L, ph, otherShape);
    conv.Reset();
    // Output from a cleared state, kept as the reference for showing that refused swaps leave the
    // loaded impulse alone.
    const std::vector<float> before = RunTwoFilters(conv, second, 64);
    conv.Reset();
    EXPECT_FALSE(conv.SwapImpulse(empty, false));
    EXPECT_FALSE(conv.SwapImpulse(otherShape, false));
    // A refused set stays with the caller unchanged.
    EXPECT_EQ(otherShape.GetLength(), L);
    conv.Reset();
    EXPECT_EQ(RunTwoFilters(conv, second, 64), before);
    EXPECT_EQ(memory.GetUsedBytes(), 0u);
}

TEST(PartConvNoLock, PoolsGiveTheSameResult)
{
    const uint32_t L = 2500;
    const std::vector<float> h = Impulse(L, 41);
    const std::vector<float> x = Noise(6000, 42);
    const float* p = h.data();
    PartConvNoLock plain(L, 1, 1, 6, 9, nullptr, nullptr, false);
    plain.SetImpulse(L, &p, false, false);
    const std::vector<float> ref = RunBlocks(plain, x, 256);

    TestSupport::MemoryPool memory;
    TestSupport::FFTPool fft;
    // Pools given, but set-ups prepared privately (use-pools cleared at
    // construction) and impulses loaded either way.
    for (bool bUsePools : {true, false}) {
        SCOPED_TRACE(bUsePools);
        PartConvNoLock conv(L, 1, 1, 6, 9, &memory, &fft, bUsePools);
        // The flag here is the opposite of the one given at construction, so each round mixes
        // pooled and private set-ups. The result must still equal the run without pools bit for
        // bit.
        conv.SetImpulse(L, &p, false, !bUsePools);
        EXPECT_EQ(RunBlocks(conv, x, 256), ref);
    }
}

} // namespace
