/*
 * Keeps a single optional band number as the only solo state and derives the mute and solo flags
 * from it. Setting a solo flag calls the coordinator, which stores the band, rewrites the mutes
 * and emits the solo flags' signals; a signal emitted from elsewhere comes back through the
 * connected slot as a request of its own.
 */
#include "params/SoloMute.h"

#include <boost/bind/bind.hpp>

using namespace boost::placeholders;

namespace Controller {

// One band's solo flag: holds no value, reads and sets the coordinator's solo.
class SoloMuteParam : public BoolParam {
public:
    SoloMuteParam(unsigned int uBand, SoloMute* pOwner) : m_uBand(uBand), m_pOwner(pOwner) {}

    void SetValue(const bool& bValue) override {
        m_pOwner->SetSolo(bValue ? checked_value<unsigned int>(m_uBand) : checked_value<unsigned int>());
    }
    bool GetValue() const override {
        const checked_value<unsigned int>& cSolo = m_pOwner->GetSolo();
        return cSolo.m_bValid && cSolo.m_val == m_uBand;
    }
    bool GetDefault() const override { return false; }

private:
    unsigned int m_uBand;
    SoloMute* m_pOwner;
};

SoloMute::SoloMute(const std::vector<BoolParam*>& vMuteParams) : m_vMuteParams(vMuteParams) {
    m_vSoloParams.reserve(m_vMuteParams.size());
    m_vConnections.reserve(m_vMuteParams.size());
    for (unsigned int uBand = 0; uBand < m_vMuteParams.size(); ++uBand) {
        auto pSolo = boost::shared_ptr<SoloMuteParam>(new SoloMuteParam(uBand, this));
        m_vSoloParams.push_back(pSolo);
        // The bound index tells the slot which band spoke, since the signal carries only the
        // flag's value.
        m_vConnections.emplace_back(
            pSolo->m_sigValueChanged.connect(boost::bind(&SoloMute::OnSoloParamChanged, this, uBand, _1)));
    }
}

SoloMute::~SoloMute() {
    for (BoolParam* pMute : m_vMuteParams) SetInEditBracket<bool>(*pMute, false);
}

BoolParam* SoloMute::GetSoloParam(unsigned int uBand) const {
    return uBand < m_vSoloParams.size() ? m_vSoloParams[uBand].get() : nullptr;
}

void SoloMute::SetSolo(const checked_value<unsigned int>& cBand) {
    // Stored before the loop, because the solo flags announced in it read their value from here.
    m_cSolo = cBand;
    for (unsigned int uBand = 0; uBand < m_vMuteParams.size(); ++uBand) {
        // Our own announcement below must not come back as a solo request.
        ConnectionBlock block(m_vConnections[uBand]);
        // With three bands and band 1 soloed the mutes become true, false, true; with an invalid
        // solo they are all false.
        const bool bMute = m_cSolo.m_bValid && m_cSolo.m_val != uBand;
        SetInEditBracket<bool>(*m_vMuteParams[uBand], bMute);
        SoloMuteParam& solo = *m_vSoloParams[uBand];
        // Bands are handled one by one, so a listener called here may still find later bands with
        // their former mute.
        solo.m_sigValueChanged(solo.GetValue());
    }
}

void SoloMute::OnSoloParamChanged(unsigned int uBand, bool bValue) {
    SetSolo(bValue ? checked_value<unsigned int>(uBand) : checked_value<unsigned int>());
}

}  // namespace Controller
