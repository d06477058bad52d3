// What an open editor costs while audio plays: the UI thread's CPU per tick of
// the editor's pulse with each panel (or a dialog) shown, and the processing
// thread's CPU per block with the editor closed and then open, in one instance
// driven through the entry of the built bundle, headless, as a host drives it.
//
// One iteration is one tick: a tick's worth of audio on the processing thread,
// then, at the tick's time, the run loop pumped on this thread. The manual time
// is the UI thread's CPU in those pumps. Under callgrind
// (--toggle-collect='*PumpTick*') the instructions per tick follow the same
// work without a clock: each pump then finds its timer due.
#include "host/BundleHost.h"
#include "host/Editor.h"
#include "host/ProcessingThread.h"
#include "host/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const float kRate = 48000.0f;
const uint32_t kStereo = 1;
const uint32_t kBlock = 256;
// The editor's pulse at its default 30 frames a second.
const int kTickMs = 33;
const uint32_t kTickFrames = uint32_t(kRate) * kTickMs / 1000;
const size_t kEditorRecordSize = 80;
const size_t kMouseRecordSize = 28;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The navigation buttons' and the header buttons' centres.
struct Shown {
    const char* m_pName;
    int m_iX;
    int m_iY;
    // A dialog opens over the shown panel with a header button.
    int m_iButtonX;
};
const Shown kShown[] = {
    {"F1", 70, 528, 0},        {"SC", 154, 528, 0},      {"F2", 238, 528, 0},       {"CV", 322, 528, 0},
    {"DY", 406, 528, 0},       {"DL", 490, 528, 0},      {"Options", 70, 528, 870}, {"History", 70, 528, 793},
};

// White noise at -10.8 dBFS RMS, or the host's steady sine.
class Input {
public:
    explicit Input(bool bNoise) : m_tone(kRate)
    {
        if (!bNoise)
            return;
        std::mt19937 generator(61);
        std::normal_distribution<float> noise(0.0f, std::pow(10.0f, -10.8f / 20.0f));
        m_vNoise.resize(size_t(kRate));
        for (float& fSample : m_vNoise)
            fSample = std::max(-1.0f, std::min(1.0f, noise(generator)));
    }
    void Fill(float* const* ppChannels, uint32_t uFrames)
    {
        if (m_vNoise.empty()) {
            m_tone.Fill(ppChannels, 2, uFrames);
            return;
        }
        for (uint32_t f = 0; f < uFrames; ++f) {
            ppChannels[0][f] = ppChannels[1][f] = m_vNoise[m_uPosition];
            m_uPosition = (m_uPosition + 1) % m_vNoise.size();
        }
    }

private:
    Host::EditorInput m_tone;
    std::vector<float> m_vNoise;
    size_t m_uPosition = 0;
};

class EditorBench {
public:
    EditorBench(bool bNoise) : m_home("scrall-editor-bench"), m_input(bNoise)
    {
        // Headless: the plug-in chooses its window system at its first need.
        unsetenv("DISPLAY");
        m_vRecord.assign(Host::kProcessRecordSize, 0);
        m_vContext.assign(Host::kMusicalContextSize, 0);
        for (auto& vChannel : m_vBuffers)
            vChannel.assign(kBlock, 0.0f);
        m_pointers[0] = m_vBuffers[0].data();
        m_pointers[1] = m_vBuffers[1].data();
        Host::Put<float**>(m_vRecord.data(), 8, m_pointers);
        Host::Put<void*>(m_vRecord.data(), 16, m_vContext.data());
        Host::Put<uint32_t>(m_vRecord.data(), 0, kBlock);
    }

