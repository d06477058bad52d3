#pragma once

#include "base/String.h"

#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class CheckedUintParamMemory;
class FloatParam;
class OrderingConstraint;
class RelativeLinkController;
} // namespace Controller

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
} // namespace ScrallDynamics
} // namespace DSP

namespace UI {

// The dynamics module's per-band parameters as the panel's controls edit
// them: each unit's gate threshold kept at or below its compressor
// threshold, the four bands' controls of one kind moving together while the
// link flag is on, and the parameters of the unit the single-band view
// edits. Units 0 to 3 are "Band 1" to "Band 4", 4 is "Single-band". The
// element, the active band and the link flag outlive it. UI thread only.
class DynamicsBandParams {
public:
    // Parameter kinds, the order of the link controllers.
    enum Kind : unsigned {
        kCompRatio = 0,
        kCompAttack,
        kCompRelease,
        kCompThreshold,
        kGateRatio,
        kGateAttack,
        kGateRelease,
        kGateThreshold,
        kGain,
        kMix,
        kKindCount
    };
    static constexpr unsigned kSingleBandUnit = 4;

    DynamicsBandParams(DSP::ScrallDynamics::ScrallDynamics* pDynamics, Controller::CheckedUintParamMemory* pActiveBand,
                       Controller::BoolParam* pLink);
    ~DynamicsBandParams();

    static String GetUnitName(unsigned uUnit);
    // The parameter name format of a kind ("%1 Comp Ratio").
    static String GetKindFormat(unsigned uKind);

    // The active band while multiband is on (0 when unset), else the
    // single-band unit.
    unsigned GetCurrentUnit() const;
    // The kind's parameter of the current unit: a band's linked view, or the
    // single-band parameter; thresholds through the unit's ordering.
    Controller::FloatParam* GetBandParam(unsigned uKind) const;
    // The kind's parameter of a unit in the same way.
    Controller::FloatParam* GetUnitParam(unsigned uKind, unsigned uUnit) const;
    // The unit's ordered threshold views: 0 the gate, 1 the compressor.
    Controller::FloatParam* GetThresholdView(unsigned uUnit, unsigned uItem) const;

private:
    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics;
    Controller::CheckedUintParamMemory* m_pActiveBand;
    Controller::BoolParam* m_pMultiband = nullptr;
    std::vector<std::shared_ptr<Controller::OrderingConstraint>> m_constraints;
    std::vector<std::shared_ptr<Controller::RelativeLinkController>> m_links;
};

} // namespace UI
