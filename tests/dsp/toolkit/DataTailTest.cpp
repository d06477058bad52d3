#include "dsp/toolkit/DataTail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Two channels of input: channel 0 counts up from fStart, channel 1 is its
// negative.
struct Input {
    std::vector<float> a, b;
    float* p[2];
    Input(int32_t n, float fStart) : a(size_t(n)), b(size_t(n)) {
        for (int32_t i = 0; i < n; ++i) {
            a[i] = fStart + float(i);
            b[i] = -a[i];
        }
        p[0] = a.data();
        p[1] = b.data();
    }
};

std::vector<float> Channel(const DSP::DataTail& tail, int32_t c) {
    const float* p = tail.GetChannel(c);
    return std::vector<float>(p, p + tail.GetLength());
}

TEST(DataTailTest, SetupSizesAndClears) {
    DSP::DataTail tail;
    tail.Setup(2, 48000, 512, 0, true);
    EXPECT_EQ(2, tail.GetChannelCount());
    EXPECT_EQ(512, tail.GetLength());
    EXPECT_EQ(0, tail.GetWritePos());
    EXPECT_EQ(48000, tail.GetSampleRate());
    for (int32_t c = 0; c < 2; ++c)
        EXPECT_EQ(std::vector<float>(512, 0.0f), Channel(tail, c));

    tail.Setup(2, 48000, 0, 0, true);
    EXPECT_EQ(nullptr, tail.GetChannel(0));
    EXPECT_EQ(nullptr, tail.GetChannel(1));

    DSP::DataTail made(3, 16);
    EXPECT_EQ(3, made.GetChannelCount());
    EXPECT_EQ(16, made.GetBlockLength());
    EXPECT_EQ(0, made.GetHistoryLength());
}

TEST(DataTailTest, ResetFillsAndRewinds) {
    DSP::DataTail tail;
    tail.Setup(1, 0, 4, 3, true);
    EXPECT_EQ(3, tail.GetWritePos());
    Input in(2, 1.0f);
    tail.Append(in.p, 2, 0);
    tail.Reset(0.25f);
    EXPECT_EQ(3, tail.GetWritePos());
    EXPECT_EQ(std::vector<float>(7, 0.25f), Channel(tail, 0));
}

// The usual linear cycle: the last H samples of each block become the
// history in front of the next one.
TEST(DataTailTest, AppendAndAdvanceKeepTheHistory) {
    DSP::DataTail tail;
    tail.Setup(2, 0, 100, 10, true);
    Input in(100, 1.0f);
    tail.Append(in.p, 100, 0);
    EXPECT_EQ(110, tail.GetWritePos());
    tail.Advance(100);
    EXPECT_EQ(10, tail.GetWritePos());
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(91.0f + float(i), tail.GetChannel(0)[i]);
        EXPECT_EQ(-91.0f - float(i), tail.GetChannel(1)[i]);
    }

    // A second cycle with an offset into the source.
    Input next(130, 1000.0f);
    tail.Append(next.p, 100, 30);
    tail.Advance(100);
    EXPECT_EQ(1120.0f, tail.GetChannel(0)[0]);
    EXPECT_EQ(1129.0f, tail.GetChannel(0)[9]);
}

TEST(DataTailTest, AdvanceOfAPartialBlockAndDiscard) {
    DSP::DataTail tail;
    tail.Setup(1, 0, 8, 4, true);
    Input in(5, 1.0f);
    // History 0 0 0 0, then 1 2 3 4 5: dropping 6 keeps the newest 3.
    tail.Append(in.p, 5, 0);
    tail.Advance(6);
    EXPECT_EQ(3, tail.GetWritePos());
    EXPECT_EQ(3.0f, tail.GetChannel(0)[0]);
    EXPECT_EQ(5.0f, tail.GetChannel(0)[2]);

    tail.Discard(2);
    EXPECT_EQ(1, tail.GetWritePos());
    EXPECT_EQ(5.0f, tail.GetChannel(0)[0]);
    tail.Discard(10);
    EXPECT_EQ(0, tail.GetWritePos());
    tail.Discard(1);
    EXPECT_EQ(0, tail.GetWritePos());
}

