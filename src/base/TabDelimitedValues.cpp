#include "base/TabDelimitedValues.h"

namespace Util {

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

TabDelimitedValues::TabDelimitedValues(const char* pData, uint32_t uLength) : m_uRecordCount(0), m_uFieldCount(0)
{
    if (uLength == 0)
        return;
    const char* const pEnd = pData + uLength;

    uint32_t uFieldCount = 1;
    for (const char* p = pData; p != pEnd && !IsLineEnd(*p); ++p)
        if (*p == '\t')
            ++uFieldCount;
    m_uFieldCount = uFieldCount;

    uint32_t uRecordCount = 0;
    const char* p = pData;
    for (;;) {
        for (uint32_t uField = 0; uField < uFieldCount; ++uField) {
            if (p == pEnd) {
                if (uField == 0) {
                    m_uRecordCount = uRecordCount;
                    return;
                }
                HV_THROW(Util::Exception::TabDelimitedValuesParse(String("Last record did not contain the right amount of fields")));
            }
            const char* pFieldEnd = p;
            if (uField + 1 < uFieldCount) {
                // Line ends do not stop an inner field: only a tab does.
                while (pFieldEnd != pEnd && *pFieldEnd != '\t')
                    ++pFieldEnd;
                if (pFieldEnd == pEnd)
                    HV_THROW(Util::Exception::TabDelimitedValuesParse(String("Expected tab, hit end of data")));
            } else {
                while (pFieldEnd != pEnd && !IsLineEnd(*pFieldEnd))
                    ++pFieldEnd;
            }
            // A 0 byte is an ordinary character of the range; the String ends there.
            m_fields.push_back(String(p, int(pFieldEnd - p)));
            p = pFieldEnd == pEnd ? pEnd : pFieldEnd + 1;
        }
        // The last field's end was one line end; skip the rest of the run.
        while (p != pEnd && IsLineEnd(*p))
            ++p;
        ++uRecordCount;
    }
}

TabDelimitedValues::Record TabDelimitedValues::GetRecord(uint32_t uIndex) const
{
    if (uIndex >= m_uRecordCount)
        return Record(nullptr, 0);
    return Record(m_fields.data() + size_t(uIndex) * m_uFieldCount, m_uFieldCount);
}

} // namespace Util
