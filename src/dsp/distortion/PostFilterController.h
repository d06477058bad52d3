#pragma once

#include "base/Signal.h"
#include "params/BoolParam.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"
#include "params/Param.h"

#include <array>

namespace Controller {

// One distortion slot's post-filter: a low and a high shelf, each with its
// corner, Q (used as the shelf slope) and gain, and the on switch.
struct PostFilterParams {
    float m_fLowCutoff = 400.0f;
    float m_fLowQ = 1.0f;
    float m_fLowGain = 0.0f;
    float m_fHighCutoff = 5000.0f;
    float m_fHighQ = 1.0f;
    float m_fHighGain = 0.0f;
    bool m_bEnabled = false;
};

// The seven post-filter parameters of one slot as one value, for the
// editor's response curve: it reads, sets and observes them together, and a
// drag becomes one edit of all seven. UI thread only.
class PostFilterController : public Param<PostFilterParams> {
public:
    // [UI] Over the element's controllers; they outlive this controller.
    PostFilterController(FloatParam* pLowCutoff, FloatParam* pLowQ, FloatParam* pLowGain, FloatParam* pHighCutoff,
                         FloatParam* pHighQ, FloatParam* pHighGain, BoolParam* pEnabled);
    // [UI] Ends an open edit, then lets go of the parameters.
    ~PostFilterController() override;

    // [UI] Sets the seven parameters in field order, each as a complete edit
    // unless an edit of it is open, then emits the change signal once with
    // the values as the parameters hold them.
    void SetValue(const PostFilterParams& value) override;
    // [UI]
    PostFilterParams GetValue() const override;
    // [UI] Opens one edit of each parameter; a second BeginEdit before
    // EndEdit keeps the edits already open.
    void BeginEdit() override;
    // [UI] Ends the seven edits.
    void EndEdit() override;

    // [UI] The shelves' coefficients (b0, b1, b2, a0, a1, a2) at that rate,
    // whether the filter is on or not.
    std::array<double, 6> GetLowShelfCoefficients(float fSampleRate) const;
    std::array<double, 6> GetHighShelfCoefficients(float fSampleRate) const;

private:
    static constexpr int kFloatCount = 6;

    void OnParamChanged();

    FloatParam* m_floats[kFloatCount];
    BoolParam* m_pEnabled;
    ScopedConnection m_floatConnections[kFloatCount];
    ScopedConnection m_enabledConnection;
    GrabbedParamHandle<float>::Ptr m_floatGrabs[kFloatCount];
    GrabbedParamHandle<bool>::Ptr m_enabledGrab;
};

} // namespace Controller
