#pragma once

#include "dsp/distortion/PostFilterController.h"
#include "dsp/framework/ElementDispatcherControllerSet.h"

#include <memory>
#include <vector>

namespace DSP {
namespace ScrallElements {
namespace Distortion {
class Distortion;
}
} // namespace ScrallElements
} // namespace DSP

namespace Controller {
namespace Distortion {

// The distortion element's controllers: the per-name ones of every element,
// plus one post-filter controller per band and slot. UI thread only.
class ControllerSet : public ElementDispatcherControllerSet {
public:
    // [UI] The element owns the set and outlives it.
    explicit ControllerSet(DSP::ScrallElements::Distortion::Distortion* pElement);
    ~ControllerSet() override;

    // [UI] Band and slot from 0; null beyond 4 bands or 2 slots. Lives as
    // long as the set.
    PostFilterController* GetPostFilterController(unsigned int uBand, unsigned int uSlot) const;

private:
    std::vector<std::vector<std::shared_ptr<PostFilterController>>> m_postFilters;
};

} // namespace Distortion
} // namespace Controller
