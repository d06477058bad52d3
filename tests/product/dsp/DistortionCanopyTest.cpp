/*
 * Tests the distortion module that holds a single-band and a multiband variant behind one
 * parameter list. Parameters set on the canopy choose the active variant, or pass through to the
 * inner ones, and the tests read the result back from the variants, the latency, the processed
 * samples or a second canopy. That second canopy is loaded from saved bytes, so it shows what the
 * state really carries.
 */
#include "product/dsp/DistortionCanopy.h"

#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/DistortionTestHost.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/framework/ElementState.h"
#include "dsp/meters/ScrollingWaveformMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::DistortionCanopy::DistortionCanopy;
using DSP::ScrallElements::Distortion::Distortion;

namespace {

struct DistortionCanopyTest : ::testing::Test {
    // Has to come before the canopy, which is given its address on construction and is destroyed
    // before it.
    DistortionTestHost m_host;
    DistortionCanopy m_canopy{&m_host, 1, 48000.0f};

    uint32_t EnableMultiband() const { return m_canopy.GetEnableMultibandIndex(); }
    // The module's own switches follow one another: with Enable Multiband at 40, bypass is 41 and
    // solo/mute 42.
    uint32_t ModuleBypass() const { return m_canopy.GetEnableMultibandIndex() + 1; }
    uint32_t ModuleSoloMute() const { return m_canopy.GetEnableMultibandIndex() + 2; }
};

} // namespace

TEST_F(DistortionCanopyTest, LayoutNamesAndDefaults)
{
    EXPECT_EQ(m_canopy.GetName(), "MultibandElementCanopy for Distortion and Distortion");
    // 40 single-band parameters, 4 of the module, then 40 for each of 4 bands, so the last index
    // is 203.
    EXPECT_EQ(m_canopy.GetParamCount(), 40u + 4u + 160u);
    EXPECT_EQ(EnableMultiband(), 40u);
    EXPECT_EQ(m_canopy.GetOversamplingIndex(), 43u);
    // In the multiband part the four bands of one parameter lie side by side: the index is 44 + 4
    // * parameter + band, both from zero. Parameter 2 of band 1 is 53, which is named Band 2
    // because names count from one.
    const struct {
        uint32_t uIndex;
        const char* pName;
    } names[] = {{0, "Single-band Band 1 Algorithm 1"},   {39, "Single-band Band 1 Solo Mute"},
                 {40, "Enable Multiband"},                 {41, "Module Bypass"},
                 {42, "Module Solo/Mute"},                 {43, "Oversampling"},
                 {44, "Multiband Band 1 Algorithm 1"},     {47, "Multiband Band 4 Algorithm 1"},
                 {44 + 4 * 2 + 1, "Multiband Band 2 Overdrive 1"}, {203, "Multiband Band 4 Solo Mute"}};
    for (const auto& n : names)
        EXPECT_EQ(m_canopy.GetParamName(n.uIndex), n.pName) << n.uIndex;
    for (uint32_t uIndex : {EnableMultiband(), ModuleBypass(), ModuleSoloMute(), m_canopy.GetOversamplingIndex()})
        EXPECT_FALSE(m_canopy.GetBoolParam(1, uIndex)) << uIndex;
    EXPECT_EQ(m_canopy.GetActiveElement(1), m_canopy.GetSingleBandElement());
    EXPECT_NE(m_canopy.GetMultibandElement(), m_canopy.GetSingleBandElement());
    // Both variants' waveshaper curves, behind the container's own tag.
    EXPECT_EQ(m_canopy.GetExtraStateSize(), 1224u);
    EXPECT_EQ(m_canopy.GetDefaultExtraStateSize(), 1224u);
}

