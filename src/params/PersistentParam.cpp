#include "params/PersistentParam.h"

#include "params/BoolParamMemory.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParamMemory.h"

#include <boost/bind/bind.hpp>

#include <cstdint>
#include <vector>

namespace Controller {

namespace {

// Above this many values a choice is not a list of names but a number; its
// names are not copied into the own memory.
constexpr uint32_t kMaxCopiedValueNames = 65536;

template <class TParam> constexpr bool kHasRange = !std::is_same_v<TParam, BoolParam>;

std::unique_ptr<BoolParamMemory> MakeMemory(const BoolParam* pLeaving) {
    return std::make_unique<BoolParamMemory>(pLeaving ? pLeaving->GetDefault() : false);
}

std::unique_ptr<FloatParamMemory> MakeMemory(const FloatParam* pLeaving) {
    if (!pLeaving) return std::make_unique<FloatParamMemory>(String(), 0.0f, value_range<float>(0.0f, 1.0f));
    return std::make_unique<FloatParamMemory>(pLeaving->GetUnits(), pLeaving->GetDefault(), pLeaving->GetRange());
}

std::unique_ptr<EnumParamMemory> MakeMemory(const EnumParam* pLeaving) {
    if (!pLeaving) return std::make_unique<EnumParamMemory>(0u, std::vector<String>());
    const value_range<unsigned int> range = pLeaving->GetRange();
    const uint32_t uSize = RangeSize(range);
    std::vector<String> vNames;
    if (uSize <= kMaxCopiedValueNames) {
        vNames.reserve(uSize);
        for (uint32_t u = 0; u < uSize; ++u) vNames.push_back(pLeaving->GetValueName(range.m_min + u));
    }
    return std::make_unique<EnumParamMemory>(pLeaving->GetDefault(), range, vNames);
}

float Span(const value_range<float>& range) { return range.m_max < range.m_min ? 0.0f : range.m_max - range.m_min; }
float LowerEnd(const value_range<float>& range) { return range.m_max < range.m_min ? range.m_max : range.m_min; }
unsigned int Span(const value_range<unsigned int>& range) {
    return range.m_max < range.m_min ? 0u : range.m_max - range.m_min;
}
unsigned int LowerEnd(const value_range<unsigned int>& range) {
    return range.m_max < range.m_min ? range.m_max : range.m_min;
}

}  // namespace

template <class TParam>
PersistentParam<TParam>::PersistentParam() = default;

template <class TParam>
PersistentParam<TParam>::~PersistentParam() = default;

template <class TParam>
void PersistentParam<TParam>::SetValue(const ValueType& value) {
    SetInEditBracket<ValueType>(*Backing(), value);
}

template <class TParam>
typename PersistentParam<TParam>::ValueType PersistentParam<TParam>::GetValue() const {
    return Backing()->GetValue();
}

template <class TParam>
typename PersistentParam<TParam>::ValueType PersistentParam<TParam>::GetDefault() const {
    return Backing()->GetDefault();
}

template <class TParam>
bool PersistentParam<TParam>::IsBound() const {
    return m_pBacking && m_pBacking != m_pMemory.get() && !m_pBackingAlive.expired();
}

template <class TParam>
TParam* PersistentParam<TParam>::Backing() const {
    if (m_pBacking && m_pBacking != m_pMemory.get() && m_pBackingAlive.expired()) {
        FallBackToMemory(nullptr);
        Connect();
    }
    return m_pBacking;
}

template <class TParam>
bool PersistentParam<TParam>::RangeDiffers(const TParam& oldBacking, const TParam& newBacking) const {
    if constexpr (kHasRange<TParam>) {
        const auto oldRange = oldBacking.GetRange();
        const auto newRange = newBacking.GetRange();
        // Written as "not equal" so that a NaN end counts as a difference.
        return !(Span(oldRange) == Span(newRange)) || !(LowerEnd(oldRange) == LowerEnd(newRange));
    } else {
        (void)oldBacking;
        (void)newBacking;
        return false;
    }
}

template <class TParam>
void PersistentParam<TParam>::FallBackToMemory(TParam* pLeaving) const {
    bool bCreated = false;
    if (!m_pMemory) {
        m_pMemory = MakeMemory(pLeaving);
        bCreated = true;
    }
    if (pLeaving && pLeaving != m_pMemory.get()) {
        // A flag always keeps the value it is left with; a choice only when
        // its memory is new; a float never, it shows its default.
        bool bTakeOver = false;
        if constexpr (std::is_same_v<TParam, BoolParam>) bTakeOver = true;
        if constexpr (std::is_same_v<TParam, EnumParam>) bTakeOver = bCreated;
        if (bTakeOver) SetInEditBracket<ValueType>(*m_pMemory, pLeaving->GetValue());
    }
    m_pBacking = m_pMemory.get();
    m_pBackingAlive = m_pMemory->GetLifeToken();
}

template <class TParam>
void PersistentParam<TParam>::Connect() const {
    // The slots only emit this proxy's signals; no state of it changes.
    auto* pSelf = const_cast<PersistentParam*>(this);
    m_connValue = m_pBacking->m_sigValueChanged.connect(boost::bind(&TParam::NotifyValueChanged, pSelf));
    if constexpr (kHasRange<TParam>)
        m_connRange = m_pBacking->m_sigRangeChanged.connect(boost::bind(&TParam::NotifyRangeChanged, pSelf));
}

template <class TParam>
void PersistentParam<TParam>::Bind(TParam* pBacking) {
    m_connValue.disconnect();
    m_connRange.disconnect();
    if (pBacking) {
        if (!m_pBacking) {
            m_pBacking = pBacking;
            m_pBackingAlive = pBacking->GetLifeToken();
        } else {
            TParam* pOld = Backing();
            const ValueType oldValue = pOld->GetValue();
            const ValueType newValue = pBacking->GetValue();
            const bool bRangeChanged = RangeDiffers(*pOld, *pBacking);
            m_pBacking = pBacking;
            m_pBackingAlive = pBacking->GetLifeToken();
            if constexpr (kHasRange<TParam>) {
                if (bRangeChanged) this->NotifyRangeChanged();
            }
            // Written as "not equal" so that NaN counts as a difference.
            if (!(oldValue == newValue)) this->NotifyValueChanged();
        }
    } else {
        FallBackToMemory(m_pBacking ? Backing() : nullptr);
    }
    Connect();
}

template class PersistentParam<BoolParam>;
template class PersistentParam<FloatParam>;
template class PersistentParam<EnumParam>;

}  // namespace Controller
