#include "platform/Bundle.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace Platform {

namespace {

// The folder text (ending in "/") that holds the path; "/" for the root.
std::string ParentOf(const std::string& path)
{
    std::string text = path;
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return text.substr(0, slash + 1);
}

bool HoldsContents(const std::string& folder)
{
    struct stat st;
    return ::stat((folder + "Contents").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string GetImagePath(const void* pAddress)
{
    Dl_info info;
    if (::dladdr(pAddress, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
        return std::string();
    // The loader reports the name the image was loaded by, which may be
    // relative to a working folder that has since changed; resolve it now.
    char resolved[PATH_MAX];
    if (::realpath(info.dli_fname, resolved) == nullptr)
        return std::string();
    return resolved;
}

std::string FindBundleFolder(const std::string& imagePath, bool bBundleItself)
{
    if (imagePath.empty())
        return std::string();
    std::string imageFolder = ParentOf(imagePath);
    for (std::string folder = imageFolder; folder != "/"; folder = ParentOf(folder)) {
        if (HoldsContents(folder))
            return bBundleItself ? folder : ParentOf(folder);
    }
    return imageFolder;
}

std::string GetBundleFolder(bool bBundleItself)
{
    static const char s_anchor = 0;
    return FindBundleFolder(GetImagePath(&s_anchor), bBundleItself);
}

} // namespace Platform
