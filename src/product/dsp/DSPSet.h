#pragma once

#include "base/Lcg.h"
#include "dsp/delay/Delay.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/framework/DSPSetImpl.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetMetadata.h"

#include <memory>
#include <vector>

class Plugin;

namespace DSP {

class IIRDesignSet;

namespace BoxModelsLoader {
class BoxModelsLoader;
}
namespace DistortionCanopy {
class DistortionCanopy;
}
namespace Gain {
class Gain;
}
namespace Limiter {
class Limiter;
}
namespace PresetState {
class PresetState;
}
namespace Scrall {
class Scrall;
}
namespace ScrallDynamics {
class ScrallDynamics;
}
namespace ScrallElements {
namespace BoxModeler {
class BoxModeler;
}
} // namespace ScrallElements
namespace CrossoverAdaptation {
class CrossoverAdaptation;
}
namespace Meter {
namespace Histogram {
class Histogram;
}
namespace Level {
class Level;
}
namespace SpectrumMeter {
class NimbrelSpectrum;
}
namespace SpectrumState {
class SpectrumState;
}
} // namespace Meter
namespace PreFilter {
class PreFilter;
}

// The product's element graph: every element of one instance under its key,
// with direct references for the processing chain. Building is get-or-create:
// the elements that can follow a format change are kept and re-formatted,
// all others are replaced by new instances (their values come back with the
// state chunk the plug-in reloads after a prepare).
class DSPSet : public DSPSetImpl {
public:
    // The delay's defaults and ranges as the product sets them.
    static const ScrallElements::Delay::DelaySettings kDelaySettings;
    static constexpr uint32_t kHistogramCount = 4;
    static constexpr uint32_t kCrossoverBlockSize = 4096;
    static constexpr uint32_t kMaxImpulseSamples = 288000;
    // The parameter of "Global" the editor reseeds after edits that change
    // state without changing a parameter.
    static constexpr uint32_t kDirtyFlagParam = 3;

    // [UI] Builds nothing; the transform's prepare does.
    explicit DSPSet(Plugin& plugin);
    // [UI] Lets the elements go in reverse order of the references.
    ~DSPSet() override;

    // [UI, both locks] Builds or refreshes the graph for the plug-in's
    // current format.
    void BuildElements() override;
    // [UI, both locks] Builds or refreshes the graph for this format.
    void BuildElements(ChannelConfig config, float fSampleRate);

    // [UI] Replaced at the end of every build; null before the first.
    Preset::PresetMetadataBase* GetPresetMetadata() override { return m_pPresetMetadata.get(); }
    Preset::PresetDSPInterfaceBase* GetPresetInterface() override { return m_pPresetInterface.get(); }

    // [UI] With bFlag and a global element, sets its dirty flag to the next
    // random value, so that the next state chunk differs from the last.
    void ReseedRandomParam(bool bFlag);
    // [UI] Whether the main window was shown once in this instance.
    void SetEditorShown(bool bShown) { m_bEditorShown = bShown; }
    bool IsEditorShown() const { return m_bEditorShown; }

