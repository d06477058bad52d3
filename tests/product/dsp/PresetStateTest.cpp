/*
 * Checks the 1624-byte extra-state block in which a PresetState element keeps its preset names: a
 * 1024-byte field for the current name, then six 100-byte fields for the module names. The fixture
 * gives each test a new element on a fake host, and Save returns the block that element writes.
 * Names enter through the setter or a hand-built block and are read back through the getters, the
 * saved bytes or a second element. A block of another length, or a null pointer on loading, must
 * leave the names as they were.
 */
#include "product/dsp/PresetState.h"

#include "dsp/framework/ElementState.h"
#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using DSP::PresetState::PresetState;

namespace {

constexpr uint32_t kSize = PresetState::kExtraStateSize;

std::string Text(const String& s) { return s.CString(); }

class PresetStateTest : public ::testing::Test {
protected:
    FakeElementHost m_host;
    PresetState m_element{&m_host, 1, 48000.0f};

    std::vector<uint8_t> Save()
    {
        // 0xAB occurs in none of the test names, so a byte that the save skips stays visible
        // instead of passing for a zero.
        std::vector<uint8_t> block(kSize, 0xAB);
        m_element.SaveExtraState(block.data(), kSize);
        return block;
    }
};

TEST_F(PresetStateTest, NewElementHoldsEmptyNames)
{
    EXPECT_EQ(m_element.GetName(), String("PresetState"));
    EXPECT_EQ(m_element.GetParamCount(), 0u);
    EXPECT_EQ(m_element.GetExtraStateSize(), 1624u);
    EXPECT_EQ(m_element.GetDefaultExtraStateSize(), 1624u);
    std::vector<uint8_t> block(kSize, 0xAB);
    m_element.SaveDefaultExtraState(block.data(), kSize);
    EXPECT_EQ(block, std::vector<uint8_t>(kSize, 0));
    // Gives the load of the zero block a name to clear; on a new element the check would pass even
    // if the load did nothing.
    m_element.SetCurrentPresetName("x");
    m_element.LoadExtraState(block.data(), kSize);
    EXPECT_TRUE(m_element.GetCurrentPresetName().IsEmpty());
    // Index 6 is one past the six module fields and must read as empty too.
    for (uint32_t i = 0; i <= 6; ++i)
        EXPECT_TRUE(m_element.GetModulePresetName(i).IsEmpty()) << i;
}

// The current name keeps at most 1023 bytes and its field always ends in a
// zero byte; a cut backs off to a whole UTF-8 character.
TEST_F(PresetStateTest, CurrentNameTruncation)
{
    const std::string e = "\xC3\xA9"; // two bytes
    // 1022 d's and the two-byte character make 1024 bytes; a plain cut at 1023 would keep half the
    // character, so 1022 bytes remain. With 1021 f's the total is exactly 1023 and the character
    // stays.
    const struct {
        std::string sName;
        std::string sBack;
    } cases[] = {
        {std::string(1500, 'a'), std::string(1023, 'a')},
        {std::string(1024, 'b'), std::string(1023, 'b')},
        {std::string(1023, 'c'), std::string(1023, 'c')},
        {std::string(1022, 'd') + e, std::string(1022, 'd')},
        {std::string(1021, 'f') + e, std::string(1021, 'f') + e},
        {"/Presets/Warm " + e + ".xml", "/Presets/Warm " + e + ".xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sName.size());
        m_element.SetCurrentPresetName(c.sName.c_str());
        const std::vector<uint8_t> block = Save();
        EXPECT_EQ(block[1023], 0);
        EXPECT_EQ(std::memcmp(block.data(), c.sBack.data(), c.sBack.size()), 0);
        // Runs to the end of the block, so the module fields, never set here, must be written as
        // zeros too.
        for (size_t i = c.sBack.size(); i < kSize; ++i)
            ASSERT_EQ(block[i], 0) << i;
        PresetState other(&m_host, 1, 48000.0f);
        other.LoadExtraState(block.data(), kSize);
        EXPECT_EQ(Text(other.GetCurrentPresetName()), c.sBack);
    }
}

// Module names fill their 100-byte fields without a terminator, and a field
// ends a name even when the next one follows directly.
TEST_F(PresetStateTest, ModuleNamesRoundTrip)
{
    std::vector<uint8_t> block(kSize, 0);
    const char* const names[] = {"Lead", "", "Drums", "Bass", "Pad", "Vox"};
    for (uint32_t i = 0; i < 6; ++i)
        std::memcpy(block.data() + 1024 + 100 * i, names[i], std::strlen(names[i]));
    // Field 1 covers bytes 1124 to 1223, so its last z directly precedes the D of Drums at 1224.
    std::memset(block.data() + 1024 + 100, 'z', 100);
    std::memcpy(block.data(), "Current", 7);
    m_element.LoadExtraState(block.data(), kSize);
    EXPECT_EQ(Text(m_element.GetCurrentPresetName()), "Current");
    EXPECT_EQ(Text(m_element.GetModulePresetName(0)), "Lead");
    EXPECT_EQ(Text(m_element.GetModulePresetName(1)), std::string(100, 'z'));
    EXPECT_EQ(Text(m_element.GetModulePresetName(2)), "Drums");
    EXPECT_EQ(Text(m_element.GetModulePresetName(5)), "Vox");
    EXPECT_EQ(Save(), block);

    // Through the element's state blob into a fresh element.
    std::vector<uint8_t> blob(DSP::GetElementStateSize(m_element));
    ASSERT_TRUE(DSP::SaveElementState(m_element, blob.data(), uint32_t(blob.size())));
    PresetState other(&m_host, 1, 44100.0f);
    ASSERT_TRUE(DSP::LoadElementState(other, blob.data(), uint32_t(blob.size())));
    EXPECT_EQ(Text(other.GetModulePresetName(1)), std::string(100, 'z'));
    EXPECT_EQ(Text(other.GetCurrentPresetName()), "Current");
}

TEST_F(PresetStateTest, OtherBlockSizesAreIgnored)
{
    m_element.SetCurrentPresetName("Keep");
    for (uint32_t uLength : {0u, 1u, kSize - 1, kSize + 1}) {
        SCOPED_TRACE(uLength);
        // One byte more than the stated length, so data() points at real storage even when uLength
        // is 0 and the length alone is being tested.
        std::vector<uint8_t> block(uLength + 1, 0xAB);
        if (uLength >= 5)
            std::memcpy(block.data(), "Other", 5);
        m_element.LoadExtraState(block.data(), uLength);
        m_element.SaveExtraState(block.data(), uLength);
        m_element.SaveDefaultExtraState(block.data(), uLength);
        EXPECT_EQ(Text(m_element.GetCurrentPresetName()), "Keep");
        if (uLength > 5) {
            // Byte 5 is the first after "Other"; the filler still there shows that neither save
            // wrote to it.
            EXPECT_EQ(block[5], 0xAB);
        }
    }
    m_element.LoadExtraState(nullptr, kSize);
    EXPECT_EQ(Text(m_element.GetCurrentPresetName()), "Keep");
}

} // namespace
