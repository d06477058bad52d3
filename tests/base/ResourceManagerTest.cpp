/*
 * Tests lookups by name in an archive packed inside a bundle and in an override folder of loose
 * files. An archive opens with a directory of entries, a zero-terminated name followed by a 32-bit
 * offset and size, closed by a 0 byte; offsets count from the start of the file. The fixture
 * writes archives and loose files to a scratch folder, loads a manager of its own and compares the
 * answers as text. With the override on, a loose file is tried before the archive, and its
 * modification time decides whether it is read again. An archive has to be written before Load,
 * because a loaded manager does not read another.
 */
#include "base/ResourceManager.h"

#include "FileTestScratch.h"
#include "resembed/ResEmbed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

// A manager of its own per test; the process-wide one loads only once.
struct TestManager : Util::ResourceManager {};

typedef std::vector<unsigned char> Bytes;

// Least significant byte first: 500 comes out as F4 01 00 00.
void PutLE32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// One directory entry, laid out by hand so that broken ones can be made.
void PutEntry(Bytes& out, const std::string& name, uint32_t uOffset, uint32_t uSize)
{
    out.insert(out.end(), name.begin(), name.end());
    // The 0 ends the name. Where a name would start, a 0 is the end mark instead, which is why the
    // archives made by hand push one more after their last entry.
    out.push_back(0);
    PutLE32(out, uOffset);
    PutLE32(out, uSize);
}

// Uses the real packer, for tests that need a well-formed archive. A packing error is reported,
// but the test goes on with the bytes it got.
Bytes Packed(const std::vector<ResEmbed::Entry>& entries)
{
    Bytes archive;
    std::string error;
    EXPECT_TRUE(ResEmbed::BuildArchive(entries, archive, error)) << error;
    return archive;
}

ResEmbed::Entry MakeEntry(const std::string& name, const std::string& data)
{
    return ResEmbed::Entry{name, Bytes(data.begin(), data.end())};
}

// Tells a missing resource from an empty one: a null pointer gives "(null)", size 0 gives "". The
// length comes from the size and not from a terminator, so zeros inside the data are compared too.
std::string Text(const Util::ResourceManager::Resource& resource)
{
    if (resource.first == nullptr)
        return "(null)";
    return std::string(reinterpret_cast<const char*>(resource.first), resource.second);
}

// A bundle folder in a scratch folder, with an archive of the given bytes.
class ResourceManagerTest : public ::testing::Test {
protected:
    FolderPath Bundle() const { return FolderPath(String((m_dir / "B.bundle/").c_str())); }
    // Puts the archive where Load looks for it below the bundle folder. A second call replaces the
    // file, which a manager that has already loaded does not notice.
    void WriteArchive(const Bytes& archive)
    {
        std::filesystem::create_directories(m_dir / "B.bundle/Contents/Resources");
        WriteTextFile(m_dir / "B.bundle/Contents/Resources/resources.resembed",
                      std::string(archive.begin(), archive.end()));
    }
    // The modification time is given by the caller because the manager goes by it: two quick
    // writes could otherwise carry the same time and look like one.
    void WriteOverride(const std::string& name, const std::string& text, time_t modified)
    {
        std::string path = m_dir / ("override/" + name);
        // Names may hold subfolders, such as DSP/, which must exist before the file can be
        // written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteTextFile(path, text);
        struct timeval tv[2] = {{modified, 0}, {modified, 0}};
        // Set after the write, which would itself move the time.
        ASSERT_EQ(0, ::utimes(path.c_str(), tv));
    }
    // The folder is not created here, so a test can also point the override at one that does not
    // exist.
    void EnableOverride(const std::string& folder = "override/")
    {
        Util::ResourceManager::OverrideSettings settings;
        settings.m_folder = FolderPath(String((m_dir / folder).c_str()));
        settings.m_bEnabled = true;
        m_manager.SetOverride(settings);
    }

    ScratchFolder m_dir;
    TestManager m_manager;
};

} // namespace

