// Writing preset documents: what is left out, the number forms, and saving
// that never leaves a half-written or lost file.
#include "PresetTestSupport.h"

#include "base/Exception.h"
#include "base/StringTestHooks.h"

#include <sys/stat.h>

#include <string>

namespace {

class PresetWriterTest : public PresetFixture {
protected:
    // Each call replaces "out.xml" and leaves it in the folder, so a test can load the same file
    // afterwards. The record is taken by value, so the caller's copy stays as it was.
    std::string Write(Preset::PresetData data, bool bVerbose = false, bool bWriteDisabled = false)
    {
        // A new object for each call, so no attribute or mode carries over from an earlier one.
        TestPresetFile file;
        file.SetVerbose(bVerbose);
        file.SetWriteDisabledCategories(bWriteDisabled);
        const FilePath path = Path("out.xml");
        file.SaveAs(path, data, false);
        return ReadText(path);
    }

    static bool Has(const std::string& sText, const std::string& sPart) { return sText.find(sPart) != std::string::npos; }
};

TEST_F(PresetWriterTest, NonDefaultValuesRoundTripExactly)
{
    Preset::PresetData data = Defaults();
    // Chosen to need more than six decimals: -3.123457 would read back as the neighbouring float,
    // while the eight decimals used for parameters bring back the same one.
    Entry<float>(data, "Delay", "Gain").m_value = checked_value<float>(-3.12345678f);
    Entry<float>(data, "Global", "Gain").m_value = checked_value<float>(17.00001907f);
    Entry<bool>(data, "Global", "Bypass").m_value = checked_value<bool>(true);
    Entry<unsigned int>(data, "Delay", "Mode").m_value = checked_value<unsigned int>(2);
    // Differs from the default in length as well as in content, so a writer or reader that assumed
    // sixteen bytes would show.
    data.m_extraBytes.at(String("Delay")).m_bytes = {9, 8, 7};
    data.m_categories.at(String("Filter")) = false;
    // The stored value is 0.25 and the current one 0.5. The text expected below has 0.5, so it is
    // the current value that gets saved. The checkbox does the same with false and true.
    data.m_sliders.push_back({String("Drive"), 3, 2, -1.0f, 1.0f, 0.0f, 0.25f, 0.5f, true});
    data.m_checkBoxes.push_back({String("On"), 1, false, true});

    TestPresetFile file;
    // Holds every character that would break the markup if it were written as it is, and has to
    // come back unchanged.
    file.SetAttribute(String("Comments"), String("bright <&> \"loud\""));
    file.SetAttribute(String("ReadOnly"), String(""));
    const FilePath path = Path("sub/folder/round.xml"); // the folders are made
    // Passes true as the last argument, unlike the other saves here, and a new LastModified is
    // expected afterwards.
    file.SaveAs(path, data, true);
    EXPECT_STREQ(file.GetName().CString(), "round");
    // The bound only has to show that a real clock time in seconds was stored, not 0.
    EXPECT_GT(file.GetLastModified(), 1600000000u);

    const std::string sText = ReadText(path);
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // file and the order of the root's attributes. It stops before the comment's text, whose
    // escaped form is left open.
    EXPECT_EQ(sText.rfind("<?xml version=\"1.0\" standalone=\"yes\" ?>\n<Scrall PresetVer=\"1\" PluginVer=\"2050\" "
                          "PluginBuild=\"322\" Comments=",
                          0),
              0u)
        << sText;
    // An attribute set to an empty string is left out of the root altogether.
    EXPECT_FALSE(Has(sText, "ReadOnly"));
    // Categories come in the order of their names: Delay, Filter, Global.
    EXPECT_LT(sText.find("<Delay Enabled=\"1\""), sText.find("<Filter Enabled=\"0\""));
    EXPECT_LT(sText.find("<Filter Enabled=\"0\""), sText.find("<Global Enabled=\"1\""));
    EXPECT_TRUE(Has(sText, "Value=\"17.00001907\"")) << sText;
    // Sliders are written with six decimals, parameters with eight.
    EXPECT_TRUE(Has(sText, "<Slider Name=\"Drive\" SliderID=\"3\" Min=\"-1.000000\" Max=\"1.000000\" "
                           "Default=\"0.000000\" Value=\"0.500000\" Scale=\"2\" BiDirectional=\"1\" />"))
        << sText;
    EXPECT_TRUE(Has(sText, "<CheckBox Name=\"On\" CheckboxID=\"1\" Value=\"1\" />"));
    // At their defaults: left out.
    EXPECT_FALSE(Has(sText, "ParamID=\"Bypass\" Value=\"0\""));

    // The new reader starts from the defaults, so each changed value found below must have come
    // from the file.
    auto pReader = Reader();
    pReader->Load(path);
    const Preset::PresetData& read = pReader->GetData();
    // Compared with EXPECT_EQ and not EXPECT_FLOAT_EQ, since the float has to come back exactly
    // and not just nearly.
    EXPECT_EQ(Entry<float>(pReader->GetData(), "Delay", "Gain").m_value.m_val, -3.12345678f);
    EXPECT_EQ(Entry<float>(pReader->GetData(), "Global", "Gain").m_value.m_val, 17.00001907f);
    EXPECT_TRUE(Entry<bool>(pReader->GetData(), "Global", "Bypass").m_value.m_val);
    EXPECT_EQ(Entry<unsigned int>(pReader->GetData(), "Delay", "Mode").m_value.m_val, 2u);
    EXPECT_EQ(read.m_extraBytes.at(String("Delay")).m_bytes, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_FALSE(read.m_categories.at(String("Filter")));
    ASSERT_EQ(read.m_sliders.size(), 1u);
    // The current value that was saved comes back as the stored value; the 0.25 is not in the
    // file.
    EXPECT_FLOAT_EQ(read.m_sliders[0].m_value, 0.5f);
    ASSERT_EQ(read.m_checkBoxes.size(), 1u);
    EXPECT_TRUE(read.m_checkBoxes[0].m_bValue);
    EXPECT_STREQ(pReader->GetAttribute(String("Comments")).CString(), "bright <&> \"loud\"");
}

TEST_F(PresetWriterTest, FloatsUseTheUsersDecimalSeparatorAndReadBack)
{
    const char chSaved = StringTestHooks::SetUserDecimalSeparator(',');
    Preset::PresetData data = Defaults();
    Entry<float>(data, "Global", "Gain").m_value = checked_value<float>(0.5f);
    // Added because sliders are written in a different number form from parameters, and both have
    // to follow the separator.
    data.m_sliders.push_back({String("S"), 0, 0, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, false});
    const std::string sText = Write(data);
    // Restored before the file is loaded, so the text with commas is read under the user's own
    // setting and not under the one it was written with.
    StringTestHooks::SetUserDecimalSeparator(chSaved);

    EXPECT_TRUE(Has(sText, "Value=\"0,50000000\"")) << sText;
    EXPECT_TRUE(Has(sText, "Min=\"0,250000\"")) << sText;
    auto pReader = Reader();
    pReader->Load(Path("out.xml"));
    EXPECT_FLOAT_EQ(Entry<float>(pReader->GetData(), "Global", "Gain").m_value.m_val, 0.5f);
    EXPECT_FLOAT_EQ(pReader->GetData().m_sliders[0].m_min, 0.25f);
}

TEST_F(PresetWriterTest, ParamsAreWrittenWhenTheyDifferOrAreLinked)
{
    const char chSaved = StringTestHooks::SetUserDecimalSeparator('.');
    Preset::PresetData data = Defaults();
    // The two gains lie on either side of the tolerance around the default 0: a difference of
    // 0.000005 counts as no change, and 0.00002 gets written.
    Entry<float>(data, "Delay", "Gain").m_value = checked_value<float>(0.000005f);
    Entry<float>(data, "Global", "Gain").m_value = checked_value<float>(0.00002f);
    std::string sText = Write(data);
    EXPECT_FALSE(Has(sText, "ElementID=\"Delay\" ParamID=\"Gain\"")) << sText;
    EXPECT_TRUE(Has(sText, "<Param ElementID=\"Global\" ParamID=\"Gain\" Value=\"0.00002000\" />")) << sText;

    // Linked at their defaults: written with the link.
    data = Defaults();
    // Taken only after the record was assigned anew, because an earlier reference would point to
    // an entry that is gone.
    auto& gain = Entry<float>(data, "Delay", "Gain");
    gain.m_sliderID = checked_value<unsigned int>(2);
    gain.m_start = checked_value<float>(-6.0f);
    gain.m_end = checked_value<float>(6.0f);
    gain.m_scale = checked_value<unsigned int>(1);
    auto& bypass = Entry<bool>(data, "Delay", "Bypass");
    bypass.m_checkBoxID = checked_value<unsigned int>(5);
    // Written as Invert="1" next to the checkbox link.
    bypass.m_bInvert = true;
    sText = Write(data);
    // The link attributes stand between ParamID and Value. The value is still written, though it
    // equals the default.
    EXPECT_TRUE(Has(sText, "<Param ElementID=\"Delay\" ParamID=\"Gain\" SliderID=\"2\" Start=\"-6.00000000\" "
                           "End=\"6.00000000\" Scale=\"1\" Value=\"0.00000000\" />"))
        << sText;
    EXPECT_TRUE(Has(sText, "<Param ElementID=\"Delay\" ParamID=\"Bypass\" CheckboxID=\"5\" Invert=\"1\" Value=\"0\" />"))
        << sText;

    // Out of range: clamped in the file, kept in the record.
    data = Defaults();
    // Gain ends at 24 and Mode at 2, so 30 is written as 24 and 7 as 2.
    Entry<float>(data, "Delay", "Gain").m_value = checked_value<float>(30.0f);
    Entry<unsigned int>(data, "Delay", "Mode").m_value = checked_value<unsigned int>(7);
    // Saved through a file object of its own and not through Write, because the record it holds is
    // examined afterwards.
    TestPresetFile file;
    file.SaveAs(Path("clamp.xml"), data, false);
    sText = ReadText(Path("clamp.xml"));
    EXPECT_TRUE(Has(sText, "ParamID=\"Gain\" Value=\"24.00000000\"")) << sText;
    EXPECT_TRUE(Has(sText, "ParamID=\"Mode\" Value=\"2\"")) << sText;
    // SaveAs takes the record over as given; only the text is clamped.
    EXPECT_EQ(Entry<float>(file.GetData(), "Delay", "Gain").m_value.m_val, 30.0f);

    // An entry without a category is never written.
    data = Defaults();
    // Not at its default, and written in verbose mode as well, so the empty category is the only
    // thing that can keep it out.
    Entry<float>(data, "Delay", "Gain").m_value = checked_value<float>(1.0f);
    Entry<float>(data, "Delay", "Gain").m_strCategory = String();
    EXPECT_FALSE(Has(Write(data, true), "ElementID=\"Delay\" ParamID=\"Gain\""));
    StringTestHooks::SetUserDecimalSeparator(chSaved);
}

TEST_F(PresetWriterTest, DisabledCategoriesAndVerboseMode)
{
    const char chSaved = StringTestHooks::SetUserDecimalSeparator('.');
    Preset::PresetData data = Defaults();
    data.m_categories.at(String("Delay")) = false;
    Entry<float>(data, "Delay", "Gain").m_value = checked_value<float>(2.0f);
    // One changed byte moves the extra state off its default, so that it qualifies for writing at
    // all.
    data.m_extraBytes.at(String("Delay")).m_bytes[0] = 99;

    std::string sText = Write(data);
    // A disabled category loses its parameters in the file, but its extra bytes are still written.
    EXPECT_FALSE(Has(sText, "ElementID=\"Delay\" ParamID")) << sText;
    EXPECT_TRUE(Has(sText, "<ExtraBytes ElementID=\"Delay\"")) << sText;

    // The second flag writes the disabled category's changed values without the details of verbose
    // mode.
    sText = Write(data, false, true);
    EXPECT_TRUE(Has(sText, "<Param ElementID=\"Delay\" ParamID=\"Gain\" Value=\"2.00000000\" />")) << sText;

    // Verbose mode writes the disabled category's parameters even though the flag for them is off
    // here.
    sText = Write(data, true);
    EXPECT_TRUE(Has(sText, "<Param ElementID=\"Delay\" ParamID=\"Gain\" Units=\"dB\" Min=\"-24.000000\" "
                           "Max=\"24.000000\" Value=\"2.00000000\" />"))
        << sText;
    // Verbose mode also writes parameters at their defaults. A number gets its range, a boolean
    // gets none, and Units appears for the gain but not for the mode.
    EXPECT_TRUE(Has(sText, "<Param ElementID=\"Global\" ParamID=\"Mode\" Min=\"0\" Max=\"2\" Value=\"1\" />")) << sText;
    EXPECT_TRUE(Has(sText, "<Param ElementID=\"Global\" ParamID=\"Bypass\" Value=\"0\" />")) << sText;
    // Not even verbose mode lists it, since writing goes by the record's entries.
    EXPECT_FALSE(Has(sText, "Meter Hold"));
    StringTestHooks::SetUserDecimalSeparator(chSaved);
}

TEST_F(PresetWriterTest, ExtraBytesAtTheirDefaultsAreLeftOutAndACategoryWithoutElementSkipsOnlyItsEntry)
{
    Preset::PresetData data = Defaults();
    // The defaults are the bytes 0 to 15, the same as the element reports, so there is nothing to
    // write.
    EXPECT_FALSE(Has(Write(data), "ExtraBytes"));

    // Only the last byte changes, so a comparison that stopped short would miss it.
    data.m_extraBytes.at(String("Delay")).m_bytes[15] = 0;
    // Sorted before "Delay": a category no element exists for.
    Preset::PresetExtraBytes stray;
    // The element pointer is a good one, so it is the category alone that has no match.
    stray.m_pElement = &m_global;
    stray.m_strCategory = String("Nowhere");
    stray.m_bytes = {1};
    data.m_extraBytes[String("Amp")] = stray;
    const std::string sText = Write(data);
    // Written although the entry before it was skipped. Sixteen bytes make 24 Base64 characters,
    // with two padding signs because one byte is left over after five groups of three.
    EXPECT_TRUE(Has(sText, "<ExtraBytes ElementID=\"Delay\" Data=\"AAECAwQFBgcICQoLDA0OAA==\" />")) << sText;
    EXPECT_FALSE(Has(sText, "Amp"));
}

TEST_F(PresetWriterTest, AFailedSaveThrowsAndLeavesTheOldFile)
{
    TestPresetFile file;
    // The target is a folder: nothing can replace it.
    const std::string sFolderTarget = m_sFolder + "/taken.xml";
    // A file can't be renamed over a folder, so the save fails at its last step at the latest.
    mkdir(sFolderTarget.c_str(), 0755);
    EXPECT_THROW(file.SaveAs(Path("taken.xml"), Defaults(), false), Util::Exception::FileIO);
    // The folder can't be made: a file stands where it should be.
    WriteText("plain", "keep me");
    // "plain" is a file, so the folder for "p.xml" can't be made; the file must not be removed to
    // make room.
    EXPECT_THROW(file.SaveAs(Path("plain/p.xml"), Defaults(), false), Util::Exception::FileIO);
    EXPECT_EQ(ReadText(Path("plain")), "keep me");
    // No temporary file is left behind.
    size_t uEntries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_sFolder)) {
        (void)entry;
        ++uEntries;
    }
    // The two are the folder "taken.xml" and the file "plain". A temporary file left in the test
    // folder would be a third.
    EXPECT_EQ(uEntries, 2u);
}

