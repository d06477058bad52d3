// Real FFTs through our set-ups against the same transform planned directly
// with FFTW (same flags, the same scaling and copies), timed alternately in
// one loop so that both see the same machine state. Columns: ours_ns and
// fftw_ns per transform, ratio = ours / fftw.
#include "dsp/toolkit/FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr unsigned kFlags = FFTW_ESTIMATE | FFTW_UNALIGNED;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

struct Fixture {
    explicit Fixture(int n) : uOrder(0), in(n), spectrum(n + 2), out(n), scratch(n + 2)
    {
        while ((1 << uOrder) < n)
            ++uOrder;
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> dist(-1, 1);
        for (float& x : in)
            x = dist(rng);
        IPP::FFTInit_Float(&pSetup, uOrder);
        IPP::FFTForward_Float(in.data(), spectrum.data(), pSetup, nullptr);
        forward = fftwf_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftwf_complex*>(spectrum.data()), kFlags);
        inverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(scratch.data()), out.data(), kFlags);
    }
    ~Fixture()
    {
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
        IPP::FFTFree_Float(pSetup);
    }

    void DirectForward()
    {
        const size_t n = in.size();
        fftwf_execute_dft_r2c(forward, in.data(), reinterpret_cast<fftwf_complex*>(spectrum.data()));
        spectrum[1] = 0;
        spectrum[n + 1] = 0;
    }
    void DirectInverse()
    {
        const size_t n = in.size();
        std::memcpy(scratch.data(), spectrum.data(), (n + 2) * sizeof(float));
        scratch[1] = 0;
        scratch[n + 1] = 0;
        fftwf_execute_dft_c2r(inverse, reinterpret_cast<fftwf_complex*>(scratch.data()), out.data());
        const float fScale = 1.0f / n;
        for (size_t i = 0; i < n; ++i)
            out[i] *= fScale;
    }

    uint32_t uOrder;
    std::vector<float> in, spectrum, out, scratch;
    IPP::FFTState_Float* pSetup = nullptr;
    fftwf_plan forward = nullptr, inverse = nullptr;
};

template <bool bForward>
void BM_RealFFT(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    double dOurs = 0, dDirect = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (bForward)
            IPP::FFTForward_Float(f.in.data(), f.spectrum.data(), f.pSetup, nullptr);
        else
            IPP::FFTInverse_Float(f.spectrum.data(), f.out.data(), f.pSetup, nullptr);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        if (bForward)
            f.DirectForward();
        else
            f.DirectInverse();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        dOurs += Seconds(t0, t1);
        dDirect += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double dCount = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = dOurs / dCount * 1e9;
    state.counters["fftw_ns"] = dDirect / dCount * 1e9;
    state.counters["ratio"] = dDirect > 0 ? dOurs / dDirect : 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_TEMPLATE(BM_RealFFT, true)->Name("RealFFT/Forward")->RangeMultiplier(2)->Range(512, 65536)->UseManualTime();
BENCHMARK_TEMPLATE(BM_RealFFT, false)->Name("RealFFT/Inverse")->RangeMultiplier(2)->Range(512, 65536)->UseManualTime();

} // namespace
