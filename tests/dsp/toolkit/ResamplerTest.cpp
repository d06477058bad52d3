#include "dsp/toolkit/ResampleInt.h"
#include "dsp/toolkit/DCBlocker.h"
#include "dsp/toolkit/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

double Sum(const std::vector<float>& v, size_t uCount)
{
    return std::accumulate(v.begin(), v.begin() + uCount, 0.0);
}

TEST(ResampleInt, PrototypeFigures)
{
    struct Case {
        int32_t up, down, taps;
        size_t uCentre;
        double dSum;
        int32_t nLatency;
    } cases[] = {{4, 1, 256, 127, 4.0, 127}, {2, 1, 256, 127, 2.0, 127}, {1, 4, 260, 129, 1.0, 129},
                 {3, 2, 100, 49, 3.0, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << "/" << c.down << " " << c.taps);
        DSP::ResampleInt r;
        r.SetRatio(c.up, c.down, c.taps, 9.0f);
        const std::vector<float>& t = r.GetTaps();
        ASSERT_EQ(t.size(), size_t(c.taps));
        EXPECT_EQ(t[c.taps - 1], 0.0f);
        EXPECT_NEAR(Sum(t, t.size()), c.dSum, 1e-5);
        EXPECT_EQ(r.GetLatency(), c.nLatency);
        for (size_t m = 1; m <= c.uCentre; ++m)
            EXPECT_NEAR(t[c.uCentre - m], t[c.uCentre + m], 1e-7) << m;
        EXPECT_EQ(std::max_element(t.begin(), t.end()) - t.begin(), std::ptrdiff_t(c.uCentre));
        // A second resampler takes the same design; another window is its own.
        DSP::ResampleInt again, other;
        again.SetRatio(c.up, c.down, c.taps, 9.0f);
        other.SetRatio(c.up, c.down, c.taps, 4.0f);
        EXPECT_EQ(again.GetTaps(), t);
        EXPECT_NE(other.GetTaps(), t);
    }
    // The default is a pass-through.
    DSP::ResampleInt r;
    r.Setup(1, 48000, 16);
    std::vector<float> x = {1, 2, 3, 4}, y(4);
    float* in[] = {x.data()};
    float* out[] = {y.data()};
    r.Process(in, 4, out);
    EXPECT_EQ(y, x);
}

// Direct form of what a rational resampler computes: zero-stuff by up,
// filter with the prototype, keep every down-th sample.
std::vector<double> Reference(const std::vector<float>& x, const std::vector<float>& h, int up, int down,
                              size_t uOutputs)
{
    std::vector<double> y(uOutputs, 0.0);
    for (size_t n = 0; n < uOutputs; ++n) {
        const int64_t t = int64_t(n) * down; // position at the high rate
        double s = 0.0;
        for (size_t k = 0; k < h.size(); ++k) {
            const int64_t u = t - int64_t(k);
            if (u >= 0 && u % up == 0 && size_t(u / up) < x.size())
                s += double(h[k]) * x[size_t(u / up)];
        }
        y[n] = s;
    }
    return y;
}

TEST(ResampleInt, ProcessReadsFramesAndMatchesDirectForm)
{
    struct Case {
        int32_t up, down;
    } cases[] = {{3, 2}, {2, 3}, {4, 1}, {1, 4}, {8, 8}};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << "/" << c.down);
        DSP::ResampleInt r;
        r.SetRatio(c.up, c.down, 48, 7.0f);
        r.Setup(2, 48000, 240);
        const int32_t nFrames = 240, nBlocks = 3;
        std::vector<float> x[2];
        for (auto& v : x) {
            v.resize(size_t(nFrames * nBlocks));
            for (float& s : v)
                s = dist(rng);
        }
        const size_t uOutPerBlock = size_t(c.up) * size_t(nFrames / c.down);
        std::vector<float> y[2];
        for (int b = 0; b < nBlocks; ++b) {
            // Exactly the block's frames: reading more would leave the vector.
            std::vector<float> in0(x[0].begin() + b * nFrames, x[0].begin() + (b + 1) * nFrames);
            std::vector<float> in1(x[1].begin() + b * nFrames, x[1].begin() + (b + 1) * nFrames);
            std::vector<float> out0(uOutPerBlock), out1(uOutPerBlock + nFrames);
            std::copy(in1.begin(), in1.end(), out1.begin());
            float* in[] = {in0.data(), out1.data()};
            float* out[] = {out0.data(), out1.data()}; // channel 1 in place
            r.Process(in, nFrames, out);
            y[0].insert(y[0].end(), out0.begin(), out0.end());
            y[1].insert(y[1].end(), out1.begin(), out1.begin() + uOutPerBlock);
        }
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<double> ref = Reference(x[ch], r.GetTaps(), c.up, c.down, y[ch].size());
            double dErr = 0.0;
            for (size_t i = 0; i < ref.size(); ++i)
                dErr = std::max(dErr, std::fabs(y[ch][i] - ref[i]));
            EXPECT_LT(dErr, 1e-5) << "channel " << ch;
        }
    }
}

