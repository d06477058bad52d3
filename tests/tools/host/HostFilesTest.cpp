// The host's command line as a user runs it: files it cannot read, outputs
// that would replace its inputs, outputs that are no file, and the factory
// impulses of the bundle it runs, each run in a process and a home of its
// own.
#include "host/TemporaryHome.h"

#include "base/ConfigFile.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.IsReady());
        std::string sPattern = fs::temp_directory_path().string() + "/host-files-XXXXXX";
        ASSERT_NE(mkdtemp(sPattern.data()), nullptr);
        m_folder = sPattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The host with the arguments, run in the test's folder; its exit status,
    // and what it wrote to stderr in sErrors. A run that hangs is killed
    // (status 124) rather than holding the test.
    int Host(const std::string& sArguments, std::string& sErrors)
    {
        return HostInto(sArguments, ">/dev/null", sErrors);
    }

    // The host with the arguments and the shell's redirections or pipe that
    // follow them (its stdout goes where they say); as Host otherwise.
    int HostInto(const std::string& sArguments, const std::string& sRedirection, std::string& sErrors)
    {
        const fs::path errors = m_folder / ".errors";
        const std::string sCommand = "cd '" + m_folder.string() + "' && timeout -k 5 60 '" SCRALL_HOST "' " +
                                     sArguments + " 2>'" + errors.string() + "' " + sRedirection;
        const int iStatus = std::system(sCommand.c_str());
        std::ifstream file(errors);
        sErrors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        fs::remove(errors);
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus);
    }

    std::string BytesOf(const char* pName) const
    {
        std::ifstream file(m_folder / pName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Every file below the folder with its bytes; links as their targets'
    // names, so that a link replaced by a file shows.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder)) {
            // Lexically: relative() would follow the links it names.
            const std::string sName = entry.path().lexically_relative(m_folder).string();
            if (entry.is_symlink()) {
                files[sName] = "-> " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                files[sName].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            } else {
                files[sName] = entry.is_directory() ? "<folder>" : "<special>";
            }
        }
        return files;
    }

    Host::TemporaryHome m_home{"host-files-home"};
    fs::path m_folder;
};

