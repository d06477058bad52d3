/*
 * Checks ConfigFile by comparing what it reads and writes with the raw values that Preferences
 * holds underneath. The fixture gives each test its own temporary preferences folder; Raw and
 * SetRaw reach the current user's level without going through ConfigFile, and WriteAnyUserFile
 * fills the machine-wide level that reads fall back to. Since the Preferences instance is shared
 * by the whole process, tests that are about saved files call Restart first, so that cached values
 * cannot answer for the disk.
 */
#include "base/ConfigFile.h"

#include "platform/Preferences.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include <unistd.h>

namespace fs = std::filesystem;
using Platform::Preferences;
using Util::ConfigFile;
using Util::ConfigFileValue;

namespace {

const char kDomain[] = "com.example.configtest";

// Compares floats by bit pattern, because == would call -0 equal to 0 and a NaN unequal to itself.
uint32_t BitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

float FloatOf(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof(f));
    return f;
}

// Points the process-wide preferences at a fresh temporary folder.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_prefs.emplace("configfile-test"); }
    void TearDown() override { m_prefs.reset(); }

    // Machine-wide values, as an administrator would have left them.
    void WriteAnyUserFile(const std::string& records)
    {
        // Only the file name is taken from the user's path: the machine-wide file has the same
        // name in another folder.
        std::string name = fs::path(Preferences::Shared()->GetUserFilePath(kDomain)).filename();
        fs::create_directories(Root() + "/system/preferences");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the shared instance is reset.
        std::ofstream(Root() + "/system/preferences/" + name) << "preferences 1\n" << records;
        // Without the reset, an instance created by the call above could go on answering without
        // the new file.
        Preferences::ResetSharedForTesting();
    }

    // What the current user's level holds, as the platform sees it.
    static std::optional<Preferences::Value> Raw(const std::string& key)
    {
        // Asks for the one level only, so a machine-wide value never shows up here and a removed
        // key gives nullopt.
        return Preferences::Shared()->Copy(kDomain, key, Preferences::Scope::CurrentUser);
    }
    static void SetRaw(const std::string& key, const Preferences::Value& value)
    {
        Preferences::Shared()->Set(kDomain, key, value);
    }

    // Drops every cache, as a new process would start.
    static void Restart() { TemporaryPreferences::Restart(); }

    const std::string& Root() const { return m_prefs->GetRoot(); }

    // Holds a value only between SetUp and TearDown; Root() dereferences it and must not be called
    // outside that span.
    std::optional<TemporaryPreferences> m_prefs;
};

} // namespace

TEST_F(ConfigFileTest, KeysCollapseRunsOfSlashes)
{
    // Only runs are shortened: a single slash at the start or the end stays, so "//x" becomes "/x"
    // and not "x".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"A//B///C", "A/B/C"}, {"//x", "/x"}, {"x////", "x/"}, {"plain", "plain"}, {"", ""}, {"a/b", "a/b"},
    };
    for (const auto& [key, normalized] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ConfigFile::NormalizeKey(String(key)), String(normalized));
    }

    ConfigFile store(kDomain);
    EXPECT_TRUE(store.SetInt(String("A//B///C"), 7));
    EXPECT_EQ(Raw("A/B/C"), Preferences::Value(int64_t(7)));
    // Preferences itself does not normalise, so the unshortened spelling finds nothing there.
    EXPECT_FALSE(Raw("A//B///C").has_value());
    EXPECT_EQ(store.GetInt(String("A/B//C"), 0), 7);
    store.Remove(String("A///B/C"));
    EXPECT_FALSE(Raw("A/B/C").has_value());
}

