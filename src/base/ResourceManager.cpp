#include "base/ResourceManager.h"

#include "base/Dir.h"
#include "base/Exception.h"
#include "base/File.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace Util {

namespace {

uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

ResourceManager::Resource HandOut(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty())
        return ResourceManager::Resource(nullptr, 0);
    return ResourceManager::Resource(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Override names are joined onto a folder on disk: they must not climb out
// of it or name an absolute path.
bool IsSafeOverrideName(const String& name)
{
    return !name.StartsWith("/") && !name.Find("..").m_bValid;
}

} // namespace

ResourceManager::ResourceManager()
    : m_lock("ResourceManager Critical Section"), m_bLoaded(false), m_pOverride(new OverrideState())
{
}

ResourceManager& ResourceManager::GetInstance()
{
    // A local static is made once even when two threads arrive together.
    struct Instance : ResourceManager {};
    static Instance s_instance;
    return s_instance;
}

bool ResourceManager::BuildIndex(const unsigned char* pArchive, size_t uSize, Index& index)
{
    index.clear();
    if (uSize == 0)
        return true;
    size_t uPos = 0;
    for (;;) {
        if (uPos >= uSize)
            return false;  // no terminating empty name
        if (pArchive[uPos] == 0)
            return true;
        const void* pEnd = std::memchr(pArchive + uPos, 0, uSize - uPos);
        if (pEnd == nullptr)
            return false;  // the name runs to the end
        size_t uNameEnd = static_cast<size_t>(static_cast<const unsigned char*>(pEnd) - pArchive);
        if (uSize - uNameEnd - 1 < 8)
            return false;  // offset and size cut off
        String name(reinterpret_cast<const char*>(pArchive + uPos), static_cast<int>(uNameEnd - uPos));
        uint32_t uOffset = ReadLE32(pArchive + uNameEnd + 1);
        uint32_t uLength = ReadLE32(pArchive + uNameEnd + 5);
        uPos = uNameEnd + 9;
        if (static_cast<uint64_t>(uOffset) + uLength > uSize) {
            std::fprintf(stderr, "Resource archive: \"%s\" (offset %u, size %u) lies outside the archive; ignored\n",
                         name.CString(), uOffset, uLength);
            continue;
        }
        index[name] = static_cast<uint64_t>(uOffset) | (static_cast<uint64_t>(uLength) << 32);
    }
}

bool ResourceManager::Load(const FolderPath& bundleFolder)
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    if (m_bLoaded)
        return true;
    File file(bundleFolder + String("Contents/Resources/resources.resembed"));
    std::vector<unsigned char> archive;
    try {
        if (!file.Exists())
            return false;
        file.Open(File::kOpenRead);
        checked_value<unsigned long long> size = file.GetSize();
        if (!size.m_bValid || size.m_val > kMaxArchiveSize)
            return false;
        archive.resize(static_cast<size_t>(size.m_val));
        file.Read(archive.data(), static_cast<uint32_t>(archive.size()));
        file.Close();
    } catch (const Exception::FileIO&) {
        return false;
    }
    Index index;
    if (!BuildIndex(archive.data(), archive.size(), index))
        return false;
    m_archive.swap(archive);
    m_index.swap(index);
    m_bLoaded = true;
    return true;
}

ResourceManager::Resource ResourceManager::FindInArchive(const String& name) const
{
    if (!m_bLoaded)
        return Resource(nullptr, 0);
    Index::const_iterator it = m_index.find(name);
    if (it == m_index.end())
        return Resource(nullptr, 0);
    // BuildIndex kept only entries that lie inside the archive.
    uint32_t uOffset = static_cast<uint32_t>(it->second);
    uint32_t uLength = static_cast<uint32_t>(it->second >> 32);
    return Resource(m_archive.data() + uOffset, uLength);
}

ResourceManager::Resource ResourceManager::FindOverride(const String& name, uint32_t uMaxSize)
{
    const OverrideSettings& settings = m_pOverride->m_settings;
    if (!settings.m_bEnabled || !IsSafeOverrideName(name) || !Dir::Exists(settings.m_folder))
        return FindInArchive(name);
    FilePath path = settings.m_folder + name;
    std::map<String, Versions>::iterator cached = m_pOverride->m_cache.find(name);
    if (cached == m_pOverride->m_cache.end()) {
        std::pair<std::vector<unsigned char>, int32_t> read = ReadFile(path, uMaxSize);
        Versions& versions = m_pOverride->m_cache[name];
        return HandOut(versions[read.second] = std::move(read.first));
    }
    File file(path);
    file.Open(File::kOpenRead);
    int32_t nTime = file.GetTime().modificationTime;
    file.Close();
    Versions& versions = cached->second;
    Versions::const_iterator version = versions.find(nTime);
    if (version != versions.end()) {
        // Read before for a caller that allowed more.
        if (version->second.size() > uMaxSize)
            return FindInArchive(name);
        return HandOut(version->second);
    }
    std::pair<std::vector<unsigned char>, int32_t> read = ReadFile(path, uMaxSize);
    // A version handed out before stays as it is: its users keep pointers.
    std::vector<unsigned char>& slot = versions[read.second];
    if (slot.empty() && !read.first.empty())
        slot = std::move(read.first);
    return HandOut(slot);
}

void ResourceManager::Find(const String& name, const unsigned char*& pData, uint32_t& uSize)
{
    Resource resource = GetResource(name);
    pData = resource.first;
    uSize = resource.second;
}

ResourceManager::Resource ResourceManager::GetResource(const String& name, uint32_t uMaxSize)
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    Resource resource(nullptr, 0);
    try {
        resource = m_pOverride->m_settings.m_bEnabled ? FindOverride(name, uMaxSize) : FindInArchive(name);
    } catch (const Exception::FileIO&) {
        // A missing, unreadable or too long override file: the archive answers.
        resource = FindInArchive(name);
    }
    return resource.second > uMaxSize ? Resource(nullptr, 0) : resource;
}

std::vector<String> ResourceManager::GetNames() const
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    std::vector<String> names;
    names.reserve(m_index.size());
    for (const Index::value_type& entry : m_index)
        names.push_back(entry.first);
    return names;
}

void ResourceManager::SetOverride(const OverrideSettings& settings)
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    m_pOverride->m_settings = settings;
}

ResourceManager::OverrideSettings ResourceManager::GetOverride() const
{
    std::lock_guard<Atomic::CriticalSection> guard(m_lock);
    return m_pOverride->m_settings;
}

std::pair<std::vector<unsigned char>, int32_t> ResourceManager::ReadFile(const FilePath& path, uint32_t uMaxSize)
{
    File file(path);
    file.Open(File::kOpenRead);
    // No resource is larger than the archive that holds them all; a bigger
    // file, or one above the caller's bound, counts as unreadable.
    std::vector<unsigned char> bytes = file.ReadRemaining(uMaxSize < kMaxArchiveSize ? uMaxSize : kMaxArchiveSize);
    int32_t nTime = file.GetTime().modificationTime;
    file.Close();
    return std::make_pair(std::move(bytes), nTime);
}

} // namespace Util
