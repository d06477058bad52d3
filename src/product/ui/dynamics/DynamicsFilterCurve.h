#pragma once

#include "product/ui/dynamics/TwoNodeFilterCurve.h"

namespace Controller {
class BoolParam;
class EnumParam;
class FloatParam;
namespace ScrallDynamics {
class SidechainFilterController;
} // namespace ScrallDynamics
} // namespace Controller

namespace DSP {
namespace CrossOver {
class CrossOver;
} // namespace CrossOver
namespace ScrallDynamics {
class ScrallDynamics;
} // namespace ScrallDynamics
} // namespace DSP

namespace UI {

class Line;

// The dynamics module's detection filter on its curve: the high-pass and
// low-pass of the sidechain, with the multiband crossover's cutoffs as faint
// lines. The nodes go away while the filter is switched off. UI thread only.
class DynamicsFilterCurve : public TwoNodeFilterCurve {
public:
    static constexpr float kMinQ = 0.2f;
    static constexpr float kMaxQ = 5.0f;

    // The scales and elements outlive the curve.
    DynamicsFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                        MagScale* pSpectrumMagScale, MagScale* pFilterMagScale, DSP::CrossOver::CrossOver* pCrossover,
                        DSP::ScrallDynamics::ScrallDynamics* pDynamics);
    ~DynamicsFilterCurve() override;

    void CommitEdit() override;

    Line* GetCutoffLine(unsigned uIndex) const { return uIndex < 3 ? m_cutoffLines[uIndex] : nullptr; }

protected:
    void SetFilterValues(const FilterValues& values) override;
    void AddFilterResponse(int nKind, std::vector<float>& vResponse) override;
    bool HasNodes() const override;

private:
    unsigned GetBandCount() const;
    void PlaceCutoffLines();
    void ShowCutoffLines();

    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics;
    Line* m_cutoffLines[3] = {nullptr, nullptr, nullptr};
    Controller::FloatParam* m_cutoffs[3] = {nullptr, nullptr, nullptr};
    Controller::EnumParam* m_pBandCount = nullptr;
    Controller::BoolParam* m_pSidechainFilterEnable = nullptr;
    Controller::ScrallDynamics::SidechainFilterController* m_pFilterController = nullptr;
    // High-pass cutoff and Q, low-pass cutoff and Q.
};

} // namespace UI
