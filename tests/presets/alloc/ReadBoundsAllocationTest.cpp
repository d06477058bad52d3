// What the history and preset readers cost on a file far longer than what
// they keep: a history opened at a depth reads only the entries it keeps, and
// a file no writer of ours makes is refused without its bulk being read.
#include "presets/HistoryFile.h"
#include "presets/XmlFile.h"

#include "base/Exception.h"
#include "presets/HistoryFileTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ReadBoundsTest = HistoryFileFixture;

// A header and two small entries.
Bytes Header()
{
    Bytes b;
    b.U32(HistoryFile::kMagicSized).U32(1).SizedEntry(8, 1, "A").SizedEntry(8, 2, "B");
    return b;
}

// 20,000 entries opened at a depth of 50: the 50 newest, and nothing read
// (no buffer made) for the others.
TEST_F(ReadBoundsTest, AHistoryOpenedAtADepthReadsOnlyTheEntriesKept)
{
    Bytes file;
    file.U32(HistoryFile::kMagicSized).U32(1);
    for (int i = 0; i < 20000; ++i)
        file.SizedEntry(64, uint8_t(i), "Step " + std::to_string(i));
    Write(m_source.m_sPath, file);

    UI::HistoryModel model;
    AllocationCounter counter;
    HistoryFile::Load(m_source, model, 50);
    const size_t uAllocations = counter.Stop();
    ASSERT_EQ(model.entries.size(), 50u);
    EXPECT_EQ(model.entries.front().description, String("Step 19950"));
    EXPECT_EQ(model.entries.back().state, std::vector<uint8_t>(64, uint8_t(19999)));
    // A few for each entry kept and for the file, far from one for each
    // entry in the file.
    EXPECT_LT(uAllocations, 1000u);
}

// An entry longer than any state that the file holds whole, and a file
// longer than the writer can make: a fresh history and no buffer of their
// size. Such a length cut by the file's end is a damaged tail: the entries
// before it are kept, and nothing of its size is made. Either way the file
// is kept aside.
TEST_F(ReadBoundsTest, AHistoryFileNoWriterOfOursMakesGivesAFreshHistoryUnread)
{
    const uint64_t u4GiB = uint64_t(1) << 32;
    struct Case {
        const char* pName;
        Bytes head;
        uint64_t uHoleEnd;
        Bytes tail;
        std::vector<std::string> descriptions;
    };
    const auto Big = [](uint32_t uLength) {
        Bytes b = Header();
        b.U32(HistoryFile::kEntryTag).U32(uLength);
        return b;
    };
    const std::vector<std::string> fresh{"<Initial State>"};
    const Case cases[] = {
        {"an entry of 500 MB", Big(500u << 20), Big(500u << 20).v.size() + (500u << 20), Bytes().Text("big"), fresh},
        {"an entry just over the bound", Big(HistoryFile::kMaxEntryBytes + 1),
         Big(0).v.size() + HistoryFile::kMaxEntryBytes + 1, Bytes().Text("big"), fresh},
        {"a file past 4 GiB", Header(), u4GiB + Header().v.size(), Bytes(), fresh},
        {"a length near 4 GiB, cut", Big(0xFFFFFFF0u), 0, Bytes(), {"A", "B"}},
        {"an entry of 500 MB, cut", Big(500u << 20), Big(500u << 20).v.size() + (500u << 20) - 10, Bytes().Raw(1, 0),
         {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        std::filesystem::remove(m_source.m_sPath + ".corrupt");
        Write(m_source.m_sPath, c.head, c.uHoleEnd, c.tail);
        UI::HistoryModel model;
        AllocationCounter counter;
        HistoryFile::Load(m_source, model);
        counter.Stop();
        EXPECT_EQ(Descriptions(model), c.descriptions);
        EXPECT_LT(counter.GetLargest(), size_t(1) << 20);
        EXPECT_TRUE(std::filesystem::exists(m_source.m_sPath + ".corrupt"));
    }
}

// Millions of records that no writer of ours makes, entries of no state and
// no description, opened at a depth of 100: the newest 100, with nothing
// remembered of the others and no allocation for each of them.
TEST_F(ReadBoundsTest, AHistoryOfMillionsOfEmptyRecordsCostsWhatItKeeps)
{
    constexpr uint32_t kRecords = 2000000;
    Bytes file;
    file.U32(HistoryFile::kMagicSized).U32(1).SizedEntry(8, 1, "first");
    for (uint32_t u = 0; u < kRecords; ++u)
        file.U32(HistoryFile::kEntryTag).U32(0).U32(0);
    file.Slot(0, kRecords).Slot(1, 0);
    Write(m_source.m_sPath, file);
    file = Bytes();

    UI::HistoryModel model;
    AllocationCounter counter;
    HistoryFile::Load(m_source, model, 100);
    const size_t uAllocations = counter.Stop();
    ASSERT_EQ(model.entries.size(), 100u);
    EXPECT_TRUE(model.entries.front().state.empty());
    EXPECT_EQ(model.slots[0], checked_value<unsigned int>(99));
    EXPECT_FALSE(model.slots[1].m_bValid);
    EXPECT_LT(uAllocations, 1000u);
    EXPECT_LT(counter.GetLargest(), size_t(1) << 17);
}

// A preset followed by a sparse tail: up to the bound it is read (the XML
// ends at the tail's first zero byte), past it it is refused with the reason
// before a buffer of its size is made.
TEST_F(ReadBoundsTest, APresetFileLargerThanAnyPresetIsRefusedBeforeItIsRead)
{
    Bytes preset;
    const std::string sText = "<?xml version=\"1.0\" ?>\n<Scrall PresetVer=\"1\"><Global Enabled=\"1\" /></Scrall>\n";
    preset.v.assign(sText.begin(), sText.end());
    const std::string sPath = m_sFolder + "/large.xml";

    Write(sPath, preset, Preset::kMaxXmlFileSize + 1);
    AllocationCounter counter;
    try {
        TiXmlDocument document;
        Preset::LoadXmlDocument(document, FilePath(String(sPath.c_str())));
        ADD_FAILURE() << "loaded";
    } catch (const Util::Exception::FileIO& e) {
        counter.Stop();
        EXPECT_STREQ(e.GetMessage().CString(), "File too large to read: 16777217 bytes remaining, at most 16777216 allowed");
    }
    EXPECT_LT(counter.GetLargest(), size_t(1) << 20);

    ASSERT_EQ(truncate(sPath.c_str(), off_t(Preset::kMaxXmlFileSize)), 0);
    TiXmlDocument document;
    Preset::LoadXmlDocument(document, FilePath(String(sPath.c_str())));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_STREQ(document.RootElement()->Value(), "Scrall");
}

} // namespace
