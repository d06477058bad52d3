#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/graphics/FontDescription.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Util {
class ByteStream;
}

namespace UI {

class Canvas;

// Measured text widths per (text, font description), kept from one opening
// of the editor to the next in "stringCache.dat" together with the
// modification times of the font files they were measured with; the stored
// widths are dropped as a whole when one of those files changes. Without a
// folder it lives in memory only. UI thread only.
class StringWidthCache {
public:
    // Key order: texts descending, then face index (valid first, larger
    // first), face name, size, renderer, antialias, smoothing, then the
    // flags. The font file and the fallback name take no part, so a key read
    // from the file matches one with a resolved font file.
    struct KeyLess {
        bool operator()(const std::pair<String, FontDescription>& a,
                        const std::pair<String, FontDescription>& b) const;
    };

    static constexpr uint32_t kMagic = 0x34134132;
    static constexpr uint32_t kVersion = 3;
    // Far above the largest file saved (at most 5,041 widths, each of a text
    // and a font's names); a bigger file is no cache and is not read.
    static constexpr uint32_t kMaxFileSize = 16 * 1024 * 1024;
    // The size estimate of one entry.
    static constexpr uint32_t kEntryBytes = 104;

    // In memory: never loaded or saved.
    explicit StringWidthCache(Canvas* pCanvas);
    // Persistent: loads "stringCache.dat" from the folder (text ending in "/").
    StringWidthCache(Canvas* pCanvas, const String& folder);
    // Saves a persistent cache, changed or not.
    ~StringWidthCache();
    StringWidthCache(const StringWidthCache&) = delete;
    StringWidthCache& operator=(const StringWidthCache&) = delete;

    // Counts a hit when found.
    checked_value<int> Lookup(const String& text, const FontDescription& description);
    // Keeps nothing for an empty text or a description without a font file;
    // a key already held keeps its width and counts a hit.
    void Insert(const String& text, const FontDescription& description, int iWidth);

    size_t GetEntryCount() const { return m_widths.size(); }
    size_t GetFontFileCount() const { return m_fontStamps.size(); }
    // The hits of an entry; invalid when absent.
    checked_value<uint32_t> GetHits(const String& text, const FontDescription& description) const;

    // The file's modification time in whole seconds (low 32 bits), 0 when
    // the file is not there.
    static uint32_t GetFontStamp(const String& path);

private:
    struct Value {
        uint32_t uWidth;
        uint32_t uHits;
    };
    typedef std::pair<String, FontDescription> Key;
    typedef std::map<Key, Value, KeyLess> WidthMap;

    void Load();
    void Read(Util::ByteStream& stream);
    void Save();
    // Removes the amount's worth of the least valuable entries when the
    // table is over the budget.
    void Trim(uint32_t uBudget, uint32_t uAmount);
    void CheckFontStamps();
    void RegisterFontFile(const FilePath& file);

    Canvas* m_pCanvas;
    String m_folder;
    bool m_bPersistent;
    WidthMap m_widths;
    std::map<String, uint32_t> m_fontStamps;
    uint32_t m_uBudgetKiB;
    uint32_t m_uTargetKiB;
};

} // namespace UI
