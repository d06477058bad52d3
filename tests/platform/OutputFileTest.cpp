#include "platform/OutputFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

    fs::path m_folder;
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

} // namespace
