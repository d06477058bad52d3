#include "platform/Preferences.h"

#include "platform/MakeFolders.h"
#include "platform/OutputFile.h"
#include "platform/PercentEncoding.h"
#include "platform/SetAside.h"
#include "platform/StandardFolders.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// File format, one record a line after the header line:
//   preferences 1
//   string "key" "text"
//   int "key" -12
//   real "key" 1.5
//   data "key" 3f800000
// Keys and texts are quoted, with \\ \" \n \r \t and \xHH escapes; bytes
// of 0x80 and above stay as they are, so UTF-8 remains readable. Blank
// lines and lines starting with "#" are skipped. Anything else makes the
// whole file unreadable.

struct Preferences::Domain {
    std::mutex mutex;
    bool bLoaded = false;
    std::map<std::string, Value> user;                       // file content plus our changes
    std::map<std::string, std::optional<Value>> pending;     // ours since the last save
    std::map<std::string, Value> anyUser;
};

namespace {

using ValueMap = std::map<std::string, Preferences::Value>;

const char kHeader[] = "preferences 1";
const char kSubfolder[] = "preferences/";
// Far above anything the system stores; a bigger file is not ours.
const off_t kMaxFileSize = 64 * 1024 * 1024;

// Domains and host names become file names: keep a harmless set of bytes
// and percent-encode the rest, so no name can leave the folder.
std::string EncodeName(const std::string& name)
{
    // A leading "." would hide the file.
    if (!name.empty() && name[0] == '.')
        return "%2E" + PercentEncode(name.substr(1), "-_.");
    return PercentEncode(name, "-_.");
}

std::string ShortHostName()
{
    char buffer[256] = {};
    if (gethostname(buffer, sizeof(buffer) - 1) != 0)
        return "localhost";
    std::string host(buffer);
    host = host.substr(0, host.find('.'));
    return host.empty() ? std::string("localhost") : host;
}

std::vector<std::string> ConfigDirs()
{
    const char* pDirs = std::getenv("XDG_CONFIG_DIRS");
    std::string dirs = (pDirs != nullptr && pDirs[0] != '\0') ? pDirs : "/etc/xdg";
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Relative entries are to be ignored.
        if (!dir.empty() && dir[0] == '/') {
            if (dir.back() != '/')
                dir += '/';
            out.push_back(dir);
        }
        start = end + 1;
    }
    return out;
}

// --- Writing -------------------------------------------------------------

void AppendQuoted(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

std::string Serialize(const ValueMap& values)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out = kHeader;
    out += '\n';
    for (const auto& [key, value] : values) {
        switch (value.index()) {
        case 0: out += "string "; break;
        case 1: out += "int "; break;
        case 2: out += "real "; break;
        default: out += "data "; break;
        }
        AppendQuoted(out, key);
        out += ' ';
        if (const std::string* pText = std::get_if<std::string>(&value)) {
            AppendQuoted(out, *pText);
        } else if (const int64_t* pInt = std::get_if<int64_t>(&value)) {
            out += std::to_string(*pInt);
        } else if (const double* pReal = std::get_if<double>(&value)) {
            char buffer[64];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), *pReal);
            out.append(buffer, result.ptr);
        } else {
            for (uint8_t byte : std::get<Preferences::Data>(value)) {
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            }
        }
        out += '\n';
    }
    return out;
}

// --- Reading -------------------------------------------------------------

