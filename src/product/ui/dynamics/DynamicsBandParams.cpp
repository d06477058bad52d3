/*
 * Finds the dynamics module's parameters by name and wraps them in two layers: an ordering of each
 * unit's two thresholds, then a link across the four bands for each kind. The constructor builds
 * the orderings first because the threshold links take the ordered views as members. Lookups then
 * go from a kind and a unit to the outermost layer: the link for a band, the ordering or the plain
 * parameter for the single-band unit.
 */
#include "product/ui/dynamics/DynamicsBandParams.h"

#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/FloatParam.h"
#include "params/OrderingConstraint.h"
#include "params/RelativeLinkController.h"
#include "product/dsp/ScrallDynamics.h"
#include "ui/widgets/ValueScale.h"

namespace UI {

namespace {

// Indexed by Kind, so the order must match the enum; kCompRatio with unit 1 gives the name "Band 2
// Comp Ratio".
const char* const kKindFormats[DynamicsBandParams::kKindCount] = {
    "%1 Comp Ratio", "%1 Comp Attack", "%1 Comp Release", "%1 Comp Threshold", "%1 Gate Ratio",
    "%1 Gate Attack", "%1 Gate Release", "%1 Gate Threshold", "%1 Gain",        "%1 Mix"};

// Thresholds link by their place on the two-sided logarithmic scale.
const value_range<int32_t> kLinkPositions(0, 1000);

} // namespace

DynamicsBandParams::DynamicsBandParams(DSP::ScrallDynamics::ScrallDynamics* pDynamics,
                                       Controller::CheckedUintParamMemory* pActiveBand, Controller::BoolParam* pLink)
    : m_pDynamics(pDynamics), m_pActiveBand(pActiveBand)
{
    m_pMultiband = m_pDynamics->GetBoolController(String("Enable Multiband"));
    for (unsigned u = 0; u <= kSingleBandUnit; ++u) {
        // Gate first, compressor second: this order sets the item numbers 0 and 1 that
        // GetController is asked for later.
        Controller::FloatParam* pair[2] = {
            m_pDynamics->GetFloatController(String(kKindFormats[kGateThreshold]).Arg(GetUnitName(u))),
            m_pDynamics->GetFloatController(String(kKindFormats[kCompThreshold]).Arg(GetUnitName(u)))};
        m_constraints.push_back(std::make_shared<Controller::OrderingConstraint>(pair, 2u));
    }
    for (unsigned k = 0; k < kKindCount; ++k) {
        // The links join the four bands; the single-band unit has an ordering but no link.
        Controller::FloatParam* members[4];
        for (unsigned b = 0; b < 4; ++b) {
            if (k == kCompThreshold || k == kGateThreshold)
                members[b] = m_constraints[b]->GetController(k == kCompThreshold ? 1u : 0u);
            else
                members[b] = m_pDynamics->GetFloatController(String(kKindFormats[k]).Arg(GetUnitName(b)));
        }
        if (k == kCompThreshold || k == kGateThreshold) {
            // Band 1's range converts all four thresholds, so the bands must share one range. The
            // way back cuts the position to a whole step, 500.7 becoming 500.
            const value_range<float> range = members[0]->GetRange();
            m_links.push_back(std::make_shared<Controller::RelativeLinkController>(
                members, 4u, pLink,
                [range](float fValue) { return float(ScaleMap::SignedLogValueToPixel(kLinkPositions, range, fValue)); },
                [range](float fPosition) {
                    return ScaleMap::PixelToSignedLogValue(int32_t(fPosition), kLinkPositions, range);
                }));
        } else {
            m_links.push_back(std::make_shared<Controller::RelativeLinkController>(members, 4u, pLink));
        }
    }
}

DynamicsBandParams::~DynamicsBandParams() = default;

String DynamicsBandParams::GetUnitName(unsigned uUnit)
{
    return uUnit < kSingleBandUnit ? String("Band %1").Arg(uUnit + 1) : String("Single-band");
}

String DynamicsBandParams::GetKindFormat(unsigned uKind)
{
    return uKind < kKindCount ? String(kKindFormats[uKind]) : String();
}

unsigned DynamicsBandParams::GetCurrentUnit() const
{
    // Without the multiband switch, or with it off, the active band is not read. A band number of
    // 4 or more is cut to 4 and so also gives the single-band unit.
    if (!m_pMultiband || !m_pMultiband->GetValue())
        return kSingleBandUnit;
    const checked_value<unsigned> band = m_pActiveBand ? m_pActiveBand->GetValue() : checked_value<unsigned>();
    return band.IsValid() ? std::min(band.Get(), kSingleBandUnit) : 0u;
}

Controller::FloatParam* DynamicsBandParams::GetBandParam(unsigned uKind) const
{
    return GetUnitParam(uKind, GetCurrentUnit());
}

Controller::FloatParam* DynamicsBandParams::GetUnitParam(unsigned uKind, unsigned uUnit) const
{
    // An unknown kind or unit gives null, so callers must check the result.
    if (uKind >= kKindCount || uUnit > kSingleBandUnit)
        return nullptr;
    if (uUnit < kSingleBandUnit)
        return m_links[uKind]->GetParam(uUnit);
    if (uKind == kCompThreshold || uKind == kGateThreshold)
        return GetThresholdView(uUnit, uKind == kCompThreshold ? 1u : 0u);
    return m_pDynamics->GetFloatController(String(kKindFormats[uKind]).Arg(GetUnitName(uUnit)));
}

Controller::FloatParam* DynamicsBandParams::GetThresholdView(unsigned uUnit, unsigned uItem) const
{
    return uUnit <= kSingleBandUnit ? m_constraints[uUnit]->GetController(uItem) : nullptr;
}

} // namespace UI
