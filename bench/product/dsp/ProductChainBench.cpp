// The whole product chain as a host runs it: a real plug-in instance with the
// product transform, stereo at 48 kHz, one host block per iteration under the
// processing lock, as the plug-in's entry runs it. The
// "realtime" counter is audio seconds processed per CPU second.
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "dsp/filters/PreFilter.h"
#include "base/Atomic.h"
#include "dsp/framework/DSPSetImpl.h"
#include "host/BundleHost.h"
#include "host/ProcessingThread.h"
#include "host/TemporaryHome.h"
#include "platform/Preferences.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/dsp/Transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

namespace {

const float kRate = 48000.0f;

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

// The plug-in reads and writes preferences; a run must not touch the user's.
class TemporaryConfig {
public:
    TemporaryConfig()
    {
        std::string sPattern = (std::filesystem::temp_directory_path() / "scrall-bench-XXXXXX").string();
        if (mkdtemp(sPattern.data()) == nullptr)
            throw std::runtime_error("can't make a temporary folder");
        m_sRoot = sPattern;
        const char* pValue = std::getenv("XDG_CONFIG_HOME");
        if (pValue != nullptr)
            m_sSaved = pValue;
        m_bHadValue = pValue != nullptr;
        setenv("XDG_CONFIG_HOME", m_sRoot.c_str(), 1);
        Platform::Preferences::ResetSharedForTesting();
    }
    ~TemporaryConfig()
    {
        Platform::Preferences::ResetSharedForTesting();
        m_bHadValue ? setenv("XDG_CONFIG_HOME", m_sSaved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_sRoot, ignored);
    }
    TemporaryConfig(const TemporaryConfig&) = delete;
    TemporaryConfig& operator=(const TemporaryConfig&) = delete;

private:
    std::string m_sRoot;
    std::string m_sSaved;
    bool m_bHadValue = false;
};

// [UI] Sets the named parameter on both sides, as a state load does; false
// when the element has no such parameter.
bool SetParam(DSP::Element& element, const char* pName, float fValue)
{
    const auto it = element.GetParams().find(String(pName));
    if (it == element.GetParams().end())
        return false;
    for (DSP::ElementThreadID side : {DSP::ElementThreadID(1), DSP::ElementThreadID(0)})
        std::visit(
            [&](const auto& param) {
                using Value = std::decay_t<decltype(param.GetValue(side))>;
                if constexpr (std::is_same_v<Value, bool>)
                    param.SetValue(side, fValue >= 0.5f);
                else
                    param.SetValue(side, Value(fValue));
            },
            it->second);
    return true;
}

// Both filters with modulation, distortion in four oversampled bands, the box
// modeler with a factory impulse, dynamics in four bands, delay and limiter
// with lookahead. False with the reason when something is missing.
bool SetUpHeavy(DSP::DSPSet& set, std::string& sError)
{
    struct Setting {
        DSP::Element* m_pElement;
        const char* m_pName;
        float m_fValue;
    };
    std::vector<Setting> vSettings;
    for (DSP::Element* pFilter : {static_cast<DSP::Element*>(set.GetPrimaryFilter().get()),
                                  static_cast<DSP::Element*>(set.GetSecondaryFilter().get())}) {
        vSettings.push_back({pFilter, "Bypass", 0.0f});
        vSettings.push_back({pFilter, "Trigger Type: Filter 2", 1.0f});
        vSettings.push_back({pFilter, "LFO Freq: Filter 2", 7.0f});
        vSettings.push_back({pFilter, "Filter Gain: Filter 2", 6.0f});
        vSettings.push_back({pFilter, "Trigger Type: Filter 4", 2.0f});
        vSettings.push_back({pFilter, "Filter Gain: Filter 4", -6.0f});
    }
    vSettings.insert(vSettings.end(), {
                                          {set.GetDistortion().get(), "Module Bypass", 0.0f},
                                          {set.GetDistortion().get(), "Enable Multiband", 1.0f},
                                          {set.GetDistortion().get(), "Oversampling", 1.0f},
                                          {set.GetDistortionCrossover().get(), "Number of Bands", 4.0f},
                                          {set.GetBoxModeler().get(), "Bypass", 0.0f},
                                          {set.GetDynamics().get(), "Bypass", 0.0f},
                                          {set.GetDynamics().get(), "Enable Multiband", 1.0f},
                                          {set.GetDynamics().get(), "Band 2 Comp Ratio", 4.0f},
                                          {set.GetDynamics().get(), "Band 2 Comp Threshold", -30.0f},
                                          {set.GetDynamicsCrossover().get(), "Number of Bands", 4.0f},
                                          {set.GetDelay().get(), "Bypass", 0.0f},
                                          {set.GetDelay().get(), "Wet Gain", -6.0f},
                                          {set.GetDelay().get(), "Feedback", 60.0f},
                                          {set.GetLimiter().get(), "OnOff", 1.0f},
                                          {set.GetLimiter().get(), "Zero Latency", 0.0f},
                                      });
    for (const Setting& setting : vSettings)
        if (!SetParam(*setting.m_pElement, setting.m_pName, setting.m_fValue)) {
            sError = std::string("no parameter ") + setting.m_pName;
            return false;
        }

    DSP::BoxModelsLoader::BoxModelsLoader& library = *set.GetBoxModelsLoader();
    library.SetImpulseFolder(String((std::string(SCRALL_FACTORY_IMPULSE_DIR) + "/..").c_str()));
    const std::vector<String> categories = library.GetCategoryNames();
    const auto itFactory = std::find(categories.begin(), categories.end(), String("Factory"));
    if (itFactory == categories.end() || library.GetModelNames(uint32_t(itFactory - categories.begin())).empty()) {
        sError = "no factory impulses in " SCRALL_FACTORY_IMPULSE_DIR;
        return false;
    }
    set.GetBoxModeler()->PostLoadImpulse(library.GetModelImpulsePath(uint32_t(itFactory - categories.begin()), 0));
    return true;
}

// One host block as the plug-in's entry runs it: under the processing lock.
void ProcessBlock(Plugin& plugin, uint32_t uFrames, float** ppChannels)
{
    std::lock_guard<Atomic::CriticalSection> lock(plugin.GetProcessingLock());
    plugin.onProcessInPlace(uFrames, ppChannels, nullptr, false, false, 0, nullptr, nullptr);
}

std::vector<std::vector<float>> MakeNoise(uint32_t uFrames)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<std::vector<float>> input(2, std::vector<float>(uFrames));
    for (auto& channel : input)
        for (float& f : channel)
            f = noise(random);
    return input;
}