TEST_F(HostFilesTest, FilesItCannotReadAndOutputsOverItsInputsAreRefusedWithEveryFileKept)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("tone other.wav --seconds 0.05", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("tone out.wav --seconds 0.02", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("state save state.bin", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("preset save preset.xml", sErrors), 0) << sErrors;
    fs::create_directory(m_folder / "folder");
    fs::create_directory(m_folder / "sub");
    fs::create_symlink("tone.wav", m_folder / "link.wav");
    fs::create_hard_link(m_folder / "tone.wav", m_folder / "hard.wav");
    // Links to a file not there yet: a write through one makes it.
    fs::create_symlink("target.wav", m_folder / "dangling.wav");
    fs::create_symlink("dangling.wav", m_folder / "chain.wav");
    fs::create_symlink("../target.wav", m_folder / "sub" / "up.wav");
    std::ofstream(m_folder / "events.txt") << "wait 0\n";
    std::ofstream(m_folder / "shoot-input.txt") << "screenshot link.wav\n";
    std::ofstream(m_folder / "shoot-events.txt") << "wait 0\nscreenshot ./shoot-events.txt\n";

    struct Case {
        const char* m_pArguments;
        const char* m_pMessage;
    };
    const Case cases[] = {
        {"render tone.wav new.wav --state folder", "can't read folder: Is a directory"},
        {"state load folder", "can't read folder: Is a directory"},
        {"state compare folder state.bin", "can't read folder: Is a directory"},
        {"state compare state.bin folder", "can't read folder: Is a directory"},
        {"preset save new.xml --state folder", "can't read folder: Is a directory"},
        {"state save new.bin --state folder", "can't read folder: Is a directory"},
        {"editor --headless --events folder", "can't read folder: Is a directory"},
        {"editor --headless --input folder", "can't read folder: Is a directory"},
        {"editor --headless --input tone.wav --screenshot tone.wav",
         "--screenshot tone.wav is the same file as --input tone.wav"},
        {"editor --headless --input link.wav --screenshot hard.wav",
         "--screenshot hard.wav is the same file as --input link.wav"},
        {"editor --headless --events events.txt --screenshot events.txt",
         "--screenshot events.txt is the same file as --events events.txt"},
        {"editor --headless --input tone.wav --events shoot-input.txt",
         "the screenshot link.wav is the same file as --input tone.wav"},
        {"editor --headless --events shoot-events.txt",
         "the screenshot ./shoot-events.txt is the same file as --events shoot-events.txt"},
        {"render folder new.wav", "can't read folder: Is a directory"},
        {"render tone.wav tone.wav", "the output tone.wav is the same file as the input tone.wav"},
        {"render tone.wav link.wav", "the output link.wav is the same file as the input tone.wav"},
        {"render link.wav hard.wav", "the output hard.wav is the same file as the input link.wav"},
        {"render tone.wav sub/../tone.wav", "is the same file as the input"},
        {"render tone.wav state.bin --state state.bin", "the output state.bin is the same file as --state"},
        {"render tone.wav preset.xml --preset preset.xml", "the output preset.xml is the same file as --preset"},
        {"render tone.wav out.wav --save-state tone.wav", "--save-state tone.wav is the same file as the input"},
        {"render tone.wav out.wav --save-state out.wav", "--save-state out.wav is the same file as the output"},
        {"render tone.wav new.wav --save-state ./new.wav", "--save-state ./new.wav is the same file as the output"},
        {"render tone.wav out.wav --state state.bin --save-state state.bin", "is the same file as --state"},
        {"render tone.wav out.wav --preset preset.xml --save-state preset.xml", "is the same file as --preset"},
        {"render tone.wav dangling.wav --save-state target.wav",
         "--save-state target.wav is the same file as the output dangling.wav"},
        {"render tone.wav target.wav --save-state dangling.wav",
         "--save-state dangling.wav is the same file as the output target.wav"},
        {"render tone.wav chain.wav --save-state sub/up.wav", "is the same file as the output chain.wav"},
        {"render tone.wav new.wav --save-state new.bin --state dangling.wav", "can't read dangling.wav"},
        // A run that cannot write one output writes none.
        {"render tone.wav missing/out.wav --save-state new.bin", "can't write missing/out.wav"},
        {"render tone.wav missing/out.wav --save-state state.bin", "can't write missing/out.wav"},
        {"render tone.wav out.wav --save-state missing/new.bin", "can't write missing/new.bin"},
        {"render tone.wav folder", "can't write folder: Is a directory"},
        {"render tone.wav out.wav --save-state other.wav", "other.wav is not a state file"},
        {"state save other.wav", "other.wav is not a state file"},
        {"state save preset.xml", "preset.xml is not a state file"},
        {"state save folder", "can't read folder: Is a directory"},
        {"state save state.bin --state state.bin", "the state file state.bin is the same file as --state"},
        {"preset save preset.xml --preset preset.xml", "the preset file preset.xml is the same file as --preset"},
        {"render tone.wav out.wav --set 'Output Gain=50'", "\"50\" is outside the range (parameter \"Output Gain\""},
        {"state save new.bin --set 'Output Gain=-inf'", "\"-inf\" is outside the range"},
        {"state save new.bin --set 'Delay Wet Gain=1 dB'", "is outside the range"},
    };
    const std::map<std::string, std::string> before = Snapshot();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_pArguments);
        EXPECT_EQ(Host(test.m_pArguments, sErrors), 1) << sErrors;
        EXPECT_NE(sErrors.find(test.m_pMessage), std::string::npos) << sErrors;
        EXPECT_TRUE(Snapshot() == before);
    }

    // What is no clash is written: a state over a state or an empty file,
    // and a value at the range's end as info shows it.
    std::ofstream(m_folder / "empty.bin").close();
    EXPECT_EQ(Host("state save state.bin --set 'Delay Wet Gain=-inf'", sErrors), 0) << sErrors;
    EXPECT_EQ(Host("state save empty.bin", sErrors), 0) << sErrors;
    EXPECT_EQ(Host("render tone.wav out.wav --set 'Delay Dry Gain=-inf dB' --save-state state.bin", sErrors), 0)
        << sErrors;
}

