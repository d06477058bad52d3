/*
 * Checks the parameters that keep their value in memory, and the edit bracket helper
 * SetInEditBracket. The common pattern is that a set is clamped to the range first and then
 * compared with the stored value, and only a difference is stored and announced. Announced
 * connects to a parameter's change signal, so a test can compare both what was stored and what
 * listeners heard. The bracket tests use a RecordingFloat instead, because there the order of
 * begin, set, announcement and end matters.
 */
#include "params/BoolParam.h"
#include "params/BoolParamMemory.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParam.h"
#include "params/FloatParamMemory.h"
#include "params/UintParamMemory.h"

#include "params/RecordingParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace Controller;
using ParamsTest::Log;

namespace {

// Collects what a parameter announces.
template <typename T>
struct Announced {
    // The slot captures this, so the collector must stay where it was built, and the parameter
    // must not announce anything after the collector is gone. TParam is deduced, so T only has to
    // suit the values the signal carries.
    template <class TParam>
    explicit Announced(TParam& param) {
        param.m_sigValueChanged.connect([this](const T& value) { m_vValues.push_back(value); });
    }
    std::vector<T> m_vValues;
};

}  // namespace

TEST(FloatParamMemory, ClampsStoresAndAnnouncesOnlyChanges) {
    FloatParamMemory param(String("dB"), 0.5f, value_range<float>(0.0f, 1.0f));
    Announced<float> seen(param);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        float fSet;
        float fStored;
        bool bAnnounced;
    };
    // The steps build on each other. 2.0 is clamped to 1.0 and differs from the initial 0.5, so it
    // is announced; the 1.0 that follows equals the stored value and stays silent.
    const Step steps[] = {{2.0f, 1.0f, true}, {1.0f, 1.0f, false}, {-0.5f, 0.0f, true},
                          {0.25f, 0.25f, true}, {0.25f, 0.25f, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fSet);
        seen.m_vValues.clear();
        param.SetValue(step.fSet);
        EXPECT_EQ(param.GetValue(), step.fStored);
        // An assertion that stops the test, because the element access below needs one entry to
        // exist.
        ASSERT_EQ(seen.m_vValues.size(), step.bAnnounced ? 1u : 0u);
        if (step.bAnnounced) {
            EXPECT_EQ(seen.m_vValues[0], step.fStored);
        }
    }
    // NaN is never equal to what is stored, so every NaN is announced.
    seen.m_vValues.clear();
    param.SetValue(fNaN);
    param.SetValue(fNaN);
    // NaN passes through the clamp, being neither below the minimum nor above the maximum.
    EXPECT_TRUE(std::isnan(param.GetValue()));
    ASSERT_EQ(seen.m_vValues.size(), 2u);
    EXPECT_TRUE(std::isnan(seen.m_vValues[1]));
    EXPECT_EQ(param.GetUnits(), "dB");
    EXPECT_EQ(param.GetDefault(), 0.5f);
}

TEST(FloatParamMemory, SetRangeNeitherClampsNorAnnouncesTheValue) {
    FloatParamMemory param(String(), 0.8f, value_range<float>(0.0f, 1.0f));
    Announced<float> seen(param);
    std::vector<value_range<float>> vRangesSet;
    int nRangeChanged = 0;
    param.m_sigRangeSet.connect([&](value_range<float> range) { vRangesSet.push_back(range); });
    param.m_sigRangeChanged.connect([&](const value_range<float>&) { ++nRangeChanged; });

    param.SetRange(value_range<float>(0.0f, 0.5f));
    EXPECT_EQ(param.GetValue(), 0.8f);
    EXPECT_EQ(vRangesSet, (std::vector<value_range<float>>{{0.0f, 0.5f}}));
    // Two separate signals: SetRange emits m_sigRangeSet and leaves m_sigRangeChanged silent.
    EXPECT_EQ(nRangeChanged, 0);
    EXPECT_TRUE(seen.m_vValues.empty());

    // The same 0.8 that is already stored still counts as a change, because the clamp to 0.5 comes
    // before the comparison.
    param.SetValue(0.8f);
    EXPECT_EQ(param.GetValue(), 0.5f);
    EXPECT_EQ(seen.m_vValues, std::vector<float>{0.5f});
}

