/*
 * Checks that a row of float parameters stays ascending when it is changed through the views of an
 * OrderingConstraint, which push neighbours out of the way. Chain builds the backing parameters
 * and the constraint over them; a test sets a value through a view, then reads the backing values
 * or the shared log. In the log, B and E are the begin and end of an edit, S is a set and v an
 * announced value, and a trailing + means that an edit was open. Sets made directly on a backing
 * parameter bypass the ordering.
 */
#include "params/OrderingConstraint.h"

#include "params/RecordingParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Controller;
using ParamsTest::Log;
using ParamsTest::RecordingFloat;

namespace {

// Owns the parameters p0, p1 and so on, with the constraint over them. Member order matters: the
// log comes first and outlives the parameters that write to it, and the constraint comes last and
// is destroyed while they still exist. vRanges needs at least as many entries as vValues, since
// one index serves both.
struct Chain {
    Chain(std::vector<float> vValues, std::vector<value_range<float>> vRanges) {
        for (size_t u = 0; u < vValues.size(); ++u) {
            vParams.push_back(std::make_unique<RecordingFloat>(log, "p" + std::to_string(u), String(), vValues[u],
                                                               vRanges[u]));
            // The raw pointer stays valid while vParams grows, because only the unique_ptr moves
            // and not the parameter.
            vPointers.push_back(vParams.back().get());
        }
        pConstraint =
            std::make_unique<OrderingConstraint>(vPointers.data(), static_cast<unsigned int>(vPointers.size()));
    }
    std::vector<float> Values() const {
        std::vector<float> v;
        for (const auto& p : vParams) v.push_back(p->GetValue());
        return v;
    }
    // u must be below the number of parameters: GetController returns null beyond that, and the
    // result is dereferenced.
    FloatParam& View(unsigned int u) { return *pConstraint->GetController(u); }

    Log log;
    std::vector<std::unique_ptr<RecordingFloat>> vParams;
    std::vector<FloatParam*> vPointers;
    std::unique_ptr<OrderingConstraint> pConstraint;
};

const value_range<float> k0To100(0.0f, 100.0f);

}  // namespace

