/*
 * Declares the two concrete crossover strips, which supply the shared base with their module's
 * bypass state, multiband state and band records. Modules, adaptation elements and parameters are
 * held as plain pointers and not deleted by these classes, so they must outlive the strip. A strip
 * is ready to use after its constructor, which also connects the learning spectrum.
 */
#pragma once

#include "product/ui/analyser/MiniAnalyser.h"

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
}
namespace DistortionCanopy {
class DistortionCanopy;
}
} // namespace DSP

namespace UI {

// The crossover strip of the dynamics panel: band records of ten floats.
class DynamicsMiniSpectrum : public MiniSpectrum {
public:
    // pModule may be null; each override that reads it checks first. pAdaptation goes both to the
    // base and to this class.
    DynamicsMiniSpectrum(Frame* pFrame, Window* pParent, const String& name, HistoryWindow* pHistory,
                         FreqScale* pFreqScale, MagScale* pMagScale, PulseOverlayTimer* pPulseTimer,
                         DSP::CrossOver::CrossOver* pCrossover, DSP::ScrallDynamics::ScrallDynamics* pModule,
                         DSP::CrossoverAdaptation::CrossoverAdaptation* pAdaptation,
                         Controller::Param<checked_value<unsigned>>* pSelectedBand);

    bool IsModuleBypassed() override;
    bool IsMultibandActive() override;
    void SaveBandSettings(unsigned uBand, Util::ByteStream& stream) override;
    void SaveSinglebandSettings(Util::ByteStream& stream) override;
    void LoadBandSettings(unsigned uBand, Util::ByteStream& stream) override;
    void LoadSinglebandSettings(Util::ByteStream& stream) override;
    // First declared virtual here and not in MiniSpectrum, so a caller needs the concrete strip
    // type to reach it.
    virtual DSP::CrossoverAdaptation::CrossoverAdaptation* GetCrossoverAdaptation() { return m_pAdaptationElement; }

private:
    DSP::ScrallDynamics::ScrallDynamics* m_pModule;
    // A second copy of the pointer handed to the base, whose own copy is private.
    DSP::CrossoverAdaptation::CrossoverAdaptation* m_pAdaptationElement;
};

// The crossover strip of the distortion panel: band records of the slot
// the panel shows, waveshaper curve included.
class DistortionMiniSpectrum : public MiniSpectrum {
public:
    // pSelectedSlot may be null, in which case records use slot 0.
    DistortionMiniSpectrum(Frame* pFrame, Window* pParent, const String& name, HistoryWindow* pHistory,
                           FreqScale* pFreqScale, MagScale* pMagScale, PulseOverlayTimer* pPulseTimer,
                           DSP::CrossOver::CrossOver* pCrossover, DSP::DistortionCanopy::DistortionCanopy* pModule,
                           DSP::CrossoverAdaptation::CrossoverAdaptation* pAdaptation,
                           Controller::Param<checked_value<unsigned>>* pSelectedBand,
                           Controller::EnumParam* pSelectedSlot);

    bool IsModuleBypassed() override;
    bool IsMultibandActive() override;
    // Works on the multiband element and the selected slot, whereas the single-band pair below
    // uses the other element.
    void SaveBandSettings(unsigned uBand, Util::ByteStream& stream) override;
    void SaveSinglebandSettings(Util::ByteStream& stream) override;
    void LoadBandSettings(unsigned uBand, Util::ByteStream& stream) override;
    void LoadSinglebandSettings(Util::ByteStream& stream) override;
    virtual DSP::CrossoverAdaptation::CrossoverAdaptation* GetCrossoverAdaptation() { return m_pAdaptationElement; }

private:
    // Read anew for each save or load, so a change of slot in the panel counts from the next call
    // on.
    uint32_t SelectedSlot() const;

    DSP::DistortionCanopy::DistortionCanopy* m_pModule;
    DSP::CrossoverAdaptation::CrossoverAdaptation* m_pAdaptationElement;
    Controller::EnumParam* m_pSelectedSlot;
};

} // namespace UI
