#include "platform/SetAside.h"

#include "platform/LinkTarget.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace Platform {

bool SetAside(const std::string& path)
{
    const std::string file = FollowLinks(path);
    for (int i = 0; i < 100 && !file.empty(); ++i) {
        std::string target = file + ".corrupt";
        if (i > 0)
            target += "." + std::to_string(i);
        struct stat info;
        if (lstat(target.c_str(), &info) == 0 || errno != ENOENT)
            continue;
        if (rename(file.c_str(), target.c_str()) != 0) {
            // Gone meanwhile: nothing is left to keep.
            if (errno == ENOENT)
                return false;
            break;
        }
        std::fprintf(stderr, "Unusable file %s moved to %s\n", file.c_str(), target.c_str());
        return true;
    }
    std::fprintf(stderr, "Unusable file %s could not be moved aside and stays\n", path.c_str());
    return false;
}

} // namespace Platform
