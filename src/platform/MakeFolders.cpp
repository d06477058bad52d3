/*
 * Creates a folder path level by level from the top, then checks the result.
 */
#include "platform/MakeFolders.h"

#include <cerrno>

#include <sys/stat.h>

namespace Platform {

bool MakeFolders(const std::string& folder, mode_t mode)
{
    // "/a/b" makes "/a", then "/a/b". EEXIST also covers a plain file, hence the final stat.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/')
            continue;
        if (::mkdir(folder.substr(0, pos).c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Platform
