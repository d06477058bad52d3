#include "params/OrderingConstraint.h"

#include <boost/bind/bind.hpp>

namespace Controller {

namespace {

// NaN passes unchanged.
float Limit(float fValue, const value_range<float>& limits) {
    if (fValue < limits.m_min) return limits.m_min;
    if (fValue > limits.m_max) return limits.m_max;
    return fValue;
}

}  // namespace

// The constrained view of one parameter of an ordering constraint.
class ConstraintController : public FloatParam {
public:
    ConstraintController(OrderingConstraint* pOwner, unsigned int uIndex, FloatParam* pBacking)
        : m_pBacking(pBacking), m_pOwner(pOwner), m_uIndex(uIndex) {
        m_connBacking =
            m_pBacking->m_sigValueChanged.connect(boost::bind(&ConstraintController::NotifyValueChanged, this));
    }
    ~ConstraintController() override {
        m_connBacking.disconnect();
        m_pOwnEdit.reset();
    }

    void SetValue(const float& fValue) override {
        const float fLimited = m_pOwner->Constrain(m_uIndex, fValue);
        SetInEditBracket<float>(*m_pBacking, fLimited);
        m_pOwner->Propagate(m_uIndex, fLimited);
    }
    float GetValue() const override { return m_pBacking->GetValue(); }
    void BeginEdit() override { m_pOwnEdit = GrabbedParamHandle<float>::Create(m_pBacking); }
    void EndEdit() override {
        m_pOwnEdit.reset();
        m_pOwner->ReleaseEdits();
    }
    value_range<float> GetRange() const override { return m_pBacking->GetRange(); }
    float GetDefault() const override { return m_pBacking->GetDefault(); }
    bool IsMinusInfAtMinimum() const override { return m_pBacking->IsMinusInfAtMinimum(); }

private:
    FloatParam* m_pBacking;
    GrabbedParamHandle<float>::Ptr m_pOwnEdit;
    OrderingConstraint* m_pOwner;
    unsigned int m_uIndex;
    ScopedConnection m_connBacking;
};

OrderingConstraint::OrderingConstraint(FloatParam* const* ppParams, unsigned int uCount)
    : m_vParams(ppParams, ppParams + uCount), m_vNeighbourEdits(uCount) {
    m_vViews.reserve(uCount);
    for (unsigned int u = 0; u < uCount; ++u)
        m_vViews.push_back(std::make_unique<ConstraintController>(this, u, m_vParams[u]));
}

OrderingConstraint::~OrderingConstraint() {
    m_vLimits.clear();
    m_vNeighbourEdits.clear();
    for (auto& pView : m_vViews) pView.reset();
}

FloatParam* OrderingConstraint::GetController(unsigned int uIndex) const {
    return uIndex < m_vViews.size() ? m_vViews[uIndex].get() : nullptr;
}

const std::vector<value_range<float>>& OrderingConstraint::Limits() {
    if (m_vLimits.empty() && !m_vParams.empty()) {
        // Every parameter may move from the first one's minimum to the last
        // one's maximum; each backing still applies its own range.
        for (FloatParam* pParam : m_vParams) m_vLimits.push_back(pParam->GetRange());
        for (size_t k = 1; k < m_vLimits.size(); ++k) m_vLimits[k].m_min = m_vLimits[k - 1].m_min;
        for (size_t k = m_vLimits.size() - 1; k-- > 0;) m_vLimits[k].m_max = m_vLimits[k + 1].m_max;
    }
    return m_vLimits;
}

float OrderingConstraint::Constrain(unsigned int uIndex, float fValue) {
    if (uIndex >= m_vParams.size()) return fValue;
    return Limit(fValue, Limits()[uIndex]);
}

void OrderingConstraint::Push(unsigned int uIndex, float fBound, bool bDownwards) {
    FloatParam& param = *m_vParams[uIndex];
    const float fTarget = Limit(fBound, Limits()[uIndex]);
    const float fCurrent = param.GetValue();
    const bool bInTheWay = bDownwards ? fCurrent > fTarget : fCurrent < fTarget;
    if (bInTheWay) {
        if (!m_vNeighbourEdits[uIndex]) m_vNeighbourEdits[uIndex] = GrabbedParamHandle<float>::Create(&param);
        SetInEditBracket<float>(param, fTarget);
    } else {
        m_vNeighbourEdits[uIndex].reset();
    }
}

void OrderingConstraint::Propagate(unsigned int uIndex, float fValue) {
    if (uIndex >= m_vParams.size()) return;
    const float fStart = Limit(fValue, Limits()[uIndex]);
    float fBound = fStart;
    for (unsigned int j = uIndex; j-- > 0;) {
        Push(j, fBound, true);
        fBound = m_vParams[j]->GetValue();
    }
    fBound = fStart;
    for (unsigned int j = uIndex + 1; j < m_vParams.size(); ++j) {
        Push(j, fBound, false);
        fBound = m_vParams[j]->GetValue();
    }
    m_vLimits.clear();
}

void OrderingConstraint::ReleaseEdits() {
    for (auto& pEdit : m_vNeighbourEdits) pEdit.reset();
}

}  // namespace Controller
