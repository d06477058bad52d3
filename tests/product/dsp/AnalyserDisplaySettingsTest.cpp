/*
 * Checks the four display flags of SpectrumState as settings: their order and defaults, a trip
 * through the saved element state, and a change of format. Both tests first move flags away from
 * their defaults, so a load or a format change that silently reset them would show.
 */
#include "product/dsp/AnalyserDisplaySettings.h"

#include "dsp/framework/ElementState.h"
#include "product/dsp/AnalyserTestHost.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using DSP::Meter::SpectrumState::SpectrumState;

TEST(SpectrumState, FourFlagsInTheStateChunk)
{
    struct Row {
        uint32_t m_uIndex;
        const char* m_pName;
        bool m_bDefault;
    } rows[] = {
        {0, "Musical Units", false}, {1, "Readout", true}, {2, "Enable EQ Spectrum", true}, {3, "Enable Mini Spectrum", true}};
    AnalyserTestHost host;
    SpectrumState state(&host, 1, 44100.0f);
    EXPECT_EQ(state.GetName(), String("SpectrumState"));
    ASSERT_EQ(state.GetParamCount(), 4u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_pName);
        EXPECT_EQ(state.GetParamName(row.m_uIndex), String(row.m_pName));
        auto it = state.GetParams().find(String(row.m_pName));
        ASSERT_NE(it, state.GetParams().end());
        // Alternative 1 of the parameter variant is the bool one. Asserting it first ends the test
        // with a message where std::get would throw.
        ASSERT_EQ(it->second.index(), 1u);
        const auto& param = std::get<DSP::ElementParam<bool>>(it->second);
        EXPECT_EQ(param.GetDefault(), row.m_bDefault);
        EXPECT_EQ(param.GetValue(1), row.m_bDefault);
        EXPECT_EQ(param.GetInfo().GetPersistence(), 0);
    }
    // Four flag bytes and an empty extra state.
    ASSERT_EQ(DSP::GetElementStateSize(state), 8u);

    // One flag goes from false to true and the other from true to false, so neither a load that
    // did nothing nor one that set them alike could pass. Readout is left at its default of true.
    state.SetBoolParam(1, SpectrumState::kMusicalUnits, true);
    state.SetBoolParam(1, SpectrumState::kEnableMiniSpectrum, false);
    std::vector<uint8_t> blob(8);
    ASSERT_TRUE(DSP::SaveElementState(state, blob.data(), 8));
    SpectrumState other(&host, 1, 44100.0f);
    ASSERT_TRUE(DSP::LoadElementState(other, blob.data(), 8));
    EXPECT_TRUE(other.GetBoolParam(1, SpectrumState::kMusicalUnits));
    EXPECT_FALSE(other.GetBoolParam(1, SpectrumState::kEnableMiniSpectrum));
    EXPECT_TRUE(other.GetBoolParam(1, SpectrumState::kReadout));
    other.PumpUICommands();
}

// A rebuild of the element set keeps the instance and only gives it the new
// format: the flags stay as they were.
TEST(SpectrumState, FormatChangeKeepsTheFlags)
{
    AnalyserTestHost host;
    SpectrumState state(&host, 1, 44100.0f);
    state.SetBoolParam(1, SpectrumState::kReadout, false);
    state.PumpUICommands();
    ASSERT_TRUE(state.CanChangeFormat());
    // Both arguments differ from the constructor's, and configuration 0 means one channel.
    state.SetFormat(0, 96000.0f);
    EXPECT_EQ(state.GetSampleRate(), 96000.0f);
    EXPECT_EQ(state.GetChannelCount(), 1u);
    EXPECT_FALSE(state.GetBoolParam(1, SpectrumState::kReadout));
    EXPECT_FALSE(state.GetBoolParam(1, SpectrumState::kMusicalUnits));
    state.PumpUICommands();
}
