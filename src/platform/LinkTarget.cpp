/*
 * Resolves a symbolic link one hop at a time by text alone, without opening anything. FollowLinks
 * asks DescriptorNamed about each name before it looks at the file system, since the descriptor
 * names are themselves links under /proc. DescriptorNamed compares spelling only, through
 * NumberAfter.
 */
#include "platform/LinkTarget.h"

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// The N of PREFIX + N, digits only; -1 otherwise.
int NumberAfter(const std::string& path, const std::string& prefix)
{
    // At least one digit must follow the prefix, and at most nine may, so n stays within an int
    // (999999999 at most).
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.size() - prefix.size() > 9)
        return -1;
    int n = 0;
    for (size_t u = prefix.size(); u < path.size(); ++u) {
        if (path[u] < '0' || path[u] > '9')
            return -1;
        n = n * 10 + (path[u] - '0');
    }
    return n;
}

} // namespace

int DescriptorNamed(const std::string& path)
{
    static const char* const kStandard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int i = 0; i < 3; ++i)
        if (path == kStandard[i])
            return i;
    const std::string ownFolder = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), ownFolder}) {
        const int n = NumberAfter(path, prefix);
        if (n >= 0)
            return n;
    }
    return -1;
}

std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    // The extra pass lets the end of a chain of exactly 40 links be seen; a 41st link ends in
    // ELOOP.
    for (int i = 0; i <= kMaxLinks; ++i) {
        if (DescriptorNamed(current) >= 0)
            return current;
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        // A link's text is shorter than PATH_MAX on every file system.
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof(buffer));
        if (n < 0)
            return std::string();
        // readlink cuts long text silently, so a full buffer may hold only part of the name.
        if (static_cast<size_t>(n) == sizeof(buffer)) {
            errno = ENAMETOOLONG;
            return std::string();
        }
        std::string target(buffer, static_cast<size_t>(n));
        // From /a/b/link, the text "../c" gives /a/b/../c; the dots stay for the kernel to
        // resolve.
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
