/*
 * Tests the preferences store against real files under a temporary root. A store works on a cached
 * view of each domain: Set and Remove change that view, and Synchronize merges the changes into
 * the user's file and takes in what others saved. A second store over the same folders plays a
 * restarted program or another process, so what it reads must have come from disk. Other tests
 * plant damaged, linked or unwritable files by hand, or fork, so that a crash or a hang stays in
 * the child.
 */
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Platform::Preferences;
using Scope = Platform::Preferences::Scope;

namespace {

// A file that cannot be opened reads as empty text, so a match with text that is not empty also
// proves that the file exists.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the folders on the way first, so that a test can plant a file before any store has made
// its folder.
void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The user folder and the two system folders are only names at first: none exists until a test or
// a store makes it. They end in a slash because the tests append file names to them directly.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_user = m_root + "/user/";
        m_system1 = m_root + "/sys1/";
        m_system2 = m_root + "/sys2/";
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A store as a separate process would have it: its own cache, same files.
    std::unique_ptr<Preferences> NewStore() const
    {
        // The fixed host name makes file names predictable, as in com.example.testhost.prefs. The
        // order of the system folders counts: for a key that both hold, the first one wins.
        return std::make_unique<Preferences>(m_user, std::vector<std::string>{m_system1, m_system2}, "testhost");
    }

    // Asks a throwaway store, so that the naming rule is not repeated in the tests. Asking must
    // not create the file, as some tests use this path to check that none exists yet.
    std::string UserFile(const std::string& domain) const { return NewStore()->GetUserFilePath(domain); }

    std::string m_root, m_user, m_system1, m_system2;
};

const std::string kDomain = "com.example.test";

} // namespace

TEST_F(PreferencesTest, EveryTypeSurvivesARestart)
{
    // The explicit length keeps the zero byte; from the literal alone the string would end after
    // the a.
    std::string binary("a\0b", 3);
    std::string allBytes;
    for (int i = 1; i < 256; ++i)
        allBytes += static_cast<char>(i);
    Preferences::Data bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<uint8_t>(i));

    // The C++ type of each entry picks the alternative that is stored, hence int64_t(0) rather
    // than a plain 0. 5e-324 is the smallest double above zero and is lost if it is written with
    // too few digits or rounded to 0.
    const std::vector<std::pair<std::string, Preferences::Value>> cases = {
        {"Text", std::string("plain")},
        {"Quoted \"key\" with\nnewline", std::string("\"quoted\" \\ back\\slash\r\n\ttab")},
        {"Utf8", std::string("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC")},
        {"Nul", binary},
        {"AllBytes", allBytes},
        {"EmptyText", std::string()},
        {"", std::string("empty key")},
        {"Int/Min", std::numeric_limits<int64_t>::min()},
        {"Int/Max", std::numeric_limits<int64_t>::max()},
        {"Int/Zero", int64_t(0)},
        {"Real/Half", 1.5},
        {"Real/Tiny", 5e-324},
        {"Real/NegZero", -0.0},
        {"Real/Inf", -std::numeric_limits<double>::infinity()},
        {"Data/Empty", Preferences::Data()},
        {"Data/All", bytes},
    };
    {
        // This store is gone before the next one is made, so only the file links the two.
        auto store = NewStore();
        for (const auto& [key, value] : cases)
            store->Set(kDomain, key, value);
        // Set and removed before the first save, so it must never show up after the restart; the
        // key count at the end would be one too high if it did.
        store->Set(kDomain, "Removed", int64_t(7));
        store->Remove(kDomain, "Removed");
        ASSERT_TRUE(store->Synchronize(kDomain));
    }
    auto restarted = NewStore();
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        auto read = restarted->Copy(kDomain, key, Scope::CurrentUser);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->index(), value.index());
        // -0.0 == 0.0 is true, so the comparison of values alone would not notice a lost sign.
        if (const double* pReal = std::get_if<double>(&value)) {
            EXPECT_EQ(std::signbit(std::get<double>(*read)), std::signbit(*pReal));
        }
        EXPECT_EQ(*read, value);
    }
    EXPECT_FALSE(restarted->Copy(kDomain, "Removed", Scope::CurrentUser).has_value());
    EXPECT_EQ(restarted->CopyKeys(kDomain, Scope::CurrentUser).size(), cases.size());
}