TEST(ResourceManagerPacked, FindsPackedResourcesFromTheBundlePath)
{
    // The shared instance loads once per process, so the other tests here use managers of their
    // own.
    Util::ResourceManager& manager = Util::ResourceManager::GetInstance();
    EXPECT_EQ(&manager, &Util::ResourceManager::GetInstance());
    ASSERT_TRUE(manager.Load(FolderPath(SCRALL_TEST_BUNDLE)));

    std::vector<String> names = manager.GetNames();
    std::vector<std::string> texts;
    for (const String& name : names)
        texts.push_back(name.CString());
    // The names are compared as a sequence, so their order counts as well.
    EXPECT_EQ((std::vector<std::string>{"DSP/AutomatableParamList.txt", "DSP/WaveshaperPresets.xml", "empty.txt",
                                        "images/knob.bin"}),
              texts);

    EXPECT_EQ("Gain\nMix\n", Text(manager.GetResource("DSP/AutomatableParamList.txt")));
    EXPECT_EQ("<presets/>\n", Text(manager.GetResource("DSP/WaveshaperPresets.xml")));
    // The length 9 is passed because the data holds zeros; built from the bare literal, the string
    // would end after 4 bytes.
    EXPECT_EQ(std::string("\x89PNG\0\x01\x02\0\xff", 9), Text(manager.GetResource("images/knob.bin")));
    EXPECT_EQ(0u, manager.GetResource("empty.txt").second);
    EXPECT_EQ("(null)", Text(manager.GetResource("dsp/automatableparamlist.txt")));  // case counts
    EXPECT_EQ("(null)", Text(manager.GetResource("missing")));

    const unsigned char* pData = nullptr;
    // Starts at a value that neither lookup gives, so a Find that failed to write the size would
    // show.
    uint32_t uSize = 99;
    manager.Find("DSP/WaveshaperPresets.xml", pData, uSize);
    EXPECT_EQ(11u, uSize);
    EXPECT_EQ(manager.GetResource("DSP/WaveshaperPresets.xml").first, pData);  // no copies
    manager.Find("nothing", pData, uSize);
    EXPECT_EQ(nullptr, pData);
    EXPECT_EQ(0u, uSize);
}

TEST_F(ResourceManagerTest, LoadsOnceAndRetriesAfterFailure)
{
    EXPECT_FALSE(m_manager.Load(Bundle()));  // no archive yet
    EXPECT_EQ("(null)", Text(m_manager.GetResource("a")));

    WriteArchive(Packed({MakeEntry("a", "first")}));
    ASSERT_TRUE(m_manager.Load(Bundle()));
    EXPECT_EQ("first", Text(m_manager.GetResource("a")));

    // A second load, of this or another folder, reads nothing.
    WriteArchive(Packed({MakeEntry("a", "second")}));
    // True means that an archive is loaded, not that this folder was read, so even a folder that
    // does not exist gives true.
    EXPECT_TRUE(m_manager.Load(Bundle()));
    EXPECT_TRUE(m_manager.Load(FolderPath("/nonexistent/")));
    EXPECT_EQ("first", Text(m_manager.GetResource("a")));
}

