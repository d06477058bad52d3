/*
 * Drives BlockBuffer, which regroups host blocks of varying length into blocks of a fixed size and
 * so delays the audio by that size minus one. A host block is one Begin, Next until it returns
 * false, and one End; in between the caller processes the blocks handed out, in place or into
 * separate outputs. A recursive element carries its state from block to block, so its output
 * equals the delayed reference only if the samples pass once and in order. Further tests cover the
 * translation of marks, undelivered blocks, resets, reserved sizes and heap use.
 */
#include "dsp/toolkit/BlockBuffer.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Mark = checked_value<unsigned>;

// Writing m_val directly leaves m_bValid false, so the mark carries a position without being
// valid. The tests use this to see that positions are passed on even then.
Mark Invalid(unsigned uPosition = 0) {
    Mark mark;
    mark.m_val = uPosition;
    return mark;
}

// A stateful element, y[n] = x[n] + 0.5 y[n - 1] per channel, so that blocks
// handed out of order or twice show in the output.
struct Leaky {
    float m_fState[2] = {0.0f, 0.0f};
    // Each input sample is read before its output is written, so pIn and pOut may be the same. An
    // impulse of 1 gives 1, 0.5, 0.25 and so on, also across calls, because the last output is
    // kept per channel.
    void Process(uint32_t c, uint32_t n, const float* pIn, float* pOut) {
        float s = m_fState[c];
        for (uint32_t i = 0; i < n; ++i)
            pOut[i] = s = pIn[i] + 0.5f * s;
        m_fState[c] = s;
    }
};

// Whole numbers from -50 to 50 shifted by the seed. 37 and 101 share no factor, so the pattern
// repeats only after 101 samples and a block that slips by a few samples shows. For seed 2.5 the
// first value is 27 - 50 + 2.5 = -20.5.
std::vector<float> Signal(size_t n, float fSeed) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = float((i * 37 + size_t(fSeed * 11)) % 101) - 50.0f + fSeed;
    return x;
}

// The element run over the whole signal at once, delayed by uDelay.
std::vector<float> Reference(const std::vector<float>& x, uint32_t c, uint32_t uDelay) {
    // A fresh element, so the reference starts from silence. The last uDelay results fall off the
    // end and the first uDelay samples stay zero, as the host receives them.
    Leaky element;
    std::vector<float> y(x.size());
    element.Process(c, uint32_t(x.size()), x.data(), y.data());
    std::vector<float> delayed(x.size(), 0.0f);
    for (size_t i = uDelay; i < x.size(); ++i)
        delayed[i] = y[i - uDelay];
    return delayed;
}

// Drives a two-channel buffer the way the element runtime does: in place on
// the host's channels, or into separate host outputs.
struct Harness {
    DSP::BlockBuffer m_Buffer{2, 2};
    Leaky m_Element;
    bool m_bInPlace;
    uint32_t m_uBlocksLastCall = 0;

    // The reserved size and the block size in use are separate: SetBlockSize can later choose a
    // smaller one without touching the reservation.
    Harness(uint32_t uBlockSize, bool bInPlace, uint32_t uMaxFrames = 4096) : m_bInPlace(bInPlace) {
        m_Buffer.Reserve(uMaxFrames, uBlockSize);
        m_Buffer.SetBlockSize(uBlockSize);
    }

    // One host block; in and out hold uFrames samples per channel.
    void Call(uint32_t uFrames, float* const* ppIn, float* const* ppOut, bool bDeliver = true) {
        // A null output list selects in-place work: results then replace the host's input. The
        // element likewise writes to pIn instead of pOut.
        m_Buffer.Begin(uFrames, ppIn, m_bInPlace ? nullptr : ppOut, Invalid(), Invalid());
        uint32_t n = 0;
        float* pIn[2];
        float* pOut[2];
        Mark first, second;
        m_uBlocksLastCall = 0;
        while (m_Buffer.Next(n, pIn, m_bInPlace ? nullptr : pOut, first, second)) {
            ++m_uBlocksLastCall;
            for (uint32_t c = 0; c < 2; ++c) {
                // A channel whose host pointer was null comes back as null and is skipped, leaving
                // its element state as it was.
                if (pIn[c])
                    m_Element.Process(c, n, pIn[c], m_bInPlace ? pIn[c] : pOut[c]);
            }
        }
        m_Buffer.End(bDeliver);
    }