TEST(FloatParamMemory, DefaultOutsideTheRangeStaysUntilTheFirstSet) {
    FloatParamMemory param(String(), 5.0f, value_range<float>(0.0f, 1.0f));
    // The constructor takes the default as it is; the range 0 to 1 is applied only when a value is
    // set.
    EXPECT_EQ(param.GetValue(), 5.0f);
    param.SetValue(3.0f);
    EXPECT_EQ(param.GetValue(), 1.0f);
}

TEST(EnumParamMemory, KeepsNamesOnlyWhenThereIsOnePerValue) {
    const std::vector<String> vFour = {"a", "b", "c", "d"};
    const std::vector<String> vThree = {"a", "b", "c"};
    const value_range<unsigned int> range(0, 3);

    EnumParamMemory withNames(0, range, vFour);
    EXPECT_EQ(withNames.GetValueName(2), "c");
    // The range ends at 3, so 4 has no name and gives an empty string, not an access past the
    // list.
    EXPECT_EQ(withNames.GetValueName(4), "");

    EnumParamMemory tooFew(0, range, vThree);
    EnumParamMemory tooFewArray(0, range, vThree.data(), 3);
    // The array form takes its count from the last argument, so a count of 0 leaves the enum
    // without names although the array holds four.
    EnumParamMemory noneArray(0, range, vFour.data(), 0);
    for (EnumParam* pParam : {static_cast<EnumParam*>(&tooFew), static_cast<EnumParam*>(&tooFewArray),
                              static_cast<EnumParam*>(&noneArray)})
        for (uint32_t u = 0; u <= 3; ++u) EXPECT_EQ(pParam->GetValueName(u), "");

    // Names count from the range's minimum.
    EnumParamMemory offset(2, value_range<unsigned int>(2, 4), vThree.data(), 3);
    EXPECT_EQ(offset.GetValueName(2), "a");
    EXPECT_EQ(offset.GetValueName(4), "c");
    // The name index is the value minus the minimum: 4 - 2 = 2 gives "c". 1 - 2 would wrap to a
    // huge unsigned number, so values below the minimum must give an empty name too.
    EXPECT_EQ(offset.GetValueName(1), "");
}

TEST(EnumParamMemory, RangeFromNamesAlone) {
    EnumParamMemory three(1, {"x", "y", "z"});
    EXPECT_EQ(three.GetRange(), (value_range<unsigned int>(0, 2)));
    EXPECT_EQ(three.GetValueName(1), "y");

    // Without names the range is empty, minimum 1 and maximum 0.
    EnumParamMemory none(0, std::vector<String>());
    EXPECT_EQ(none.GetRange(), (value_range<unsigned int>(1, 0)));
    Announced<unsigned int> seen(none);
    // 5 is above the maximum of 0 and becomes 0, which is already stored, so nothing is announced.
    none.SetValue(5);
    EXPECT_EQ(none.GetValue(), 0u);
    EXPECT_TRUE(seen.m_vValues.empty());
    // 0 is below the minimum of 1 and becomes 1. With an inverted range a set applies one bound or
    // the other, so the result depends on the side it came from.
    none.SetValue(0);
    EXPECT_EQ(none.GetValue(), 1u);
    EXPECT_EQ(seen.m_vValues, std::vector<unsigned int>{1u});
}

TEST(UintParamMemory, ClampsWithUnsignedComparisons) {
    UintParamMemory param(3, value_range<unsigned int>(2, 5));
    Announced<unsigned int> seen(param);
    // The largest unsigned value must end at 5; a signed comparison would see -1 and give 2.
    const unsigned int aSet[] = {9, 5, 0, std::numeric_limits<unsigned int>::max(), 4};
    const unsigned int aStored[] = {5, 5, 2, 5, 4};
    for (size_t u = 0; u < std::size(aSet); ++u) {
        param.SetValue(aSet[u]);
        EXPECT_EQ(param.GetValue(), aStored[u]) << aSet[u];
    }
    // Five sets give four announcements, as the second one finds 5 already stored.
    EXPECT_EQ(seen.m_vValues, (std::vector<unsigned int>{5, 2, 5, 4}));
}

