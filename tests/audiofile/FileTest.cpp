#include "audiofile/File.h"

#include "audiofile/AudioFixtures.h"
#include "../support/TestFifo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using AudioFixtures::Bytes;
using AudioFixtures::Scratch;

namespace {

Bytes Counting(uint32_t uCount)
{
    Bytes bytes;
    for (uint32_t i = 0; i < uCount; ++i)
        bytes.U8(i);
    return bytes;
}

} // namespace

TEST(VeltrinFile, OpenModes)
{
    const struct {
        uint32_t uFlags;
        const char* pMode;
    } cases[] = {
        {0x00, "rb"}, {0x01, "rb"}, {0x21, "rt"},  {0x08, "ab"},  {0x02, "wb"},  {0x14, "a+b"},
        {0x0A, "ab"}, {0x03, "a+b"}, {0x09, "a+b"}, {0x04, "a+b"}, {0x11, "rb"}, {0x22, "wt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uFlags);
        EXPECT_STREQ(Veltrin::File::GetOpenMode(c.uFlags), c.pMode);
    }
}

TEST(VeltrinFile, ReadsTrackThePosition)
{
    Scratch scratch;
    const std::string sPath = scratch.Write("25.bin", Counting(25));
    bool bOpened = false;
    int32_t nError = -1;
    Veltrin::File file(FilePath(sPath.c_str()), &bOpened, Veltrin::File::kOpenRead, &nError);
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(file.GetSize(), 25u);
    EXPECT_EQ(file.GetPosition(), 0u);

    uint8_t bytes[10] = {};
    ASSERT_TRUE(file.Read(4, bytes, checked_value<unsigned long long>(), &nError));
    EXPECT_EQ(bytes[3], 3);
    // No position: the read goes on where the last one ended.
    ASSERT_TRUE(file.Read(2, bytes, checked_value<unsigned long long>(), &nError));
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.GetRemaining(), 19u);

    // 10 bytes at 20 of 25: a short read, the position at the end, an errno.
    nError = 0;
    EXPECT_FALSE(file.Read(10, bytes, checked_value<unsigned long long>(20), &nError));
    EXPECT_EQ(file.GetPosition(), 25u);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_NE(nError, 0);
    EXPECT_EQ(bytes[4], 24);
    // Seeking to where it stands, even at the end, needs no system call.
    EXPECT_TRUE(file.Seek(25));
    // Past the end the remaining count stays 0.
    EXPECT_TRUE(file.Seek(40));
    EXPECT_EQ(file.GetRemaining(), 0u);

    EXPECT_TRUE(file.Read(0, nullptr, checked_value<unsigned long long>(), &nError));
    EXPECT_FALSE(file.Read(1, nullptr, checked_value<unsigned long long>(), &nError));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_FALSE(file.Read(1, bytes, checked_value<unsigned long long>(), &nError));
    EXPECT_FALSE(file.Seek(0));
}

TEST(VeltrinFile, OpenFailuresAndCreation)
{
    Scratch scratch;
    bool bOpened = true;
    int32_t nError = 0;
    Veltrin::File missing(FilePath((scratch.Path() + "missing.bin").c_str()), &bOpened, 0x01, &nError);
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(nError, ENOENT);
    // A FIFO reads as missing, at once.
    {
        TestFifo fifo(scratch.Path() + "fifo.bin");
        nError = 0;
        Veltrin::File file(FilePath(fifo.GetPath().c_str()), &bOpened, 0x01, &nError);
        EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
        EXPECT_FALSE(bOpened);
        EXPECT_EQ(nError, ENOENT);
    }

    // An empty path fails without an error code.
    nError = 77;
    Veltrin::File empty(FilePath(), &bOpened, 0x01, &nError);
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(nError, 77);

    // "a+b" creates a missing file.
    const std::string sCreated = scratch.Path() + "created.tmp";
    {
        Veltrin::File created(FilePath(sCreated.c_str()), &bOpened, 0x14, &nError);
        EXPECT_TRUE(bOpened);
        EXPECT_EQ(created.GetSize(), 0u);
    }
    EXPECT_EQ(::access(sCreated.c_str(), F_OK), 0);
}

// An exclusive open makes a new file of the owner's only, and refuses a file
// or a link that is already there.
TEST(VeltrinFile, ExclusiveCreationRefusesWhatIsInTheWay)
{
    Scratch scratch;
    const uint32_t uFlags = 0x14 | Veltrin::File::kOpenExclusive;
    const std::string sNew = scratch.Path() + "new.tmp";
    bool bOpened = false;
    int32_t nError = 0;
    {
        Veltrin::File file(FilePath(sNew.c_str()), &bOpened, uFlags, &nError);
        ASSERT_TRUE(bOpened);
        struct stat info;
        ASSERT_EQ(::stat(sNew.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    Veltrin::File again(FilePath(sNew.c_str()), &bOpened, uFlags, &nError);
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(nError, EEXIST);

    const std::string sTarget = scratch.Write("target.bin", Counting(3));
    const std::string sLink = scratch.Path() + "link.tmp";
    ASSERT_EQ(::symlink(sTarget.c_str(), sLink.c_str()), 0);
    Veltrin::File link(FilePath(sLink.c_str()), &bOpened, uFlags, &nError);
    EXPECT_FALSE(bOpened);
    struct stat info;
    ASSERT_EQ(::stat(sTarget.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 3);
}
