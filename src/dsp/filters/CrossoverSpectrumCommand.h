#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "dsp/framework/DSPCommand.h"

#include <cstdint>
#include <vector>

namespace DSP {
namespace CrossoverAdaptation {

class CrossoverAdaptation;

// Carries the averaged spectrum to the editor: each processing step copies
// it, each UI step emits it, for as long as anything listens.
class CrossoverSpectrumCommand : public Object, public DSPCommand
{
public:
    // [UI] Post it to the element afterwards; not owned.
    explicit CrossoverSpectrumCommand(CrossoverAdaptation* pElement);

    // [processing] True: the command wants its UI step.
    bool ExecuteProcess() override;
    // [UI] False (finished) once nothing is connected.
    bool ExecuteUI() override;

    // (FFT size, magnitudes, bin count, 0, valid), on the UI thread.
    Signal<uint32_t, const std::vector<float>&, uint32_t, uint32_t, bool> m_sigSpectrum;

private:
    CrossoverAdaptation* m_pElement;
    uint32_t m_uFFTSize = 0;
    uint32_t m_uBins = 0;
    uint32_t m_uZero = 0;
    bool m_bValid = false;
    std::vector<float> m_magnitudes;
};

} // namespace CrossoverAdaptation
} // namespace DSP
