// Capture, merge and apply of preset records over a small element set.
#include "presets/PresetDSPInterface.h"

#include "presets/PresetInterfaceSupport.h"

#include <gtest/gtest.h>

namespace {

using Preset::PresetData;
using Preset::PresetParam;
using Preset::PresetParamKey;

// Drives the preset interface over a set with the elements Box, Delay, Global and Loose, and
// checks the records it makes and consumes. A record holds parameter entries keyed by element and
// parameter, category flags, and extra bytes keyed by element. Captures fill a record from the
// elements, a merge copies values from one record into another, and an apply pushes a record back
// into the elements while they are suspended. Entries refer to the elements they were captured
// from, so after a rebuild a record has to be rebound before it can be applied.
constexpr DSP::ElementThreadID kUI = 1;
// Reads and writes of parameters name a thread. CaptureCurrent picks up what was set as kUI, while
// reading an applied value as kProcessing shows that it also reached that side.
constexpr DSP::ElementThreadID kProcessing = 0;

// gtest builds a new fixture for each test, so parameter values and the suspend, resume and load
// counters start afresh and can be compared with exact numbers.
class PresetDSPInterfaceTest : public ::testing::Test {
protected:
    PresetDSPInterfaceTest() : m_set(&m_host) {}

    const Preset::PresetDSPInterfaceBase& Interface() { return m_set.Interface(); }
    StateElement& Element(const char* pKey) { return m_set.Element(pKey); }

