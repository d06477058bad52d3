/*
 * The tests use Util::File on real files in a scratch folder and compare the outcome with the
 * file's contents or with the FileIO that was thrown. CatchFileIO turns a throwing call into a
 * value and ExpectError checks its fields, so most failure cases take one statement. A File starts
 * closed, is opened with flag bits and is closed by Close, Remove or its destructor. The order
 * matters in many tests, because written data may sit in a buffer until the file is closed.
 */
#include "base/File.h"

#include "FileTestScratch.h"
#include "../support/TestFifo.h"
#include "base/Exception.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Util::File;
using Util::Exception::FileIO;

namespace {

// Runs the call and hands back the FileIO it threw; fails the test if none.
template <typename F>
FileIO CatchFileIO(F call)
{
    // Only FileIO is caught. An exception of another type passes through and fails the test by
    // itself.
    try {
        call();
    } catch (const FileIO& e) {
        return e;
    }
    ADD_FAILURE() << "no Util::Exception::FileIO thrown";
    // The caller still needs a value to go on with, so it gets one that will not match a real
    // error.
    return FileIO("(none)", -1);
}

// Also expects code 0 and the source file, which together show that the throw site was recorded.
// The error number is 0 where the class refused by itself and an errno where a system call failed.
void ExpectError(const FileIO& e, const char* pMessage, int32_t nKind, int32_t nErrno)
{
    EXPECT_STREQ(pMessage, e.GetMessage().CString());
    EXPECT_EQ(nKind, e.GetKind());
    EXPECT_EQ(nErrno, e.GetErrorNumber());
    EXPECT_EQ(0, e.GetCode());
    EXPECT_STREQ("base/File.cpp", e.GetSourceFile().CString());
}

} // namespace

TEST(File, OpenModeTable)
{
    struct Case {
        uint32_t uFlags;
        const char* pMode;
    };
    // How the bits combine can be read off the rows: adding 0x20 turns 0x06 from "r+b" into "w+b"
    // and also wins over appending in 0x36, while 0x16 without it appends. Adding 0x40 changes the
    // "b" to a "t", and no flags at all mean reading.
    const Case cases[] = {
        {0x00, "rb"}, {0x02, "rb"},  {0x03, "rb"},  {0x04, "wb"},  {0x24, "wb"},  {0x64, "wt"},  {0x06, "r+b"},
        {0x26, "w+b"}, {0x08, "w+b"}, {0x36, "w+b"}, {0x10, "ab"}, {0x12, "a+b"}, {0x16, "a+b"}, {0x42, "rt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uFlags);
        EXPECT_STREQ(c.pMode, File::GetOpenMode(c.uFlags));
    }
}

TEST(File, OpenModesActOnTheFile)
{
    ScratchFolder dir;
    std::string path = dir / "f.bin";
    struct Case {
        uint32_t uFlags;
        const char* pWrite;
        const char* pAfter;  // contents after writing into "12345"
    };
    // Writing two bytes into five tells the modes apart: truncating leaves 2 bytes, writing in
    // place leaves 5 and appending leaves 7.
    const Case cases[] = {
        {0x04, "ab", "ab"},         // emptied
        {0x06, "ab", "ab345"},      // in place
        {0x26, "ab", "ab"},         // read + truncate: emptied
        {0x16, "ab", "12345ab"},    // read + append
        {0x10, "ab", "12345ab"},    // append
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uFlags);
        // The contents are restored for every case, since the one before has changed them.
        WriteTextFile(path, "12345");
        {
            // The inner scope closes the file, so the bytes are on disk before they are compared.
            File file(FilePath(String(path.c_str())));
            file.Open(c.uFlags);
            file.Write(c.pWrite, static_cast<uint32_t>(std::strlen(c.pWrite)));
        }
        EXPECT_EQ(c.pAfter, ReadTextFile(path));
    }
}

TEST(File, OpenFailureCarriesPathKindAndErrno)
{
    ScratchFolder dir;
    std::string path = dir / "missing.txt";
    File file(FilePath(String(path.c_str())));
    FileIO e = CatchFileIO([&] { file.Open(File::kOpenRead); });
    ExpectError(e, "Error opening file", FileIO::kOpenError, ENOENT);
    EXPECT_TRUE(e.GetFilePath() == FilePath(String(path.c_str())));
    std::string description = e.GetDescription().CString();
    // The description repeats the full path below the class name, so the file can be identified
    // from the text alone.
    EXPECT_NE(std::string::npos, description.find("\nFileIO:\n" + path + ": Open error"));
    // Still closed: reads refuse.
    ExpectError(CatchFileIO([&] {
                    char c;
                    file.Read(&c, 1);
                }),
                "Attempt to read 1 bytes when not open", FileIO::kReadError, 0);
}