TEST_F(ResourceManagerTest, DamagedArchivesNeverReadOutOfBounds)
{
    // found lists the lookups to make after loading; it stays empty for archives that are refused.
    struct Case {
        const char* pWhat;
        Bytes archive;
        bool bLoads;
        std::vector<std::pair<std::string, std::string>> found;  // name, text or "(null)"
    };
    // Takes the bytes by value, so the caller's copy stays as it was.
    auto with = [](Bytes bytes, const std::string& tail) {
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    Bytes good;
    // Nothing stops an entry from pointing into the directory itself: offset 0 with size 2 gives
    // its own name. The end mark is left off, which makes this archive one to refuse.
    PutEntry(good, "ok", 0, 2);  // the first two bytes of the file: "ok"
    Bytes outside;
    PutEntry(outside, "ok", 0, 2);
    // This directory is 38 bytes long in all, so 1000 bytes from offset 0 run past the end.
    PutEntry(outside, "past", 0, 1000);
    // 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so a bounds check that added the two in 32 bits would
    // let this entry in.
    PutEntry(outside, "wrap", 0xFFFFFFFFu, 2);
    outside.push_back(0);
    Bytes duplicate;
    PutEntry(duplicate, "a.txt", 50, 3);
    PutEntry(duplicate, "a.txt", 60, 2);
    duplicate.push_back(0);
    // The directory takes 2 * 14 + 1 = 29 bytes; padding to 70 puts both data ranges, 50 to 52 and
    // 60 to 61, inside the file. The earlier entry would give "x--" and the later one gives "yz".
    duplicate.resize(70, '-');
    duplicate[50] = 'x';
    duplicate[60] = 'y';
    duplicate[61] = 'z';
    Bytes laterBad;
    PutEntry(laterBad, "k", 0, 1);
    // The archive is only 21 bytes long, so offset 500 is outside. The entry is dropped before it
    // can replace the earlier k.
    PutEntry(laterBad, "k", 500, 1);
    laterBad.push_back(0);

    // Damage to the directory refuses the whole archive, while an entry with bad bounds costs only
    // itself. A file of no bytes counts as an empty archive, but one that ends after a complete
    // entry lacks its end mark and is refused. In the cut-off case the name's 0 is followed by
    // just two of the eight bytes for offset and size.
    const Case cases[] = {
        {"empty file", {}, true, {{"x", "(null)"}}},
        {"only the end mark", {0}, true, {{"x", "(null)"}}},
        {"name runs to the end", with({}, "abc"), false, {}},
        {"offset cut off", with(with({}, "ab"), std::string("\0\1\0", 3)), false, {}},
        {"no end mark", good, false, {}},
        {"entries outside are left out", outside, true, {{"ok", "ok"}, {"past", "(null)"}, {"wrap", "(null)"}}},
        {"the later entry wins", duplicate, true, {{"a.txt", "yz"}}},
        {"a bad later entry keeps the earlier", laterBad, true, {{"k", "k"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        Util::ResourceManager::Index index;
        // The same bytes go through BuildIndex in memory and through Load from disk, and both must
        // agree.
        EXPECT_EQ(c.bLoads, Util::ResourceManager::BuildIndex(c.archive.data(), c.archive.size(), index));

        TestManager manager;
        WriteArchive(c.archive);
        EXPECT_EQ(c.bLoads, manager.Load(Bundle()));
        // Entries read before the damage must not stay behind; the archive without an end mark
        // holds a complete one.
        if (!c.bLoads) {
            EXPECT_TRUE(manager.GetNames().empty());
        }
        for (const auto& [name, text] : c.found)
            EXPECT_EQ(text, Text(manager.GetResource(String(name.c_str()))));
    }
}

TEST_F(ResourceManagerTest, SizeLimitIsOneHundredMillionBytes)
{
    std::filesystem::create_directories(m_dir / "B.bundle/Contents/Resources");
    std::string path = m_dir / "B.bundle/Contents/Resources/resources.resembed";
    // Sparse files of zeros: an empty directory followed by padding.
    WriteTextFile(path, "");
    // truncate grows the file to one byte over the limit. The first byte is 0, the end mark, so
    // size is the one ground for refusal.
    ASSERT_EQ(0, ::truncate(path.c_str(), 100000001));
    EXPECT_FALSE(m_manager.Load(Bundle()));
    // Exactly at the limit is still allowed, and the refused attempt does not stop this manager
    // from loading.
    ASSERT_EQ(0, ::truncate(path.c_str(), 100000000));
    EXPECT_TRUE(m_manager.Load(Bundle()));
    EXPECT_TRUE(m_manager.GetNames().empty());
}

TEST_F(ResourceManagerTest, OverrideFolderWinsAndFollowsChanges)
{
    WriteArchive(Packed({MakeEntry("DSP/AutomatableParamList.txt", "archived"), MakeEntry("other", "archived other"),
                         MakeEntry("hidden", "archived hidden")}));
    ASSERT_TRUE(m_manager.Load(Bundle()));
    WriteOverride("DSP/AutomatableParamList.txt", "loose v1", 1000000000);
    WriteOverride("hidden", "", 1000000000);

    EnableOverride();
    EXPECT_TRUE(m_manager.GetOverride().m_bEnabled);
    EXPECT_TRUE(m_manager.GetOverride().m_folder == FolderPath(String((m_dir / "override/").c_str())));
    // Kept to the end of the next step, where the same name is answered with new bytes.
    Util::ResourceManager::Resource first = m_manager.GetResource("DSP/AutomatableParamList.txt");
    EXPECT_EQ("loose v1", Text(first));
    EXPECT_EQ("archived other", Text(m_manager.GetResource("other")));  // no loose file
    EXPECT_EQ("(null)", Text(m_manager.GetResource("hidden")));         // a 0-byte file hides it

    // Saved again with a new time: new bytes; the old pointer still holds the old.
    WriteOverride("DSP/AutomatableParamList.txt", "loose v2!", 1000000100);
    EXPECT_EQ("loose v2!", Text(m_manager.GetResource("DSP/AutomatableParamList.txt")));
    EXPECT_EQ("loose v1", Text(first));

    // Off: the archive; on again: the cache is still there.
    Util::ResourceManager::OverrideSettings off = m_manager.GetOverride();
    off.m_bEnabled = false;
    m_manager.SetOverride(off);
    EXPECT_EQ("archived", Text(m_manager.GetResource("DSP/AutomatableParamList.txt")));
    EnableOverride();
    EXPECT_EQ("loose v2!", Text(m_manager.GetResource("DSP/AutomatableParamList.txt")));

    // The file removed: back to the archive.
    ::unlink((m_dir / "override/DSP/AutomatableParamList.txt").c_str());
    EXPECT_EQ("archived", Text(m_manager.GetResource("DSP/AutomatableParamList.txt")));

    // A loose file larger than the whole archive may be is not read.
    WriteOverride("other", "loose other", 1000000200);
    // Grows the loose file to one byte over the limit, and the lookup falls back to the archive
    // instead of failing.
    ASSERT_EQ(0, ::truncate((m_dir / "override/other").c_str(), Util::ResourceManager::kMaxArchiveSize + 1));
    EXPECT_EQ("archived other", Text(m_manager.GetResource("other")));

    // No override folder at all: the archive.
    EnableOverride("elsewhere/");
    EXPECT_EQ("archived hidden", Text(m_manager.GetResource("hidden")));
}

// A caller's bound: a longer loose file is not read and the archive answers
// for it, even when it was read before for a caller without the bound; a
// longer answer is none.
TEST_F(ResourceManagerTest, ABoundRefusesLongerResources)
{
    WriteArchive(Packed({MakeEntry("short", "archived"), MakeEntry("long", "archived, and longer")}));
    ASSERT_TRUE(m_manager.Load(Bundle()));
    WriteOverride("short", "loose, and longer than the bound", 1000000000);
    WriteOverride("long", "loose", 1000000000);
    EnableOverride();
    // The loose text has 32 bytes and is over the bound of 10, while the archived one has 8 and
    // fits.
    EXPECT_EQ("archived", Text(m_manager.GetResource("short", 10)));
    EXPECT_EQ("loose", Text(m_manager.GetResource("long", 10)));
    EXPECT_EQ("loose, and longer than the bound", Text(m_manager.GetResource("short")));
    // The call before this one has read the long loose file, so the bound must also hold against
    // what is remembered.
    EXPECT_EQ("archived", Text(m_manager.GetResource("short", 10)));
    ::unlink((m_dir / "override/long").c_str());
    // With the loose file gone only the archived 20 bytes are left, which is over 10, so there is
    // no answer. The same lookup without a bound finds them.
    EXPECT_EQ("(null)", Text(m_manager.GetResource("long", 10)));
    EXPECT_EQ("archived, and longer", Text(m_manager.GetResource("long")));
}

TEST_F(ResourceManagerTest, OverrideCacheIsKeyedByNameAndTimeNotFolder)
{
    WriteArchive(Packed({MakeEntry("n", "archived")}));
    ASSERT_TRUE(m_manager.Load(Bundle()));
    WriteOverride("n", "from the first folder", 1200000000);
    EnableOverride();
    EXPECT_EQ("from the first folder", Text(m_manager.GetResource("n")));

    std::filesystem::create_directories(m_dir / "second");
    WriteTextFile(m_dir / "second/n", "from the second folder");
    struct timeval tv[2] = {{1200000000, 0}, {1200000000, 0}};
    // The second file has the same name and time as the first, so the remembered bytes answer and
    // this file is not read. The texts differ in length, 21 bytes against 22, which shows that
    // size does not count either.
    ASSERT_EQ(0, ::utimes((m_dir / "second/n").c_str(), tv));
    EnableOverride("second/");
    EXPECT_EQ("from the first folder", Text(m_manager.GetResource("n")));
}

TEST_F(ResourceManagerTest, OverrideNamesCannotLeaveTheFolder)
{
    // Archived names that climb out or are absolute are served from the
    // archive only, even when a file stands at the joined path.
    WriteArchive(Packed({MakeEntry("../outside.txt", "archived up"), MakeEntry("a/../../outside.txt", "archived a"),
                         MakeEntry("/" + (m_dir / "outside.txt"), "archived abs")}));
    ASSERT_TRUE(m_manager.Load(Bundle()));
    WriteTextFile(m_dir / "outside.txt", "secret");
    // The folder a must exist, or a/../../outside.txt could not be resolved on disk and the lookup
    // would fall back to the archive for the wrong reason.
    std::filesystem::create_directories(m_dir / "override/a");
    EnableOverride();

    EXPECT_EQ("archived up", Text(m_manager.GetResource("../outside.txt")));
    EXPECT_EQ("archived a", Text(m_manager.GetResource("a/../../outside.txt")));
    EXPECT_EQ("archived abs", Text(m_manager.GetResource(String(("/" + (m_dir / "outside.txt")).c_str()))));
    // This name is not in the archive either, so nothing is left to answer it.
    EXPECT_EQ("(null)", Text(m_manager.GetResource("../../outside.txt")));
}

// Named for the ThreadSanitizer run, which picks the Concurrency suites.
class ConcurrencyResourceManager : public ResourceManagerTest {};

TEST_F(ConcurrencyResourceManager, LookupsAndOverrideChangesFromManyThreads)
{
    WriteArchive(Packed({MakeEntry("a", "archived a"), MakeEntry("b", "archived b")}));
    ASSERT_TRUE(m_manager.Load(Bundle()));
    WriteOverride("a", "loose a", 1000000000);

    std::atomic<bool> bWrong(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // Thread 0 alone changes the setting, on every tenth pass: on at 0, off at 10, on
                // at 20, while the others keep looking up.
                if (t == 0 && i % 10 == 0) {
                    Util::ResourceManager::OverrideSettings settings;
                    settings.m_folder = FolderPath(String((m_dir / "override/").c_str()));
                    settings.m_bEnabled = (i / 10) % 2 == 0;
                    m_manager.SetOverride(settings);
                }
                std::string a = Text(m_manager.GetResource("a"));
                // Either answer is right for a, depending on the setting at that moment. b has no
                // loose file, so its text must not change.
                if ((a != "loose a" && a != "archived a") || Text(m_manager.GetResource("b")) != "archived b")
                    bWrong = true;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The threads only raise an atomic flag; the one expectation on it waits until they have been
    // joined.
    EXPECT_FALSE(bWrong);
}