TEST_F(ConfigFileTest, CurrentUserWinsAndAnyUserShowsThroughAfterRemoval)
{
    // 3f800000 is 1.0f as four big-endian bytes, a form that GetFloat accepts beside the eight
    // bytes it writes itself.
    WriteAnyUserFile("int \"Level\" 1\nstring \"Name\" \"machine\"\ndata \"Gain\" 3f800000\n");
    ConfigFile store(kDomain);
    EXPECT_EQ(store.GetInt(String("Level"), -1), 1);
    EXPECT_EQ(store.GetString(String("Name"), String("default")), String("machine"));
    EXPECT_EQ(store.GetFloat(String("Gain"), 0.f), 1.f);

    store.SetInt(String("Level"), 2);
    store.SetString(String("Name"), String("mine"));
    store.SetFloat(String("Gain"), 0.5f);
    EXPECT_EQ(store.GetInt(String("Level"), -1), 2);
    EXPECT_EQ(store.GetString(String("Name"), String("default")), String("mine"));
    EXPECT_EQ(store.GetFloat(String("Gain"), 0.f), 0.5f);

    // Remove takes away the current user's value alone, which uncovers the machine-wide one again.
    for (const char* pKey : {"Level", "Name", "Gain"})
        store.Remove(String(pKey));
    EXPECT_EQ(store.GetInt(String("Level"), -1), 1);
    EXPECT_EQ(store.GetString(String("Name"), String("default")), String("machine"));
    EXPECT_EQ(store.GetFloat(String("Gain"), 0.f), 1.f);

    // The machine-wide level is never written.
    store.Synchronize();
    // The last argument selects the machine-wide level, and the store is refused with false.
    EXPECT_FALSE(ConfigFile::StoreInt(String(kDomain), String("Level"), 3, true));
    // After the restart the values come from the files, so a 3 that had reached the machine-wide
    // file would show up below.
    Restart();
    std::vector<String> keys;
    ConfigFile::GetKeys(String(kDomain), keys, true);
    EXPECT_EQ(keys, (std::vector<String>{String("Gain"), String("Level"), String("Name")}));
    EXPECT_EQ(ConfigFile(kDomain).GetInt(String("Level"), -1), 1);
}

TEST_F(ConfigFileTest, StoredNumbersReadAsIntegersOnlyWithoutLoss)
{
    struct Case {
        const char* name;
        Preferences::Value value;
        std::optional<int32_t> expected; // nothing: reads as absent
    };
    // A real counts as an integer only if it is whole and fits 32 bits: 2.0 reads as 2, while 1.5
    // has a fraction and 3e9 exceeds 2147483647. Text is not parsed, so "12" reads as absent.
    const std::vector<Case> cases = {
        {"int", int64_t(5), 5},
        {"negative", int64_t(-7), -7},
        {"int min", int64_t(INT32_MIN), INT32_MIN},
        {"past int max", int64_t(INT32_MAX) + 1, std::nullopt},
        {"past int min", int64_t(INT32_MIN) - 1, std::nullopt},
        {"real whole", 2.0, 2},
        {"real fraction", 1.5, std::nullopt},
        {"real too big", 3e9, std::nullopt},
        {"real nan", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"text", std::string("12"), std::nullopt},
        {"data", Preferences::Data{0, 0, 0, 1}, std::nullopt},
    };
    ConfigFile store(kDomain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRaw("K", c.value);
        EXPECT_EQ(store.GetInt(String("K"), 99), c.expected.value_or(99));
        EXPECT_EQ(store.GetBool(String("K"), true), c.expected ? *c.expected != 0 : true);
        // The 42 shows that CopyInt sets its output to 0 when it fails, instead of leaving it
        // alone.
        int32_t iOut = 42;
        EXPECT_EQ(ConfigFile::CopyInt(String(kDomain), String("K"), iOut, false), c.expected.has_value());
        EXPECT_EQ(iOut, c.expected.value_or(0));
    }
}

TEST_F(ConfigFileTest, UnsignedAndBoolTravelAsSigned32BitNumbers)
{
    ConfigFile store(kDomain);
    // 4294967295 has all 32 bits set, which as a signed number is -1; GetUInt turns it back
    // without loss.
    EXPECT_TRUE(store.SetUInt(String("U"), 4294967295u));
    EXPECT_EQ(Raw("U"), Preferences::Value(int64_t(-1)));
    EXPECT_EQ(store.GetUInt(String("U"), 0), 4294967295u);
    EXPECT_EQ(store.GetInt(String("U"), 0), -1);
    // The default does not take the detour through a stored number and comes back as given.
    EXPECT_EQ(store.GetUInt(String("Missing"), 3000000000u), 3000000000u);

    EXPECT_TRUE(store.SetBool(String("B"), true));
    EXPECT_EQ(Raw("B"), Preferences::Value(int64_t(1)));
    EXPECT_TRUE(store.SetBool(String("B"), false));
    EXPECT_EQ(Raw("B"), Preferences::Value(int64_t(0)));
    // Any number other than 0 reads as true, not just the 1 that SetBool writes.
    SetRaw("B", int64_t(-5));
    EXPECT_TRUE(store.GetBool(String("B"), false));
}

