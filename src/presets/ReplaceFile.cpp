#include "presets/ReplaceFile.h"

#include "base/Exception.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Preset {

void ReplaceFile(const FilePath& path, const std::function<bool(std::FILE*)>& writer)
{
    const std::string target = path.ToString().CString();
    std::string temp = path.GetFolder().ToString().CString();
    temp += ".";
    temp += path.GetName().CString();
    temp += ".XXXXXX";

    int fd = mkstemp(&temp[0]);
    if (fd < 0)
        HV_THROW(Util::Exception::FileIO(String("Can't create a temporary file"), errno));

    // mkstemp makes the file private; a replaced file keeps its mode.
    struct stat existing;
    mode_t mode = 0644;
    if (stat(target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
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
        HV_THROW(Util::Exception::FileIO(String("Can't write file: %1").Arg(path.ToString()), nError));
    }
}

void ReplaceFile(const FilePath& path, const void* pData, size_t uCount)
{
    ReplaceFile(path, [pData, uCount](std::FILE* pFile) {
        return uCount == 0 || std::fwrite(pData, 1, uCount, pFile) == uCount;
    });
}

} // namespace Preset
