/*
 * Checks the controller that presents the delay's two cutoffs and two Q values as one record. A
 * set through it fans out to four parameters, each with its own begin, changed and end events at
 * the host, and comes back as one signal carrying the whole record. RecordingHost keeps the events
 * as text in order of arrival, while the fixture collects the signalled records, so a test
 * compares both lists. Outside a drag each set opens and closes its own gestures; between
 * BeginEdit and EndEdit the gestures stay open across sets.
 */
#include "dsp/delay/DelayControllerSet.h"

#include "dsp/delay/Delay.h"
#include "dsp/framework/RecordingHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Controller::Delay::PostFilterParams;
using DSP::ScrallElements::Delay::Delay;
using DSP::ScrallElements::Delay::DelayDefaults;

namespace {

// The same order as in Fields, and the order in which gestures are expected to open and close.
const char* const kNames[] = {"Low Cutoff", "Low Q", "High Cutoff", "High Q"};

// Turns a record into a vector, so records compare and print as a whole.
std::vector<float> Fields(const PostFilterParams& p)
{
    return {p.m_fLowCutoff, p.m_fLowQ, p.m_fHighCutoff, p.m_fHighQ};
}

struct PostFilter : ::testing::Test {
    RecordingHost m_host;
    // Declared after the host it points to and before the pointers taken from it, because members
    // are built in this order and destroyed in reverse.
    Delay m_delay{&m_host, 1, DelayDefaults(), 48000.0f};
    Controller::Delay::ControllerSet* m_pSet = dynamic_cast<Controller::Delay::ControllerSet*>(&m_delay.GetControllerSet());
    Controller::Delay::PostFilterController* m_pFilter = m_pSet ? m_pSet->GetPostFilterController() : nullptr;
    std::vector<std::vector<float>> m_seen;

    void SetUp() override
    {
        // A wrong set type leaves the pointer null. A fatal failure here makes gtest skip the test
        // body, which uses the pointer without checking.
        ASSERT_NE(m_pFilter, nullptr);
        m_pFilter->m_sigValueChanged.connect([this](const PostFilterParams& p) { m_seen.push_back(Fields(p)); });
    }

    // The host events of kind pWhat ("begin", "end", "changed"), by parameter.
    std::vector<std::string> Events(const char* pWhat) const
    {
        std::vector<std::string> out;
        const std::string prefix = std::string(pWhat) + " Delay.";
        // Keeps matching events only and strips the prefix: "begin Delay.Low Q" becomes "Low Q".
        for (const std::string& s : m_host.m_events)
            if (s.compare(0, prefix.size(), prefix) == 0)
                out.push_back(s.substr(prefix.size()));
        return out;
    }
};

const std::vector<std::string> kAllFour(std::begin(kNames), std::end(kNames));

TEST_F(PostFilter, ReadsTheFourParameters)
{
    EXPECT_EQ(m_pFilter->GetElement(), &m_delay);
    EXPECT_EQ(Fields(m_pFilter->GetValue()), (std::vector<float>{80.0f, 0.79f, 10000.0f, 0.79f}));
    EXPECT_EQ(m_pSet->GetFloatController("Low Q"), m_delay.GetFloatController("Low Q"));
}

TEST_F(PostFilter, UnchangedValueIsStillOneGesturePerParameterAndOneSignal)
{
    m_pFilter->SetValue(m_pFilter->GetValue());
    EXPECT_EQ(Events("begin"), kAllFour);
    EXPECT_EQ(Events("end"), kAllFour);
    EXPECT_TRUE(Events("changed").empty());
    // Four begins and four ends, with no "changed" between them because no value moved.
    EXPECT_EQ(m_host.m_events.size(), 8u);
    EXPECT_EQ(m_host.m_events[0], "begin Delay.Low Cutoff");
    EXPECT_EQ(m_host.m_events[1], "end Delay.Low Cutoff");
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0], (std::vector<float>{80.0f, 0.79f, 10000.0f, 0.79f}));
}