TEST(ResampleInt, RepeatedRatioKeepsHistory)
{
    std::vector<float> x(200);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.1 * i);
    auto run = [&](bool bRepeat) {
        DSP::ResampleInt r;
        r.SetRatio(2, 1, 32, 6.0f);
        r.Setup(1, 44100, 100);
        std::vector<float> y(400);
        float* in[] = {x.data()};
        float* out[] = {y.data()};
        r.Process(in, 100, out);
        if (bRepeat)
            r.SetRatio(2, 1, 32, 6.0f);
        in[0] = x.data() + 100;
        out[0] = y.data() + 200;
        r.Process(in, 100, out);
        return y;
    };
    EXPECT_EQ(run(true), run(false));
}

// Two decimators that only take their inputs (Advance) while a third,
// starting each block from the sum of their histories, decimates the sum of
// their inputs: its outputs are the sum of what theirs would have been.
TEST(ResampleInt, SummedHistoriesDecimateTheSumOfTheInputs)
{
    const size_t n = 8 * 1500;
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> a(n), b(n), ab(n);
    for (size_t i = 0; i < n; ++i) {
        a[i] = dist(gen);
        b[i] = std::sin(0.01 * double(i));
        ab[i] = a[i] + b[i];
    }
    for (int32_t nBlock : {8, 8 * 37, 8 * 512}) {
        SCOPED_TRACE(nBlock);
        DSP::ResampleInt apartA, apartB, takenA, takenB, summed;
        for (DSP::ResampleInt* p : {&apartA, &apartB, &takenA, &takenB, &summed}) {
            p->Setup(1, 384000, 8 * 512);
            p->SetRatio(1, 8, 260, 9.0f);
        }
        std::vector<float> yA(n / 8), yB(n / 8), ySum(n / 8);
        for (size_t pos = 0; pos < n; pos += size_t(nBlock)) {
            const int32_t nFrames = int32_t(std::min(n - pos, size_t(nBlock)));
            float* inA[] = {a.data() + pos};
            float* inB[] = {b.data() + pos};
            float* inSum[] = {ab.data() + pos};
            float* outA[] = {yA.data() + pos / 8};
            float* outB[] = {yB.data() + pos / 8};
            float* outSum[] = {ySum.data() + pos / 8};
            apartA.Process(inA, nFrames, outA);
            apartB.Process(inB, nFrames, outB);
            summed.AddHistory(takenA, true);
            summed.AddHistory(takenB, false);
            takenA.Advance(inA, nFrames);
            takenB.Advance(inB, nFrames);
            summed.Process(inSum, nFrames, outSum);
        }
        for (size_t i = 0; i < ySum.size(); ++i)
            ASSERT_NEAR(ySum[i], yA[i] + yB[i], 1e-5f) << i;
    }
}