// NaN compares unequal to itself, so it gets its own check.
TEST_F(PreferencesTest, NaNSurvivesARestart)
{
    {
        auto store = NewStore();
        store->Set(kDomain, "NaN", std::numeric_limits<double>::quiet_NaN());
        ASSERT_TRUE(store->Synchronize(kDomain));
    }
    auto read = NewStore()->Copy(kDomain, "NaN", Scope::CurrentUser);
    ASSERT_TRUE(read.has_value());
    // Index 2 is the double alternative. This has to be asserted first, because std::get throws if
    // the value holds another type.
    ASSERT_EQ(read->index(), 2u);
    EXPECT_TRUE(std::isnan(std::get<double>(*read)));
}

TEST_F(PreferencesTest, DomainsAndHostsStayInsideTheFolder)
{
    const std::string folder = m_user + "preferences/";
    // These names would climb out of the folder, start at the root, hide the file or add a
    // subfolder; the last already looks like an escape. Each has to become one plain file name
    // directly in the folder.
    for (const std::string domain : {"com.example", "../../escape", "/etc/passwd", ".hidden", "a/b", "%41"}) {
        SCOPED_TRACE(domain);
        std::string path = UserFile(domain);
        ASSERT_EQ(path.compare(0, folder.size(), folder), 0);
        std::string name = path.substr(folder.size());
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_NE(name[0], '.');
        // The suffix has 15 characters: a dot, the 8 of testhost, a dot and the 5 of prefs.
        EXPECT_EQ(name.substr(name.size() - 15), ".testhost.prefs");

        auto store = NewStore();
        store->Set(domain, "k", int64_t(1));
        ASSERT_TRUE(store->Synchronize(domain));
        EXPECT_TRUE(fs::is_regular_file(path));
    }
    EXPECT_EQ(UserFile("com.example"), folder + "com.example.testhost.prefs");
    // Distinct domains never share a file.
    EXPECT_NE(UserFile("a/b"), UserFile("a%2Fb"));
    // No user folder, no file, nothing saved.
    Preferences homeless("", {}, "h");
    EXPECT_EQ(homeless.GetUserFilePath(kDomain), "");
    homeless.Set(kDomain, "k", int64_t(1));
    // Without a file to save to Synchronize reports failure, yet the value stays readable from the
    // cache.
    EXPECT_FALSE(homeless.Synchronize(kDomain));
    EXPECT_TRUE(homeless.Copy(kDomain, "k", Scope::CurrentUser).has_value());
}

TEST_F(PreferencesTest, ChangesAreSavedAndSeenOnlyThroughSynchronize)
{
    auto writer = NewStore();
    auto reader = NewStore();
    writer->Set(kDomain, "k", std::string("v"));
    EXPECT_FALSE(fs::exists(UserFile(kDomain)));
    // This read makes the reader cache the domain while no file exists. Without it, the Copy after
    // the writer's save would be the reader's first, would load the new file and would show
    // nothing about caching.
    EXPECT_FALSE(reader->Copy(kDomain, "k", Scope::CurrentUser).has_value());

    ASSERT_TRUE(writer->Synchronize(kDomain));
    EXPECT_FALSE(reader->Copy(kDomain, "k", Scope::CurrentUser).has_value()); // still its cached view
    ASSERT_TRUE(reader->Synchronize(kDomain));
    EXPECT_EQ(reader->Copy(kDomain, "k", Scope::CurrentUser), Preferences::Value(std::string("v")));

    // A synchronisation without changes of its own writes nothing.
    auto before = fs::last_write_time(UserFile(kDomain));
    // Puts the file's time an hour back, so that a rewrite shows even if two quick writes would
    // get the same timestamp.
    fs::last_write_time(UserFile(kDomain), before - std::chrono::hours(1));
    ASSERT_TRUE(reader->Synchronize(kDomain));
    EXPECT_EQ(fs::last_write_time(UserFile(kDomain)), before - std::chrono::hours(1));
}