TEST_F(ConfigFileTest, FloatsAreEightBytesAndReadBackBitExactly)
{
    ConfigFile store(kDomain);
    // Besides plain numbers these are negative zero, the smallest denormal, both infinities and a
    // NaN with extra bits set, which a conversion by value could alter.
    const std::vector<uint32_t> patterns = {BitsOf(1.f), BitsOf(-0.f), BitsOf(3.14159274f), 0x00000001u,
                                            0x7F800000u, 0xFF800000u, 0x7FC00123u, BitsOf(-1e30f)};
    for (uint32_t uBits : patterns) {
        SCOPED_TRACE(uBits);
        store.SetFloat(String("F"), FloatOf(uBits));
        // Four zero bytes come first, then the float with its lowest byte first: 1.0f is stored as
        // 00 00 00 00 00 00 80 3F.
        Preferences::Data expected = {0, 0, 0, 0, uint8_t(uBits), uint8_t(uBits >> 8), uint8_t(uBits >> 16),
                                      uint8_t(uBits >> 24)};
        EXPECT_EQ(Raw("F"), Preferences::Value(expected));
        EXPECT_EQ(BitsOf(store.GetFloat(String("F"), 0.f)), uBits);
    }
}

TEST_F(ConfigFileTest, FloatDataOfOtherShapes)
{
    WriteAnyUserFile("data \"F\" 40000000\n"); // 2.0 big-endian, the fallback
    struct Case {
        const char* name;
        Preferences::Data data;
        float expected;
    };
    // The result tells three outcomes apart: the user's own value, the machine-wide 2.0, and the
    // default -9. Eight bytes hold a little-endian float in their second half, so 00 00 20 40 is
    // 0x40200000, or 2.5. Data of an unusable size counts as absent and falls through to 2.0, but
    // eight bytes with a non-zero first word stop the search and give the default.
    const std::vector<Case> cases = {
        {"four bytes big-endian", {0x3F, 0x80, 0x00, 0x00}, 1.f},
        {"eight bytes", {0, 0, 0, 0, 0x00, 0x00, 0x20, 0x40}, 2.5f},
        {"eight bytes, first word not zero", {0, 0, 0, 1, 0x00, 0x00, 0x20, 0x40}, -9.f}, // default, no fallback
        {"five bytes", {0, 0, 0, 0, 0}, 2.f},
        {"empty", {}, 2.f},
        {"over a million bytes", Preferences::Data(1000001, 0), 2.f},
    };
    ConfigFile store(kDomain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRaw("F", c.data);
        EXPECT_EQ(store.GetFloat(String("F"), -9.f), c.expected);
    }
    // Numbers are not taken for floats, not even the real 1.5, so both of these fall through to
    // the machine-wide value.
    SetRaw("F", int64_t(1));
    EXPECT_EQ(store.GetFloat(String("F"), -9.f), 2.f);
    SetRaw("F", 1.5);
    EXPECT_EQ(store.GetFloat(String("F"), -9.f), 2.f);

    // CopyData: absent or empty data empties the output, oversized leaves it.
    std::vector<uint8_t> out = {1, 2, 3};
    // The limit is 1000000 bytes, inclusive; one byte more fails and leaves the three old bytes in
    // place.
    SetRaw("D", Preferences::Data(1000001, 7));
    EXPECT_FALSE(ConfigFile::CopyData(String(kDomain), String("D"), out, false));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    SetRaw("D", Preferences::Data(1000000, 7));
    EXPECT_TRUE(ConfigFile::CopyData(String(kDomain), String("D"), out, false));
    EXPECT_EQ(out.size(), 1000000u);
    // The output still holds the million bytes from the call before, so an empty vector proves
    // that it was cleared.
    EXPECT_FALSE(ConfigFile::CopyData(String(kDomain), String("Missing"), out, false));
    EXPECT_TRUE(out.empty());
}

