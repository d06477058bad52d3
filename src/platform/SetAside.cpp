#include "platform/SetAside.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace Platform {

bool SetAside(const std::string& path)
{
    for (int i = 0; i < 100; ++i) {
        std::string target = path + ".corrupt";
        if (i > 0)
            target += "." + std::to_string(i);
        struct stat info;
        if (lstat(target.c_str(), &info) == 0 || errno != ENOENT)
            continue;
        if (rename(path.c_str(), target.c_str()) != 0)
            return false;
        std::fprintf(stderr, "Unusable file %s moved to %s\n", path.c_str(), target.c_str());
        return true;
    }
    return false;
}

} // namespace Platform
