/*
 * Fixes the text rules of file and folder paths: how input is made absolute, how it is normalised
 * when read out, and how names, parents and comparisons follow from it. A path holds its absolute
 * but otherwise unchanged text, and several results depend on whether a method looks at that held
 * text or at the normalised one. Most tests are tables of input and expected output; those that
 * depend on HOME or the working folder use a fixture that sets both.
 */
#include "base/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Str(const String& s) { return s.CString(); }

// Sets HOME and the working folder for one test and puts both back after.
class PathEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        // The optional stays empty when HOME was not set, so TearDown can unset it again instead
        // of leaving an empty value.
        if (const char* pHome = std::getenv("HOME")) m_sHome = pHome;
        char aBuffer[4096];
        ASSERT_NE(getcwd(aBuffer, sizeof aBuffer), nullptr);
        m_sWorkingFolder = aBuffer;
        setenv("HOME", "/home/tester", 1);
        ASSERT_EQ(chdir("/tmp"), 0);
    }
    void TearDown() override {
        if (m_sHome)
            setenv("HOME", m_sHome->c_str(), 1);
        else
            unsetenv("HOME");
        // The working folder belongs to the whole process, so later tests would otherwise run in
        // /tmp.
        ASSERT_EQ(chdir(m_sWorkingFolder.c_str()), 0);
    }

    std::optional<std::string> m_sHome;
    std::string m_sWorkingFolder;
};

}  // namespace

TEST(FilePath, Normalize) {
    // The result ends in "/" even for a file. A ".." removes the part before it, and in a relative
    // text those left over stay: in "a/b/../../../c" two of them cancel b and a, and the third
    // gives "../c/". Single dots are kept. Leading separators before a server name are not folded
    // into one, but a text of separators alone becomes "/".
    const struct {
        const char* pIn;
        const char* pOut;
    } vCases[] = {
        {"", "/"},
        {"/a//b/../c/", "/a/c/"},
        {"/", "/"},
        {"//", "/"},
        {"\\\\", "/"},
        {"//server/share", "//server/share/"},
        {"////server//share", "///server/share/"},
        {"/a/./b", "/a/./b/"},
        {"/a/..", "/"},
        {"C:\\dir\\..\\f.txt", "C:/f.txt/"},
        {"a/b/../../../c", "../c/"},
        {"../../c", "../../c/"},
        // Climbing above the root stays at the root.
        {"/../a", "/a/"},
        {"/a/../../b", "/b/"},
    };
    for (const auto& c : vCases) {
        SCOPED_TRACE(c.pIn);
        EXPECT_EQ(Str(FilePath::Normalize(String(c.pIn))), c.pOut);
    }
}

TEST(FilePath, ReadOutDropsTheTrailingSeparator) {
    EXPECT_EQ(Str(FilePath("/x/y/").ToString()), "/x/y");
    EXPECT_EQ(Str(FilePath("/x//y/../z").ToString()), "/x/z");
    // The root's only separator is also its trailing one, so a file path at the root reads out as
    // empty text, while a folder path keeps its "/".
    EXPECT_EQ(Str(FilePath("/").ToString()), "");
    EXPECT_EQ(Str(FolderPath("/x//y").ToString()), "/x/y/");
}