    bool Start(std::string& sError)
    {
        if (!m_home.IsReady() || !m_host.Load(SCRALL_BUNDLE_DIR, sError))
            return sError.empty() ? (sError = "no temporary home", false) : false;
        unsigned char format[8];
        Host::Put<float>(format, 0, kRate);
        Host::Put<uint32_t>(format, 4, kStereo);
        unsigned char active[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        if (m_host.Create(SCRALL_BUNDLE_DIR, "Scrall", kRate, kStereo) != 0 || m_host.Call(17, 1, format) != 0 ||
            m_host.Call(5, 1, nullptr) != 0 || m_host.Call(20, 1, active) != 0) {
            sError = "the bundle did not make an active instance";
            return false;
        }
        m_processing.Run([this] { m_iResult = m_host.Call(21, 0, nullptr); });
        return m_iResult == 0 || (sError = "the processing did not start", false);
    }

    bool Open(const Shown& shown, std::string& sError)
    {
        unsigned char record[kEditorRecordSize] = {};
        if (Editor(0, record) != 0) {
            sError = "the editor did not open";
            return false;
        }
        m_bOpen = true;
        Settle(1000);
        // The docked preset manager of a first opening goes, then the panel
        // shows, then the dialog opens; each waits out its fade.
        Click(127, 21);
        Settle(1500);
        Click(shown.m_iX, shown.m_iY);
        Settle(500);
        if (shown.m_iButtonX != 0) {
            Click(shown.m_iButtonX, 21);
            Settle(1500);
        }
        return true;
    }

    ~EditorBench()
    {
        if (m_bOpen) {
            unsigned char record[kEditorRecordSize] = {};
            Editor(1, record);
            m_host.PumpRunLoop(0);
        }
        if (m_host.HasInstance()) {
            unsigned char active[8] = {};
            m_host.Call(20, 1, active);
            m_host.Destroy();
            m_host.PumpRunLoop(0);
        }
    }

    // [UI] One tick's worth of audio on the processing thread; its CPU.
    double ProcessTick()
    {
        double dSeconds = 0.0;
        m_processing.Run([&] {
            const double dStart = ThreadSeconds();
            for (; m_uFramesDue < kTickFrames && m_iResult == 0; m_uFramesDue += kBlock) {
                m_input.Fill(m_pointers, kBlock);
                m_iResult = m_host.Call(22, 0, m_vRecord.data());
            }
            m_uFramesDue -= kTickFrames;
            dSeconds = ThreadSeconds() - dStart;
        });
        return dSeconds;
    }

    // [UI] The run loop through the tick's time: the pulse, and what it
    // repainted; the CPU it took. Not inlined, so that callgrind can find it.
    [[gnu::noinline]] double PumpTick()
    {
        const double dStart = ThreadSeconds();
        Tick();
        return ThreadSeconds() - dStart;
    }

    bool Failed() const { return m_iResult != 0; }

private:
    int32_t Editor(uint32_t uSubType, unsigned char* pRecord)
    {
        Host::Put<uint32_t>(pRecord, 0, uSubType);
        return m_host.Call(28, 1, pRecord);
    }

    void Click(int iX, int iY)
    {
        for (int32_t iKind : {0, 1}) {
            unsigned char record[kMouseRecordSize] = {};
            Host::Put<int32_t>(record, 0, iX);
            Host::Put<int32_t>(record, 4, iY);
            Host::Put<int32_t>(record, 12, iKind);
            m_host.Call(30, 1, record);
            m_host.PumpRunLoop(0);
        }
    }

    // Pumps whenever the run loop has a timer due, until the tick's time is
    // over; a pump that comes late (callgrind) is the tick's only one.
    void Tick()
    {
        using namespace std::chrono;
        do {
            // The pump waits for its next timer or work, at most that long.
            const auto left = ceil<milliseconds>(m_nextTick - steady_clock::now()).count();
            m_host.PumpRunLoop(uint32_t(std::max<int64_t>(0, left)));
        } while (steady_clock::now() < m_nextTick);
        m_nextTick = std::max(m_nextTick + milliseconds(kTickMs), steady_clock::now());
    }

    // Ticks with audio for that long, unmeasured.
    void Settle(int iMs)
    {
        for (int i = 0; i < iMs / kTickMs; ++i) {
            ProcessTick();
            Tick();
        }
    }

    Host::TemporaryHome m_home;
    Host::BundleHost m_host;
    Host::ProcessingThread m_processing;
    Input m_input;
    std::vector<float> m_vBuffers[2];
    float* m_pointers[2] = {};
    std::vector<unsigned char> m_vRecord;
    std::vector<unsigned char> m_vContext;
    uint32_t m_uFramesDue = 0;
    int32_t m_iResult = 0;
    bool m_bOpen = false;
    std::chrono::steady_clock::time_point m_nextTick = std::chrono::steady_clock::now();
};

// Counters: the UI thread's CPU per tick and as a share of a core; the
// processing thread's share of a core with the editor closed (as many ticks'
// worth of audio before the opening) and open.
void BM_EditorTick(benchmark::State& state)
{
    const Shown& shown = kShown[state.range(0)];
    EditorBench bench(state.range(1) != 0);
    std::string sError;
    if (!bench.Start(sError)) {
        state.SkipWithError(sError.c_str());
        return;
    }
    const int64_t iTicks = state.max_iterations;
    double dClosed = 0.0;
    for (int64_t i = 0; i < iTicks; ++i)
        dClosed += bench.ProcessTick();
    if (!bench.Open(shown, sError)) {
        state.SkipWithError(sError.c_str());
        return;
    }
    double dUI = 0.0, dOpen = 0.0;
    for (auto _ : state) {
        dOpen += bench.ProcessTick();
        const double dTick = bench.PumpTick();
        dUI += dTick;
        state.SetIterationTime(dTick);
    }
    if (bench.Failed()) {
        state.SkipWithError("a block failed");
        return;
    }
    const double dWall = double(iTicks) * kTickMs / 1000.0;
    state.counters["ui_us_per_tick"] = 1e6 * dUI / double(iTicks);
    state.counters["ui_pct"] = 100.0 * dUI / dWall;
    state.counters["processing_closed_pct"] = 100.0 * dClosed / dWall;
    state.counters["processing_open_pct"] = 100.0 * dOpen / dWall;
    state.SetLabel(std::string(shown.m_pName) + (state.range(1) ? " noise" : " tone"));
}

void Cases(benchmark::internal::Benchmark* pBench)
{
    for (int64_t iNoise : {0, 1})
        for (int64_t i = 0; i < int64_t(sizeof(kShown) / sizeof(kShown[0])); ++i)
            pBench->Args({i, iNoise});
}

// 150 ticks: 5 s at the pulse's rate.
BENCHMARK(BM_EditorTick)->Apply(Cases)->Iterations(150)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
