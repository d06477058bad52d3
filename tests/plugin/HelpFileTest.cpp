/*
 * Checks how the plugin finds its help: picking a language code, turning a configured path into a
 * file path, making the data folder and reporting a help file that is not there. The tests are
 * independent, and each supplies its own inputs instead of passing on an earlier result. Two work
 * from tables of cases. The data folder test touches the real file system and the process
 * environment, so it has to restore the variable and remove what it made.
 */
#include "plugin/HelpFile.h"

#include "base/Dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A preference that is set decides alone: "zh" is not a known code and gives "en", although the
// system list offers "fr". Only an empty preference lets the system list choose, and it falls back
// to "en" when nothing matches.
TEST(HelpFileTest, LanguageCodeFromPreferenceOrSystemList)
{
    struct Case {
        const char* pPreference;
        std::vector<std::string> system;
        const char* pExpected;
    };
    const Case cases[] = {
        {"de", {"fr"}, "de"},
        {"ko", {"fr"}, "ko"},   // a known code the system list never maps to
        {"zh", {"fr"}, "en"},
        {"", {"fr"}, "fr"},
        {"", {"ja", "de"}, "ja"},
        {"", {"fr-CA"}, "en"},  // no exact match
        {"", {"FR"}, "en"},     // case-sensitive
        {"", {"ko"}, "en"},
        {"", {}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pPreference) + "/" + (c.system.empty() ? "" : c.system.front()));
        EXPECT_STREQ(PluginHelp::ChooseLanguageCode(String(c.pPreference), c.system).CString(), c.pExpected);
    }
}

TEST(HelpFileTest, HelpPathForms)
{
    // Taken from the same helper at run time, so the expected paths hold wherever that folder
    // lies. It already ends in a slash.
    const std::string sSystem = Util::Dir::GetLocalAppSupportFolder().ToString().CString();
    struct Case {
        const char* pOverride;
        const char* pHelpPath;
        const char* pLanguage;
        std::string expected;
    };
    // %FULLPATH% is dropped and the rest stands as an absolute path; other paths go below the
    // system folder and the company name. Every %LANGUAGE is replaced, in upper case only. An
    // override is used exactly as given, its %LANGUAGE included, and an empty path stays empty.
    const Case cases[] = {
        {"", "%FULLPATH%/Applications/Help.html", "en", "/Applications/Help.html"},
        {"", "Help/%LANGUAGE/index.html", "de", sSystem + "Halvorn/Help/de/index.html"},
        {"", "Help/%LANGUAGE/x_%LANGUAGE.html", "fr", sSystem + "Halvorn/Help/fr/x_fr.html"},
        {"", "Help/%language/index.html", "de", sSystem + "Halvorn/Help/%language/index.html"},
        {"", "Scrall 2/Help/en/HvScrall2_en.html", "ja", sSystem + "Halvorn/Scrall 2/Help/en/HvScrall2_en.html"},
        {"/opt/help/%LANGUAGE.html", "Help/x.html", "de", "/opt/help/%LANGUAGE.html"},
        {"", "", "en", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pHelpPath);
        const FilePath path =
            PluginHelp::GetHelpFilePath(String(c.pOverride), String(c.pHelpPath), String(c.pLanguage), String("Halvorn"));
        EXPECT_STREQ(path.ToString().CString(), c.expected.c_str());
    }
}

TEST(HelpFileTest, DataFolderIsMadeUnderTheUserDataFolder)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/helpfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const char* pOld = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text getenv returned. Afterwards pOld only tells
    // whether the variable was set at all.
    const std::string sOld = pOld ? pOld : "";
    setenv("XDG_DATA_HOME", pattern, 1);

    const FolderPath folder = PluginHelp::GetDataFolder(String("Halvorn"), String("Scrall2"));
    EXPECT_STREQ(folder.ToString().CString(), (std::string(pattern) + "/Halvorn/Scrall2/").c_str());
    EXPECT_TRUE(Util::Dir::Exists(folder));

    // A file where a level should be: the folder cannot be made, the path
    // is answered all the same.
    const std::string sBlocked = std::string(pattern) + "/Blocked";
    FILE* pFile = std::fopen(sBlocked.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    std::fclose(pFile);
    const FolderPath blocked = PluginHelp::GetDataFolder(String("Blocked"), String("Scrall2"));
    EXPECT_STREQ(blocked.ToString().CString(), (sBlocked + "/Scrall2/").c_str());
    EXPECT_FALSE(Util::Dir::Exists(blocked));

    // A variable that was unset is removed again, not left behind as an empty string.
    if (pOld)
        setenv("XDG_DATA_HOME", sOld.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // rmdir only removes empty directories, so the blocking file and the inner folders go before
    // the folder that holds them.
    std::remove(sBlocked.c_str());
    rmdir((std::string(pattern) + "/Halvorn/Scrall2").c_str());
    rmdir((std::string(pattern) + "/Halvorn").c_str());
    rmdir(pattern);
}

TEST(HelpFileTest, MissingHelpFileShowsTheMessageOnlyWithAnEditor)
{
    int iShown = 0;
    String sTitle;
    String sText;
    // Takes the place of a real message box and keeps the last title and text for the checks.
    const PluginHelp::MessageFunction show = [&](const String& title, const String& text) {
        ++iShown;
        sTitle = title;
        sText = text;
    };
    // The %2 must reach the message unchanged and not be taken for a placeholder when the text is
    // put together.
    const FilePath missing("/nonexistent-help/%2/Help.html");
    EXPECT_FALSE(PluginHelp::OpenHelp(missing, String("Scrall"), nullptr, checked_value<int>(), 0, nullptr, show));
    EXPECT_EQ(iShown, 0);

    // Only its address matters: a non-null pointer stands for an open editor.
    int iView = 0;
    EXPECT_FALSE(PluginHelp::OpenHelp(missing, String("Scrall"), &iView, checked_value<int>(), 0, nullptr, show));
    EXPECT_EQ(iShown, 1);
    EXPECT_STREQ(sTitle.CString(), "Help Not Found");
    EXPECT_STREQ(sText.CString(), "The help file (/nonexistent-help/%2/Help.html) was not found. Please reinstall "
                                  "Scrall in order to access its help file.");

    // An empty path counts as missing too, and the message then shows empty parentheses.
    EXPECT_FALSE(PluginHelp::OpenHelp(FilePath(), String("Scrall"), &iView, checked_value<int>(), 0, nullptr, show));
    EXPECT_STREQ(sText.CString(), "The help file () was not found. Please reinstall Scrall in order to access its "
                                  "help file.");
}

} // namespace
