#pragma once

// A value that may be absent: the result type of every query that can fail
// without throwing, and of optional arguments.
template <typename T>
struct checked_value {
    T m_val;
    bool m_bValid;

    checked_value() : m_val(), m_bValid(false) {}
    checked_value(const T& val) : m_val(val), m_bValid(true) {}

    bool IsValid() const { return m_bValid; }
    const T& Get() const { return m_val; }

    bool operator==(const checked_value& other) const {
        return m_bValid == other.m_bValid && (!m_bValid || m_val == other.m_val);
    }
    bool operator!=(const checked_value& other) const { return !(*this == other); }
};

// A closed interval: minimum, then maximum.
template <typename T>
struct value_range {
    T m_min;
    T m_max;

    value_range() : m_min(), m_max() {}
    value_range(const T& min, const T& max) : m_min(min), m_max(max) {}

    bool operator==(const value_range& other) const { return m_min == other.m_min && m_max == other.m_max; }
    bool operator!=(const value_range& other) const { return !(*this == other); }
};
