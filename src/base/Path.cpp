/*
 * Makes path texts absolute when they are set and brings them into a comparable form when they are
 * read. Both classes pass new text through FilePath::MakeAbsolute and hold the outcome without
 * normalising it. ToString, IsRoot and the comparisons run NormalizeText over the held text, while
 * GetName, GetExtension and GetFolder cut the held text directly, so a ".." in it is an ordinary
 * component to them.
 */
#include "base/Path.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string Text(const String& s) { return std::string(s.CString()); }
String ToPathString(const std::string& s) { return String(s.c_str()); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsBlank(const String& s) { return s.Trimmed().IsEmpty(); }

// With HOME unset the prefix is "/" alone, so "~/x" becomes "/x".
std::string HomePrefix() {
    const char* pHome = std::getenv("HOME");
    return std::string(pHome ? pHome : "") + "/";
}

// The working folder followed by "/", or "/" alone when it can't be read.
// The buffer grows as needed, so a deep working folder still resolves.
std::string WorkingFolderPrefix() {
    std::vector<char> vBuffer(1024);
    while (!getcwd(vBuffer.data(), vBuffer.size())) {
        // ERANGE means the buffer was too small. It doubles from 1024 up to 1048576 bytes; a
        // failure at that size, or for another reason, ends the search.
        if (errno != ERANGE || vBuffer.size() >= (1u << 20)) return "/";
        vBuffer.resize(vBuffer.size() * 2);
    }
    return std::string(vBuffer.data()) + "/";
}

std::string StripTrailingSeparators(std::string s) {
    while (!s.empty() && IsSeparator(s.back())) s.pop_back();
    return s;
}

// Position of the later of the last "/" and the last "\", or npos.
std::size_t LastSeparator(const std::string& s) { return s.find_last_of("/\\"); }

// Trailing separators go first, so "/a/b/" gives "b" and the root gives an empty name.
std::string NameOf(const std::string& sHeld) {
    const std::string s = StripTrailingSeparators(sHeld);
    const std::size_t uSep = LastSeparator(s);
    if (uSep != std::string::npos) return s.substr(uSep + 1);
    if (s.size() >= 2 && s[1] == ':') return s.substr(2);
    return s;
}

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Works on the text alone, so links are not followed. "/a//b/../c" collapses to "/a/b/../c",
// splits into "", "a", "b", "..", "c", keeps "", "a", "c" and comes out as "/a/c/".
std::string NormalizeText(std::string s) {
    if (s.empty()) return "/";
    for (char& c : s)
        if (c == '\\') c = '/';

    const std::size_t uLast = s.find_last_not_of('/');
    s = uLast == std::string::npos ? std::string("/") : s.substr(0, uLast + 1);

    // A leading "//" (a network name) is kept; elsewhere runs collapse.
    const std::size_t uKeep = s.compare(0, 2, "//") == 0 ? 2 : 0;
    std::string sCollapsed = s.substr(0, uKeep);
    for (std::size_t u = uKeep; u < s.size(); ++u) {
        if (s[u] == '/' && !sCollapsed.empty() && sCollapsed.back() == '/' && u > uKeep) continue;
        sCollapsed += s[u];
    }

    std::vector<std::string> vParts;
    std::size_t uStart = 0;
    for (;;) {
        const std::size_t uSep = sCollapsed.find('/', uStart);
        // After the last separator uSep is npos, and npos - uStart still exceeds what is left, so
        // substr takes the rest.
        vParts.push_back(sCollapsed.substr(uStart, uSep - uStart));
        if (uSep == std::string::npos) break;
        uStart = uSep + 1;
    }

    std::vector<std::string> vKept;
    for (const std::string& sPart : vParts) {
        // A ".." removes the component before it. When only other ".." parts precede it, it is
        // kept, so "../../a" becomes "../../a/".
        if (sPart == ".." && !vKept.empty()) {
            if (vKept.back().empty()) continue;  // the root's parent is the root
            if (vKept.back() != "..") {
                vKept.pop_back();
                continue;
            }
        }
        vKept.push_back(sPart);
    }

    std::string sResult;
    for (std::size_t u = 0; u < vKept.size(); ++u) {
        if (u > 0) sResult += '/';
        sResult += vKept[u];
    }
    // The root splits into two empty parts that join to "/", and this makes it "//"; the loop
    // below trims it back to "/".
    sResult += '/';
    while (sResult.size() > 1 && sResult.compare(sResult.size() - 2, 2, "//") == 0) sResult.pop_back();
    return sResult;
}

// An empty text normalises to "/", so an empty path equals the root. Letters outside A to Z must
// match exactly.
bool SamePath(const String& sA, const String& sB) {
    std::string a = LowerAscii(NormalizeText(Text(sA)));
    std::string b = LowerAscii(NormalizeText(Text(sB)));
    if (a == b) return true;
    return LowerAscii(NormalizeText(a)) == LowerAscii(NormalizeText(b));
}

// Empty text counts as the root too, so a caller that must tell them apart has to ask IsEmpty.
bool IsRootText(const String& sHeld) {
    if (sHeld.IsEmpty()) return true;
    const std::string s = NormalizeText(Text(sHeld));
    return s == "/" || s == "./";
}

}  // namespace