// Parses a quoted text starting at line[pos]; leaves pos after the closing quote.
bool ParseQuoted(const std::string& line, size_t& pos, std::string& out)
{
    out.clear();
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        char e = line[pos++];
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            if (pos + 2 > line.size())
                return false;
            int hi = HexDigitValue(line[pos]);
            int lo = HexDigitValue(line[pos + 1]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    return false;
}

bool ParseRecord(const std::string& line, ValueMap& values)
{
    size_t space = line.find(' ');
    if (space == std::string::npos)
        return false;
    std::string type = line.substr(0, space);
    size_t pos = space + 1;
    std::string key;
    if (!ParseQuoted(line, pos, key) || pos >= line.size() || line[pos] != ' ')
        return false;
    ++pos;
    const char* pBegin = line.data() + pos;
    const char* pEnd = line.data() + line.size();

    if (type == "string") {
        std::string text;
        if (!ParseQuoted(line, pos, text) || pos != line.size())
            return false;
        values[key] = std::move(text);
    } else if (type == "int") {
        int64_t number = 0;
        auto result = std::from_chars(pBegin, pEnd, number);
        if (result.ec != std::errc() || result.ptr != pEnd)
            return false;
        values[key] = number;
    } else if (type == "real") {
        double number = 0;
        auto result = std::from_chars(pBegin, pEnd, number);
        if (result.ec != std::errc() || result.ptr != pEnd)
            return false;
        values[key] = number;
    } else if (type == "data") {
        if ((pEnd - pBegin) % 2 != 0)
            return false;
        Preferences::Data data;
        data.reserve(static_cast<size_t>(pEnd - pBegin) / 2);
        for (const char* p = pBegin; p < pEnd; p += 2) {
            int hi = HexDigitValue(p[0]);
            int lo = HexDigitValue(p[1]);
            if (hi < 0 || lo < 0)
                return false;
            data.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        values[key] = std::move(data);
    } else {
        return false;
    }
    return true;
}

bool Parse(const std::string& content, ValueMap& values)
{
    values.clear();
    if (content.empty())
        return true;
    size_t pos = 0;
    bool bHeader = true;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        // Every line ends in a newline; a missing one means a cut-off file.
        if (end == std::string::npos)
            return false;
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        if (bHeader) {
            if (line != kHeader)
                return false;
            bHeader = false;
        } else if (!line.empty() && line[0] != '#' && !ParseRecord(line, values)) {
            return false;
        }
    }
    return true;
}

enum class ReadResult { Missing, Ok, Bad };

ReadResult ReadFile(const std::string& path, ValueMap& values)
{
    values.clear();
    // Never waiting on a fifo at the name: it reads as no file of ours.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Bad;
    std::string content;
    struct stat info;
    bool bOk = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize;
    if (bOk) {
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || content.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxFileSize)) {
                bOk = false;
                break;
            }
            if (n == 0)
                break;
            content.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    if (!bOk || !Parse(content, values)) {
        values.clear();
        return ReadResult::Bad;
    }
    return ReadResult::Ok;
}

// --- Saving ----------------------------------------------------------------

// Holds an exclusive flock on a lock file for as long as it lives.
class FileLock {
public:
    explicit FileLock(const std::string& path)
    {
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        while (flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Written through the one output writer: a temporary file of a fresh name
// beside the file (through a symbolic link, a user's managed dotfiles,
// beside the file it names), renamed over it while the link stays. A new
// file is private. False with the reason in error.
bool WriteAtomically(const std::string& path, const std::string& content,
                     const std::function<void(const std::string&)>& beforeRename, std::string& error)
{
    OutputFile output;
    if (!output.Open(path, error, OutputFile::Placing::kReplace, 0600))
        return false;
    if (!output.Write(content.data(), content.size())) {
        error = std::strerror(errno);
        return false;
    }
    if (beforeRename && !output.GetTemporaryPath().empty())
        beforeRename(output.GetTemporaryPath());
    return output.Commit(error);
}

// Said where the user sees it, as the history says it: the changes stay in
// memory for the next attempt, and are lost when the process ends first.
void ReportUnsaved(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "Preferences file %s could not be written (%s); the changes of this session are not saved\n",
                 path.c_str(), reason.c_str());
}

// Never destroyed: a store may still be synchronised from a static
// destructor elsewhere, after this unit's statics would have gone.
std::mutex& SharedMutex()
{
    static std::mutex* pMutex = new std::mutex;
    return *pMutex;
}

std::shared_ptr<Preferences>& SharedStore()
{
    static std::shared_ptr<Preferences>* pStore = new std::shared_ptr<Preferences>;
    return *pStore;
}

} // namespace

// --- Preferences -------------------------------------------------------------

Preferences::Preferences(std::string userFolder, std::vector<std::string> anyUserFolders, std::string host)
    : m_userFolder(std::move(userFolder)),
      m_anyUserFolders(std::move(anyUserFolders)),
      m_host(EncodeName(host.empty() ? std::string("localhost") : host))
{
}

Preferences::~Preferences() = default;

std::shared_ptr<Preferences> Preferences::Shared()
{
    std::lock_guard<std::mutex> guard(SharedMutex());
    std::shared_ptr<Preferences>& pStore = SharedStore();
    if (!pStore)
        pStore = std::make_shared<Preferences>(StandardFolders::GetUserConfigFolder(), ConfigDirs(), ShortHostName());
    return pStore;
}

void Preferences::ResetSharedForTesting()
{
    std::lock_guard<std::mutex> guard(SharedMutex());
    SharedStore().reset();
}

void Preferences::SetBeforeRenameHookForTesting(std::function<void(const std::string&)> hook)
{
    m_beforeRename = std::move(hook);
}

std::string Preferences::GetUserFilePath(const std::string& domain) const
{
    if (m_userFolder.empty() || domain.empty())
        return std::string();
    return m_userFolder + kSubfolder + EncodeName(domain) + "." + m_host + ".prefs";
}

std::string Preferences::AnyUserFilePath(const std::string& folder, const std::string& domain) const
{
    return folder + kSubfolder + EncodeName(domain) + "." + m_host + ".prefs";
}

Preferences::Domain& Preferences::GetDomain(const std::string& domain)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::unique_ptr<Domain>& pDomain = m_domains[domain];
    if (!pDomain)
        pDomain = std::make_unique<Domain>();
    return *pDomain;
}