// Synchronize has to apply a store's own changes to the current file, not write out its whole
// view. The view of b still holds DroppedByA and lacks FromA: saved as a whole, it would bring
// back the one and lose the other. For Shared, the 2 set by b replaces the seeded 1.
TEST_F(PreferencesTest, TwoStoresSharingADomainKeepEachOthersKeys)
{
    {
        auto seed = NewStore();
        seed->Set(kDomain, "Shared", int64_t(1));
        seed->Set(kDomain, "DroppedByA", int64_t(1));
        ASSERT_TRUE(seed->Synchronize(kDomain));
    }
    auto a = NewStore();
    auto b = NewStore();
    // Both read the file before either changes anything.
    ASSERT_TRUE(a->Copy(kDomain, "Shared", Scope::CurrentUser).has_value());
    ASSERT_TRUE(b->Copy(kDomain, "Shared", Scope::CurrentUser).has_value());

    a->Set(kDomain, "FromA", std::string("a"));
    a->Remove(kDomain, "DroppedByA");
    b->Set(kDomain, "FromB", std::string("b"));
    b->Set(kDomain, "Shared", int64_t(2));
    ASSERT_TRUE(a->Synchronize(kDomain));
    ASSERT_TRUE(b->Synchronize(kDomain)); // b never saw FromA, and must not drop it
    ASSERT_TRUE(a->Synchronize(kDomain)); // nor a FromB

    auto c = NewStore();
    for (Preferences* pStore : {a.get(), b.get(), c.get()}) {
        // Brings the view of each store up to date with the file, since b last synchronized before
        // a did.
        pStore->Synchronize(kDomain);
        EXPECT_EQ(pStore->CopyKeys(kDomain, Scope::CurrentUser),
                  (std::vector<std::string>{"FromA", "FromB", "Shared"}));
        EXPECT_EQ(pStore->Copy(kDomain, "Shared", Scope::CurrentUser), Preferences::Value(int64_t(2)));
    }
}

