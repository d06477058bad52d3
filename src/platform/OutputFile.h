#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// The one way a file a user names is written: whole or not at all, never
// over something that is not a file, and never waiting on a fifo.
namespace Platform {

// [any] One output. Open makes it ready: through symbolic links the file
// the last link names is written (the links stay), also one not there yet.
// A regular file, or none, is written to a temporary file of a fresh name
// made beside it and renamed over it at Commit. A fifo or a character
// device (/dev/null, a reader's pipe) stays as it is and takes the content
// as a stream at Commit; a fifo that nothing reads is refused rather than
// waited on, and so is anything else (a folder, a block device, a socket).
// Until Commit the content is kept aside, so an output dropped without one
// leaves the name as it was.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with the reason in error; nothing is made then.
    bool Open(const std::string& path, std::string& error);
    // Where the content goes until Commit: a seekable file, which stays the
    // output's (a writer given it must not close it).
    int GetFd() const { return m_fd; }
    // The bytes at the descriptor's offset; false when not all were written.
    bool Write(const void* pData, size_t uCount);
    // A fifo or a character device, written in place.
    bool IsStream() const { return m_stream >= 0; }
    // The name given to Open.
    const std::string& GetPath() const { return m_path; }
    // Puts the content in place; false with the reason in error. A stream
    // that stops taking it for kStreamPatienceMs is given up.
    bool Commit(std::string& error);

    static const int kStreamPatienceMs = 10000;

private:
    bool CopyToStream(std::string& error);
    void Discard();

    std::string m_path;
    std::string m_target;
    std::string m_temporary; // empty for a stream
    int m_fd = -1;
    int m_stream = -1;
};

// [any] The outputs of one run put in place together: the streams first,
// since what went into one cannot be taken back, then the renames, which
// hardly fail once each temporary file stands beside its target. Stops at
// the first that fails, with its name as opened and the reason in error
// ("out.wav: Broken pipe"); null entries are skipped.
bool CommitAll(std::initializer_list<OutputFile*> outputs, std::string& error);

} // namespace Platform
