/*
 * The tests run the Util::Dir functions on a real scratch folder and check the results with stat,
 * sorted name lists or the fields of a caught FileIO. Small helpers turn std::string paths into
 * FolderPath values and String lists into std::string vectors, which gtest can compare and print.
 * The listing tests share a fixture that fills its scratch folder before each test. The standard
 * folder tests set environment variables first, then compare the lookups with paths built from
 * those values.
 */
#include "base/Dir.h"

#include "FileTestScratch.h"
#include "base/Exception.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using Util::Exception::FileIO;
namespace Dir = Util::Dir;

namespace {

FolderPath Folder(const std::string& text)
{
    return FolderPath(String(text.c_str()));
}

std::vector<std::string> Texts(const std::vector<String>& names)
{
    std::vector<std::string> texts;
    for (const String& name : names)
        texts.push_back(name.CString());
    return texts;
}

// stat follows links, so a link to a folder counts as a folder. A missing path makes stat fail and
// gives false.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

TEST(Dir, Exists)
{
    ScratchFolder dir;
    WriteTextFile(dir / "file", "x");
    EXPECT_TRUE(Dir::Exists(Folder(dir.Path())));
    // Extra slashes at the end must not change which folder is meant.
    EXPECT_TRUE(Dir::Exists(Folder(dir.Path() + "///")));
    EXPECT_FALSE(Dir::Exists(Folder(dir / "file")));
    EXPECT_FALSE(Dir::Exists(Folder(dir / "missing")));
    // An empty path must not be taken for the root or the current folder, hence the contrast with
    // "/" below.
    EXPECT_FALSE(Dir::Exists(FolderPath()));
    EXPECT_TRUE(Dir::Exists(FolderPath("/")));
}

TEST(Dir, CreateRecursiveMakesEveryMissingLevel)
{
    ScratchFolder dir;
    // The mode 0700 differs from the mode expected of new levels, so a Create that changed an
    // existing level would show in the check below.
    ASSERT_EQ(0, ::mkdir((dir / "a").c_str(), 0700));
    Dir::Create(Folder(dir / "a/b/c"), true);
    EXPECT_TRUE(IsFolder(dir / "a/b/c"));
    struct stat st;
    ASSERT_EQ(0, ::stat((dir / "a").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);  // an existing level is left alone
    ASSERT_EQ(0, ::stat((dir / "a/b").c_str(), &st));
    // umask can only be read by setting it, so it is set to 0 and put back at once. The expected
    // mode depends on it: a mask of 022 leaves 0755, a mask of 077 leaves 0700.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(0755u & ~static_cast<unsigned>(mask), st.st_mode & 0777);

    Dir::Create(Folder(dir / "a/b/c"), true);  // exists: nothing happens
    Dir::Create(Folder(dir / "single"), false);
    EXPECT_TRUE(IsFolder(dir / "single"));
}

TEST(Dir, CreateFailures)
{
    ScratchFolder dir;
    FolderPath orphan = Folder(dir / "no/parent");
    // Start value for copying the caught exception out of the handler. If nothing is thrown, the
    // checks below run against "(none)" and fail instead of passing unnoticed.
    FileIO e("(none)", -1);
    try {
        Dir::Create(orphan, false);
        ADD_FAILURE() << "no throw";
    } catch (const FileIO& caught) {
        e = caught;
    }
    // The errno appears only in the message text, while the error number field stays 0. With
    // ENOENT as 2 the text reads "mkdir() failed with -1/2".
    EXPECT_EQ(String("mkdir() failed with -1/%1").Arg(ENOENT), e.GetMessage());
    EXPECT_EQ(FileIO::kWriteError, e.GetKind());
    EXPECT_EQ(0, e.GetErrorNumber());
    EXPECT_TRUE(e.GetFolderPath() == orphan);
    EXPECT_TRUE(e.GetFilePath().IsEmpty());
    EXPECT_STREQ("base/Dir.cpp", e.GetSourceFile().CString());

    // A level that is a file: the exception names the folder asked for, and
    // the levels made before stay.
    WriteTextFile(dir / "blocker", "x");
    // The name "..x" merely starts with two dots and is not a step to the parent. The walk must
    // stop one level earlier, at "blocker", a link to a plain file.
    FolderPath asked = Folder(dir / "made/blocker/..x/deep");
    ASSERT_EQ(0, ::mkdir((dir / "made").c_str(), 0755));
    ASSERT_EQ(0, ::symlink((dir / "blocker").c_str(), (dir / "made/blocker").c_str()));
    try {
        Dir::Create(asked, true);
        ADD_FAILURE() << "no throw";
    } catch (const FileIO& caught) {
        EXPECT_TRUE(caught.GetFolderPath() == asked);
        // EEXIST shows that the failure came from mkdir on the taken name "blocker". Going on to
        // "..x" below a file would have given ENOTDIR.
        EXPECT_EQ(String("mkdir() failed with -1/%1").Arg(EEXIST), caught.GetMessage());
    }
}

TEST(Dir, Times)
{
    ScratchFolder dir;
    FolderPath folder = Folder(dir.Path());
    // The two times differ so that swapping access and modification time would be noticed.
    Dir::SetTime(folder, Util::File::Times{1000000000, 1234567890});
    Util::File::Times times = Dir::GetTime(folder);
    EXPECT_EQ(1000000000, times.accessTime);
    EXPECT_EQ(1234567890, times.modificationTime);

    FolderPath missing = Folder(dir / "missing");
    struct Case {
        const char* pMessage;
        std::function<void()> call;
    };
    // The lambdas hold references to the locals above, so they may only be called while this test
    // is running, as the loop below does.
    const Case cases[] = {
        {"Error getting folder time", [&] { Dir::GetTime(missing); }},
        {"Error setting folder time", [&] { Dir::SetTime(missing, times); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pMessage);
        try {
            c.call();
            ADD_FAILURE() << "no throw";
        } catch (const FileIO& e) {
            EXPECT_STREQ(c.pMessage, e.GetMessage().CString());
            EXPECT_EQ(FileIO::kUnexpectedError, e.GetKind());
            EXPECT_TRUE(e.GetFolderPath() == missing);
        }
    }
}

// Fixture with files, folders and links whose names differ in case, prefix and ending. The two
// wrappers list the scratch folder without appending and hand back plain strings.
class DirListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mixed case makes byte order differ from alphabetical order, and "c.XMLX" has one letter
        // too many for a pattern ending in ".xml".
        for (const char* pName : {"a.xml", "B.Xml", "prefix.txt", "Pre", "a", "aba", ".hidden", "c.XMLX"})
            WriteTextFile(m_dir / pName, "x");
        ::mkdir((m_dir / "sub").c_str(), 0755);
        ::mkdir((m_dir / "presets").c_str(), 0755);
        ::symlink((m_dir / "sub").c_str(), (m_dir / "link-to-sub").c_str());
        ::symlink((m_dir / "nowhere").c_str(), (m_dir / "dangling").c_str());
        ::symlink((m_dir / "a.xml").c_str(), (m_dir / "link.xml").c_str());
    }
    std::vector<std::string> Files(const char* pPattern, bool bIncludeAll = false)
    {
        std::vector<String> names;
        // The fourth argument is false, so the names found replace what the vector held; the last
        // one widens the listing from files to folders as well.
        Dir::ListFiles(Folder(m_dir.Path()), names, String(pPattern), false, bIncludeAll);
        return Texts(names);
    }
    std::vector<std::string> Folders(const char* pPattern)
    {
        std::vector<String> names;
        Dir::ListFolders(Folder(m_dir.Path()), names, String(pPattern), false);
        return Texts(names);
    }
    ScratchFolder m_dir;
};

// Case is ignored when matching but not when sorting: "B.Xml" comes before "a.xml" because the
// byte of "B" is lower than that of "a", and ".hidden" comes first because a dot is lower than
// both.
TEST_F(DirListing, PatternsMatchCaseInsensitivelyAndSortByteWise)
{
    typedef std::vector<std::string> Names;
    struct Case {
        const char* pPattern;
        Names files;
    };
    // The text before the first "*" must start the name and the text after it must end the name.
    // In "ab*ba" the name "aba" satisfies both parts by sharing its "b". In "*.x*" the required
    // ending is ".x*" with a real star, which no name here has. "presets" is missing from the
    // "pre" row because it is a folder.
    const Case cases[] = {
        {"*.XML", {"B.Xml", "a.xml", "link.xml"}},
        {"pre", {"Pre", "prefix.txt"}},  // no "*": a prefix
        {"a*a", {"a", "aba"}},           // head and tail overlap
        {"ab*ba", {"aba"}},
        {"*", {".hidden", "B.Xml", "Pre", "a", "a.xml", "aba", "c.XMLX", "link.xml", "prefix.txt"}},
        {"", {".hidden", "B.Xml", "Pre", "a", "a.xml", "aba", "c.XMLX", "link.xml", "prefix.txt"}},
        {"*.x*", {}},  // a second "*" is a plain character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pPattern);
        EXPECT_EQ(c.files, Files(c.pPattern));
    }
    // Folders: a link to a folder counts, a dangling link counts as nothing.
    EXPECT_EQ((Names{"link-to-sub", "presets", "sub"}), Folders(""));
    // Head "P" and tail "S" match "presets" in either case; "sub" and "link-to-sub" fail at the
    // head.
    EXPECT_EQ((Names{"presets"}), Folders("P*S"));
    // Every entry that stat reaches.
    EXPECT_EQ((Names{".hidden", "B.Xml", "Pre", "a", "a.xml", "aba", "c.XMLX", "link-to-sub", "link.xml", "prefix.txt",
                     "presets", "sub"}),
              Files("", true));
}

TEST_F(DirListing, AppendAndMissingFolders)
{
    // The starting names are out of order on purpose, so that a sort would be visible.
    std::vector<String> names = {String("zz"), String("A")};
    Dir::ListFiles(Folder(m_dir / "missing"), names, String(""), true, false);
    EXPECT_EQ((std::vector<std::string>{"zz", "A"}), Texts(names));  // untouched, unsorted
    // Without appending, the old names are dropped even though the folder can't be opened.
    Dir::ListFiles(Folder(m_dir / "missing"), names, String(""), false, false);
    EXPECT_TRUE(names.empty());

    names = {String("zz"), String("A")};
    // When appending, the sort covers old and new names together: "A" moves to the front and "zz"
    // to the end.
    Dir::ListFiles(Folder(m_dir.Path()), names, String("*.xml"), true, false);
    EXPECT_EQ((std::vector<std::string>{"A", "B.Xml", "a.xml", "link.xml", "zz"}), Texts(names));

    // The text form opens the folder as given.
    std::string text = m_dir.Path().substr(0, m_dir.Path().size() - 1);
    // The pattern has no star and is therefore a prefix: "sub" fits, "presets" and "link-to-sub"
    // do not. The names of the previous call are gone.
    Dir::ListFolders(String(text.c_str()), names, String("s"), false);
    EXPECT_EQ((std::vector<std::string>{"sub"}), Texts(names));
    Dir::ListFolders(String((m_dir / "missing").c_str()), names, String(""), false);
    EXPECT_TRUE(names.empty());
}

TEST(DirStandardFolders, LookupsAndFallbacks)
{
    // The values carry no slash at the end, while the folders read back below do. With the config
    // folder missing, the documents folder is expected to be "Documents/" under HOME.
    ScopedEnv tmp("TMPDIR", "/var/scratch");
    ScopedEnv data("XDG_DATA_HOME", "/data/u");
    ScopedEnv config("XDG_CONFIG_HOME", "/nonexistent-config");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(String("/var/scratch/"), Dir::GetTempFolder().ToString());
    EXPECT_EQ(String("/data/u/"), Dir::GetUserAppSupportFolder().ToString());
    EXPECT_EQ(String("/usr/local/share/"), Dir::GetLocalAppSupportFolder().ToString());
    EXPECT_EQ(String("/home/u/Documents/"), Dir::GetDocumentsFolder().ToString());

    std::vector<FolderPath> fonts = Dir::GetFontFolders();
    ASSERT_EQ(3u, fonts.size());
    // The order is part of the contract: local fonts, system fonts, then the fonts of the user's
    // data folder.
    EXPECT_EQ(String("/usr/local/share/fonts/"), fonts[0].ToString());
    EXPECT_EQ(String("/usr/share/fonts/"), fonts[1].ToString());
    EXPECT_EQ(String("/data/u/fonts/"), fonts[2].ToString());
    // The number is no index into the list above: entry 1 exists there, yet the fallback is
    // returned, with a slash added.
    EXPECT_EQ(String("/fallback/"), Dir::GetFontFolder(1, FolderPath("/fallback")).ToString());

    // Without HOME or XDG folders the lookups give their fallbacks; the
    // documents folder is then empty, and still three font folders.
    ScopedEnv noTmp("TMPDIR", nullptr);
    // These objects cover variables already set above. Locals are destroyed in reverse order, so
    // the inner settings end before the outer ones.
    ScopedEnv noData("XDG_DATA_HOME", nullptr);
    ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(String("/tmp/"), Dir::GetTempFolder().ToString());
    EXPECT_TRUE(Dir::GetDocumentsFolder().IsEmpty());
    EXPECT_EQ(3u, Dir::GetFontFolders().size());
    EXPECT_FALSE(Dir::GetUserAppSupportFolder().IsEmpty());
}

TEST(DirStandardFolders, BundleFolderOfTheTestExecutable)
{
    // The test executable is in no bundle: the folder that holds it.
    char exe[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. That
    // length must be above 0 before it is cast to an unsigned type.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string path(exe, static_cast<size_t>(n));
    // Adding 1 to the position keeps the last slash: "/b/tests/run" becomes "/b/tests/".
    std::string folder = path.substr(0, path.rfind('/') + 1);
    EXPECT_STREQ(folder.c_str(), Dir::GetBundleFolder(true).CString());
    EXPECT_STREQ(folder.c_str(), Dir::GetBundleFolder(false).CString());
}
