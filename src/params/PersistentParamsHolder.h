#pragma once

#include "base/Object.h"
#include "params/KeyValueCoding.h"

#include <boost/shared_ptr.hpp>
#include <boost/variant.hpp>

#include <map>
#include <vector>

namespace Controller {

class BoolParam;
class EnumParam;
class FloatParam;
class PersistentBoolParam;
class PersistentEnumParam;
class PersistentFloatParam;

// Keeps one persistent proxy per key, so controls bound to a key stay bound
// while the parameters behind it are exchanged. Keys hold "." themselves and
// are looked up whole. Proxies are handed out as BoolParam*, EnumParam* or
// FloatParam* and live as long as the holder. UI thread only.
class PersistentParamsHolder : public KeyValueCoding {
public:
    PersistentParamsHolder();
    virtual ~PersistentParamsHolder();
    PersistentParamsHolder(const PersistentParamsHolder&) = delete;
    PersistentParamsHolder& operator=(const PersistentParamsHolder&) = delete;

    // [UI] Both look the whole text up as one key.
    boost::any ValueForKey(const String& sKey) override;
    boost::any ValueForKeyPath(const String& sPath) override;

    // [UI] A new key gets a proxy on that backing (or on its own memory when
    // null); a known key of the same kind is rebound; a key known as another
    // kind is left as it is.
    void RegisterBoolParam(const String& sKey, BoolParam* pBacking);
    void RegisterFloatParam(const String& sKey, FloatParam* pBacking);
    void RegisterEnumParam(const String& sKey, EnumParam* pBacking);

private:
    using Entry = boost::variant<PersistentBoolParam*, PersistentEnumParam*, PersistentFloatParam*>;

    template <class TProxy, class TParam>
    void Register(const String& sKey, TParam* pBacking);

    std::map<String, Entry> m_mapEntries;
    std::vector<boost::shared_ptr<Object>> m_vOwned;
};

}  // namespace Controller