TEST_F(PostFilter, SetOutsideADragBracketsEachChangeAndReportsTheLimitedValues)
{
    PostFilterParams v;
    v.m_fLowCutoff = 5.0f; // below the range
    v.m_fLowQ = 2.0f;
    v.m_fHighCutoff = 8000.0f;
    v.m_fHighQ = 50.0f; // above the range
    m_pFilter->SetValue(v);
    ASSERT_EQ(m_seen.size(), 1u);
    // The signal carries what was stored, not what was asked for: 5 is raised to 20 and 50 is
    // lowered to 12.
    EXPECT_EQ(m_seen[0], (std::vector<float>{20.0f, 2.0f, 8000.0f, 12.0f}));
    std::vector<std::string> want;
    // Each parameter finishes its three events before the next one starts, twelve in all.
    for (const char* p : kNames)
        for (const char* pWhat : {"begin", "changed", "end"})
            want.push_back(std::string(pWhat) + " Delay." + p);
    EXPECT_EQ(m_host.m_events, want);
    EXPECT_EQ(m_delay.GetFloatParam(0, Delay::kHighQ), 12.0f); // reached the processing side
    for (const char* p : kNames)
        EXPECT_FALSE(m_delay.GetFloatController(p)->m_bEditInProgress) << p;
}

TEST_F(PostFilter, DragIsOneGesturePerParameter)
{
    m_pFilter->BeginEdit();
    m_pFilter->BeginEdit(); // keeps the open edits
    for (const char* p : kNames)
        EXPECT_TRUE(m_delay.GetFloatController(p)->m_bEditInProgress) << p;
    PostFilterParams v = m_pFilter->GetValue();
    v.m_fLowCutoff = 100.0f;
    m_pFilter->SetValue(v);
    v.m_fHighCutoff = 9000.0f;
    m_pFilter->SetValue(v);
    // One EndEdit closes the drag even after two BeginEdit calls: they are not counted.
    m_pFilter->EndEdit();

    EXPECT_EQ(Events("begin"), kAllFour);
    EXPECT_EQ(Events("end"), kAllFour);
    // The first set moves only the low cutoff and the second only the high one, so unchanged
    // parameters send nothing.
    EXPECT_EQ(Events("changed"), (std::vector<std::string>{"Low Cutoff", "High Cutoff"}));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(m_host.m_events[i], "begin Delay." + kAllFour[i]);
    EXPECT_EQ(m_host.m_events.back(), "end Delay.High Q");
    // One record per SetValue; opening and closing the drag signal nothing.
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[1], (std::vector<float>{100.0f, 0.79f, 9000.0f, 0.79f}));
    for (const char* p : kNames)
        EXPECT_FALSE(m_delay.GetFloatController(p)->m_bEditInProgress) << p;
}

TEST_F(PostFilter, OneParameterChangedElsewhereEmitsTheWholeRecordOnce)
{
    // From the UI side (host automation)...
    m_delay.SetParamValue(1, "High Q", DSP::ParamValue(3.0f));
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0], (std::vector<float>{80.0f, 0.79f, 10000.0f, 3.0f}));
    // ...and from the processing side, once the UI takes it over.
    m_delay.SetFloatParam(0, Delay::kLowQ, 1.5f);
    // Until this call the UI side, and with it the controller, has not taken over the new Low Q.
    m_delay.UpdateUIFromProcessing();
    ASSERT_EQ(m_seen.size(), 2u);
    // High Q is still 3 from the first step, so the record is current in all its fields.
    EXPECT_EQ(m_seen[1], (std::vector<float>{80.0f, 1.5f, 10000.0f, 3.0f}));
}

TEST_F(PostFilter, OtherListenersOfAParameterStillHearTheSet)
{
    int nHighQ = 0;
    m_delay.GetFloatController("High Q")->m_sigValueChanged.connect([&](const float&) { ++nHighQ; });
    PostFilterParams v = m_pFilter->GetValue();
    v.m_fHighQ = 4.0f;
    m_pFilter->SetValue(v);
    // Joining four changes into one record signal must not silence the parameter's own signal.
    EXPECT_EQ(nHighQ, 1); // other listeners of the parameter still hear it
    EXPECT_EQ(m_seen.size(), 1u);
}

} // namespace

namespace {

TEST(PostFilterLifetime, DestroyingTheElementEndsAnOpenDrag)
{
    RecordingHost host;
    // Held by pointer so that the element can be destroyed while the host still exists to record
    // the events.
    auto pDelay = std::make_unique<Delay>(&host, 0, DelayDefaults(), 44100.0f);
    auto* pSet = dynamic_cast<Controller::Delay::ControllerSet*>(&pDelay->GetControllerSet());
    ASSERT_NE(pSet, nullptr);
    pSet->GetPostFilterController()->BeginEdit();
    // Drops the four begin events, leaving just what destruction sends.
    host.m_events.clear();
    pDelay.reset();
    // Every open gesture is closed, so the host is not left waiting for an end.
    EXPECT_EQ(host.m_events, (std::vector<std::string>{"end Delay.Low Cutoff", "end Delay.Low Q",
                                                        "end Delay.High Cutoff", "end Delay.High Q"}));
}

} // namespace
