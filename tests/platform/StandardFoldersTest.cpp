/*
 * Checks the folder lookups and the bundle search against exact expected paths. The folder tests
 * steer the lookups through environment variables, which EnvGuard sets and puts back, and the
 * documents test also writes a configuration file in a scratch folder. The bundle tests build a
 * small folder tree or ask about the running executable itself. Expected folders end in a slash,
 * and an empty string means there is no answer. The environment belongs to the whole process, so
 * these tests must not share it with other threads that read or change it.
 */
#include "platform/Bundle.h"
#include "platform/StandardFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    ~EnvGuard()
    {
        // The flag keeps two cases apart: a variable that was set to an empty text gets that text
        // back, while one that was not set is removed again.
        for (const auto& [name, old] : m_saved) {
            if (old.first)
                ::setenv(name.c_str(), old.second.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Null removes the variable; an empty text leaves it set but empty, which is a case of its own
    // for the lookups.
    void Set(const std::string& name, const char* pValue)
    {
        // Only the first Set of a name records the old value. A test that sets XDG_DATA_HOME three
        // times would otherwise save its own earlier value and restore that.
        if (m_saved.find(name) == m_saved.end()) {
            const char* pOld = std::getenv(name.c_str());
            // The old text is copied here because the setenv below may invalidate the pointer that
            // getenv returned.
            m_saved[name] = {pOld != nullptr, pOld ? pOld : ""};
        }
        if (pValue)
            ::setenv(name.c_str(), pValue, 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    // Variable name to whether it was set and its old text; the text is empty when the flag is
    // false.
    std::map<std::string, std::pair<bool, std::string>> m_saved;
};

std::string MakeTempFolder()
{
    // A writable array, since mkdtemp replaces the six X characters in place.
    char name[] = "/tmp/scrall-folders-XXXXXX";
    const char* pMade = ::mkdtemp(name);
    // The slash lets callers append names directly. They must stop on the empty result of a
    // failure, or their paths would become relative to the working directory.
    return pMade ? std::string(pMade) + "/" : std::string();
}

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the caller reads or extends it.
    std::ofstream(path) << text;
}

} // namespace

TEST(StandardFolders, TempFolderFromTmpdirElseTmp)
{
    struct Case {
        const char* pTmpdir;
        const char* pExpected;
    };
    // An absolute value is used and gets a slash only if it lacks one; unset, empty and relative
    // values fall back to /tmp/.
    const Case cases[] = {
        {"/var/scratch", "/var/scratch/"},
        {"/var/scratch/", "/var/scratch/"},
        {nullptr, "/tmp/"},
        {"", "/tmp/"},
        {"relative/dir", "/tmp/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pTmpdir ? c.pTmpdir : "(unset)");
        EnvGuard env;
        env.Set("TMPDIR", c.pTmpdir);
        EXPECT_EQ(c.pExpected, Platform::StandardFolders::GetTempFolder());
    }
}

TEST(StandardFolders, UserDataAndFontsFollowXdgDataHomeNeverMachineWide)
{
    EnvGuard env;
    env.Set("HOME", "/home/u");
    env.Set("XDG_DATA_HOME", "/data/u");
    EXPECT_EQ("/data/u/", Platform::StandardFolders::GetUserDataFolder());
    EXPECT_EQ("/data/u/fonts/", Platform::StandardFolders::GetUserFontFolder());

    // A relative value counts as none, so the answer comes from HOME.
    env.Set("XDG_DATA_HOME", "not/absolute");
    EXPECT_EQ("/home/u/.local/share/", Platform::StandardFolders::GetUserDataFolder());

    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ("/home/u/.local/share/", Platform::StandardFolders::GetUserDataFolder());
    EXPECT_EQ("/home/u/.local/share/fonts/", Platform::StandardFolders::GetUserFontFolder());

    // XDG_DATA_HOME is still unset from above, so no base is left: the user folders must come back
    // empty and not as a machine-wide folder.
    env.Set("HOME", nullptr);
    EXPECT_EQ("", Platform::StandardFolders::GetUserDataFolder());
    EXPECT_EQ("", Platform::StandardFolders::GetUserFontFolder());

    // Asked while both variables are unset, which shows that these folders depend on neither.
    EXPECT_EQ("/usr/local/share/", Platform::StandardFolders::GetLocalDataFolder());
    EXPECT_EQ("/usr/local/share/fonts/", Platform::StandardFolders::GetLocalFontFolder());
    EXPECT_EQ("/usr/share/fonts/", Platform::StandardFolders::GetSystemFontFolder());
}

TEST(StandardFolders, DocumentsFromUserDirsElseHomeDocuments)
{
    std::string config = MakeTempFolder();
    ASSERT_FALSE(config.empty());
    struct Case {
        const char* pFile;  // user-dirs.dirs contents; null: no file
        const char* pExpected;
        off_t size = 0;     // else the file is extended to it (sparse)
    };
    // $HOME is expanded only as a whole name, so $HOMEX falls back, as do a command substitution
    // and a relative path. Of two entries for the key the last one wins: a, then b, gives
    // /home/u/b/.
    const Case cases[] = {
        {nullptr, "/home/u/Documents/"},
        {"# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/u/Dokumente/"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs/"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/u/Documents/"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"\n", "/home/u/Documents/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/$(rm -rf x)\"\n", "/home/u/Documents/"},
        {"XDG_DOCUMENTS_DIR=relative\n", "/home/u/Documents/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/home/u/b/"},
        // Far longer than any list of folders: not read.
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/home/u/Documents/", off_t(64) << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pFile ? c.pFile : "(no file)");
        ::unlink((config + "user-dirs.dirs").c_str());
        if (c.pFile)
            WriteText(config + "user-dirs.dirs", c.pFile);
        if (c.size != 0) {
            // Grows the file to 64 * 1048576 = 67108864 bytes. Its first line is the one that
            // gives /srv/docs/ in the short file above, so the size alone causes the fallback.
            ASSERT_EQ(::truncate((config + "user-dirs.dirs").c_str(), c.size), 0);
        }
        EnvGuard env;
        env.Set("HOME", "/home/u");
        env.Set("XDG_CONFIG_HOME", config.c_str());
        EXPECT_EQ(c.pExpected, Platform::StandardFolders::GetDocumentsFolder());
    }
    ::unlink((config + "user-dirs.dirs").c_str());
    ::rmdir(config.c_str());

    EnvGuard env;
    env.Set("HOME", nullptr);
    env.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ("", Platform::StandardFolders::GetDocumentsFolder());
}

TEST(Bundle, WalksUpToTheFolderThatHoldsContents)
{
    std::string root = MakeTempFolder();
    ASSERT_FALSE(root.empty());
    std::string bundle = root + "Test.bundle/";
    std::string arch = bundle + "Contents/x86_64-linux/";
    ASSERT_EQ(0, ::mkdir(bundle.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((bundle + "Contents").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(arch.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((root + "loose").c_str(), 0755));

    // True asks for the bundle itself, false for the folder that holds it. Test.so is not created,
    // so the search has to work without the image file.
    EXPECT_EQ(bundle, Platform::FindBundleFolder(arch + "Test.so", true));
    EXPECT_EQ(root, Platform::FindBundleFolder(arch + "Test.so", false));
    // Without a bundle above it, the image's own folder.
    EXPECT_EQ(root + "loose/", Platform::FindBundleFolder(root + "loose/lib.so", true));
    EXPECT_EQ(root + "loose/", Platform::FindBundleFolder(root + "loose/lib.so", false));
    EXPECT_EQ("", Platform::FindBundleFolder("", true));

    ::rmdir(arch.c_str());
    ::rmdir((bundle + "Contents").c_str());
    ::rmdir(bundle.c_str());
    ::rmdir((root + "loose").c_str());
    ::rmdir(root.c_str());
}

TEST(Bundle, ImagePathOfThisCodeIsTheRunningExecutable)
{
    // A static object lies in the image that defines it, so its address identifies this
    // executable.
    static const int s_anchor = 0;
    std::string image = Platform::GetImagePath(&s_anchor);
    char exe[4096];
    // readlink adds no terminating zero; the string below is built from the returned length, after
    // the check that the call did not fail with -1.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(exe, static_cast<size_t>(n)), image);
    // The test executable sits in no bundle: its own folder answers.
    EXPECT_EQ(image.substr(0, image.rfind('/') + 1), Platform::GetBundleFolder(true));
}