    // Must stay above m_set: members are built in declaration order and destroyed in reverse, so
    // the host exists before the set that is given its address and outlives it.
    FakeElementHost m_host;
    TestPresetSet m_set;
};

TEST_F(PresetDSPInterfaceTest, CaptureDefaultsCarriesStateParamsAndFiledExtraState)
{
    const PresetData record = Interface().CaptureDefaults();

    // The map iterates in key order, element first and then parameter, so the expected list has to
    // be sorted the same way. Three filed elements with three parameters each give nine keys, and
    // comparing the whole list catches an extra key as well as a missing one.
    std::vector<PresetParamKey> keys;
    for (const auto& entry : record.m_params)
        keys.push_back(entry.first);
    // No "Meter Hold" (preferences), no "Scratch" (kept nowhere), nothing of
    // the unfiled element.
    const std::vector<PresetParamKey> expected = {
        {String("Box"), String("Bypass")},    {String("Box"), String("Gain")},    {String("Box"), String("Mode")},
        {String("Delay"), String("Bypass")},  {String("Delay"), String("Gain")},  {String("Delay"), String("Mode")},
        {String("Global"), String("Bypass")}, {String("Global"), String("Gain")}, {String("Global"), String("Mode")}};
    EXPECT_EQ(keys, expected);

    // The record is const, and EntryOf hands out references that other tests write through, so the
    // lookups go to a copy.
    PresetData copy = record;
    EXPECT_EQ(EntryOf<float>(copy, "Delay", "Gain").m_value, checked_value<float>(0.0f));
    EXPECT_EQ(EntryOf<bool>(copy, "Delay", "Bypass").m_value, checked_value<bool>(false));
    // The default is 1 and not 0, so a captured default can be told from a zeroed value.
    EXPECT_EQ(EntryOf<unsigned int>(copy, "Delay", "Mode").m_value, checked_value<unsigned int>(1u));
    // The element's key is "Box" but its category is "BoxModeler", so a mix-up of the two would
    // show here.
    EXPECT_EQ(EntryOf<float>(copy, "Box", "Gain").m_strCategory, "BoxModeler");
    // An entry without a link has an invalid slider ID; a valid one in the destination would make
    // a merge keep the old value.
    EXPECT_FALSE(EntryOf<float>(copy, "Box", "Gain").m_sliderID.m_bValid);

    // Captured categories start enabled, so a test that needs one switched off clears the flag
    // itself.
    EXPECT_EQ(record.m_categories.size(), 4u);
    for (const auto& category : record.m_categories)
        EXPECT_TRUE(category.second) << category.first.CString();

    ASSERT_EQ(record.m_extraBytes.size(), 3u);
    const Preset::PresetExtraBytes& delay = record.m_extraBytes.at(String("Delay"));
    EXPECT_EQ(delay.m_pElement, &Element("Delay"));
    EXPECT_EQ(delay.m_strCategory, "Delay");
    // A fatal check, because the next line indexes byte 15 and must not run on a shorter vector.
    ASSERT_EQ(delay.m_bytes.size(), StateElement::kFixedSize);
    EXPECT_EQ(delay.m_bytes[15], 15);
    // Filed, but without extra state: no bytes, no category.
    EXPECT_TRUE(record.m_extraBytes.at(String("Global")).m_bytes.empty());
    EXPECT_TRUE(record.m_extraBytes.at(String("Global")).m_strCategory.IsEmpty());
    // Variable state whose default is empty: no bytes, but the category.
    EXPECT_TRUE(record.m_extraBytes.at(String("Box")).m_bytes.empty());
    EXPECT_EQ(record.m_extraBytes.at(String("Box")).m_strCategory, "BoxModeler");
}

TEST_F(PresetDSPInterfaceTest, CaptureCurrentTakesTheUIValuesAndTheSavedExtraState)
{
    Element("Delay").SetFloatParam(kUI, TestElement::kGain, 6.5f);
    Element("Global").SetBoolParam(kUI, TestElement::kBypass, true);
    Element("Box").SetEnumParam(kUI, TestElement::kMode, 2);
    Element("Delay").m_state[3] = 99;
    // Box takes a state of another length, five bytes where its default is empty, and the record
    // must follow that length; Delay stays at kFixedSize.
    Element("Box").m_state = {7, 8, 9, 10, 11};

    PresetData record = Interface().CaptureCurrent();
    EXPECT_EQ(EntryOf<float>(record, "Delay", "Gain").m_value, checked_value<float>(6.5f));
    EXPECT_EQ(EntryOf<bool>(record, "Global", "Bypass").m_value, checked_value<bool>(true));
    EXPECT_EQ(EntryOf<unsigned int>(record, "Box", "Mode").m_value, checked_value<unsigned int>(2u));
    EXPECT_EQ(record.m_extraBytes.at(String("Delay")).m_bytes.size(), StateElement::kFixedSize);
    EXPECT_EQ(record.m_extraBytes.at(String("Delay")).m_bytes[3], 99);
    EXPECT_EQ(record.m_extraBytes.at(String("Box")).m_bytes, (std::vector<uint8_t>{7, 8, 9, 10, 11}));
}

TEST_F(PresetDSPInterfaceTest, MergeTakesParametersByTheFilterAndKeepsLinkedValues)
{
    const PresetData defaults = Interface().CaptureDefaults();
    PresetData source = defaults;
    EntryOf<float>(source, "Delay", "Gain").m_value = checked_value<float>(3.0f);
    EntryOf<float>(source, "Global", "Gain").m_value = checked_value<float>(-4.0f);
    source.m_categories[String("Delay")] = false;

    // An expected Delay gain of 0 means the source's 3 was refused. The Global category is enabled
    // on both sides in every row, so its -4 arrives each time and shows that the filter decides
    // per category, not for the whole record.
    struct Case {
        Preset::MergeFilter filter;
        bool bDestinationDelayEnabled;
        float fDelayGain;
        float fGlobalGain;
    };
    // The filter picks whose category flag counts. The source has Delay off, so MergeFilterSource
    // keeps the destination's 0 although the destination has it on, while MergeFilterDestination
    // ignores the source's flag. The value 7 behaves like MergeFilterNone: it takes the 3 even
    // with Delay off on both sides.
    const Case kCases[] = {
        {Preset::MergeFilterSource, true, 0.0f, -4.0f},       // source has "Delay" off
        {Preset::MergeFilterNone, true, 3.0f, -4.0f},         // everything taken
        {Preset::MergeFilterDestination, true, 3.0f, -4.0f},  // destination has it on
        {Preset::MergeFilterDestination, false, 0.0f, -4.0f}, // destination has it off
        {static_cast<Preset::MergeFilter>(7), false, 3.0f, -4.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " destination Delay " << c.bDestinationDelayEnabled);
        // Merge writes into its second argument, so each row needs its own copy or a value taken
        // in one row would leak into the next.
        PresetData destination = defaults;
        destination.m_categories[String("Delay")] = c.bDestinationDelayEnabled;
        Interface().Merge(source, destination, c.filter);
        EXPECT_EQ(EntryOf<float>(destination, "Delay", "Gain").m_value.m_val, c.fDelayGain);
        EXPECT_EQ(EntryOf<float>(destination, "Global", "Gain").m_value.m_val, c.fGlobalGain);
    }

    // Links: a slider keeps a float, a check box keeps a flag, an enumeration
    // is copied whatever its links.
    EntryOf<bool>(source, "Global", "Bypass").m_value = checked_value<bool>(true);
    // Differs from the default of 1, so a copied enumeration can be told from a kept one.
    EntryOf<unsigned int>(source, "Global", "Mode").m_value = checked_value<unsigned int>(0u);
    PresetData destination = defaults;
    // The links are set in the destination alone, since those are the ones that protect a value.
    // The numbers only have to be valid IDs.
    EntryOf<float>(destination, "Global", "Gain").m_sliderID = checked_value<unsigned int>(1u);
    EntryOf<bool>(destination, "Global", "Bypass").m_checkBoxID = checked_value<unsigned int>(2u);
    EntryOf<unsigned int>(destination, "Global", "Mode").m_sliderID = checked_value<unsigned int>(3u);
    // MergeFilterNone rules out the categories as a reason for a kept value, so only the links can
    // hold back the -4 and the true.
    Interface().Merge(source, destination, Preset::MergeFilterNone);
    EXPECT_EQ(EntryOf<float>(destination, "Global", "Gain").m_value.m_val, 0.0f);
    EXPECT_FALSE(EntryOf<bool>(destination, "Global", "Bypass").m_value.m_val);
    EXPECT_EQ(EntryOf<unsigned int>(destination, "Global", "Mode").m_value.m_val, 0u);
    // The source entry has no slider link, so a merge that copied whole entries instead of values
    // would have wiped this one.
    EXPECT_EQ(EntryOf<float>(destination, "Global", "Gain").m_sliderID, checked_value<unsigned int>(1u));
}

TEST_F(PresetDSPInterfaceTest, MergeNeverAddsEntriesAndSelfMergeChangesNothing)
{
    PresetData source = Interface().CaptureDefaults();
    PresetData destination = source;
    // Keys are missing in both directions: the destination lacks Delay's gain and extra bytes, the
    // source lacks Global's gain. A merge may change only what both records hold, so the first
    // stay absent and the second keeps its 5.
    destination.m_params.erase(PresetParamKey(String("Delay"), String("Gain")));
    destination.m_extraBytes.erase(String("Delay"));
    source.m_params.erase(PresetParamKey(String("Global"), String("Gain")));
    EntryOf<float>(destination, "Global", "Gain").m_value = checked_value<float>(5.0f);
    Interface().Merge(source, destination, Preset::MergeFilterNone);
    EXPECT_EQ(destination.m_params.count(PresetParamKey(String("Delay"), String("Gain"))), 0u);
    EXPECT_EQ(destination.m_extraBytes.count(String("Delay")), 0u);
    EXPECT_EQ(EntryOf<float>(destination, "Global", "Gain").m_value.m_val, 5.0f);

    PresetData self = Interface().CaptureDefaults();
    EntryOf<float>(self, "Delay", "Gain").m_value = checked_value<float>(2.0f);
    self.m_categories[String("Delay")] = false;
    // Source and destination are one object, so a merge that cleared its target before reading
    // would lose the bytes. The source filter with Delay off also covers the path where parameters
    // are refused.
    Interface().Merge(self, self, Preset::MergeFilterSource);
    EXPECT_EQ(EntryOf<float>(self, "Delay", "Gain").m_value.m_val, 2.0f);
    EXPECT_EQ(self.m_extraBytes.at(String("Delay")).m_bytes.size(), StateElement::kFixedSize);
}

TEST_F(PresetDSPInterfaceTest, MergeOfExtraBytesFollowsTheDestinationFlagsAndSizes)
{
    const PresetData defaults = Interface().CaptureDefaults();
    PresetData source = defaults;
    source.m_extraBytes.at(String("Delay")).m_bytes.assign(StateElement::kFixedSize, 0xAB);
    source.m_categories[String("Delay")] = false; // ignored for extra bytes

    PresetData destination = defaults;
    destination.m_extraBytes.at(String("Box")).m_bytes = {1, 2, 3};
    // With this filter and the source's Delay off, a Delay parameter would be refused. The 0xAB
    // bytes still arrive, because extra bytes go by the destination's flag, which is on.
    Interface().Merge(source, destination, Preset::MergeFilterSource);
    EXPECT_EQ(destination.m_extraBytes.at(String("Delay")).m_bytes,
              std::vector<uint8_t>(StateElement::kFixedSize, 0xAB));
    // The source holds no bytes for the variable element: the destination
    // keeps its own.
    EXPECT_EQ(destination.m_extraBytes.at(String("Box")).m_bytes, (std::vector<uint8_t>{1, 2, 3}));

    PresetData disabled = defaults;
    disabled.m_categories[String("Delay")] = false;
    // The reverse case: MergeFilterNone lets parameters through whatever the flags, yet the
    // destination's cleared flag still keeps its own bytes.
    Interface().Merge(source, disabled, Preset::MergeFilterNone);
    EXPECT_EQ(disabled.m_extraBytes.at(String("Delay")).m_bytes, defaults.m_extraBytes.at(String("Delay")).m_bytes);

    // Bytes of any length reach a variable element.
    source.m_extraBytes.at(String("Box")).m_bytes = {9};
    // The destination still holds {1, 2, 3} from above. The new bytes replace the old ones as a
    // whole, giving {9} and not {9, 2, 3}.
    Interface().Merge(source, destination, Preset::MergeFilterNone);
    EXPECT_EQ(destination.m_extraBytes.at(String("Box")).m_bytes, (std::vector<uint8_t>{9}));
}

TEST_F(PresetDSPInterfaceTest, ApplySetsFiledValuesWithEveryElementSuspended)
{
    PresetData record = Interface().CaptureDefaults();
    EntryOf<float>(record, "Delay", "Gain").m_value = checked_value<float>(30.0f); // clamped to 24
    EntryOf<bool>(record, "Global", "Bypass").m_value = checked_value<bool>(true);
    EntryOf<unsigned int>(record, "Box", "Mode").m_value = checked_value<unsigned int>(0u);
    EntryOf<float>(record, "Global", "Gain").m_value = checked_value<float>(7.0f);
    // An empty category marks an entry as one not to apply, so the 7 set above stays in the record
    // and the element keeps its 0.
    EntryOf<float>(record, "Global", "Gain").m_strCategory = String(); // not applied
    record.m_extraBytes.at(String("Delay")).m_bytes.assign(StateElement::kFixedSize, 5);
    record.m_extraBytes.at(String("Box")).m_bytes = {4, 4};
    // A captured record has no entry for Loose or for the hold flag, so both values set here must
    // survive the apply.
    Element("Loose").SetFloatParam(kUI, TestElement::kGain, 1.0f);
    Element("Delay").SetBoolParam(kUI, TestElement::kHold, false);

    Interface().Apply(record);

    EXPECT_EQ(Element("Delay").GetFloatParam(kProcessing, TestElement::kGain), 24.0f);
    EXPECT_TRUE(Element("Global").GetBoolParam(kProcessing, TestElement::kBypass));
    EXPECT_EQ(Element("Box").GetEnumParam(kProcessing, TestElement::kMode), 0u);
    EXPECT_EQ(Element("Global").GetFloatParam(kUI, TestElement::kGain), 0.0f);
    EXPECT_EQ(Element("Loose").GetFloatParam(kUI, TestElement::kGain), 1.0f);
    EXPECT_FALSE(Element("Delay").GetBoolParam(kUI, TestElement::kHold));
    EXPECT_EQ(Element("Delay").m_state, std::vector<uint8_t>(StateElement::kFixedSize, 5));
    EXPECT_EQ(Element("Box").m_state, (std::vector<uint8_t>{4, 4}));
    // Recorded by the element during the load, because the suspension is already over when Apply
    // returns.
    EXPECT_TRUE(Element("Delay").m_bLoadedWhileSuspended);
    EXPECT_EQ(Element("Global").m_uLoads, 0u); // no extra state, no category
    // Loose has nothing in the record but is suspended too, as the suspension covers the whole
    // set. The exact counts catch a repeated suspend and resume pair, which the final state alone
    // would hide.
    for (const char* pKey : {"Box", "Delay", "Global", "Loose"}) {
        SCOPED_TRACE(pKey);
        EXPECT_EQ(Element(pKey).m_uSuspends, 1u);
        EXPECT_EQ(Element(pKey).m_uResumes, 1u);
        EXPECT_FALSE(Element(pKey).IsSuspended());
    }
}

TEST_F(PresetDSPInterfaceTest, ApplyOfAnEmptyRecordOnlySuspendsAndResumes)
{
    Element("Delay").SetFloatParam(kUI, TestElement::kGain, 2.0f);
    Interface().Apply(PresetData());
    EXPECT_EQ(Element("Delay").GetFloatParam(kUI, TestElement::kGain), 2.0f);
    EXPECT_EQ(Element("Delay").m_uLoads, 0u);
    EXPECT_EQ(Element("Box").m_uSuspends, 1u);
    EXPECT_EQ(Element("Box").m_uResumes, 1u);
}

TEST_F(PresetDSPInterfaceTest, ApplyResumesEveryElementWhenOneThrows)
{
    PresetData record = Interface().CaptureDefaults();
    // The default record carries bytes for Delay, so its load is reached and throws while the
    // elements are suspended. The resumes therefore have to run on the exception path as well.
    Element("Delay").m_bThrowOnLoad = true;
    EXPECT_THROW(Interface().Apply(record), Exception::Base);
    for (const char* pKey : {"Box", "Delay", "Global", "Loose"}) {
        SCOPED_TRACE(pKey);
        EXPECT_FALSE(Element(pKey).IsSuspended());
        EXPECT_EQ(Element(pKey).m_uResumes, 1u);
    }
}

// A record made before a rebuild points into replaced elements: applying it
// touches nothing; rebound by ID it reaches the new elements, and entries
// whose element or parameter is gone are dropped.
TEST_F(PresetDSPInterfaceTest, RecordsOfAReplacedBuildApplyOnlyOnceRebound)
{
    PresetData record = Interface().CaptureDefaults();
    EntryOf<float>(record, "Delay", "Gain").m_value = checked_value<float>(-3.0f);
    record.m_extraBytes.at(String("Delay")).m_bytes.assign(StateElement::kFixedSize, 1);
    // A usable float entry, filed below under keys it cannot belong to: an unknown element, an
    // unknown parameter and a flag.
    PresetParam<float> orphan = EntryOf<float>(record, "Delay", "Gain");
    record.m_params.emplace(PresetParamKey(String("Gone"), String("Gain")), orphan);
    record.m_params.emplace(PresetParamKey(String("Delay"), String("Nothing")), orphan);
    // Same name, other kind: dropped too.
    record.m_params.erase(PresetParamKey(String("Delay"), String("Bypass")));
    // emplace leaves a present key alone, so without the erase above the proper flag entry would
    // stay and the wrong kind would never be tried.
    record.m_params.emplace(PresetParamKey(String("Delay"), String("Bypass")), orphan);

    // Holding the old element keeps it alive through the rebuild, so its address cannot be reused
    // for the new one and its value can still be read at the end.
    std::shared_ptr<DSP::Element> pOld = m_set.GetElements().at(String("Delay"));
    m_set.BuildElements();
    ASSERT_NE(pOld.get(), &Element("Delay"));

    Interface().Apply(record);
    EXPECT_EQ(Element("Delay").GetFloatParam(kUI, TestElement::kGain), 0.0f);
    EXPECT_EQ(Element("Delay").m_uLoads, 0u);

    Interface().Rebind(record);
    EXPECT_EQ(record.m_params.count(PresetParamKey(String("Gone"), String("Gain"))), 0u);
    EXPECT_EQ(record.m_params.count(PresetParamKey(String("Delay"), String("Nothing"))), 0u);
    EXPECT_EQ(record.m_params.count(PresetParamKey(String("Delay"), String("Bypass"))), 0u);
    // Rebinding changes what the entries point to but keeps their contents, so the next apply
    // delivers the -3 and the bytes of 1 set before the rebuild.
    EXPECT_EQ(record.m_extraBytes.at(String("Delay")).m_pElement, &Element("Delay"));
    Interface().Apply(record);
    EXPECT_EQ(Element("Delay").GetFloatParam(kUI, TestElement::kGain), -3.0f);
    EXPECT_EQ(Element("Delay").m_state, std::vector<uint8_t>(StateElement::kFixedSize, 1));
    // Still 0, so neither apply wrote through the record's former handles.
    EXPECT_EQ(static_cast<StateElement&>(*pOld).GetFloatParam(kUI, TestElement::kGain), 0.0f);
}

} // namespace
