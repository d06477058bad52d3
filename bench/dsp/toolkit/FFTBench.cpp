// Real FFTs through our set-ups against the same transform planned directly
// with FFTW (the same scaling and copies), timed alternately in one loop so
// that both see the same machine state. Aligned: every array on a 64-byte
// boundary and FFTW's plan made for alignment; otherwise every array one
// float off and the plan UNALIGNED. Columns: ours_ns and fftw_ns per
// transform, ratio = ours / fftw, and fftw_measure_ns for the same plan made
// with FFTW_MEASURE instead of FFTW_ESTIMATE.
#include "dsp/simd/AlignedAllocator.h"
#include "dsp/toolkit/FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// n + 2 floats (plus room for the offset) on or one float off a boundary.
struct Array {
    Array(size_t n, bool bAligned) : v(n + 2 + 16), p(v.data() + (bAligned ? 0 : 1)) {}
    Simd::AlignedVector<float> v;
    float* p;
};

struct Fixture {
    Fixture(int nSize, bool bAligned)
        : n(size_t(nSize)), uOrder(0), in(n, bAligned), spectrum(n, bAligned), out(n, bAligned),
          scratch(n, bAligned)
    {
        while ((1 << uOrder) < nSize)
            ++uOrder;
        const unsigned uFlags = bAligned ? 0u : unsigned(FFTW_UNALIGNED);
        // MEASURE overwrites the arrays: plan before filling them.
        for (unsigned uEffort : {unsigned(FFTW_MEASURE), unsigned(FFTW_ESTIMATE)}) {
            fftwf_plan& f = uEffort == FFTW_MEASURE ? measuredForward : forward;
            fftwf_plan& i = uEffort == FFTW_MEASURE ? measuredInverse : inverse;
            f = fftwf_plan_dft_r2c_1d(nSize, in.p, reinterpret_cast<fftwf_complex*>(spectrum.p), uEffort | uFlags);
            i = fftwf_plan_dft_c2r_1d(nSize, reinterpret_cast<fftwf_complex*>(scratch.p), out.p, uEffort | uFlags);
        }
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> dist(-1, 1);
        for (size_t k = 0; k < n; ++k)
            in.p[k] = dist(rng);
        IPP::FFTInit_Float(&pSetup, uOrder);
        IPP::FFTForward_Float(in.p, spectrum.p, pSetup, nullptr);
    }
    ~Fixture()
    {
        for (fftwf_plan p : {forward, inverse, measuredForward, measuredInverse})
            fftwf_destroy_plan(p);
        IPP::FFTFree_Float(pSetup);
    }

    void DirectForward(fftwf_plan plan)
    {
        fftwf_execute_dft_r2c(plan, in.p, reinterpret_cast<fftwf_complex*>(spectrum.p));
        spectrum.p[1] = 0;
        spectrum.p[n + 1] = 0;
    }
    void DirectInverse(fftwf_plan plan)
    {
        std::memcpy(scratch.p, spectrum.p, (n + 2) * sizeof(float));
        scratch.p[1] = 0;
        scratch.p[n + 1] = 0;
        fftwf_execute_dft_c2r(plan, reinterpret_cast<fftwf_complex*>(scratch.p), out.p);
        const float fScale = 1.0f / float(n);
        for (size_t i = 0; i < n; ++i)
            out.p[i] *= fScale;
    }

    size_t n;
    uint32_t uOrder;
    Array in, spectrum, out, scratch;
    IPP::FFTState_Float* pSetup = nullptr;
    fftwf_plan forward = nullptr, inverse = nullptr, measuredForward = nullptr, measuredInverse = nullptr;
};

template <bool bForward, bool bAligned>
void BM_RealFFT(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)), bAligned);
    double dOurs = 0, dDirect = 0, dMeasured = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (bForward)
            IPP::FFTForward_Float(f.in.p, f.spectrum.p, f.pSetup, nullptr);
        else
            IPP::FFTInverse_Float(f.spectrum.p, f.out.p, f.pSetup, nullptr);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        if (bForward)
            f.DirectForward(f.forward);
        else
            f.DirectInverse(f.inverse);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        if (bForward)
            f.DirectForward(f.measuredForward);
        else
            f.DirectInverse(f.measuredInverse);
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        dOurs += Seconds(t0, t1);
        dDirect += Seconds(t1, t2);
        dMeasured += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double dCount = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = dOurs / dCount * 1e9;
    state.counters["fftw_ns"] = dDirect / dCount * 1e9;
    state.counters["fftw_measure_ns"] = dMeasured / dCount * 1e9;
    state.counters["ratio"] = dDirect > 0 ? dOurs / dDirect : 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_TEMPLATE(BM_RealFFT, true, false)->Name("RealFFT/Forward")->RangeMultiplier(2)->Range(512, 65536)->UseManualTime();
BENCHMARK_TEMPLATE(BM_RealFFT, false, false)->Name("RealFFT/Inverse")->RangeMultiplier(2)->Range(512, 65536)->UseManualTime();
BENCHMARK_TEMPLATE(BM_RealFFT, true, true)
    ->Name("RealFFT/ForwardAligned")
    ->RangeMultiplier(2)
    ->Range(512, 65536)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_RealFFT, false, true)
    ->Name("RealFFT/InverseAligned")
    ->RangeMultiplier(2)
    ->Range(512, 65536)
    ->UseManualTime();

} // namespace
