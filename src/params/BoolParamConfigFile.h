#pragma once

#include "params/BoolParamMemory.h"

namespace Util {
class ConfigFile;
}

namespace Controller {

// A flag kept in the preferences under one key: read when it is made, written
// when it goes away and, with write-through on, after every change. A null
// store makes it a plain flag in memory. The store must outlive it.
class BoolParamConfigFile : public BoolParamMemory {
public:
    BoolParamConfigFile(bool bDefault, Util::ConfigFile* pStore, const String& sKey, bool bWriteThrough);
    ~BoolParamConfigFile() override;
    BoolParamConfigFile(const BoolParamConfigFile&) = delete;
    BoolParamConfigFile& operator=(const BoolParamConfigFile&) = delete;

private:
    // Reads the key and sets the value inside the edit bracket.
    void Load();
    void OnValueChanged();

    Util::ConfigFile* m_pStore;
    String m_sKey;
    bool m_bWriteThrough;
};

}  // namespace Controller
