// A preset file's default record and merge through the DSP interface, and
// a save-load-merge-apply round trip over a small element set.
#include "PresetTestSupport.h"
#include "presets/PresetInterfaceSupport.h"

#include <gtest/gtest.h>

namespace {

using Preset::PresetData;

// Ties preset files to element sets through the DSP interface. A file that has an interface takes
// its default record from it, and one without keeps the record it holds. The round trip captures
// one set, saves, loads, merges and applies to a second set, each step working on the result of
// the one before.
constexpr DSP::ElementThreadID kUI = 1;

class InterfacePresetFile : public TestPresetFile {
public:
    explicit InterfacePresetFile(Preset::PresetDSPInterfaceBase* pInterface) : m_pInterface(pInterface)
    {
        // Has to run here and not in the base constructor, where a virtual call would not reach
        // this class's GetDSPInterface and m_pInterface would not be set yet.
        InitDefaults();
    }
    Preset::PresetDSPInterfaceBase* GetDSPInterface() override { return m_pInterface; }

private:
    // Not owned, so the set behind it must outlive the file.
    Preset::PresetDSPInterfaceBase* m_pInterface;
};

class PresetFileDefaultsTest : public PresetFixture {
protected:
    // Shared by both sets and declared before them, so it is built first and destroyed last.
    FakeElementHost m_setHost;
    TestPresetSet m_source{&m_setHost};
    TestPresetSet m_target{&m_setHost};
};

TEST_F(PresetFileDefaultsTest, WithoutAnInterfaceTheRecordStaysAsItIs)
{
    TestPresetFile file;
    file.GetData() = Defaults();
    file.InitDefaults();
    file.ResetToDefaults();
    EXPECT_EQ(file.GetData().m_params.size(), Defaults().m_params.size());
    EXPECT_TRUE(file.GetElements().empty());

    PresetData record = Defaults();
    Entry<float>(record, "Delay", "Gain").m_value = checked_value<float>(4.0f);
    PresetData merged = file.MergeInto(record, Preset::MergeFilterNone);
    EXPECT_EQ(Entry<float>(merged, "Delay", "Gain").m_value.m_val, 4.0f);
}

TEST_F(PresetFileDefaultsTest, DefaultsComeFromTheInterfaceAndResetRestoresThem)
{
    InterfacePresetFile file(&m_source.Interface());
    // Three filed elements with three parameters each; the four elements below include one that
    // files nothing.
    EXPECT_EQ(file.GetData().m_params.size(), 9u);
    EXPECT_EQ(file.GetElements().size(), 4u);
    Entry<float>(file.GetData(), "Delay", "Gain").m_value = checked_value<float>(3.0f);
    file.ResetToDefaults();
    EXPECT_EQ(Entry<float>(file.GetData(), "Delay", "Gain").m_value, checked_value<float>(0.0f));
}

TEST_F(PresetFileDefaultsTest, SavedSettingsLoadIntoAnotherSetByTheFileCategories)
{
    m_source.Element("Delay").SetFloatParam(kUI, TestElement::kGain, 1.23456789f);
    m_source.Element("Global").SetEnumParam(kUI, TestElement::kMode, 2);
    m_source.Element("Box").SetBoolParam(kUI, TestElement::kBypass, true);
    m_source.Element("Delay").m_state.assign(StateElement::kFixedSize, 0x5A);
    m_source.Element("Box").m_state = {1, 2, 3, 4, 5, 6, 7};

    PresetData saved = m_source.Interface().CaptureCurrent();
    saved.m_categories[String("BoxModeler")] = false;
    InterfacePresetFile writer(&m_source.Interface());
    writer.SaveAs(Path("Round.xml"), saved, false);

    // The target has other settings in the category the file leaves out.
    m_target.Element("Box").SetFloatParam(kUI, TestElement::kGain, -9.0f);
    InterfacePresetFile reader(&m_target.Interface());
    reader.Load(Path("Round.xml"));
    // As the preset window does: the working settings take the file's
    // category flags, then the file merges the categories it enables.
    PresetData working = m_target.Interface().CaptureCurrent();
    working.m_categories = reader.GetData().m_categories;
    // The file's flags decide on the parameters, but extra bytes go by the destination's flags.
    // Copying the flags into the working record first makes both follow the file.
    const PresetData merged = reader.MergeInto(working, Preset::MergeFilterSource);
    m_target.Interface().Apply(merged);

    // Compared exactly, so the file has to keep enough digits to restore the same float.
    EXPECT_EQ(m_target.Element("Delay").GetFloatParam(kUI, TestElement::kGain), 1.23456789f);
    EXPECT_EQ(m_target.Element("Global").GetEnumParam(kUI, TestElement::kMode), 2u);
    EXPECT_EQ(m_target.Element("Delay").m_state, m_source.Element("Delay").m_state);
    EXPECT_EQ(m_target.Element("Box").GetFloatParam(kUI, TestElement::kGain), -9.0f);
    EXPECT_FALSE(m_target.Element("Box").GetBoolParam(kUI, TestElement::kBypass));
    EXPECT_TRUE(m_target.Element("Box").m_state.empty());
}

} // namespace
