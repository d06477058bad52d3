/*
 * Checks moving files and folders to the trash by looking at the disk afterwards. The fixture
 * points XDG_DATA_HOME at a fresh scratch folder, so the trash lies inside it and the user's own
 * is left alone. Each test makes items there, moves them, then compares the trash's files and info
 * folders, which hold the items and their records. The fixture finally restores the variable and
 * deletes the scratch folder.
 */
#include "platform/Trash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty text, so comparing with a non-empty text also
// proves that the file exists.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing folder gives the same empty set as an empty one. The set makes comparisons independent
// of the order in which readdir returns names.
std::set<std::string> List(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* pDir = ::opendir(folder.c_str())) {
        while (dirent* pEntry = ::readdir(pDir)) {
            std::string name = pEntry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(pDir);
    }
    return names;
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

// A scratch folder that doubles as $XDG_DATA_HOME, so the home trash lands
// inside it; removed with everything in it afterwards.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/scrall-trash-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(name));
        m_root = std::string(name) + "/";
        const char* pOld = std::getenv("XDG_DATA_HOME");
        m_bHadOld = pOld != nullptr;
        m_old = pOld ? pOld : "";
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        // Only the path is set here; the folder is not created, so a first move has to make the
        // trash itself.
        m_trash = m_root + "Trash/";
    }
    void TearDown() override
    {
        if (m_bHadOld)
            ::setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        // The scratch name holds only the template's text and the characters mkdtemp filled in,
        // none of them a quote, so single quotes suffice.
        std::string command = "rm -rf '" + m_root + "'";
        ASSERT_EQ(0, std::system(command.c_str()));
    }
    void MakeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string m_root;
    std::string m_trash;
    bool m_bHadOld = false;
    std::string m_old;
};

} // namespace

TEST_F(TrashTest, FileGoesToFilesWithAnInfoRecord)
{
    // The space and the percent sign test the encoding: the stored file keeps its name, while the
    // record's Path has %20 and %25 and leaves the slashes as they are.
    std::string file = m_root + "my clip%.wav";
    MakeFile(file, "audio");
    ASSERT_TRUE(Platform::MoveToTrash(file));

    EXPECT_FALSE(Exists(file));
    EXPECT_EQ("audio", ReadText(m_trash + "files/my clip%.wav"));
    std::string info = ReadText(m_trash + "info/my clip%.wav.trashinfo");
    // Position 0 means that the record begins with exactly this text.
    EXPECT_EQ(0u, info.find("[Trash Info]\nPath=" + m_root + "my%20clip%25.wav\nDeletionDate="));
    // DeletionDate=YYYY-MM-DDThh:mm:ss and a final line feed.
    size_t date = info.find("DeletionDate=") + 13;
    // The date takes 19 characters and the line feed one, so the record must end 20 after the date
    // starts. The T follows the 10 characters of YYYY-MM-DD.
    ASSERT_EQ(date + 20, info.size());
    EXPECT_EQ('T', info[date + 10]);
    EXPECT_EQ('\n', info.back());
}

TEST_F(TrashTest, SameNameTwiceKeepsBoth)
{
    ASSERT_EQ(0, ::mkdir((m_root + "a").c_str(), 0755));
    MakeFile(m_root + "a/x.txt", "first");
    MakeFile(m_root + "x.txt", "second");
    ASSERT_TRUE(Platform::MoveToTrash(m_root + "a/x.txt"));
    ASSERT_TRUE(Platform::MoveToTrash(m_root + "x.txt"));

    // The number goes after the whole name, extension included, and the item and its record carry
    // the same one.
    EXPECT_EQ((std::set<std::string>{"x.txt", "x.txt.2"}), List(m_trash + "files"));
    EXPECT_EQ((std::set<std::string>{"x.txt.trashinfo", "x.txt.2.trashinfo"}), List(m_trash + "info"));
    EXPECT_EQ("first", ReadText(m_trash + "files/x.txt"));
    EXPECT_EQ("second", ReadText(m_trash + "files/x.txt.2"));
}

TEST_F(TrashTest, FolderWithTrailingSeparatorMovesWhole)
{
    ASSERT_EQ(0, ::mkdir((m_root + "presets").c_str(), 0755));
    MakeFile(m_root + "presets/p.xml", "<p/>");
    // The item's name has to come from the last part before the slashes, here presets.
    ASSERT_TRUE(Platform::MoveToTrash(m_root + "presets//"));
    EXPECT_FALSE(Exists(m_root + "presets"));
    EXPECT_EQ("<p/>", ReadText(m_trash + "files/presets/p.xml"));
    EXPECT_TRUE(Exists(m_trash + "info/presets.trashinfo"));
}

TEST_F(TrashTest, RefusalsLeaveNothingBehind)
{
    MakeFile(m_root + "keep.txt", "k");
    // The last entry would move a folder into itself, since the trash lies below it.
    const std::string refused[] = {
        m_root + "missing.txt",  // nothing there
        "relative.txt",          // not absolute
        "",
        "/",
        m_root + "Trash",        // the trash itself
        m_root,                  // a folder that holds the trash
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Platform::MoveToTrash(path));
    }
    EXPECT_TRUE(List(m_trash + "files").empty());
    EXPECT_TRUE(List(m_trash + "info").empty());
    // Still there, so refusing the scratch folder did not move its contents either.
    EXPECT_TRUE(Exists(m_root + "keep.txt"));
}

TEST_F(TrashTest, StrayItemWithoutInfoIsNotOverwritten)
{
    ASSERT_EQ(0, ::mkdir((m_root + "Trash").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((m_trash + "files").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((m_trash + "info").c_str(), 0700));
    // An item without a record: a free record name does not prove that the name under files is
    // free too.
    MakeFile(m_trash + "files/n.txt", "stray");
    MakeFile(m_root + "n.txt", "new");
    ASSERT_TRUE(Platform::MoveToTrash(m_root + "n.txt"));
    EXPECT_EQ("stray", ReadText(m_trash + "files/n.txt"));
    EXPECT_EQ("new", ReadText(m_trash + "files/n.txt.2"));
    // No record for plain n.txt may remain, as it would describe the stray item with the new
    // file's path.
    EXPECT_EQ((std::set<std::string>{"n.txt.2.trashinfo"}), List(m_trash + "info"));
}
