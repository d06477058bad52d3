#pragma once

#include <cstdint>

namespace DSP {

// A parameter value tagged by its kind: what an element answers and accepts
// when a parameter is read or set by name.
class ParamValue {
public:
    enum Kind : uint32_t { kFloat = 0, kBool = 1, kEnum = 2 };

    // Kind float, value 0: the answer of a lookup that found nothing.
    ParamValue() : m_nKind(kFloat), m_fValue(0.0f) {}
    explicit ParamValue(float fValue) : m_nKind(kFloat), m_fValue(fValue) {}
    explicit ParamValue(bool bValue) : m_nKind(kBool), m_bValue(bValue) {}
    explicit ParamValue(unsigned int uValue) : m_nKind(kEnum), m_uValue(uValue) {}

    Kind GetKind() const { return m_nKind; }
    // Each answers 0 or false when the value is of another kind.
    float GetFloat() const { return m_nKind == kFloat ? m_fValue : 0.0f; }
    bool GetBool() const { return m_nKind == kBool ? m_bValue : false; }
    unsigned int GetEnum() const { return m_nKind == kEnum ? m_uValue : 0u; }

    // The kind that holds values of T (float, bool, unsigned int).
    template <typename T>
    static constexpr Kind KindOf();
    // The value as T; 0 or false when the kind is not T's.
    template <typename T>
    T As() const;

private:
    Kind m_nKind;
    union {
        float m_fValue;
        bool m_bValue;
        unsigned int m_uValue;
    };
};

template <>
constexpr ParamValue::Kind ParamValue::KindOf<float>() { return kFloat; }
template <>
constexpr ParamValue::Kind ParamValue::KindOf<bool>() { return kBool; }
template <>
constexpr ParamValue::Kind ParamValue::KindOf<unsigned int>() { return kEnum; }

template <>
inline float ParamValue::As<float>() const { return GetFloat(); }
template <>
inline bool ParamValue::As<bool>() const { return GetBool(); }
template <>
inline unsigned int ParamValue::As<unsigned int>() const { return GetEnum(); }

} // namespace DSP
