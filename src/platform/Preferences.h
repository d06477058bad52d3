#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Typed, per-host preferences of application domains, kept for two scopes:
// the current user (one file per domain and host under the user's config
// folder, read and written) and any user (the same file names under
// $XDG_CONFIG_DIRS, read only).
//
// Each domain has one cache per store, behind its own lock. Changes stay in
// the cache until Synchronize, which takes an flock on the file's lock file,
// re-reads the file, applies only the keys this store set or removed since
// its last synchronisation, writes a temporary file and renames it over the
// old one. So stores in several processes sharing a domain never drop each
// other's keys, and a crash never leaves a half-written file. A file that
// cannot be read or parsed reads as empty and is renamed aside (suffix
// ".corrupt") before anything is written in its place. Nothing here throws
// on bad content.
namespace Platform {

class Preferences {
public:
    enum class Scope { CurrentUser, AnyUser };

    using Data = std::vector<uint8_t>;
    // string (UTF-8 bytes), integer, real, data, in that index order.
    using Value = std::variant<std::string, int64_t, double, Data>;

    // A store over explicit folders: userFolder holds the read-write files
    // (empty: no user scope, nothing is ever saved), anyUserFolders the
    // read-only layers, the first that has a key winning. Every folder text
    // ends in "/". The files live in a "preferences/" subfolder of each.
    Preferences(std::string userFolder, std::vector<std::string> anyUserFolders, std::string host);
    ~Preferences();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // [any] The process-wide store over $XDG_CONFIG_HOME (default ~/.config)
    // and $XDG_CONFIG_DIRS (default /etc/xdg), for this host's short name.
    static std::shared_ptr<Preferences> Shared();

    // [any] The value of the key at the scope, or nothing.
    std::optional<Value> Copy(const std::string& domain, const std::string& key, Scope scope);
    // [any] Sets or removes a key of the current user; saved by Synchronize.
    void Set(const std::string& domain, const std::string& key, const Value& value);
    void Remove(const std::string& domain, const std::string& key);
    // [any] Every key of the domain at the scope, in byte order.
    std::vector<std::string> CopyKeys(const std::string& domain, Scope scope);
    // [any] Merges this store's changes of the domain into the user's file
    // and reads back what other processes saved. Returns false when the
    // changes could not be saved, which is said on stderr; they are then
    // kept for the next attempt.
    bool Synchronize(const std::string& domain);

    // The file that holds the domain for the current user, or empty.
    std::string GetUserFilePath(const std::string& domain) const;

    // Test hooks. Drops the process-wide store, as if the process had
    // restarted (unsaved changes are lost); the next Shared() reads the
    // environment afresh. Call only while no other thread uses it.
    static void ResetSharedForTesting();
    // Called with the temporary file's path after it was written and before
    // it is renamed into place.
    void SetBeforeRenameHookForTesting(std::function<void(const std::string&)> hook);

private:
    struct Domain;
    Domain& GetDomain(const std::string& domain);
    void Load(Domain& d, const std::string& domain);
    std::string AnyUserFilePath(const std::string& folder, const std::string& domain) const;

    const std::string m_userFolder;
    const std::vector<std::string> m_anyUserFolders;
    const std::string m_host;
    std::function<void(const std::string&)> m_beforeRename;

    std::mutex m_mutex; // guards m_domains (not the domains' contents)
    std::map<std::string, std::unique_ptr<Domain>> m_domains;
};

} // namespace Platform
