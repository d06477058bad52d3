// The whole product chain as a host runs it: a real plug-in instance with the
// product transform, stereo at 48 kHz, one host block per iteration. The
// "realtime" counter is audio seconds processed per CPU second.
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "dsp/filters/PreFilter.h"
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
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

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

        std::mt19937 random(1);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::vector<std::vector<float>> input(2, std::vector<float>(uBlock));
        for (auto& channel : input)
            for (float& f : channel)
                f = noise(random);
        std::vector<std::vector<float>> audio = input;
        float* channels[2] = {audio[0].data(), audio[1].data()};
        // A second of warm-up: the impulse loads and every smoother settles.
        for (uint32_t uDone = 0; uDone < uint32_t(kRate); uDone += uBlock)
            plugin.onProcessInPlace(uBlock, channels, nullptr, false, false, 0, nullptr, nullptr);

        for (auto _ : state) {
            std::copy(input[0].begin(), input[0].end(), audio[0].begin());
            std::copy(input[1].begin(), input[1].end(), audio[1].begin());
            plugin.onProcessInPlace(uBlock, channels, nullptr, false, false, 0, nullptr, nullptr);
            benchmark::DoNotOptimize(audio[0].data());
            benchmark::DoNotOptimize(audio[1].data());
        }
        state.counters["realtime"] =
            benchmark::Counter(double(state.iterations()) * uBlock / double(kRate), benchmark::Counter::kIsRate);
        state.counters["latency"] = plugin.GetReportedLatency(0);
    }
    SetTransformMaker(nullptr);
}
BENCHMARK(BM_ProductChain)->ArgNames({"block", "heavy"})->ArgsProduct({{64, 512}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
