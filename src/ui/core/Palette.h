#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace UI {

// The named colours, alphas, flags and metrics the windows read when the
// palette changes. Made empty; the product installs its own through the
// Canvas. A missing key reads as an invalid value (0); names and values are
// stored as given, and the four tables are independent. UI thread only.
class Palette {
public:
    Palette() = default;
    // Takes the entries and the filled flag. The copy is a plain Palette
    // whatever the source's class, so its Fill does nothing.
    Palette(const Palette& other) = default;
    // Assigning over a product palette would keep its Fill with other
    // entries: copies are made by construction only.
    Palette& operator=(const Palette&) = delete;
    virtual ~Palette() = default;

    // Where a product palette sets its entries; the base sets none.
    virtual void Fill() {}
    // True once a product palette's Fill has run (or the source of a copy's).
    bool IsFilled() const { return m_bFilled; }

    void SetColor(const String& key, uint32_t uColor) { m_colors[key] = uColor; }
    void SetAlpha(const String& key, uint8_t uAlpha) { m_alphas[key] = uAlpha; }
    // An invalid value erases the key.
    void SetBool(const String& key, const checked_value<bool>& bValue) { Set(m_bools, key, bValue); }
    void SetInt(const String& key, const checked_value<int>& nValue) { Set(m_ints, key, nValue); }

    checked_value<uint32_t> GetColor(const String& key) const { return Get(m_colors, key); }
    checked_value<uint8_t> GetAlpha(const String& key) const { return Get(m_alphas, key); }
    checked_value<bool> GetBool(const String& key) const { return Get(m_bools, key); }
    checked_value<int> GetInt(const String& key) const { return Get(m_ints, key); }

    // Append the keys of one table in key order (byte-wise, case-sensitive)
    // after what the vector already holds.
    void GetColorNames(std::vector<String>& vNames) const { Names(m_colors, vNames); }
    void GetAlphaNames(std::vector<String>& vNames) const { Names(m_alphas, vNames); }
    void GetBoolNames(std::vector<String>& vNames) const { Names(m_bools, vNames); }
    void GetIntNames(std::vector<String>& vNames) const { Names(m_ints, vNames); }

protected:
    // The last step of a product palette's Fill.
    void SetFilled() { m_bFilled = true; }

private:
    template <typename T>
    static void Set(std::map<String, T>& table, const String& key, const checked_value<T>& value)
    {
        if (value.m_bValid)
            table[key] = value.m_val;
        else
            table.erase(key);
    }
    template <typename T>
    static checked_value<T> Get(const std::map<String, T>& table, const String& key)
    {
        const auto it = table.find(key);
        return it != table.end() ? checked_value<T>(it->second) : checked_value<T>();
    }
    template <typename T>
    static void Names(const std::map<String, T>& table, std::vector<String>& vNames)
    {
        for (const auto& entry : table)
            vNames.push_back(entry.first);
    }

    std::map<String, uint32_t> m_colors;
    std::map<String, uint8_t> m_alphas;
    std::map<String, bool> m_bools;
    std::map<String, int> m_ints;
    bool m_bFilled = false;
};

} // namespace UI
