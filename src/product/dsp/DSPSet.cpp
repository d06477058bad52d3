/*
 * Assembles the element graph of one plug-in instance, holding each element in the base's map
 * under a string key and in a typed member for direct access. BuildElements works from top to
 * bottom: the shared filter designers come first, then the elements that use them, and each
 * crossover precedes the adaptation element that refers to it. GetOrCreate decides key by key
 * between re-formatting and replacing, so one function serves the first build and later format
 * changes. The preset objects are made last, over the finished set.
 */
#include "product/dsp/DSPSet.h"

#include "base/Time.h"
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "dsp/filters/CrossoverAdaptation.h"
#include "dsp/filters/PreFilter.h"
#include "dsp/meters/Histogram.h"
#include "dsp/meters/Level.h"
#include "dsp/toolkit/Fir.h"
#include "dsp/toolkit/IIRDesignSet.h"
#include "plugin/Plugin.h"
#include "product/dsp/Analyser.h"
#include "product/dsp/AnalyserDisplaySettings.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Gain.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/PresetState.h"
#include "product/dsp/Scrall.h"
#include "product/dsp/ScrallDynamics.h"

namespace DSP {

namespace {

constexpr ElementThreadID kProcessingThread = 0;
constexpr ElementThreadID kUIThread = 1;
constexpr float kLoudnessTarget = -23.0f;

} // namespace

// The values are positional and must follow the order of DelaySettings; inserting or moving one
// shifts the meaning of those after it.
const ScrallElements::Delay::DelaySettings DSPSet::kDelaySettings = {
    0.0f, 100.0f, 0.0f,  80.0f,   0.2f, 10000.0f, 0.2f,  200.0f, 20.0f,   0.25f, 1.0f, 0.0f, 100.0f, 0.0f, 100.0f, 20.0f,
    20000.0f, 0.2f, 12.0f, 40.0f, 1000.0f, 333.3f, 2000.0f, 0.0f, 3.0f, 0.0f, 200.0f, 0.0f, 1.0f, 0.0f, 2.0f};

// The seed is the millisecond clock narrowed to unsigned, so instances created at different times
// normally draw different sequences in ReseedRandomParam.
DSPSet::DSPSet(Plugin& plugin)
    : DSPSetImpl(&plugin),
      m_plugin(plugin),
      m_random(checked_value<unsigned>(static_cast<unsigned>(Util::Time::GetMilliseconds())))
{
}

// The references go in reverse order, then the base's map and registry.
DSPSet::~DSPSet() = default;

void DSPSet::BuildElements() { BuildElements(m_plugin.GetChannelConfig(), m_plugin.GetSampleRate()); }

// An element is reused only if the map has the key, the typed reference is set, both hold the same
// object and that object can change its format. If one test fails, make runs and its result takes
// both places, so map and reference agree again. make is called at most once and before this
// function returns, which lets callers pass lambdas that capture locals by reference.
template <typename T, typename Make>
void DSPSet::GetOrCreate(const String& sKey, std::shared_ptr<T>& pRef, ChannelConfig config, float fSampleRate,
                         Make make)
{
    ElementMap& elements = GetElementMap();
    const auto it = elements.find(sKey);
    if (it != elements.end() && pRef && it->second == pRef && pRef->CanChangeFormat()) {
        pRef->SetFormat(config, fSampleRate);
        return;
    }
    // The old element has to be unbound while the map entry still holds it; the assignment further
    // down makes the entry refer to its successor.
    if (it != elements.end())
        UnbindElementParams(sKey, it->second);
    std::shared_ptr<T> pNew = make();
    pRef = pNew;
    elements[sKey] = pNew;
    RegisterElementParams(sKey, pNew);
}

// Serves the distortion and the dynamics path, which therefore start with the same three
// frequencies. It reads m_pCrossoverFirs, so BuildElements must fill that first.
std::shared_ptr<CrossOver::CrossOver> DSPSet::MakeCrossover(ChannelConfig config, float fSampleRate)
{
    return std::make_shared<CrossOver::CrossOver>(&m_plugin, config, m_pCrossoverFirs.get(), 3, 0, fSampleRate,
                                                  std::array<float, 3>{120.0f, 2000.0f, 10000.0f}, true, 4, 3);
}

std::shared_ptr<Meter::Level::Level> DSPSet::MakeFilterInputMeter(ChannelConfig config, float fSampleRate,
                                                                  const char* pMeterName)
{
    return std::make_shared<Meter::Level::Level>(&m_plugin, config, String(pMeterName), 1, false, fSampleRate,
                                                 kLoudnessTarget, 1, false);
}

void DSPSet::BuildElements(ChannelConfig config, float fSampleRate)
{
    // One private designer and one on the plug-in's pools, shared by both crossovers.
    auto pFirs = std::make_unique<CrossOver::CrossOver::FirPair>(
        std::make_shared<Fir>(std::vector<uint32_t>{kCrossoverBlockSize, 2 * kCrossoverBlockSize},
                              std::vector<uint32_t>{}),
        std::make_shared<Fir>(std::vector<uint32_t>{kCrossoverBlockSize, 2 * kCrossoverBlockSize},
                              std::vector<uint32_t>{}, &m_plugin, &m_plugin));
    m_pCrossoverFirs = std::move(pFirs);
    // Has to exist before "Dynamics" is built, whose constructor receives this shared pointer.
    m_pIIRDesignSet = std::make_shared<IIRDesignSet>();

    GetOrCreate(String("Global"), m_pGlobal, config, fSampleRate,
                [&] { return std::make_shared<Scrall::Scrall>(&m_plugin, config, fSampleRate); });
    GetOrCreate(String("Gain"), m_pGain, config, fSampleRate,
                [&] { return std::make_shared<Gain::Gain>(&m_plugin, config, String(""), fSampleRate); });
    GetOrCreate(String("Distortion"), m_pDistortion, config, fSampleRate, [&] {
        return std::make_shared<DistortionCanopy::DistortionCanopy>(&m_plugin, config, fSampleRate);
    });
    GetOrCreate(String("Distortion Crossover"), m_pDistortionCrossover, config, fSampleRate,
                [&] { return MakeCrossover(config, fSampleRate); });
    GetOrCreate(String("Distortion Crossover Adaptation"), m_pDistortionCrossoverAdaptation, config, fSampleRate, [&] {
        return std::make_shared<CrossoverAdaptation::CrossoverAdaptation>(&m_plugin, config, fSampleRate,
                                                                          m_pDistortionCrossover);
    });
    // A kept adaptation element did not run the lambda above and may still refer to the crossover
    // of the previous build, so the current one is handed over each time. For a new element this
    // repeats what its constructor received.
    m_pDistortionCrossoverAdaptation->SetCrossover(m_pDistortionCrossover);

    Plugin* pPlugin = &m_plugin;
    // The callback can run after this function has returned, so it captures the plug-in pointer by
    // value. It sets the window to null and reports whether the editor is open.
    auto pLoader = std::make_shared<BoxModelsLoader::BoxModelsLoader>(m_plugin.GetPreferences(), [pPlugin](void*& pWindow) {
        pWindow = nullptr;
        return pPlugin->IsEditorOpen();
    });
    m_pBoxModelsLoader = pLoader;
    GetOrCreate(String("Box Modeler"), m_pBoxModeler, config, fSampleRate, [&] {
        // The impulse getter captures the shared pointer by value, so the loader lives at least as
        // long as any copy of the getter. This constructor takes the sample rate before the
        // format, the reverse of the other elements built here.
        return std::make_shared<ScrallElements::BoxModeler::BoxModeler>(
            &m_plugin, fSampleRate, config, kMaxImpulseSamples,
            [pLoader](float fRate, const FilePath& path, uint32_t uMicType, uint32_t uMaxLength) {
                return pLoader->GetImpulse(fRate, path, uMicType, uMaxLength);
            },
            pLoader->GetImpulseFolder());
    });

    GetOrCreate(String("Delay"), m_pDelay, config, fSampleRate, [&] {
        return std::make_shared<ScrallElements::Delay::Delay>(&m_plugin, config, kDelaySettings, fSampleRate);
    });
    GetOrCreate(String("Primary Filter"), m_pPrimaryFilter, config, fSampleRate, [&] {
        return std::make_shared<PreFilter::PreFilter>(&m_plugin, config, String(" 1"), fSampleRate);
    });
    GetOrCreate(String("Secondary Filter"), m_pSecondaryFilter, config, fSampleRate, [&] {
        return std::make_shared<PreFilter::PreFilter>(&m_plugin, config, String(" 2"), fSampleRate);
    });
    GetOrCreate(String("Primary Filter Input Meter"), m_pPrimaryFilterInputMeter, config, fSampleRate,
                [&] { return MakeFilterInputMeter(config, fSampleRate, "Filter1Level"); });
    GetOrCreate(String("Secondary Filter Input Meter"), m_pSecondaryFilterInputMeter, config, fSampleRate,
                [&] { return MakeFilterInputMeter(config, fSampleRate, "Filter2Level"); });
    // The sidechain is metered as one channel whatever the main format.
    GetOrCreate(String("Sidechain Filter Input Meter"), m_pSidechainFilterInputMeter, 0, fSampleRate,
                [&] { return MakeFilterInputMeter(0, fSampleRate, "SidechainFilterLevel"); });

    // These values are set outside the lambdas, so they reach kept and new meters alike on each
    // build. "RMS Time" is set on the primary meter alone, "Enable Peak" on all three.
    m_pPrimaryFilterInputMeter->SetParamValue(kProcessingThread, String("RMS Time"), ParamValue(1u));
    for (const auto* pMeter : {&m_pPrimaryFilterInputMeter, &m_pSecondaryFilterInputMeter,
                               &m_pSidechainFilterInputMeter})
        (*pMeter)->SetParamValue(kProcessingThread, String("Enable Peak"), ParamValue(false));

    GetOrCreate(String("Limiter"), m_pLimiter, config, fSampleRate,
                [&] { return std::make_shared<Limiter::Limiter>(&m_plugin, config, fSampleRate); });
    GetOrCreate(String("Preset State"), m_pPresetState, config, fSampleRate,
                [&] { return std::make_shared<PresetState::PresetState>(&m_plugin, config, fSampleRate); });
    GetOrCreate(String("Input/Output Level"), m_pInputOutputLevel, config, fSampleRate, [&] {
        return std::make_shared<Meter::Level::Level>(&m_plugin, config, String("InputOutputLevel"), 2, false,
                                                     fSampleRate, kLoudnessTarget, 1, true);
    });

    GetOrCreate(String("Spectrum"), m_pSpectrum, config, fSampleRate, [&] {
        return std::make_shared<Meter::SpectrumMeter::NimbrelSpectrum>(&m_plugin, config, 1, fSampleRate);
    });
    GetOrCreate(String("Spectrum State"), m_pSpectrumState, config, fSampleRate, [&] {
        return std::make_shared<Meter::SpectrumState::SpectrumState>(&m_plugin, config, fSampleRate);
    });
    GetOrCreate(String("Dynamics"), m_pDynamics, config, fSampleRate, [&] {
        return std::make_shared<ScrallDynamics::ScrallDynamics>(&m_plugin, config, m_pIIRDesignSet, fSampleRate);
    });

    // On the first build this makes null references for GetOrCreate to fill. Later the size is
    // unchanged and the references survive, which is what allows a histogram to be kept.
    m_vDynamicsInputHistograms.resize(kHistogramCount);
    m_vDynamicsOutputHistograms.resize(kHistogramCount);
    for (uint32_t uSide = 0; uSide < 2; ++uSide) {
        auto& vHistograms = uSide == 0 ? m_vDynamicsInputHistograms : m_vDynamicsOutputHistograms;
        const char* pSide = uSide == 0 ? "Input" : "Output";
        for (uint32_t uBand = 0; uBand < kHistogramCount; ++uBand) {
            // Keys and meter names count bands from 1, the vectors from 0. Input band 0 gets the
            // key "Dynamics Input Histogram 1" and the meter name "DYN1 Band 1 Input Histogram";
            // output band 3 gets "Dynamics Output Histogram 4" and "DYN1 Band 4 Output Histogram".
            const String sKey = String("Dynamics %1 Histogram %2").Arg(String(pSide)).Arg(uBand + 1);
            const String sMeter = String("DYN1 Band %1 %2 Histogram").Arg(uBand + 1).Arg(String(pSide));
            GetOrCreate(sKey, vHistograms[uBand], config, fSampleRate, [&] {
                return std::make_shared<Meter::Histogram::Histogram>(&m_plugin, config, sMeter, true, true,
                                                                     fSampleRate, 1.0f, 0.0f, 1.0f);
            });
        }
    }

    GetOrCreate(String("Dynamics Crossover"), m_pDynamicsCrossover, config, fSampleRate,
                [&] { return MakeCrossover(config, fSampleRate); });
    GetOrCreate(String("Dynamics Crossover Adaptation"), m_pDynamicsCrossoverAdaptation, config, fSampleRate, [&] {
        return std::make_shared<CrossoverAdaptation::CrossoverAdaptation>(&m_plugin, config, fSampleRate,
                                                                          m_pDynamicsCrossover);
    });
    // As on the distortion side, a kept adaptation element must follow a crossover that was
    // replaced.
    m_pDynamicsCrossoverAdaptation->SetCrossover(m_pDynamicsCrossover);

    // Over the elements of this build: the interface goes before the metadata it reads.
    m_pPresetInterface.reset();
    // Both preset objects are replaced even if every element was kept, so pointers obtained from
    // GetPresetMetadata and GetPresetInterface end with each build and have to be fetched again.
    m_pPresetMetadata = std::make_unique<Preset::PresetMetadata>(this);
    m_pPresetInterface = std::make_unique<Preset::PresetDSPSetInterface>(this, m_pPresetMetadata.get());
}

// Before the first build m_pGlobal is null and the call returns without drawing a random number.
void DSPSet::ReseedRandomParam(bool bFlag)
{
    if (!bFlag || !m_pGlobal)
        return;
    m_pGlobal->SetFloatParam(kUIThread, kDirtyFlagParam, m_random.NextFloat());
}

} // namespace DSP
