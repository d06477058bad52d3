#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "params/BoolParam.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Controller {

class SoloMuteParam;

// Turns one mute flag per band into an exclusive solo: while a band is soloed
// every other band is muted and the soloed one is not; with no solo nothing
// is muted. Offers one solo flag per band, which reads whether its band is
// the soloed one. The mute flags must outlive the coordinator, whose
// destruction unmutes them. UI thread only.
class SoloMute : public Trackable {
public:
    explicit SoloMute(const std::vector<BoolParam*>& vMuteParams);
    ~SoloMute();
    SoloMute(const SoloMute&) = delete;
    SoloMute& operator=(const SoloMute&) = delete;

    // [UI] The solo flag of a band, owned by the coordinator; null for a band
    // it does not have.
    BoolParam* GetSoloParam(unsigned int uBand) const;
    // [UI] Solos that band, or clears the solo when invalid; rewrites every
    // mute flag (each inside the edit bracket) and announces every solo flag.
    void SetSolo(const checked_value<unsigned int>& cBand);
    // [UI] Slot of each solo flag's value signal.
    void OnSoloParamChanged(unsigned int uBand, bool bValue);
    // [UI] The soloed band; invalid when none is.
    const checked_value<unsigned int>& GetSolo() const { return m_cSolo; }

private:
    std::vector<BoolParam*> m_vMuteParams;
    std::vector<boost::shared_ptr<SoloMuteParam>> m_vSoloParams;
    std::vector<ScopedConnection> m_vConnections;
    checked_value<unsigned int> m_cSolo;
};

}  // namespace Controller
