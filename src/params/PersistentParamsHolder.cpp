#include "params/PersistentParamsHolder.h"

#include "params/PersistentBoolParam.h"
#include "params/PersistentEnumParam.h"
#include "params/PersistentFloatParam.h"

namespace Controller {

namespace {

// The proxy as its parameter kind: users test exactly these pointer types.
struct AsParamKind : boost::static_visitor<boost::any> {
    boost::any operator()(PersistentBoolParam* p) const { return boost::any(static_cast<BoolParam*>(p)); }
    boost::any operator()(PersistentEnumParam* p) const { return boost::any(static_cast<EnumParam*>(p)); }
    boost::any operator()(PersistentFloatParam* p) const { return boost::any(static_cast<FloatParam*>(p)); }
};

}  // namespace

PersistentParamsHolder::PersistentParamsHolder() = default;

PersistentParamsHolder::~PersistentParamsHolder() {
    // Proxies go first, in the order they were made; the map only points.
    for (auto& pProxy : m_vOwned) pProxy.reset();
}

boost::any PersistentParamsHolder::ValueForKey(const String& sKey) {
    const auto it = m_mapEntries.find(sKey);
    if (it == m_mapEntries.end()) return boost::any();
    return boost::apply_visitor(AsParamKind(), it->second);
}

boost::any PersistentParamsHolder::ValueForKeyPath(const String& sPath) { return ValueForKey(sPath); }

template <class TProxy, class TParam>
void PersistentParamsHolder::Register(const String& sKey, TParam* pBacking) {
    // One search: a new key goes in where the search ended.
    const auto it = m_mapEntries.lower_bound(sKey);
    if (it == m_mapEntries.end() || sKey < it->first) {
        boost::shared_ptr<TProxy> pProxy(new TProxy(pBacking));
        m_vOwned.push_back(pProxy);
        m_mapEntries.emplace_hint(it, sKey, Entry(pProxy.get()));
        return;
    }
    if (TProxy* const* ppProxy = boost::get<TProxy*>(&it->second)) (*ppProxy)->Bind(pBacking);
}

void PersistentParamsHolder::RegisterBoolParam(const String& sKey, BoolParam* pBacking) {
    Register<PersistentBoolParam>(sKey, pBacking);
}

void PersistentParamsHolder::RegisterFloatParam(const String& sKey, FloatParam* pBacking) {
    Register<PersistentFloatParam>(sKey, pBacking);
}

void PersistentParamsHolder::RegisterEnumParam(const String& sKey, EnumParam* pBacking) {
    Register<PersistentEnumParam>(sKey, pBacking);
}

}  // namespace Controller
