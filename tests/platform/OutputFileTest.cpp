#include "platform/OutputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Every fsync of this test program passes here, so that a test can see what
// had been written and what the target held when it came.
namespace {
struct Synced {
    off_t m_nSize;
    std::string m_targetText;
};
std::vector<Synced> g_vSynced;
std::string g_syncWatched;
} // namespace

extern "C" int fsync(int fd)
{
    if (!g_syncWatched.empty()) {
        struct stat info;
        std::ifstream target(g_syncWatched, std::ios::binary);
        g_vSynced.push_back({::fstat(fd, &info) == 0 ? info.st_size : -1,
                             std::string(std::istreambuf_iterator<char>(target), std::istreambuf_iterator<char>())});
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/output-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    static void WriteText(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static mode_t ModeOf(const fs::path& path)
    {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // The text written through an output opened at the path; false with the
    // reason, and its number in nError.
    static bool Put(const std::string& path, const std::string& text, std::string& error, int& nError,
                    Platform::OutputFile::Placing placing = Platform::OutputFile::Placing::kReplace)
    {
        Platform::OutputFile output;
        const bool bDone = output.Open(path, error, placing) && output.Write(text.data(), text.size()) &&
                           output.Commit(error);
        nError = output.GetErrorNumber();
        return bDone;
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_folder;
};

// The umask of the test, set for a new file's mode to be known and given
// back after.
class UmaskSet {
public:
    explicit UmaskSet(mode_t uMask) : m_uPrevious(::umask(uMask)) {}
    ~UmaskSet() { ::umask(m_uPrevious); }

private:
    mode_t m_uPrevious;
};

// What is no file, fifo or character device is refused before anything is
// made, and so is a chain of links that never ends.
TEST_F(OutputFileTest, WhatCannotTakeAnOutputIsRefusedAndLeftAsItWas)
{
    fs::create_directory(m_folder / "folder");
    const int iSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(iSocket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (m_folder / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(iSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("loop-b", m_folder / "loop-a");
    fs::create_symlink("loop-a", m_folder / "loop-b");
    const struct {
        const char* m_pName;
        const char* m_pReason;
    } cases[] = {
        {"folder", "Is a directory"},
        {"socket", "it is neither a file, a fifo nor a character device"},
        {"loop-a", "Too many levels of symbolic links"},
        {"missing/out", "No such file or directory"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_pName);
        Platform::OutputFile output;
        std::string error;
        EXPECT_FALSE(output.Open((m_folder / test.m_pName).string(), error));
        EXPECT_EQ(error, test.m_pReason);
    }
    close(iSocket);
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"folder", "socket", "loop-a", "loop-b"}));
}

// A reader that goes away in the middle fails the commit: the process goes
// on, and no pipe signal is left for it.
TEST_F(OutputFileTest, AStreamWhoseReaderLeavesFailsWithoutEndingTheProcess)
{
    const fs::path fifo = m_folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int iReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(iReader, 0);
    Platform::OutputFile output;
    std::string error;
    ASSERT_TRUE(output.Open(fifo.string(), error)) << error;
    ASSERT_TRUE(output.IsStream());
    const std::vector<char> vBytes(1 << 20, 'x');
    ASSERT_TRUE(output.Write(vBytes.data(), vBytes.size()));
    close(iReader);
    EXPECT_FALSE(output.Commit(error));
    EXPECT_EQ(error, "Broken pipe");
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
}

// A replaced file keeps its mode, private ones too; one its user may not
// write is refused and kept (by its mode, which binds root too); a new one
// gets the usual mode less the umask. No temporary file is left.
TEST_F(OutputFileTest, AReplacedFileKeepsItsModeAndOneItsUserMayNotWriteIsKept)
{
    const UmaskSet mask(027);
    const struct {
        const char* m_pName;
        mode_t m_uMode; // 0: no file there before
        bool m_bWritten;
        mode_t m_uModeAfter;
    } cases[] = {
        {"private", 0600, true, 0600},      {"group", 0640, true, 0640}, {"open", 0666, true, 0666},
        {"read-only", 0444, false, 0444},   {"owner-read", 0400, false, 0400},
        {"new", 0, true, 0640},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_pName);
        const fs::path path = m_folder / test.m_pName;
        if (test.m_uMode != 0) {
            WriteText(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), test.m_uMode), 0);
        }
        std::string error;
        int nError = 0;
        EXPECT_EQ(Put(path.string(), "new", error, nError), test.m_bWritten) << error;
        EXPECT_EQ(ReadText(path), test.m_bWritten ? "new" : "old");
        EXPECT_EQ(ModeOf(path), test.m_uModeAfter);
        if (!test.m_bWritten) {
            EXPECT_EQ(nError, EACCES);
            EXPECT_EQ(error, "Permission denied");
        }
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"private", "group", "open", "read-only", "owner-read", "new"}));

    std::string error;
    int nError = 0;
    EXPECT_FALSE(Put("", "new", error, nError));
    EXPECT_EQ(error, "no file name was given");
}

// The content reaches the disk before the rename puts it in place: a crash
// between the two never leaves the name over an empty file.
TEST_F(OutputFileTest, TheContentIsFlushedBeforeTheRename)
{
    const fs::path path = m_folder / "out";
    WriteText(path, "old");
    g_vSynced.clear();
    g_syncWatched = path.string();
    std::string error;
    int nError = 0;
    const bool bDone = Put(path.string(), "the new content", error, nError);
    g_syncWatched.clear();
    EXPECT_TRUE(bDone) << error;
    ASSERT_EQ(g_vSynced.size(), 1u);
    EXPECT_EQ(g_vSynced[0].m_nSize, off_t(15));
    EXPECT_EQ(g_vSynced[0].m_targetText, "old");
    EXPECT_EQ(ReadText(path), "the new content");
}

