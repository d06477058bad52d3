/*
 * Checks which program gets started, and with which argument, for help pages, URLs, file paths and
 * folders to reveal. The fixture puts two logging scripts in place of the real opener and browser,
 * each test calls a Util function, and TakeLog then waits for the script and reads back its single
 * line. Since TakeLog also deletes the log, several cases can run in one test without seeing each
 * other's output.
 */
#include "base/HelpPages.h"

#include "platform/Launcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The opener and the browser are scripts that log "<their name> <argument>",
// so the tests see the URL that would have been opened.
class HelpPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char aTemplate[] = "/tmp/help-pages-test-XXXXXX";
        ASSERT_NE(mkdtemp(aTemplate), nullptr);
        m_sDir = aTemplate;
        m_sLog = m_sDir + "/log";
        // WriteScript builds on m_sDir and writes m_sLog into the script text, so both must be set
        // before this.
        Platform::Launcher::SetProgramsForTesting(WriteScript("opener"), WriteScript("browser"));
    }

    void TearDown() override
    {
        Platform::Launcher::SetProgramsForTesting("", "");
        // A script still running could append to the log after it was unlinked, and rmdir only
        // removes an empty folder.
        EXPECT_TRUE(Platform::Launcher::WaitForChildren(5000));
        for (const char* pName : {"/log", "/opener", "/browser"})
            unlink((m_sDir + pName).c_str());
        rmdir(m_sDir.c_str());
    }

    std::string WriteScript(const std::string& sName)
    {
        const std::string sPath = m_sDir + "/" + sName;
        std::ofstream script(sPath);
        // The script appends rather than overwrites, so a second start shows up as a second line,
        // which TakeLog reports. Only the first argument is logged.
        script << "#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$1\" >> '" << m_sLog << "'\n";
        // Closing flushes the text and ends the write access; the system can refuse to execute a
        // file that is still open for writing.
        script.close();
        chmod(sPath.c_str(), 0755);
        return sPath;
    }

    // What the last call started: "" when nothing.
    std::string TakeLog()
    {
        // The program runs as a separate process, so the log is complete only once the children
        // have ended.
        EXPECT_TRUE(Platform::Launcher::WaitForChildren(5000));
        std::ifstream log(m_sLog);
        std::string sLine;
        std::getline(log, sLine);
        std::string sMore;
        EXPECT_FALSE(std::getline(log, sMore)) << "more than one program started: " << sMore;
        unlink(m_sLog.c_str());
        return sLine;
    }

    std::string m_sDir;
    std::string m_sLog;
};

// Context 10 appears twice to show that the first match wins, and 30 and 50 carry the two kinds of
// missing anchor.
const Util::HelpContextEntry kTable[] = {
    {10, "Filters"}, {20, "#Intro"}, {30, nullptr}, {10, "Second"}, {40, "Dyn Amics"}, {50, ""},
};
const uint32_t kCount = sizeof(kTable) / sizeof(kTable[0]);

TEST_F(HelpPagesTest, HelpContextPicksThePage)
{
    struct Case {
        checked_value<int> context;
        uint32_t uCount;
        const Util::HelpContextEntry* pTable;
        const char* pExpected;
    };
    // An anchor starting with "#" becomes a fragment; another one becomes a page query,
    // lower-cased and escaped, so "Dyn Amics" gives "pages/dyn%20amics". Both go to the browser,
    // while a context without a usable anchor falls back to the bare page in the opener. The last
    // case passes one entry starting at kTable + 3, so only "Second" is in reach.
    const Case aCases[] = {
        {10, kCount, kTable, "browser file:///Library/Help/a.html?page=pages/filters"}, // the first of two
        {20, kCount, kTable, "browser file:///Library/Help/a.html#intro"},
        {30, kCount, kTable, "opener file:///Library/Help/a.html"}, // null anchor
        {50, kCount, kTable, "opener file:///Library/Help/a.html"}, // empty anchor
        {40, kCount, kTable, "browser file:///Library/Help/a.html?page=pages/dyn%20amics"},
        {99, kCount, kTable, "opener file:///Library/Help/a.html"},
        {checked_value<int>(), kCount, kTable, "opener file:///Library/Help/a.html"},
        {10, 0, kTable, "opener file:///Library/Help/a.html"},
        {10, kCount, nullptr, "opener file:///Library/Help/a.html"},
        {10, 1, kTable + 3, "browser file:///Library/Help/a.html?page=pages/second"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pExpected);
        EXPECT_TRUE(Util::OpenHelpPage(nullptr, FilePath("/Library/Help/a.html"), c.context, c.uCount, c.pTable));
        EXPECT_EQ(TakeLog(), c.pExpected);
    }
}