TEST_F(ConfigFileTest, StringsReadAsNullWhenEmptyTooLongOrNotUtf8)
{
    WriteAnyUserFile("string \"S\" \"machine\"\n");
    struct Case {
        const char* name;
        Preferences::Value value;
        String expected;
    };
    // 500000 characters of two units each make exactly 1000000 UTF-16 units but 2000000 bytes, so
    // the limit must be counted in units and not in bytes.
    std::string longest;
    for (int i = 0; i < 500000; ++i)
        longest += "\xF0\x9F\x8E\xB5"; // two UTF-16 units each
    // A stored text that is empty, too long or malformed still counts as found: it reads as the
    // null string, not as "machine" or "default". Only a value of another type lets the search go
    // on.
    const std::vector<Case> cases = {
        {"text", std::string("h\xC3\xA9llo"), String("h\xC3\xA9llo")},
        {"empty", std::string(), String()},
        {"not UTF-8", std::string("a\xFFz"), String()},
        {"overlong", std::string("\xC0\xAF"), String()},
        {"surrogate", std::string("\xED\xA0\x80"), String()},
        {"a million UTF-16 units", longest, String(longest.c_str())},
        {"one unit more", longest + "x", String()},
        {"number", int64_t(3), String("machine")}, // absent here: the machine value shows
    };
    ConfigFile store(kDomain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRaw("S", c.value);
        String s = store.GetString(String("S"), String("default"));
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(s.Length(), c.expected.Length());
    }
}

TEST_F(ConfigFileTest, BytesThatAreNotUtf8ReachThePlatformAsTheEmptyText)
{
    ConfigFile store(kDomain);
    // 0xFF occurs nowhere in valid UTF-8, and the whole text is lost, not just the bad byte. The
    // same happens to keys and domains below, so such a key ends up under the empty name.
    store.SetString(String("S"), String("bad \xFF value"));
    EXPECT_EQ(Raw("S"), Preferences::Value(std::string()));
    store.SetInt(String("bad \xFF key"), 4);
    EXPECT_EQ(Raw(""), Preferences::Value(int64_t(4)));

    ConfigFile badDomain(String("com.\xFF"));
    badDomain.SetInt(String("k"), 1);
    EXPECT_EQ(Preferences::Shared()->Copy("", "k", Preferences::Scope::CurrentUser),
              Preferences::Value(int64_t(1)));
}

TEST_F(ConfigFileTest, SubKeysAreTheNamesOneLevelBelowThePath)
{
    WriteAnyUserFile("int \"P/x\" 0\nint \"P/w\" 0\nint \"top\" 0\n");
    ConfigFile store(kDomain);
    // "P/s/z" lies two levels below P and adds nothing to its list, not even "s". "p/y" does
    // appear under P, so the path is compared without regard to case.
    for (const char* pKey : {"P/x", "p/y", "P/s/z", "Q/a", "alone", "P"})
        store.SetInt(String(pKey), 1);
    SetRaw("R//q", int64_t(1)); // not written by us: keys are normalised on the way out

    // Slashes at the end of the path make no difference, and "P/x", present at both levels, is
    // listed once. The empty path gives the keys that have no slash. The names come out sorted,
    // capitals first.
    const std::vector<std::pair<const char*, std::vector<String>>> cases = {
        {"P", {String("w"), String("x"), String("y")}},
        {"P/", {String("w"), String("x"), String("y")}},
        {"P//", {String("w"), String("x"), String("y")}},
        {"P/s", {String("z")}},
        {"R", {String("q")}},
        {"", {String("P"), String("alone"), String("top")}},
        {"None", {}},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        // The old entry must vanish even when nothing matches: the list is replaced, not added to.
        std::vector<String> out = {String("stale")};
        store.GetSubKeys(out, String(path));
        EXPECT_EQ(out, expected);
    }
}