// A second of warm-up (the impulse loads and every smoother settles), then
// the timed blocks, each on the same noise.
void RunBlocks(benchmark::State& state, Plugin& plugin, uint32_t uBlock)
{
    const std::vector<std::vector<float>> input = MakeNoise(uBlock);
    std::vector<std::vector<float>> audio = input;
    float* channels[2] = {audio[0].data(), audio[1].data()};
    for (uint32_t uDone = 0; uDone < uint32_t(kRate); uDone += uBlock)
        ProcessBlock(plugin, uBlock, channels);

    for (auto _ : state) {
        std::copy(input[0].begin(), input[0].end(), audio[0].begin());
        std::copy(input[1].begin(), input[1].end(), audio[1].begin());
        ProcessBlock(plugin, uBlock, channels);
        benchmark::DoNotOptimize(audio[0].data());
        benchmark::DoNotOptimize(audio[1].data());
    }
}

// Arguments: host block size, heavy setting.
void BM_ProductChain(benchmark::State& state)
{
    const uint32_t uBlock = uint32_t(state.range(0));
    const bool bHeavy = state.range(1) != 0;
    TemporaryConfig config;
    SetTransformMaker(&MakeProductTransform);
    {
        Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 0, kRate, 1);
        auto* pSet = dynamic_cast<DSP::DSPSet*>(&plugin.GetDSPSet());
        std::string sError;
        if (pSet == nullptr)
            sError = "the plug-in runs no product transform";
        else if (bHeavy)
            SetUpHeavy(*pSet, sError);
        if (!sError.empty()) {
            state.SkipWithError(sError.c_str());
            SetTransformMaker(nullptr);
            return;
        }

        RunBlocks(state, plugin, uBlock);
        state.counters["realtime"] =
            benchmark::Counter(double(state.iterations()) * uBlock / double(kRate), benchmark::Counter::kIsRate);
        state.counters["latency"] = plugin.GetReportedLatency(0);
    }
    SetTransformMaker(nullptr);
}
BENCHMARK(BM_ProductChain)->ArgNames({"block", "heavy"})->ArgsProduct({{64, 512}, {0, 1}})->Unit(benchmark::kMicrosecond);

