#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace DSP {
class DSPSetBase;
class Element;
} // namespace DSP

namespace Preset {

// What a preset carries: the category names, the category of every carried
// element parameter and the category under which an element's extra state
// travels. Immutable once made; lookups need no lock.
class PresetMetadataBase {
public:
    virtual ~PresetMetadataBase() = default;

    // [any] Ordered by byte order.
    virtual const std::set<String>& GetCategories() const = 0;
    // [any] Invalid and empty when presets do not carry the parameter.
    virtual checked_value<String> GetParamCategory(const String& sElementKey, const String& sParamName) const = 0;
    virtual bool HasParam(const String& sElementKey, const String& sParamName) const = 0;
    // [any] Invalid and empty when the element has no entry or no category.
    virtual checked_value<String> GetElementCategory(const String& sElementKey) const = 0;
    virtual bool HasElement(const String& sElementKey) const = 0;
};

// The product's metadata, made over the element set at the end of every
// graph build and filled in on the first lookup (by whichever thread asks
// first; most instances never carry a preset). Only state parameters
// (persistence 0) are ever mapped. An element the set lacks contributes no
// parameter rows.
class PresetMetadata : public PresetMetadataBase {
public:
    // [UI] The eight category names in their table order.
    static const char* const kCategoryNames[8];

    explicit PresetMetadata(DSP::DSPSetBase* pDSPSet);

    const std::set<String>& GetCategories() const override { return Filled().m_categories; }
    checked_value<String> GetParamCategory(const String& sElementKey, const String& sParamName) const override;
    bool HasParam(const String& sElementKey, const String& sParamName) const override;
    checked_value<String> GetElementCategory(const String& sElementKey) const override;
    bool HasElement(const String& sElementKey) const override;

private:
    const PresetMetadata& Filled() const;
    void Fill();
    void AddElementParams(const DSP::Element* pElement, const String& sElementKey, const String& sCategory);
    void AddElementParams(const String& sElementKey, const String& sCategory);
    void RemoveParam(const String& sElementKey, const String& sParamName);

    DSP::DSPSetBase* m_pDSPSet;
    mutable std::once_flag m_filled;
    std::set<String> m_categories;
    std::map<std::pair<String, String>, checked_value<String>> m_params;
    std::map<String, checked_value<String>> m_elements;
};

} // namespace Preset