TEST_F(HelpPagesTest, BlanksInTheHelpPathAreEscaped)
{
    EXPECT_TRUE(Util::OpenHelpPage(nullptr, FilePath("/Library/Application Support/Help/a.html"), 20, kCount, kTable));
    EXPECT_EQ(TakeLog(), "browser file:///Library/Application%20Support/Help/a.html#intro");
}

TEST_F(HelpPagesTest, OpenURLMakesAURLOrRefuses)
{
    struct Case {
        const char* pText;
        bool bIsFilePath;
        const char* pExpected; // null: refused
    };
    // URL text keeps an existing escape such as %41 but is refused when one is cut short, as in
    // %4. In a file path "%", "#" and "?" are ordinary characters and get escaped: "100%.txt"
    // becomes "100%25.txt". The path is also normalised first, so "/tmp/a/../b" turns into
    // "/tmp/b".
    const Case aCases[] = {
        {"https://example.com/a b?q=1", false, "opener https://example.com/a%20b?q=1"},
        {"https://example.com/\xC3\xBC", false, "opener https://example.com/%C3%BC"},
        {"mailto:someone@example.com", false, "opener mailto:someone@example.com"},
        {"https://example.com/%41", false, "opener https://example.com/%41"},
        {"example.com/page", false, nullptr},     // no scheme
        {"-h:x", false, nullptr},                 // no scheme either
        {"https://example.com/\"x\"", false, nullptr},
        {"https://example.com/a\nb", false, nullptr},
        {"https://example.com/%4", false, nullptr},
        {"https://example.com/\xC3", false, nullptr}, // not UTF-8
        {"", false, nullptr},
        {"/tmp/my file#1?.txt", true, "opener file:///tmp/my%20file%231%3F.txt"},
        {"/tmp/a/../b/100%.txt", true, "opener file:///tmp/b/100%25.txt"},
        {"/tmp/\xC3\xA9t\xC3\xA9", true, "opener file:///tmp/%C3%A9t%C3%A9"},
        {"", true, nullptr},
        {"/tmp/\xFF", true, nullptr},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pText);
        EXPECT_EQ(Util::OpenURL(c.pText, c.bIsFilePath), c.pExpected != nullptr);
        // A refused text must also start nothing, not just return false.
        EXPECT_EQ(TakeLog(), c.pExpected ? c.pExpected : "");
    }
}

TEST_F(HelpPagesTest, RelativeFilePathIsMadeAbsolute)
{
    const char* pHome = std::getenv("HOME");
    ASSERT_NE(pHome, nullptr);
    EXPECT_TRUE(Util::OpenURL("~/notes.txt", true));
    EXPECT_EQ(TakeLog(), std::string("opener file://") + pHome + "/notes.txt");
}

TEST_F(HelpPagesTest, RevealInFinderOpensTheFolder)
{
    // The opener gets a plain path here, not a file URL. A path to a file opens the folder holding
    // it, so both calls log the same line, and a path that is not valid UTF-8 starts nothing.
    Util::RevealInFinder((m_sDir + "/").c_str());
    EXPECT_EQ(TakeLog(), "opener " + m_sDir + "/");
    Util::RevealInFinder((m_sDir + "/opener").c_str());
    EXPECT_EQ(TakeLog(), "opener " + m_sDir + "/");
    Util::RevealInFinder("/tmp/\xFF/");
    EXPECT_EQ(TakeLog(), "");
}

} // namespace
