/*
 * Checks a controller that gives out one view per parameter and, while a link flag is on, moves
 * the parameters together. A gesture on a view runs from BeginEdit through SetValue to EndEdit;
 * the distance the view has moved since the gesture began is applied to the other parameters as
 * well. Recording parameters show which of them were written and whether their edits were open.
 * The last case stacks the controller on ordering constraints.
 */
#include "params/OrderingConstraint.h"
#include "params/RelativeLinkController.h"

#include "params/RecordingParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Controller;
using ParamsTest::Log;
using ParamsTest::RecordingFloat;

namespace {

struct Linked {
    explicit Linked(bool bLink, std::vector<float> vValues = {10.0f, 20.0f, 30.0f, 40.0f}) : link(bLink) {
        for (size_t u = 0; u < vValues.size(); ++u) {
            vParams.push_back(std::make_unique<RecordingFloat>(log, "p" + std::to_string(u), String(), vValues[u],
                                                               value_range<float>(0.0f, 100.0f)));
            vPointers.push_back(vParams.back().get());
        }
        // The controller gets a pointer to the first element and a count, and works on the
        // parameters the fixture owns.
        pLink = std::make_unique<RelativeLinkController>(vPointers.data(), static_cast<unsigned int>(vPointers.size()),
                                                         &link);
    }
    std::vector<float> Values() const {
        std::vector<float> v;
        for (const auto& p : vParams) v.push_back(p->GetValue());
        return v;
    }
    FloatParam& View(unsigned int u) { return *pLink->GetParam(u); }

    // Members are destroyed in reverse order: the controller goes first, then the parameters it
    // refers to, then the link flag and the log they write to.
    Log log;
    BoolParamMemory link;
    std::vector<std::unique_ptr<RecordingFloat>> vParams;
    std::vector<FloatParam*> vPointers;
    std::unique_ptr<RelativeLinkController> pLink;
};

}  // namespace

TEST(RelativeLinkController, LinkOffMovesOnlyTheViewsOwnParameter) {
    Linked linked(false);
    FloatParam& view = linked.View(2);
    view.BeginEdit();
    view.SetValue(35.0f);
    view.EndEdit();
    EXPECT_EQ(linked.Values(), (std::vector<float>{10.0f, 20.0f, 35.0f, 40.0f}));
    // The other three parameters get no entry at all, not even the start of an edit.
    EXPECT_EQ(linked.log, (Log{"p2:B+", "p2:S35+", "p2:v35", "p2:E+"}));
}