TEST(FilePath, EmptyAndBlankTextsGiveEmptyPaths) {
    // Text made only of blanks counts as empty. An empty path is also a root, and an empty folder
    // reads out as "/", so IsEmpty is what tells it from the real root.
    const char* vTexts[] = {nullptr, "", "   ", " \t\r\n"};
    for (const char* pText : vTexts) {
        SCOPED_TRACE(pText ? pText : "null");
        FilePath file(pText);
        FolderPath folder(pText);
        EXPECT_TRUE(file.IsEmpty());
        EXPECT_TRUE(folder.IsEmpty());
        EXPECT_EQ(Str(file.ToString()), "");
        EXPECT_EQ(Str(folder.ToString()), "/");
        EXPECT_TRUE(file.IsRoot());
        EXPECT_TRUE(folder.IsRoot());
        EXPECT_TRUE(file.GetFolder().IsEmpty());
    }
    // Assigning a text follows the same rule as constructing from one.
    FilePath assigned("/a");
    assigned = String("  ");
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST_F(PathEnvironment, HomeAndWorkingFolderMakeTextsAbsolute) {
    // "~" stands for HOME only when it is the whole text or a separator follows, so "~user/x" is
    // an ordinary relative name. A leading backslash already counts as absolute, and a leading
    // blank is part of the name.
    const struct {
        const char* pIn;
        const char* pHeld;
    } vCases[] = {
        {"~", "/home/tester/"},
        {"~/Music", "/home/tester/Music"},
        {"~\\Music", "/home/tester/Music"},
        {"~user/x", "/tmp/~user/x"},
        {"Music/a.txt", "/tmp/Music/a.txt"},
        {" a", "/tmp/ a"},
        {"/abs//x/../y", "/abs//x/../y"},
        {"\\x", "\\x"},
    };
    for (const auto& c : vCases) {
        SCOPED_TRACE(c.pIn);
        EXPECT_EQ(Str(FilePath::MakeAbsolute(String(c.pIn))), c.pHeld);
    }
    // The held text is kept as made absolute; only read-outs normalise.
    EXPECT_EQ(FilePath("Music/a.txt"), FilePath("/tmp/Music/a.txt"));
    EXPECT_EQ(Str(FolderPath("~").ToString()), "/home/tester/");
    EXPECT_EQ(Str(FilePath("~/Music").ToString()), "/home/tester/Music");

    // Without HOME, "~" falls back to the root. TearDown restores the variable.
    unsetenv("HOME");
    EXPECT_EQ(Str(FilePath::MakeAbsolute(String("~"))), "/");
    EXPECT_EQ(Str(FilePath::MakeAbsolute(String("~/Music"))), "/Music");
}

TEST_F(PathEnvironment, DeepWorkingFolderStillResolves) {
    // Deeper than any fixed 1024-byte buffer.
    std::string sDeep = "/tmp/scrall-path-test-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(sDeep.c_str(), 0700), 0);
    std::string sCurrent = sDeep;
    const std::string sPart(100, 'd');
    // Twelve levels of 101 characters each, separator included, add 1212 to the path. Entering
    // each level first lets mkdir work with the short name.
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(chdir(sCurrent.c_str()), 0);
        ASSERT_EQ(mkdir(sPart.c_str(), 0700), 0);
        sCurrent += "/" + sPart;
    }
    ASSERT_EQ(chdir(sCurrent.c_str()), 0);
    EXPECT_EQ(Str(FilePath::MakeAbsolute(String("f.txt"))), sCurrent + "/f.txt");

    // The test leaves the tree before removing it. Removal runs from the deepest level up, since
    // rmdir needs an empty folder, and each step cuts one name and its separator off the path.
    ASSERT_EQ(chdir("/tmp"), 0);
    for (int i = 12; i > 0; --i) {
        ASSERT_EQ(rmdir(sCurrent.c_str()), 0);
        sCurrent.resize(sCurrent.size() - sPart.size() - 1);
    }
    ASSERT_EQ(rmdir(sDeep.c_str()), 0);
}

TEST(FilePath, IsRelativeAndIsRoot) {
    // Empty text is not relative, and either kind of slash at the start makes a text absolute.
    EXPECT_FALSE(FilePath::IsRelative(String()));
    EXPECT_FALSE(FilePath::IsRelative(String("")));
    EXPECT_FALSE(FilePath::IsRelative(String("\\x")));
    EXPECT_FALSE(FilePath::IsRelative(String("/x")));
    EXPECT_TRUE(FilePath::IsRelative(String("x")));

    EXPECT_TRUE(FilePath("/").IsRoot());
    EXPECT_TRUE(FilePath("//").IsRoot());
    EXPECT_TRUE(FolderPath("/").IsRoot());
    EXPECT_TRUE(FolderPath("//").IsRoot());
    EXPECT_FALSE(FilePath("/a").IsRoot());
    EXPECT_FALSE(FolderPath("/a/").IsRoot());
}

TEST(FilePath, NamesAndExtensions) {
    // The name is split at its last dot, so "archive.tar.gz" has the base name "archive.tar" and
    // ".hidden" has none. Names come from the held text: "/a/b/.." is not collapsed, and splitting
    // ".." leaves "." and an empty extension.
    const struct {
        const char* pPath;
        const char* pName;
        const char* pBase;
        const char* pExtension;
    } vCases[] = {
        {"/Users/x/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz"},
        {"/Users/x/.hidden", ".hidden", "", "hidden"},
        {"/Users/x/name.", "name.", "name", ""},
        {"/Users/x/plain", "plain", "plain", ""},
        {"/x/y/", "y", "y", ""},
        {"/a/b/..", "..", ".", ""},
        {"/a\\b\\c.wav", "c.wav", "c", "wav"},
        {"/", "", "", ""},
    };
    for (const auto& c : vCases) {
        SCOPED_TRACE(c.pPath);
        FilePath path(c.pPath);
        EXPECT_EQ(Str(path.GetName()), c.pName);
        EXPECT_EQ(Str(path.GetBaseName()), c.pBase);
        EXPECT_EQ(Str(path.GetExtension()), c.pExtension);
    }
}

