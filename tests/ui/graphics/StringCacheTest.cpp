#include "ui/graphics/StringWidthCache.h"

#include "support/PlantedLinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using UI::FontDescription;
using UI::StringWidthCache;

// Little-endian bytes of the file format, written and read by hand.
struct Bytes {
    std::vector<unsigned char> v;
    // Read position, used only by the reading methods; writing appends at the end and leaves it
    // alone.
    size_t pos = 0;

    // Writes by shifting, so the order of bytes does not depend on the machine. The writers return
    // the object so that a whole file can be chained in one expression.
    Bytes& U32(uint32_t u)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<unsigned char>(u >> (8 * i)));
        return *this;
    }
    Bytes& Byte(unsigned char b)
    {
        v.push_back(b);
        return *this;
    }
    // A string is its length in bytes as 32 bits, then the bytes themselves with no terminator.
    Bytes& Text(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // Stores the float's bit pattern unchanged; memcpy gets at it without breaking the aliasing
    // rules.
    Bytes& F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return U32(u);
    }
    // A width record of a plain Arial description.
    Bytes& Record(const std::string& text, float fSize, uint32_t uWidth)
    {
        // The zero byte after the text says that no face index follows; with a 1 there, four bytes
        // of index would come next. The empty text is the fallback face name, and the three
        // numbers and five flag bytes match what the fixture's descriptions produce.
        Text(text).Byte(0).Text("Arial").Text("").F32(fSize).U32(0).U32(1).U32(1);
        for (int i = 0; i < 5; ++i)
            Byte(0);
        return U32(uWidth);
    }

    // at() throws once the data runs out, so a file that is too short fails the test instead of
    // yielding made-up numbers.
    uint32_t ReadU32()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(v.at(pos++)) << (8 * i);
        return u;
    }
    std::string ReadText()
    {
        const uint32_t n = ReadU32();
        std::string s(v.begin() + pos, v.begin() + pos + n);
        pos += n;
        return s;
    }
};

// Sets up a private folder tree for a test and removes it afterwards. The cache folder itself is
// not created here, so a test that only constructs a cache also shows that saving creates the
// folder.
class StringCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs apart; anything left under the same name by
        // an earlier run is cleared first.
        m_root = fs::temp_directory_path() / ("string-cache-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "fonts");
        m_fontFile = (m_root / "fonts" / "Face.ttf").string();
        std::ofstream(m_fontFile) << "not really a font";
        // Must come after the write above, which would otherwise replace the stamp with the
        // current time. The temporary stream is closed by the end of its statement.
        SetFontTime(1000000000);
        // The empty last component leaves a trailing separator, which CachePath() needs because it
        // simply appends the file name.
        m_folder = (m_root / "cache" / "").string();
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Exactly those seconds: a stamp worked out from two clock readings is a
    // second off when a second begins between them.
    void SetFontTime(int64_t seconds)
    {
        const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(utimensat(AT_FDCWD, m_fontFile.c_str(), times, 0), 0);
    }

    // A description that can be inserted, since it names the font file on disk. Face index and
    // fallback name stay at their defaults.
    FontDescription Description(float fSize = 11.0f) const
    {
        FontDescription d;
        d.m_fontFile = FilePath(String(m_fontFile.c_str()));
        d.m_faceName = "Arial";
        d.m_fPointSize = fSize;
        d.m_uAntialias = 1;
        d.m_uSmoothing = 1;
        return d;
    }
    // The same key as read back from the file: no font file.
    static FontDescription Unresolved(float fSize = 11.0f)
    {
        FontDescription d;
        d.m_faceName = "Arial";
        d.m_fPointSize = fSize;
        d.m_uAntialias = 1;
        d.m_uSmoothing = 1;
        return d;
    }

    std::string CachePath() const { return m_folder + "stringCache.dat"; }
    Bytes ReadFile() const
    {
        std::ifstream in(CachePath(), std::ios::binary);
        Bytes b;
        b.v.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return b;
    }
    // Creates the folder when needed and replaces the former contents, so a loop can write one
    // case after another whatever the previous cache saved.
    void WriteFile(const Bytes& b) const
    {
        fs::create_directories(m_folder);
        std::ofstream(CachePath(), std::ios::binary).write(reinterpret_cast<const char*>(b.v.data()), b.v.size());
    }
    // A file of version 3 naming the font file with its current stamp.
    Bytes Header(uint32_t uVersion = 3) const
    {
        Bytes b;
        // The stamp is the one SetUp() gives the font file, so the header stops matching once a
        // test calls SetFontTime() with another value. The caller must append the record count and
        // the records.
        b.U32(StringWidthCache::kMagic).U32(uVersion).U32(1).Text(m_fontFile).U32(1000000000);
        return b;
    }

    fs::path m_root;
    std::string m_fontFile;
    std::string m_folder;
};

