#pragma once

#include "base/Atomic.h"
#include "base/Path.h"
#include "base/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Util {

// The process-wide reader of the bundle's resource archive
// (Contents/Resources/resources.resembed). The archive is read whole once;
// lookups hand out pointers into it that stay valid until the process ends.
// An override folder of loose files, when switched on, wins over the archive.
// Every public member is [any]: one lock serialises them.
class ResourceManager {
public:
    struct OverrideSettings {
        FolderPath m_folder;
        bool m_bEnabled = false;
    };

    // Pointer and size; (null, 0) for a missing resource.
    typedef std::pair<const unsigned char*, uint32_t> Resource;
    // Name to entry: the offset in the low 32 bits, the size in the high.
    typedef std::map<String, uint64_t> Index;

    // The largest archive that is loaded.
    static const uint32_t kMaxArchiveSize = 100000000;

    // [any] The one manager of the process, made empty on first use.
    static ResourceManager& GetInstance();

    // [any] Loads the archive below the bundle folder; true also when it was
    // loaded before (nothing is read again). False when it is missing, too
    // big, unreadable or its directory is damaged; a later call tries again.
    bool Load(const FolderPath& bundleFolder);

    // [any] The resource of exactly that name, or (null, 0).
    void Find(const String& name, const unsigned char*& pData, uint32_t& uSize);
    // [any] The same, at most uMaxSize bytes: a longer loose file is not
    // read and the archive answers in its place; a longer answer is
    // (null, 0).
    Resource GetResource(const String& name, uint32_t uMaxSize = kMaxArchiveSize);
    // [any] Every archived name, byte-wise ascending.
    std::vector<String> GetNames() const;

    // [any] The cache of override files survives a change.
    void SetOverride(const OverrideSettings& settings);
    // [any]
    OverrideSettings GetOverride() const;

    // [any] Reads the directory of an archive held in memory. False when the
    // directory has no terminating empty name or an entry runs past the end;
    // an entry whose data lies outside the archive is left out, with a line on
    // standard error. An empty archive gives an empty index.
    static bool BuildIndex(const unsigned char* pArchive, size_t uSize, Index& index);

protected:
    // Tests make their own managers; everyone else shares GetInstance.
    ResourceManager();

private:
    typedef std::map<int32_t, std::vector<unsigned char>> Versions;

    // The loose file's bytes and modification time; throws FileIO.
    std::pair<std::vector<unsigned char>, int32_t> ReadFile(const FilePath& path, uint32_t uMaxSize);
    Resource FindInArchive(const String& name) const;
    Resource FindOverride(const String& name, uint32_t uMaxSize);

    mutable Atomic::CriticalSection m_lock;
    std::vector<unsigned char> m_archive;
    bool m_bLoaded;
    Index m_index;
    struct OverrideState {
        OverrideSettings m_settings;
        std::map<String, Versions> m_cache;
    };
    std::unique_ptr<OverrideState> m_pOverride;
};

} // namespace Util
