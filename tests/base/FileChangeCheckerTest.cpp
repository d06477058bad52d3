/*
 * The tests watch files whose modification times they set themselves, so no test has to wait for
 * the clock. Changes are reported through a signal, either by calling CheckFiles directly or by
 * pumping the main run loop until the checker's timer fires. Slots connected by the tests record
 * what was reported.
 */
#include "base/FileChangeChecker.h"

#include "base/File.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Files with modification times set by the test, in a folder of its own.
class FileChangeCheckerTest : public ::testing::Test {
protected:
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    FileChangeCheckerTest()
        : m_folder(fs::temp_directory_path() / ("file-change-checker-" + std::to_string(getpid())))
    {
        fs::create_directories(m_folder);
    }
    ~FileChangeCheckerTest() override
    {
        // With an error code remove_all reports failure without throwing, which matters because an
        // exception leaving a destructor would end the program.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    FilePath Make(const char* pName, int32_t nTime)
    {
        const fs::path path = m_folder / pName;
        std::ofstream(path) << "x";
        // Set after the temporary stream has closed the file, since writing would change the time
        // again.
        SetTime(path, nTime);
        return FilePath(String(path.c_str()));
    }
    static void SetTime(const fs::path& path, int32_t nTime)
    {
        Util::File(FilePath(String(path.c_str()))).SetTime(Util::File::Times{nTime, nTime});
    }
    static void SetTime(const FilePath& path, int32_t nTime)
    {
        Util::File(path).SetTime(Util::File::Times{nTime, nTime});
    }

    fs::path m_folder;
};

TEST_F(FileChangeCheckerTest, EachChangeOfTheTimeIsReportedOnceInListOrder)
{
    const FilePath a = Make("a.txt", 1000);
    const FilePath b = Make("b.txt", 1000);
    const FilePath missing(String((m_folder / "missing.txt").c_str()));
    // The missing file is dropped from the watch list at once, leaving two. The order b, a differs
    // from the alphabet, so the reports below show list order.
    UI::FileChangeChecker checker(10000, {b, missing, a});
    EXPECT_EQ(checker.GetFiles().size(), 2u);
    std::vector<std::string> vChanged;
    checker.m_fileChanged.connect([&vChanged](const FilePath& path) { vChanged.push_back(path.GetName().CString()); });

    checker.CheckFiles();
    EXPECT_TRUE(vChanged.empty());
    SetTime(a, 1001);
    // A time that moves backwards, from 1000 to 999, is a change too.
    SetTime(b, 999);
    checker.CheckFiles();
    EXPECT_EQ(vChanged, (std::vector<std::string>{"b.txt", "a.txt"}));
    checker.CheckFiles();
    EXPECT_EQ(vChanged.size(), 2u);

    // Gone, then back: once each. A file made at a path missing at the start
    // stays unwatched.
    vChanged.clear();
    // Removal is one change and the return with time 1001 another. The second check between them
    // finds nothing new, which gives two reports for "a.txt" in all.
    fs::remove(m_folder / "a.txt");
    Make("missing.txt", 5);
    checker.CheckFiles();
    checker.CheckFiles();
    Make("a.txt", 1001);
    checker.CheckFiles();
    EXPECT_EQ(vChanged, (std::vector<std::string>{"a.txt", "a.txt"}));
}

TEST_F(FileChangeCheckerTest, TheRunLoopPollsAndANestedLoopInASlotSeesNoSecondPoll)
{
    const FilePath a = Make("a.txt", 1000);
    UI::FileChangeChecker checker(1, {a});
    int nChanges = 0;
    checker.m_fileChanged.connect([&nChanges](const FilePath&) {
        ++nChanges;
        // A modal loop inside the slot: the checker's timer must not fire
        // again before the new time is stored.
        for (int i = 0; i < 3; ++i) {
            // The sleep outlasts the interval of 1, so the timer would be due again in each nested
            // pump.
            usleep(2000);
            Platform::RunLoop::Main().Pump(0);
        }
    });
    SetTime(a, 2000);
    // Stops at the first report and gives up after five rounds, so a checker that never fires
    // fails the test instead of hanging it.
    for (int i = 0; i < 5 && nChanges == 0; ++i) {
        usleep(2000);
        Platform::RunLoop::Main().Pump(0);
    }
    // Further polls after the slot has returned must find the new time stored and stay silent.
    for (int i = 0; i < 3; ++i) {
        usleep(2000);
        Platform::RunLoop::Main().Pump(0);
    }
    EXPECT_EQ(nChanges, 1);
}

TEST_F(FileChangeCheckerTest, NothingToWatchNeverReports)
{
    UI::FileChangeChecker checker(10000, {FilePath(String((m_folder / "none").c_str()))});
    int nChanges = 0;
    checker.m_fileChanged.connect([&nChanges](const FilePath&) { ++nChanges; });
    checker.CheckFiles();
    EXPECT_TRUE(checker.GetFiles().empty());
    EXPECT_EQ(nChanges, 0);
}

} // namespace
