#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"
#include "params/Param.h"

#include <functional>

namespace DSP {
namespace DynamicsCanopy {
class DynamicsCanopy;
} // namespace DynamicsCanopy
} // namespace DSP

namespace Controller {
namespace DynamicsCanopy {

// The dynamics module's sidechain filter as the editor's curve sees it.
struct SidechainFilterParams {
    float m_fHighPassFreq = 0.0f; // "Sidechain HPF", Hz
    float m_fHighPassQ = 0.0f;    // "Sidechain HPF Q"
    float m_fLowPassFreq = 0.0f;  // "Sidechain LPF", Hz
    float m_fLowPassQ = 0.0f;     // "Sidechain LPF Q"
};

// The four sidechain-filter parameters of the dynamics container as one
// value: a drag of a filter handle becomes one edit of all four and reaches
// the processing side as one command with one designed pair of sections.
// UI thread only.
class SidechainFilterController : public Param<SidechainFilterParams> {
public:
    // [UI] Over the container's float controllers of "Sidechain HPF",
    // "Sidechain HPF Q", "Sidechain LPF" and "Sidechain LPF Q" (any may be
    // null); any change of one of them is announced as a change of the whole
    // record. They outlive this controller.
    SidechainFilterController(DSP::DynamicsCanopy::DynamicsCanopy* pCanopy, FloatParam* pHighPassFreq,
                              FloatParam* pHighPassQ, FloatParam* pLowPassFreq, FloatParam* pLowPassQ);
    // [UI] Ends an open edit, then disconnects.
    ~SidechainFilterController() override;

    // [UI] Hands all four values to the element at once, then emits the
    // change signal once, with the values the parameters now hold.
    void SetValue(const SidechainFilterParams& value) override;
    // [UI]
    SidechainFilterParams GetValue() const override;
    // [UI] Opens one edit of each of the four parameters, replacing the
    // handles of an earlier edit.
    void BeginEdit() override;
    // [UI] Ends the four edits; nothing without a BeginEdit.
    void EndEdit() override;

protected:
    // Sets the four values on the element as one change.
    using ApplyFunction = std::function<void(checked_value<float> hpf, checked_value<float> hpfQ,
                                             checked_value<float> lpf, checked_value<float> lpfQ)>;

    // [UI] The same over another element holding these four parameters.
    SidechainFilterController(ApplyFunction apply, FloatParam* pHighPassFreq, FloatParam* pHighPassQ,
                              FloatParam* pLowPassFreq, FloatParam* pLowPassQ);

private:
    static constexpr int kCount = 4;

    ApplyFunction m_apply;
    FloatParam* m_params[kCount];
    ScopedConnection m_connections[kCount];
    GrabbedParamHandle<float>::Ptr m_grabs[kCount];
};

} // namespace DynamicsCanopy
} // namespace Controller
