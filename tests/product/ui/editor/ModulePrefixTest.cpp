/*
 * Checks the module table's lookup and the prefix lookup beside it for the indices 0 to 6 and for
 * some outside that range.
 */
#include "product/ui/editor/ModulePrefix.h"

#include <gtest/gtest.h>

#include <string>

TEST(ModuleTable, NamesEachModuleAndNothingOutsideTheTable)
{
    const struct {
        int iModule;
        const char* pShortName;
        const char* pName;
        const char* pPrefix;
    } cases[] = {
        {0, "FILT1", "Filter 1", "Filter 1:"}, {1, "SCRALL", "Scrall", "Scrall:"}, {2, "FILT2", "Filter 2", "Filter 2:"},
        {3, "CONV", "Convolve", "Convolve:"},  {4, "DYN", "Dynamics", "Dynamics:"}, {5, "DLY", "Delay", "Delay:"},
        {6, "", "Spectrum", ""},
    };
    // Module 6 has a name but no short name and no prefix, so a prefix is not always the name plus
    // a colon.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iModule);
        const UI::ModuleTableEntry* pEntry = UI::GetModuleTableEntry(c.iModule);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(std::string(pEntry->m_pShortName), c.pShortName);
        EXPECT_EQ(std::string(pEntry->m_pName), c.pName);
        EXPECT_EQ(UI::GetModulePrefix(c.iModule), String(c.pPrefix));
    }
    // -1 and 7 lie just outside the table; they give null and an empty string.
    for (int iOutside : {-1, 7, 1000}) {
        SCOPED_TRACE(iOutside);
        EXPECT_EQ(UI::GetModuleTableEntry(iOutside), nullptr);
        EXPECT_EQ(UI::GetModulePrefix(iOutside), String());
    }
}
