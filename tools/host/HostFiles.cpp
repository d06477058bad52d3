/*
 * Opens and reads input files, tells whether two paths lead to one file, and wraps the opening and
 * committing of outputs with an error text. Failures come back as a false or -1 result with the
 * reason in the caller's string. CheckOutputs rests on IsSameFile, which follows links before it
 * compares, so a file reached by two names is still caught. It has to run before any output is
 * written, because its message says that nothing was.
 */
#include "host/HostFiles.h"

#include "platform/LinkTarget.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {

namespace {

std::string Reason(const std::string& sPath, int iError)
{
    return "can't read " + sPath + ": " + std::strerror(iError);
}

// The folder's real path followed by the last component: where a file of
// that name is or would be made.
std::string PlaceOf(const std::string& sPath)
{
    // "out/a.png" gives folder "out", "/a.png" gives "/" and a bare "a.png" gives ".". The folder
    // must exist for realpath; if it doesn't, the result is empty.
    const size_t uSlash = sPath.rfind('/');
    const std::string sFolder = uSlash == std::string::npos ? "." : uSlash == 0 ? "/" : sPath.substr(0, uSlash);
    const std::string sName = uSlash == std::string::npos ? sPath : sPath.substr(uSlash + 1);
    char real[PATH_MAX];
    if (realpath(sFolder.c_str(), real) == nullptr)
        return std::string();
    return std::string(real) + "/" + sName;
}

bool IsStandardOutput(const std::string& sPath)
{
    const std::string sTarget = sPath.empty() ? std::string() : Platform::FollowLinks(sPath);
    struct stat output, file;
    // Device and inode are compared, not names, so a redirected stdout is recognised under
    // whatever path leads to its file.
    return !sTarget.empty() && fstat(STDOUT_FILENO, &output) == 0 && stat(sTarget.c_str(), &file) == 0 &&
           output.st_dev == file.st_dev && output.st_ino == file.st_ino;
}

} // namespace

int OpenForReading(const std::string& sPath, std::string& error)
{
    const int iFd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (iFd < 0) {
        error = Reason(sPath, errno);
        return -1;
    }
    struct stat info;
    // Opening a directory read-only succeeds, so it is turned into EISDIR here instead of failing
    // at the first read.
    const int iError = fstat(iFd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (iError != 0) {
        error = Reason(sPath, iError);
        close(iFd);
        return -1;
    }
    return iFd;
}

// A file of exactly uMaxBytes is accepted. When a read fails or the limit is passed, vBytes keeps
// the part read so far; when the open fails it is untouched.
bool ReadWholeFile(const std::string& sPath, uint64_t uMaxBytes, std::vector<unsigned char>& vBytes,
                   std::string& error)
{
    const int iFd = OpenForReading(sPath, error);
    if (iFd < 0)
        return false;
    vBytes.clear();
    unsigned char buffer[65536];
    bool bOk = true;
    for (;;) {
        const ssize_t iCount = read(iFd, buffer, sizeof buffer);
        if (iCount < 0 && errno == EINTR)
            continue;
        if (iCount < 0) {
            error = Reason(sPath, errno);
            bOk = false;
            break;
        }
        if (iCount == 0)
            break;
        // The size held never exceeds uMaxBytes, so the subtraction can't wrap. With a limit of 10
        // and 8 bytes held, 2 more fit and 3 are refused.
        if (uint64_t(iCount) > uMaxBytes - vBytes.size()) {
            error = sPath + " is larger than " + std::to_string(uMaxBytes) + " bytes";
            bOk = false;
            break;
        }
        vBytes.insert(vBytes.end(), buffer, buffer + iCount);
    }
    close(iFd);
    return bOk;
}

bool IsSameFile(const std::string& sPath, const std::string& sOther)
{
    // A chain that cannot be followed is no file; writing it fails.
    const std::string sTarget = Platform::FollowLinks(sPath);
    const std::string sOtherTarget = Platform::FollowLinks(sOther);
    if (sTarget.empty() || sOtherTarget.empty())
        return false;
    struct stat a, b;
    const bool bA = stat(sTarget.c_str(), &a) == 0;
    const bool bB = stat(sOtherTarget.c_str(), &b) == 0;
    // Equal inodes also catch hard links, which following links can't.
    if (bA && bB)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (bA || bB)
        return false;
    // Neither exists yet, so the places where they would be made are compared: "out/../a.png" and
    // "a.png" match if out is a plain folder here.
    const std::string sPlace = PlaceOf(sTarget);
    return !sPlace.empty() && sPlace == PlaceOf(sOtherTarget);
}

bool NamesAFile(const std::string& sOption)
{
    for (const char* pOption :
         {"--state", "--preset", "--save-state", "--bundle", "--screenshot", "--events", "--input"})
        if (sOption == pOption)
            return true;
    return false;
}

bool CheckOutputs(const std::vector<NamedFile>& vInputs, const std::vector<NamedFile>& vOutputs, bool bOutputsApart,
                  std::string& error)
{
    // An empty path stands for no file and clashes with nothing.
    const auto clash = [&error](const NamedFile& output, const NamedFile& other) {
        if (output.m_sPath.empty() || other.m_sPath.empty() || !IsSameFile(output.m_sPath, other.m_sPath))
            return false;
        error = std::string(output.m_pRole) + " " + output.m_sPath + " is the same file as " + other.m_pRole + " " +
                other.m_sPath + "; nothing was written";
        return true;
    };
    for (auto pOutput = vOutputs.begin(); pOutput != vOutputs.end(); ++pOutput) {
        for (const NamedFile& input : vInputs)
            if (clash(*pOutput, input))
                return false;
        // Stopping at pOutput compares each pair of outputs once and never an output with itself.
        for (auto pOther = vOutputs.begin(); bOutputsApart && pOther != pOutput; ++pOther)
            if (clash(*pOutput, *pOther))
                return false;
    }
    return true;
}

void KeepMessagesOffOutputs(const std::vector<std::string>& vOutputs)
{
    for (const std::string& sPath : vOutputs) {
        if (IsStandardOutput(sPath)) {
            // The C library lets stdout be set: every printf of the run then
            // writes to stderr, and the output's own descriptor stays its.
            std::fflush(stdout);
            stdout = stderr;
            // One match is enough, as stdout is replaced for the whole process.
            return;
        }
    }
}

bool OpenOutput(Platform::OutputFile& file, const std::string& sPath, std::string& error)
{
    if (file.Open(sPath, error))
        return true;
    // The string holds the reason from Open and is reused for the full message.
    error = "can't write " + sPath + ": " + error;
    return false;
}

bool CommitOutputs(std::initializer_list<Platform::OutputFile*> files, std::string& error)
{
    if (Platform::CommitAll(files, error))
        return true;
    error = "can't write " + error;
    return false;
}

} // namespace Host