    // Runs whole signals through host blocks cycling through uBlocks.
    void Run(const std::vector<float>* pX, std::vector<float>* pY, const std::vector<uint32_t>& blocks) {
        // pX and pY each point at two channels of equal length. The list of blocks must not be
        // empty and needs a nonzero entry, or uPos would never advance. {64, 3} gives 64, 3, 64, 3
        // and so on, the last block cut to what is left.
        const size_t uTotal = pX[0].size();
        pY[0].assign(uTotal, 0.0f);
        pY[1].assign(uTotal, 0.0f);
        std::vector<float> io[2], out[2];
        for (size_t uPos = 0, k = 0; uPos < uTotal; ++k) {
            const uint32_t uFrames = uint32_t(std::min<size_t>(blocks[k % blocks.size()], uTotal - uPos));
            for (uint32_t c = 0; c < 2; ++c) {
                io[c].assign(pX[c].begin() + uPos, pX[c].begin() + uPos + uFrames);
                // Far above what the element can put out for these signals, so an output sample
                // that was never written stands out.
                out[c].assign(uFrames, 999.0f);
            }
            float* ppIn[2] = {io[0].data(), io[1].data()};
            float* ppOut[2] = {out[0].data(), out[1].data()};
            Call(uFrames, ppIn, ppOut);
            for (uint32_t c = 0; c < 2; ++c) {
                // In place, the result is in the buffer that held the input.
                const std::vector<float>& result = m_bInPlace ? io[c] : out[c];
                std::copy(result.begin(), result.end(), pY[c].begin() + uPos);
            }
            uPos += uFrames;
        }
    }
};

struct DelayCase {
    uint32_t uBlockSize;
    std::vector<uint32_t> hostBlocks;
};

// The host blocks lie below, at and above the block size, and the mixed lists make the boundaries
// of the two drift against each other.
TEST(BlockBufferTest, DelaysByExactlyBlockSizeMinusOne) {
    const DelayCase cases[] = {
        {0, {1}}, {0, {100}}, {0, {4096}}, {0, {17, 512, 1}},
        {1, {1}}, {1, {100}}, {1, {4096}}, {1, {64, 3}},
        {63, {1}}, {63, {100}}, {63, {4096}}, {63, {64, 512, 1, 4095}},
        {64, {1}}, {64, {100}}, {64, {4096}}, {64, {64, 512, 63, 65}},
        {4096, {1}}, {4096, {100}}, {4096, {4096}}, {4096, {4095, 2, 4096, 1}},
    };
    for (bool bInPlace : {true, false}) {
        for (const DelayCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "B " << c.uBlockSize << " first host block " << c.hostBlocks[0]
                                            << " in place " << bInPlace);
            // 12365 samples: three full blocks even at size 4096, and an end that falls on no
            // block boundary.
            const size_t uTotal = 3 * 4096 + 77;
            const std::vector<float> x[2] = {Signal(uTotal, 1.0f), Signal(uTotal, 2.5f)};
            std::vector<float> y[2];
            Harness harness(c.uBlockSize, bInPlace);
            // The first sample of a block waits for B - 1 more before it can be processed: 63 for
            // 64 and 0 for 1. Size 0 is taken apart because 0 - 1 would wrap around in unsigned
            // arithmetic.
            EXPECT_EQ(c.uBlockSize ? c.uBlockSize - 1 : 0, harness.m_Buffer.GetLatency());
            harness.Run(x, y, c.hostBlocks);
            // Exact comparison works because the element performs the same operations in the same
            // order however the signal is cut.
            for (uint32_t ch = 0; ch < 2; ++ch)
                ASSERT_EQ(Reference(x[ch], ch, harness.m_Buffer.GetLatency()), y[ch]) << "channel " << ch;
        }
    }
}

