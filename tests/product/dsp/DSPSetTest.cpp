/*
 * Builds the product's element set from a real plugin and checks it from outside: which elements
 * survive a second build at another sample rate, whether the survivors are wired to the new ones,
 * and how lookups by key and meter channel counts behave.
 */
#include "product/dsp/DSPSet.h"

#include "dsp/filters/CrossoverAdaptation.h"
#include "dsp/meters/Level.h"
#include "plugin/Plugin.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class DSPSetTest : public ::testing::Test {
protected:
    // Declared before the plugin, so it is constructed first and destroyed last.
    TemporaryPreferences m_preferences{"dspset-test"};
    Plugin m_plugin{nullptr, nullptr, String(""), String("Scrall"), 0};
};

TEST_F(DSPSetTest, RebuildKeepsOnlyTheElementsThatFollowAFormatChange)
{
    DSP::DSPSet set(m_plugin);
    set.BuildElements(1, 44100.0f);
    // Holding shared pointers keeps the old elements alive over the rebuild. Otherwise a new
    // element could land at a freed address and pass for a kept one.
    std::map<String, std::shared_ptr<DSP::Element>> before(set.GetElements().begin(), set.GetElements().end());
    const auto pOldDistortionCrossover = set.GetDistortionCrossover();

    set.BuildElements(1, 96000.0f);
    ASSERT_EQ(set.GetElements().size(), before.size());
    for (const auto& [sKey, pElement] : set.GetElements()) {
        SCOPED_TRACE(sKey.CString());
        // Guards the lookups below: operator[] would insert a null for an unknown key.
        ASSERT_TRUE(before.count(sKey));
        // Tests both directions: an element that can change format must be the same object, any
        // other a new one.
        EXPECT_EQ(pElement == before[sKey], pElement->CanChangeFormat());
        EXPECT_EQ(pElement->GetSampleRate(), 96000.0f);
    }
    EXPECT_NE(set.GetDistortionCrossover(), pOldDistortionCrossover);
    EXPECT_EQ(set.GetDistortionCrossoverAdaptation(), before[String("Distortion Crossover Adaptation")]);

    // The kept adaptation learns from the new crossover.
    EXPECT_EQ(set.GetDistortionCrossoverAdaptation()->GetCrossover().get(), set.GetDistortionCrossover().get());
}

TEST_F(DSPSetTest, KeysAreExactAndTheSidechainMeterHasOneChannel)
{
    DSP::DSPSet set(m_plugin);
    set.BuildElements(1, 48000.0f);
    EXPECT_TRUE(set.FindElement(String("Delay")));
    EXPECT_FALSE(set.FindElement(String("Delay ")));
    EXPECT_TRUE(set.FindElement(String("Dynamics Output Histogram 4")));
    EXPECT_EQ(set.GetSidechainFilterInputMeter()->GetChannelCount(), 1u);
    EXPECT_EQ(set.GetPrimaryFilterInputMeter()->GetChannelCount(), 2u);
    EXPECT_FALSE(set.GetPrimaryFilterInputMeter()->GetParamValue(0, String("Enable Peak")).GetBool());
}

} // namespace
