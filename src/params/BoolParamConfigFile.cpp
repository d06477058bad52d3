#include "params/BoolParamConfigFile.h"

#include "base/ConfigFile.h"

#include <boost/bind/bind.hpp>

namespace Controller {

BoolParamConfigFile::BoolParamConfigFile(bool bDefault, Util::ConfigFile* pStore, const String& sKey,
                                         bool bWriteThrough)
    : BoolParamMemory(bDefault), m_pStore(pStore), m_sKey(sKey), m_bWriteThrough(bWriteThrough) {
    // Connected before loading, so a stored value that differs from the
    // default is written back at once when writing through.
    m_sigValueChanged.connect(boost::bind(&BoolParamConfigFile::OnValueChanged, this));
    Load();
}

BoolParamConfigFile::~BoolParamConfigFile() {
    if (m_pStore) m_pStore->SetBool(m_sKey, GetValue());
}

void BoolParamConfigFile::Load() {
    if (!m_pStore) return;
    SetInEditBracket<bool>(*this, m_pStore->GetBool(m_sKey, GetDefault()));
}

void BoolParamConfigFile::OnValueChanged() {
    if (m_bWriteThrough && m_pStore) m_pStore->SetBool(m_sKey, GetValue());
}

}  // namespace Controller
