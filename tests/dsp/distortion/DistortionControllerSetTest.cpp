/*
 * Checks how the controllers of a distortion element present the seven post-filter parameters of
 * one slot as a single record, and what a reset does to the waveshapers. The fixture owns a
 * recording host and one element. The tests fetch a controller by zero-based band and slot, write
 * through it or through a single parameter, and then look at the record, the emitted signals and
 * the host's log of edit events. Parameter names count from one, so controller (1, 0) goes with
 * "Band 2 Postfilter Low Q 1".
 */
#include "dsp/distortion/DistortionControllerSet.h"

#include "DistortionTestHost.h"
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "params/GrabbedParamHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Controller::PostFilterController;
using Controller::PostFilterParams;
using DSP::ScrallElements::Distortion::Distortion;

namespace {

struct DistortionControllers : ::testing::Test {
    // The element takes a pointer to the host, so the host is declared first: it is constructed
    // before the element and destroyed after it.
    DistortionTestHost m_host;
    Distortion m_element{&m_host, 1, 48000.0f};

    Controller::Distortion::ControllerSet& Set()
    {
        // A dynamic_cast to a reference throws std::bad_cast when the set has another type, so a
        // mismatch fails the test here.
        return dynamic_cast<Controller::Distortion::ControllerSet&>(m_element.GetControllerSet());
    }
    size_t Count(const std::string& sEvent) const
    {
        // Compares whole event strings, such as "begin Distortion.Band 2 Postfilter Low Q 1", and
        // counts them over the life of the fixture, which is new for every test.
        return size_t(std::count(m_host.m_events.begin(), m_host.m_events.end(), sEvent));
    }
};

// Only the low cutoff, the high gain and the enable flag vary. The tests also expect the fixed
// values, such as the low gain of -6 and the Qs of 0.5 and 0.7, so a change here must be carried
// over to them.
PostFilterParams Record(float fLowCutoff, float fHighGain, bool bEnabled)
{
    PostFilterParams p;
    p.m_fLowCutoff = fLowCutoff;
    p.m_fLowQ = 0.5f;
    p.m_fLowGain = -6.0f;
    p.m_fHighCutoff = 8000.0f;
    p.m_fHighQ = 0.7f;
    p.m_fHighGain = fHighGain;
    p.m_bEnabled = bEnabled;
    return p;
}

} // namespace

TEST_F(DistortionControllers, OneControllerPerBandAndSlot)
{
    Controller::Distortion::ControllerSet& set = Set();
    // Bands run from 0 to 3 and slots from 0 to 1; an index one past either range gives null.
    EXPECT_EQ(set.GetPostFilterController(4, 0), nullptr);
    EXPECT_EQ(set.GetPostFilterController(0, 2), nullptr);
    for (unsigned b = 0; b < 4; ++b)
        for (unsigned s = 0; s < 2; ++s)
            ASSERT_NE(set.GetPostFilterController(b, s), nullptr);

    // Band 4, slot 2 reads that slot's parameters.
    m_element.SetFloatParam(1, Distortion::ParamIndex(3, Distortion::kHighCutoff, 1), 12000.0f);
    m_element.SetBoolParam(1, Distortion::ParamIndex(3, Distortion::kPostFilterEnable, 1), true);
    const PostFilterParams value = set.GetPostFilterController(3, 1)->GetValue();
    EXPECT_EQ(value.m_fHighCutoff, 12000.0f);
    EXPECT_TRUE(value.m_bEnabled);
    // Nothing set this parameter, so the record carries its default.
    EXPECT_EQ(value.m_fLowCutoff, 400.0f);
    EXPECT_FALSE(set.GetPostFilterController(3, 0)->GetValue().m_bEnabled);
}

