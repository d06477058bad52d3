// Replacing a file through a temporary one: what it replaces (through
// links), what it refuses to write over, and names of any length.
#include "presets/ReplaceFile.h"

#include "base/Exception.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
protected:
    ReplaceFileTest()
    {
        char pattern[] = "/tmp/replace-file-test-XXXXXX";
        m_folder = mkdtemp(pattern);
        fs::create_directories(m_folder / "presets");
        fs::create_directories(m_folder / "elsewhere");
    }
    ~ReplaceFileTest() override
    {
        std::error_code error;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_folder, error);
    }

    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Replace(const fs::path& path, const std::string& text)
    {
        Preset::ReplaceFile(FilePath(String(path.c_str())), text.data(), text.size());
    }
    // The error number of the refusal; 0 when it wrote.
    static int Refusal(const fs::path& path, const std::string& text)
    {
        try {
            Replace(path, text);
        } catch (const Util::Exception::FileIO& e) {
            return e.GetErrorNumber();
        }
        return 0;
    }
    // Every name in both folders: a temporary file left would show.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const char* pFolder : {"presets", "elsewhere"})
            for (const auto& entry : fs::directory_iterator(m_folder / pFolder))
                names.insert(std::string(pFolder) + "/" + entry.path().filename().string());
        return names;
    }

    fs::path m_folder;
};

TEST_F(ReplaceFileTest, AFileItsUserMayNotWriteStaysAsItWas)
{
    // Read-only by its mode (which binds root too), and in a folder that
    // may be written: the folder alone would allow the rename.
    const fs::path path = m_folder / "presets" / "Locked.xml";
    Write(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Refusal(path, "new"), EACCES);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Names(), (std::set<std::string>{"presets/Locked.xml"}));

    // A writable file keeps its mode when replaced.
    const fs::path open = m_folder / "presets" / "Open.xml";
    Write(open, "old");
    fs::permissions(open, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Replace(open, "new");
    EXPECT_EQ(Read(open), "new");
    EXPECT_EQ(fs::status(open).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReplaceFileTest, ThroughALinkTheLinkedFileIsReplacedInItsOwnFolder)
{
    const fs::path target = m_folder / "elsewhere" / "Target.xml";
    Write(target, "old");
    const fs::path link = m_folder / "presets" / "Link.xml";
    const fs::path chained = m_folder / "presets" / "Chained.xml";
    fs::create_symlink(target, link);
    fs::create_symlink("Link.xml", chained);
    for (const fs::path& path : {link, chained}) {
        SCOPED_TRACE(path.filename().string());
        Replace(path, "new " + path.filename().string());
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_symlink(chained));
        EXPECT_EQ(fs::read_symlink(link), target);
        EXPECT_EQ(Read(target), "new " + path.filename().string());
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"elsewhere/Target.xml", "presets/Chained.xml", "presets/Link.xml"}));

    // A link whose file is not there makes it there; one into a folder that
    // is not there is refused as a missing file. Either link stays.
    const fs::path dangling = m_folder / "presets" / "Dangling.xml";
    fs::create_symlink(m_folder / "elsewhere" / "Gone.xml", dangling);
    Replace(dangling, "made");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(Read(m_folder / "elsewhere" / "Gone.xml"), "made");
    const fs::path nowhere = m_folder / "presets" / "Nowhere.xml";
    fs::create_symlink(m_folder / "absent" / "Gone.xml", nowhere);
    EXPECT_EQ(Refusal(nowhere, "new"), ENOENT);
    EXPECT_TRUE(fs::is_symlink(nowhere));
    EXPECT_FALSE(fs::exists(m_folder / "absent"));
    // Links that lead to each other are refused.
    const fs::path loop = m_folder / "presets" / "Loop.xml";
    fs::create_symlink("Loop2.xml", loop);
    fs::create_symlink("Loop.xml", m_folder / "presets" / "Loop2.xml");
    EXPECT_EQ(Refusal(loop, "new"), ELOOP);
    EXPECT_TRUE(fs::is_symlink(loop));
}

TEST_F(ReplaceFileTest, TheLongestNameTheFileSystemTakesIsReplaced)
{
    for (const size_t uLength : {size_t(5), size_t(255)}) {
        SCOPED_TRACE(uLength);
        const fs::path path = m_folder / "presets" / (std::string(uLength - 4, 'n') + ".xml");
        Write(path, "old");
        Replace(path, "new");
        EXPECT_EQ(Read(path), "new");
        fs::remove(path);
        Replace(path, "made");
        EXPECT_EQ(Read(path), "made");
        fs::remove(path);
    }
    EXPECT_TRUE(Names().empty());
}

} // namespace
