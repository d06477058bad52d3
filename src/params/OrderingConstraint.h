#pragma once

#include "base/Signal.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"

#include <memory>
#include <vector>

namespace Controller {

class ConstraintController;

// Keeps a short list of float parameters ascending. It hands out one view per
// parameter; a value set through a view is limited to the interval the list
// allows and pushes the neighbours out of the way, each push held open as an
// edit of its own until the gesture ends. A parameter changed directly is not
// corrected. The parameters must outlive the constraint. UI thread only.
class OrderingConstraint : public Trackable {
public:
    OrderingConstraint(FloatParam* const* ppParams, unsigned int uCount);
    ~OrderingConstraint();
    OrderingConstraint(const OrderingConstraint&) = delete;
    OrderingConstraint& operator=(const OrderingConstraint&) = delete;

    // [UI] The view of that index, owned by the constraint; null past the end.
    FloatParam* GetController(unsigned int uIndex) const;
    // [UI] The value limited to the interval allowed at that index.
    float Constrain(unsigned int uIndex, float fValue);
    // [UI] Pushes the parameters below and above the index so that the order
    // holds around fValue; the parameter of the index itself is not set.
    void Propagate(unsigned int uIndex, float fValue);
    // [UI] Ends every edit opened by pushing a neighbour.
    void ReleaseEdits();

private:
    const std::vector<value_range<float>>& Limits();
    void Push(unsigned int uIndex, float fBound, bool bDownwards);

    std::vector<FloatParam*> m_vParams;
    std::vector<std::unique_ptr<ConstraintController>> m_vViews;
    std::vector<GrabbedParamHandle<float>::Ptr> m_vNeighbourEdits;
    std::vector<value_range<float>> m_vLimits;  // empty when stale
};

}  // namespace Controller
