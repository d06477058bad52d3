/*
 * Wraps the POSIX folder calls and turns a folder and a pattern into a sorted list of names. Each
 * public listing function picks a Kind and passes through a ListIn overload, which settles
 * clearing and path joining, to List, which does the matching. Create, SetTime and GetTime throw
 * when their system call fails, while listings leave out what they can't open or stat. Special
 * folders come from the platform layer; an empty answer from it becomes a fallback or, for
 * documents, an empty path.
 */
#include "base/Dir.h"

#include "base/Exception.h"
#include "base/String.h"
#include "platform/Bundle.h"
#include "platform/StandardFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace Util {
namespace Dir {

namespace {

typedef Exception::FileIO Error;

// The text without trailing "/", except for the root itself.
std::string WithoutTrailingSeparators(std::string text)
{
    // The size test keeps the root: "/a//" becomes "/a", and "//" becomes "/".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool IsFolderText(const std::string& text)
{
    struct stat st;
    return ::stat(WithoutTrailingSeparators(text).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The exception names the folder the caller asked for, even when a parent level is the one that
// failed.
void MakeLevel(const String& level, const FolderPath& asked)
{
    int nResult = ::mkdir(level.CString(), 0755);
    if (nResult != 0) {
        // Saved at once, because building the message may change errno.
        int nError = errno;
        HV_THROW(Exception::FileIO(String("mkdir() failed with %1/%2").Arg(nResult).Arg(nError), asked,
                                   Error::kWriteError));
    }
}

std::string AsciiLower(const char* pText)
{
    std::string lowered(pText);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

enum class Kind { kFiles, kEverything, kNonFiles };

// One listing: the folder is opened by `openText`; each matching entry is
// stat'ed at `prefix` + name.
void List(const std::string& openText, const std::string& prefix, std::vector<String>& vNames, const String& pattern,
          Kind kind)
{
    // An empty pattern becomes "*", which leaves head and tail empty and so matches every name.
    std::string lowered = AsciiLower(pattern.IsEmpty() ? "*" : pattern.CString());
    std::string head;
    std::string tail;
    size_t star = lowered.find('*');
    if (star == std::string::npos) {
        head = lowered;
    } else {
        head = lowered.substr(0, star);
        // Only the first "*" is a wildcard; a later one stays in the tail and must occur
        // literally. "No*.ttf" gives head "no" and tail ".ttf".
        tail = lowered.substr(star + 1);
    }

    DIR* pDir = ::opendir(openText.c_str());
    if (pDir == nullptr)
        return;
    while (dirent* pEntry = ::readdir(pDir)) {
        const char* pName = pEntry->d_name;
        if (pName[0] == '\0' || std::strcmp(pName, ".") == 0 || std::strcmp(pName, "..") == 0)
            continue;
        // The lowered copy serves matching only; the entry is stat'ed and stored under its own
        // spelling. The size test ahead of the tail comparison keeps the subtraction from wrapping
        // for names shorter than the tail.
        std::string name = AsciiLower(pName);
        // Head and tail may overlap: "ab*ba" matches "aba".
        if (name.compare(0, head.size(), head) != 0 || name.size() < tail.size() ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        struct stat st;
        // stat follows symbolic links, so a link to a file counts as regular, and a link whose
        // target is gone is left out even for kEverything.
        if (::stat(WithoutTrailingSeparators(prefix + pName).c_str(), &st) != 0)
            continue;
        bool bRegular = S_ISREG(st.st_mode);
        if ((kind == Kind::kFiles && bRegular) || kind == Kind::kEverything || (kind == Kind::kNonFiles && !bRegular))
            vNames.push_back(String(pName));
    }
    ::closedir(pDir);
    // Sorts the whole vector, so with bAppend the earlier names are mixed in with the new ones,
    // not kept in front.
    std::sort(vNames.begin(), vNames.end());
}

void ListIn(const FolderPath& folder, std::vector<String>& vNames, const String& pattern, bool bAppend, Kind kind)
{
    // Emptied before the existence test, so a missing folder gives an empty list and not the names
    // of an earlier call.
    if (!bAppend)
        vNames.clear();
    if (!Exists(folder))
        return;
    std::string text = folder.ToString().CString();
    // The text is used as prefix unchanged, so it must end in "/" for prefix plus name to be the
    // entry's path.
    List(text, text, vNames, pattern, kind);
}

void ListIn(const String& folder, std::vector<String>& vNames, const String& pattern, bool bAppend, Kind kind)
{
    if (!bAppend)
        vNames.clear();
    std::string text = folder.CString();
    // A plain String may lack the closing "/", so one is added; a doubled slash is harmless in a
    // POSIX path. An empty text fails in opendir and lists nothing.
    List(text, text + "/", vNames, pattern, kind);
}

FolderPath FolderOr(const std::string& text, const char* pFallback)
{
    return FolderPath(String(text.empty() ? pFallback : text.c_str()));
}

} // namespace

bool Exists(const FolderPath& folder)
{
    if (folder.IsEmpty())
        return false;
    std::string text = folder.ToString().CString();
    if (::access(text.c_str(), F_OK) != 0)
        return false;
    return IsFolderText(text);
}

void Create(const FolderPath& folder, bool bRecursive)
{
    if (Exists(folder))
        return;
    String text = folder.ToString();
    if (!bRecursive) {
        // A single mkdir, so a missing parent makes it fail and throw.
        MakeLevel(text, folder);
        return;
    }
    uint32_t uIndex;
    // uIndex starts past "/" or "~/", so neither is taken for a level to make.
    if (text.StartsWith("/"))
        uIndex = 1;
    else if (text.StartsWith("~/"))
        uIndex = 2;
    else
        return;
    for (;;) {
        // Each pass looks beyond the last slash and goes one level deeper: "/a/b/" makes "/a",
        // then "/a/b". A level counts once a slash follows it.
        checked_value<uint32_t> slash = text.Find('/', uIndex + 1);
        if (!slash.m_bValid)
            return;
        String level = text.Left(slash.m_val);
        if (!Exists(FolderPath(level)))
            MakeLevel(level, folder);
        uIndex = slash.m_val;
    }
}

void SetTime(const FolderPath& folder, const File::Times& times)
{
    // utimes expects the access time first and the modification time second; both are set to whole
    // seconds.
    struct timeval tv[2];
    tv[0].tv_sec = times.accessTime;
    tv[0].tv_usec = 0;
    tv[1].tv_sec = times.modificationTime;
    tv[1].tv_usec = 0;
    if (::utimes(folder.ToString().CString(), tv) == -1)
        HV_THROW(Exception::FileIO("Error setting folder time", folder, Error::kUnexpectedError));
}

File::Times GetTime(const FolderPath& folder)
{
    struct stat st;
    if (::stat(folder.ToString().CString(), &st) == -1)
        HV_THROW(Exception::FileIO("Error getting folder time", folder, Error::kUnexpectedError));
    File::Times times;
    times.accessTime = static_cast<int32_t>(st.st_atime);
    times.modificationTime = static_cast<int32_t>(st.st_mtime);
    return times;
}

void ListFiles(const FolderPath& folder, std::vector<String>& vNames, const String& pattern, bool bAppend,
               bool bIncludeAll)
{
    ListIn(folder, vNames, pattern, bAppend, bIncludeAll ? Kind::kEverything : Kind::kFiles);
}

void ListFiles(const String& folder, std::vector<String>& vNames, const String& pattern, bool bAppend,
               bool bIncludeAll)
{
    ListIn(folder, vNames, pattern, bAppend, bIncludeAll ? Kind::kEverything : Kind::kFiles);
}

void ListFolders(const FolderPath& folder, std::vector<String>& vNames, const String& pattern, bool bAppend)
{
    ListIn(folder, vNames, pattern, bAppend, Kind::kNonFiles);
}

void ListFolders(const String& folder, std::vector<String>& vNames, const String& pattern, bool bAppend)
{
    ListIn(folder, vNames, pattern, bAppend, Kind::kNonFiles);
}

String GetBundleFolder(bool bBundleItself)
{
    std::string folder = Platform::GetBundleFolder(bBundleItself);
    return String(folder.empty() ? "~" : folder.c_str());
}

FolderPath GetTempFolder()
{
    return FolderOr(Platform::StandardFolders::GetTempFolder(), "/tmp");
}

FolderPath GetUserAppSupportFolder()
{
    return FolderOr(Platform::StandardFolders::GetUserDataFolder(), "~/.local/share");
}

FolderPath GetLocalAppSupportFolder()
{
    return FolderOr(Platform::StandardFolders::GetLocalDataFolder(), "/usr/local/share");
}

FolderPath GetDocumentsFolder()
{
    std::string text = Platform::StandardFolders::GetDocumentsFolder();
    return text.empty() ? FolderPath() : FolderPath(String(text.c_str()));
}

FolderPath GetFontFolder(int16_t nDomain, const FolderPath& fallback)
{
    std::string text;
    switch (nDomain) {
    case kLocalDomain:
        text = Platform::StandardFolders::GetLocalFontFolder();
        break;
    case kSystemDomain:
        text = Platform::StandardFolders::GetSystemFontFolder();
        break;
    case kUserDomain:
        text = Platform::StandardFolders::GetUserFontFolder();
        break;
    // An unlisted domain leaves the text empty and so ends in the fallback, just like an empty
    // platform answer.
    default:
        break;
    }
    return text.empty() ? fallback : FolderPath(String(text.c_str()));
}

std::vector<FolderPath> GetFontFolders()
{
    std::vector<FolderPath> folders;
    folders.push_back(GetFontFolder(kLocalDomain, FolderPath(String("/usr/local/share/fonts"))));
    folders.push_back(GetFontFolder(kSystemDomain, FolderPath(String("/usr/share/fonts"))));
    folders.push_back(GetFontFolder(kUserDomain, FolderPath(String("~/.local/share/fonts"))));
    return folders;
}

} // namespace Dir
} // namespace Util
