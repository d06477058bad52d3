/*
 * Checks the views that show an enum as a float or as a bool, and the shared handle that keeps an
 * edit open. A set on a view goes to the enum, and the enum's change signal comes back out through
 * the view. The enum writes to a log in which B and E are the begin and end of an edit, S a set
 * and v an announcement; the trailing sign tells whether an edit was open. The log is declared
 * before the enum in each test, because the enum writes to it. Several tests destroy enum, view
 * and handle in unusual orders, which must leave no stray calls.
 */
#include "params/EnumToBool.h"
#include "params/EnumToFloat.h"
#include "params/GrabbedParamHandle.h"

#include "params/RecordingParams.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Controller;
using ParamsTest::Log;
using ParamsTest::RecordingEnum;

namespace {

std::unique_ptr<RecordingEnum> MakeEnum(Log& log, unsigned int uValue = 0) {
    auto pEnum = std::make_unique<RecordingEnum>(log, "e", 0u, value_range<unsigned int>(0, 3),
                                                 std::vector<String>{"a", "b", "c", "d"});
    // The qualified call goes straight to the base class and past the recording override, and the
    // clear below drops the announcement it may cause. Tests therefore start with an empty log.
    pEnum->EnumParamMemory::SetValue(uValue);
    log.clear();
    return pEnum;
}

}  // namespace

TEST(EnumToFloat, RoundsHalvesAwayFromZeroAndTheEnumClamps) {
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float fSet;
        unsigned int uSelected;
    };
    // Halves go up here, so 0.5 gives 1 and 1.5 gives 2, and NaN gives 0. The last case is 2 to
    // the power of 32, which would wrap to 0 in a 32-bit conversion but must end at the maximum of
    // 3.
    const Case cases[] = {{1.5f, 2},  {2.49f, 2}, {0.5f, 1},  {0.49f, 0}, {-0.4f, 0},
                          {fNaN, 0},  {7.0f, 3},  {-1.0f, 0}, {-1e30f, 0}, {1e30f, 3},
                          {4294967296.0f, 3}};
    Log log;
    auto pEnum = MakeEnum(log, 1);
    EnumToFloat view(pEnum.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fSet);
        // Back to 1 before each case, so a result of 0, 2 or 3 can only come from the view.
        pEnum->EnumParamMemory::SetValue(1);
        view.SetValue(c.fSet);
        EXPECT_EQ(pEnum->GetValue(), c.uSelected);
    }
    EXPECT_EQ(view.GetRange(), (value_range<float>(0.0f, 3.0f)));
    EXPECT_TRUE(view.GetUnits().IsEmpty());
    EXPECT_FALSE(view.IsMinusInfAtMinimum());
}

TEST(EnumToFloat, SetsTheEnumInsideTheEditBracketOrInsideItsOwnEdit) {
    Log log;
    auto pEnum = MakeEnum(log);
    EnumToFloat view(pEnum.get());
    Log viewLog;
    ParamsTest::Watch(view.m_sigValueChanged, viewLog, "view");

    view.SetValue(2.0f);
    // No edit is open, so a single set brings its own bracket.
    EXPECT_EQ(log, (Log{"e:B+", "e:S2+", "e:v2", "e:E+"}));
    EXPECT_FALSE(pEnum->m_bEditInProgress);
    EXPECT_EQ(viewLog, Log{"view:2"});

    log.clear();
    view.BeginEdit();
    view.SetValue(3.0f);
    view.SetValue(1.0f);
    view.EndEdit();
    // One bracket spans both sets, because the view's own edit is already open.
    EXPECT_EQ(log, (Log{"e:B+", "e:S3+", "e:v3", "e:S1+", "e:v1", "e:E+"}));
    EXPECT_FALSE(pEnum->m_bEditInProgress);
}

TEST(EnumToFloat, SecondBeginEditReleasesTheFirstGrabAfterTakingTheNew) {
    Log log;
    auto pEnum = MakeEnum(log);
    EnumToFloat view(pEnum.get());
    view.BeginEdit();
    EXPECT_TRUE(pEnum->m_bEditInProgress);
    view.BeginEdit();
    // The new grab is taken before the old one is let go, hence two begins before the first end.
    EXPECT_EQ(log, (Log{"e:B+", "e:B+", "e:E+"}));
    // The flag is a plain bool: releasing the first grab cleared it.
    EXPECT_FALSE(pEnum->m_bEditInProgress);
    view.EndEdit();
    // The second end is logged with a minus, since the flag had already been cleared by the first.
    EXPECT_EQ(log, (Log{"e:B+", "e:B+", "e:E+", "e:E-"}));
    EXPECT_FALSE(pEnum->m_bEditInProgress);
}

