#pragma once

#include "product/ui/options/OptionTab.h"

#include <memory>

namespace Controller {
class EnumParamMemory;
}

namespace UI {
namespace Dialog {
namespace OptionTab {

// Module settings gathered in one place: the band counts of the two
// crossovers (shown through proxies listing "1" to "4"), oversampling, the
// alternative-solo Q of both filters, the dynamics meters and the limiter.
// Each proxy follows its crossover, so a count changed elsewhere shows, is
// what the dialog's snapshot holds, and is what Reset compares against.
// UI thread only.
class Modules : public Base {
public:
    Modules(Frame* pFrame, Window* pParent);
    ~Modules() override;

    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    std::vector<BoundParam> GetBoundParams() override;

private:
    // Proxy to crossover, and the primary filter's Q to the secondary's.
    void onDistortionBandsChanged();
    void onAltSoloQChanged();
    void onDynamicsBandsChanged();
    std::unique_ptr<Controller::EnumParamMemory> MakeBandsProxy(DSP::Element* pCrossover);

    DSP::Element* m_pDistortion;
    DSP::Element* m_pDistortionCrossover;
    Controller::EnumParam* m_pDistortionCount;
    std::unique_ptr<Controller::EnumParamMemory> m_pDistortionBands;
    DSP::Element* m_pPrimaryFilter;
    DSP::Element* m_pSecondaryFilter;
    Controller::FloatParam* m_pPrimaryQ;
    Controller::FloatParam* m_pSecondaryQ;
    DSP::Element* m_pDynamics;
    DSP::Element* m_pDynamicsCrossover;
    Controller::EnumParam* m_pDynamicsCount;
    std::unique_ptr<Controller::EnumParamMemory> m_pDynamicsBands;
    DSP::Element* m_pLimiter;
};

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
