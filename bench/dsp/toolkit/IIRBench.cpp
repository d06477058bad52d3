// The multichannel IIR filter against a plain direct-form-I loop of the same
// cascade in one run, and the running Hann average across window lengths
// (its cost per sample should not depend on the length). Reports only.
#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/DCBlocker.h"
#include "dsp/toolkit/IIRFilter.h"
#include "dsp/toolkit/RunningHann.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times recursive filters on stereo float blocks, and a running average on a single generated
// signal. The library cascade and the hand-written loop take their coefficients from the same
// builder and start from the same signal, so their figures can be compared directly. The DC
// blocker is paired in the same way with a one-section filter built from its own pole. Filters and
// buffers are set up before each timed loop, and their state carries over from one pass to the
// next.
constexpr uint32_t kChannels = 2;
constexpr uint32_t kSections = 8;

std::vector<double> EightSections()
{
    std::vector<double> c;
    for (uint32_t k = 0; k < kSections; ++k)
    {
        DSP::BiquadCoefficients b;
        // Centres grow with the square of the index: 100, 400, 900 and so on up to 6400 Hz, all
        // below half the rate. Gains alternate, starting with the cut at k = 0.
        b.SetPeak(48000.0, 100.0 * (k + 1) * (k + 1), k % 2 ? 4.0 : -4.0, 1.0);
        c.insert(c.end(), b.GetData(), b.GetData() + 6);
    }
    return c;
}

std::vector<float> Signal(size_t n)
{
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = float(std::sin(0.01 * double(i)));
    return x;
}

// uFrames must be the length of one iteration per channel, since the library applies the iteration
// count itself: 64 frames on two channels count as 128, so a pass of 1.28 us shows as 10 ns.
void SetCounters(benchmark::State& state, uint32_t uFrames)
{
    // Seconds per (sample x channel), shown in ns.
    state.counters["ns/sample/channel"] = benchmark::Counter(
        double(uFrames) * kChannels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IIRFilter(benchmark::State& state)
{
    const uint32_t uFrames = uint32_t(state.range(0));
    const auto c = EightSections();
    DSP::IIRFilter filter(2, c.data(), kSections, kChannels);
    std::vector<float> a = Signal(uFrames), b = Signal(uFrames);
    float* chans[kChannels] = {a.data(), b.data()};
    for (auto _ : state)
    {
        filter.ProcessInPlace(uFrames, chans);
        benchmark::ClobberMemory();
    }
    SetCounters(state, uFrames);
}
BENCHMARK(BM_IIRFilter)->Arg(64)->Arg(4096);

// Direct form I per section, the state in double, float in and out.
struct DirectForm1
{
    explicit DirectForm1(const std::vector<double>& c) : m_c(c), m_s(4 * kSections, 0.0) {}
    void Process(uint32_t n, float* x)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            double v = x[i];
            for (uint32_t k = 0; k < kSections; ++k)
            {
                const double* c = &m_c[6 * k];
                double* s = &m_s[4 * k];
                // s holds the last two inputs, then the last two outputs. c[3], the leading
                // feedback coefficient, is not read, so the set must be normalised to 1 there.
                const double y = c[0] * v + c[1] * s[0] + c[2] * s[1] - c[4] * s[2] - c[5] * s[3];
                // The older value moves first; the other way round, both slots would hold the new
                // input and the two-sample delay would be lost.
                s[1] = s[0];
                s[0] = v;
                s[3] = s[2];
                s[2] = y;
                v = y;
            }
            x[i] = float(v);
        }
    }
    std::vector<double> m_c, m_s;
};

void BM_DirectForm1Loop(benchmark::State& state)
{
    const uint32_t uFrames = uint32_t(state.range(0));
    const auto c = EightSections();
    // One object per channel, because the state belongs to a single signal.
    DirectForm1 left(c), right(c);
    std::vector<float> a = Signal(uFrames), b = Signal(uFrames);
    for (auto _ : state)
    {
        left.Process(uFrames, a.data());
        right.Process(uFrames, b.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, uFrames);
}
BENCHMARK(BM_DirectForm1Loop)->Arg(64)->Arg(4096);

// The DC blocker (first-order sections over the floats, several outputs at a
// time) against the same section through the multichannel filter's plain
// recursion, stereo at an oversampled rate.
void BM_DCBlocker(benchmark::State& state)
{
    const uint32_t uFrames = uint32_t(state.range(0));
    DSP::DCBlocker blocker(kChannels, 384000.0f);
    std::vector<float> a = Signal(uFrames), b = Signal(uFrames);
    float* chans[kChannels] = {a.data(), b.data()};
    for (auto _ : state)
    {
        blocker.Process(uFrames, chans);
        benchmark::ClobberMemory();
    }
    SetCounters(state, uFrames);
}
BENCHMARK(BM_DCBlocker)->Arg(64)->Arg(4096);

void BM_FirstOrderIIRFilter(benchmark::State& state)
{
    const uint32_t uFrames = uint32_t(state.range(0));
    // The pole must be computed for the rate given to the blocker above, or the two benchmarks
    // would run different sections.
    const double p = DSP::DCBlocker::ComputePole(384000.0);
    // Two feedforward terms, then two feedback terms. The first two cancel, so a constant input
    // settles to zero, while the factor 0.5 * (1 + p) gives unity gain at half the sample rate.
    const double c[4] = {0.5 * (1.0 + p), -0.5 * (1.0 + p), 1.0, -p};
    DSP::IIRFilter filter(1, c, 1, kChannels);
    std::vector<float> a = Signal(uFrames), b = Signal(uFrames);
    float* chans[kChannels] = {a.data(), b.data()};
    for (auto _ : state)
    {
        filter.ProcessInPlace(uFrames, chans);
        benchmark::ClobberMemory();
    }
    SetCounters(state, uFrames);
}
BENCHMARK(BM_FirstOrderIIRFilter)->Arg(64)->Arg(4096);

void BM_RunningHann(benchmark::State& state)
{
    RunningHann<double> h;
    h.SetLength(int32_t(state.range(0)), 0.0);
    double x = 0.0, dSum = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < 4096; ++i)
        {
            // The input climbs from 0 towards 1 and stays bounded however many iterations run;
            // after the first 4096 samples it is about 0.98.
            x = x * 0.999 + 0.001;
            dSum += h.Process(x);
        }
        benchmark::DoNotOptimize(dSum);
    }
    // SetCounters would also divide by the channel count, but this loop runs one signal.
    state.counters["ns/sample"] =
        benchmark::Counter(4096.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunningHann)->Arg(0)->Arg(16)->Arg(1024)->Arg(32767);

} // namespace
