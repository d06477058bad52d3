#include "ui/graphics/Images.h"

#include "base/ResourceManager.h"

#include <boost/weak_ptr.hpp>

#include <map>

namespace UI {

namespace {

struct CacheEntry {
    boost::weak_ptr<DIBits> m_pBits;
    float m_fGamma;
};

// One gamma per name: asking for two alternately decodes each time.
std::map<String, CacheEntry>& GetCache()
{
    static std::map<String, CacheEntry> s_cache;
    return s_cache;
}

} // namespace

DIBits::Ptr GetImageFromResource(const String& name, float fGamma)
{
    std::map<String, CacheEntry>& cache = GetCache();
    std::map<String, CacheEntry>::iterator found = cache.find(name);
    if (found != cache.end() && found->second.m_fGamma == fGamma) {
        if (DIBits::Ptr pBits = found->second.m_pBits.lock())
            return pBits;
        cache.erase(found);
    }
    const unsigned char* pData = nullptr;
    uint32_t uSize = 0;
    Util::ResourceManager::GetInstance().Find(name, pData, uSize);
    if (pData == nullptr)
        return DIBits::Ptr();
    DIBits::Ptr pBits = DecodePNG(uSize, pData, fGamma);
    // A failed decode leaves an expired entry: the next request tries again.
    CacheEntry& entry = cache[name];
    entry.m_pBits = pBits;
    entry.m_fGamma = fGamma;
    return pBits;
}

} // namespace UI