// What a program reading a fifo gets: opened before the host starts, so
// that the host finds a reader, and read until the host is done with it.
class FifoReader {
public:
    explicit FifoReader(const fs::path& fifo) : m_iFd(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~FifoReader()
    {
        if (m_thread.joinable())
            Finish();
    }
    bool IsOpen() const { return m_iFd >= 0; }
    std::string Finish()
    {
        m_bDone = true;
        m_thread.join();
        close(m_iFd);
        return m_sBytes;
    }

private:
    void Read()
    {
        char buffer[65536];
        for (;;) {
            const bool bDone = m_bDone;
            const ssize_t iCount = read(m_iFd, buffer, sizeof buffer);
            if (iCount > 0) {
                m_sBytes.append(buffer, size_t(iCount));
                continue;
            }
            if (bDone)
                return;
            pollfd ready{m_iFd, POLLIN, 0};
            poll(&ready, 1, 10);
            usleep(1000);
        }
    }

    int m_iFd;
    std::atomic<bool> m_bDone{false};
    std::string m_sBytes;
    std::thread m_thread{[this] { Read(); }};
};

// An output that is a fifo or a character device stays one: the host
// writes into it as a stream what it writes into a file, refuses a fifo
// that nothing reads without waiting on it, and leaves every file as it was.
TEST_F(HostFilesTest, OutputsThatAreNoFileAreWrittenAsStreamsAndNeverReplaced)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("render tone.wav rendered.wav", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("state save state.bin", sErrors), 0) << sErrors;
    // Each case has its own node, so that one replaced fails only its case.
    // The device is as /dev/null is, of the test's own, so that a fault
    // never replaces the system's; making one needs root.
    const auto make = [this](const std::string& sName) {
        const fs::path node = m_folder / sName;
        fs::remove(node);
        return sName == "null" ? mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                               : mkfifo(node.c_str(), 0600) == 0;
    };
    ASSERT_TRUE(make("read") && make("unread"));
    const bool bDevice = make("null");
    const auto bytesOf = [this](const char* pName) {
        std::ifstream file(m_folder / pName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string sPNG = "\x89PNG\r\n\x1a\n";

    struct Case {
        const char* m_pArguments;
        const char* m_pOutput;
        int m_iStatus;
        // What the reader gets (a file's bytes; none: a PNG), or the refusal.
        const char* m_pExpected;
    };
    const Case cases[] = {
        {"render tone.wav read", "read", 0, "rendered.wav"},
        {"state save read", "read", 0, "state.bin"},
        {"render tone.wav rendered.wav --save-state read", "read", 0, "state.bin"},
        {"editor --headless --seconds 0 --screenshot read", "read", 0, nullptr},
        {"render tone.wav unread", "unread", 1, "can't write unread: it is a fifo that nothing reads"},
        {"render tone.wav new.wav --save-state unread", "unread", 1, "can't write unread"},
        {"state save unread", "unread", 1, "can't write unread"},
        {"preset save unread", "unread", 1, "can't save the preset unread: it is not a file"},
        {"preset save read", "read", 1, "can't save the preset read: it is not a file"},
        {"editor --headless --seconds 0 --screenshot unread", "unread", 1, "can't write unread"},
        {"render tone.wav null", "null", 0, nullptr},
        {"state save null", "null", 0, nullptr},
        {"editor --headless --seconds 0 --screenshot null", "null", 0, nullptr},
        {"preset save null", "null", 1, "can't save the preset null: it is not a file"},
    };
    const std::map<std::string, std::string> before = Snapshot();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_pArguments);
        const fs::path output = m_folder / test.m_pOutput;
        if (std::string(test.m_pOutput) == "null" && !bDevice)
            continue;
        ASSERT_TRUE(make(test.m_pOutput));
        struct stat info;
        ASSERT_EQ(lstat(output.c_str(), &info), 0);
        const mode_t uType = info.st_mode & S_IFMT;
        const bool bRead = std::string(test.m_pOutput) == "read";
        std::unique_ptr<FifoReader> pReader(bRead ? new FifoReader(output) : nullptr);
        ASSERT_TRUE(!pReader || pReader->IsOpen());
        EXPECT_EQ(Host(test.m_pArguments, sErrors), test.m_iStatus) << sErrors;
        if (test.m_iStatus != 0) {
            EXPECT_NE(sErrors.find(test.m_pExpected), std::string::npos) << sErrors;
        }
        if (pReader) {
            const std::string sGot = pReader->Finish();
            if (test.m_iStatus != 0)
                EXPECT_EQ(sGot, "");
            else if (test.m_pExpected)
                EXPECT_TRUE(sGot == bytesOf(test.m_pExpected)) << sGot.size() << " bytes";
            else
                EXPECT_EQ(sGot.substr(0, sPNG.size()), sPNG);
        }
        ASSERT_EQ(lstat(output.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, uType);
        EXPECT_TRUE(Snapshot() == before);
    }
    if (!bDevice)
        std::printf("No character device could be made here: its cases were not run\n");
}

// The pictures are written through temporary files of their own: a file
// of the user's under a name a fixed choice would take, and a link there,
// are left as they were, and no temporary file is left.
TEST_F(HostFilesTest, APicturesTemporaryNameNeverTakesAUsersFile)
{
    std::ofstream(m_folder / "shot.png.part") << "mine";
    std::ofstream(m_folder / "victim.txt") << "kept";
    fs::create_symlink("victim.txt", m_folder / "event.png.part");
    std::ofstream(m_folder / "events.txt") << "screenshot event.png\n";
    std::string sErrors;
    ASSERT_EQ(Host("editor --headless --seconds 0 --events events.txt --screenshot shot.png", sErrors), 0) << sErrors;
    std::map<std::string, std::string> after = Snapshot();
    for (const char* pName : {"shot.png", "event.png"}) {
        SCOPED_TRACE(pName);
        EXPECT_EQ(after[pName].substr(0, 4), "\x89PNG");
        after.erase(pName);
    }
    const std::map<std::string, std::string> expected = {{"shot.png.part", "mine"},
                                                         {"victim.txt", "kept"},
                                                         {"event.png.part", "-> victim.txt"},
                                                         {"events.txt", "screenshot event.png\n"}};
    EXPECT_EQ(after, expected);
}

// What the host writes through a link is written where the link points:
// the link stays, and the file it names holds the new bytes.
TEST_F(HostFilesTest, OutputsThroughALinkAreWrittenWhereItPoints)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    fs::create_directory(m_folder / "kept");
    std::ofstream(m_folder / "kept" / "out.wav").close();
    std::ofstream(m_folder / "kept" / "state.bin").close();
    fs::create_symlink("kept/out.wav", m_folder / "out.wav");
    fs::create_symlink("kept/state.bin", m_folder / "state.bin");
    fs::create_symlink("kept/missing.bin", m_folder / "new.bin");

