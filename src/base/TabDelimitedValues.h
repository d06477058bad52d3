#pragma once

#include "base/Exception.h"
#include "base/String.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Util {

// A table of records with a fixed number of fields, parsed once from a byte
// range (fields end at a tab, records at a line feed or carriage return) and
// then only read. The field count is set by the first line's tabs. No quoting,
// escaping or trimming exists. Built by one thread, then readable from any.
class TabDelimitedValues {
public:
    // Pointer to a record's first field, and the field count.
    typedef std::pair<const String*, uint32_t> Record;

    // Parses the whole range or throws Util::Exception::TabDelimitedValuesParse.
    TabDelimitedValues(const char* pData, uint32_t uLength);

    uint32_t GetRecordCount() const { return m_uRecordCount; }
    uint32_t GetFieldCount() const { return m_uFieldCount; }
    // Valid while the table lives; an index beyond the records gives (null, 0).
    Record GetRecord(uint32_t uIndex) const;

private:
    uint32_t m_uRecordCount;
    uint32_t m_uFieldCount;
    std::vector<String> m_fields;
};

} // namespace Util
