#include "presets/ReplaceFile.h"

#include "base/Exception.h"
#include "platform/OutputFile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace Preset {

namespace {

[[noreturn]] void Fail(const FilePath& path, int nError)
{
    HV_THROW(Util::Exception::FileIO(String("Can't write file: %1").Arg(path.ToString()), nError));
}

// A refusal without a number of its own (a socket at the name) is an I/O
// error to the caller.
int NumberOf(const Platform::OutputFile& output)
{
    return output.GetErrorNumber() != 0 ? output.GetErrorNumber() : EIO;
}

} // namespace

void ReplaceFile(const FilePath& path, const std::function<bool(std::FILE*)>& writer,
                 Platform::OutputFile::Placing placing)
{
    Platform::OutputFile output;
    std::string error;
    if (!output.Open(path.ToString().CString(), error, placing))
        Fail(path, NumberOf(output));
    // A stream of its own on the output's descriptor, which stays the output's.
    const int fd = ::fcntl(output.GetFd(), F_DUPFD_CLOEXEC, 0);
    std::FILE* pFile = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (pFile == nullptr) {
        const int nError = errno;
        if (fd >= 0)
            ::close(fd);
        Fail(path, nError);
    }
    bool bOk = false;
    try {
        bOk = writer(pFile);
    } catch (...) {
        std::fclose(pFile);
        throw;
    }
    errno = 0;
    bOk = std::fflush(pFile) == 0 && !std::ferror(pFile) && bOk;
    int nError = errno != 0 ? errno : EIO;
    if (std::fclose(pFile) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (!bOk)
        Fail(path, nError);
    if (!output.Commit(error))
        Fail(path, NumberOf(output));
}

void ReplaceFile(const FilePath& path, const void* pData, size_t uCount)
{
    ReplaceFile(path, [pData, uCount](std::FILE* pFile) {
        return uCount == 0 || std::fwrite(pData, 1, uCount, pFile) == uCount;
    });
}

} // namespace Preset
