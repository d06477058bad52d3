/*
 * Checks MakeUniqueFilePath() on real files in a scratch folder. The function returns a path that
 * is free, or an empty path when its tries run out. It doesn't create the file, so a test writes a
 * name itself to make it count as taken. The two flags choose whether an existing file is removed
 * and whether names are numbered or random.
 */
#include "base/UniqueFileName.h"

#include "FileTestScratch.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FilePath PathOf(const std::string& text)
{
    return FilePath(String(text.c_str()));
}

std::string TextOf(const FilePath& path)
{
    return path.ToString().CString();
}

bool Exists(const std::string& path)
{
    // F_OK asks only whether the path exists, so folders count too.
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace

TEST(UniqueFileName, NumberedCandidatesInTurn)
{
    ScratchFolder dir;
    std::string clip = dir / "clip.tmp";
    EXPECT_EQ(clip, TextOf(MakeUniqueFilePath(PathOf(clip), false, 10, false)));

    WriteTextFile(clip, "1");
    EXPECT_EQ(dir / "clip 2.tmp", TextOf(MakeUniqueFilePath(PathOf(clip), false, 10, false)));
    WriteTextFile(dir / "clip 2.tmp", "2");
    EXPECT_EQ(dir / "clip 3.tmp", TextOf(MakeUniqueFilePath(PathOf(clip), false, 10, false)));

    // Tries run out: an empty path, and nothing was removed.
    EXPECT_TRUE(MakeUniqueFilePath(PathOf(clip), false, 1, false).IsEmpty());
    // The first try is the plain name and each further one takes the next number, starting at 2.
    // With "clip.tmp" and "clip 2.tmp" taken, a limit of 2 is used up.
    EXPECT_TRUE(MakeUniqueFilePath(PathOf(clip), false, 2, false).IsEmpty());
    EXPECT_TRUE(MakeUniqueFilePath(PathOf(clip), false, 0, false).IsEmpty());  // still one attempt
    EXPECT_TRUE(Exists(clip));

    // Without an extension the "." is written all the same.
    EXPECT_EQ(dir / "clip.", TextOf(MakeUniqueFilePath(PathOf(dir / "clip"), false, 1, false)));
}

TEST(UniqueFileName, MaxTriesZeroStillMakesOneAttempt)
{
    ScratchFolder dir;
    EXPECT_EQ(dir / "free.wav", TextOf(MakeUniqueFilePath(PathOf(dir / "free.wav"), false, 0, false)));
}

TEST(UniqueFileName, RemovesAnExistingFileWhenAsked)
{
    ScratchFolder dir;
    std::string clip = dir / "clip.tmp";
    WriteTextFile(clip, "old");
    // One try is enough here, because removing the file frees the plain name.
    EXPECT_EQ(clip, TextOf(MakeUniqueFilePath(PathOf(clip), true, 1, false)));
    EXPECT_FALSE(Exists(clip));

    // What can't be removed (a non-empty folder in the way) is passed over.
    ASSERT_EQ(0, ::mkdir(clip.c_str(), 0755));
    WriteTextFile(clip + "/inside", "x");
    EXPECT_EQ(dir / "clip 2.tmp", TextOf(MakeUniqueFilePath(PathOf(clip), true, 5, false)));
    EXPECT_TRUE(Exists(clip + "/inside"));
}

TEST(UniqueFileName, RandomSuffixesAreUpperCaseHex)
{
    ScratchFolder dir;
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        FilePath found = MakeUniqueFilePath(PathOf(dir / "clip.tmp"), false, 256, true);
        ASSERT_FALSE(found.IsEmpty());
        std::string name = found.GetName().CString();
        // "clip" and ".tmp" make up 8 characters, so a longer name has a suffix and the
        // subtractions below can't wrap round. "clip1A2F.tmp" has 12, which leaves 4 for the
        // suffix.
        ASSERT_GT(name.size(), 8u);
        ASSERT_EQ(0u, name.find("clip"));
        ASSERT_EQ(name.size() - 4, name.rfind(".tmp"));
        std::string suffix = name.substr(4, name.size() - 8);
        SCOPED_TRACE(suffix);
        EXPECT_LE(suffix.size(), 4u);  // 0 to 7FFF
        EXPECT_EQ(std::string::npos, suffix.find_first_not_of("0123456789ABCDEF"));
        EXPECT_TRUE(suffix.size() == 1 || suffix[0] != '0');
        EXPECT_TRUE(seen.insert(name).second);
        // Writing the file makes the name taken, so a random number that comes up again must be
        // passed over. That is why each insert above can be expected to succeed.
        WriteTextFile(TextOf(found), "taken");
    }
}
