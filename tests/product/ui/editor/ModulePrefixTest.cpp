#include "product/ui/editor/ModulePrefix.h"

#include <gtest/gtest.h>

TEST(ModulePrefix, NamesEachModuleAndNothingElse)
{
    const struct { int iModule; const char* pPrefix; } cases[] = {
        {-1, ""}, {0, "Filter 1:"}, {1, "Scrall:"}, {2, "Filter 2:"},
        {3, "Convolve:"}, {4, "Dynamics:"}, {5, "Delay:"}, {6, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iModule);
        EXPECT_EQ(UI::GetModulePrefix(c.iModule), String(c.pPrefix));
    }
}