// Interpolators that only take their inputs, one weighted by a DC blocker's
// pole (AdvanceWeighted) and one scaled into a third's history: the blocker
// fed the weighted sums ends each block in the state the interpolated
// samples would leave, and the third interpolates the scaled sum of the
// inputs into the scaled sum of the outputs. Blocks shorter than the phase
// filters are refused.
TEST(ResampleInt, TakenInterpolatorsKeepWeightedAndScaledSums)
{
    const size_t n = 12000;
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> a(n), b(n), ab(n);
    const float fGainA = 0.7f, fGainB = -1.9f;
    for (size_t i = 0; i < n; ++i) {
        a[i] = 0.3f + dist(gen);
        b[i] = float(std::sin(0.003 * double(i)));
        ab[i] = fGainA * a[i] + fGainB * b[i];
    }
    for (size_t uBlock : {size_t(65), size_t(333), size_t(512), size_t(4096)}) {
        SCOPED_TRACE(uBlock);
        DSP::ResampleInt apartA, apartB, takenA, takenB, summed;
        for (DSP::ResampleInt* p : {&apartA, &apartB, &takenA, &takenB, &summed}) {
            p->Setup(1, 48000, 4096);
            p->SetRatio(4, 1, 256, 9.0f);
        }
        DSP::DCBlocker processed(1, 192000.0f), weighted(1, 192000.0f);
        std::vector<float> yA(4 * uBlock), yB(4 * uBlock), ySum(4 * uBlock);
        for (size_t pos = 0; pos + uBlock <= n; pos += uBlock) {
            const int32_t nFrames = int32_t(uBlock);
            float* inA[] = {a.data() + pos};
            float* inB[] = {b.data() + pos};
            float* inSum[] = {ab.data() + pos};
            float* outA[] = {yA.data()};
            float* outB[] = {yB.data()};
            float* outSum[] = {ySum.data()};
            apartA.Process(inA, nFrames, outA);
            apartB.Process(inB, nFrames, outB);
            summed.AddScaledHistory(takenA, fGainA, true);
            summed.AddScaledHistory(takenB, fGainB, false);
            // Both blockers start the block from the same state.
            weighted.AddState(processed, true);
            processed.Advance(uint32_t(4 * uBlock), outA);
            double dSum = 0.0;
            ASSERT_TRUE(takenA.AdvanceWeighted(inA, nFrames, weighted.GetPole(), &dSum));
            weighted.AdvanceBySums(uint32_t(4 * uBlock), &dSum);
            takenB.Advance(inB, nFrames);
            summed.Process(inSum, nFrames, outSum);
            for (size_t i = 0; i < ySum.size(); ++i)
                ASSERT_NEAR(ySum[i], fGainA * yA[i] + fGainB * yB[i], 1e-5f) << pos + i / 4;
            // The states compared through the next samples they filter.
            std::vector<float> next(64, 0.5f), nextWeighted(64, 0.5f);
            float* pNext[] = {next.data()};
            float* pNextWeighted[] = {nextWeighted.data()};
            processed.Process(64, pNext);
            weighted.Process(64, pNextWeighted);
            ASSERT_NEAR(nextWeighted[0], next[0], 1e-6f) << pos;
        }
        // The taken interpolator's history stays the one Process leaves.
        float* inA[] = {a.data()};
        float* outA[] = {yA.data()};
        float* outTaken[] = {ySum.data()};
        apartA.Process(inA, 64, outA);
        takenA.Process(inA, 64, outTaken);
        EXPECT_TRUE(std::equal(yA.begin(), yA.begin() + 256, ySum.begin()));
    }
    DSP::ResampleInt tooShort;
    tooShort.Setup(1, 48000, 4096);
    tooShort.SetRatio(4, 1, 256, 9.0f);
    float* in[] = {a.data()};
    double dSum = 0.0;
    EXPECT_FALSE(tooShort.AdvanceWeighted(in, 40, 0.999, &dSum));
}

// Amplitude of y at bin j of its length, by projection.
double Amplitude(const std::vector<float>& y, size_t uStart, size_t N, size_t j)
{
    std::complex<double> s = 0.0;
    for (size_t n = 0; n < N; ++n)
        s += double(y[uStart + n]) * std::polar(1.0, -2.0 * kPi * double(j) * double(n) / double(N));
    return 2.0 * std::abs(s) / double(N);
}

double PrototypeGain(const std::vector<float>& h, double w)
{
    std::complex<double> s = 0.0;
    for (size_t k = 0; k < h.size(); ++k)
        s += double(h[k]) * std::polar(1.0, -w * double(k));
    return std::abs(s);
}

