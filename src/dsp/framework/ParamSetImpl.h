#pragma once

#include "base/CheckedValue.h"
#include "dsp/framework/Element.h"

#include <array>
#include <vector>

namespace DSP {

class DSPSetBase;

// One parameter the host may automate: its display name and a copy of the
// element's handle (which keeps the parameter alive while the entry exists).
struct ParamSetEntry {
    String m_sName;
    ElementParamHandle m_param;
};

typedef std::vector<ParamSetEntry> ParamSetEntries;

// What the plug-in core sees of the automatable-parameter list.
class ParamSetBase {
public:
    virtual ~ParamSetBase() = default;

    // [UI] The entries in host index order.
    virtual ParamSetEntries& GetParams() = 0;
    virtual const ParamSetEntries& GetParams() const = 0;
    // [any] The index of the first entry for that element and parameter name.
    virtual checked_value<unsigned int> FindParamIndex(const Element* pElement, const String& sName) const = 0;
};

// The parameters the host may automate, in host index order, built from a
// three-column list (display name, element name, parameter name) resolved
// against an element set. Records that name nothing are skipped and leave no
// gap. UI thread only.
class ParamSetImpl : public ParamSetBase {
public:
    typedef std::array<String, 3> Record;

    ParamSetImpl() = default;

    ParamSetEntries& GetParams() override { return m_entries; }
    const ParamSetEntries& GetParams() const override { return m_entries; }
    checked_value<unsigned int> FindParamIndex(const Element* pElement, const String& sName) const override;

    // [UI]
    void Clear() { m_entries.clear(); }
    // [UI] Builds the list from tab-delimited text of three fields per
    // record; text that does not parse, or has another number of fields,
    // leaves the list as it was.
    void LoadFromText(const DSPSetBase& set, const char* pText, uint32_t uLength);
    // [any] The records of such text; false, with the records untouched,
    // when it does not parse or has another number of fields.
    static bool ReadRecords(const char* pText, uint32_t uLength, std::vector<Record>& records);
    // [UI] Empties the list and fills it from the records.
    void Build(const DSPSetBase& set, const std::vector<Record>& records);
    // [UI] The list text that makes every state parameter of the set
    // automatable: "<element>: <parameter>", tab, element, tab, parameter,
    // line feed, elements and parameters in name order.
    static String WriteParamListText(const DSPSetBase& set);

private:
    ParamSetEntries m_entries;
};

} // namespace DSP
