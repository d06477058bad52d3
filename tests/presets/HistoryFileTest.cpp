// The undo history file: the sized layout written and read back, the older
// layout still read with its all-or-nothing rule, damaged files, and the
// newest entries kept with the slots that follow them.
#include "presets/HistoryFile.h"

#include "presets/HistoryFileTestSupport.h"
#include "../support/TestFifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// A file image and what loading it must leave in the model.
struct LoadCase {
    const char* pName;
    Bytes file;
    std::vector<std::string> descriptions;
    std::vector<checked_value<unsigned int>> slots;
    // The newest entries loaded; 0 for all.
    size_t uKeep = 0;
};

class HistoryFileTest : public HistoryFileFixture {
protected:
    std::vector<uint8_t> ReadFile()
    {
        std::ifstream in(m_source.m_sPath, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static Bytes OldHeader(uint32_t uStateSize, uint32_t uVersion = 1)
    {
        Bytes b;
        b.U32(HistoryFile::kMagic).U32(uVersion).U32(uStateSize);
        return b;
    }
    static Bytes SizedHeader(uint32_t uVersion = 1)
    {
        Bytes b;
        b.U32(HistoryFile::kMagicSized).U32(uVersion);
        return b;
    }

    // Loads each image into a fresh model; a fresh history must hold the
    // current state.
    template <size_t N>
    void ExpectLoads(const LoadCase (&cases)[N])
    {
        for (const LoadCase& c : cases) {
            SCOPED_TRACE(c.pName);
            Write(m_source.m_sPath, c.file);
            UI::HistoryModel model;
            HistoryFile::Load(m_source, model, c.uKeep);
            EXPECT_EQ(Descriptions(model), c.descriptions);
            EXPECT_EQ(model.slots, c.slots);
            if (c.descriptions == std::vector<std::string>{"<Initial State>"}) {
                EXPECT_EQ(model.entries[0].state, std::vector<uint8_t>(8, 0xAB));
            }
        }
    }
};

TEST_F(HistoryFileTest, EntriesOfDifferentSizesRoundTrip)
{
    UI::HistoryModel model;
    model.entries.push_back({std::vector<uint8_t>(8, 1), String("<Initial State>")});
    model.entries.push_back({std::vector<uint8_t>(1000, 2), String("Box Modeler: Load impulse")});
    model.entries.push_back({std::vector<uint8_t>(), String("")});
    model.slots[2] = checked_value<unsigned int>(1);
    model.slots[0] = checked_value<unsigned int>(2);
    HistoryFile::Save(m_source, model);

    UI::HistoryModel read;
    HistoryFile::Load(m_source, read);
    ASSERT_EQ(read.entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.entries[i].state, model.entries[i].state) << i;
        EXPECT_EQ(read.entries[i].description, model.entries[i].description) << i;
    }
    EXPECT_EQ(read.slots, model.slots);
}

TEST_F(HistoryFileTest, WrittenLayoutIsHeaderEntriesThenOccupiedSlotsInOrder)
{
    m_source.m_uStateSize = 3;
    UI::HistoryModel model;
    model.entries.push_back({std::vector<uint8_t>(3, 7), String("<Initial State>")});
    model.entries.push_back({std::vector<uint8_t>(2, 9), String("Signal Flow Graph Change")});
    model.slots[2] = checked_value<unsigned int>(0);
    model.slots[0] = checked_value<unsigned int>(1);
    HistoryFile::Save(m_source, model);

    Bytes expected = SizedHeader();
    expected.SizedEntry(3, 7, "<Initial State>").SizedEntry(2, 9, "Signal Flow Graph Change").Slot(0, 1).Slot(2, 0);
    EXPECT_EQ(ReadFile(), expected.v);
    // Nothing else is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_sFolder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Hv.hst"});
}

TEST_F(HistoryFileTest, OlderLayoutIsReadAllOrNothing)
{
    const checked_value<unsigned int> none;
    const LoadCase cases[] = {
        {"two entries and slot B", OldHeader(8).OldEntry(8, 1, "A").OldEntry(8, 2, "B").Slot(1, 1),
         {"A", "B"}, {none, 1u, none, none}},
        {"slot index past the entries emptied", OldHeader(8).OldEntry(8, 1, "A").Slot(2, 7).Slot(1, 0), {"A"},
         {none, 0u, none, none}},
        {"slot 4 stops reading", OldHeader(8).OldEntry(8, 1, "A").OldEntry(8, 2, "B").Slot(4, 0).OldEntry(8, 3, "C"),
         {"A", "B"}, {none, none, none, none}},
        {"header only", OldHeader(8), {"<Initial State>"}, {none, none, none, none}},
        {"state size differs", OldHeader(9).OldEntry(9, 1, "A"), {"<Initial State>"}, {none, none, none, none}},
        {"version differs", OldHeader(8, 2).OldEntry(8, 1, "A"), {"<Initial State>"}, {none, none, none, none}},
        {"unknown tag", OldHeader(8).OldEntry(8, 1, "A").U32(5), {"<Initial State>"}, {none, none, none, none}},
        {"cut inside a description, slot before it dropped",
         Bytes(OldHeader(8).Slot(3, 0).OldEntry(8, 1, "A").U32(HistoryFile::kEntryTag).Raw(8, 1).U32(10)),
         {"<Initial State>"}, {none, none, none, none}},
        {"wrong magic", Bytes().U32(12345).U32(1).U32(8).OldEntry(8, 1, "A"), {"<Initial State>"},
         {none, none, none, none}},
        {"improbable string length", OldHeader(8).U32(HistoryFile::kEntryTag).Raw(8, 1).U32(300000),
         {"<Initial State>"}, {none, none, none, none}},
        {"three bytes", Bytes().Raw(3, 0x5D), {"<Initial State>"}, {none, none, none, none}},
    };
    ExpectLoads(cases);
}

TEST_F(HistoryFileTest, SizedLayoutKeepsTheCompleteEntriesBeforeADamagedTail)
{
    const checked_value<unsigned int> none;
    const LoadCase cases[] = {
        {"cut inside the third entry's state",
         SizedHeader().SizedEntry(4, 1, "A").Slot(0, 1).Slot(1, 2).SizedEntry(40, 2, "B").U32(HistoryFile::kEntryTag).U32(50).Raw(10, 3),
         {"A", "B"}, {1u, none, none, none}},
        {"cut inside a description", SizedHeader().SizedEntry(4, 1, "A").U32(HistoryFile::kEntryTag).U32(1).Raw(1, 0).U32(9),
         {"A"}, {none, none, none, none}},
        {"unknown tag", SizedHeader().SizedEntry(4, 1, "A").Slot(3, 0).U32(77).SizedEntry(4, 1, "B"), {"A"},
         {none, none, none, 0u}},
        {"slot index past the entries without damage emptied", SizedHeader().SizedEntry(4, 1, "A").Slot(2, 7), {"A"},
         {none, none, none, none}},
        {"damaged before any entry", SizedHeader().U32(HistoryFile::kEntryTag).U32(8).Raw(2, 0), {"<Initial State>"},
         {none, none, none, none}},
        {"cut header", Bytes().U32(HistoryFile::kMagicSized).Raw(2, 1), {"<Initial State>"}, {none, none, none, none}},
        {"version differs", SizedHeader(3).SizedEntry(4, 1, "A"), {"<Initial State>"}, {none, none, none, none}},
    };
    ExpectLoads(cases);
}

// Ten entries and slots on three of them, then a record whose length runs
// past the end: whatever the length, only that record is lost. Slots
// pointing past the last entry are emptied.
TEST_F(HistoryFileTest, ALengthPastTheEndLosesOnlyTheTailAndSlotsPastTheEntriesEmpty)
{
    const checked_value<unsigned int> none;
    std::vector<std::string> ten;
    Bytes file = SizedHeader();
    for (int i = 0; i < 10; ++i) {
        ten.push_back("Step " + std::to_string(i));
        file.SizedEntry(8, uint8_t(i), ten.back());
    }
    file.Slot(0, 3).Slot(2, 9).Slot(3, 0);
    const auto Damaged = [&](uint32_t uLength) {
        Bytes b = file;
        b.U32(HistoryFile::kEntryTag).U32(uLength).Raw(100, 7);
        return b;
    };
    Bytes past = file;
    past.Slot(1, 500).Slot(3, 4294967295u);
    const LoadCase cases[] = {
        {"length 2^30", Damaged(1u << 30), ten, {3u, none, 9u, 0u}},
        {"length 1 MiB", Damaged(1u << 20), ten, {3u, none, 9u, 0u}},
        {"length just over the bound", Damaged(HistoryFile::kMaxEntryBytes + 1), ten, {3u, none, 9u, 0u}},
        {"length 2^32 - 1", Damaged(0xFFFFFFFFu), ten, {3u, none, 9u, 0u}},
        {"length 101, the description cut", Damaged(101), ten, {3u, none, 9u, 0u}},
        {"slots 500 and 2^32 - 1", past, ten, {3u, none, 9u, none}},
        {"slots 500 and 2^32 - 1, five kept", past, {ten.begin() + 5, ten.end()}, {none, none, 4u, none}, 5},
    };
    ExpectLoads(cases);
}

// A file no history of ours (another version's, one holding an entry over
// the bound, one of the older layout with a fault) gives a fresh history
// without the slots it named, and is kept aside under its name with
// ".corrupt" before the fresh one is written; a second such file does not
// replace the first. A file without entries and a missing file are not set
// aside.
TEST_F(HistoryFileTest, ARefusedFileIsKeptAsideAndItsSlotsDropped)
{
    const std::string sPath = m_source.m_sPath;
    const std::string sAside = sPath + ".corrupt";
    Bytes over = SizedHeader();
    over.Slot(0, 0).Slot(1, 1).SizedEntry(4, 1, "A").SizedEntry(4, 2, "B");
    over.U32(HistoryFile::kEntryTag).U32(HistoryFile::kMaxEntryBytes + 1);
    struct Case {
        const char* pName;
        Bytes file;
        uint64_t uHoleEnd;
        Bytes tail;
    };
    const Case cases[] = {
        {"another version", SizedHeader(2).SizedEntry(4, 1, "A").Slot(0, 0), 0, Bytes()},
        {"slots first, then an entry over the bound", over, over.v.size() + HistoryFile::kMaxEntryBytes + 1,
         Bytes().Text("big")},
        {"older layout, slots then an unknown tag", OldHeader(8).OldEntry(8, 1, "A").Slot(0, 0).Slot(2, 0).U32(5), 0,
         Bytes()},
        {"older layout, slots then a cut entry", OldHeader(8).Slot(1, 0).OldEntry(8, 1, "A").U32(HistoryFile::kEntryTag),
         0, Bytes()},
        {"older layout of another state size", OldHeader(9).OldEntry(9, 1, "A").Slot(0, 0), 0, Bytes()},
        {"wrong magic", Bytes().U32(12345).U32(1).U32(8), 0, Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        std::filesystem::remove(sAside);
        Write(sPath, c.file, c.uHoleEnd, c.tail);
        const auto uSize = std::filesystem::file_size(sPath);
        UI::HistoryModel model;
        HistoryFile::Load(m_source, model);
        EXPECT_EQ(Descriptions(model), std::vector<std::string>{"<Initial State>"});
        EXPECT_EQ(model.slots, std::vector<checked_value<unsigned int>>(4));
        EXPECT_FALSE(std::filesystem::exists(sPath));
        ASSERT_TRUE(std::filesystem::exists(sAside));
        EXPECT_EQ(std::filesystem::file_size(sAside), uSize);
        std::ifstream in(sAside, std::ios::binary);
        std::vector<uint8_t> head(c.file.v.size());
        in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
        EXPECT_EQ(head, c.file.v);

        HistoryFile::Save(m_source, model);
        UI::HistoryModel again;
        HistoryFile::Load(m_source, again);
        EXPECT_EQ(Descriptions(again), std::vector<std::string>{"<Initial State>"});
        EXPECT_EQ(std::filesystem::file_size(sAside), uSize);
    }
    Write(sPath, cases[0].file);
    UI::HistoryModel model;
    HistoryFile::Load(m_source, model);
    EXPECT_TRUE(std::filesystem::exists(sAside));
    EXPECT_TRUE(std::filesystem::exists(sAside + ".1"));

    for (const Bytes& kept : {SizedHeader(), OldHeader(8)}) {
        std::filesystem::remove_all(m_sFolder);
        std::filesystem::create_directory(m_sFolder);
        Write(sPath, kept);
        HistoryFile::Load(m_source, model);
        EXPECT_TRUE(std::filesystem::exists(sPath));
        EXPECT_FALSE(std::filesystem::exists(sAside));
    }
    std::filesystem::remove(sPath);
    HistoryFile::Load(m_source, model);
    EXPECT_FALSE(std::filesystem::exists(sAside));
}

// A history of ten entries with every slot, as the writer makes it, damaged
// near its start: what it opens with stands on what lies before the damage,
// and the file as it was is kept aside before the history is written at
// close. Entries left out for the depth are no loss, and set nothing aside.
TEST_F(HistoryFileTest, AHistoryDamagedNearItsStartIsKeptAsideByteForByte)
{
    const std::string sPath = m_source.m_sPath;
    m_source.m_uStateSize = 5300;
    UI::HistoryModel written;
    for (int i = 0; i < 10; ++i)
        written.entries.push_back({std::vector<uint8_t>(5300, uint8_t(i)), String("Step %1").Arg(i)});
    for (unsigned i = 0; i < 4; ++i)
        written.slots[i] = checked_value<unsigned int>(2 * i + 1);
    HistoryFile::Save(m_source, written);
    const std::vector<uint8_t> whole = ReadFile();
    // After the header: the first record's tag and length, then the second's.
    const size_t uFirst = 8;
    const size_t uSecond = uFirst + 8 + 5300 + 4 + std::string("Step 0").size();
    const size_t uFirstSlot = whole.size() - 4 * 12;
    const auto Put = [&](size_t uAt, uint32_t uValue) {
        std::vector<uint8_t> v = whole;
        for (int i = 0; i < 4; ++i)
            v[uAt + i] = uint8_t(uValue >> (8 * i));
        return v;
    };
    struct Case {
        const char* pName;
        std::vector<uint8_t> file;
        size_t uEntries;
    };
    const Case cases[] = {
        {"first length 2^30", Put(uFirst + 4, 1u << 30), 0},
        {"first tag unknown", Put(uFirst, 12345), 0},
        {"second length with a bit flipped", Put(uSecond + 4, 5300u ^ (1u << 20)), 1},
        {"slot number past the last", Put(uFirstSlot + 4, UI::HistoryModel::kSlotCount), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        std::filesystem::remove(sPath + ".corrupt");
        Write(sPath, Bytes{c.file});
        UI::HistoryModel model;
        EXPECT_TRUE(HistoryFile::Load(m_source, model));
        EXPECT_EQ(model.entries.size(), std::max<size_t>(c.uEntries, 1));
        HistoryFile::Save(m_source, model);

        std::ifstream in(sPath + ".corrupt", std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.file);
        UI::HistoryModel again;
        HistoryFile::Load(m_source, again);
        EXPECT_EQ(Descriptions(again), Descriptions(model));
        EXPECT_FALSE(std::filesystem::exists(sPath + ".corrupt.1"));
    }

    std::filesystem::remove(sPath + ".corrupt");
    Write(sPath, Bytes{whole});
    UI::HistoryModel newest;
    EXPECT_TRUE(HistoryFile::Load(m_source, newest, 3));
    EXPECT_EQ(Descriptions(newest), (std::vector<std::string>{"Step 7", "Step 8", "Step 9"}));
    EXPECT_TRUE(std::filesystem::exists(sPath));
    EXPECT_FALSE(std::filesystem::exists(sPath + ".corrupt"));
}

// A history of ten entries with slots A, C and D, as the writer makes it,
// with a slot record damaged so that the slot cannot be kept (its entry
// index past the entries, whichever byte is hit; or the slot named again):
// the entries open, the slot is empty, and the file as it was is kept aside
// before the history is written at close.
TEST_F(HistoryFileTest, ASlotThatCannotBeKeptKeepsTheFileAsideByteForByte)
{
    const std::string sPath = m_source.m_sPath;
    m_source.m_uStateSize = 5300;
    UI::HistoryModel written;
    for (int i = 0; i < 10; ++i)
        written.entries.push_back({std::vector<uint8_t>(5300, uint8_t(i)), String("Step %1").Arg(i)});
    written.slots[0] = checked_value<unsigned int>(3);
    written.slots[2] = checked_value<unsigned int>(9);
    written.slots[3] = checked_value<unsigned int>(0);
    HistoryFile::Save(m_source, written);
    const std::vector<uint8_t> whole = ReadFile();
    // Three slot records of tag, slot number and entry index end the file.
    const size_t uFirstSlot = whole.size() - 3 * 12;
    const checked_value<unsigned int> none;
    struct Case {
        std::string name;
        std::vector<uint8_t> file;
        std::vector<checked_value<unsigned int>> slots;
    };
    std::vector<Case> cases;
    const unsigned int uSlotOf[] = {0, 2, 3};
    for (size_t uRecord = 0; uRecord < 3; ++uRecord) {
        for (size_t uByte = 0; uByte < 4; ++uByte) {
            Case c{"slot record " + std::to_string(uRecord) + ", index byte " + std::to_string(uByte), whole,
                   written.slots};
            c.file[uFirstSlot + 12 * uRecord + 8 + uByte] ^= 0xFF;
            c.slots[uSlotOf[uRecord]] = none;
            cases.push_back(c);
        }
    }
    // A slot named twice keeps the later record.
    Case twiceA{"D's record naming A", whole, {0u, none, 9u, none}};
    twiceA.file[uFirstSlot + 2 * 12 + 4] = 0;
    Case twiceD{"C's record naming D", whole, {3u, none, none, 0u}};
    twiceD.file[uFirstSlot + 12 + 4] = 3;
    cases.push_back(twiceA);
    cases.push_back(twiceD);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(sPath + ".corrupt");
        Write(sPath, Bytes{c.file});
        UI::HistoryModel model;
        EXPECT_TRUE(HistoryFile::Load(m_source, model));
        EXPECT_EQ(model.entries.size(), 10u);
        EXPECT_EQ(model.slots, c.slots);
        HistoryFile::Save(m_source, model);

        std::ifstream in(sPath + ".corrupt", std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.file);
        UI::HistoryModel again;
        HistoryFile::Load(m_source, again);
        EXPECT_EQ(again.slots, model.slots);
        EXPECT_FALSE(std::filesystem::exists(sPath + ".corrupt.1"));
    }

    // The file as written is whole: nothing is set aside.
    std::filesystem::remove(sPath + ".corrupt");
    Write(sPath, Bytes{whole});
    UI::HistoryModel model;
    EXPECT_TRUE(HistoryFile::Load(m_source, model));
    EXPECT_EQ(model.slots, written.slots);
    EXPECT_FALSE(std::filesystem::exists(sPath + ".corrupt"));
}

// With every name for setting aside taken, a file that would lose what it
// holds is left in place, and the load says it may not be written over.
TEST_F(HistoryFileTest, AFileThatCannotBeKeptAsideIsLeftInPlace)
{
    const std::string sPath = m_source.m_sPath;
    for (int i = 0; i < 100; ++i)
        std::ofstream(sPath + ".corrupt" + (i == 0 ? std::string() : "." + std::to_string(i))) << i;
    const Bytes cases[] = {
        Bytes().U32(12345).U32(1).U32(8),
        SizedHeader().SizedEntry(4, 1, "A").U32(HistoryFile::kEntryTag).U32(1u << 30),
    };
    for (const Bytes& file : cases) {
        Write(sPath, file);
        UI::HistoryModel model;
        EXPECT_FALSE(HistoryFile::Load(m_source, model));
        EXPECT_EQ(ReadFile(), file.v);
        EXPECT_EQ(std::filesystem::file_size(sPath + ".corrupt.99"), 2u);
    }
    // Nothing to lose: the file may be written.
    Write(sPath, SizedHeader().SizedEntry(8, 1, "A"));
    UI::HistoryModel model;
    EXPECT_TRUE(HistoryFile::Load(m_source, model));
    std::filesystem::remove(sPath);
    EXPECT_TRUE(HistoryFile::Load(m_source, model));
}

// Through a symbolic link the file it names is read, kept aside beside
// itself and written, and the link stays.
TEST_F(HistoryFileTest, ALinkedHistoryIsKeptAsideAndWrittenWhereTheLinkPoints)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(m_sFolder) / "dotfiles" / "Hv.hst";
    fs::create_directories(target.parent_path());
    fs::create_symlink("dotfiles/Hv.hst", m_source.m_sPath);
    const auto ReadTarget = [&](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    Write(target.string(), SizedHeader().SizedEntry(8, 1, "A").SizedEntry(8, 2, "B"));
    UI::HistoryModel model;
    EXPECT_TRUE(HistoryFile::Load(m_source, model));
    EXPECT_EQ(Descriptions(model), (std::vector<std::string>{"A", "B"}));
    model.entries.push_back({std::vector<uint8_t>(8, 3), String("C")});
    HistoryFile::Save(m_source, model);
    EXPECT_TRUE(fs::is_symlink(m_source.m_sPath));
    Bytes three = SizedHeader();
    three.SizedEntry(8, 1, "A").SizedEntry(8, 2, "B").SizedEntry(8, 3, "C");
    EXPECT_EQ(ReadTarget(target), three.v);

    for (const Bytes& file : {Bytes().U32(12345).U32(1).U32(8), SizedHeader().SizedEntry(8, 1, "A").U32(77)}) {
        fs::remove(target.string() + ".corrupt");
        Write(target.string(), file);
        EXPECT_TRUE(HistoryFile::Load(m_source, model));
        HistoryFile::Save(m_source, model);
        EXPECT_TRUE(fs::is_symlink(m_source.m_sPath));
        EXPECT_EQ(fs::read_symlink(m_source.m_sPath), "dotfiles/Hv.hst");
        EXPECT_EQ(ReadTarget(target.string() + ".corrupt"), file.v);
        UI::HistoryModel again;
        HistoryFile::Load(m_source, again);
        EXPECT_EQ(Descriptions(again), Descriptions(model));
    }
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(m_sFolder))
        names.insert(entry.path().lexically_relative(m_sFolder).string());
    EXPECT_EQ(names, (std::set<std::string>{"Hv.hst", "dotfiles", "dotfiles/Hv.hst", "dotfiles/Hv.hst.corrupt"}));
}

// Keeping the newest entries: the slots move with their entries, those of
// the entries left out are emptied, and so is one past every entry.
TEST_F(HistoryFileTest, KeepingTheNewestEntriesMovesTheSlotsWithThem)
{
    const checked_value<unsigned int> none;
    Bytes sized = SizedHeader();
    for (const char* pText : {"0", "1", "2", "3", "4"})
        sized.SizedEntry(4, uint8_t(pText[0]), pText);
    sized.Slot(0, 0).Slot(1, 2).Slot(2, 4).Slot(3, 9);
    Bytes old = OldHeader(8);
    for (const char* pText : {"0", "1", "2", "3"})
        old.OldEntry(8, uint8_t(pText[0]), pText);
    old.Slot(1, 3);
    // A damaged tail drops the slot past the complete entries first.
    Bytes damaged = SizedHeader();
    for (const char* pText : {"0", "1", "2", "3"})
        damaged.SizedEntry(4, uint8_t(pText[0]), pText);
    damaged.Slot(0, 3).Slot(1, 5).U32(HistoryFile::kEntryTag).U32(40).Raw(3, 0);
    const LoadCase cases[] = {
        {"three of five", sized, {"2", "3", "4"}, {none, 0u, 2u, none}, 3},
        {"all five", sized, {"0", "1", "2", "3", "4"}, {0u, 2u, 4u, none}, 0},
        {"more than there are", sized, {"0", "1", "2", "3", "4"}, {0u, 2u, 4u, none}, 50},
        {"older layout, two of four", old, {"2", "3"}, {none, 1u, none, none}, 2},
        {"damaged tail, two of four", damaged, {"2", "3"}, {1u, none, none, none}, 2},
    };
    ExpectLoads(cases);
}

TEST_F(HistoryFileTest, MissingFileStartsAFreshHistoryAndDeleteRemovesTheFile)
{
    UI::HistoryModel model;
    model.entries.push_back({std::vector<uint8_t>(2, 0), String("stale")});
    model.slots[1] = checked_value<unsigned int>(0);
    HistoryFile::Load(m_source, model);
    ASSERT_EQ(Descriptions(model), std::vector<std::string>{"<Initial State>"});
    EXPECT_EQ(model.entries[0].state, std::vector<uint8_t>(8, 0xAB));
    EXPECT_TRUE(model.slots[1].m_bValid); // slots are the caller's

    HistoryFile::Save(m_source, model);
    EXPECT_TRUE(std::filesystem::exists(m_source.m_sPath));
    HistoryFile::Delete(m_source);
    EXPECT_FALSE(std::filesystem::exists(m_source.m_sPath));
    HistoryFile::Delete(m_source); // nothing to remove: no error

    // A folder that can't be made: nothing is written, nothing thrown.
    std::ofstream(m_sFolder + "/plain") << "x";
    FakeSource blocked(m_sFolder + "/plain/Hv.hst");
    HistoryFile::Save(blocked, model);
    EXPECT_FALSE(std::filesystem::is_directory(m_sFolder + "/plain"));
}

// A history that cannot be written, root or not (a link in a loop, a folder
// that is a file, a file its mode keeps from being written), says so on
// stderr with its path and why, and what is there stays; one written says
// nothing.
TEST_F(HistoryFileTest, AHistoryThatCannotBeWrittenSaysSo)
{
    namespace fs = std::filesystem;
    UI::HistoryModel model;
    HistoryFile::ResetToInitialState(m_source, model);
    const std::string sLoop = m_sFolder + "/loop/Hv.hst";
    const std::string sUnderFile = m_sFolder + "/plain/Hv.hst";
    const std::string sReadOnly = m_sFolder + "/read-only/Hv.hst";
    fs::create_directories(m_sFolder + "/loop");
    fs::create_symlink("other.hst", sLoop);
    fs::create_symlink("Hv.hst", m_sFolder + "/loop/other.hst");
    std::ofstream(m_sFolder + "/plain") << "x";
    fs::create_directories(m_sFolder + "/read-only");
    const Bytes old = SizedHeader().SizedEntry(8, 1, "A");
    Write(sReadOnly, old);
    fs::permissions(sReadOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        const char* pName;
        std::string path;
        int nError;
    };
    const Case cases[] = {
        {"a link in a loop", sLoop, ELOOP},
        {"in a folder that is a file", sUnderFile, ENOTDIR},
        {"a file no one may write", sReadOnly, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        FakeSource source(c.path);
        testing::internal::CaptureStderr();
        HistoryFile::Save(source, model);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("History file " + c.path + " could not be written (" + std::strerror(c.nError) + ")"),
                  std::string::npos)
            << said;
    }
    EXPECT_TRUE(fs::is_symlink(sLoop));
    EXPECT_TRUE(fs::is_regular_file(m_sFolder + "/plain"));
    std::ifstream in(sReadOnly, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), old.v);

    testing::internal::CaptureStderr();
    HistoryFile::Save(m_source, model);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_regular_file(m_source.m_sPath));
}

TEST_F(HistoryFileTest, AFifoAtThePathStartsAFreshHistoryAtOnce)
{
    TestFifo fifo(m_source.m_sPath);
    UI::HistoryModel model;
    HistoryFile::Load(m_source, model);
    EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
    EXPECT_EQ(Descriptions(model), std::vector<std::string>{"<Initial State>"});
}

} // namespace
