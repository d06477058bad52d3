/*
 * Checks Platform::GetPreferredLanguages against four locale environment variables. The fixture
 * saves and clears them before each test and puts them back afterwards, so the machine's own
 * locale neither affects a result nor gets lost. The test itself walks a table, setting or
 * unsetting all four variables for each row before comparing the returned list.
 */
#include "platform/PreferredLanguages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Saved values and case values are matched to these names by index, so the order must agree with
// the fields of Case.
const char* const kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

class PreferredLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* pName : kVariables) {
            const char* pValue = std::getenv(pName);
            // The flag keeps an unset variable apart from one set to an empty string, since
            // TearDown restores them differently.
            m_saved.push_back(pValue ? std::make_pair(true, std::string(pValue)) : std::make_pair(false, std::string()));
            unsetenv(pName);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].first)
                setenv(kVariables[i], m_saved[i].second.c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }

    std::vector<std::pair<bool, std::string>> m_saved;
};

TEST_F(PreferredLanguagesTest, ReadsTheFirstVariableSetAndCutsEachEntry)
{
    struct Case {
        const char* pLanguage;
        const char* pAll;
        const char* pMessages;
        const char* pLang;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {}},
        {"fr_CA:de:en_GB.UTF-8", "ja_JP.UTF-8", nullptr, "it_IT", {"fr", "de", "en"}},
        {"", "ja_JP.UTF-8", "es", "it", {"ja"}},          // an empty LANGUAGE does not count
        {nullptr, nullptr, "de_DE@euro", "it", {"de"}},
        {nullptr, nullptr, nullptr, "fr-CA", {"fr-CA"}},  // only '_', '.' and '@' cut
        {"::de::", nullptr, nullptr, nullptr, {"de"}},
        {nullptr, nullptr, nullptr, "C.UTF-8", {"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pLanguage ? c.pLanguage : "-") + " " + (c.pLang ? c.pLang : "-"));
        const char* const values[] = {c.pLanguage, c.pAll, c.pMessages, c.pLang};
        for (size_t i = 0; i < 4; ++i) {
            // Null unsets the variable, so nothing survives from the preceding row; an empty
            // string is really set.
            if (values[i])
                setenv(kVariables[i], values[i], 1);
            else
                unsetenv(kVariables[i]);
        }
        EXPECT_EQ(Platform::GetPreferredLanguages(), c.expected);
    }
}

} // namespace