// Reads both scopes on first use. Call with the domain's lock held.
void Preferences::Load(Domain& d, const std::string& domain)
{
    if (d.bLoaded)
        return;
    d.bLoaded = true;
    if (domain.empty())
        return;

    for (const std::string& folder : m_anyUserFolders) {
        ValueMap layer;
        if (ReadFile(AnyUserFilePath(folder, domain), layer) == ReadResult::Ok)
            d.anyUser.insert(layer.begin(), layer.end()); // earlier folders win
    }

    std::string path = GetUserFilePath(domain);
    if (path.empty() || ReadFile(path, d.user) != ReadResult::Bad)
        return;
    // Set the bad file aside now, under the lock, after making sure that no
    // other process has replaced it with a good one in the meantime.
    FileLock lock(path + ".lock");
    if (lock.IsHeld() && ReadFile(path, d.user) == ReadResult::Bad)
        SetAside(path);
}

std::optional<Preferences::Value> Preferences::Copy(const std::string& domain, const std::string& key, Scope scope)
{
    Domain& d = GetDomain(domain);
    std::lock_guard<std::mutex> guard(d.mutex);
    Load(d, domain);
    const ValueMap& values = scope == Scope::CurrentUser ? d.user : d.anyUser;
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

void Preferences::Set(const std::string& domain, const std::string& key, const Value& value)
{
    Domain& d = GetDomain(domain);
    std::lock_guard<std::mutex> guard(d.mutex);
    Load(d, domain);
    d.user[key] = value;
    d.pending[key] = value;
}

void Preferences::Remove(const std::string& domain, const std::string& key)
{
    Domain& d = GetDomain(domain);
    std::lock_guard<std::mutex> guard(d.mutex);
    Load(d, domain);
    d.user.erase(key);
    d.pending[key] = std::nullopt;
}

std::vector<std::string> Preferences::CopyKeys(const std::string& domain, Scope scope)
{
    Domain& d = GetDomain(domain);
    std::lock_guard<std::mutex> guard(d.mutex);
    Load(d, domain);
    const ValueMap& values = scope == Scope::CurrentUser ? d.user : d.anyUser;
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& entry : values)
        keys.push_back(entry.first);
    return keys;
}

bool Preferences::Synchronize(const std::string& domain)
{
    Domain& d = GetDomain(domain);
    std::lock_guard<std::mutex> guard(d.mutex);
    Load(d, domain);
    std::string path = GetUserFilePath(domain);
    if (path.empty())
        return d.pending.empty();
    if (!MakeFolders(m_userFolder + kSubfolder, 0700)) {
        if (!d.pending.empty())
            ReportUnsaved(path, "its folder could not be made");
        return d.pending.empty();
    }

    FileLock lock(path + ".lock");
    if (!lock.IsHeld()) {
        if (!d.pending.empty())
            ReportUnsaved(path, std::string("its lock file: ") + std::strerror(errno));
        return d.pending.empty();
    }

    ValueMap merged;
    ReadResult result = ReadFile(path, merged);
    // Never write over a file we could not read: it may hold what someone
    // wants back. If it cannot be moved aside, keep our changes for later.
    if (result == ReadResult::Bad && !SetAside(path)) {
        if (!d.pending.empty())
            ReportUnsaved(path, "the unreadable file in its place could not be moved aside");
        return false;
    }

    for (const auto& [key, value] : d.pending) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }
    bool bSaved = true;
    if (!d.pending.empty()) {
        std::string error;
        bSaved = WriteAtomically(path, Serialize(merged), m_beforeRename, error);
        if (bSaved)
            d.pending.clear();
        else
            ReportUnsaved(path, error);
    }
    d.user = std::move(merged);
    return bSaved;
}

} // namespace Platform