TEST_F(DistortionCanopyTest, EnableMultibandPicksTheActiveVariant)
{
    m_canopy.SetBoolParam(1, EnableMultiband(), true);
    EXPECT_EQ(m_canopy.GetActiveElement(1), m_canopy.GetMultibandElement());
    // The switch was set on side 1 only, and side 0 must see it without a Process call in between.
    EXPECT_EQ(m_canopy.GetActiveElement(0), m_canopy.GetMultibandElement());
    m_canopy.SetBoolParam(0, EnableMultiband(), false);
    EXPECT_EQ(m_canopy.GetActiveElement(0), m_canopy.GetSingleBandElement());
}

TEST_F(DistortionCanopyTest, OversamplingReachesBothVariantsAndTheLatency)
{
    const uint32_t uOversampling = m_canopy.GetOversamplingIndex();
    m_canopy.SetBoolParam(1, uOversampling, true);
    // Both variants are checked although only the single-band one is active, so that the inactive
    // one cannot lag behind the module's setting.
    for (Distortion* pVariant : {m_canopy.GetSingleBandElement(), m_canopy.GetMultibandElement()}) {
        EXPECT_TRUE(pVariant->GetBoolParam(0, Distortion::kOversampling));
        EXPECT_TRUE(pVariant->GetBoolParam(1, Distortion::kOversampling));
    }
    EXPECT_EQ(m_canopy.GetLatency(0), 32u);
    EXPECT_TRUE(m_canopy.IsEnabled(0));

    // Bypassed, the module reports no latency and is not enabled.
    m_canopy.SetBoolParam(1, ModuleBypass(), true);
    EXPECT_EQ(m_canopy.GetLatency(0), 0u);
    EXPECT_FALSE(m_canopy.IsEnabled(0));
    // Bypass is lifted first, so that the zero latency at the end comes from oversampling being
    // off and not from the bypass.
    m_canopy.SetBoolParam(1, ModuleBypass(), false);

    m_canopy.SetBoolParam(1, uOversampling, false);
    for (Distortion* pVariant : {m_canopy.GetSingleBandElement(), m_canopy.GetMultibandElement()})
        EXPECT_FALSE(pVariant->GetBoolParam(0, Distortion::kOversampling));
    EXPECT_EQ(m_canopy.GetLatency(0), 0u);
}

// Bypass and oversampling come back with a state; solo/mute keeps its value.
TEST_F(DistortionCanopyTest, StateRestoresAllButSoloMute)
{
    m_canopy.SetBoolParam(1, ModuleBypass(), true);
    m_canopy.SetBoolParam(1, m_canopy.GetOversamplingIndex(), true);
    // Template 44 + t - 1 is the inner template t; Overdrive 2 is t = 4.
    m_canopy.SetFloatParam(1, m_canopy.GetParamIndex(2, 44 + Distortion::kOverdrive), 6.5f);
    std::vector<uint8_t> state(DSP::GetElementStateSize(m_canopy));
    ASSERT_TRUE(DSP::SaveElementState(m_canopy, state.data(), uint32_t(state.size())));

    DistortionCanopy other(&m_host, 1, 48000.0f);
    // The saved canopy has solo/mute off. Setting it here makes a load that overwrote it visible.
    other.SetBoolParam(1, ModuleSoloMute(), true);
    ASSERT_TRUE(DSP::LoadElementState(other, state.data(), uint32_t(state.size())));
    EXPECT_TRUE(other.GetBoolParam(1, ModuleBypass()));
    EXPECT_TRUE(other.GetBoolParam(1, other.GetOversamplingIndex()));
    EXPECT_TRUE(other.GetBoolParam(1, ModuleSoloMute()));
    // The module's flag alone is not enough: the load must also pass oversampling on to the inner
    // variant.
    EXPECT_TRUE(other.GetMultibandElement()->GetBoolParam(1, Distortion::kOversampling));
    // Reads in the variant what was written through the canopy's index. Band 2 and the last
    // argument 1 count from zero, so this is the third band's second overdrive.
    EXPECT_EQ(other.GetMultibandElement()->GetFloatParam(1, Distortion::ParamIndex(2, Distortion::kOverdrive, 1)),
              6.5f);
}