TEST(RelativeLinkController, LinkOnMovesEveryParameterByTheSameDistance) {
    struct Case {
        unsigned int uView;
        std::vector<float> vSet;
        std::vector<std::vector<float>> vAfter;
    };
    // View 2 starts at 30, so 35 moves the others by 5 and 80 by 50, and going back to 30 restores
    // them. Distances count from the start of the gesture, not from the previous step.
    const Case cases[] = {
        {2, {35.0f, 80.0f, 30.0f}, {{15, 25, 35, 45}, {60, 70, 80, 90}, {10, 20, 30, 40}}},
        // Held at the end of their range, they return to their offsets.
        {3, {100.0f, 120.0f, 100.0f}, {{70, 80, 90, 100}, {90, 100, 100, 100}, {70, 80, 90, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uView);
        Linked linked(true);
        FloatParam& view = linked.View(c.uView);
        view.BeginEdit();
        for (size_t u = 0; u < c.vSet.size(); ++u) {
            view.SetValue(c.vSet[u]);
            EXPECT_EQ(linked.Values(), c.vAfter[u]) << c.vSet[u];
        }
        // A linked gesture opens the edit of each parameter, not just the view's own, and has to
        // close them all again.
        for (const auto& pParam : linked.vParams) EXPECT_TRUE(pParam->m_bEditInProgress);
        view.EndEdit();
        for (const auto& pParam : linked.vParams) EXPECT_FALSE(pParam->m_bEditInProgress);
    }
}

TEST(RelativeLinkController, LinkedValuesCountOnlyInsideALinkedGesture) {
    Linked linked(true);
    // With the link on but no gesture begun there is no starting point to measure from, so the
    // value is dropped before it reaches a parameter.
    linked.View(1).SetValue(50.0f);
    EXPECT_EQ(linked.Values(), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
    EXPECT_TRUE(linked.log.empty());

    // The bracket supplies the gesture, so the same value now counts: 20 to 50 moves the others by
    // 30 too.
    SetInEditBracket<float>(linked.View(1), 50.0f);
    EXPECT_EQ(linked.Values(), (std::vector<float>{40.0f, 50.0f, 60.0f, 70.0f}));

    // Switching the link on in the middle of an unlinked gesture drops the rest.
    Linked switched(false);
    // The gesture begins unlinked, so no starting values for a linked move exist when the flag
    // changes, and the 90 goes nowhere.
    switched.View(0).BeginEdit();
    switched.link.SetValue(true);
    switched.View(0).SetValue(90.0f);
    switched.View(0).EndEdit();
    EXPECT_EQ(switched.Values(), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
    // One index past the last view gives null.
    EXPECT_EQ(linked.pLink->GetParam(4), nullptr);
}

TEST(RelativeLinkController, MovesByEqualDistancesInTheMappedDomain) {
    std::vector<float> vValues = {10.0f, 100.0f};
    std::vector<std::unique_ptr<FloatParamMemory>> vParams;
    std::vector<FloatParam*> vPointers;
    for (float f : vValues) {
        vParams.push_back(std::make_unique<FloatParamMemory>(String(), f, value_range<float>(1.0f, 10000.0f)));
        vPointers.push_back(vParams.back().get());
    }
    BoolParamMemory link(true);
    // Distances are taken between logarithms: 10 to 100 is one step of 1, which takes the second
    // parameter from 100 to 1000. The second function maps back.
    RelativeLinkController controller(
        vPointers.data(), 2, &link, [](float f) { return std::log10(f); }, [](float f) { return std::pow(10.0f, f); });
    FloatParam& view = *controller.GetParam(0);
    view.BeginEdit();
    view.SetValue(100.0f);
    view.EndEdit();
    // The trip through logarithm and power rounds, so exact equality is not asked for.
    EXPECT_FLOAT_EQ(vParams[0]->GetValue(), 100.0f);
    EXPECT_FLOAT_EQ(vParams[1]->GetValue(), 1000.0f);
}

TEST(RelativeLinkController, ViewsAnnounceChangesMadeElsewhere) {
    Linked linked(true);
    Log viewLog;
    ParamsTest::Watch(linked.View(3).m_sigValueChanged, viewLog, "view3");
    // The write bypasses the view, which still has to pass the announcement on to its own
    // observers.
    linked.vParams[3]->SetValue(42.0f);
    EXPECT_EQ(viewLog, Log{"view3:42"});
    EXPECT_TRUE(linked.View(3).GetUnits().IsEmpty());
}

TEST(RelativeLinkController, LinkedThresholdsKeepTheirOrderPerBand) {
    // Two bands, each a gate threshold below its compressor threshold; the
    // link moves the compressor thresholds of both through their constraints.
    std::vector<std::unique_ptr<FloatParamMemory>> vParams;
    for (float f : {-40.0f, -20.0f, -30.0f, -10.0f})
        vParams.push_back(std::make_unique<FloatParamMemory>(String("dB"), f, value_range<float>(-60.0f, 0.0f)));
    // The order in the array is the order the constraint keeps: gate first, as the lower one.
    FloatParam* aBand0[] = {vParams[0].get(), vParams[1].get()};
    FloatParam* aBand1[] = {vParams[2].get(), vParams[3].get()};
    OrderingConstraint band0(aBand0, 2);
    OrderingConstraint band1(aBand1, 2);
    // The link works on the constraints' controllers, not the bare parameters, so that a linked
    // move also pushes the gates.
    FloatParam* aComp[] = {band0.GetController(1), band1.GetController(1)};
    BoolParamMemory link(true);
    RelativeLinkController controller(aComp, 2, &link);

    FloatParam& view = *controller.GetParam(0);
    view.BeginEdit();
    // The move from -20 to -45 is a distance of -25, so the other compressor goes from -10 to -35.
    // The gates at -40 and -30 would then lie above their compressors and are pushed down to -45
    // and -35.
    view.SetValue(-45.0f);
    EXPECT_EQ(vParams[1]->GetValue(), -45.0f);
    EXPECT_EQ(vParams[0]->GetValue(), -45.0f);
    EXPECT_EQ(vParams[3]->GetValue(), -35.0f);
    EXPECT_EQ(vParams[2]->GetValue(), -35.0f);
    view.EndEdit();
    // The gates count as well: an edit opened because a gate was pushed must be closed by the end
    // of the gesture.
    for (const auto& pParam : vParams) EXPECT_FALSE(pParam->m_bEditInProgress);
}
