#include "dsp/framework/ElementDispatcherParam.h"

#include "dsp/framework/ElementDispatcher.h"
#include "dsp/framework/ParamDispatcher.h"

namespace DSP {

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
      m_pInfo(new ElementParamInfo(info))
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
    m_valueNames.reserve(static_cast<size_t>(uCount));
    for (uint64_t u = 0; u < uCount; ++u)
        m_valueNames.push_back(ppValueNames[u] != nullptr ? String(ppValueNames[u]) : String());
}

String ElementDispatcherParamEnum::GetValueName(unsigned int uValue) const
{
    const value_range<unsigned int> range = GetRange();
    if (uValue < range.m_min || uValue > range.m_max || m_valueNames.empty())
        return String();
    const unsigned int uOffset = uValue - range.m_min;
    if (uOffset >= m_valueNames.size())
        return String();
    return m_valueNames[uOffset];
}

} // namespace DSP