// The product transform sets the band, then runs the canopy on that band's
// signal; the multiband variant processes it with that band's settings and
// feeds the band's trace of the shared monitor.
TEST_F(DistortionCanopyTest, MultibandVariantProcessesTheCurrentBand)
{
    m_host.m_bEditorOpen = true;
    DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor& monitor = m_canopy.GetScrollingWaveformMonitor();
    monitor.RequestWidth(100);
    m_canopy.SetBoolParam(0, EnableMultiband(), true);
    Distortion& multiband = *m_canopy.GetMultibandElement();
    // With waveshaper and DC filter off, the output gain decides the level, which gives plain
    // numbers: -20 dB is a factor of 0.1, so 0.5 becomes 0.05 in band 3.
    for (uint32_t b = 0; b < 4; ++b) {
        multiband.SetBoolParam(0, Distortion::ParamIndex(b, Distortion::kWaveshaperEnable), false);
        multiband.SetBoolParam(0, Distortion::ParamIndex(b, Distortion::kFilterDCOffset), false);
    }
    multiband.SetFloatParam(0, Distortion::ParamIndex(3, Distortion::kOutputGain), -20.0f);
    std::vector<float> left(512, 0.5f), right(512, 0.5f);
    float* channels[] = {left.data(), right.data()};
    m_canopy.SetCurrentBand(3);
    m_canopy.Process(512, channels);
    EXPECT_NEAR(left[100], 0.05f, 1e-6f);
    // Process works in place, so the input has to be restored before the next band. Only left is
    // checked, so right is left as it is.
    left.assign(512, 0.5f);
    m_canopy.SetCurrentBand(1);
    m_canopy.Process(512, channels);
    // Band 1 keeps its default output gain, so the sample comes back exactly. A value of 0.05
    // would mean band 3's gain was used.
    EXPECT_EQ(left[100], 0.5f);
    EXPECT_TRUE(monitor.HasNewData());
}

// An edited waveshaper curve of either variant grows the module's extra
// state and comes back in another canopy.
TEST_F(DistortionCanopyTest, ExtraStateCarriesBothVariantsCurves)
{
    // One curve is edited in each variant, at different positions, so a load that restores a
    // single variant or mixes up the positions does not match.
    m_canopy.GetSingleBandElement()->GetWaveshaper(0, 1).GetController().AddPoint(0.5f, 0.2f);
    m_canopy.GetMultibandElement()->GetWaveshaper(3, 0).GetController().AddPoint(0.6f, 0.9f);
    // An unedited variant takes 600 bytes, so this is what the two added points cost. The module's
    // total of 1224 is those two 600s and 24 bytes more.
    const uint32_t uGrowth = m_canopy.GetSingleBandElement()->GetExtraStateSize() - 600 +
                             m_canopy.GetMultibandElement()->GetExtraStateSize() - 600;
    ASSERT_GT(uGrowth, 0u);
    EXPECT_TRUE(m_canopy.HasVariableStateSize());
    ASSERT_EQ(m_canopy.GetExtraStateSize(), 1224u + uGrowth);
    std::vector<uint8_t> blob(m_canopy.GetExtraStateSize());
    m_canopy.SaveExtraState(blob.data(), uint32_t(blob.size()));

    DistortionCanopy other(&m_host, 1, 48000.0f);
    other.LoadExtraState(blob.data(), uint32_t(blob.size()));
    EXPECT_EQ(other.GetExtraStateSize(), blob.size());
    EXPECT_EQ(other.GetSingleBandElement()->GetWaveshaper(0, 1).GetController().GetCurve().GetNumPoints(),
              m_canopy.GetSingleBandElement()->GetWaveshaper(0, 1).GetController().GetCurve().GetNumPoints());
    EXPECT_EQ(other.GetMultibandElement()->GetWaveshaper(3, 0).GetExtraStateSize(),
              m_canopy.GetMultibandElement()->GetWaveshaper(3, 0).GetExtraStateSize());
}