TEST_F(ConfigFileTest, StoresOfOneDomainShareTheirValues)
{
    ConfigFile first(kDomain);
    ConfigFile second(kDomain);
    first.SetString(String("K"), String("v"));
    // No Synchronize lies between the write and this read, so the value is visible before it is
    // saved.
    EXPECT_EQ(second.GetString(String("K"), String()), String("v"));
    second.Remove(String("K"));
    EXPECT_EQ(first.GetString(String("K"), String("gone")), String("gone"));
    ConfigFile other("com.example.other");
    EXPECT_EQ(other.GetInt(String("K"), 5), 5);
}

TEST_F(ConfigFileTest, ValuesSurviveARestart)
{
    {
        ConfigFile store(kDomain);
        store.SetString(String("Window/Title"), String("t\xC3\xA9st"));
        store.SetFloat(String("Window/Scale"), 1.25f);
        store.SetInt(String("Window/Left"), -20);
        // This is above the signed 32-bit range and is stored as a negative number, which must
        // also survive the file.
        store.SetUInt(String("Window/Colour"), 0xFF102030u);
        store.SetBool(String("Window/Open"), true);
    } // saved here
    Restart();
    ConfigFile store(kDomain);
    EXPECT_EQ(store.GetString(String("Window/Title"), String()), String("t\xC3\xA9st"));
    EXPECT_EQ(store.GetFloat(String("Window/Scale"), 0.f), 1.25f);
    EXPECT_EQ(store.GetInt(String("Window/Left"), 0), -20);
    EXPECT_EQ(store.GetUInt(String("Window/Colour"), 0), 0xFF102030u);
    EXPECT_TRUE(store.GetBool(String("Window/Open"), false));
}

TEST_F(ConfigFileTest, CrashWhileSavingKeepsTheSavedValues)
{
    {
        ConfigFile store(kDomain);
        store.SetInt(String("Count"), 1);
    }
    // EXPECT_EXIT runs the block in a child process, so the hook and the exit do not touch this
    // one; the two share only the files on disk.
    EXPECT_EXIT(
        {
            Restart();
            Preferences::Shared()->SetBeforeRenameHookForTesting([](const std::string& temp) {
                // The hook runs once the new values are in the temporary file but before it takes
                // the real name. Emptying the file and leaving here imitates a crash at the worst
                // moment.
                truncate(temp.c_str(), 0);
                // _exit skips destructors, so the store gets no second chance to save.
                _exit(3);
            });
            ConfigFile store(kDomain);
            store.SetInt(String("Count"), 2);
            store.Synchronize();
        },
        ::testing::ExitedWithCode(3), "");
    // This process has cached Count as well; only after a restart does the read below show what
    // the crash left on disk.
    Restart();
    EXPECT_EQ(ConfigFile(kDomain).GetInt(String("Count"), 0), 1);
}

TEST_F(ConfigFileTest, ValueHandleReadsOnceAndWritesBackAtItsEnd)
{
    WriteAnyUserFile("data \"Split\" 3f000000\n"); // 0.5
    ConfigFile store(kDomain);
    {
        // The value is read when the handle is made: the machine-wide 0.5 wins over the default
        // 0.25.
        ConfigFileValue<float> split(&store, String("Split"), 0.25f);
        EXPECT_EQ(split.Get(), 0.5f);
        ConfigFileValue<String> path(&store, String("Override//Path"), String());
        EXPECT_EQ(path.Get(), String());
        path.Set(String("/tmp/res"));
        EXPECT_FALSE(Raw("Override/Path").has_value()); // not before its end
        // This 0.75 is lost: at the end of the block the handle writes back the 0.5 it read
        // earlier, which is why the raw bytes below end in 00 00 00 3F.
        store.SetFloat(String("Split"), 0.75f);
        EXPECT_EQ(split.Get(), 0.5f); // does not go back to the store
    }
    // Both written back, the unchanged one too (and at the current user).
    EXPECT_EQ(store.GetString(String("Override/Path"), String()), String("/tmp/res"));
    EXPECT_EQ(Raw("Split"), Preferences::Value(Preferences::Data{0, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F}));

    {
        // Without a store the handle starts from its default and keeps what is set, but writes
        // nothing at its end.
        ConfigFileValue<String> detached(nullptr, String("Detached"), String("d"));
        EXPECT_EQ(detached.Get(), String("d"));
        detached.Set(String("e"));
    }
    EXPECT_FALSE(Raw("Detached").has_value());
}
