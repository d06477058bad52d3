#include "platform/StandardFolders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace Platform {
namespace StandardFolders {

namespace {

// Far above any list of the user's folders.
const off_t kMaxDirsSize = 1024 * 1024;

std::string WithSeparator(std::string text)
{
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

// XDG variables that are unset, empty or relative are to be ignored.
std::string AbsoluteEnv(const char* pName)
{
    const char* pValue = std::getenv(pName);
    if (pValue == nullptr || pValue[0] != '/')
        return std::string();
    return WithSeparator(pValue);
}

std::string Home()
{
    return AbsoluteEnv("HOME");
}

// One line of user-dirs.dirs: NAME="$HOME/rest" or NAME="/absolute".
// Only $HOME is expanded there; anything else makes the line unusable.
std::string ParseUserDirValue(const std::string& value, const std::string& home)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string();
    std::string text = value.substr(1, value.size() - 2);
    std::string result;
    static const std::string kHome = "$HOME";
    if (text.compare(0, kHome.size(), kHome) == 0) {
        if (home.empty())
            return std::string();
        std::string rest = text.substr(kHome.size());
        if (!rest.empty() && rest.front() != '/')
            return std::string();
        result = home.substr(0, home.size() - 1) + rest;
    } else if (!text.empty() && text.front() == '/') {
        result = text;
    } else {
        return std::string();
    }
    // Escapes and further variables are not supported; refuse rather than guess.
    if (result.find_first_of("\\$\"") != std::string::npos)
        return std::string();
    return WithSeparator(result);
}

} // namespace

std::string GetTempFolder()
{
    std::string folder = AbsoluteEnv("TMPDIR");
    return folder.empty() ? std::string("/tmp/") : folder;
}

std::string GetUserDataFolder()
{
    std::string folder = AbsoluteEnv("XDG_DATA_HOME");
    if (!folder.empty())
        return folder;
    std::string home = Home();
    return home.empty() ? std::string() : home + ".local/share/";
}

std::string GetLocalDataFolder()
{
    return "/usr/local/share/";
}

std::string GetUserConfigFolder()
{
    std::string folder = AbsoluteEnv("XDG_CONFIG_HOME");
    if (!folder.empty())
        return folder;
    std::string home = Home();
    return home.empty() ? std::string() : home + ".config/";
}

std::string GetDocumentsFolder()
{
    std::string home = Home();
    std::string config = GetUserConfigFolder();
    struct stat info;
    const std::string sDirs = config + "user-dirs.dirs";
    // What is no regular file, or is longer than any such list, is not read.
    if (!config.empty() && stat(sDirs.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size <= kMaxDirsSize) {
        std::ifstream in(sDirs);
        std::string line;
        std::string found;
        static const std::string kKey = "XDG_DOCUMENTS_DIR=";
        while (std::getline(in, line)) {
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0)
                continue;
            std::string value = line.substr(start + kKey.size());
            size_t end = value.find_last_not_of(" \t\r");
            value = end == std::string::npos ? std::string() : value.substr(0, end + 1);
            found = ParseUserDirValue(value, home);  // the last line wins, as in the shell
        }
        if (!found.empty())
            return found;
    }
    return home.empty() ? std::string() : home + "Documents/";
}

std::string GetLocalFontFolder()
{
    return "/usr/local/share/fonts/";
}

std::string GetSystemFontFolder()
{
    return "/usr/share/fonts/";
}

std::string GetUserFontFolder()
{
    std::string folder = GetUserDataFolder();
    return folder.empty() ? std::string() : folder + "fonts/";
}

} // namespace StandardFolders
} // namespace Platform