TEST_F(StringCacheTest, SavesTheFileFieldByFieldAndReadsItBack)
{
    {
        StringWidthCache cache(nullptr, String(m_folder.c_str()));
        cache.Insert("Apple", Description(), 31);
        cache.Insert("Zebra", Description(), 40);
        // Differs from the first "Apple" in size, face index and weight, so it is an entry of its
        // own and the file holds three records.
        FontDescription indexed = Description(9.5f);
        indexed.m_faceIndex = checked_value<int>(2);
        indexed.m_fallbackFaceName = "Tahoma";
        indexed.m_bBold = true;
        cache.Insert("Apple", indexed, 29);
    }
    Bytes b = ReadFile();
    ASSERT_GE(b.v.size(), 8u);
    // Spells the first four bytes out, which pins the byte order on disk independently of
    // ReadU32().
    EXPECT_EQ(std::vector<unsigned char>(b.v.begin(), b.v.begin() + 4), (std::vector<unsigned char>{0x32, 0x41, 0x13, 0x34}));
    EXPECT_EQ(b.ReadU32(), StringWidthCache::kMagic);
    EXPECT_EQ(b.ReadU32(), 3u);
    EXPECT_EQ(b.ReadU32(), 1u);
    // The path is stored in its normalised form, not necessarily as it was passed in.
    EXPECT_EQ(b.ReadText(), fs::path(m_fontFile).lexically_normal().string());
    EXPECT_EQ(b.ReadU32(), 1000000000u);
    EXPECT_EQ(b.ReadU32(), 3u);
    // Texts descending; for one text a valid face index first.
    EXPECT_EQ(b.ReadText(), "Zebra");
    EXPECT_EQ(b.v.at(b.pos++), 0);
    EXPECT_EQ(b.ReadText(), "Arial");
    EXPECT_EQ(b.ReadText(), "");
    // Skips the size (4 bytes), three numbers (12) and five flags (5) to reach the width.
    b.pos += 4 + 12 + 5;
    EXPECT_EQ(b.ReadU32(), 40u);
    EXPECT_EQ(b.ReadText(), "Apple");
    EXPECT_EQ(b.v.at(b.pos++), 1);
    EXPECT_EQ(b.ReadU32(), 2u);
    EXPECT_EQ(b.ReadText(), "Arial");
    EXPECT_EQ(b.ReadText(), "Tahoma");
    float fSize;
    uint32_t uSize = b.ReadU32();
    std::memcpy(&fSize, &uSize, 4);
    EXPECT_EQ(fSize, 9.5f);
    EXPECT_EQ(b.ReadU32(), 0u);
    EXPECT_EQ(b.ReadU32(), 1u);
    EXPECT_EQ(b.ReadU32(), 1u);
    // The third of the five flag bytes is the bold flag.
    EXPECT_EQ(std::vector<unsigned char>(b.v.begin() + b.pos, b.v.begin() + b.pos + 5),
              (std::vector<unsigned char>{0, 0, 1, 0, 0}));
    b.pos += 5;
    EXPECT_EQ(b.ReadU32(), 29u);
    EXPECT_EQ(b.ReadText(), "Apple");
    // The width is the last field of a record, so the file's final four bytes must be that of the
    // last record; nothing may follow it.
    b.pos = b.v.size() - 4;
    EXPECT_EQ(b.ReadU32(), 31u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);

    // Read back: found under a description without a font file, or with another.
    StringWidthCache cache(nullptr, String(m_folder.c_str()));
    EXPECT_EQ(cache.GetEntryCount(), 3u);
    EXPECT_EQ(cache.Lookup("Zebra", Unresolved()), checked_value<int>(40));
    FontDescription elsewhere = Description();
    elsewhere.m_fontFile = FilePath("/elsewhere/Other.ttf");
    EXPECT_EQ(cache.Lookup("Apple", elsewhere), checked_value<int>(31));
    // Hits are not carried over from the file: the entry starts at 0 after loading and the lookup
    // just above made it 1.
    EXPECT_EQ(cache.GetHits("Apple", Unresolved()), checked_value<uint32_t>(1));
}