// One module at a time, as the side-by-side script sets it: by default the
// distortion and the limiter are on and everything else is bypassed. A
// module's own cost is its row's ns_per_frame minus the bypassed row's.
struct ModuleSetting {
    const char* m_pElement;
    const char* m_pName;
    float m_fValue;
};

struct ModuleCase {
    const char* m_pLabel;
    std::vector<ModuleSetting> m_vSettings;
};

const std::vector<ModuleCase>& GetModuleCases()
{
    static const std::vector<ModuleSetting> kOff = {{"Distortion", "Module Bypass", 1.0f}, {"Limiter", "OnOff", 0.0f}};
    const auto with = [](std::vector<ModuleSetting> vSettings, std::initializer_list<ModuleSetting> more) {
        vSettings.insert(vSettings.end(), more);
        return vSettings;
    };
    static const std::vector<ModuleCase> kCases = {
        {"bypassed", kOff},
        {"filter-6-nodes", with(kOff, {{"Primary Filter", "Bypass", 0.0f}})},
        {"distortion-1band", {{"Limiter", "OnOff", 0.0f}, {"Distortion", "Single-band Band 1 Algorithm 1", 1.0f}}},
        {"distortion-1band-oversampled",
         {{"Limiter", "OnOff", 0.0f},
          {"Distortion", "Single-band Band 1 Algorithm 1", 1.0f},
          {"Distortion", "Oversampling", 1.0f}}},
        {"distortion-4band-oversampled",
         {{"Limiter", "OnOff", 0.0f},
          {"Distortion", "Enable Multiband", 1.0f},
          {"Distortion Crossover", "Number of Bands", 4.0f},
          {"Distortion", "Oversampling", 1.0f},
          {"Distortion", "Multiband Band 1 Algorithm 1", 1.0f},
          {"Distortion", "Multiband Band 2 Algorithm 1", 1.0f},
          {"Distortion", "Multiband Band 3 Algorithm 1", 1.0f},
          {"Distortion", "Multiband Band 4 Algorithm 1", 1.0f}}},
        {"dynamics-1band", with(kOff, {{"Dynamics", "Bypass", 0.0f}, {"Dynamics", "Single-band Comp Ratio", 4.0f}})},
        {"dynamics-4band",
         with(kOff, {{"Dynamics", "Bypass", 0.0f},
                     {"Dynamics", "Enable Multiband", 1.0f},
                     {"Dynamics Crossover", "Number of Bands", 4.0f},
                     {"Dynamics", "Band 1 Comp Ratio", 4.0f},
                     {"Dynamics", "Band 2 Comp Ratio", 4.0f},
                     {"Dynamics", "Band 3 Comp Ratio", 4.0f},
                     {"Dynamics", "Band 4 Comp Ratio", 4.0f}})},
        {"delay", with(kOff, {{"Delay", "Bypass", 0.0f}})},
        {"limiter", {{"Distortion", "Module Bypass", 1.0f}}},
        // 10 dB into the ceiling on both sides, so that the gain computer works on every block.
        {"limiter-driven", {{"Distortion", "Module Bypass", 1.0f}, {"Gain", "Gain Input Locked", 10.0f}}},
    };
    return kCases;
}

// Stereo noise at -6 dBFS peak, the same every run.
// Arguments: module case, host block size. Reports ns per stereo frame.
void BM_ProductModule(benchmark::State& state)
{
    const ModuleCase& moduleCase = GetModuleCases().at(size_t(state.range(0)));
    const uint32_t uBlock = uint32_t(state.range(1));
    state.SetLabel(moduleCase.m_pLabel);
    TemporaryConfig config;
    SetTransformMaker(&MakeProductTransform);
    {
        Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 0, kRate, 1);
        DSP::DSPSetImpl& set = plugin.GetDSPSet();
        for (const ModuleSetting& setting : moduleCase.m_vSettings) {
            const std::shared_ptr<DSP::Element> pElement = set.FindElement(String(setting.m_pElement));
            if (pElement == nullptr || !SetParam(*pElement, setting.m_pName, setting.m_fValue)) {
                state.SkipWithError((std::string("no parameter ") + setting.m_pElement + " " + setting.m_pName).c_str());
                SetTransformMaker(nullptr);
                return;
            }
        }
        RunBlocks(state, plugin, uBlock);
        const double dFrames = double(state.iterations()) * uBlock;
        state.counters["ns_per_frame"] =
            benchmark::Counter(dFrames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime"] = benchmark::Counter(dFrames / double(kRate), benchmark::Counter::kIsRate);
    }
    SetTransformMaker(nullptr);
}
BENCHMARK(BM_ProductModule)
    ->ArgNames({"module", "block"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {64, 512}})
    ->Unit(benchmark::kMicrosecond);