// A FIFO, a folder and a device without end all exist, yet opening them to read reports ENOENT as
// if they were missing.
TEST(File, ReadingRefusesWhatIsNoRegularFileAtOnceAsMissing)
{
    ScratchFolder dir;
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang here.
    TestFifo fifo(dir / "fifo");
    const std::string folder = dir / "folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const std::string& path : {fifo.GetPath(), folder, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        File file(FilePath(String(path.c_str())));
        const FileIO e = CatchFileIO([&] { file.Open(File::kOpenRead); });
        EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
        ExpectError(e, "Error opening file", FileIO::kOpenError, ENOENT);
        // The lower-level function reports the refusal through a negative result and does not
        // throw.
        EXPECT_LT(File::OpenRegularForReading(path.c_str()), 0);
    }
    // A regular file reads as before, through a link too.
    WriteTextFile(dir / "plain.txt", "abc");
    // Only the target of a link has to be a regular file, not the link itself.
    ASSERT_EQ(symlink((dir / "plain.txt").c_str(), (dir / "link.txt").c_str()), 0);
    File file(FilePath(String((dir / "link.txt").c_str())));
    file.Open(File::kOpenRead);
    const std::vector<unsigned char> bytes = file.ReadRemaining(3);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
}

TEST(File, TransfersOnAClosedFile)
{
    File file(FilePath("/tmp/never-opened"));
    char buffer[16] = {0};
    // Nothing to move: no error even when closed.
    file.Read(buffer, 0);
    // A null buffer counts as nothing to move, even with a count of 10.
    file.Read(nullptr, 10);
    file.Write(buffer, 0);
    file.Write(nullptr, 10);
    ExpectError(CatchFileIO([&] { file.Read(buffer, 10); }), "Attempt to read 10 bytes when not open",
                FileIO::kReadError, 0);
    ExpectError(CatchFileIO([&] { file.Write(buffer, 10); }), "Attempt to write 10 bytes when not open",
                FileIO::kWriteError, 0);
    // 5000000000 does not fit into 32 bits, so a narrowed position would show up as a different
    // number in the message.
    ExpectError(CatchFileIO([&] { file.Seek(5000000000ull); }), "Attempt to seek to 5000000000 when not open",
                FileIO::kUnexpectedError, 0);
    // The queries mark their result as invalid instead of throwing, whereas ReadRemaining has no
    // such way out and throws.
    EXPECT_FALSE(file.GetPosition().m_bValid);
    EXPECT_FALSE(file.GetRemaining().m_bValid);
    EXPECT_FALSE(file.IsEOF());
    ExpectError(CatchFileIO([&] { file.ReadRemaining(16); }), "Could not get the number of bytes remaining",
                FileIO::kReadError, 0);
}

TEST(File, ShortReadKeepsTheBytesAndSetsEOF)
{
    ScratchFolder dir;
    std::string path = dir / "four.bin";
    // Binary and text mode must behave alike, so the same checks run for both.
    for (uint32_t uFlags : {0x02u, 0x42u}) {
        SCOPED_TRACE(uFlags);
        WriteTextFile(path, "abcd");
        File file(FilePath(String(path.c_str())));
        file.Open(uFlags);
        char buffer[10] = {0};
        FileIO e = CatchFileIO([&] { file.Read(buffer, 10); });
        EXPECT_STREQ("Attempt to read 10 bytes, only read 4 bytes", e.GetMessage().CString());
        EXPECT_EQ(FileIO::kReadError, e.GetKind());
        // The bytes that could be read stay in the buffer although the call throws, and the
        // position moves past them to 4.
        EXPECT_EQ(0, std::memcmp(buffer, "abcd", 4));
        EXPECT_TRUE(file.IsEOF());
        EXPECT_EQ(4u, file.GetPosition().m_val);
    }
}

