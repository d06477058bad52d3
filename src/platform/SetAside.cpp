#include "platform/SetAside.h"

#include "platform/LinkTarget.h"
#include "platform/OutputFile.h"

#include <cerrno>
#include <cstdio>

namespace Platform {

bool SetAside(const std::string& path)
{
    const std::string file = FollowLinks(path);
    for (int i = 0; i < 100 && !file.empty(); ++i) {
        std::string target = file + ".corrupt";
        if (i > 0)
            target += "." + std::to_string(i);
        // Taken only while free: one that appears meanwhile is never replaced.
        if (!RenameWithoutReplacing(file, target)) {
            if (errno == EEXIST)
                continue;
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
