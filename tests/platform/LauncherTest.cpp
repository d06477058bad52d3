/*
 * Checks which program the launcher starts for a URL or a path, what argument and process state
 * the child gets, and that ended children are reaped. Each test has a private folder with scripts
 * that write down how they were called, and the launcher is pointed at them through a process-wide
 * setting. Children run on their own, so a test launches first, then calls ReadLog, which waits
 * for them, and only then looks at the files they left.
 */
#include "platform/Launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Stand-ins for the opener and the browser: a script that appends its own
// name, its argument count and its first argument to a log, plus the file
// descriptors and the blocked-signal mask it started with.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char aTemplate[] = "/tmp/launcher-test-XXXXXX";
        ASSERT_NE(mkdtemp(aTemplate), nullptr);
        m_sDir = aTemplate;
        m_sLog = m_sDir + "/log";
        m_sOpener = WriteScript("opener");
        m_sBrowser = WriteScript("browser");
        Platform::Launcher::SetProgramsForTesting(m_sOpener, m_sBrowser);
    }

    void TearDown() override
    {
        Platform::Launcher::SetProgramsForTesting("", "");
        // Children may still be writing into the folder, so they must end before it is cleared.
        // rmdir takes only an empty folder: a new file that a script leaves must join the list
        // below.
        EXPECT_TRUE(Platform::Launcher::WaitForChildren(5000));
        for (const char* pName : {"/log", "/fds", "/sigblk", "/opener", "/browser"})
            unlink((m_sDir + pName).c_str());
        rmdir(m_sDir.c_str());
    }

    // One text serves both programs, since the logged name comes from $0. The log is appended to,
    // while the sigblk and fds files are overwritten by each child and so describe only one
    // launch.
    std::string WriteScript(const std::string& sName)
    {
        const std::string sPath = m_sDir + "/" + sName;
        std::ofstream script(sPath);
        // The mask is read first and with builtins only: the shell blocks
        // every signal for a moment around each fork it makes.
        script << "#!/bin/sh\n"
               << "while read -r k v; do [ \"$k\" = SigBlk: ] && echo \"$k$v\" > '" << m_sDir
               << "/sigblk'; done < /proc/$$/status\n"
               << "printf '%s %s %s\\n' \"$(basename \"$0\")\" \"$#\" \"$1\" >> '" << m_sLog << "'\n"
               << "ls /proc/$$/fd > '" << m_sDir << "/fds'\n";
        // Closing writes the text out and gives up the write descriptor; Linux refuses to execute
        // a file that is still open for writing.
        script.close();
        chmod(sPath.c_str(), 0755);
        return sPath;
    }

    // The log's lines once every started child has ended.
    std::vector<std::string> ReadLog()
    {
        EXPECT_TRUE(Platform::Launcher::WaitForChildren(5000));
        std::vector<std::string> vLines;
        std::ifstream log(m_sLog);
        for (std::string sLine; std::getline(log, sLine);)
            vLines.push_back(sLine);
        // With the log gone, the next call returns only the lines of later launches, and none if
        // nothing was started.
        unlink(m_sLog.c_str());
        return vLines;
    }

    std::string ReadFile(const std::string& sName)
    {
        std::ifstream file(m_sDir + "/" + sName);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string m_sDir;
    std::string m_sLog;
    std::string m_sOpener;
    std::string m_sBrowser;
};

