#pragma once

#include "dsp/filters/FilterNodeController.h"
#include "dsp/framework/ElementDispatcherControllerSet.h"

#include <memory>
#include <vector>

namespace DSP {
namespace PreFilter {
class PreFilter;
}
} // namespace DSP

namespace Controller {
namespace PreFilter {

// The filter element's controllers: those of its parameters and one node
// controller per filter node. UI thread only.
class ControllerSet : public ElementDispatcherControllerSet {
public:
    // [UI] Made by the element, which outlives it.
    explicit ControllerSet(DSP::PreFilter::PreFilter* pElement);
    ~ControllerSet() override;

    // [UI] Null for a node above 5.
    FilterNodeController* GetFilterNodeController(uint32_t uIndex) const;

private:
    std::vector<std::shared_ptr<FilterNodeController>> m_nodeControllers;
};

} // namespace PreFilter
} // namespace Controller