// Of the first 100 samples 64 fill a block and 36 wait; with the next 100 that makes 136, two
// blocks and 8 left. Between host blocks the processed samples not yet delivered and the waiting
// ones add up to 63: 27 + 36 after the first call, 55 + 8 after the second.
TEST(BlockBufferTest, HostBlocksOf100WithBlocksOf64) {
    Harness harness(64, false);
    const std::vector<float> x = Signal(200, 1.0f);
    const std::vector<float> expected = Reference(x, 0, 63);
    std::vector<float> in(x.begin(), x.begin() + 100), out(100, 999.0f), none(100, 0.0f), noneOut(100);
    float* ppIn[2] = {in.data(), none.data()};
    float* ppOut[2] = {out.data(), noneOut.data()};

    // One block: 63 zeros, then the first 37 processed samples.
    harness.Call(100, ppIn, ppOut);
    EXPECT_EQ(1u, harness.m_uBlocksLastCall);
    EXPECT_EQ(std::vector<float>(expected.begin(), expected.begin() + 100), out);
    // Two blocks: the 27 still pending, then 73 new ones.
    in.assign(x.begin() + 100, x.end());
    harness.Call(100, ppIn, ppOut);
    EXPECT_EQ(2u, harness.m_uBlocksLastCall);
    EXPECT_EQ(std::vector<float>(expected.begin() + 100, expected.end()), out);
}

// 16 samples cannot fill a block of 64, so the loop body never runs. The host's input must still
// be replaced, by 16 of the 63 zeros the buffer starts with.
TEST(BlockBufferTest, ShortHostBlockDeliversPendingZeros) {
    Harness harness(64, true);
    std::vector<float> a = Signal(16, 1.0f), b = Signal(16, 2.0f);
    float* pp[2] = {a.data(), b.data()};
    harness.Call(16, pp, nullptr);
    EXPECT_EQ(0u, harness.m_uBlocksLastCall);
    EXPECT_EQ(std::vector<float>(16, 0.0f), a);
    EXPECT_EQ(std::vector<float>(16, 0.0f), b);
}

// No block size is set, so the host block goes through whole. Only pointers, counts and marks are
// looked at, which is why the sample arrays stay unset.
TEST(BlockBufferTest, PassThroughHandsOutTheHostBlockOnce) {
    for (bool bSeparate : {false, true}) {
        SCOPED_TRACE(bSeparate);
        DSP::BlockBuffer buffer(2, 2);
        float a[8], b[8], oa[8], ob[8];
        float* ppIn[2] = {a, b};
        float* ppOut[2] = {oa, ob};
        Mark first(5u), second = Invalid(7);
        buffer.Begin(8, ppIn, bSeparate ? ppOut : nullptr, first, second);
        uint32_t n = 99;
        float* pIn[2];
        float* pOut[2] = {nullptr, nullptr};
        Mark f, s;
        ASSERT_TRUE(buffer.Next(n, pIn, pOut, f, s));
        EXPECT_EQ(8u, n);
        // Array against pointer compares addresses: the caller gets the host's own memory, not a
        // copy.
        EXPECT_EQ(a, pIn[0]);
        EXPECT_EQ(b, pIn[1]);
        // Without host outputs the entry must come back null even though the caller passed an
        // array for it.
        EXPECT_EQ(bSeparate ? oa : nullptr, pOut[0]);
        EXPECT_EQ(first, f);
        EXPECT_EQ(7u, s.m_val);
        EXPECT_FALSE(s.m_bValid);
        // The call that ends the loop also clears its results, so nothing of the last block can be
        // used by mistake afterwards.
        EXPECT_FALSE(buffer.Next(n, pIn, pOut, f, s));
        EXPECT_EQ(0u, n);
        EXPECT_EQ(nullptr, pIn[0]);
        EXPECT_EQ(nullptr, pIn[1]);
        EXPECT_EQ(nullptr, pOut[0]);
        EXPECT_EQ(Mark(0u), f);
        EXPECT_EQ(Mark(0u), s);
        buffer.End(true);
    }
}

