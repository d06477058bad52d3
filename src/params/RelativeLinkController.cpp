/*
 * Lets several float parameters be dragged as one. Each view passes reads straight to its backing
 * parameter but sends values and gesture begins and ends to the controller, which decides by the
 * link flag whether one parameter or the whole list is affected. A linked gesture must run begin,
 * values, end: begin opens an edit and records a position per parameter, values are measured from
 * those positions, and end drops both.
 */
#include "params/RelativeLinkController.h"

#include <boost/bind/bind.hpp>

namespace Controller {

namespace {

float Identity(float fValue) { return fValue; }

}  // namespace

// The linked view of one parameter of a relative link.
class LinkedParam : public FloatParam {
public:
    LinkedParam(RelativeLinkController* pOwner, unsigned int uIndex, FloatParam* pBacking)
        : m_pBacking(pBacking), m_pOwner(pOwner), m_uIndex(uIndex) {
        // The view stores no value, so a change of the backing parameter, whoever made it, has to
        // be passed on to the view's own listeners.
        m_connBacking = m_pBacking->m_sigValueChanged.connect(boost::bind(&LinkedParam::NotifyValueChanged, this));
    }

    void SetValue(const float& fValue) override { m_pOwner->SetLinkedValue(m_uIndex, fValue); }
    float GetValue() const override { return m_pBacking->GetValue(); }
    void BeginEdit() override { m_pOwner->BeginLinkedEdit(m_pBacking); }
    void EndEdit() override { m_pOwner->EndLinkedEdit(m_pBacking); }
    value_range<float> GetRange() const override { return m_pBacking->GetRange(); }
    float GetDefault() const override { return m_pBacking->GetDefault(); }
    bool IsMinusInfAtMinimum() const override { return m_pBacking->IsMinusInfAtMinimum(); }

private:
    FloatParam* m_pBacking;
    RelativeLinkController* m_pOwner;
    unsigned int m_uIndex;
    ScopedConnection m_connBacking;
};

RelativeLinkController::RelativeLinkController(FloatParam* const* ppParams, unsigned int uCount, BoolParam* pLink)
    : RelativeLinkController(ppParams, uCount, pLink, Mapping(), Mapping()) {}

RelativeLinkController::RelativeLinkController(FloatParam* const* ppParams, unsigned int uCount, BoolParam* pLink,
                                               const Mapping& fnToDomain, const Mapping& fnFromDomain)
    : Object(String("RelativeLinkController")),
      m_vParams(ppParams, ppParams + uCount),
      m_pLink(pLink),
      m_fnToDomain(fnToDomain.empty() ? Mapping(&Identity) : fnToDomain),
      m_fnFromDomain(fnFromDomain.empty() ? Mapping(&Identity) : fnFromDomain) {
    m_vViews.reserve(uCount);
    for (unsigned int u = 0; u < uCount; ++u)
        m_vViews.push_back(boost::shared_ptr<LinkedParam>(new LinkedParam(this, u, m_vParams[u])));
    m_vGrabPositions.reserve(uCount);
}

RelativeLinkController::~RelativeLinkController() {
    // Positions go first: with the link on, a value arriving while the edits are released then has
    // nothing to be measured from and is dropped.
    m_vGrabPositions.clear();
    m_vOpenEdits.clear();
    m_vViews.clear();
}

FloatParam* RelativeLinkController::GetParam(unsigned int uIndex) const {
    return uIndex < m_vViews.size() ? m_vViews[uIndex].get() : nullptr;
}

void RelativeLinkController::BeginLinkedEdit(FloatParam* pParam) {
    // Without the link only the touched parameter is held, and no position is recorded.
    if (!IsLinked()) {
        m_vOpenEdits.push_back(GrabbedParamHandle<float>::Create(pParam));
        return;
    }
    for (FloatParam* pEach : m_vParams) {
        m_vOpenEdits.push_back(GrabbedParamHandle<float>::Create(pEach));
        m_vGrabPositions.push_back(m_fnToDomain(pEach->GetValue()));
    }
}

// With log2 and its inverse as mappings and two parameters grabbed at 100 and 400, a value of 200
// for the first is a distance of 1, so the second goes to 800.
void RelativeLinkController::SetLinkedValue(unsigned int uIndex, float fValue) {
    if (uIndex >= m_vParams.size()) return;
    if (!IsLinked()) {
        SetInEditBracket<float>(*m_vParams[uIndex], fValue);
        return;
    }
    // Values count only inside one linked gesture: without grab positions
    // there is nothing to measure the move from.
    if (m_vGrabPositions.size() != m_vParams.size()) return;
    const float fTarget = m_fnToDomain(fValue);
    // Measured from the grab position, not the current value, so the many values of one gesture do
    // not add up their distances or rounding errors.
    const float fDistance = fTarget - m_vGrabPositions[uIndex];
    for (unsigned int j = 0; j < m_vParams.size(); ++j) {
        const float fPosition = j == uIndex ? fTarget : m_vGrabPositions[j] + fDistance;
        SetInEditBracket<float>(*m_vParams[j], m_fnFromDomain(fPosition));
    }
}

void RelativeLinkController::EndLinkedEdit(FloatParam* /*pParam*/) {
    // Moved out first: releasing an edit may call back into the controller.
    std::vector<GrabbedParamHandle<float>::Ptr> vOpenEdits;
    vOpenEdits.swap(m_vOpenEdits);
    for (auto& pEdit : vOpenEdits) pEdit.reset();
    m_vGrabPositions.clear();
}

}  // namespace Controller
