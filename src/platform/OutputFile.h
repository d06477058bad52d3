#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// The one way the project writes a file: whole or not at all, never over
// something that is not a file, never through a name something else may
// have planted, and never waiting on a fifo.
namespace Platform {

// [any] One output. Open makes it ready: through symbolic links the file
// the last link names is written (the links stay), also one not there yet.
// A regular file, or none, is written to a temporary file made exclusively
// under a fresh name beside it, flushed to the disk and renamed over it at
// Commit. A replaced file keeps its mode; one its user may not write (by
// access, or by a mode without any write bit, which binds root too) is
// refused. A new file gets the mode Open is given, less the umask.
// A fifo or a character device stays as it is and takes the content as a
// stream at Commit; a fifo that nothing reads is refused rather than waited
// on, and so is anything else (a folder, a block device, a socket). A name
// of one of this process's descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) is that descriptor, written where it stands: appended to
// when opened for appending, a pipe or a socket as a stream, never replaced.
// Until Commit the content is kept aside, so an output dropped without one
// leaves the name as it was and its temporary file removed.
class OutputFile {
public:
    enum class Placing {
        kReplace, // the name's old file, if any, is replaced
        kNewName, // the name must be free: Commit fails with EEXIST when it was taken meanwhile
    };

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with the reason in error (and its number in GetErrorNumber);
    // nothing is made then. With kNewName the name is taken as it is, no
    // link followed, and a stream is no new file.
    bool Open(const std::string& path, std::string& error, Placing placing = Placing::kReplace,
              unsigned uNewMode = 0666);
    // Where the content goes until Commit: a seekable file, which stays the
    // output's (a writer given it must not close it).
    int GetFd() const { return m_fd; }
    // The bytes at the descriptor's offset; false when not all were written.
    bool Write(const void* pData, size_t uCount);
    // Written in place, so that what went in cannot be taken back: a fifo, a
    // character device or a descriptor of this process.
    bool IsStream() const { return m_stream >= 0; }
    // The name given to Open.
    const std::string& GetPath() const { return m_path; }
    // The file that holds the content until Commit renames it; empty for a
    // stream.
    const std::string& GetTemporaryPath() const { return m_temporary; }
    // Puts the content in place; false with the reason in error. A stream
    // that stops taking it for kStreamPatienceMs is given up.
    bool Commit(std::string& error);
    // The error number of the last failure (EACCES, EEXIST...), 0 when the
    // reason has none.
    int GetErrorNumber() const { return m_nError; }

    static const int kStreamPatienceMs = 10000;

private:
    bool Fail(int nError, std::string& error, const std::string& reason = std::string());
    bool OpenStream(int stream, std::string& error);
    bool OpenFile(const std::string& target, unsigned uNewMode, std::string& error);
    bool CopyToStream(std::string& error);
    bool AwaitRoom(std::string& error);
    bool PutInPlace(std::string& error);
    void Discard();

    std::string m_path;
    std::string m_target;
    std::string m_temporary; // empty for a stream
    Placing m_placing = Placing::kReplace;
    int m_fd = -1;
    int m_stream = -1;
    int m_nError = 0;
};

// [any] The outputs of one run put in place together: the streams first,
// since what went into one cannot be taken back, then the renames, which
// hardly fail once each temporary file stands beside its target. Stops at
// the first that fails, with its name as opened and the reason in error
// ("out.wav: Broken pipe"); null entries are skipped.
bool CommitAll(std::initializer_list<OutputFile*> outputs, std::string& error);

// [any] Renames from to to only while nothing stands at to; false with
// errno set (EEXIST when something does).
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace Platform
