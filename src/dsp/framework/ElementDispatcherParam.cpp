#include "dsp/framework/ElementDispatcherParam.h"

#include "dsp/framework/ElementDispatcher.h"
#include "dsp/framework/ParamDispatcher.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace DSP {

namespace {

// Every instance names the values of its enumerations alike, so a list is
// made once per process and shared while any parameter holds it; a list
// never changes once made. Lists with a null entry stay private. [any]
std::shared_ptr<const std::vector<String>> ValueNamesFor(const char* const* ppValueNames, size_t uCount)
{
    uint64_t uHash = 14695981039346656037ull;
    for (size_t u = 0; u < uCount; ++u) {
        if (ppValueNames[u] == nullptr) {
            auto pNames = std::make_shared<std::vector<String>>();
            pNames->reserve(uCount);
            for (size_t v = 0; v < uCount; ++v)
                pNames->push_back(ppValueNames[v] != nullptr ? String(ppValueNames[v]) : String());
            return pNames;
        }
        for (const char* p = ppValueNames[u]; *p != 0; ++p)
            uHash = (uHash ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
        uHash = (uHash ^ 0xFFu) * 1099511628211ull;
    }
    static std::mutex lock;
    static std::unordered_multimap<uint64_t, std::weak_ptr<const std::vector<String>>> kept;
    std::lock_guard<std::mutex> guard(lock);
    const auto range = kept.equal_range(uHash);
    for (auto it = range.first; it != range.second;) {
        std::shared_ptr<const std::vector<String>> pKept = it->second.lock();
        if (!pKept) {
            it = kept.erase(it);
            continue;
        }
        bool bSame = pKept->size() == uCount;
        for (size_t u = 0; bSame && u < uCount; ++u)
            bSame = std::strcmp((*pKept)[u].CString(), ppValueNames[u]) == 0;
        if (bSame)
            return pKept;
        ++it;
    }
    auto pNames = std::make_shared<std::vector<String>>();
    pNames->reserve(uCount);
    for (size_t u = 0; u < uCount; ++u)
        pNames->push_back(String(ppValueNames[u]));
    kept.emplace(uHash, pNames);
    return pNames;
}

} // namespace

template <typename T>
ElementDispatcherParam<T>::ElementDispatcherParam(const String& sName, ElementDispatcher* pElement,
                                                  ParamDispatcher* pDispatcher, uint32_t uIndex,
                                                  const value_range<T>& range, const T& defaultValue,
                                                  const ElementParamInfo& info)
    : m_sName(sName),
      m_pElement(pElement),
      m_pDispatcher(pDispatcher),
      m_uIndex(uIndex),
      m_range(range),
      m_default(defaultValue),
      m_info(info)
{
}

template <typename T>
ElementDispatcherParam<T>::~ElementDispatcherParam() = default;

template <typename T>
T ElementDispatcherParam<T>::GetValue(ElementThreadID threadID) const
{
    ParamValue value = m_pDispatcher->Get(threadID, m_uIndex);
    if (value.GetKind() != ParamValue::KindOf<T>())
        return m_default;
    return value.As<T>();
}

template <typename T>
void ElementDispatcherParam<T>::SetValue(ElementThreadID threadID, const T& value)
{
    m_pDispatcher->Set(threadID, m_uIndex, ParamValue(value));
}

template <typename T>
void ElementDispatcherParam<T>::BeginEdit()
{
    m_pElement->GetHost()->BeginParamGesture(m_pElement, m_sName);
}

template <typename T>
void ElementDispatcherParam<T>::EndEdit()
{
    m_pElement->GetHost()->EndParamGesture(m_pElement, m_sName);
}

template <typename T>
const Element* ElementDispatcherParam<T>::GetElement() const
{
    return m_pElement;
}

template class ElementDispatcherParam<float>;
template class ElementDispatcherParam<bool>;
template class ElementDispatcherParam<unsigned int>;

ElementDispatcherParamEnum::ElementDispatcherParamEnum(const String& sName, ElementDispatcher* pElement,
                                                       ParamDispatcher* pDispatcher, uint32_t uIndex,
                                                       const value_range<unsigned int>& range, unsigned int uDefault,
                                                       const char* const* ppValueNames, const ElementParamInfo& info)
    : m_param(sName, pElement, pDispatcher, uIndex, range, uDefault, info)
{
    if (ppValueNames == nullptr || range.m_min > range.m_max)
        return;
    const uint64_t uCount = static_cast<uint64_t>(range.m_max) - range.m_min + 1;
    m_pValueNames = ValueNamesFor(ppValueNames, static_cast<size_t>(uCount));
}

String ElementDispatcherParamEnum::GetValueName(unsigned int uValue) const
{
    const value_range<unsigned int> range = GetRange();
    if (uValue < range.m_min || uValue > range.m_max || !m_pValueNames)
        return String();
    const unsigned int uOffset = uValue - range.m_min;
    if (uOffset >= m_pValueNames->size())
        return String();
    return (*m_pValueNames)[uOffset];
}

} // namespace DSP