TEST_F(PresetWriterTest, StoringAStampChangesOnlyThatAttribute)
{
    struct Case {
        const char* pAttribute;
        // Member pointers let one loop run both stamps, so each row has to pair the store and the
        // get of the same attribute. The calls need the outer parentheses because .* binds less
        // tightly than the call.
        void (Preset::PresetFileBase::*pStore)();
        uint64_t (Preset::PresetFileBase::*pGet)() const;
    };
    const Case kCases[] = {
        {"LastUsed", &Preset::PresetFileBase::StoreLastUsed, &Preset::PresetFileBase::GetLastUsed},
        {"LastModified", &Preset::PresetFileBase::StoreLastModified, &Preset::PresetFileBase::GetLastModified},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pAttribute);
        // The comment and the unknown element have no place in the record, so they survive only if
        // the existing text is edited and not written again from the record.
        const std::string sOriginal =
            std::string("<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
                        "<Scrall PresetVer=\"1\" PluginVer=\"2050\" PluginBuild=\"322\" Comments=\"mine\" ") +
            c.pAttribute +
            "=\"5\">\n"
            "    <!--kept-->\n"
            "    <Unknown Extra=\"x\" />\n"
            "    <Global Enabled=\"1\" />\n"
            "</Scrall>\n";
        const FilePath path = WriteText("used.xml", sOriginal);
        auto pFile = Reader();
        pFile->Load(path);
        // The record changes, but storing a stamp writes none of it.
        Entry<float>(pFile->GetData(), "Global", "Gain").m_value = checked_value<float>(5.0f);
        ((*pFile).*c.pStore)();
        const std::string sText = ReadText(path);
        EXPECT_TRUE(Has(sText, "<!--kept-->"));
        EXPECT_TRUE(Has(sText, "<Unknown Extra=\"x\" />"));
        EXPECT_TRUE(Has(sText, "Comments=\"mine\""));
        // The old stamp has to be replaced; adding a second attribute beside it would leave "5" in
        // the text.
        EXPECT_FALSE(Has(sText, std::string(c.pAttribute) + "=\"5\""));
        // The gain was changed to 5 after loading, so a save of the whole record would have
        // written a Param element.
        EXPECT_FALSE(Has(sText, "Param"));
        EXPECT_GT(((*pFile).*c.pGet)(), 1600000000u);
        auto pReader = Reader();
        pReader->Load(path);
        // The stamp in the file and the one in memory have to be the same second, not two separate
        // readings of the clock.
        EXPECT_EQ(((*pReader).*c.pGet)(), ((*pFile).*c.pGet)());

        TestPresetFile missing;
        missing.GetData() = Defaults();
        // The failed load still sets the path, so the store below has a target that doesn't exist.
        EXPECT_THROW(missing.Load(Path("gone.xml")), Util::Exception::FileIO);
        EXPECT_THROW((missing.*c.pStore)(), Util::Exception::FileIO);
        // Storing a stamp edits a file that is there and must not create one.
        EXPECT_FALSE(std::filesystem::exists(m_sFolder + "/gone.xml"));
    }
}

} // namespace
