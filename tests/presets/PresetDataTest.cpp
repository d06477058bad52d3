// The preset record as a value: key order, and copies that share only the
// parameter handles.
#include "PresetTestSupport.h"

#include <string>
#include <vector>

namespace {

using PresetDataTest = PresetFixture;

// Checks the record as a plain value: the order of its keys, and which parts a copy owns and which
// it shares with the original. In byte order 'B' (66) comes before 'a' (97), so Global/B precedes
// Global/a.
TEST_F(PresetDataTest, KeysOrderByElementThenParameterInByteOrder)
{
    Preset::PresetParamMap params;
    for (const auto& key : {std::make_pair("Global", "a"), std::make_pair("Global", "B"), std::make_pair("Delay", "Z"),
                            std::make_pair("Global", "A")})
        params.emplace(Preset::PresetParamKey(String(key.first), String(key.second)), Preset::PresetParam<bool>());
    std::vector<std::string> order;
    for (const auto& entry : params)
        order.push_back(std::string(entry.first.first.CString()) + "/" + entry.first.second.CString());
    EXPECT_EQ(order, (std::vector<std::string>{"Delay/Z", "Global/A", "Global/B", "Global/a"}));

    // A second insert under a present key keeps the first entry.
    Preset::PresetParam<bool> other;
    // Only this entry holds a valid value, so an invalid one under Delay/Z proves that the first
    // insert stayed.
    other.m_value = checked_value<bool>(true);
    params.emplace(Preset::PresetParamKey(String("Delay"), String("Z")), other);
    EXPECT_FALSE(std::get<1>(params.begin()->second).m_value.m_bValid);
}

TEST_F(PresetDataTest, CopiesAreIndependentButReferToTheSameParameters)
{
    Preset::PresetData original = Defaults();
    // Emptied before copying, to show that the element pointer and category are copied even when
    // there are no bytes.
    original.m_extraBytes.at(String("Delay")).m_bytes.clear();
    Preset::PresetData copy(original);
    Entry<float>(copy, "Delay", "Gain").m_value = checked_value<float>(5.0f);
    EXPECT_EQ(Entry<float>(original, "Delay", "Gain").m_value.m_val, 0.0f);
    EXPECT_EQ(Entry<float>(copy, "Delay", "Gain").m_param, Entry<float>(original, "Delay", "Gain").m_param);
    const Preset::PresetExtraBytes& extra = copy.m_extraBytes.at(String("Delay"));
    EXPECT_TRUE(extra.m_bytes.empty());
    EXPECT_EQ(extra.m_pElement, &m_delay);
    EXPECT_STREQ(extra.m_strCategory.CString(), "Delay");

    Preset::PresetData& self = copy;
    // A self-assignment through the reference; an assignment that cleared its target before
    // copying would lose the 5 and the entries.
    copy = self;
    EXPECT_EQ(Entry<float>(copy, "Delay", "Gain").m_value.m_val, 5.0f);
    EXPECT_EQ(copy.m_params.size(), original.m_params.size());
}

} // namespace