    ASSERT_EQ(Host("render tone.wav out.wav --save-state state.bin", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("state save new.bin", sErrors), 0) << sErrors;
    for (const char* pName : {"out.wav", "state.bin", "new.bin"}) {
        SCOPED_TRACE(pName);
        EXPECT_TRUE(fs::is_symlink(m_folder / pName));
        EXPECT_GT(fs::file_size(m_folder / pName), 0u);
    }
    EXPECT_EQ(fs::file_size(m_folder / "kept" / "out.wav"), fs::file_size(m_folder / "tone.wav"));
}

// Two builds' bundles run in turn in one home, the first then removed: the
// box modeler of the second still lists its factory impulses, what the user
// adds to the library goes to the user's folder, and no run stored a folder
// as the user's choice.
TEST_F(HostFilesTest, TheFactoryImpulsesFollowTheBundleThatRunsAndAreNeverTheUsersChoice)
{
    // The bundles' files are links: a copy of the folders, not of their bytes.
    const fs::path first = m_folder / "first" / "Scrall.bundle";
    const fs::path second = m_folder / "second" / "Scrall.bundle";
    const fs::path built = fs::path(SCRALL_BUNDLE).parent_path();
    for (const fs::path& bundle : {first, second}) {
        fs::create_directories(bundle);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(built)) {
            const fs::path copy = bundle / fs::relative(entry.path(), built);
            if (entry.is_directory())
                fs::create_directory(copy);
            else
                fs::create_symlink(entry.path(), copy);
        }
    }
    std::string sErrors;
    ASSERT_EQ(Host("state save a.bin --bundle '" + first.string() + "'", sErrors), 0) << sErrors;
    // Where the new link is made before it takes the old one's place, the
    // user's own files under the names it may try stay as they were.
    const fs::path impulses = fs::path(std::getenv("HOME")) / "Documents/Halvorn/Scrall 2/Impulses";
    std::ofstream(impulses / ".Factory-0") << "mine";
    fs::create_symlink("elsewhere", impulses / ".Factory-1");
    ASSERT_EQ(Host("state save b.bin --bundle '" + second.string() + "'", sErrors), 0) << sErrors;
    std::ifstream mine(impulses / ".Factory-0");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), std::istreambuf_iterator<char>()), "mine");
    EXPECT_EQ(fs::read_symlink(impulses / ".Factory-1"), "elsewhere");
    EXPECT_EQ(fs::canonical(impulses / "Factory"), fs::canonical(second / "Contents/Resources/Impulses/Factory"));
    fs::remove_all(first.parent_path());

    // The library as the plug-in's instance sees it in this home.
    Platform::Preferences::ResetSharedForTesting();
    {
        Util::ConfigFile preferences(String("com.halvorn.zododaduz.Scrall2"));
        EXPECT_EQ(preferences.GetString(String("ImpulseFolder"), String("<none>")), String("<none>"));
        DSP::BoxModelsLoader::BoxModelsLoader library(preferences);
        const std::vector<String> vCategories = library.GetCategoryNames();
        const auto factory = std::find(vCategories.begin(), vCategories.end(), String("Factory"));
        ASSERT_NE(factory, vCategories.end());
        const uint32_t uFactory = uint32_t(factory - vCategories.begin());
        ASSERT_FALSE(library.GetModelNames(uFactory).empty());
        const fs::path model(library.GetModelInfo(uFactory, 0).m_strFolder.CString());
        EXPECT_EQ(fs::canonical(model), fs::canonical(second / "Contents/Resources/Impulses/Factory"));
        // "Add to Lib" copies into the impulse folder's "Imported/": the
        // user's own, below the Documents folder.
        const std::string sFolder = library.GetImpulseFolder().CString();
        EXPECT_EQ(sFolder.rfind(std::string(std::getenv("HOME")) + "/Documents/Halvorn/Scrall 2/Impulses", 0), 0u)
            << sFolder;
    }
    Platform::Preferences::ResetSharedForTesting();
}