// Resident memory of the process in bytes.
double ResidentBytes()
{
    std::FILE* pFile = std::fopen("/proc/self/statm", "r");
    if (pFile == nullptr)
        return 0.0;
    unsigned long uSize = 0, uResident = 0;
    const int iRead = std::fscanf(pFile, "%lu %lu", &uSize, &uResident);
    std::fclose(pFile);
    return iRead == 2 ? double(uResident) * double(sysconf(_SC_PAGESIZE)) : 0.0;
}

// The instance benchmarks' counters: the first instance's time and memory,
// and the further ones' averages, at their first block and after 3 s.
void ReportInstanceCounters(benchmark::State& state, uint32_t uInstances, double dFirstSeconds, double dFirstBytes,
                            double dFurtherSeconds, double dFurtherBytes, double dSettledBytes)
{
    const double dRuns = double(state.iterations());
    const double dFurther = dRuns * (uInstances - 1);
    state.counters["first_ms"] = 1e3 * dFirstSeconds / dRuns;
    state.counters["first_MiB"] = dFirstBytes / dRuns / 1048576.0;
    state.counters["further_ms"] = 1e3 * dFurtherSeconds / dFurther;
    state.counters["further_MiB"] = dFurtherBytes / dFurther / 1048576.0;
    state.counters["further_MiB_3s"] = dSettledBytes / dFurther / 1048576.0;
}

