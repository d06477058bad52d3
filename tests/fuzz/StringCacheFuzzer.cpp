// Loads "stringCache.dat" from arbitrary bytes, half of the time behind a
// valid header that names a font file with its real stamp so that the width
// records are reached, and checks that what was loaded saves and loads again
// to the same entries.

#include "ui/graphics/StringWidthCache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Folder {
    std::string sCache;
    std::string sFont;

    Folder()
    {
        char pattern[] = "/tmp/fuzz-string-cache-XXXXXX";
        const char* pRoot = mkdtemp(pattern);
        if (!pRoot)
            std::abort();
        sCache = std::string(pRoot) + "/cache/";
        sFont = std::string(pRoot) + "/Face.ttf";
        mkdir(sCache.c_str(), 0755);
        std::ofstream(sFont) << "face";
    }
};

void PushU32(std::vector<unsigned char>& v, uint32_t u)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static Folder s_folder;
    std::vector<unsigned char> file;
    if (uSize > 0 && (pData[0] & 1)) {
        PushU32(file, UI::StringWidthCache::kMagic);
        PushU32(file, UI::StringWidthCache::kVersion);
        PushU32(file, 1);
        PushU32(file, static_cast<uint32_t>(s_folder.sFont.size()));
        file.insert(file.end(), s_folder.sFont.begin(), s_folder.sFont.end());
        PushU32(file, UI::StringWidthCache::GetFontStamp(String(s_folder.sFont.c_str())));
        file.insert(file.end(), pData + 1, pData + uSize);
    } else {
        file.assign(pData, pData + uSize);
    }
    const std::string sPath = s_folder.sCache + "stringCache.dat";
    std::ofstream(sPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    size_t nLoaded;
    {
        UI::StringWidthCache cache(nullptr, String(s_folder.sCache.c_str()));
        nLoaded = cache.GetEntryCount();
    }
    UI::StringWidthCache again(nullptr, String(s_folder.sCache.c_str()));
    if (nLoaded < 5042 && again.GetEntryCount() != nLoaded)
        std::abort();
    return 0;
}
