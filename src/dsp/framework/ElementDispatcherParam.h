#pragma once

#include "base/Object.h"
#include "dsp/framework/ElementParam.h"

#include <memory>
#include <vector>

namespace DSP {

class ElementDispatcher;
class ParamDispatcher;

// The implementation behind the handles of an element dispatcher's
// parameters: value access goes to the element's dispatch record by index;
// the begin and end of an edit become host gestures. Made once per parameter
// when the element finishes its registration; name, element, index, range
// and default never change after that.
template <typename T>
class ElementDispatcherParam : public ElementParamImplBase<T>, private noncopyable {
public:
    // [UI] The info is copied.
    ElementDispatcherParam(const String& sName, ElementDispatcher* pElement, ParamDispatcher* pDispatcher,
                           uint32_t uIndex, const value_range<T>& range, const T& defaultValue,
                           const ElementParamInfo& info);
    ~ElementDispatcherParam() override;

    // [any] The dispatch record's value on the side of the tag; the default
    // when the record answers another kind.
    T GetValue(ElementThreadID threadID) const override;
    // [any] Through the dispatch record: clamps, forwards to links, stores on
    // the side of the tag (and for the UI side posts and announces it).
    void SetValue(ElementThreadID threadID, const T& value) override;
    // [any]
    value_range<T> GetRange() const override { return m_range; }
    T GetDefault() const override { return m_default; }
    const ElementParamInfo& GetInfo() const override { return m_info; }
    // [UI] Host gestures for (element, name).
    void BeginEdit() override;
    void EndEdit() override;
    // [any]
    const Element* GetElement() const override;
    String GetName() const override { return m_sName; }

    // [any] The parameter's record in the element's dispatcher.
    uint32_t GetIndex() const { return m_uIndex; }
    // [UI] For the element's parameter-info lookup after registration.
    ElementParamInfo& GetMutableInfo() { return m_info; }

private:
    String m_sName;
    ElementDispatcher* m_pElement;
    ParamDispatcher* m_pDispatcher;
    uint32_t m_uIndex;
    value_range<T> m_range;
    T m_default;
    ElementParamInfo m_info;
};

// An enumeration parameter of an element dispatcher: the value part plus the
// names of its values, taken at construction.
class ElementDispatcherParamEnum : public ElementParamEnumImplBase, private noncopyable {
public:
    // [UI] ppValueNames, when given, holds maximum - minimum + 1 entries
    // (none when minimum > maximum); a null entry names nothing.
    ElementDispatcherParamEnum(const String& sName, ElementDispatcher* pElement, ParamDispatcher* pDispatcher,
                               uint32_t uIndex, const value_range<unsigned int>& range, unsigned int uDefault,
                               const char* const* ppValueNames, const ElementParamInfo& info);

    // [any]
    unsigned int GetValue(ElementThreadID threadID) const override { return m_param.GetValue(threadID); }
    void SetValue(ElementThreadID threadID, const unsigned int& uValue) override { m_param.SetValue(threadID, uValue); }
    value_range<unsigned int> GetRange() const override { return m_param.GetRange(); }
    unsigned int GetDefault() const override { return m_param.GetDefault(); }
    const ElementParamInfo& GetInfo() const override { return m_param.GetInfo(); }
    // [UI]
    void BeginEdit() override { m_param.BeginEdit(); }
    void EndEdit() override { m_param.EndEdit(); }
    // [any]
    const Element* GetElement() const override { return m_param.GetElement(); }
    String GetName() const override { return m_param.GetName(); }
    // [any] Empty outside the range or without a name for that value.
    String GetValueName(unsigned int uValue) const override;

    // [any]
    uint32_t GetIndex() const { return m_param.GetIndex(); }
    // [any] The number of value names taken at construction (0 without names).
    uint32_t GetValueNameCount() const { return m_pValueNames ? static_cast<uint32_t>(m_pValueNames->size()) : 0; }
    // [UI]
    ElementParamInfo& GetMutableInfo() { return m_param.GetMutableInfo(); }

private:
    ElementDispatcherParam<unsigned int> m_param;
    // Shared with every parameter of the process that names its values alike.
    std::shared_ptr<const std::vector<String>> m_pValueNames;
};

extern template class ElementDispatcherParam<float>;
extern template class ElementDispatcherParam<bool>;
extern template class ElementDispatcherParam<unsigned int>;

} // namespace DSP