TEST(DataTailTest, AppendBeyondTheEndIsCut) {
    DSP::DataTail tail;
    tail.Setup(1, 0, 4, 2, true);
    Input in(10, 1.0f);
    tail.Append(in.p, 10, 0);
    EXPECT_EQ(6, tail.GetWritePos());
    EXPECT_EQ((std::vector<float>{0, 0, 1, 2, 3, 4}), Channel(tail, 0));
}

TEST(DataTailTest, WriteWrapsAroundTheEnd) {
    DSP::DataTail tail;
    tail.Setup(2, 0, 8, 0, true);
    Input first(6, 1.0f);
    tail.Write(first.p, 6, 0);
    EXPECT_EQ(6, tail.GetWritePos());
    // Write position T - 2: two samples at the end, three at the start.
    Input second(5, 10.0f);
    tail.Write(second.p, 5, 0);
    EXPECT_EQ(3, tail.GetWritePos());
    EXPECT_EQ((std::vector<float>{12, 13, 14, 4, 5, 6, 10, 11}), Channel(tail, 0));
    EXPECT_EQ((std::vector<float>{-12, -13, -14, -4, -5, -6, -10, -11}), Channel(tail, 1));
}

TEST(DataTailTest, WriteToTheEndThenFromTheStart) {
    DSP::DataTail tail;
    tail.Setup(1, 0, 4, 0, true);
    Input in(4, 1.0f);
    tail.Write(in.p, 4, 0);
    EXPECT_EQ(4, tail.GetWritePos());
    Input more(1, 9.0f);
    tail.Write(more.p, 1, 0);
    EXPECT_EQ(1, tail.GetWritePos());
    EXPECT_EQ((std::vector<float>{9, 2, 3, 4}), Channel(tail, 0));
}

TEST(DataTailTest, WriteOfMoreThanTheLengthKeepsTheNewest) {
    DSP::DataTail tail;
    tail.Setup(1, 0, 3, 2, true);
    Input in(12, 1.0f);
    tail.Write(in.p, 12, 0);
    // The newest five samples, 8 to 12, read back oldest first.
    std::vector<float> out(5);
    float* pOut[1] = {out.data()};
    tail.Read(pOut, 5, -5, 0, -1);
    EXPECT_EQ((std::vector<float>{8, 9, 10, 11, 12}), out);
}

TEST(DataTailTest, ReadAtDelaysAcrossTheWrap) {
    DSP::DataTail tail;
    tail.Setup(2, 0, 8, 0, true);
    Input in(11, 1.0f);
    tail.Write(in.p, 11, 0); // storage 9 10 11 4 5 6 7 8, write position 3
    std::vector<float> a(6, 0.0f), b(6, 0.0f);
    float* pOut[2] = {a.data(), b.data()};

    // Offset -T reads the oldest samples, at the write position.
    tail.Read(pOut, 3, -8, 1, -1);
    EXPECT_EQ((std::vector<float>{0, 4, 5, 6, 0, 0}), a);
    EXPECT_EQ((std::vector<float>{0, -4, -5, -6, 0, 0}), b);
    // The newest six cross the end of the storage.
    tail.Read(pOut, 6, -6, 0, 0);
    EXPECT_EQ((std::vector<float>{6, 7, 8, 9, 10, 11}), a);
    EXPECT_EQ((std::vector<float>{0, -4, -5, -6, 0, 0}), b) << "channel 1 was not asked for";
    // Positive offsets and offsets beyond one length wrap the same way.
    tail.Read(pOut, 2, 8 * 3 + 5, 0, 1);
    EXPECT_EQ(-9.0f, b[0]);
    EXPECT_EQ(-10.0f, b[1]);
    // Reading more than the whole storage goes round it again.
    std::vector<float> longer(10);
    float* pLonger[1] = {longer.data()};
    tail.Read(pLonger, 10, 0, 0, 0);
    EXPECT_EQ((std::vector<float>{4, 5, 6, 7, 8, 9, 10, 11, 4, 5}), longer);
    // A channel the buffer lacks reads nothing.
    std::vector<float> c(2, -1.0f);
    float* pThree[3] = {a.data(), b.data(), c.data()};
    tail.Read(pThree, 2, 0, 0, 2);
    EXPECT_EQ(-1.0f, c[0]);
}

