#pragma once

#include "base/Object.h"
#include "params/BoolParam.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace Controller {

class LinkedParam;

// Moves a list of float parameters together. It hands out one view per
// parameter; while the link flag is off a view acts as its own parameter,
// while it is on a gesture on any view moves every parameter by the same
// distance in the link domain, measured from where each stood when the
// gesture began. The parameters and the link flag must outlive the
// controller. UI thread only.
class RelativeLinkController : public Object {
public:
    using Mapping = boost::function<float(float)>;

    // Moves by equal distances in the parameters' own units.
    RelativeLinkController(FloatParam* const* ppParams, unsigned int uCount, BoolParam* pLink);
    // Moves by equal distances after fnToDomain, mapping back with
    // fnFromDomain; an empty mapping counts as the identity.
    RelativeLinkController(FloatParam* const* ppParams, unsigned int uCount, BoolParam* pLink,
                           const Mapping& fnToDomain, const Mapping& fnFromDomain);
    ~RelativeLinkController() override;

    // [UI] The view of that index, owned by the controller; null past the end.
    FloatParam* GetParam(unsigned int uIndex) const;

    // [UI] What the views call: a value for view uIndex, and the begin and
    // end of a gesture on the view over pParam.
    void SetLinkedValue(unsigned int uIndex, float fValue);
    void BeginLinkedEdit(FloatParam* pParam);
    void EndLinkedEdit(FloatParam* pParam);

private:
    bool IsLinked() const { return m_pLink && m_pLink->GetValue(); }

    std::vector<FloatParam*> m_vParams;
    BoolParam* m_pLink;
    std::vector<boost::shared_ptr<LinkedParam>> m_vViews;
    std::vector<GrabbedParamHandle<float>::Ptr> m_vOpenEdits;
    std::vector<float> m_vGrabPositions;
    Mapping m_fnToDomain;
    Mapping m_fnFromDomain;
};

}  // namespace Controller
