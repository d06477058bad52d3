/*
 * Turns three-column text into the ordered list of parameters offered to the host, and writes such
 * text from an element set. LoadFromText reads all records first and calls Build only if that
 * worked; Build resolves the names against the set and copies the handles it finds. FindParamIndex
 * answers a position in the current list, so an index kept across another Build may name a
 * different parameter.
 */
#include "dsp/framework/ParamSetImpl.h"

#include "base/Exception.h"
#include "base/TabDelimitedValues.h"
#include "dsp/framework/DSPSetImpl.h"

#include <variant>

namespace DSP {

checked_value<unsigned int> ParamSetImpl::FindParamIndex(const Element* pElement, const String& sName) const
{
    for (size_t u = 0; u < m_entries.size(); ++u) {
        const bool bMatches =
            std::visit([&](const auto& param) { return param.Matches(pElement, sName); }, m_entries[u].m_param);
        if (bMatches)
            return checked_value<unsigned int>(static_cast<unsigned int>(u));
    }
    return checked_value<unsigned int>();
}

void ParamSetImpl::LoadFromText(const DSPSetBase& set, const char* pText, uint32_t uLength)
{
    std::vector<Record> records;
    if (ReadRecords(pText, uLength, records))
        Build(set, records);
}

bool ParamSetImpl::ReadRecords(const char* pText, uint32_t uLength, std::vector<Record>& records)
{
    // Filled aside and swapped in at the end, so an exception halfway through leaves the caller's
    // records alone.
    std::vector<Record> read;
    try {
        Util::TabDelimitedValues table(pText, uLength);
        if (table.GetFieldCount() != 3)
            return false;
        for (uint32_t u = 0; u < table.GetRecordCount(); ++u) {
            Util::TabDelimitedValues::Record fields = table.GetRecord(u);
            read.push_back(Record{fields.first[0], fields.first[1], fields.first[2]});
        }
    } catch (const Util::Exception::TabDelimitedValuesParse&) {
        return false;
    }
    records.swap(read);
    return true;
}

void ParamSetImpl::Build(const DSPSetBase& set, const std::vector<Record>& records)
{
    m_entries.clear();
    m_entries.reserve(records.size());
    // The records of one element come together: it is looked up once per run.
    String sLastElementName;
    std::shared_ptr<Element> pElement;
    for (const Record& record : records) {
        const String& sDisplayName = record[0];
        const String& sElementName = record[1];
        const String& sParamName = record[2];
        // A display name is required, but one of the other two names may be empty: the lookups
        // below then decide.
        if ((sElementName.IsEmpty() && sParamName.IsEmpty()) || sDisplayName.IsEmpty())
            continue;
        // A failed lookup is not remembered: while pElement is null, the next record searches
        // again even under the same name.
        if (!pElement || sElementName != sLastElementName) {
            pElement = set.FindElement(sElementName);
            sLastElementName = sElementName;
        }
        if (!pElement)
            continue;
        const ElementParamMap& params = pElement->GetParams();
        auto it = params.find(sParamName);
        if (it == params.end())
            continue;
        m_entries.push_back(ParamSetEntry{sDisplayName, it->second});
    }
}

String ParamSetImpl::WriteParamListText(const DSPSetBase& set)
{
    String sText;
    for (const auto& element : set.GetElements()) {
        for (const auto& param : element.second->GetParams()) {
            const int32_t nPersistence =
                std::visit([](const auto& handle) { return handle.GetInfo().GetPersistence(); }, param.second);
            // Only parameters of persistence 0 are listed.
            if (nPersistence != 0)
                continue;
            // Element "EQ" with parameter "Gain" gives the display name "EQ: Gain", followed by
            // the fields "EQ" and "Gain" that Build looks up.
            sText.Append(element.first + String(": ") + param.first);
            sText.Append('\t');
            sText.Append(element.first);
            sText.Append('\t');
            sText.Append(param.first);
            sText.Append('\n');
        }
    }
    return sText;
}

} // namespace DSP