TEST(DataTailTest, ResizeKeepsTheHistory) {
    DSP::DataTail tail;
    tail.Setup(2, 44100, 4, 3, true);
    Input in(4, 1.0f);
    tail.Append(in.p, 4, 0);
    tail.Advance(4); // history 2 3 4
    tail.Append(in.p, 2, 0);
    tail.Resize(6);
    EXPECT_EQ(9, tail.GetLength());
    EXPECT_EQ(3, tail.GetWritePos());
    EXPECT_EQ(44100, tail.GetSampleRate());
    EXPECT_EQ((std::vector<float>{2, 3, 4, 0, 0, 0, 0, 0, 0}), Channel(tail, 0));
    EXPECT_EQ((std::vector<float>{-2, -3, -4, 0, 0, 0, 0, 0, 0}), Channel(tail, 1));
    tail.Resize(1);
    EXPECT_EQ((std::vector<float>{2, 3, 4, 0}), Channel(tail, 0));
}

TEST(DataTailTest, ResizeWithoutHistoryClears) {
    DSP::DataTail tail;
    tail.Setup(1, 0, 4, 0, true);
    Input in(4, 1.0f);
    tail.Write(in.p, 4, 0);
    tail.Resize(0); // H + M of 0 takes M = 1
    EXPECT_EQ(1, tail.GetLength());
    EXPECT_EQ((std::vector<float>{0}), Channel(tail, 0));
    EXPECT_EQ(0, tail.GetWritePos());
}

TEST(DataTailTest, GetPointersAddressTheOffset) {
    DSP::DataTailCirc tail(2, 8);
    float** pp = tail.GetPointers(5);
    EXPECT_EQ(tail.GetChannel(0) + 5, pp[0]);
    EXPECT_EQ(tail.GetChannel(1) + 5, pp[1]);
}

TEST(DataTailTest, TemplateFormHoldsItsRateAsFloat) {
    DSP::DataTailT<float> tail;
    tail.Setup(1, 44100.5f, 4, 2, true);
    EXPECT_EQ(44100.5f, tail.GetSampleRate());
    const float in[3] = {1, 2, 3};
    const float* pIn[1] = {in};
    tail.Append(pIn, 3, 0);
    tail.Advance(3);
    EXPECT_EQ(2.0f, tail.GetChannel(0)[0]);
    EXPECT_EQ(3.0f, tail.GetChannel(0)[1]);
}

} // namespace

// A copy (as a growing list of meter records makes) owns its samples: it
// reads what the source held, and neither sees the other's later writes,
// also after the source is gone.
TEST(DataTailTest, CopiesOwnTheirSamples) {
    std::vector<float> block = {1.0f, 2.0f, 3.0f, 4.0f};
    const float* pIn = block.data();
    auto pSource = std::make_unique<DSP::DataTailT<float>>();
    pSource->Setup(1, 48000.0f, 4, 0, true);
    pSource->Write(&pIn, 4, 0);

    DSP::DataTailT<float> copy(*pSource);
    DSP::DataTailT<float> assigned;
    assigned = *pSource;
    EXPECT_NE(copy.GetChannel(0), pSource->GetChannel(0));
    EXPECT_NE(assigned.GetChannel(0), pSource->GetChannel(0));

    std::vector<float> later = {9.0f, 9.0f, 9.0f, 9.0f};
    const float* pLater = later.data();
    pSource->Write(&pLater, 4, 0);
    pSource.reset();

    for (DSP::DataTailT<float>* pTail : {&copy, &assigned}) {
        std::vector<float> out(4, 0.0f);
        float* pOut = out.data();
        pTail->Read(&pOut, 4, -4, 0, -1);
        EXPECT_EQ(out, block);
        EXPECT_EQ(pTail->GetWritePos(), 4);
    }
}
