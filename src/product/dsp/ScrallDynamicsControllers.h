#pragma once

#include "base/Signal.h"
#include "dsp/framework/ElementDispatcherControllerSet.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"
#include "params/Param.h"

#include <memory>

namespace DSP {
namespace ScrallDynamics {
class ScrallDynamics;
}
} // namespace DSP

namespace Controller {
namespace ScrallDynamics {

// The dynamics module's sidechain filter as the editor's curve sees it.
struct SidechainFilterParams {
    float m_fHighPassFreq = 0.0f; // "Sidechain HPF", Hz
    float m_fHighPassQ = 0.0f;    // "Sidechain HPF Q"
    float m_fLowPassFreq = 0.0f;  // "Sidechain LPF", Hz
    float m_fLowPassQ = 0.0f;     // "Sidechain LPF Q"
};

// The four sidechain-filter parameters of the product dynamics as one value:
// dragging a filter point changes frequency and Q together with one
// notification and one redesign of the container's filters. UI thread only.
class SidechainFilterController : public Param<SidechainFilterParams> {
public:
    // [UI] Over the element's float controllers of "Sidechain HPF", "Sidechain
    // HPF Q", "Sidechain LPF" and "Sidechain LPF Q" (any may be null); a change
    // of any of them is announced as a change of the whole record. They
    // outlive this controller.
    SidechainFilterController(DSP::ScrallDynamics::ScrallDynamics* pElement, FloatParam* pHighPassFreq,
                              FloatParam* pHighPassQ, FloatParam* pLowPassFreq, FloatParam* pLowPassQ);
    // [UI] Ends an open edit, then disconnects.
    ~SidechainFilterController() override;

    // [UI] Hands all four values to the element at once, then emits the
    // change signal once with the values the parameters now show.
    void SetValue(const SidechainFilterParams& value) override;
    // [UI]
    SidechainFilterParams GetValue() const override;
    // [UI] Opens one edit of each of the four parameters, replacing the
    // handles of an earlier edit.
    void BeginEdit() override;
    // [UI] Ends the four edits; nothing without a BeginEdit.
    void EndEdit() override;

private:
    static constexpr int kCount = 4;

    DSP::ScrallDynamics::ScrallDynamics* m_pElement;
    FloatParam* m_params[kCount];
    ScopedConnection m_connections[kCount];
    GrabbedParamHandle<float>::Ptr m_grabs[kCount];
};

// The controller set of the product dynamics: a controller per parameter,
// and the sidechain filter as one composite. Made by the element on first
// request and owned by it. UI thread only.
class ControllerSet : public ElementDispatcherControllerSet {
public:
    // [UI]
    explicit ControllerSet(DSP::ScrallDynamics::ScrallDynamics* pElement);
    ~ControllerSet() override;

    // [UI] Kept alive by the set.
    SidechainFilterController* GetSidechainFilterController() const { return m_pSidechainFilter.get(); }

private:
    std::shared_ptr<SidechainFilterController> m_pSidechainFilter;
};

} // namespace ScrallDynamics
} // namespace Controller
