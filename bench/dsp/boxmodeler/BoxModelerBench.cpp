// The box modeler, stereo at 48 kHz in 64-frame blocks: a steady block, and
// the block in which an impulse switch loads the convolvers (at the end of
// the fade-out). Counter "of_block": the time as a fraction of the block's
// own duration (1.333 ms); above 1 the block cannot keep up in real time.
// Reports only; gates nothing.
#include "dsp/boxmodeler/BoxModeler.h"

#include "dsp/toolkit/FFTPool.h"
#include "dsp/toolkit/MemoryPool.h"
#include "support/BenchElementHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::ScrallElements::BoxModeler::BoxModeler;

constexpr uint32_t kBlock = 64;
constexpr float kRate = 48000.0f;
constexpr double kBlockSeconds = kBlock / double(kRate);
constexpr uint32_t kFadeBlocks = 4800 / kBlock; // 100 ms

// With the scratch and FFT pools of a real host, so that a switch takes
// nothing from the heap.
class PooledHost : public BenchElementHost {
public:
    void Reserve(uint32_t uBytes) override { m_memory.Reserve(uBytes); }
    void* Allocate(uint32_t uBytes) override { return m_memory.Allocate(uBytes); }
    void Release(void* p, uint32_t uBytes) override { m_memory.Release(p, uBytes); }
    uint32_t GetUsedBytes() override { return m_memory.GetUsedBytes(); }
    void Prepare(uint32_t uOrder) override { m_fft.Prepare(uOrder); }
    IPP::FFTState_Float* Get(uint32_t uOrder) override { return m_fft.Get(uOrder); }
    uint8_t* GetWorkBuffer() override { return m_fft.GetWorkBuffer(); }
    void PrepareFFT(uint32_t uOrder) override { m_fft.Prepare(uOrder); }
    IPP::FFTState_Float* GetFFT(uint32_t uOrder) override { return m_fft.Get(uOrder); }
    uint8_t* GetFFTWorkBuffer() override { return m_fft.GetWorkBuffer(); }
    uint32_t GetMaxBlockSize() override { return 4096; }

private:
    Util::MemoryPool m_memory{String("BenchMemoryPool"), 0};
    Util::FFTPool m_fft{String("BenchFFTPool")};
};

BoxModeler::Impulse MakeImpulse(size_t uLength, float fSign)
{
    BoxModeler::Impulse impulse(2, std::vector<float>(uLength));
    for (size_t i = 0; i < uLength; ++i) {
        impulse[0][i] = fSign * float(std::exp(-double(i) / 4000.0) * std::cos(0.05 * double(i)));
        impulse[1][i] = fSign * float(std::exp(-double(i) / 3000.0) * std::sin(0.04 * double(i)));
    }
    return impulse;
}

struct Fixture {
    explicit Fixture(size_t uLength)
        : a(MakeImpulse(uLength, 1.0f)), b(MakeImpulse(uLength, -1.0f)),
          element(&host, kRate, 1, BoxModeler::kMaxImpulseSamples,
                  [this](float, const FilePath& path, uint32_t, uint32_t) {
                      return path.GetBaseName() == String("A") ? a : b;
                  },
                  String("/imp/")),
          left(kBlock), right(kBlock)
    {
        element.SetFloatParam(1, BoxModeler::kMaxImpulseLength, float(BoxModeler::kMaxImpulseSamples));
        element.SetBoolParam(0, BoxModeler::kBypass, false);
        element.PostLoadImpulse(FilePath(String("/imp/A.wav")));
        Blocks(8);
    }
    void Blocks(uint32_t uCount)
    {
        for (uint32_t i = 0; i < uCount; ++i) {
            for (uint32_t k = 0; k < kBlock; ++k) {
                left[k] = 0.3f * std::sin(0.01f * float(uFrame + k));
                right[k] = 0.3f * std::cos(0.013f * float(uFrame + k));
            }
            float* ch[2] = {left.data(), right.data()};
            element.Process(kBlock, ch);
            element.PumpUICommands();
            uFrame += kBlock;
        }
    }

    PooledHost host;
    BoxModeler::Impulse a, b;
    BoxModeler element;
    std::vector<float> left, right;
    uint32_t uFrame = 0;
};

// Argument: the impulse length in samples.
void BM_BoxModelerSteadyBlock(benchmark::State& state)
{
    Fixture f(size_t(state.range(0)));
    double dSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f.Blocks(1);
        const double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dSeconds += d;
        state.SetIterationTime(d);
    }
    state.counters["of_block"] = dSeconds / double(state.iterations()) / kBlockSeconds;
}
BENCHMARK(BM_BoxModelerSteadyBlock)->Arg(44100)->Arg(288000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Argument: the impulse length in samples. Times only the switch block.
void BM_BoxModelerSwitchBlock(benchmark::State& state)
{
    Fixture f(size_t(state.range(0)));
    double dSeconds = 0.0;
    bool bToB = true;
    for (auto _ : state) {
        f.element.PostLoadImpulse(FilePath(String(bToB ? "/imp/B.wav" : "/imp/A.wav")));
        bToB = !bToB;
        f.Blocks(kFadeBlocks - 1);
        const auto start = std::chrono::steady_clock::now();
        f.Blocks(1);
        const double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dSeconds += d;
        state.SetIterationTime(d);
        f.Blocks(2 * kFadeBlocks + 2); // hold and fade-in
    }
    state.counters["of_block"] = dSeconds / double(state.iterations()) / kBlockSeconds;
}
// A fixed count: every iteration runs a whole switch (300 ms of audio and the
// load's preparation) for one short timed block.
BENCHMARK(BM_BoxModelerSwitchBlock)
    ->Arg(44100)
    ->Arg(288000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
