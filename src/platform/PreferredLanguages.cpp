/*
 * Takes the first non-empty locale variable and reduces its value to bare language codes. The
 * choice falls on one variable alone: a LANGUAGE of ":" gives an empty list, with no fallback to
 * LANG.
 */
#include "platform/PreferredLanguages.h"

#include <cstdlib>

namespace Platform {

namespace {

const char* NonEmptyVariable(const char* pName)
{
    const char* pValue = std::getenv(pName);
    return pValue && *pValue ? pValue : nullptr;
}

} // namespace

std::vector<std::string> GetPreferredLanguages()
{
    const char* pList = NonEmptyVariable("LANGUAGE");
    if (!pList)
        pList = NonEmptyVariable("LC_ALL");
    if (!pList)
        pList = NonEmptyVariable("LC_MESSAGES");
    if (!pList)
        pList = NonEmptyVariable("LANG");
    std::vector<std::string> vLanguages;
    if (!pList)
        return vLanguages;
    const std::string sList(pList);
    size_t uStart = 0;
    // For "fr_CA:de" uEnd is 5, then the size 8; uStart becomes 9 and ends the loop.
    while (uStart <= sList.size()) {
        size_t uEnd = sList.find(':', uStart);
        if (uEnd == std::string::npos)
            uEnd = sList.size();
        std::string sEntry = sList.substr(uStart, uEnd - uStart);
        // Without a separator npos keeps the whole entry.
        sEntry = sEntry.substr(0, sEntry.find_first_of("_.@"));
        if (!sEntry.empty())
            vLanguages.push_back(sEntry);
        uStart = uEnd + 1;
    }
    return vLanguages;
}

} // namespace Platform
