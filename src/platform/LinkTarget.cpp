#include "platform/LinkTarget.h"

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

} // namespace

std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int i = 0; i <= kMaxLinks; ++i) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        // A link's text is shorter than PATH_MAX on every file system.
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof(buffer));
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) == sizeof(buffer)) {
            errno = ENAMETOOLONG;
            return std::string();
        }
        std::string target(buffer, static_cast<size_t>(n));
        if (!target.empty() && target[0] != '/') {
            const size_t uSlash = current.rfind('/');
            if (uSlash != std::string::npos)
                target = current.substr(0, uSlash + 1) + target;
        }
        current = std::move(target);
    }
    errno = ELOOP;
    return std::string();
}

} // namespace Platform
