/*
 * Remembers text widths by text and font description, and can carry them between sessions in a
 * file. Insert adds widths and stamps the font files behind them, Lookup counts hits, and Trim
 * uses those hits to choose what to drop. Load runs in the constructors and Save in the
 * destructor; Read takes the fields in the order Save writes them. Widths are read from a file
 * only when each stamped font file still has its recorded stamp.
 */
#include "ui/graphics/StringWidthCache.h"

#include "base/ByteStream.h"
#include "base/Dir.h"
#include "base/Exception.h"
#include "base/File.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <new>
#include <vector>

namespace UI {

namespace {

const char kFileName[] = "stringCache.dat";

// Needs nothing but operator< from the type, and gives -1, 0 or 1.
template <typename T>
int Compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool StringWidthCache::KeyLess::operator()(const std::pair<String, FontDescription>& a,
                                           const std::pair<String, FontDescription>& b) const
{
    // Texts descending.
    if (a.first != b.first)
        return b.first < a.first;
    const FontDescription& x = a.second;
    const FontDescription& y = b.second;
    // Descriptions with a face index come before those without, so Get below is called only on
    // valid ones.
    if (x.m_faceIndex.IsValid() != y.m_faceIndex.IsValid())
        return x.m_faceIndex.IsValid();
    if (x.m_faceIndex.IsValid()) {
        // Compared as unsigned and descending: index 2 sorts before index 1.
        const uint32_t uX = static_cast<uint32_t>(x.m_faceIndex.Get());
        const uint32_t uY = static_cast<uint32_t>(y.m_faceIndex.Get());
        if (uX != uY)
            return uX > uY;
    }
    // The first field that differs decides. The fallback face name and the font file are not
    // compared, so descriptions that differ only there share one entry.
    int c = Compare(x.m_faceName, y.m_faceName);
    if (c == 0)
        c = Compare(x.m_fPointSize, y.m_fPointSize);
    if (c == 0)
        c = Compare(static_cast<int32_t>(x.m_uSystemRenderer), static_cast<int32_t>(y.m_uSystemRenderer));
    if (c == 0)
        c = Compare(static_cast<int32_t>(x.m_uAntialias), static_cast<int32_t>(y.m_uAntialias));
    if (c == 0)
        c = Compare(static_cast<int32_t>(x.m_uSmoothing), static_cast<int32_t>(y.m_uSmoothing));
    if (c == 0)
        c = Compare(x.m_bAutohint, y.m_bAutohint);
    if (c == 0)
        c = Compare(x.m_bCondensed, y.m_bCondensed);
    if (c == 0)
        c = Compare(x.m_bBold, y.m_bBold);
    if (c == 0)
        c = Compare(x.m_bItalic, y.m_bItalic);
    if (c == 0)
        c = Compare(x.m_bUnderline, y.m_bUnderline);
    return c < 0;
}

// Without a folder the cache lives in memory only: Load and Save return at once.
StringWidthCache::StringWidthCache(Canvas* pCanvas)
    : m_pCanvas(pCanvas), m_bPersistent(false), m_uBudgetKiB(1024), m_uTargetKiB(512)
{
    Load();
}

StringWidthCache::StringWidthCache(Canvas* pCanvas, const String& folder)
    : m_pCanvas(pCanvas), m_folder(folder), m_bPersistent(true), m_uBudgetKiB(1024), m_uTargetKiB(512)
{
    Load();
}

StringWidthCache::~StringWidthCache()
{
    Save();
}

// A missing or unreadable file has stamp 0, so a font that was absent when stamped still matches
// while it stays absent. Stamps are compared for equality only, which is why 32 bits of the time
// are enough.
uint32_t StringWidthCache::GetFontStamp(const String& path)
{
    try {
        Util::File file{FilePath(path)};
        if (!file.Exists())
            return 0;
        return static_cast<uint32_t>(file.GetTime().modificationTime);
    } catch (const Util::Exception::FileIO&) {
        return 0;
    }
}

checked_value<int> StringWidthCache::Lookup(const String& text, const FontDescription& description)
{
    const WidthMap::iterator it = m_widths.find(Key(text, description));
    if (it == m_widths.end())
        return checked_value<int>();
    // The count raises the entry's rank in Trim, so widths in use outlive idle ones.
    ++it->second.uHits;
    return checked_value<int>(static_cast<int>(it->second.uWidth));
}

// Reads the count without raising it, unlike Lookup.
checked_value<uint32_t> StringWidthCache::GetHits(const String& text, const FontDescription& description) const
{
    const WidthMap::const_iterator it = m_widths.find(Key(text, description));
    return it == m_widths.end() ? checked_value<uint32_t>() : checked_value<uint32_t>(it->second.uHits);
}

void StringWidthCache::Insert(const String& text, const FontDescription& description, int iWidth)
{
    // Without a font file there is no stamp that could later show the width to be out of date.
    if (description.m_fontFile.IsEmpty() || text.IsEmpty())
        return;
    const WidthMap::iterator it = m_widths.find(Key(text, description));
    // A repeated insert counts as a hit and keeps the first width; iWidth is ignored.
    if (it != m_widths.end()) {
        ++it->second.uHits;
        return;
    }
    RegisterFontFile(description.m_fontFile);
    m_widths.emplace(Key(text, description), Value{static_cast<uint32_t>(iWidth), 0});
    // Above 1024 KiB by the kEntryBytes estimate, 512 KiB worth of entries go at once, so trimming
    // does not run on every insert.
    Trim(m_uBudgetKiB * 1024, m_uTargetKiB * 1024);
}

void StringWidthCache::RegisterFontFile(const FilePath& file)
{
    const String path = file.ToString();
    // The first stamp is kept. If the font file changes while the cache is in use, the old stamp
    // is saved, and the next Load finds the difference.
    if (m_fontStamps.find(path) == m_fontStamps.end())
        m_fontStamps.emplace(path, GetFontStamp(path));
}

void StringWidthCache::CheckFontStamps()
{
    for (const auto& entry : m_fontStamps) {
        if (GetFontStamp(entry.first) != entry.second) {
            // Widths do not record their font file, so one changed font discards the trust in all
            // of them; the empty table tells Read to stop. The return must follow, as clearing
            // ends the iteration's validity.
            m_fontStamps.clear();
            return;
        }
    }
}

void StringWidthCache::Trim(uint32_t uBudget, uint32_t uAmount)
{
    // uAmount is how much to free, not the size to reach.
    if (uBudget < uAmount || static_cast<uint64_t>(m_widths.size()) * kEntryBytes <= uBudget)
        return;
    const size_t nRemove = uAmount / kEntryBytes;
    if (m_widths.size() < nRemove)
        return;
    // Lowest priority first; the map's own order breaks ties.
    std::vector<std::pair<uint32_t, WidthMap::iterator>> ranked;
    ranked.reserve(m_widths.size());
    // Width 49 with 3 hits ranks 150, while width 200 without hits ranks 0 and goes first. The
    // added 1 lets hits count for zero widths too.
    for (WidthMap::iterator it = m_widths.begin(); it != m_widths.end(); ++it)
        ranked.emplace_back((it->second.uWidth + 1u) * it->second.uHits, it);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Relies on the map keeping the other stored iterators valid when one entry is erased.
    for (size_t i = 0; i < nRemove; ++i)
        m_widths.erase(ranked[i].second);
}

void StringWidthCache::Load()
{
    if (!m_bPersistent)
        return;
    const FolderPath folder(m_folder);
    const FilePath path = folder + String(kFileName);
    try {
        // A missing folder or file is the normal first run and leaves the cache empty.
        if (!Util::Dir::Exists(folder))
            return;
        Util::File file(path);
        if (!file.Exists())
            return;
        file.Open(Util::File::kOpenRead);
        const std::vector<unsigned char> data = file.ReadRemaining(kMaxFileSize);
        file.Close();
        Util::ByteStream stream(data.data(), data.size());
        stream.SetByteOrder(Util::DataStream::kLittleEndian);
        Read(stream);
    } catch (const Util::Exception::DataStreamIO&) {
        // A truncated or corrupt file keeps what was read before the fault.
    } catch (const Util::Exception::FileIO&) {
    } catch (const std::bad_alloc&) {
    }
}

void StringWidthCache::Read(Util::ByteStream& stream)
{
    uint32_t uMagic = 0;
    uint32_t uVersion = 0;
    stream >> uMagic >> uVersion;
    // There is no conversion between formats: another version starts an empty cache. A change to
    // the fields in Save therefore needs a new kVersion and the same change here.
    if (uMagic != kMagic || uVersion != kVersion)
        return;
    m_fontStamps.clear();
    // The counts come from the file: records are read one by one, and the
    // data's end stops the loading, whatever the counts claim.
    uint32_t uFontFiles = 0;
    stream >> uFontFiles;
    for (uint32_t i = 0; i < uFontFiles; ++i) {
        String path;
        uint32_t uStamp = 0;
        stream >> path >> uStamp;
        m_fontStamps.emplace(path, uStamp);
    }
    CheckFontStamps();
    // Empty when a stamp differed or the file listed no fonts; the widths that follow are left
    // unread.
    if (m_fontStamps.empty())
        return;
    uint32_t uWidths = 0;
    stream >> uWidths;
    for (uint32_t i = 0; i < uWidths; ++i) {
        Key key;
        bool bHasIndex = false;
        stream >> key.first >> bHasIndex;
        FontDescription& d = key.second;
        // The index is present only if the flag is set; reading it regardless would shift all
        // later fields.
        if (bHasIndex) {
            uint32_t uIndex = 0;
            stream >> uIndex;
            d.m_faceIndex = checked_value<int>(static_cast<int>(uIndex));
        }
        stream >> d.m_faceName >> d.m_fallbackFaceName >> d.m_fPointSize >> d.m_uSystemRenderer >> d.m_uAntialias >>
            d.m_uSmoothing >> d.m_bAutohint >> d.m_bCondensed >> d.m_bBold >> d.m_bItalic >> d.m_bUnderline;
        uint32_t uWidth = 0;
        stream >> uWidth;
        // Hits are not stored, so loaded widths start at 0 and are among the first to go until
        // they are used again.
        m_widths.emplace(key, Value{uWidth, 0});
    }
}

void StringWidthCache::Save()
{
    if (!m_bPersistent)
        return;
    // Trims harder than Insert does: the limit here is 512 KiB instead of 1024.
    Trim(m_uTargetKiB * 1024, m_uTargetKiB * 1024);
    const FolderPath folder(m_folder);
    try {
        // The whole content is built in memory first, so a failure while serialising leaves the
        // existing file untouched.
        Util::ByteStream stream(static_cast<uint32_t>(16 + m_widths.size() * 64));
        stream.SetByteOrder(Util::DataStream::kLittleEndian);
        stream << kMagic << kVersion << static_cast<uint32_t>(m_fontStamps.size());
        for (const auto& entry : m_fontStamps)
            stream << entry.first << entry.second;
        stream << static_cast<uint32_t>(m_widths.size());
        for (const auto& entry : m_widths) {
            const FontDescription& d = entry.first.second;
            stream << entry.first.first << d.m_faceIndex.IsValid();
            if (d.m_faceIndex.IsValid())
                stream << static_cast<uint32_t>(d.m_faceIndex.Get());
            stream << d.m_faceName << d.m_fallbackFaceName << d.m_fPointSize << d.m_uSystemRenderer << d.m_uAntialias
                   << d.m_uSmoothing << d.m_bAutohint << d.m_bCondensed << d.m_bBold << d.m_bItalic << d.m_bUnderline
                   << entry.second.uWidth;
        }

        if (!Util::Dir::Exists(folder))
            Util::Dir::Create(folder, true);
        // Through the output writer: a crash never leaves half a file, and
        // nothing planted beside it is ever written through. A cache that
        // cannot be written is only slower next time.
        const std::vector<unsigned char>& data = stream.GetData();
        Platform::OutputFile output;
        std::string error;
        // Commit is reached only after a successful open and write; the error text is dropped.
        if (output.Open((folder + String(kFileName)).ToString().CString(), error) &&
            output.Write(data.data(), data.size()))
            output.Commit(error);
    } catch (const Util::Exception::DataStreamIO&) {
    } catch (const Util::Exception::FileIO&) {
    } catch (const std::bad_alloc&) {
    }
}

} // namespace UI