TEST(OrderingConstraint, SettingThroughAViewPushesNeighboursOnlyWhenInTheWay) {
    struct Case {
        const char* pWhat;
        unsigned int uView;
        float fSet;
        std::vector<float> vAfter;
    };
    // All cases start from 20 and 50. A neighbour in the way moves exactly to the new value:
    // setting the upper to 10 takes the lower from 20 to 10. In the last case -5 is limited to 0
    // first, and that 0 then pulls the lower down.
    const Case cases[] = {
        {"inside the gap", 1, 30.0f, {20.0f, 30.0f}},
        {"upper below lower", 1, 10.0f, {10.0f, 10.0f}},
        {"lower above upper", 0, 70.0f, {70.0f, 70.0f}},
        {"lower onto upper", 0, 50.0f, {50.0f, 50.0f}},
        {"below the limit", 1, -5.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        Chain chain({20.0f, 50.0f}, {k0To100, k0To100});
        chain.View(c.uView).SetValue(c.fSet);
        EXPECT_EQ(chain.Values(), c.vAfter);
    }
}

TEST(OrderingConstraint, NeighbourEditStaysOpenWhilePushedAndEndsWhenFree) {
    Chain chain({20.0f, 50.0f}, {k0To100, k0To100});
    FloatParam& view1 = chain.View(1);
    view1.BeginEdit();
    view1.SetValue(10.0f);
    // The dragged parameter changes first and the neighbour follows, so a listener of p1 hears 10
    // while p0 is still at 20.
    EXPECT_EQ(chain.log, (Log{"p1:B+", "p1:S10+", "p1:v10", "p0:B+", "p0:S10+", "p0:v10"}));
    EXPECT_TRUE(chain.vParams[0]->m_bEditInProgress);

    chain.log.clear();
    view1.SetValue(40.0f);
    // At 40 nothing is in the way, so p0's edit ends at once, though p1's goes on. p0 stays at 10
    // and does not spring back to 20.
    EXPECT_EQ(chain.log, (Log{"p1:S40+", "p1:v40", "p0:E+"}));
    EXPECT_EQ(chain.Values(), (std::vector<float>{10.0f, 40.0f}));
    EXPECT_FALSE(chain.vParams[0]->m_bEditInProgress);

    chain.log.clear();
    view1.EndEdit();
    EXPECT_EQ(chain.log, Log{"p1:E+"});
}

TEST(OrderingConstraint, EndEditReleasesEveryNeighbourEdit) {
    Chain chain({20.0f, 50.0f, 80.0f}, {k0To100, k0To100, k0To100});
    FloatParam& view1 = chain.View(1);
    view1.BeginEdit();
    view1.SetValue(90.0f);
    EXPECT_TRUE(chain.vParams[2]->m_bEditInProgress);
    view1.EndEdit();
    EXPECT_FALSE(chain.vParams[2]->m_bEditInProgress);
    EXPECT_FALSE(chain.vParams[1]->m_bEditInProgress);
    // The view's own parameter ends its edit before the neighbour that was pushed from 80 to 90.
    EXPECT_EQ(chain.log.back(), "p2:E+");
}

TEST(OrderingConstraint, StaysAscendingWhileAnyOneIsDraggedPastItsNeighbours) {
    const std::vector<float> vDrag = {0.0f, 35.0f, 100.0f, 60.0f, -20.0f, 120.0f, 45.0f, 5.0f};
    for (unsigned int uDragged = 0; uDragged < 4; ++uDragged) {
        SCOPED_TRACE(uDragged);
        Chain chain({10.0f, 30.0f, 50.0f, 70.0f}, {k0To100, k0To100, k0To100, k0To100});
        FloatParam& view = chain.View(uDragged);
        view.BeginEdit();
        for (float fSet : vDrag) {
            view.SetValue(fSet);
            const std::vector<float> vValues = chain.Values();
            // Equal neighbours are allowed, since a pushed value lands exactly on the dragged one.
            for (size_t k = 1; k < vValues.size(); ++k) EXPECT_LE(vValues[k - 1], vValues[k]) << "after " << fSet;
            // Neighbours never hold the dragged value back, only the limits do: -20 reads 0 and
            // 120 reads 100.
            EXPECT_EQ(vValues[uDragged], std::min(std::max(fSet, 0.0f), 100.0f));
        }
        view.EndEdit();
        for (const auto& pParam : chain.vParams) EXPECT_FALSE(pParam->m_bEditInProgress);
    }
}

TEST(OrderingConstraint, LimitsSpanFromTheFirstMinimumToTheLastMaximum) {
    Chain chain({20.0f, 30.0f}, {k0To100, value_range<float>(10.0f, 50.0f)});
    EXPECT_EQ(chain.pConstraint->Constrain(0, -5.0f), 0.0f);
    EXPECT_EQ(chain.pConstraint->Constrain(0, 70.0f), 50.0f);
    EXPECT_EQ(chain.pConstraint->Constrain(1, -5.0f), 0.0f);
    // The span is 0 to 50 for both indexes, so 5 passes here although p1's own range starts at 10.
    EXPECT_EQ(chain.pConstraint->Constrain(1, 5.0f), 5.0f);
    EXPECT_EQ(chain.pConstraint->Constrain(1, 70.0f), 50.0f);
    // The backing's own range still applies; the push starts from the
    // limited value, not from what the backing took.
    chain.View(1).SetValue(5.0f);
    // p1 clamps the 5 to its own minimum of 10, while p0 is pushed from 20 to 5 and not to 10.
    EXPECT_EQ(chain.Values(), (std::vector<float>{5.0f, 10.0f}));
    EXPECT_EQ(chain.View(1).GetRange(), (value_range<float>(10.0f, 50.0f)));
}

TEST(OrderingConstraint, DirectChangesAreAnnouncedButNotCorrected) {
    Chain chain({20.0f, 50.0f}, {k0To100, k0To100});
    Log viewLog;
    ParamsTest::Watch(chain.View(0).m_sigValueChanged, viewLog, "view0");
    chain.vParams[0]->SetValue(80.0f);
    EXPECT_EQ(viewLog, Log{"view0:80"});
    EXPECT_EQ(chain.Values(), (std::vector<float>{80.0f, 50.0f}));
    // The next set through a view restores the order: 60 pulls p0 down from the 80 it was given
    // directly.
    chain.View(1).SetValue(60.0f);
    EXPECT_EQ(chain.Values(), (std::vector<float>{60.0f, 60.0f}));
    EXPECT_EQ(chain.pConstraint->GetController(2), nullptr);
}