TEST(BlockBufferTest, EmptyPassThroughBlockEndsTheLoop) {
    DSP::BlockBuffer buffer(1, 1);
    float a[1];
    float* pp[1] = {a};
    buffer.Begin(0, pp, nullptr, Invalid(), Invalid());
    // Starts at 1 so that the 0 written by Next is visible.
    uint32_t n = 1;
    float* pIn[1];
    Mark f, s;
    EXPECT_FALSE(buffer.Next(n, pIn, nullptr, f, s));
    EXPECT_EQ(0u, n);
    buffer.End(true);
}

// Channel 1 is null on both sides, and Next must report it as null in each block while channel 0
// keeps its usual delay of 15.
TEST(BlockBufferTest, NullSecondInputBuffersOneChannel) {
    for (bool bInPlace : {true, false}) {
        SCOPED_TRACE(bInPlace);
        Harness harness(16, bInPlace);
        const std::vector<float> x = Signal(300, 3.0f);
        const std::vector<float> expected = Reference(x, 0, 15);
        std::vector<float> y(x.size());
        for (size_t uPos = 0; uPos < x.size(); uPos += 30) {
            std::vector<float> io(x.begin() + uPos, x.begin() + uPos + 30), out(30, 999.0f);
            float* ppIn[2] = {io.data(), nullptr};
            float* ppOut[2] = {out.data(), nullptr};
            harness.m_Buffer.Begin(30, ppIn, bInPlace ? nullptr : ppOut, Invalid(), Invalid());
            uint32_t n;
            float* pIn[2];
            float* pOut[2];
            Mark f, s;
            while (harness.m_Buffer.Next(n, pIn, bInPlace ? nullptr : pOut, f, s)) {
                ASSERT_EQ(nullptr, pIn[1]);
                if (!bInPlace) {
                    ASSERT_EQ(nullptr, pOut[1]);
                }
                harness.m_Element.Process(0, n, pIn[0], bInPlace ? pIn[0] : pOut[0]);
            }
            harness.m_Buffer.End(true);
            std::copy_n((bInPlace ? io : out).begin(), 30, y.begin() + uPos);
        }
        EXPECT_EQ(expected, y);

        // Back to two channels: the second one starts from silence, delayed alike.
        std::vector<float> a(40, 1.0f), b(40, 2.0f), oa(40), ob(40);
        float* ppIn[2] = {a.data(), b.data()};
        float* ppOut[2] = {oa.data(), ob.data()};
        harness.Call(40, ppIn, ppOut);
        const std::vector<float>& second = bInPlace ? b : ob;
        // 300 = 18 * 16 + 12, so 12 samples were waiting and 3 were ready when channel 1 came
        // back. For that channel these 15 are silence, and its own first sample follows at index
        // 15.
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(0.0f, second[i]) << i;
        EXPECT_NE(0.0f, second[39]);
    }
}