// Links planted at the names a temporary file might take are never written
// through, and the cache stays a file of its own.
TEST_F(StringCacheTest, LinksPlantedBesideTheFileAreNeverWrittenThrough)
{
    fs::create_directories(m_folder);
    const PlantedLinks planted(m_folder, "stringCache", "tmp", {"stringCache.tmp", "stringCache.dat.tmp"});
    // Without a good number of planted links the checks below would pass without proving anything.
    ASSERT_GT(planted.GetCount(), 100u);
    {
        StringWidthCache cache(nullptr, String(m_folder.c_str()));
        cache.Insert("Apple", Description(), 31);
    }
    EXPECT_EQ(planted.FindWrittenThrough(), "");
    // symlink_status() does not follow links, so a link standing in place of the cache file would
    // be noticed.
    EXPECT_EQ(fs::symlink_status(CachePath()).type(), fs::file_type::regular);
    EXPECT_EQ(StringWidthCache(nullptr, String(m_folder.c_str())).GetEntryCount(), 1u);
}

TEST_F(StringCacheTest, FilesThatDoNotMatchGiveNoWidths)
{
    struct Case {
        const char* pName;
        Bytes file;
    };
    // Each case carries a well-formed record, so that an empty cache can only come from the
    // mismatch in front of it.
    Bytes noFonts;
    noFonts.U32(StringWidthCache::kMagic).U32(3).U32(0).U32(1).Record("Gain", 11.0f, 20);
    Bytes goneFont;
    // The first font file still matches; a single missing one is enough to discard the widths.
    goneFont.U32(StringWidthCache::kMagic).U32(3).U32(2).Text(m_fontFile).U32(1000000000).Text("/gone.ttf").U32(5);
    goneFont.U32(1).Record("Gain", 11.0f, 20);
    Bytes otherMagic = Header();
    otherMagic.v[0] = 0x33;
    const Case cases[] = {
        {"version 2", Header(2).U32(1).Record("Gain", 11.0f, 20)},
        {"other magic", otherMagic.U32(1).Record("Gain", 11.0f, 20)},
        {"no font files", noFonts},
        {"a font file gone", goneFont},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        WriteFile(c.file);
        StringWidthCache cache(nullptr, String(m_folder.c_str()));
        EXPECT_EQ(cache.GetEntryCount(), 0u);
        EXPECT_FALSE(cache.Lookup("Gain", Unresolved()).IsValid());
    }
}

