#pragma once

#include "dsp/delay/PostFilterController.h"
#include "dsp/framework/ElementDispatcherControllerSet.h"

#include <memory>

namespace Controller {
namespace Delay {

// The delay element's controller set: a controller per parameter, and the
// post filter's four parameters as one composite. Made by the element on
// first request and owned by it. UI thread only.
class ControllerSet : public ElementDispatcherControllerSet {
public:
    // [UI]
    explicit ControllerSet(DSP::ScrallElements::Delay::Delay* pElement);
    ~ControllerSet() override;

    // [UI] Owned by the set.
    PostFilterController* GetPostFilterController() const { return m_pPostFilter.get(); }

private:
    std::shared_ptr<PostFilterController> m_pPostFilter;
};

} // namespace Delay
} // namespace Controller
