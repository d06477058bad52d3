#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "dsp/framework/ElementHost.h"

#include <cstdint>
#include <memory>

namespace DSP {

class Element;

// The attributes of one element parameter beside its value.
class ElementParamInfo {
public:
    // 0: saved in the element's state blob; 1: kept in the preference store
    // instead; 2: neither.
    int32_t GetPersistence() const { return m_nPersistence; }
    void SetPersistence(int32_t nPersistence) { m_nPersistence = nPersistence; }
    // The unit text shown after the value ("dB").
    String GetUnits() const { return m_strUnits; }
    void SetUnits(const String& strUnits) { m_strUnits = strUnits; }
    // The range minimum stands for minus infinity ("-Inf" in the editor).
    bool IsMinusInfAtMinimum() const { return m_bMinusInfAtMinimum; }
    void SetMinusInfAtMinimum(bool bMinusInf) { m_bMinusInfAtMinimum = bMinusInf; }
    // Handed to the host with the parameter's description (at most 25 reaches it).
    uint32_t GetHostNumber() const { return m_nHostNumber; }
    void SetHostNumber(uint32_t nHostNumber) { m_nHostNumber = nHostNumber; }

    // The record every lookup that finds nothing answers; made on first use.
    static const ElementParamInfo& GetDefault();

    int32_t m_nPersistence = 0;
    String m_strUnits;
    bool m_bMinusInfAtMinimum = false;
    uint32_t m_nHostNumber = 25;
};

// The implementation behind a parameter handle. The thread tag of each value
// access names the side it is made for (0 processing, else UI).
template <typename T>
class ElementParamImplBase {
public:
    virtual ~ElementParamImplBase() = default;

    // [any] The value on the side of the tag.
    virtual T GetValue(ElementThreadID threadID) const = 0;
    // [any] Sets the value on the side of the tag.
    virtual void SetValue(ElementThreadID threadID, const T& value) = 0;
    // [any]
    virtual value_range<T> GetRange() const = 0;
    virtual T GetDefault() const = 0;
    virtual const ElementParamInfo& GetInfo() const = 0;
    // [UI] The begin and end of a user gesture on the parameter.
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    // [any]
    virtual const Element* GetElement() const = 0;
    virtual String GetName() const = 0;
};

// An enumeration's implementation adds the names of its values.
class ElementParamEnumImplBase : public ElementParamImplBase<unsigned int> {
public:
    // [any] The name of a value; empty outside the range or without names.
    virtual String GetValueName(unsigned int uValue) const = 0;
};

// A typed handle to one element parameter, for either thread. Copies share
// the implementation. An unbound handle answers 0 or false, the empty range
// (1, 0) and the default info record, and ignores sets.
template <typename T>
class ElementParam {
public:
    ElementParam() = default;
    explicit ElementParam(std::shared_ptr<ElementParamImplBase<T>> pImpl) : m_pImpl(std::move(pImpl)) {}
    virtual ~ElementParam() = default;
    ElementParam(const ElementParam&) = default;
    ElementParam& operator=(const ElementParam&) = default;

    // [any]
    T GetValue(ElementThreadID threadID) const { return m_pImpl ? m_pImpl->GetValue(threadID) : T(); }
    // [any]
    void SetValue(ElementThreadID threadID, const T& value) const
    {
        if (m_pImpl)
            m_pImpl->SetValue(threadID, value);
    }
    // [any]
    value_range<T> GetRange() const
    {
        return m_pImpl ? m_pImpl->GetRange() : value_range<T>(static_cast<T>(1), static_cast<T>(0));
    }
    // [any]
    T GetDefault() const { return m_pImpl ? m_pImpl->GetDefault() : T(); }
    // [any]
    const ElementParamInfo& GetInfo() const { return m_pImpl ? m_pImpl->GetInfo() : ElementParamInfo::GetDefault(); }
    // [any]
    ElementParamImplBase<T>* GetImpl() const { return m_pImpl.get(); }
    // [any] Whether the parameter is the one of that element and name; an
    // unbound handle matches a null element and an empty name.
    bool Matches(const Element* pElement, const String& sName) const
    {
        if (!m_pImpl)
            return pElement == nullptr && sName.IsEmpty();
        return m_pImpl->GetElement() == pElement && m_pImpl->GetName() == sName;
    }
    // [any]
    bool operator==(const ElementParam& other) const
    {
        return other.m_pImpl ? Matches(other.m_pImpl->GetElement(), other.m_pImpl->GetName()) : Matches(nullptr, String());
    }
    bool operator!=(const ElementParam& other) const { return !(*this == other); }

private:
    std::shared_ptr<ElementParamImplBase<T>> m_pImpl;
};

// The handle of an enumeration parameter: a value handle that also names values.
class ElementParamEnum : public ElementParam<unsigned int> {
public:
    ElementParamEnum() = default;
    explicit ElementParamEnum(const std::shared_ptr<ElementParamEnumImplBase>& pImpl)
        : ElementParam<unsigned int>(pImpl), m_pEnumImpl(pImpl)
    {
    }
    ~ElementParamEnum() override = default;
    ElementParamEnum(const ElementParamEnum&) = default;
    ElementParamEnum& operator=(const ElementParamEnum&) = default;

    // [any] Empty for an unbound handle.
    String GetValueName(unsigned int uValue) const { return m_pEnumImpl ? m_pEnumImpl->GetValueName(uValue) : String(); }

private:
    std::shared_ptr<ElementParamEnumImplBase> m_pEnumImpl;
};

} // namespace DSP