// One record set is one emission of the whole record, clamped by the
// parameters, and one complete edit of each parameter; the parameters' own
// observers still see their own changes.
TEST_F(DistortionControllers, SetValueEmitsOnceWithTheClampedRecord)
{
    PostFilterController* pController = Set().GetPostFilterController(1, 0);
    std::vector<PostFilterParams> emitted;
    pController->m_sigValueChanged.connect([&](const PostFilterParams& p) { emitted.push_back(p); });
    int nLowGainChanges = 0;
    m_element.GetFloatController(String("Band 2 Postfilter Low Gain 1"))
        ->m_sigValueChanged.connect([&](const float&) { ++nLowGainChanges; });

    // Two fields lie outside their ranges: the cutoff of 30000 is clamped to 20000 and the high
    // gain of 40 to 30. The low gain goes from its default 0 to -6, which is the one change its
    // own observer counts.
    pController->SetValue(Record(30000.0f, 40.0f, true));
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].m_fLowCutoff, 20000.0f);
    EXPECT_EQ(emitted[0].m_fHighGain, 30.0f);
    EXPECT_EQ(emitted[0].m_fLowQ, 0.5f);
    EXPECT_TRUE(emitted[0].m_bEnabled);
    EXPECT_EQ(nLowGainChanges, 1);
    EXPECT_EQ(m_element.GetFloatParam(0, Distortion::ParamIndex(1, Distortion::kLowCutoff)), 20000.0f);
    EXPECT_EQ(Count("begin Distortion.Band 2 Postfilter Low Q 1"), 1u);
    EXPECT_EQ(Count("end Distortion.Band 2 Postfilter Enable 1"), 1u);

    // The same record again changes nothing and still emits once.
    pController->SetValue(emitted[0]);
    EXPECT_EQ(emitted.size(), 2u);
    EXPECT_EQ(nLowGainChanges, 1);

    // A change of one parameter from elsewhere reaches the observers as a record.
    m_element.GetFloatController(String("Band 2 Postfilter High Q 1"))->SetValue(0.2f);
    ASSERT_EQ(emitted.size(), 3u);
    EXPECT_EQ(emitted[2].m_fHighQ, 0.2f);
}

// During a drag of one parameter its edit stays the drag's: SetValue opens
// no second edit of it.
TEST_F(DistortionControllers, SetValueJoinsAnOpenEdit)
{
    PostFilterController* pController = Set().GetPostFilterController(0, 0);
    Controller::FloatParam* pLowGain = m_element.GetFloatController(String("Band 1 Postfilter Low Gain 1"));
    {
        // The handle opens the edit of the low gain when it is created and closes it at the end of
        // this scope. Inside the scope the log therefore holds one begin and no end, even after
        // SetValue.
        auto pGrab = Controller::GrabbedParamHandle<float>::Create(pLowGain);
        pController->SetValue(Record(300.0f, 3.0f, false));
        EXPECT_EQ(Count("begin Distortion.Band 1 Postfilter Low Gain 1"), 1u);
        EXPECT_EQ(Count("end Distortion.Band 1 Postfilter Low Gain 1"), 0u);
        EXPECT_TRUE(pLowGain->m_bEditInProgress);
    }
    EXPECT_EQ(Count("end Distortion.Band 1 Postfilter Low Gain 1"), 1u);
    // The new value arrived although the edit belonged to the handle.
    EXPECT_EQ(pLowGain->GetValue(), -6.0f);
}

// A drag is one edit of all seven parameters; a second BeginEdit keeps the
// edits open, so every begin meets exactly one end.
TEST_F(DistortionControllers, DragIsOneEditOfEachParameter)
{
    PostFilterController* pController = Set().GetPostFilterController(2, 1);
    pController->BeginEdit();
    pController->BeginEdit();
    pController->SetValue(Record(250.0f, 1.0f, true));
    pController->SetValue(Record(260.0f, 2.0f, true));
    // These are the six float parameters; the seventh, the enable flag, is checked by its own name
    // after the drag.
    const char* const names[] = {"Low Cutoff", "Low Q", "Low Gain", "High Cutoff", "High Q", "High Gain"};
    for (const char* pName : names) {
        SCOPED_TRACE(pName);
        const std::string sParam = std::string("Distortion.Band 3 Postfilter ") + pName + " 2";
        EXPECT_EQ(Count("begin " + sParam), 1u);
        EXPECT_EQ(Count("end " + sParam), 0u);
    }
    // One EndEdit closes what two BeginEdit calls opened, so the calls are not counted as nested.
    pController->EndEdit();
    for (const char* pName : names)
        EXPECT_EQ(Count(std::string("end Distortion.Band 3 Postfilter ") + pName + " 2"), 1u) << pName;
    EXPECT_EQ(Count("begin Distortion.Band 3 Postfilter Enable 2"), 1u);
    EXPECT_EQ(Count("end Distortion.Band 3 Postfilter Enable 2"), 1u);
    EXPECT_EQ(pController->GetValue().m_fLowCutoff, 260.0f);
}