TEST(CheckedUintParamMemory, InvalidValuesAreEqualAndKeepTheirNumber) {
    CheckedUintParamMemory param(checked_value<unsigned int>(), value_range<unsigned int>(2, 5));
    std::vector<checked_value<unsigned int>> vSeen;
    param.m_sigValueChanged.connect([&](const checked_value<unsigned int>& c) { vSeen.push_back(c); });

    checked_value<unsigned int> invalid3;
    invalid3.m_val = 3;
    // Two invalid values compare equal whatever their m_val, so the 3 is not announced.
    param.SetValue(invalid3);
    EXPECT_TRUE(vSeen.empty());

    param.SetValue(checked_value<unsigned int>(9));
    EXPECT_TRUE(param.GetValue().m_bValid);
    EXPECT_EQ(param.GetValue().m_val, 5u);

    checked_value<unsigned int> invalid7;
    invalid7.m_val = 7;
    // Going from valid to invalid is a change, and the clamp is skipped: 7 is kept although the
    // range ends at 5.
    param.SetValue(invalid7);
    EXPECT_FALSE(param.GetValue().m_bValid);
    EXPECT_EQ(param.GetValue().m_val, 7u);
    ASSERT_EQ(vSeen.size(), 2u);

    const auto range = param.GetRange();
    EXPECT_TRUE(range.m_min.m_bValid && range.m_max.m_bValid);
    EXPECT_EQ(range.m_min.m_val, 2u);
    EXPECT_EQ(range.m_max.m_val, 5u);
}

TEST(BoolParamMemory, AnnouncesOnlyChangesAndNotifyAlwaysEmits) {
    BoolParamMemory param(true);
    Announced<bool> seen(param);
    param.SetValue(true);
    param.SetValue(false);
    param.SetValue(false);
    EXPECT_EQ(seen.m_vValues, std::vector<bool>{false});
    param.NotifyValueChanged();
    EXPECT_EQ(seen.m_vValues, (std::vector<bool>{false, false}));
    EXPECT_EQ(param.GetRange(), (value_range<bool>(false, true)));
    EXPECT_TRUE(param.GetDefault());
}

TEST(FloatParam, BaseDefaultsForUnitsAndMinusInfinity) {
    // Overrides just enough to be created and leaves GetUnits and IsMinusInfAtMinimum to the base
    // class, whose answers are under test.
    struct Bare : FloatParam {
        void SetValue(const float&) override {}
        float GetValue() const override { return 0.0f; }
        value_range<float> GetRange() const override { return {}; }
        float GetDefault() const override { return 0.0f; }
    } bare;
    EXPECT_TRUE(bare.GetUnits().IsEmpty());
    EXPECT_FALSE(bare.IsMinusInfAtMinimum());
}

TEST(EditBracket, OpensABracketOnlyWhenNoEditIsOpen) {
    Log log;
    ParamsTest::RecordingFloat param(log, "p", String(), 0.0f, value_range<float>(0.0f, 1.0f));

    SetInEditBracket(param, 0.5f);
    // The announcement falls inside the bracket, so listeners run while the edit is still open.
    EXPECT_EQ(log, (Log{"p:B+", "p:S0.5+", "p:v0.5", "p:E+"}));
    EXPECT_FALSE(param.m_bEditInProgress);

    // Somebody else holds an edit open: the change joins it.
    log.clear();
    // Set directly, without BeginEdit, so that the log shows only what SetInEditBracket does
    // itself.
    param.m_bEditInProgress = true;
    SetInEditBracket(param, 0.25f);
    EXPECT_EQ(log, (Log{"p:S0.25+", "p:v0.25"}));
    EXPECT_TRUE(param.m_bEditInProgress);
}

TEST(EditBracket, ClosesTheBracketWhenASlotThrows) {
    Log log;
    ParamsTest::RecordingFloat param(log, "p", String(), 0.0f, value_range<float>(0.0f, 1.0f));
    param.m_sigValueChanged.connect([](const float&) { throw std::runtime_error("slot"); });
    EXPECT_THROW(SetInEditBracket(param, 0.5f), std::runtime_error);
    // The value was stored before the slot threw and is not rolled back. The bracket must still
    // close, or the parameter would look as if it were being edited from then on.
    EXPECT_EQ(param.GetValue(), 0.5f);
    EXPECT_EQ(log.back(), "p:E+");
    EXPECT_FALSE(param.m_bEditInProgress);
}