TEST(ResampleInt, MeasuredResponseFollowsThePrototype)
{
    const size_t N = 2048; // measuring window at the output rate
    for (int32_t nFactor : {8, 4, 2})
        for (bool bUp : {true, false}) {
            SCOPED_TRACE(testing::Message() << (bUp ? "up " : "down ") << nFactor);
            const int32_t up = bUp ? nFactor : 1, down = bUp ? 1 : nFactor;
            DSP::ResampleInt r;
            r.SetRatio(up, down, 32 * nFactor, 9.0f);
            const std::vector<float>& h = r.GetTaps();
            double dPeak = 0.0;
            for (int i = 0; i <= 512; ++i)
                dPeak = std::max(dPeak, PrototypeGain(h, kPi * i / 512));

            // Input length: a warm-up longer than the filter, then the window.
            const size_t uWarmIn = size_t(h.size()) * size_t(down) + size_t(down);
            const size_t uIn = bUp ? N / size_t(up) : N * size_t(down);
            const size_t uTotalIn = uWarmIn + uIn;
            const size_t uWarmOut = uWarmIn * size_t(up) / size_t(down);
            size_t uChecked = 0;
            // Going down, the sweep stops an octave above the output band:
            // beyond it the prototype is below -60 dB.
            const size_t uTop = bUp ? uIn / 2 : std::min(uIn / 2, uIn / size_t(down));
            for (size_t i = 1; i < uTop; i += uTop / 23 + 1) {
                // A sine on bin i of the input window.
                std::vector<float> x(uTotalIn);
                for (size_t n = 0; n < uTotalIn; ++n)
                    x[n] = float(std::sin(2.0 * kPi * double(i) * double(n) / double(uIn) + 0.3));
                std::vector<float> y(uTotalIn * size_t(up) / size_t(down));
                r.Setup(1, 48000, int32_t(uTotalIn));
                float* in[] = {x.data()};
                float* out[] = {y.data()};
                r.Process(in, int32_t(uTotalIn), out);

                // The output bins the sine lands on: images when going up,
                // the alias when going down.
                std::vector<size_t> bins;
                if (bUp) {
                    for (size_t k = 0; k < size_t(up); ++k)
                        for (int64_t b : {int64_t(i + k * uIn), int64_t(k * uIn) - int64_t(i)})
                            if (b > 0 && size_t(b) < N / 2)
                                bins.push_back(size_t(b));
                } else {
                    size_t b = i % N;
                    if (b > N / 2)
                        b = N - b;
                    if (b > 0 && b < N / 2)
                        bins.push_back(b);
                }
                for (size_t b : bins) {
                    // The frequency at the prototype's (high) rate.
                    const double w = bUp ? 2.0 * kPi * double(b) / double(N) : 2.0 * kPi * double(i) / double(uIn);
                    const double dExpected = PrototypeGain(h, w) / double(up);
                    if (PrototypeGain(h, w) < dPeak * 1e-3)
                        continue;
                    const double dMeasured = Amplitude(y, uWarmOut, N, b);
                    EXPECT_NEAR(20.0 * std::log10(dMeasured / dExpected), 0.0, 0.01) << "bin " << b << " sine " << i;
                    ++uChecked;
                }
            }
            EXPECT_GT(uChecked, 10u);
        }
}

TEST(Resampler, ResampleBufferLengthsAndCopies)
{
    std::vector<float> x(48000);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(2.0 * kPi * 1000.0 * double(n) / 48000.0));
    std::vector<float> y;
    DSP::Resampler::ResampleBuffer(44100.0f, 44100.0f, 100, x.data(), y);
    EXPECT_EQ(y, std::vector<float>(x.begin(), x.begin() + 100));

    // 1000 whole cycles: the periodic input makes the ends exact too.
    DSP::Resampler::ResampleBuffer(48000.0f, 44100.0f, 48000, x.data(), y);
    ASSERT_EQ(y.size(), 44100u);
    double dErr = 0.0;
    for (size_t n = 0; n < y.size(); ++n)
        dErr = std::max(dErr, std::fabs(y[n] - std::sin(2.0 * kPi * 1000.0 * double(n) / 44100.0)));
    EXPECT_LT(dErr, 1e-3);

    DSP::Resampler::ResampleBuffer(-1.0f, 44100.0f, 100, x.data(), y);
    EXPECT_TRUE(y.empty());
}