// Instances made one after another and kept, each at 48 kHz stereo with the
// default settings and the built bundle's resources: the time from its creation to the end of its first
// 512-frame block and the resident memory it added by then, and its resident
// memory after three seconds of audio (editor closed). The first
// instance also pays for what the process shares between instances, so the
// counters average over the further ones.
void BM_InstanceCreation(benchmark::State& state)
{
    const uint32_t kInstances = 8;
    const uint32_t kBlock = 512;
    TemporaryConfig config;
    SetTransformMaker(&MakeProductTransform);
    const std::vector<std::vector<float>> input = MakeNoise(kBlock);
    double dFirstSeconds = 0.0, dFirstBytes = 0.0, dFurtherSeconds = 0.0, dFurtherBytes = 0.0;
    double dSettledBytes = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Plugin>> vPlugins;
        for (uint32_t u = 0; u < kInstances; ++u) {
            std::vector<std::vector<float>> audio = input;
            float* channels[2] = {audio[0].data(), audio[1].data()};
            const double dBytesBefore = ResidentBytes();
            const auto start = std::chrono::steady_clock::now();
            vPlugins.push_back(
                std::make_unique<Plugin>(nullptr, nullptr, String(SCRALL_BUNDLE_DIR), String("Scrall"), 0, kRate, 1));
            ProcessBlock(*vPlugins.back(), kBlock, channels);
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double dBytes = ResidentBytes() - dBytesBefore;
            state.PauseTiming();
            for (uint32_t uDone = kBlock; uDone < 3 * uint32_t(kRate); uDone += kBlock)
                ProcessBlock(*vPlugins.back(), kBlock, channels);
            if (u != 0)
                dSettledBytes += ResidentBytes() - dBytesBefore;
            state.ResumeTiming();
            benchmark::DoNotOptimize(audio[0].data());
            (u == 0 ? dFirstSeconds : dFurtherSeconds) += dSeconds;
            (u == 0 ? dFirstBytes : dFurtherBytes) += dBytes;
        }
        state.PauseTiming();
        vPlugins.clear();
        state.ResumeTiming();
    }
    ReportInstanceCounters(state, kInstances, dFirstSeconds, dFirstBytes, dFurtherSeconds, dFurtherBytes,
                           dSettledBytes);
    SetTransformMaker(nullptr);
}
// One run: a second would find the first run's freed pages and undercount.
BENCHMARK(BM_InstanceCreation)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same instances made as a host makes them: the built bundle loaded and
// driven only through its exported entry, each instance created, given its
// rate and channels, initialized and activated on this (UI) thread, then
// settled and run on a processing thread, as the host tool does. The
// counters are BM_InstanceCreation's.
void BM_InstanceCreationThroughEntry(benchmark::State& state)
{
    const uint32_t kInstances = 8;
    const uint32_t kBlock = 512;
    const uint32_t kStereo = 1;
    Host::TemporaryHome home("scrall-bench");
    const std::vector<std::vector<float>> input = MakeNoise(kBlock);
    Host::ProcessingThread processing;
    std::vector<unsigned char> vRecord(Host::kProcessRecordSize, 0);
    std::vector<unsigned char> vContext(Host::kMusicalContextSize, 0);
    float* channels[2] = {nullptr, nullptr};
    Host::Put<float**>(vRecord.data(), 8, channels);
    Host::Put<void*>(vRecord.data(), 16, vContext.data());
    Host::Put<uint32_t>(vRecord.data(), 0, kBlock);
    double dFirstSeconds = 0.0, dFirstBytes = 0.0, dFurtherSeconds = 0.0, dFurtherBytes = 0.0;
    double dSettledBytes = 0.0;
    std::string sError;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Host::BundleHost>> vHosts;
        for (uint32_t u = 0; u < kInstances && sError.empty(); ++u) {
            std::vector<std::vector<float>> audio = input;
            channels[0] = audio[0].data();
            channels[1] = audio[1].data();
            state.PauseTiming();
            vHosts.push_back(std::make_unique<Host::BundleHost>());
            Host::BundleHost& host = *vHosts.back();
            // The library is mapped once per process, as a host keeps it.
            if (!host.Load(SCRALL_BUNDLE_DIR, sError))
                break;
            state.ResumeTiming();
            const double dBytesBefore = ResidentBytes();
            const auto start = std::chrono::steady_clock::now();
            unsigned char format[8];
            Host::Put<float>(format, 0, kRate);
            Host::Put<uint32_t>(format, 4, kStereo);
            unsigned char active[8] = {1, 0, 0, 0, 0, 0, 0, 0};
            if (host.Create(SCRALL_BUNDLE_DIR, "Scrall", kRate, kStereo) != 0 || host.Call(17, 1, format) != 0 ||
                host.Call(5, 1, nullptr) != 0 || host.Call(20, 1, active) != 0) {
                sError = "the bundle did not make an active instance";
                break;
            }
            int32_t iResult = 0;
            const std::function<void()> first = [&] {
                iResult = host.Call(21, 0, nullptr);
                if (iResult == 0)
                    iResult = host.Call(22, 0, vRecord.data());
            };
            processing.Run(first);
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double dBytes = ResidentBytes() - dBytesBefore;
            if (iResult != 0) {
                sError = "the first block failed";
                break;
            }
            state.PauseTiming();
            const std::function<void()> rest = [&] {
                for (uint32_t uDone = kBlock; uDone < 3 * uint32_t(kRate) && iResult == 0; uDone += kBlock)
                    iResult = host.Call(22, 0, vRecord.data());
            };
            processing.Run(rest);
            host.PumpRunLoop(0);
            if (u != 0)
                dSettledBytes += ResidentBytes() - dBytesBefore;
            state.ResumeTiming();
            benchmark::DoNotOptimize(audio[0].data());
            (u == 0 ? dFirstSeconds : dFurtherSeconds) += dSeconds;
            (u == 0 ? dFirstBytes : dFurtherBytes) += dBytes;
        }
        state.PauseTiming();
        vHosts.clear();
        state.ResumeTiming();
    }
    if (!sError.empty()) {
        state.SkipWithError(sError.c_str());
        return;
    }
    ReportInstanceCounters(state, kInstances, dFirstSeconds, dFirstBytes, dFurtherSeconds, dFurtherBytes,
                           dSettledBytes);
}
// One run, as BM_InstanceCreation. Run it alone (a filter naming only it):
// after the other benchmarks the process would already hold freed pages.
BENCHMARK(BM_InstanceCreationThroughEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