TEST(FilePath, FolderOfAPath) {
    // The last part is cut off before normalising. For "/a/b/.." that removes the ".." itself and
    // leaves "/a/b/"; normalising first would have given "/a/" and then "/".
    const struct {
        const char* pPath;
        const char* pFolder;
    } vCases[] = {
        {"/Users/x/a.txt", "/Users/x/"},
        {"/a.txt", "/"},
        {"/a/b/..", "/a/b/"},
        {"/a/b//", "/a/"},
        {"/a\\b", "/a/"},
        {"/", "/"},
    };
    for (const auto& c : vCases) {
        SCOPED_TRACE(c.pPath);
        EXPECT_EQ(Str(FilePath(c.pPath).GetFolder().ToString()), c.pFolder);
    }
}

TEST(FolderPath, HeldTextParentAndName) {
    FolderPath folder("/a/b");
    EXPECT_EQ(Str(folder.ToString()), "/a/b/");
    EXPECT_EQ(Str(folder.GetParent().ToString()), "/a/");
    EXPECT_EQ(Str(folder.GetName()), "b");
    EXPECT_EQ(Str(FolderPath("/a\\b\\").GetName()), "b");
    EXPECT_EQ(Str(FolderPath("/a/").GetParent().ToString()), "/");

    // A root has no parent and gives an empty path rather than itself, whereas the parent of "/a/"
    // is the root.
    for (const char* pRoot : {"/", "//"}) {
        SCOPED_TRACE(pRoot);
        EXPECT_TRUE(FolderPath(pRoot).GetParent().IsEmpty());
        EXPECT_EQ(Str(FolderPath(pRoot).GetName()), "");
    }
    EXPECT_TRUE(FolderPath().GetParent().IsEmpty());

    // Joining leaves one separator between the parts, whether or not the name brings its own.
    EXPECT_EQ(Str((folder + String("c.txt")).ToString()), "/a/b/c.txt");
    EXPECT_EQ(Str((folder + String("/c.txt")).ToString()), "/a/b/c.txt");
}

TEST(FilePath, ComparisonIgnoresCaseAndSpelling) {
    // Both sides are compared in normalised form without regard to case, so a trailing slash, a
    // backslash or a "b/.." makes no difference.
    EXPECT_EQ(FilePath("/Users/X/File.TXT"), FilePath("/users/x/file.txt/"));
    EXPECT_EQ(FilePath("/a/b/../c"), FilePath("/a/c"));
    EXPECT_EQ(FilePath("/a\\b"), FilePath("/a/b"));
    EXPECT_NE(FilePath("/a/b"), FilePath("/a/c"));
    EXPECT_EQ(FilePath(), FilePath());
    EXPECT_EQ(FolderPath("/A/b"), FolderPath("/a/B/"));
    EXPECT_NE(FolderPath("/a/"), FolderPath("/a/b/"));
}

TEST(FilePath, SourceRootIsTheTreeThisWasBuiltFrom) {
    // The test data folder lies at tests/data/ inside the same tree.
    const char* pData = std::getenv("SCRALL_TEST_DATA");
    ASSERT_NE(pData, nullptr);
    // Reading the value through FolderPath ensures a trailing "/", so the suffix matches whether
    // or not the variable has one.
    const std::string sData = Str(FolderPath(String(pData)).ToString());
    const std::string sSuffix = "tests/data/";
    ASSERT_GT(sData.size(), sSuffix.size());
    ASSERT_EQ(sData.substr(sData.size() - sSuffix.size()), sSuffix);
    // Cutting the suffix leaves the root with its slash, as "/src/tests/data/" gives "/src/". The
    // texts are compared as strings, so case counts here, unlike in a comparison of paths.
    EXPECT_EQ(Str(GetSourceRootFolder().ToString()), sData.substr(0, sData.size() - sSuffix.size()));
}