// Marks go in as positions in the host block and come out as positions in the block that contains
// them; in the other blocks they are invalid.
TEST(BlockBufferTest, MarksAreTranslatedIntoBlocks) {
    DSP::BlockBuffer buffer(1, 1);
    buffer.Reserve(64, 16);
    buffer.SetBlockSize(16);
    std::vector<float> a(30, 0.0f);
    float* pp[1] = {a.data()};
    uint32_t n;
    float* pIn[1];
    Mark f, s;
    // Leave 10 samples waiting.
    buffer.Begin(10, pp, nullptr, Invalid(), Invalid());
    EXPECT_FALSE(buffer.Next(n, pIn, nullptr, f, s));
    buffer.End(true);

    // The first mark at host position 10 is stored at 20: beyond the first
    // block, at 4 in the second. The second mark counts from the first.
    buffer.Begin(30, pp, nullptr, Mark(10u), Mark(3u));
    ASSERT_TRUE(buffer.Next(n, pIn, nullptr, f, s));
    EXPECT_EQ(Invalid(), f);
    EXPECT_FALSE(s.m_bValid) << "20 + 3 lies beyond the first block";
    ASSERT_TRUE(buffer.Next(n, pIn, nullptr, f, s));
    EXPECT_EQ(Mark(4u), f);
    // 20 + 3 - 16 = 7: this too is a position in the block, no longer a distance from the first
    // mark.
    EXPECT_EQ(Mark(7u), s);
    EXPECT_FALSE(buffer.Next(n, pIn, nullptr, f, s));
    buffer.End(true);

    // Invalid marks keep their positions and stay invalid.
    buffer.Begin(30, pp, nullptr, Invalid(12), Invalid(5));
    // 8 samples were still waiting (10 + 30 - 32), so a full block is ready at once.
    ASSERT_TRUE(buffer.Next(n, pIn, nullptr, f, s));
    EXPECT_EQ(12u, f.m_val);
    EXPECT_FALSE(f.m_bValid);
    EXPECT_EQ(5u, s.m_val);
    EXPECT_FALSE(s.m_bValid);
    buffer.End(true);
}

TEST(BlockBufferTest, WithoutDeliveryTheHostKeepsItsAudio) {
    const std::vector<float> x[2] = {Signal(1000, 1.0f), Signal(1000, 2.0f)};
    std::vector<float> expected[2];
    // One uninterrupted run in place serves both modes, since they must give the same samples.
    Harness reference(64, true);
    reference.Run(x, expected, {100});

    for (bool bInPlace : {true, false}) {
        SCOPED_TRACE(bInPlace);
        Harness harness(64, bInPlace);
        for (size_t k = 0; k < 10; ++k) {
            std::vector<float> io[2], out[2];
            for (uint32_t c = 0; c < 2; ++c) {
                io[c].assign(x[c].begin() + 100 * k, x[c].begin() + 100 * (k + 1));
                out[c].assign(100, 999.0f);
            }
            const std::vector<float> before[2] = {io[0], io[1]};
            float* ppIn[2] = {io[0].data(), io[1].data()};
            float* ppOut[2] = {out[0].data(), out[1].data()};
            // Blocks 1, 4 and 7 are withheld. The blocks after them are compared with the
            // uninterrupted run, so the buffer has to go on taking input and moving its output
            // forward even when nothing is delivered.
            const bool bDeliver = k % 3 != 1;
            harness.Call(100, ppIn, ppOut, bDeliver);
            for (uint32_t c = 0; c < 2; ++c) {
                const std::vector<float>& result = bInPlace ? io[c] : out[c];
                if (bDeliver) {
                    EXPECT_EQ(std::vector<float>(expected[c].begin() + 100 * k, expected[c].begin() + 100 * (k + 1)),
                              result)
                        << "block " << k;
                } else if (bInPlace) {
                    // In place the host must get back its own input, not zeros or the processed
                    // samples.
                    EXPECT_EQ(before[c], io[c]) << "block " << k;
                } else {
                    EXPECT_EQ(std::vector<float>(100, 999.0f), out[c]) << "block " << k;
                }
            }
        }
    }
}

