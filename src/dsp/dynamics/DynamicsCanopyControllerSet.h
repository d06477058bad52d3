#pragma once

#include "dsp/dynamics/SidechainFilterController.h"
#include "dsp/framework/ElementDispatcherControllerSet.h"

#include <memory>

namespace Controller {
namespace DynamicsCanopy {

// The controller set of the multiband dynamics container: a controller per
// parameter, and the four sidechain-filter parameters as one composite.
// Made by the container on first request and owned by it. UI thread only.
class ControllerSet : public ElementDispatcherControllerSet {
public:
    // [UI]
    explicit ControllerSet(DSP::DynamicsCanopy::DynamicsCanopy* pCanopy);
    ~ControllerSet() override;

    // [UI] Owned by the set.
    SidechainFilterController* GetSidechainFilterController() const { return m_pSidechainFilter.get(); }

private:
    std::shared_ptr<SidechainFilterController> m_pSidechainFilter;
};

} // namespace DynamicsCanopy
} // namespace Controller
