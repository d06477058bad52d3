#pragma once

#include "base/Signal.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"
#include "params/Param.h"

namespace DSP {
namespace ScrallElements {
namespace Delay {
class Delay;
} // namespace Delay
} // namespace ScrallElements
} // namespace DSP

namespace Controller {
namespace Delay {

// The delay's post filter as the editor's curve sees it.
struct PostFilterParams {
    float m_fLowCutoff = 0.0f; // "Low Cutoff", Hz
    float m_fLowQ = 0.0f;      // "Low Q"
    float m_fHighCutoff = 0.0f; // "High Cutoff", Hz
    float m_fHighQ = 0.0f;     // "High Q"
};

// The four post-filter parameters of the delay as one value: a curve reads,
// sets and observes them together, and a drag becomes one edit of all four.
// UI thread only.
class PostFilterController : public Param<PostFilterParams> {
public:
    // [UI] Over the element's float controllers of "Low Cutoff", "Low Q",
    // "High Cutoff" and "High Q"; they outlive this controller.
    PostFilterController(DSP::ScrallElements::Delay::Delay* pElement, FloatParam* pLowCutoff, FloatParam* pLowQ,
                         FloatParam* pHighCutoff, FloatParam* pHighQ);
    // [UI] Ends an open edit.
    ~PostFilterController() override;

    // [UI] Sets the four parameters in field order, each as a complete edit
    // unless an edit of it is open, then emits the change signal once with
    // the values as the parameters hold them.
    void SetValue(const PostFilterParams& value) override;
    // [UI]
    PostFilterParams GetValue() const override;
    // [UI] Opens one edit of each of the four parameters; a second
    // BeginEdit before EndEdit keeps the edits already open.
    void BeginEdit() override;
    // [UI] Ends the four edits.
    void EndEdit() override;

    // [UI]
    DSP::ScrallElements::Delay::Delay* GetElement() const { return m_pElement; }

private:
    static constexpr int kCount = 4;

    DSP::ScrallElements::Delay::Delay* m_pElement;
    FloatParam* m_params[kCount];
    ScopedConnection m_connections[kCount];
    GrabbedParamHandle<float>::Ptr m_grabs[kCount];
};

} // namespace Delay
} // namespace Controller