TEST_F(LauncherTest, OpenURLPicksProgramAndPassesOneArgument)
{
    struct Case {
        const char* pURL;
        const char* pExpected; // the log line, or null when the text is refused
    };
    // A file URL with a query or a fragment goes to the browser, whatever the case of its scheme;
    // a plain file URL, and a web URL even with both, go to the opener. Text with a leading dash
    // is refused, since a program could take it for an option.
    const Case aCases[] = {
        {"https://example.com/a b?x=1#y", "opener 1 https://example.com/a b?x=1#y"},
        {"file:///help/a.html", "opener 1 file:///help/a.html"},
        {"file:///help/a.html?page=pages/filters", "browser 1 file:///help/a.html?page=pages/filters"},
        {"FILE:///help/a.html#intro", "browser 1 FILE:///help/a.html#intro"},
        {"file:///my%20help/a.html#intro", "browser 1 file:///my%20help/a.html#intro"},
        {"--help", nullptr},
        {"-x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pURL);
        EXPECT_EQ(Platform::Launcher::OpenURL(c.pURL), c.pExpected != nullptr);
        const std::vector<std::string> vLog = ReadLog();
        if (c.pExpected) {
            ASSERT_EQ(vLog.size(), 1u);
            EXPECT_EQ(vLog[0], c.pExpected);
        } else {
            EXPECT_TRUE(vLog.empty());
        }
    }
}

TEST_F(LauncherTest, ShellSyntaxStaysText)
{
    const std::string sMarker = m_sDir + "/pwned";
    // Passed through a shell, the semicolons or the $(...) would create the marker file. The log
    // must show the whole text instead, spaces included, as a single argument.
    const std::string sURL = "https://example.com/;touch " + sMarker + ";$(touch " + sMarker + ")";
    EXPECT_TRUE(Platform::Launcher::OpenURL(sURL));
    EXPECT_EQ(ReadLog(), std::vector<std::string>{"opener 1 " + sURL});
    EXPECT_NE(access(sMarker.c_str(), F_OK), 0);
    unlink(sMarker.c_str());
}

TEST_F(LauncherTest, MissingBrowserFallsBackToOpenerAndMissingOpenerFails)
{
    Platform::Launcher::SetProgramsForTesting(m_sOpener, m_sDir + "/no-such-browser");
    EXPECT_TRUE(Platform::Launcher::OpenURL("file:///help/a.html#intro"));
    EXPECT_EQ(ReadLog(), std::vector<std::string>{"opener 1 file:///help/a.html#intro"});

    // The browser is there this time, but a web URL or a folder is not handed to it in place of
    // the opener: the log stays empty.
    Platform::Launcher::SetProgramsForTesting(m_sDir + "/no-such-opener", m_sBrowser);
    EXPECT_FALSE(Platform::Launcher::OpenURL("https://example.com/"));
    EXPECT_FALSE(Platform::Launcher::RevealPath(m_sDir));
    EXPECT_TRUE(ReadLog().empty());
}

TEST_F(LauncherTest, RevealPathOpensTheFolder)
{
    // A file is shown through its folder, so the opener script's path gives m_sDir plus a slash,
    // while a folder is passed on as it was given. The path need not exist: /no/such/file.txt
    // opens /no/such/.
    EXPECT_TRUE(Platform::Launcher::RevealPath(m_sOpener));
    EXPECT_TRUE(Platform::Launcher::RevealPath(m_sDir));
    EXPECT_TRUE(Platform::Launcher::RevealPath(m_sDir + "/"));
    EXPECT_TRUE(Platform::Launcher::RevealPath("/no/such/file.txt"));
    EXPECT_FALSE(Platform::Launcher::RevealPath("relative/file.txt"));
    EXPECT_FALSE(Platform::Launcher::RevealPath(""));
    // The children run side by side, so their lines come in any order.
    std::vector<std::string> vExpected = {"opener 1 " + m_sDir + "/", "opener 1 " + m_sDir,
                                          "opener 1 " + m_sDir + "/", "opener 1 /no/such/"};
    std::vector<std::string> vLog = ReadLog();
    std::sort(vExpected.begin(), vExpected.end());
    std::sort(vLog.begin(), vLog.end());
    EXPECT_EQ(vLog, vExpected);
}

TEST_F(LauncherTest, ChildGetsOnlyStandardStreamsAndNoBlockedSignals)
{
    // A descriptor without close-on-exec and a blocked signal: neither may
    // reach the child.
    const int iFd = open("/dev/null", O_RDONLY);
    ASSERT_GE(iFd, 0);
    // dup2 leaves its copy without close-on-exec, so 77 would survive into the child unless the
    // launcher deals with it.
    ASSERT_EQ(dup2(iFd, 77), 77);
    close(iFd);
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);

    const bool bStarted = Platform::Launcher::OpenURL("https://example.com/");

    // The mask and the descriptor are put back before the next assertion can leave the test, so a
    // failed launch does not hand them on to later tests.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(77);
    ASSERT_TRUE(bStarted);
    ASSERT_EQ(ReadLog().size(), 1u);

    std::istringstream fds(ReadFile("fds"));
    std::vector<int> vFds;
    for (int i; fds >> i;)
        vFds.push_back(i);
    EXPECT_EQ(std::count(vFds.begin(), vFds.end(), 77), 0);
    // Finding descriptor 0 shows that the listing was really written; an empty file would pass the
    // check for 77 as well.
    EXPECT_EQ(std::count(vFds.begin(), vFds.end(), 0), 1);

    const std::string sSigBlk = ReadFile("sigblk");
    ASSERT_EQ(sSigBlk.compare(0, 7, "SigBlk:"), 0) << sSigBlk;
    // The script joins key and value without a space, so the hex mask starts after the 7
    // characters of "SigBlk:". Signal n is bit n - 1: where SIGUSR1 is 10, the bit is 0x200.
    const unsigned long long ullMask = std::strtoull(sSigBlk.c_str() + 7, nullptr, 16);
    EXPECT_EQ(ullMask & (1ull << (SIGUSR1 - 1)), 0u);
}

TEST_F(LauncherTest, ChildrenAreReapedWithoutWaiting)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Platform::Launcher::OpenURL("https://example.com/"));
    EXPECT_EQ(ReadLog().size(), 5u);
    // No child of this process is left, not even as a zombie.
    errno = 0;
    // Without children waitpid gives -1 and ECHILD; 0 would mean that one still runs, a positive
    // id that a zombie was left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