TEST_F(DistortionControllers, ShelfCoefficientsFollowTheParameters)
{
    PostFilterController* pController = Set().GetPostFilterController(0, 1);
    // The record is disabled, and the coefficients must come out all the same: they do not depend
    // on the enable flag.
    pController->SetValue(Record(150.0f, -9.0f, false));
    DSP::BiquadCoefficients low, high;
    low.SetLowShelf(96000.0, 150.0, -6.0, 0.5);
    // The parameter stores a float, so the expected Q must be 0.7f widened to double. The literal
    // 0.7 differs from it by about 1e-8, far more than EXPECT_DOUBLE_EQ allows. The other values
    // are exact in both types.
    high.SetHighShelf(96000.0, 8000.0, -9.0, double(0.7f));
    const auto lowResult = pController->GetLowShelfCoefficients(96000.0f);
    const auto highResult = pController->GetHighShelfCoefficients(96000.0f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(lowResult[size_t(i)], low[i]) << i;
        EXPECT_DOUBLE_EQ(highResult[size_t(i)], high[i]) << i;
    }
}

// A module reset puts every waveshaper back to a unipolar default curve with
// its tension scale and smoothing at their defaults.
TEST_F(DistortionControllers, ResetWaveshaperCurves)
{
    // Held by value and taken before any edit, so that the curves after the reset can be compared
    // with an untouched one.
    const DSP::Waveshaper::PiecewiseCurve defaultCurve = m_element.GetWaveshaper(0, 0).GetController().GetCurve();
    for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t s = 0; s < 2; ++s) {
            Controller::WaveshaperController& shaper = m_element.GetWaveshaper(b, s).GetController();
            shaper.GetBipolarParam().SetValue(true);
            shaper.AddPoint(0.3f, 0.8f);
            // For slot 0 this gives " 1", so the name below becomes "Band 1 Tension Scale 1" for
            // band 0.
            const String sSuffix = String(" %1").Arg(s + 1);
            m_element.GetFloatController(String("Band %1 Tension Scale").Arg(b + 1) + sSuffix)->SetValue(40.0f);
            m_element.GetFloatController(String("Band %1 Smoothing").Arg(b + 1) + sSuffix)->SetValue(25.0f);
        }
    }
    m_element.ResetWaveshaperCurves();
    for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t s = 0; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << "band " << b << " slot " << s);
            Controller::WaveshaperController& shaper = m_element.GetWaveshaper(b, s).GetController();
            EXPECT_FALSE(shaper.GetBipolarParam().GetValue());
            EXPECT_EQ(shaper.GetCurve().GetNumPoints(), defaultCurve.GetNumPoints());
            EXPECT_EQ(m_element.GetFloatParam(1, Distortion::ParamIndex(b, Distortion::kTensionScale, s)), 0.0f);
            EXPECT_EQ(m_element.GetFloatParam(1, Distortion::ParamIndex(b, Distortion::kSmoothing, s)), 0.0f);
            // The smoothing also exists as a parameter of the waveshaper itself, and the reset
            // must reach that one as well as the element's.
            EXPECT_EQ(m_element.GetWaveshaper(b, s).GetFloatParam(1, DSP::Waveshaper::Waveshaper::kSmoothing), 0.0f);
        }
    }
}
