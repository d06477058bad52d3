#pragma once

#include "base/Signal.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"

#include <memory>
#include <type_traits>

namespace Controller {

class BoolParamMemory;
class EnumParamMemory;
class FloatParamMemory;

template <class TParam> struct PersistentParamTraits;
template <> struct PersistentParamTraits<BoolParam> {
    using Memory = BoolParamMemory;
};
template <> struct PersistentParamTraits<FloatParam> {
    using Memory = FloatParamMemory;
};
template <> struct PersistentParamTraits<EnumParam> {
    using Memory = EnumParamMemory;
};

// What the three persistent proxies share: a stand-in for a backing parameter
// that can be exchanged at run time, so observers bind once and stay bound.
// Unbound, the proxy keeps its value in an own memory parameter. A backing
// from outside is never owned; one that dies while the proxy is still bound
// to it is dropped, and the proxy falls back to its own memory.
template <class TParam>
class PersistentParam : public TParam {
public:
    using ValueType = decltype(std::declval<const TParam&>().GetValue());
    using Memory = typename PersistentParamTraits<TParam>::Memory;

    ~PersistentParam() override;

    // [UI] Sets the backing inside its edit bracket: a complete edit of its
    // own unless the backing's edit is open already.
    void SetValue(const ValueType& value) override;
    ValueType GetValue() const override;
    ValueType GetDefault() const override;

    // [UI] Makes pBacking the backing, announcing a changed range and then a
    // changed value when it brings them; null falls back to the own memory
    // and announces nothing.
    void Bind(TParam* pBacking);
    // [UI] True while the backing is a parameter given from outside.
    bool IsBound() const;

protected:
    PersistentParam();

    // The live current backing: the one given from outside, or the own memory.
    TParam* Backing() const;

private:
    bool RangeDiffers(const TParam& oldBacking, const TParam& newBacking) const;
    void FallBackToMemory(TParam* pLeaving) const;
    void Connect() const;

    mutable std::unique_ptr<Memory> m_pMemory;
    mutable TParam* m_pBacking = nullptr;
    mutable std::weak_ptr<const void> m_pBackingAlive;
    mutable ScopedConnection m_connValue;
    mutable ScopedConnection m_connRange;
};

extern template class PersistentParam<BoolParam>;
extern template class PersistentParam<FloatParam>;
extern template class PersistentParam<EnumParam>;

}  // namespace Controller