TEST(EnumToBool, TrueSelectsItsValueAndInvalidFalseDoesNothing) {
    Log log;
    auto pEnum = MakeEnum(log, 2);
    EnumToBool radio(pEnum.get(), 2, checked_value<unsigned int>());
    Log viewLog;
    ParamsTest::Watch(radio.m_sigValueChanged, viewLog, "radio");

    radio.SetValue(false);
    // With an invalid partner value there is nothing to select for false, so not even an empty
    // bracket reaches the enum.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(viewLog.empty());
    EXPECT_EQ(pEnum->GetValue(), 2u);

    // Already at 2: a complete bracket reaches the enum, which announces nothing.
    radio.SetValue(true);
    EXPECT_EQ(log, (Log{"e:B+", "e:S2+", "e:E+"}));
    EXPECT_TRUE(viewLog.empty());
    EXPECT_TRUE(radio.GetValue());
    EXPECT_EQ(radio.GetRange(), (value_range<bool>(false, true)));
    // The default is derived from the enum's: its default is 0, which is not this view's 2.
    EXPECT_FALSE(radio.GetDefault());
}

TEST(EnumToBool, ValidFalseSelectsItsValueAndEveryEnumChangeIsAnnounced) {
    Log log;
    auto pEnum = MakeEnum(log, 2);
    EnumToBool radio(pEnum.get(), 2, checked_value<unsigned int>(0));
    EnumToBool zero(pEnum.get(), 0, checked_value<unsigned int>());
    Log viewLog;
    ParamsTest::Watch(zero.m_sigValueChanged, viewLog, "zero");

    radio.SetValue(false);
    EXPECT_EQ(pEnum->GetValue(), 0u);
    EXPECT_TRUE(zero.GetValue());
    EXPECT_TRUE(zero.GetDefault());
    // Moving between two values that both read false is announced again.
    pEnum->EnumParamMemory::SetValue(1);
    pEnum->EnumParamMemory::SetValue(2);
    // The enum goes from 2 to 0, then to 1 and to 2. The view forwards each of these changes
    // without comparing its own reading, so false appears twice.
    EXPECT_EQ(viewLog, (Log{"zero:true", "zero:false", "zero:false"}));
}

TEST(GrabbedParamHandle, SharedHoldersCloseTheEditWhenTheLastLetsGo) {
    Log log;
    auto pEnum = MakeEnum(log);
    auto pFirst = GrabbedParamHandle<unsigned int>::Create(pEnum.get());
    EXPECT_TRUE(pEnum->m_bEditInProgress);
    // A copy shares the one grab, so no second begin is logged and the first reset ends nothing.
    auto pSecond = pFirst;
    pFirst.reset();
    EXPECT_EQ(log, Log{"e:B+"});
    EXPECT_TRUE(pEnum->m_bEditInProgress);
    pSecond.reset();
    EXPECT_EQ(log, (Log{"e:B+", "e:E+"}));
    EXPECT_FALSE(pEnum->m_bEditInProgress);
}

TEST(GrabbedParamHandle, LeavesAParameterThatDiedBeforeItAlone) {
    Log log;
    auto pEnum = MakeEnum(log);
    auto pHandle = GrabbedParamHandle<unsigned int>::Create(pEnum.get());
    pEnum.reset();
    pHandle.reset();  // must not touch the dead enum
    // The log outlives the enum and can still be read: the edit was never ended, neither by the
    // dying enum nor by the handle.
    EXPECT_EQ(log, Log{"e:B+"});
}

TEST(EnumToFloat, OutlivesItsEnumWithoutTouchingIt) {
    Log log;
    auto pEnum = MakeEnum(log);
    auto pView = std::make_unique<EnumToFloat>(pEnum.get());
    pView->BeginEdit();
    EXPECT_EQ(pEnum->m_sigValueChanged.num_slots(), 2u);
    // The enum goes first, in the middle of the view's edit, so the view has to notice this and
    // skip both the end of the edit and the disconnect.
    pEnum.reset();
    pView.reset();
    EXPECT_EQ(log, Log{"e:B+"});
}

TEST(EnumToFloat, DestroyingTheViewEndsItsForwardingAndItsEdit) {
    Log log;
    auto pEnum = MakeEnum(log);
    auto pView = std::make_unique<EnumToFloat>(pEnum.get());
    const size_t uSlots = pEnum->m_sigValueChanged.num_slots();
    pView->BeginEdit();
    pView.reset();
    // uSlots was counted with the view alive and before its edit, so one less means that its
    // forwarding slot is gone and the edit left none behind.
    EXPECT_EQ(pEnum->m_sigValueChanged.num_slots(), uSlots - 1);
    EXPECT_EQ(log, (Log{"e:B+", "e:E+"}));
    EXPECT_FALSE(pEnum->m_bEditInProgress);
}

TEST(GrabbedParamHandle, AProgrammaticChangeJoinsTheOpenGesture) {
    Log log;
    auto pEnum = MakeEnum(log);
    EnumToFloat view(pEnum.get());
    auto pGesture = GrabbedParamHandle<unsigned int>::Create(pEnum.get());
    view.SetValue(3.0f);
    // The template argument is spelled out because the literal 1 is an int, while the enum holds
    // unsigned int.
    SetInEditBracket<unsigned int>(*pEnum, 1);
    // Neither the view nor the helper adds a bracket of its own: both see the edit that the handle
    // holds open, and only the handle ends it.
    EXPECT_EQ(log, (Log{"e:B+", "e:S3+", "e:v3", "e:S1+", "e:v1"}));
    pGesture.reset();
    EXPECT_EQ(log.back(), "e:E+");
    EXPECT_FALSE(pEnum->m_bEditInProgress);
}