TEST_F(PreferencesTest, ConcurrentProcessesKeepEveryKey)
{
    const int kProcesses = 4;
    const int kRounds = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // All children are started before the first one is waited for, so that their saves can
        // overlap on the same file.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool bOk = true;
            for (int r = 0; r < kRounds; ++r) {
                // A new store each round: every process starts from the file.
                auto store = NewStore();
                store->Set(kDomain, "P" + std::to_string(p) + "/" + std::to_string(r), int64_t(r));
                store->Set(kDomain, "Last", int64_t(p));
                // The call stands left of the &&, so that a round still saves after an earlier one
                // has failed.
                bOk = store->Synchronize(kDomain) && bOk;
            }
            // A child that returned instead would run on through the test and, in TearDown, remove
            // the folder that the others still use.
            _exit(bOk ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto store = NewStore();
    // 4 processes with 25 keys each make 100, plus the key Last that they all write: 101. Which
    // process wins Last is open, so its value is not checked.
    EXPECT_EQ(store->CopyKeys(kDomain, Scope::CurrentUser).size(), size_t(kProcesses * kRounds + 1));
    for (int p = 0; p < kProcesses; ++p)
        for (int r = 0; r < kRounds; ++r)
            EXPECT_EQ(store->Copy(kDomain, "P" + std::to_string(p) + "/" + std::to_string(r), Scope::CurrentUser),
                      Preferences::Value(int64_t(r)));
}

// Threads of one process share a store: its cache and its saves.
using ConcurrencyPreferencesTest = PreferencesTest;

TEST_F(ConcurrencyPreferencesTest, ThreadsSharingAStoreKeepEveryKey)
{
    auto store = NewStore();
    const int kThreads = 4;
    const int kRounds = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, as the loop changes it while the thread may still be starting;
        // the store is shared on purpose.
        threads.emplace_back([&store, t] {
            // Odd threads use one domain and even ones the other, so two threads meet on each
            // domain while both domains are in use at once.
            const std::string domain = t % 2 ? kDomain : kDomain + ".other";
            for (int r = 0; r < kRounds; ++r) {
                std::string key = "T" + std::to_string(t) + "/" + std::to_string(r);
                store->Set(domain, key, int64_t(r));
                // The results of these reads do not matter; they are here to run against the
                // writes and saves of the other threads.
                store->Copy(domain, key, Scope::CurrentUser);
                store->CopyKeys(domain, Scope::AnyUser);
                if (r % 10 == 0)
                    store->Synchronize(domain);
            }
            // The last save inside the loop comes at round 40, so this one makes sure that the
            // keys of rounds 41 to 49 reach the file.
            store->Synchronize(domain);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    auto restarted = NewStore();
    // Two of the four threads write to each domain, with 50 distinct keys apiece: 50 * 4 / 2 =
    // 100.
    EXPECT_EQ(restarted->CopyKeys(kDomain, Scope::CurrentUser).size(), size_t(kRounds * kThreads / 2));
    EXPECT_EQ(restarted->CopyKeys(kDomain + ".other", Scope::CurrentUser).size(), size_t(kRounds * kThreads / 2));
}

TEST_F(PreferencesTest, CrashDuringWriteLeavesTheOldFileWhole)
{
    {
        auto store = NewStore();
        store->Set(kDomain, "Key", std::string("old"));
        ASSERT_TRUE(store->Synchronize(kDomain));
    }
    const std::string path = UserFile(kDomain);
    const std::string before = ReadText(path);

    // The child dies with the new file half written, before the rename.
    EXPECT_EXIT(
        {
            auto store = NewStore();
            store->SetBeforeRenameHookForTesting([](const std::string& temp) {
                // Cutting the temporary file to 20 bytes and leaving at once plays a crash in the
                // middle of a save. Exit code 3 proves that the hook was reached.
                truncate(temp.c_str(), 20);
                _exit(3);
            });
            store->Set(kDomain, "Key", std::string("new"));
            for (int i = 0; i < 100; ++i)
                store->Set(kDomain, "Extra" + std::to_string(i), int64_t(i));
            store->Synchronize(kDomain);
        },
        ::testing::ExitedWithCode(3), "");

    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(NewStore()->Copy(kDomain, "Key", Scope::CurrentUser), Preferences::Value(std::string("old")));
    // The absence of a .corrupt file shows that the old file was read as a good one after the
    // crash.
    EXPECT_FALSE(fs::exists(path + ".corrupt"));

    // The leftover temporary file does not stand in the way of the next save.
    auto store = NewStore();
    store->Set(kDomain, "Key", std::string("newer"));
    ASSERT_TRUE(store->Synchronize(kDomain));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(NewStore()->Copy(kDomain, "Key", Scope::CurrentUser), Preferences::Value(std::string("newer")));
}

TEST_F(PreferencesTest, UnreadableFileReadsEmptyAndIsKeptAside)
{
    // Each case breaks the format in one way: a first line "preferences 1", then lines with a
    // type, a quoted key and a value, each ended by a newline. One bad line spoils the whole file:
    // the cut-off case has a good key k before it, and still no key may be read. The big integer
    // lies beyond the int64_t maximum of 9223372036854775807.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "\x89PNG\r\n\x1a\n"},
        {"no header", "int \"k\" 1\n"},
        {"other version", "preferences 2\nint \"k\" 1\n"},
        {"cut-off line", "preferences 1\nint \"k\" 1\nint \"j\" 12"},
        {"open quote", "preferences 1\nstring \"k\" \"abc\n"},
        {"bad escape", "preferences 1\nstring \"k\" \"a\\q\"\n"},
        {"short hex escape", "preferences 1\nstring \"k\" \"a\\x4\"\n"},
        {"unknown type", "preferences 1\nbool \"k\" true\n"},
        {"int too big", "preferences 1\nint \"k\" 99999999999999999999\n"},
        {"int with tail", "preferences 1\nint \"k\" 12x\n"},
        {"real empty", "preferences 1\nreal \"k\" \n"},
        {"odd hex", "preferences 1\ndata \"k\" abc\n"},
        {"bad hex", "preferences 1\ndata \"k\" zz\n"},
        {"unquoted key", "preferences 1\nint k 1\n"},
        {"text after value", "preferences 1\nstring \"k\" \"v\" more\n"},
    };
    const std::string path = UserFile(kDomain);
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Also removes the .corrupt file of the case before; if it stayed, the next bad file would
        // be kept under a numbered name.
        fs::remove_all(m_user);
        WriteText(path, content);

        auto store = NewStore();
        // Reading the keys loads the file, and this alone must move the bad one aside, before
        // anything is saved.
        EXPECT_TRUE(store->CopyKeys(kDomain, Scope::CurrentUser).empty());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(ReadText(path + ".corrupt"), content);

        store->Set(kDomain, "k", int64_t(5));
        ASSERT_TRUE(store->Synchronize(kDomain));
        EXPECT_EQ(NewStore()->Copy(kDomain, "k", Scope::CurrentUser), Preferences::Value(int64_t(5)));
        EXPECT_EQ(ReadText(path + ".corrupt"), content);
    }

    // A second bad file does not replace the first one kept aside.
    WriteText(path, "second");
    // The .corrupt file of the last case is still there, so this file has to take the next free
    // name, and the third one below the name after that.
    NewStore()->Synchronize(kDomain);
    EXPECT_EQ(ReadText(path + ".corrupt.1"), "second");
    EXPECT_FALSE(ReadText(path + ".corrupt").empty());

    // Neither does a file that goes bad between loading and saving.
    auto store = NewStore();
    EXPECT_TRUE(store->CopyKeys(kDomain, Scope::CurrentUser).empty()); // loaded while no file exists
    WriteText(path, "third");
    store->Set(kDomain, "j", int64_t(1));
    // The store has cached an empty domain, so it can meet the bad text only when the save reads
    // the file again to merge with it.
    ASSERT_TRUE(store->Synchronize(kDomain));
    EXPECT_EQ(ReadText(path + ".corrupt.2"), "third");
}

// A preferences file that is a symbolic link (a user's managed dotfiles):
// written, and kept aside when unreadable, where the link points; the link
// stays.
TEST_F(PreferencesTest, ALinkedFileIsWrittenWhereTheLinkPoints)
{
    const std::string path = UserFile(kDomain);
    const std::string target = m_root + "/dotfiles/prefs";
    {
        auto store = NewStore();
        store->Set(kDomain, "Key", std::string("old"));
        ASSERT_TRUE(store->Synchronize(kDomain));
    }
    WriteText(target, ReadText(path));
    fs::remove(path);
    // A relative link counts from its own folder, here user/preferences, so two levels up is the
    // test's root. The store has to resolve it from there and not from the current directory.
    fs::create_symlink("../../dotfiles/prefs", path);
    ASSERT_EQ(fs::canonical(path), fs::canonical(target));

    auto store = NewStore();
    EXPECT_EQ(store->Copy(kDomain, "Key", Scope::CurrentUser), Preferences::Value(std::string("old")));
    store->Set(kDomain, "Key", std::string("new"));
    ASSERT_TRUE(store->Synchronize(kDomain));
    // A save that renamed its new file over this path would put a plain file in the link's place
    // and leave the target with the old text.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(NewStore()->Copy(kDomain, "Key", Scope::CurrentUser), Preferences::Value(std::string("new")));
    EXPECT_NE(ReadText(target).find("new"), std::string::npos);

    // The bad text now sits at the target, so the copy kept aside has to appear beside the target
    // and not beside the link.
    WriteText(target, "garbage");
    store = NewStore();
    EXPECT_TRUE(store->CopyKeys(kDomain, Scope::CurrentUser).empty());
    store->Set(kDomain, "Key", std::string("after"));
    ASSERT_TRUE(store->Synchronize(kDomain));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadText(target + ".corrupt"), "garbage");
    EXPECT_EQ(NewStore()->Copy(kDomain, "Key", Scope::CurrentUser), Preferences::Value(std::string("after")));
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_F(PreferencesTest, EmptyFileCommentsAndBlankLinesAreFine)
{
    const std::string path = UserFile(kDomain);
    // An empty file lacks the header too, but it counts as a file without keys and is not kept
    // aside.
    WriteText(path, "");
    EXPECT_TRUE(NewStore()->CopyKeys(kDomain, Scope::CurrentUser).empty());
    // Blank lines and comments are skipped, an exponent is accepted in a real, and hex digits may
    // mix their case: 0A0b gives the bytes 10 and 11.
    WriteText(path, "preferences 1\n\n# hand-written\nint \"k\" -3\nreal \"r\" 2.5e3\ndata \"d\" 0A0b\n");
    auto store = NewStore();
    EXPECT_EQ(store->Copy(kDomain, "k", Scope::CurrentUser), Preferences::Value(int64_t(-3)));
    EXPECT_EQ(store->Copy(kDomain, "r", Scope::CurrentUser), Preferences::Value(2500.0));
    EXPECT_EQ(store->Copy(kDomain, "d", Scope::CurrentUser), Preferences::Value(Preferences::Data{10, 11}));
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST_F(PreferencesTest, AnyUserScopeIsReadFromTheSystemFoldersAndNeverWritten)
{
    const std::string name = "preferences/" + kDomain + ".testhost.prefs";
    // Both has a different value in each folder, so reading it shows which folder wins; First and
    // Second stand in one folder each, so the key list has to be merged from the two.
    WriteText(m_system1 + name, "preferences 1\nint \"Both\" 1\nint \"First\" 1\n");
    WriteText(m_system2 + name, "preferences 1\nint \"Both\" 2\nint \"Second\" 2\n");
    // Another host's file is not ours.
    WriteText(m_system1 + "preferences/" + kDomain + ".otherhost.prefs", "preferences 1\nint \"Other\" 1\n");
    const std::string before1 = ReadText(m_system1 + name);

    auto store = NewStore();
    EXPECT_EQ(store->CopyKeys(kDomain, Scope::AnyUser), (std::vector<std::string>{"Both", "First", "Second"}));
    EXPECT_EQ(store->Copy(kDomain, "Both", Scope::AnyUser), Preferences::Value(int64_t(1)));
    EXPECT_EQ(store->Copy(kDomain, "Second", Scope::AnyUser), Preferences::Value(int64_t(2)));
    EXPECT_FALSE(store->Copy(kDomain, "Both", Scope::CurrentUser).has_value());

    // Changes go to the user's scope even for keys known only from the system files, so removing
    // First there leaves it readable as 1 through AnyUser.
    store->Set(kDomain, "Both", int64_t(9));
    store->Remove(kDomain, "First");
    ASSERT_TRUE(store->Synchronize(kDomain));
    EXPECT_EQ(ReadText(m_system1 + name), before1);
    EXPECT_EQ(store->Copy(kDomain, "First", Scope::AnyUser), Preferences::Value(int64_t(1)));

    // A bad system file is skipped, and left where it is.
    WriteText(m_system1 + name, "broken");
    // A new store is needed because the first has already read the good file. First had its only
    // source in the broken file and is gone, while Both is still found in the second folder.
    auto fresh = NewStore();
    EXPECT_EQ(fresh->CopyKeys(kDomain, Scope::AnyUser), (std::vector<std::string>{"Both", "Second"}));
    EXPECT_EQ(ReadText(m_system1 + name), "broken");
}

TEST_F(PreferencesTest, FailedSaveKeepsTheChangesForTheNextAttempt)
{
    // A plain file where the preferences folder should be.
    WriteText(m_user + "preferences", "in the way");
    auto store = NewStore();
    store->Set(kDomain, "k", int64_t(1));
    EXPECT_FALSE(store->Synchronize(kDomain));
    EXPECT_EQ(store->Copy(kDomain, "k", Scope::CurrentUser), Preferences::Value(int64_t(1)));

    fs::remove(m_user + "preferences");
    // No Set comes between the two attempts, so the saved value can only be the change kept from
    // the failed one.
    ASSERT_TRUE(store->Synchronize(kDomain));
    EXPECT_EQ(NewStore()->Copy(kDomain, "k", Scope::CurrentUser), Preferences::Value(int64_t(1)));
}

TEST_F(PreferencesTest, SharedStoreFollowsTheEnvironment)
{
    // An unset variable is not the same as an empty one, so the optional remembers which it was
    // and the restore below either sets or unsets it.
    struct SavedEnv {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<SavedEnv> saved;
    for (const char* pName : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
        const char* pValue = std::getenv(pName);
        saved.push_back({pName, pValue ? std::optional<std::string>(pValue) : std::nullopt});
    }
    // The buffer starts zeroed and its last byte is held back from gethostname, so the name is
    // terminated even if it is cut off.
    char host[256] = {};
    gethostname(host, sizeof(host) - 1);
    // File names carry the host name up to its first dot: box.example.org gives box. Without a dot
    // find returns npos and substr keeps the whole name.
    std::string shortHost = std::string(host).substr(0, std::string(host).find('.'));

    setenv("HOME", (m_root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root + "/xdg").c_str(), 1);
    // The relative entry has to be skipped. The second one lacks the trailing slash that m_system1
    // has, and still must lead to the file planted below.
    setenv("XDG_CONFIG_DIRS", ("relative:" + m_root + "/sys1").c_str(), 1);
    WriteText(m_system1 + "preferences/" + kDomain + "." + shortHost + ".prefs", "preferences 1\nint \"Sys\" 4\n");
    // The shared store takes its folders from the environment when it is made, so one left from
    // earlier has to be dropped for the new variables to count.
    Preferences::ResetSharedForTesting();
    auto shared = Preferences::Shared();
    EXPECT_EQ(shared, Preferences::Shared());
    EXPECT_EQ(shared->GetUserFilePath(kDomain), m_root + "/xdg/preferences/" + kDomain + "." + shortHost + ".prefs");
    EXPECT_EQ(shared->Copy(kDomain, "Sys", Scope::AnyUser), Preferences::Value(int64_t(4)));

    // A relative XDG_CONFIG_HOME is ignored.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    Preferences::ResetSharedForTesting();
    // With XDG_CONFIG_HOME out of play, the folder falls back to .config under HOME.
    EXPECT_EQ(Preferences::Shared()->GetUserFilePath(kDomain),
              m_root + "/home/.config/preferences/" + kDomain + "." + shortHost + ".prefs");

    for (const SavedEnv& env : saved) {
        if (env.value)
            setenv(env.name.c_str(), env.value->c_str(), 1);
        else
            unsetenv(env.name.c_str());
    }
    // Drops the store that points into this test's folder, so that the next use of the shared one
    // starts from the restored environment.
    Preferences::ResetSharedForTesting();
}

// Nothing at the name a temporary file once had matters: a fifo there never
// holds a save (and so the plug-in's close), a hard link there to a user's
// file never gets that file written. Each save runs in a child that the
// test waits for, generously, so that a save that hangs fails the test
// instead of holding it.
TEST_F(PreferencesTest, WhatStandsBesideTheFileIsNeverOpened)
{
    const std::string path = UserFile(kDomain);
    const std::string user = m_root + "/precious";
    for (const char* pPlanted : {"fifo", "hard link"}) {
        SCOPED_TRACE(pPlanted);
        fs::remove(path);
        // Clears what the round before planted, as neither a fifo nor a hard link can be made at a
        // name already taken.
        fs::remove(path + ".tmp");
        WriteText(user, "the user's own");
        fs::create_directories(fs::path(path).parent_path());
        if (std::string(pPlanted) == "fifo")
            ASSERT_EQ(mkfifo((path + ".tmp").c_str(), 0600), 0);
        else
            fs::create_hard_link(user, path + ".tmp");

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = NewStore();
            store->Set(kDomain, "Key", std::string("saved"));
            // The exit code carries the result of the save to the parent, and _exit keeps the
            // child out of the rest of the test and its TearDown.
            _exit(store->Synchronize(kDomain) ? 0 : 1);
        }
        int iStatus = 0;
        pid_t ended = 0;
        // waitpid with WNOHANG gives 0 while the child runs; 6000 tries with 10 ms between them
        // allow it about a minute.
        for (int i = 0; i < 6000 && ended == 0; ++i) {
            ended = waitpid(child, &iStatus, WNOHANG);
            if (ended == 0)
                usleep(10000);
        }
        if (ended == 0) {
            // A child stuck in opening the fifo would never end by itself. The second waitpid
            // collects it, so that no zombie stays for later tests.
            kill(child, SIGKILL);
            waitpid(child, &iStatus, 0);
            ADD_FAILURE() << "the save did not end";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
        // The hard link shares its content with this file, so a write through the .tmp name would
        // show up here.
        EXPECT_EQ(ReadText(user), "the user's own");
        EXPECT_EQ(NewStore()->Copy(kDomain, "Key", Scope::CurrentUser), Preferences::Value(std::string("saved")));
        // A fifo or a link renamed into place would show here as another type than a regular file.
        EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
    }
}

// A file that cannot be written says so on stderr, as the history does,
// and the changes stay for the next attempt.
TEST_F(PreferencesTest, AFileThatCannotBeWrittenSaysSo)
{
    const std::string path = UserFile(kDomain);
    // Each case pairs an obstacle with the step that clears it, so that the same store can fail
    // once and then succeed with the change it kept.
    const struct {
        const char* m_pName;
        std::function<void()> m_make;
        std::function<void()> m_undo;
    } cases[] = {
        {"a file where the folder should be", [&] { WriteText(m_user + "preferences", "in the way"); },
         [&] { fs::remove(m_user + "preferences"); }},
        {"a read-only file",
         [&] {
             WriteText(path, "preferences 1\n");
             // Replacing a file by rename needs write permission on the folder, not on the file,
             // so a save made that way fails here only if it heeds the file's own mode.
             fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
         },
         [&] { fs::remove(path); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_pName);
        test.m_make();
        auto store = NewStore();
        store->Set(kDomain, "k", int64_t(1));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store->Synchronize(kDomain));
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Only the fixed part of the message with the path is matched; the rest of the text is
        // left open.
        EXPECT_NE(said.find("Preferences file " + path + " could not be written"), std::string::npos) << said;
        EXPECT_EQ(store->Copy(kDomain, "k", Scope::CurrentUser), Preferences::Value(int64_t(1)));
        test.m_undo();
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(store->Synchronize(kDomain));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(NewStore()->Copy(kDomain, "k", Scope::CurrentUser), Preferences::Value(int64_t(1)));
    }
}