// Each output the host writes over a file keeps that file's mode, a
// private one too, and one its user may not write (by its mode, which binds
// root too) is refused and kept as it was.
TEST_F(HostFilesTest, AnOutputOverAFileKeepsItsModeAndAReadOnlyOneIsKept)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    std::ofstream(m_folder / "events.txt") << "screenshot event.png\n";
    const struct {
        const char* m_pArguments;
        const char* m_pOutput;
    } cases[] = {
        {"render tone.wav out.wav", "out.wav"},
        {"render tone.wav other.wav --save-state state.bin", "state.bin"},
        {"state save saved.bin", "saved.bin"},
        {"tone made.wav --seconds 0.05", "made.wav"},
        {"editor --headless --seconds 0 --screenshot shot.png", "shot.png"},
        {"editor --headless --seconds 0 --events events.txt", "event.png"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_pArguments);
        const fs::path output = m_folder / test.m_pOutput;
        ASSERT_EQ(Host(test.m_pArguments, sErrors), 0) << sErrors;
        for (const mode_t uMode : {mode_t(0600), mode_t(0640)}) {
            ASSERT_EQ(chmod(output.c_str(), uMode), 0);
            EXPECT_EQ(Host(test.m_pArguments, sErrors), 0) << sErrors;
            struct stat info;
            ASSERT_EQ(stat(output.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, uMode);
        }
        ASSERT_EQ(chmod(output.c_str(), 0444), 0);
        const std::map<std::string, std::string> before = Snapshot();
        EXPECT_EQ(Host(test.m_pArguments, sErrors), 1) << sErrors;
        EXPECT_NE(sErrors.find("can't write " + std::string(test.m_pOutput) + ": Permission denied"),
                  std::string::npos)
            << sErrors;
        EXPECT_TRUE(Snapshot() == before);
        struct stat info;
        ASSERT_EQ(stat(output.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode_t(0444));
    }
}

// An output named as one of the host's own descriptors is written through
// that descriptor: a file opened for appending keeps its earlier lines, a
// pipe gets the whole output, and the host's own messages go to stderr so
// that stdout holds only the output.
TEST_F(HostFilesTest, AnOutputThatIsTheHostsOwnStdoutGetsTheWholeOutputAndNothingElse)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("render tone.wav rendered.wav", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("state save state.bin", sErrors), 0) << sErrors;
    const std::string sEarlier = "an earlier line\n";
    const struct {
        const char* m_pArguments;
        const char* m_pRedirection;
        const char* m_pExpected; // the file whose bytes the output holds; none: a PNG
        const char* m_pSaid;     // on stderr
    } cases[] = {
        {"render tone.wav /dev/stdout", ">> got", "rendered.wav", "Wrote /dev/stdout"},
        {"render tone.wav /dev/stdout", "| cat >> got", "rendered.wav", "Wrote /dev/stdout"},
        {"tone /proc/self/fd/3 --seconds 0.05", "3>&1 | cat >> got", "tone.wav", ""},
        {"tone /dev/fd/1 --seconds 0.05", ">> got", "tone.wav", ""},
        {"state save /dev/stdout", ">> got", "state.bin", "Saved the state to /dev/stdout"},
        {"render tone.wav rendered2.wav --save-state /dev/stdout", "| cat >> got", "state.bin", "Wrote rendered2.wav"},
        {"editor --headless --seconds 0 --screenshot /dev/stdout", "| cat >> got", nullptr, "Wrote /dev/stdout"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.m_pArguments) + " " + test.m_pRedirection);
        std::ofstream(m_folder / "got", std::ios::binary | std::ios::trunc) << sEarlier;
        EXPECT_EQ(HostInto(test.m_pArguments, test.m_pRedirection, sErrors), 0) << sErrors;
        EXPECT_NE(sErrors.find(test.m_pSaid), std::string::npos) << sErrors;
        const std::string sGot = BytesOf("got");
        ASSERT_EQ(sGot.substr(0, sEarlier.size()), sEarlier);
        if (test.m_pExpected != nullptr)
            EXPECT_TRUE(sGot.substr(sEarlier.size()) == BytesOf(test.m_pExpected))
                << sGot.size() - sEarlier.size() << " bytes";
        else
            EXPECT_EQ(sGot.substr(sEarlier.size(), 4), "\x89PNG");
    }
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"tone.wav", "rendered.wav", "rendered2.wav", "state.bin", "got"}));
}