TEST(File, SizePositionAndRemaining)
{
    ScratchFolder dir;
    std::string path = dir / "five.bin";
    // Without an open file the size is asked for by path, so a missing file gives an invalid
    // value, which is not the same as a size of 0.
    EXPECT_FALSE(File(FilePath(String(path.c_str()))).GetSize().m_bValid);  // missing
    EXPECT_FALSE(File(FilePath()).GetSize().m_bValid);                       // empty path

    WriteTextFile(path, "12345");
    File file(FilePath(String(path.c_str())));
    EXPECT_EQ(checked_value<unsigned long long>(5), file.GetSize());  // closed: stat
    file.Open(File::kOpenRead);
    EXPECT_EQ(checked_value<unsigned long long>(5), file.GetSize());  // open: fstat
    EXPECT_EQ(checked_value<unsigned long long>(0), file.GetPosition());

    // From position 2 of 5 there are 3 bytes left. Asking for the remainder must not move the
    // position, since the read that follows still gets "345".
    file.Seek(2);
    EXPECT_EQ(checked_value<unsigned long long>(3), file.GetRemaining());
    std::vector<unsigned char> rest = file.ReadRemaining(3);
    EXPECT_EQ(std::string("345"), std::string(rest.begin(), rest.end()));

    file.Seek(100);  // past the end is allowed
    EXPECT_EQ(checked_value<unsigned long long>(100), file.GetPosition());
    // The position of 100 lies beyond the size of 5, and the remainder is held at 0 instead of
    // wrapping below zero.
    EXPECT_EQ(checked_value<unsigned long long>(0), file.GetRemaining());
    EXPECT_TRUE(file.ReadRemaining(0).empty());
    EXPECT_FALSE(file.IsEOF());  // nothing was read
}

// What remains is measured in 64 bits and refused above the bound before any
// byte is read or any buffer made; a file past 4 GiB (sparse, when the file
// system allows it) is neither cut to its low 32 bits nor read whole.
TEST(File, ReadRemainingRefusesMoreThanItsBoundBeforeReading)
{
    ScratchFolder dir;
    const std::string small = dir / "five.bin";
    WriteTextFile(small, "12345");
    struct Case {
        // Path, start position and bound go into the call; of the two texts below exactly one is
        // set for each case.
        std::string path;
        uint64_t uPosition;
        uint32_t uMax;
        const char* pRead; // null: refused
        const char* pError;
    };
    // The bound is inclusive: 5 remaining bytes pass with a limit of 5 and fail with a limit of 4.
    // Only what lies after the position counts, so a limit of 3 is enough from position 2.
    std::vector<Case> cases = {
        {small, 0, 5, "12345", nullptr},
        {small, 2, 3, "345", nullptr},
        {small, 0, 4, nullptr, "File too large to read: 5 bytes remaining, at most 4 allowed"},
    };
    const std::string large = dir / "large.bin";
    // 2^32 + 16 is 4294967312. Cut to 32 bits it would be 16, and the file would wrongly seem
    // small enough to read.
    const uint64_t uLarge = (uint64_t(1) << 32) + 16;
    const int fd = open(large.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate sets the length without writing the bytes between, and pwrite puts ten known
    // digits at the very end. Either may fail on some file systems, and the large cases are then
    // left out.
    const bool bSparse =
        ftruncate(fd, off_t(uLarge)) == 0 && pwrite(fd, "0123456789", 10, off_t(uLarge - 10)) == 10;
    close(fd);
    if (bSparse) {
        // Even the largest 32-bit bound is 17 below the file's size, so this read must be refused.
        cases.push_back({large, 0, 0xFFFFFFFFu, nullptr,
                         "File too large to read: 4294967312 bytes remaining, at most 4294967295 allowed"});
        // The same file can be read near its end, because just ten bytes remain from there.
        cases.push_back({large, uLarge - 10, 10, "0123456789", nullptr});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " from " + std::to_string(c.uPosition));
        File file(FilePath(String(c.path.c_str())));
        file.Open(File::kOpenRead);
        file.Seek(c.uPosition);
        if (c.pRead) {
            const std::vector<unsigned char> bytes = file.ReadRemaining(c.uMax);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.pRead);
            continue;
        }
        ExpectError(CatchFileIO([&] { file.ReadRemaining(c.uMax); }), c.pError, FileIO::kReadError, 0);
        // An unchanged position shows that nothing was read before the refusal.
        EXPECT_EQ(checked_value<unsigned long long>(c.uPosition), file.GetPosition());
    }
}

TEST(File, CloseIsIdempotentAndAlwaysCloses)
{
    ScratchFolder dir;
    std::string path = dir / "c.txt";
    File file(FilePath(String(path.c_str())));
    file.Open(File::kOpenWrite);
    file.Write("x", 1);
    file.Close();
    // Closing a closed file does nothing and must not throw.
    file.Close();
    EXPECT_FALSE(file.GetPosition().m_bValid);
    EXPECT_EQ("x", ReadTextFile(path));

    // GTEST_SKIP leaves the test here, so the checks above still count on systems without this
    // device.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to make a close fail";
    File full(FilePath("/dev/full"));
    full.Open(File::kOpenWrite);
    // Four bytes fit into the buffer, so the write itself succeeds. The device reports a full disk
    // only when the buffer is flushed.
    full.Write("data", 4);  // buffered; the flush at close fails
    ExpectError(CatchFileIO([&] { full.Close(); }), "Close failed", FileIO::kCloseError, ENOSPC);
    EXPECT_FALSE(full.GetPosition().m_bValid);  // closed regardless
    // The failed close has already given up the handle, so closing again finds nothing to do and
    // does not repeat the error.
    full.Close();

    // The destructor swallows the same failure.
    EXPECT_NO_THROW({
        File doomed(FilePath("/dev/full"));
        doomed.Open(File::kOpenWrite);
        doomed.Write("data", 4);
    });
}