TEST(Resampler, WidthsAndPrototypeLength)
{
    struct Case {
        checked_value<float> q;
        float fWidth;
    } cases[] = {{checked_value<float>(), 16.0f}, {0.0f, 4.0f}, {0.5f, 16.0f}, {2.0f, 28.0f}, {-1.0f, 4.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(DSP::Resampler::GetWidthForQuality(c.q), c.fWidth);

    DSP::Resampler r;
    r.Design(16.0f, 44100.0f, 44100.0f);
    EXPECT_EQ(r.GetPrototypeLength(), 262145);
    DSP::Resampler ignored;
    ignored.Design(16.0f, 0.0f, 44100.0f);
    EXPECT_EQ(ignored.GetPrototypeLength(), 0);
}

TEST(Resampler, PeriodicInputAtAnyPosition)
{
    DSP::Resampler r;
    r.Design(4.0f, 48000.0f, 44100.0f);
    // Five samples, far fewer than a branch: the sum wraps round them.
    const std::vector<float> dc(5, 1.0f);
    const float* in[] = {dc.data()};
    std::vector<float> out(40, -1.0f);
    float* pOut[] = {out.data()};
    r.Process(in, 1, 5, pOut, 0, -3.3, 0.77, 40, true);
    for (float v : out)
        EXPECT_NEAR(v, 1.0f, 1e-3);

    // Negative positions read the same periodic signal as shifted ones.
    std::vector<float> x(64);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(2.0 * kPi * 3.0 * double(n) / 64.0));
    const float* inX[] = {x.data()};
    std::vector<float> a(30), b(30);
    float* pa[] = {a.data()};
    float* pb[] = {b.data()};
    r.Process(inX, 1, 64, pa, 0, -10.25, 0.5, 30, true);
    r.Process(inX, 1, 64, pb, 0, 64.0 - 10.25, 0.5, 30, true);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5) << i;
}

// The first outputs of a long channel come from its window alone (the
// window copied out, so that a read past it is a read out of bounds), equal
// to those of the whole channel to the last bit, for every reach of the
// table: the window's tail is the end of the channel that the first outputs
// wrap round to.
TEST(Resampler, FirstOutputsFromTheInputWindowAlone)
{
    struct Case {
        float fFrom, fTo;
        checked_value<float> quality;
        int64_t nOut;
    } cases[] = {
        {44100.0f, 48000.0f, checked_value<float>(), 3000}, {48000.0f, 44100.0f, checked_value<float>(), 3000},
        {96000.0f, 44100.0f, 1.0f, 2000},                    {6000.0f, 192000.0f, 0.0f, 20000},
        {192000.0f, 6000.0f, checked_value<float>(), 300},   {44100.0f, 44101.0f, checked_value<float>(), 4000},
        {44100.0f, 44100.0f, checked_value<float>(), 3000},
    };
    const int32_t nCount = 40000;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> x(nCount);
    for (float& f : x)
        f = noise(random);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fFrom << " to " << c.fTo);
        std::vector<float> whole;
        DSP::Resampler::ResampleBuffer(c.fFrom, c.fTo, nCount, x.data(), whole, c.quality);
        ASSERT_GT(int64_t(whole.size()), c.nOut);

        const DSP::Resampler::InputWindow window =
            DSP::Resampler::GetInputWindow(c.fFrom, c.fTo, nCount, c.nOut, c.quality);
        // The outputs' span of the input and the table's reach on either side.
        const double dReach = 2.0 * DSP::Resampler::GetWidthForQuality(c.quality) * std::max(1.0f, c.fFrom / c.fTo);
        EXPECT_LE(double(window.m_nHead + window.m_nTail), double(c.nOut) * c.fFrom / c.fTo + dReach + 3.0);
        ASSERT_LT(window.m_nHead + window.m_nTail, nCount);
        std::vector<float> part(x.end() - window.m_nTail, x.end());
        part.insert(part.end(), x.begin(), x.begin() + window.m_nHead);

        std::vector<float> head;
        DSP::Resampler::ResampleHead(c.fFrom, c.fTo, nCount, window, part.data(), int32_t(c.nOut), head, c.quality);
        ASSERT_EQ(int64_t(head.size()), c.nOut);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), whole.begin()));
    }

    // Asking for more than there is gives all there is, from the whole channel.
    const DSP::Resampler::InputWindow all = DSP::Resampler::GetInputWindow(48000.0f, 44100.0f, 1000, 5000);
    EXPECT_EQ(all.m_nHead, 1000);
    EXPECT_EQ(all.m_nTail, 0);
    std::vector<float> whole, head;
    DSP::Resampler::ResampleBuffer(48000.0f, 44100.0f, 1000, x.data(), whole);
    DSP::Resampler::ResampleHead(48000.0f, 44100.0f, 1000, all, x.data(), 5000, head);
    EXPECT_EQ(head, whole);
    EXPECT_EQ(head.size(), 919u);
}

} // namespace
