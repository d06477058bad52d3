// Our partitioned convolution against zita-convolver on the same work:
// stereo, 48 kHz, one impulse per channel, zero latency on both sides (the
// peer with its smallest partition equal to the block). The peer computes
// its larger partitions in worker threads, so both sides are timed with the
// process CPU clock (every thread counted). Counters: CPU ns per sample
// (one channel's sample) for ours and the peer, and ours / peer.
//
// Our partition orders: from log2(block) (the direct partition is the host
// block) to 13 (8192, the peer's largest partition).
#include "dsp/toolkit/PartConvNoLock.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <pthread.h>
#include <sched.h>

#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kMaxOrder = 13;

double ProcessCpuNs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

uint32_t Log2(uint32_t u)
{
    uint32_t r = 0;
    while ((1u << r) < u)
        ++r;
    return r;
}

std::vector<float> Noise(size_t n, unsigned seed, float fScale)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-fScale, fScale);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

void BM_PartitionedConvolution(benchmark::State& state)
{
    const uint32_t uTaps = uint32_t(state.range(0));
    const uint32_t uBlock = uint32_t(state.range(1));
    const std::vector<float> h[2] = {Noise(uTaps, 1, 1e-3f), Noise(uTaps, 2, 1e-3f)};
    const uint32_t uBlocks = kRate / uBlock; // about a second per iteration
    const std::vector<float> x[2] = {Noise(size_t(uBlocks) * uBlock, 3, 0.5f),
                                     Noise(size_t(uBlocks) * uBlock, 4, 0.5f)};
    std::vector<float> y[2] = {std::vector<float>(x[0].size()), std::vector<float>(x[1].size())};

    // Ours: one single-input convolver per channel.
    std::vector<std::unique_ptr<DSP::PartConvNoLock>> ours;
    for (int c = 0; c < 2; ++c) {
        ours.emplace_back(new DSP::PartConvNoLock(uTaps, 1, 1, Log2(uBlock), kMaxOrder, nullptr, nullptr, false));
        const float* p = h[c].data();
        ours.back()->SetImpulse(uTaps, &p, false, false);
    }

    // The peer: two inputs, two outputs, the diagonal paths.
    Convproc peer;
    if (peer.configure(2, 2, uTaps, uBlock, uBlock, Convproc::MAXPART, 0.5f) ||
        peer.impdata_create(0, 0, 1, const_cast<float*>(h[0].data()), 0, int32_t(uTaps)) ||
        peer.impdata_create(1, 1, 1, const_cast<float*>(h[1].data()), 0, int32_t(uTaps)) ||
        peer.start_process(0, SCHED_OTHER)) {
        state.SkipWithError("zita-convolver refused the configuration");
        return;
    }

    double dOurs = 0.0, dPeer = 0.0;
    uint64_t uSamples = 0;
    for (auto _ : state) {
        const double t0 = ProcessCpuNs();
        for (uint32_t b = 0; b < uBlocks; ++b)
            for (int c = 0; c < 2; ++c) {
                const float* pIn = x[c].data() + size_t(b) * uBlock;
                float* pOut = y[c].data() + size_t(b) * uBlock;
                ours[size_t(c)]->Process(uBlock, &pIn, &pOut);
            }
        const double t1 = ProcessCpuNs();
        for (uint32_t b = 0; b < uBlocks; ++b) {
            for (uint32_t c = 0; c < 2; ++c)
                std::copy_n(x[c].data() + size_t(b) * uBlock, uBlock, peer.inpdata(c));
            peer.process(true);
            for (uint32_t c = 0; c < 2; ++c)
                std::copy_n(peer.outdata(c), uBlock, y[c].data() + size_t(b) * uBlock);
        }
        const double t2 = ProcessCpuNs();
        benchmark::DoNotOptimize(y[0].data());
        benchmark::DoNotOptimize(y[1].data());
        dOurs += t1 - t0;
        dPeer += t2 - t1;
        uSamples += 2ull * uBlocks * uBlock;
    }
    peer.stop_process();
    while (!peer.check_stop())
        sched_yield();
    peer.cleanup();

    state.counters["ours_ns_per_sample"] = dOurs / double(uSamples);
    state.counters["zita_ns_per_sample"] = dPeer / double(uSamples);
    state.counters["ours_over_zita"] = dPeer > 0.0 ? dOurs / dPeer : 0.0;
    state.SetLabel("ours: orders " + std::to_string(Log2(uBlock)) + "-" + std::to_string(kMaxOrder));
}

BENCHMARK(BM_PartitionedConvolution)
    ->ArgNames({"taps", "block"})
    ->ArgsProduct({{44100, 288000}, {64, 256, 1024}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