TEST(File, DestructionClosesAndFlushes)
{
    ScratchFolder dir;
    std::string path = dir / "d.txt";
    {
        // No Close is called; leaving the scope alone must write the buffered text.
        File file(FilePath(String(path.c_str())));
        file.Open(File::kOpenWrite);
        file.Write("kept", 4);
    }
    EXPECT_EQ("kept", ReadTextFile(path));
}

TEST(File, RemoveAndRename)
{
    ScratchFolder dir;
    std::string missing = dir / "missing";
    File absent(FilePath(String(missing.c_str())));
    // With false a missing file is no error, while true demands that there was something to
    // remove.
    absent.Remove(false);
    ExpectError(CatchFileIO([&] { absent.Remove(true); }), "Remove failed", FileIO::kRemoveError, ENOENT);

    std::string source = dir / "src.txt";
    std::string target = dir / "dst.txt";
    WriteTextFile(source, "new");
    WriteTextFile(target, "old");
    File file(FilePath(String(source.c_str())));
    // An existing target is replaced without a question.
    file.Rename(FilePath(String(target.c_str())));
    EXPECT_EQ("new", ReadTextFile(target));
    EXPECT_FALSE(file.Exists());  // the object keeps its own path
    // The object still points at the source path, which the first rename has emptied, so the
    // second fails with ENOENT.
    ExpectError(CatchFileIO([&] { file.Rename(FilePath(String(target.c_str()))); }), "Rename failed",
                FileIO::kRenameError, ENOENT);

    // Removing an open file closes it first.
    File open(FilePath(String(target.c_str())));
    open.Open(File::kOpenRead);
    open.Remove(true);
    EXPECT_FALSE(open.Exists());
    EXPECT_FALSE(open.GetPosition().m_bValid);
}

TEST(File, TimesAndPermissions)
{
    ScratchFolder dir;
    std::string path = dir / "t.txt";
    File file(FilePath(String(path.c_str())));
    // For a missing file these calls throw with errno 0, so the cause can't be read from the
    // exception. Exists and IsReadable below answer false instead.
    ExpectError(CatchFileIO([&] { file.GetTime(); }), "Error getting file time", FileIO::kUnexpectedError, 0);
    ExpectError(CatchFileIO([&] { file.SetTime(File::Times{1, 2}); }), "Error setting file time",
                FileIO::kUnexpectedError, 0);
    ExpectError(CatchFileIO([&] { file.SetPermissions(0644); }), "Error modifying file permissions",
                FileIO::kUnexpectedError, 0);
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.IsReadable());

    WriteTextFile(path, "t");
    // Different values for the two times would reveal a mix-up when they are read back.
    file.SetTime(File::Times{1000000000, 1234567890});
    File::Times times = file.GetTime();
    EXPECT_EQ(1000000000, times.accessTime);
    EXPECT_EQ(1234567890, times.modificationTime);

    // 0444 takes away the right to write but not to read, so the file still exists and is
    // readable.
    file.SetPermissions(0444);
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsReadable());
    if (::geteuid() != 0) {  // root may write anything
        EXPECT_FALSE(file.IsWritable());
    }
    file.SetPermissions(0644);
    EXPECT_TRUE(file.IsWritable());
}

TEST(File, DiscardMovesToTheTrashAndSaysWhetherItDid)
{
    ScratchFolder dir;
    // Points the user's data folder at the scratch folder, so the trash is made there and the real
    // one is left alone.
    ScopedEnv dataHome("XDG_DATA_HOME", dir.Path().c_str());
    // A missing file and an empty path are both answered with false and no exception.
    EXPECT_FALSE(File::Discard(String((dir / "missing").c_str())));
    EXPECT_FALSE(File::Discard(String()));
    std::string path = dir / "gone.txt";
    WriteTextFile(path, "bye");
    EXPECT_TRUE(File::Discard(String(path.c_str())));
    EXPECT_FALSE(File(FilePath(String(path.c_str()))).Exists());
    // The file keeps its name and contents in the trash, so it was moved and not deleted.
    EXPECT_EQ("bye", ReadTextFile(dir / "Trash/files/gone.txt"));
}
