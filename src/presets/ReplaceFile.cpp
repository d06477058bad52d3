#include "presets/ReplaceFile.h"

#include "base/Exception.h"
#include "platform/LinkTarget.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Preset {

namespace {

[[noreturn]] void Fail(const FilePath& path, int nError)
{
    HV_THROW(Util::Exception::FileIO(String("Can't write file: %1").Arg(path.ToString()), nError));
}

// The file a write to the path replaces: through a symbolic link (or a chain
// of them) the one it names, so that the link stays and its file changes; a
// link whose file is not there yet makes it, as a first write makes a file.
std::string ResolveTarget(const FilePath& path)
{
    const std::string sTarget = Platform::FollowLinks(path.ToString().CString());
    if (sTarget.empty())
        Fail(path, errno);
    return sTarget;
}

} // namespace

void ReplaceFile(const FilePath& path, const std::function<bool(std::FILE*)>& writer)
{
    const std::string target = ResolveTarget(path);

    // A replaced file keeps its mode. Replacing needs only the folder's
    // permission, but writing a file over is writing it: one its user may
    // not write stays as it is. Root may write any, so the mode counts too.
    struct stat existing;
    mode_t mode = 0644;
    if (::stat(target.c_str(), &existing) == 0) {
        if (::access(target.c_str(), W_OK) != 0)
            Fail(path, errno);
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            Fail(path, EACCES);
        mode = existing.st_mode & 07777;
    }

    // Short, so that it fits beside a name of any allowed length.
    const size_t uSlash = target.rfind('/');
    std::string temp = uSlash == std::string::npos ? std::string() : target.substr(0, uSlash + 1);
    temp += ".tmp-XXXXXX";

    int fd = mkstemp(&temp[0]);
    if (fd < 0)
        HV_THROW(Util::Exception::FileIO(String("Can't create a temporary file"), errno));
    // mkstemp makes the file private.
    fchmod(fd, mode);

    std::FILE* pFile = fdopen(fd, "w");
    if (!pFile) {
        int nError = errno;
        close(fd);
        unlink(temp.c_str());
        HV_THROW(Util::Exception::FileIO(String("Can't open the temporary file"), nError));
    }

    bool bOk = false;
    try {
        bOk = writer(pFile);
    } catch (...) {
        std::fclose(pFile);
        unlink(temp.c_str());
        throw;
    }
    bOk = std::fflush(pFile) == 0 && bOk && !std::ferror(pFile);
    int nError = errno;
    bOk = fsync(fileno(pFile)) == 0 && bOk;
    if (std::fclose(pFile) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (bOk && std::rename(temp.c_str(), target.c_str()) != 0) {
        bOk = false;
        nError = errno;
    }
    if (!bOk) {
        unlink(temp.c_str());
        Fail(path, nError);
    }
}

void ReplaceFile(const FilePath& path, const void* pData, size_t uCount)
{
    ReplaceFile(path, [pData, uCount](std::FILE* pFile) {
        return uCount == 0 || std::fwrite(pData, 1, uCount, pFile) == uCount;
    });
}

} // namespace Preset
