/*
 * Checks that the controllers treat four sidechain filter parameters as one record, whether a
 * change comes in through the record or through a single float controller. Each test builds a
 * ControllerRig, which chains a host, a canopy and a controller set and collects every announced
 * record in a vector. The tests act on a controller and then read the collected records, the
 * filter inside the canopy, or the host's event log.
 */
#include "dsp/dynamics/DynamicsCanopyControllerSet.h"

#include "dsp/dynamics/Dynamics.h"
#include "dsp/dynamics/DynamicsCanopy.h"
#include "dsp/dynamics/SidechainFilter.h"
#include "dsp/framework/RecordingHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Controller::DynamicsCanopy::ControllerSet;
using Controller::DynamicsCanopy::SidechainFilterController;
using Controller::DynamicsCanopy::SidechainFilterParams;
using DSP::DynamicsCanopy::DynamicsCanopy;

namespace {

// Member order matters: canopy takes the host's address, set takes the canopy's, and filter refers
// to an object obtained from set. The connection is declared last, so it is destroyed first,
// before the vector its callback appends to.
struct ControllerRig {
    RecordingHost host;
    DynamicsCanopy canopy{&host, 1, nullptr, false, "1", 48000.0f, nullptr};
    ControllerSet set{&canopy};
    SidechainFilterController& filter = *set.GetSidechainFilterController();
    std::vector<SidechainFilterParams> changes;
    ScopedConnection connection;

    ControllerRig()
    {
        connection = filter.m_sigValueChanged.connect(
            [this](const SidechainFilterParams& v) { changes.push_back(v); }, filter);
    }
};

} // namespace

TEST(DynamicsCanopyControllerSet, SetValueIsOneChangeAndOneCommand)
{
    ControllerRig rig;
    SidechainFilterParams v;
    v.m_fHighPassFreq = 120.0f;
    v.m_fHighPassQ = 1.5f;
    v.m_fLowPassFreq = 9000.0f;
    v.m_fLowPassQ = 0.9f;
    rig.filter.SetValue(v);
    // Four fields changed but one record is expected, so a listener does not see a half-updated
    // filter.
    ASSERT_EQ(rig.changes.size(), 1u);
    EXPECT_EQ(rig.changes[0].m_fHighPassFreq, 120.0f);
    EXPECT_EQ(rig.changes[0].m_fHighPassQ, 1.5f);
    EXPECT_EQ(rig.changes[0].m_fLowPassFreq, 9000.0f);
    EXPECT_EQ(rig.changes[0].m_fLowPassQ, 0.9f);

    // The processing side got the four values and the sections designed for them.
    rig.canopy.Process(0, nullptr);
    const DSP::Dynamics::SidechainFilter& inner =
        *rig.canopy.GetDynamics().GetBand(DSP::Dynamics::Dynamics::kSingleBand).m_pCompFilter;
    EXPECT_EQ(inner.GetHighPassFreq(), 120.0f);
    EXPECT_EQ(inner.GetLowPassQ(), 0.9f);
    EXPECT_EQ(inner.GetHighPassCoeffs(), rig.canopy.GetSidechainHighPassCoefficients());
    EXPECT_EQ(inner.GetLowPassCoeffs(), rig.canopy.GetSidechainLowPassCoefficients());
}

TEST(DynamicsCanopyControllerSet, SingleParameterChangeIsAnnouncedAsWholeRecord)
{
    ControllerRig rig;
    // Taken before the edit, because the three untouched fields must be announced with their old
    // values.
    const SidechainFilterParams before = rig.filter.GetValue();
    rig.set.GetFloatController("Sidechain LPF Q")->SetValue(3.0f);
    ASSERT_EQ(rig.changes.size(), 1u);
    EXPECT_EQ(rig.changes[0].m_fLowPassQ, 3.0f);
    EXPECT_EQ(rig.changes[0].m_fHighPassFreq, before.m_fHighPassFreq);
    EXPECT_EQ(rig.changes[0].m_fHighPassQ, before.m_fHighPassQ);
    EXPECT_EQ(rig.changes[0].m_fLowPassFreq, before.m_fLowPassFreq);
}

TEST(DynamicsCanopyControllerSet, EditBracketsAllFourParametersTogether)
{
    ControllerRig rig;
    rig.filter.EndEdit(); // without BeginEdit: nothing
    EXPECT_TRUE(rig.host.m_events.empty());

    rig.filter.BeginEdit();
    // The array order is also the order expected in the host log: four begins, then four ends.
    const char* names[] = {"Sidechain HPF", "Sidechain HPF Q", "Sidechain LPF", "Sidechain LPF Q"};
    for (const char* pName : names)
        EXPECT_TRUE(rig.set.GetFloatController(pName)->m_bEditInProgress) << pName;
    rig.filter.EndEdit();
    for (const char* pName : names)
        EXPECT_FALSE(rig.set.GetFloatController(pName)->m_bEditInProgress) << pName;

    std::vector<std::string> expected;
    const std::string sElement = rig.canopy.GetName().CString();
    for (const char* pWhat : {"begin ", "end "})
        for (const char* pName : names)
            expected.push_back(std::string(pWhat) + sElement + "." + pName);
    // Comparing the whole log fixes the order and rules out an extra event for some fifth
    // parameter.
    EXPECT_EQ(rig.host.m_events, expected);
}
