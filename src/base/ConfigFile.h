#pragma once

#include "base/String.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Util {

// The persistent settings of one application domain, with "/"-separated
// keys. Reads look at the current user first, then at any user (both for
// this host only); writes go to the current user, since the any-user level
// is read-only here. The store keeps nothing but its domain: the platform's
// process-wide cache of the domain is shared by every store of that domain,
// and is saved by Synchronize (and so when a store is destroyed).
class ConfigFile {
public:
    // [any]
    explicit ConfigFile(const String& sDomain);
    // [any] Synchronises the domain.
    ~ConfigFile();

    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // [any] Typed reads answer the default when the key is missing or holds
    // a value that does not convert; typed writes are saved by Synchronize.
    String GetString(const String& sKey, const String& sDefault) const;
    void SetString(const String& sKey, const String& sValue);
    float GetFloat(const String& sKey, float fDefault) const;
    void SetFloat(const String& sKey, float fValue);
    bool GetBool(const String& sKey, bool bDefault) const;
    bool SetBool(const String& sKey, bool bValue);
    int32_t GetInt(const String& sKey, int32_t iDefault) const;
    bool SetInt(const String& sKey, int32_t iValue);
    uint32_t GetUInt(const String& sKey, uint32_t uDefault) const;
    bool SetUInt(const String& sKey, uint32_t uValue);
    // [any]
    void Remove(const String& sKey);
    // [any] Saves this process's changes of the domain and reads back what
    // others saved.
    void Synchronize();
    // [any] Replaces out with the names of the keys exactly one level below
    // sPath, from both scopes, in key order.
    void GetSubKeys(std::vector<String>& out, const String& sPath) const;

    // [any] Collapses every run of "/" into one.
    static String NormalizeKey(const String& sKey);

    // Low-level access to one scope (bAnyUser false: current user, true: any
    // user) of the current host. The key is used as given.
    static bool CopyString(const String& sDomain, const String& sKey, String& sOut, bool bAnyUser);
    static bool CopyInt(const String& sDomain, const String& sKey, int32_t& iOut, bool bAnyUser);
    static bool CopyData(const String& sDomain, const String& sKey, std::vector<uint8_t>& vOut, bool bAnyUser);
    // The any-user scope cannot be written: such calls change nothing, and
    // StoreInt and StoreData return false.
    static void StoreString(const String& sDomain, const String& sKey, const String& sValue, bool bAnyUser);
    static bool StoreInt(const String& sDomain, const String& sKey, int32_t iValue, bool bAnyUser);
    static bool StoreData(const String& sDomain, const String& sKey, const uint8_t* pData, uint32_t uLength,
                          bool bAnyUser);
    static void Erase(const String& sDomain, const String& sKey, bool bAnyUser);
    static void GetKeys(const String& sDomain, std::vector<String>& out, bool bAnyUser);

private:
    String m_sDomain;
};

// One key of a store bound to a value in memory: read when the handle is
// made, written back once when it goes away. Not shared between threads;
// the store must outlive the handle. For T = String and T = float.
template <typename T>
class ConfigFileValue {
    static_assert(std::is_same<T, String>::value || std::is_same<T, float>::value,
                  "ConfigFileValue holds a String or a float");

public:
    // With a null store the value starts at the default and is never written.
    ConfigFileValue(ConfigFile* pStore, const String& sKey, const T& defaultValue)
        : m_pStore(pStore), m_sKey(sKey), m_value(defaultValue)
    {
        if (m_pStore != nullptr) {
            if constexpr (std::is_same<T, float>::value)
                m_value = m_pStore->GetFloat(m_sKey, defaultValue);
            else
                m_value = m_pStore->GetString(m_sKey, defaultValue);
        }
    }

    // Writes the value back, changed or not.
    ~ConfigFileValue()
    {
        if (m_pStore != nullptr) {
            if constexpr (std::is_same<T, float>::value)
                m_pStore->SetFloat(m_sKey, m_value);
            else
                m_pStore->SetString(m_sKey, m_value);
        }
    }

    ConfigFileValue(const ConfigFileValue&) = delete;
    ConfigFileValue& operator=(const ConfigFileValue&) = delete;

    const T& Get() const { return m_value; }
    // Changes the value in memory only; it is written when the handle ends.
    void Set(const T& value) { m_value = value; }

private:
    ConfigFile* m_pStore;
    String m_sKey;
    T m_value;
};

} // namespace Util