// A second Reset on a clean buffer must leave it clean.
TEST(BlockBufferTest, ResetBetweenAndInsideHostBlocks) {
    Harness harness(64, true);
    std::vector<float> a = Signal(100, 1.0f), b = Signal(100, 2.0f);
    float* pp[2] = {a.data(), b.data()};
    harness.Call(100, pp, nullptr);
    EXPECT_FALSE(harness.m_Buffer.IsClean());
    harness.m_Buffer.Reset();
    EXPECT_TRUE(harness.m_Buffer.IsClean());
    harness.m_Buffer.Reset();
    EXPECT_TRUE(harness.m_Buffer.IsClean());

    // After a reset between host blocks the buffer starts over: 63 zeros,
    // then the new input processed.
    harness.m_Element = Leaky();
    const std::vector<float> x = Signal(100, 5.0f);
    const std::vector<float> expected = Reference(x, 0, 63);
    a = x;
    harness.Call(100, pp, nullptr);
    EXPECT_EQ(expected, a);

    // A reset inside a host block only silences what was pending.
    harness.m_Buffer.MarkDirty();
    const std::vector<float> next = Signal(100, 6.0f);
    a = next; // a copy keeps the storage pp points at
    harness.m_Buffer.Begin(100, pp, nullptr, Invalid(), Invalid());
    harness.m_Buffer.Reset();
    uint32_t n;
    float* pIn[2];
    Mark f, s;
    while (harness.m_Buffer.Next(n, pIn, nullptr, f, s))
        harness.m_Element.Process(0, n, pIn[0], pIn[0]);
    harness.m_Buffer.End(true);
    // The call before delivered 37 of its 64 processed samples and left 27 pending. Those come out
    // as zeros, and index 27 is the first sample of a block processed after the reset.
    for (size_t i = 0; i < 27; ++i)
        ASSERT_EQ(0.0f, a[i]) << i;
    EXPECT_NE(0.0f, a[27]);
}

TEST(BlockBufferTest, BlockSizeChangeRestartsWithTheNewLatency) {
    Harness harness(64, false);
    const std::vector<float> x[2] = {Signal(500, 1.0f), Signal(500, 2.0f)};
    std::vector<float> y[2];
    harness.Run(x, y, {100});
    // 500 = 7 * 64 + 52, so samples are still waiting here. The comparison with a run from silence
    // at delay 31 holds only if the change of size drops them.
    harness.m_Buffer.SetBlockSize(32);
    EXPECT_EQ(4096u, harness.m_Buffer.GetReservedMaxFrames());
    EXPECT_EQ(64u, harness.m_Buffer.GetReservedBlockSize());
    harness.m_Element = Leaky();
    harness.Run(x, y, {100});
    EXPECT_EQ(Reference(x[0], 0, 31), y[0]);
    EXPECT_EQ(Reference(x[1], 1, 31), y[1]);
}

// A request is ignored only if neither value exceeds the reserved one. Otherwise both are taken
// over, so the block size can shrink: 64 becomes 16 below.
TEST(BlockBufferTest, ReserveActsOnlyOnGrowth) {
    DSP::BlockBuffer buffer(1, 1);
    buffer.Reserve(512, 64);
    buffer.Reserve(256, 32);
    EXPECT_EQ(512u, buffer.GetReservedMaxFrames());
    EXPECT_EQ(64u, buffer.GetReservedBlockSize());
    // Growth of one stores both, the other one even when smaller.
    buffer.Reserve(1024, 16);
    EXPECT_EQ(1024u, buffer.GetReservedMaxFrames());
    EXPECT_EQ(16u, buffer.GetReservedBlockSize());
}

// Once reserved for the largest host block, processing takes nothing from the
// heap. (Under a sanitizer's allocator the counters read 0 and this passes
// trivially.)
TEST(BlockBufferTest, ReservedProcessingDoesNotAllocate) {
    for (uint32_t uBlockSize : {0u, 1u, 63u, 4096u}) {
        for (bool bInPlace : {true, false}) {
            SCOPED_TRACE(testing::Message() << uBlockSize << " " << bInPlace);
            // The harness and the vectors are built before the first reading, so their own memory
            // is not counted.
            Harness harness(uBlockSize, bInPlace);
            std::vector<float> a(4096, 0.5f), b(4096, -0.5f), oa(4096), ob(4096);
            float* ppIn[2] = {a.data(), b.data()};
            float* ppOut[2] = {oa.data(), ob.data()};
            // 4096 is the length the harness reserves. It comes again after odd lengths, when
            // samples may be left waiting from earlier calls.
            const uint32_t frames[] = {4096, 1, 100, 4095, 4096, 17};
            const size_t uBefore = mallinfo2().uordblks;
            for (uint32_t uFrames : frames)
                harness.Call(uFrames, ppIn, ppOut);
            EXPECT_EQ(uBefore, mallinfo2().uordblks);
        }
    }
}

} // namespace
