// The integer-ratio resampler (polyphase: only kept outputs, no products
// with stuffed zeros) against the same prototype run as a plain direct-form
// FIR over the zero-stuffed (up) or full-rate (down) signal. Counters: CPU ns
// per input sample for each and ours / direct.
#include "dsp/toolkit/ResampleInt.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int32_t kFactor = 8;
constexpr int32_t kTaps = 256;
constexpr int32_t kBlock = 512; // input frames per call

double ThreadCpuNs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// y[n] = sum_k h[k] s[n - k] for every sample of a signal kept with its
// last taps - 1 samples in front; then every `down`-th result is kept.
class DirectForm {
public:
    DirectForm(const std::vector<float>& h, int32_t nMaxFrames)
        : m_h(h), m_vSignal(h.size() - 1 + size_t(nMaxFrames), 0.0f), m_vFull(size_t(nMaxFrames))
    {
    }

    // uCount high-rate samples already in place after the history.
    void Run(size_t uCount, size_t uDown, float* pOut)
    {
        const size_t uHist = m_h.size() - 1;
        for (size_t n = 0; n < uCount; ++n) {
            float s = 0.0f;
            for (size_t k = 0; k < m_h.size(); ++k)
                s += m_h[k] * m_vSignal[uHist + n - k];
            m_vFull[n] = s;
        }
        for (size_t n = 0, o = 0; n < uCount; n += uDown, ++o)
            pOut[o] = m_vFull[n];
        std::copy(m_vSignal.begin() + long(uCount), m_vSignal.begin() + long(uCount + uHist), m_vSignal.begin());
    }
    float* Input() { return m_vSignal.data() + m_h.size() - 1; }

private:
    std::vector<float> m_h;
    std::vector<float> m_vSignal;
    std::vector<float> m_vFull;
};

void BM_IntegerResampler(benchmark::State& state)
{
    const bool bUp = state.range(0) != 0;
    const int32_t up = bUp ? kFactor : 1, down = bUp ? 1 : kFactor;
    DSP::ResampleInt ours;
    ours.SetRatio(up, down, kTaps, 9.0f);
    ours.Setup(1, 48000, kBlock);
    DirectForm direct(ours.GetTaps(), kBlock * up);

    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(kBlock);
    for (float& v : x)
        v = dist(rng);
    std::vector<float> y(size_t(kBlock) * size_t(up) / size_t(down));

    double dOurs = 0.0, dDirect = 0.0;
    uint64_t uSamples = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuNs();
        for (int r = 0; r < 100; ++r) {
            float* in[] = {x.data()};
            float* out[] = {y.data()};
            ours.Process(in, kBlock, out);
            benchmark::DoNotOptimize(y.data());
        }
        const double t1 = ThreadCpuNs();
        for (int r = 0; r < 100; ++r) {
            float* pIn = direct.Input();
            if (bUp) {
                std::fill(pIn, pIn + size_t(kBlock) * size_t(up), 0.0f);
                for (int32_t i = 0; i < kBlock; ++i)
                    pIn[size_t(i) * size_t(up)] = x[size_t(i)];
            } else {
                std::copy(x.begin(), x.end(), pIn);
            }
            direct.Run(size_t(kBlock) * size_t(up), size_t(down), y.data());
            benchmark::DoNotOptimize(y.data());
        }
        const double t2 = ThreadCpuNs();
        dOurs += t1 - t0;
        dDirect += t2 - t1;
        uSamples += 100ull * kBlock;
    }
    state.counters["ours_ns_per_input_sample"] = dOurs / double(uSamples);
    state.counters["direct_ns_per_input_sample"] = dDirect / double(uSamples);
    state.counters["ours_over_direct"] = dDirect > 0.0 ? dOurs / dDirect : 0.0;
    state.SetLabel(bUp ? "up 8, 256 taps" : "down 8, 256 taps");
}

BENCHMARK(BM_IntegerResampler)->ArgName("up")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