FilePath::FilePath(const char* pText) {
    if (pText) *this = String(pText);
}

FilePath::FilePath(const String& sText) { *this = sText; }

FilePath& FilePath::operator=(const String& sText) {
    // The trimmed copy serves only the blank test; other text keeps its leading and trailing
    // blanks.
    m_sPath = IsBlank(sText) ? String() : MakeAbsolute(sText);
    return *this;
}

String FilePath::ToString() const {
    if (IsEmpty()) return String();
    std::string s = NormalizeText(Text(m_sPath));
    // NormalizeText ends every result in "/", so there is always a character to remove.
    s.pop_back();
    return ToPathString(s);
}

bool FilePath::IsRoot() const { return IsRootText(m_sPath); }

String FilePath::GetName() const { return ToPathString(NameOf(Text(m_sPath))); }

String FilePath::GetBaseName() const {
    const std::string sName = NameOf(Text(m_sPath));
    // The last dot decides: "a.tar.gz" gives "a.tar" here and "gz" as its extension, while ".rc"
    // has an empty base name.
    const std::size_t uDot = sName.rfind('.');
    return ToPathString(uDot == std::string::npos ? sName : sName.substr(0, uDot));
}

String FilePath::GetExtension() const {
    const std::string sName = NameOf(Text(m_sPath));
    const std::size_t uDot = sName.rfind('.');
    return ToPathString(uDot == std::string::npos ? std::string() : sName.substr(uDot + 1));
}

FolderPath FilePath::GetFolder() const {
    if (IsEmpty()) return FolderPath();
    const std::string s = StripTrailingSeparators(Text(m_sPath));
    // Only separators were held, so this is the root, which is its own folder.
    if (s.empty()) return FolderPath("/");
    const std::size_t uSep = LastSeparator(s);
    std::string sFolder;
    if (uSep == std::string::npos)
        sFolder = s.size() >= 2 && s[1] == ':' ? s.substr(0, 2) + "/" : std::string(".");
    else if (uSep == 2 && s[1] == ':')
        sFolder = s.substr(0, 3);
    else if (uSep == 0)
        sFolder = "/";
    else
        sFolder = s.substr(0, uSep);
    return FolderPath(ToPathString(sFolder));
}

bool FilePath::operator==(const FilePath& other) const { return SamePath(m_sPath, other.m_sPath); }

bool FilePath::IsRelative(const String& sText) {
    if (sText.IsEmpty()) return false;
    return !IsSeparator(sText.CString()[0]);
}

String FilePath::MakeAbsolute(const String& sText) {
    std::string s = Text(sText);
    if (s == "~") s = "~/";
    // Has to precede the IsRelative test, which takes "~" for a relative name. "~x" has no
    // separator after the tilde and becomes a name in the working folder.
    if (s.size() >= 2 && s[0] == '~' && IsSeparator(s[1])) return ToPathString(HomePrefix() + s.substr(2));
    if (IsRelative(sText)) return ToPathString(WorkingFolderPrefix() + s);
    return sText;
}

String FilePath::Normalize(const String& sText) { return ToPathString(NormalizeText(Text(sText))); }

FolderPath::FolderPath(const char* pText) {
    if (pText) *this = FolderPath(String(pText));
}

FolderPath::FolderPath(const String& sText) {
    if (IsBlank(sText)) return;
    std::string s = Text(FilePath::MakeAbsolute(sText));
    // The closing separator is what lets operator+ append a name without adding one.
    if (s.empty() || !IsSeparator(s.back())) s += '/';
    m_sPath = ToPathString(s);
}

String FolderPath::ToString() const { return ToPathString(NormalizeText(Text(m_sPath))); }

bool FolderPath::IsRoot() const { return IsRootText(m_sPath); }

String FolderPath::GetName() const {
    if (IsEmpty() || IsRoot()) return String();
    return FilePath(m_sPath).GetName();
}

FolderPath FolderPath::GetParent() const {
    // Unlike FilePath::GetFolder, the root yields an empty folder here.
    if (IsEmpty() || IsRoot()) return FolderPath();
    return FilePath(m_sPath).GetFolder();
}

FilePath FolderPath::operator+(const String& sName) const {
    return FilePath(ToPathString(Text(m_sPath) + Text(sName)));
}

bool FolderPath::operator==(const FolderPath& other) const { return SamePath(m_sPath, other.m_sPath); }

FolderPath GetSourceRootFolder() {
    // The build names its source tree; __FILE__ would be relative under ccache's base folder.
    return FolderPath(ToPathString(SCRALL_SOURCE_ROOT));
}