// A name of one of the process's own descriptors is that descriptor: a
// pipe gets the whole output (more than it holds at once, so the reader
// must keep up), a file opened for appending is appended to, one opened
// at an offset is written there, and neither file is replaced.
TEST_F(OutputFileTest, ADescriptorsNameIsWrittenThroughTheDescriptorItself)
{
    std::string bytes(1 << 20, '\0');
    for (size_t u = 0; u < bytes.size(); ++u)
        bytes[u] = char('a' + u % 23);
    const auto names = [](int fd) {
        const std::string n = std::to_string(fd);
        return std::vector<std::string>{"/dev/fd/" + n, "/proc/self/fd/" + n,
                                        "/proc/" + std::to_string(::getpid()) + "/fd/" + n};
    };
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    for (const std::string& name : names(pipeEnds[1])) {
        SCOPED_TRACE(name);
        std::string got;
        std::thread reader([&got, fd = pipeEnds[0]] {
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                got.append(buffer, size_t(n));
                if (got.size() == (1u << 20))
                    return;
            }
        });
        std::string error;
        int nError = 0;
        EXPECT_TRUE(Put(name, bytes, error, nError)) << error;
        reader.join();
        EXPECT_TRUE(got == bytes);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    const fs::path log = m_folder / "log";
    const struct {
        const char* m_pName;
        const char* m_pFolder;
        int m_nFlags;
        off_t m_nOffset;
        const char* m_pAfter;
    } files[] = {
        {"appended", "/dev/fd/", O_WRONLY | O_APPEND, 0, "earlier line\nnew"},
        {"at its offset", "/proc/self/fd/", O_WRONLY, 3, "earnewr line\n"},
    };
    for (const auto& test : files) {
        SCOPED_TRACE(test.m_pName);
        WriteText(log, "earlier line\n");
        struct stat before;
        ASSERT_EQ(::stat(log.c_str(), &before), 0);
        const int fd = ::open(log.c_str(), test.m_nFlags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::lseek(fd, test.m_nOffset, SEEK_SET), test.m_nOffset);
        Platform::OutputFile output;
        std::string error;
        ASSERT_TRUE(output.Open(test.m_pFolder + std::to_string(fd), error)) << error;
        EXPECT_TRUE(output.IsStream());
        EXPECT_TRUE(output.Write("new", 3));
        EXPECT_TRUE(output.Commit(error)) << error;
        ::close(fd);
        EXPECT_EQ(ReadText(log), test.m_pAfter);
        struct stat after;
        ASSERT_EQ(::stat(log.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"log"}));

    // A descriptor not open is refused.
    std::string error;
    int nError = 0;
    EXPECT_FALSE(Put("/dev/fd/999", "new", error, nError));
    EXPECT_EQ(nError, EBADF);
}

// A new name is taken only while nothing stands there: a link or a file at
// it, planted before the open or between the open and the commit, is never
// written through nor replaced; the temporary file goes.
TEST_F(OutputFileTest, ANewNameIsNeverTakenOverAnythingPlantedAtIt)
{
    const fs::path user = m_folder / "user-file";
    const fs::path name = m_folder / "fresh.wav";
    const struct {
        const char* m_pPlanted;
        bool m_bBeforeOpen;
    } cases[] = {
        {"link to a user's file", true},   {"link to no file", true},   {"hard link", true},
        {"link to a user's file", false},  {"link to no file", false},  {"hard link", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.m_pPlanted) + (test.m_bBeforeOpen ? " before the open" : " before the commit"));
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        WriteText(user, "the user's");
        const auto plant = [&] {
            if (std::string(test.m_pPlanted) == "hard link")
                fs::create_hard_link(user, name);
            else
                fs::create_symlink(std::string(test.m_pPlanted) == "link to no file" ? "nowhere" : "user-file", name);
        };
        if (test.m_bBeforeOpen)
            plant();
        Platform::OutputFile output;
        std::string error;
        const bool bOpened = output.Open(name.string(), error, Platform::OutputFile::Placing::kNewName);
        EXPECT_EQ(bOpened, !test.m_bBeforeOpen);
        if (bOpened) {
            plant();
            EXPECT_TRUE(output.Write("new", 3));
            EXPECT_FALSE(output.Commit(error));
        }
        EXPECT_EQ(output.GetErrorNumber(), EEXIST);
        EXPECT_EQ(error, "File exists");
        EXPECT_EQ(ReadText(user), "the user's");
        EXPECT_FALSE(fs::exists(m_folder / "nowhere"));
        const std::set<std::string> expected{"user-file", "fresh.wav"};
        EXPECT_EQ(Names(), expected);
    }

    // A free name is taken, with the mode of a new file.
    fs::remove(name);
    const UmaskSet mask(022);
    std::string error;
    int nError = 0;
    EXPECT_TRUE(Put(name.string(), "new", error, nError, Platform::OutputFile::Placing::kNewName)) << error;
    EXPECT_EQ(ReadText(name), "new");
    EXPECT_EQ(ModeOf(name), mode_t(0644));
}

} // namespace