// An empty file name names no file: every option and argument that takes
// one refuses it with a message, and nothing is written.
TEST_F(HostFilesTest, AnEmptyFileNameIsRefused)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    const struct {
        const char* m_pArguments;
        const char* m_pMessage;
    } cases[] = {
        {"render tone.wav out.wav --save-state ''", "--save-state needs a file name"},
        {"render tone.wav out.wav --state ''", "--state needs a file name"},
        {"render tone.wav out.wav --preset ''", "--preset needs a file name"},
        {"render tone.wav out.wav --bundle ''", "--bundle needs a file name"},
        {"render tone.wav ''", "a file name may not be empty"},
        {"render '' out.wav", "a file name may not be empty"},
        {"state save ''", "a file name may not be empty"},
        {"tone ''", "a file name may not be empty"},
        {"editor --headless --screenshot ''", "--screenshot needs a file name"},
        {"editor --headless --events ''", "--events needs a file name"},
        {"editor --headless --input ''", "--input needs a file name"},
    };
    const std::map<std::string, std::string> before = Snapshot();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_pArguments);
        EXPECT_EQ(Host(test.m_pArguments, sErrors), 2) << sErrors;
        EXPECT_NE(sErrors.find(test.m_pMessage), std::string::npos) << sErrors;
        EXPECT_TRUE(Snapshot() == before);
    }
}

} // namespace

namespace {

TEST_F(HostFilesTest, TheUsageSaysWhichCommandsTakeABundle)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    const std::string sBundle = " --bundle '" SCRALL_BUNDLE "'";
    const struct {
        std::string m_sArguments;
        bool m_bTakesABundle;
    } cases[] = {
        {"render tone.wav out.wav", true},
        {"state save state.bin", true},
        {"tone other.wav --seconds 0.05", true},
        {"editor --headless --seconds 0", true},
        {"info '" SCRALL_BUNDLE "'", false},
        {"validate '" SCRALL_BUNDLE "' --check description", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_sArguments);
        const int iStatus = Host(test.m_sArguments + sBundle, sErrors);
        if (test.m_bTakesABundle)
            EXPECT_EQ(iStatus, 0) << sErrors;
        else
            EXPECT_EQ(iStatus, 2) << sErrors;
    }
    Host("", sErrors);
    EXPECT_NE(sErrors.find("Every command but info and validate takes --bundle DIR"), std::string::npos) << sErrors;
}

} // namespace