TEST_F(StringCacheTest, ATouchedFontFileDiscardsEveryWidth)
{
    WriteFile(Header().U32(2).Record("Gain", 11.0f, 20).Record("Freq", 11.0f, 21));
    // The control: with the matching stamp both records load, so the zero below is due to the
    // changed time alone.
    EXPECT_EQ(StringWidthCache(nullptr, String(m_folder.c_str())).GetEntryCount(), 2u);
    SetFontTime(1000000001);
    StringWidthCache cache(nullptr, String(m_folder.c_str()));
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // The list of font files is dropped together with the widths.
    EXPECT_EQ(cache.GetFontFileCount(), 0u);
}

TEST_F(StringCacheTest, DamagedDataStopsLoadingQuietlyAndKeepsWhatWasRead)
{
    struct Case {
        const char* pName;
        Bytes file;
        size_t nEntries;
    };
    Bytes truncated = Header().U32(3).Record("Gain", 11.0f, 20).Record("Freq", 11.0f, 21);
    // Leaves one of the four bytes of the last width, so the second record is incomplete and only
    // the first one counts.
    truncated.v.resize(truncated.v.size() - 3);
    // The second record begins with a text length of 300,000 and has no data behind it.
    Bytes longText = Header().U32(2).Record("Gain", 11.0f, 20).U32(300000);
    Bytes hugeFontCount;
    // The count promises over four billion font files but one follows; loading has to end there
    // without any entry.
    hugeFontCount.U32(StringWidthCache::kMagic).U32(3).U32(0xFFFFFFFF).Text(m_fontFile).U32(1000000000);
    const Case cases[] = {
        {"truncated in a record", truncated, 1},
        {"more records claimed", Header().U32(0xFFFFFFFF).Record("Gain", 11.0f, 20), 1},
        {"improbable text length", longText, 1},
        {"huge font-file count", hugeFontCount, 0},
        {"header only", Bytes().U32(StringWidthCache::kMagic), 0},
        {"empty", Bytes(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        WriteFile(c.file);
        StringWidthCache cache(nullptr, String(m_folder.c_str()));
        EXPECT_EQ(cache.GetEntryCount(), c.nEntries);
    }
}

// A file longer than any cache is not read at all; up to the bound the data's
// end (here a sparse tail of zeros) is where loading stops.
TEST_F(StringCacheTest, AFileLargerThanAnyCacheIsNotRead)
{
    // The bound is inclusive: a file of exactly kMaxFileSize bytes is still read, one byte more
    // and it is ignored.
    for (const off_t size : {off_t(StringWidthCache::kMaxFileSize), off_t(StringWidthCache::kMaxFileSize) + 1}) {
        SCOPED_TRACE(size);
        WriteFile(Header().U32(1).Record("Gain", 11.0f, 20));
        // truncate() lengthens the file here, and the added part reads as zeros.
        ASSERT_EQ(truncate(CachePath().c_str(), size), 0);
        StringWidthCache cache(nullptr, String(m_folder.c_str()));
        EXPECT_EQ(cache.Lookup("Gain", Unresolved()).IsValid(), size <= off_t(StringWidthCache::kMaxFileSize));
    }
}

TEST_F(StringCacheTest, InsertKeepsTheFirstWidthAndCountsHits)
{
    StringWidthCache cache(nullptr);
    cache.Insert("Mix", Description(), 17);
    cache.Insert("Mix", Description(), 99);
    // The second insert kept the width 17 but counted as a hit. GetHits() itself does not count,
    // or the 2 after the lookup would be higher.
    EXPECT_EQ(cache.GetHits("Mix", Description()), checked_value<uint32_t>(1));
    EXPECT_EQ(cache.Lookup("Mix", Description()), checked_value<int>(17));
    EXPECT_EQ(cache.GetHits("Mix", Description()), checked_value<uint32_t>(2));
    // Nothing for an empty text or a description without a font file.
    cache.Insert("", Description(), 5);
    // Size 12 makes this a key not seen before, so the unchanged entry count shows that it was
    // refused and not merely taken for a duplicate.
    cache.Insert("Mix", Unresolved(12.0f), 5);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    EXPECT_EQ(cache.GetFontFileCount(), 1u);
}

TEST_F(StringCacheTest, OverTheBudgetTheLeastValuableEntriesGo)
{
    {
        StringWidthCache cache(nullptr, String(m_folder.c_str()));
        // Priorities (width + 1) x hits: 62 and 120 against 0 for the rest.
        cache.Insert("keep 62", Description(), 30);
        cache.Lookup("keep 62", Description());
        cache.Lookup("keep 62", Description());
        cache.Insert("keep 120", Description(), 5);
        // Twenty hits make up for the small width: (5 + 1) * 20 = 120 beats (30 + 1) * 2 = 62. The
        // fillers are wide but never looked up, so they stay at 1001 * 0 = 0.
        for (int i = 0; i < 20; ++i)
            cache.Lookup("keep 120", Description());
        for (int i = 2; i < 10082; ++i)
            cache.Insert(String::Number(i), Description(), 1000);
        // 2 + 10,080 entries still fit. The next insert makes 10,083 and drops half of them,
        // rounded down: 5,041 go and 5,042 stay.
        EXPECT_EQ(cache.GetEntryCount(), 10082u);
        cache.Insert("one more", Description(), 1);
        EXPECT_EQ(cache.GetEntryCount(), 10083u - 5041u);
        // The survivors keep their hit counts, which the saving below ranks them by.
        EXPECT_EQ(cache.GetHits("keep 62", Description()), checked_value<uint32_t>(2));
        EXPECT_EQ(cache.GetHits("keep 120", Description()), checked_value<uint32_t>(20));
    }
    // Saving at 5,042 entries removes 5,041: the most valuable one is written.
    Bytes b = ReadFile();
    // Skips the magic number, the version and the font-file count, 4 bytes each; the path and
    // stamp of the single font file follow.
    b.pos = 12;
    b.ReadText();
    b.ReadU32();
    EXPECT_EQ(b.ReadU32(), 1u);
    EXPECT_EQ(b.ReadText(), "keep 120");
}

TEST_F(StringCacheTest, AnInMemoryCacheNeverTouchesTheDisk)
{
    // Puts a loadable file in place, so that both reading it and writing over it would show.
    WriteFile(Header().U32(1).Record("Gain", 11.0f, 20));
    const auto before = fs::last_write_time(CachePath());
    {
        // Without a folder argument nothing is loaded, and destroying the cache must not save the
        // new entry.
        StringWidthCache cache(nullptr);
        EXPECT_EQ(cache.GetEntryCount(), 0u);
        cache.Insert("Drive", Description(), 12);
    }
    EXPECT_EQ(fs::last_write_time(CachePath()), before);
}

TEST(StringCacheKeys, KeysSortByTextDescendingAndIgnoreTheFontFile)
{
    StringWidthCache::KeyLess less;
    FontDescription a;
    a.m_faceName = "Arial";
    FontDescription b = a;
    b.m_fontFile = FilePath("/x.ttf");
    b.m_fallbackFaceName = "Tahoma";
    // Neither key sorts before the other, so they count as the same entry although font file and
    // fallback name differ.
    EXPECT_FALSE(less({"a", a}, {"a", b}));
    EXPECT_FALSE(less({"a", b}, {"a", a}));
    EXPECT_TRUE(less({"b", a}, {"a", a}));
    FontDescription indexed = a;
    indexed.m_faceIndex = checked_value<int>(0);
    FontDescription larger = a;
    larger.m_faceIndex = checked_value<int>(3);
    // An index of 0 is not the same as no index: a valid index sorts first, and among valid ones
    // the larger does.
    EXPECT_TRUE(less({"a", indexed}, {"a", a}));
    EXPECT_TRUE(less({"a", larger}, {"a", indexed}));
    FontDescription bold = a;
    bold.m_bBold = true;
    // Weight is part of the key too, with the regular face ahead of the bold one.
    EXPECT_TRUE(less({"a", a}, {"a", bold}));
}

} // namespace