    // [any] The graph's elements; null before the first build.
    const std::shared_ptr<Scrall::Scrall>& GetGlobal() const { return m_pGlobal; }
    const std::shared_ptr<Gain::Gain>& GetGain() const { return m_pGain; }
    const std::shared_ptr<DistortionCanopy::DistortionCanopy>& GetDistortion() const { return m_pDistortion; }
    const std::shared_ptr<ScrallElements::BoxModeler::BoxModeler>& GetBoxModeler() const { return m_pBoxModeler; }
    const std::shared_ptr<PresetState::PresetState>& GetPresetState() const { return m_pPresetState; }
    const std::shared_ptr<Limiter::Limiter>& GetLimiter() const { return m_pLimiter; }
    const std::shared_ptr<ScrallDynamics::ScrallDynamics>& GetDynamics() const { return m_pDynamics; }
    const std::shared_ptr<Meter::SpectrumMeter::NimbrelSpectrum>& GetSpectrum() const { return m_pSpectrum; }
    const std::shared_ptr<Meter::SpectrumState::SpectrumState>& GetSpectrumState() const { return m_pSpectrumState; }
    const std::shared_ptr<CrossOver::CrossOver>& GetDistortionCrossover() const { return m_pDistortionCrossover; }
    const std::shared_ptr<CrossOver::CrossOver>& GetDynamicsCrossover() const { return m_pDynamicsCrossover; }
    const std::shared_ptr<CrossoverAdaptation::CrossoverAdaptation>& GetDistortionCrossoverAdaptation() const
    {
        return m_pDistortionCrossoverAdaptation;
    }
    const std::shared_ptr<CrossoverAdaptation::CrossoverAdaptation>& GetDynamicsCrossoverAdaptation() const
    {
        return m_pDynamicsCrossoverAdaptation;
    }
    const std::shared_ptr<BoxModelsLoader::BoxModelsLoader>& GetBoxModelsLoader() const { return m_pBoxModelsLoader; }
    const std::shared_ptr<ScrallElements::Delay::Delay>& GetDelay() const { return m_pDelay; }
    const std::shared_ptr<PreFilter::PreFilter>& GetPrimaryFilter() const { return m_pPrimaryFilter; }
    const std::shared_ptr<PreFilter::PreFilter>& GetSecondaryFilter() const { return m_pSecondaryFilter; }
    const std::shared_ptr<Meter::Level::Level>& GetPrimaryFilterInputMeter() const
    {
        return m_pPrimaryFilterInputMeter;
    }
    const std::shared_ptr<Meter::Level::Level>& GetSecondaryFilterInputMeter() const
    {
        return m_pSecondaryFilterInputMeter;
    }
    const std::shared_ptr<Meter::Level::Level>& GetSidechainFilterInputMeter() const
    {
        return m_pSidechainFilterInputMeter;
    }
    const std::shared_ptr<Meter::Level::Level>& GetInputOutputLevel() const { return m_pInputOutputLevel; }
    // uBand 0 to 3.
    const std::shared_ptr<Meter::Histogram::Histogram>& GetDynamicsInputHistogram(uint32_t uBand) const
    {
        return m_vDynamicsInputHistograms.at(uBand);
    }
    const std::shared_ptr<Meter::Histogram::Histogram>& GetDynamicsOutputHistogram(uint32_t uBand) const
    {
        return m_vDynamicsOutputHistograms.at(uBand);
    }
    const std::shared_ptr<IIRDesignSet>& GetIIRDesignSet() const { return m_pIIRDesignSet; }

private:
    template <typename T, typename Make>
    void GetOrCreate(const String& sKey, std::shared_ptr<T>& pRef, ChannelConfig config, float fSampleRate,
                     Make make);
    std::shared_ptr<CrossOver::CrossOver> MakeCrossover(ChannelConfig config, float fSampleRate);
    std::shared_ptr<Meter::Level::Level> MakeFilterInputMeter(ChannelConfig config, float fSampleRate,
                                                              const char* pMeterName);

    Plugin& m_plugin;
    Util::Lcg m_random;
    std::unique_ptr<Preset::PresetMetadata> m_pPresetMetadata;
    std::unique_ptr<Preset::PresetDSPSetInterface> m_pPresetInterface;
    bool m_bEditorShown = false;
    std::unique_ptr<CrossOver::CrossOver::FirPair> m_pCrossoverFirs;
    std::shared_ptr<IIRDesignSet> m_pIIRDesignSet;

    std::shared_ptr<Scrall::Scrall> m_pGlobal;
    std::shared_ptr<Gain::Gain> m_pGain;
    std::shared_ptr<DistortionCanopy::DistortionCanopy> m_pDistortion;
    std::shared_ptr<ScrallElements::BoxModeler::BoxModeler> m_pBoxModeler;
    std::shared_ptr<BoxModelsLoader::BoxModelsLoader> m_pBoxModelsLoader;
    std::shared_ptr<ScrallElements::Delay::Delay> m_pDelay;
    std::shared_ptr<PreFilter::PreFilter> m_pPrimaryFilter;
    std::shared_ptr<PreFilter::PreFilter> m_pSecondaryFilter;
    std::shared_ptr<Meter::Level::Level> m_pPrimaryFilterInputMeter;
    std::shared_ptr<Meter::Level::Level> m_pSecondaryFilterInputMeter;
    std::shared_ptr<Meter::Level::Level> m_pSidechainFilterInputMeter;
    std::shared_ptr<Meter::Level::Level> m_pInputOutputLevel;
    std::shared_ptr<PresetState::PresetState> m_pPresetState;
    std::shared_ptr<Limiter::Limiter> m_pLimiter;
    std::shared_ptr<ScrallDynamics::ScrallDynamics> m_pDynamics;
    std::vector<std::shared_ptr<Meter::Histogram::Histogram>> m_vDynamicsInputHistograms;
    std::vector<std::shared_ptr<Meter::Histogram::Histogram>> m_vDynamicsOutputHistograms;
    std::shared_ptr<CrossOver::CrossOver> m_pDynamicsCrossover;
    std::shared_ptr<CrossOver::CrossOver> m_pDistortionCrossover;
    std::shared_ptr<CrossoverAdaptation::CrossoverAdaptation> m_pDynamicsCrossoverAdaptation;
    std::shared_ptr<CrossoverAdaptation::CrossoverAdaptation> m_pDistortionCrossoverAdaptation;
    std::shared_ptr<Meter::SpectrumMeter::NimbrelSpectrum> m_pSpectrum;
    std::shared_ptr<Meter::SpectrumState::SpectrumState> m_pSpectrumState;
};

} // namespace DSP
