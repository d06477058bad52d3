/*
 * Checks how a parameter proxy behaves while its backing is bound, swapped, unbound or destroyed.
 * Reads and writes go to the backing while there is one and to a memory inside the proxy
 * otherwise, and observers stay connected to the proxy across these changes. Signals and recorded
 * calls land in a text log that is compared as an exact sequence, so both the order and the
 * absence of entries count.
 */
#include "params/PersistentBoolParam.h"
#include "params/PersistentEnumParam.h"
#include "params/PersistentFloatParam.h"

#include "params/RecordingParams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Controller;
using ParamsTest::Log;
using ParamsTest::RecordingBool;
using ParamsTest::RecordingEnum;
using ParamsTest::RecordingFloat;

namespace {

// Logs what a proxy announces: "r:<range>" and "v:<value>".
template <class TProxy>
void WatchProxy(TProxy& proxy, Log& log) {
    ParamsTest::Watch(proxy.m_sigValueChanged, log, "v");
    ParamsTest::Watch(proxy.m_sigRangeChanged, log, "r");
}

}  // namespace

TEST(PersistentFloatParam, ConstructionAnnouncesNothingAndForwardsReads) {
    Log log;
    RecordingFloat backing(log, "b", String("dB"), 0.25f, value_range<float>(-1.0f, 1.0f));
    PersistentFloatParam proxy(&backing);
    EXPECT_TRUE(proxy.IsBound());
    EXPECT_EQ(proxy.GetValue(), 0.25f);
    EXPECT_EQ(proxy.GetDefault(), 0.25f);
    EXPECT_EQ(proxy.GetRange(), (value_range<float>(-1.0f, 1.0f)));
    EXPECT_EQ(proxy.GetUnits(), "dB");
    EXPECT_TRUE(log.empty());
}

TEST(PersistentFloatParam, RebindingAnnouncesRangeBeforeValueOnlyWhenTheyDiffer) {
    struct Case {
        const char* pWhat;
        float fValue;
        value_range<float> range;
        Log expected;
    };
    // Each case starts from value 0.5 in 0..1. The range 1..2 has the same span of 1 but another
    // lower end and must still count as changed, while 0..2 leaves the value at 0.5, so the range
    // is announced alone.
    const Case cases[] = {
        {"wider span", 0.5f, {0.0f, 2.0f}, {"r:0..2"}},
        {"same span, other lower end", 1.5f, {1.0f, 2.0f}, {"r:1..2", "v:1.5"}},
        {"same range and value", 0.5f, {0.0f, 1.0f}, {}},
        {"other value only", 0.75f, {0.0f, 1.0f}, {"v:0.75"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        Log log;
        // Both backings are declared before the proxy and so outlive it when the loop body ends.
        FloatParamMemory first(String(), 0.5f, value_range<float>(0.0f, 1.0f));
        FloatParamMemory second(String(), c.fValue, c.range);
        PersistentFloatParam proxy(&first);
        WatchProxy(proxy, log);
        proxy.Bind(&second);
        EXPECT_EQ(log, c.expected);
        // Only the new backing reaches the observers now.
        log.clear();
        first.SetValue(0.0f);
        EXPECT_TRUE(log.empty());
        // The upper end differs from the current value in each case (2 against 0.5 and 1.5, 1
        // against 0.5 and 0.75), so the write is a real change and has to be announced.
        second.SetValue(c.range.m_max);
        EXPECT_EQ(log, Log{"v:" + ParamsTest::ToText(c.range.m_max)});
    }
}

TEST(PersistentEnumParam, RebindingComparesSpanAndLowerEnd) {
    const std::vector<String> vNames = {"a", "b", "c", "d"};
    // The ranges 0..3 and 1..4 both span 3, so only a comparison of the lower ends tells them
    // apart.
    EnumParamMemory first(0, value_range<unsigned int>(0, 3), vNames);
    EnumParamMemory shifted(1, value_range<unsigned int>(1, 4), vNames);
    EnumParamMemory same(0, value_range<unsigned int>(0, 3), vNames);
    shifted.SetValue(1);
    PersistentEnumParam proxy(&first);
    Log log;
    WatchProxy(proxy, log);
    proxy.Bind(&shifted);
    EXPECT_EQ(log, (Log{"r:1..4", "v:1"}));
    log.clear();
    // Only the return to the first backing adds entries. The two binds after it meet an equal
    // range and value, the last one even the same object, and stay silent.
    proxy.Bind(&first);
    proxy.Bind(&same);
    proxy.Bind(&same);
    EXPECT_EQ(log, (Log{"r:0..3", "v:0"}));
}

TEST(PersistentParam, UnbindingBeforeTheBackingDiesKeepsObserversAndReadsTheOwnMemory) {
    Log log;
    // Float: the memory copies the backing's description and shows its default.
    auto pFloat = std::make_unique<FloatParamMemory>(String("Hz"), 0.25f, value_range<float>(0.0f, 2.0f));
    // The value differs from the default of 0.25, so the reading after unbinding tells which of
    // the two the memory took over.
    pFloat->SetValue(0.8f);
    PersistentFloatParam floatProxy(pFloat.get());
    // Bool: the memory keeps the value it was left with.
    auto pBool = std::make_unique<BoolParamMemory>(false);
    pBool->SetValue(true);
    PersistentBoolParam boolProxy(pBool.get());
    // Enum: the memory copies default, range, names and value.
    auto pEnum = std::make_unique<EnumParamMemory>(1, value_range<unsigned int>(1, 3),
                                                   std::vector<String>{"x", "y", "z"});
    pEnum->SetValue(3);
    PersistentEnumParam enumProxy(pEnum.get());
    WatchProxy(floatProxy, log);
    ParamsTest::Watch(boolProxy.m_sigValueChanged, log, "bool");
    WatchProxy(enumProxy, log);

    // Unbinding comes before the backings are destroyed because the memories copy from a living
    // backing. It is silent even for the float, whose reading moves from 0.8 to 0.25.
    floatProxy.Bind(nullptr);
    boolProxy.Bind(nullptr);
    enumProxy.Bind(nullptr);
    pFloat.reset();
    pBool.reset();
    pEnum.reset();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(floatProxy.IsBound());

    EXPECT_EQ(floatProxy.GetValue(), 0.25f);
    EXPECT_EQ(floatProxy.GetDefault(), 0.25f);
    EXPECT_EQ(floatProxy.GetRange(), (value_range<float>(0.0f, 2.0f)));
    EXPECT_EQ(floatProxy.GetUnits(), "Hz");
    EXPECT_TRUE(boolProxy.GetValue());
    EXPECT_EQ(enumProxy.GetValue(), 3u);
    EXPECT_EQ(enumProxy.GetRange(), (value_range<unsigned int>(1, 3)));
    // Names count from the lower end of the range: with 1..3, value 2 is the second name.
    EXPECT_EQ(enumProxy.GetValueName(2), "y");

    // The observers are still there, now fed by the own memory.
    floatProxy.SetValue(1.5f);
    boolProxy.SetValue(false);
    enumProxy.SetValue(2);
    EXPECT_EQ(log, (Log{"v:1.5", "bool:false", "v:2"}));
}

TEST(PersistentParam, SecondUnbindingShowsWhatTheMemoryKeptExceptForFlags) {
    FloatParamMemory floatA(String(), 0.1f, value_range<float>(0.0f, 1.0f));
    FloatParamMemory floatB(String(), 0.9f, value_range<float>(0.0f, 1.0f));
    PersistentFloatParam floatProxy(&floatA);
    floatProxy.Bind(nullptr);
    // This write goes to the proxy's own memory. The second unbinding must bring back 0.6, neither
    // the 0.1 of the first backing nor the 0.9 of the second.
    floatProxy.SetValue(0.6f);
    floatProxy.Bind(&floatB);
    floatProxy.Bind(nullptr);
    EXPECT_EQ(floatProxy.GetValue(), 0.6f);

    EnumParamMemory enumA(0, value_range<unsigned int>(0, 3), std::vector<String>());
    EnumParamMemory enumB(0, value_range<unsigned int>(0, 3), std::vector<String>());
    // The first unbinding stores 1 in the memory; the 3 of the second backing must not replace it.
    enumA.SetValue(1);
    enumB.SetValue(3);
    PersistentEnumParam enumProxy(&enumA);
    enumProxy.Bind(nullptr);
    enumProxy.Bind(&enumB);
    enumProxy.Bind(nullptr);
    EXPECT_EQ(enumProxy.GetValue(), 1u);

    BoolParamMemory boolA(false);
    BoolParamMemory boolB(false);
    // A flag takes over the backing's value at each unbinding, so the result is true although the
    // first unbinding left false.
    boolB.SetValue(true);
    PersistentBoolParam boolProxy(&boolA);
    boolProxy.Bind(nullptr);
    boolProxy.Bind(&boolB);
    boolProxy.Bind(nullptr);
    EXPECT_TRUE(boolProxy.GetValue());
}

TEST(PersistentParam, NullBackingGivesTheBareMemories) {
    PersistentFloatParam floatProxy(nullptr);
    EXPECT_EQ(floatProxy.GetValue(), 0.0f);
    EXPECT_EQ(floatProxy.GetRange(), (value_range<float>(0.0f, 1.0f)));
    EXPECT_TRUE(floatProxy.GetUnits().IsEmpty());
    PersistentEnumParam enumProxy(nullptr);
    EXPECT_EQ(enumProxy.GetValue(), 0u);
    // The bare enum range has its lower end above its upper end, so it contains no value, and the
    // reading of 0 has no name.
    EXPECT_EQ(enumProxy.GetRange(), (value_range<unsigned int>(1, 0)));
    EXPECT_TRUE(enumProxy.GetValueName(0).IsEmpty());
    PersistentBoolParam boolProxy(nullptr);
    EXPECT_FALSE(boolProxy.GetValue());
    EXPECT_EQ(boolProxy.GetRange(), (value_range<bool>(false, true)));
}

TEST(PersistentParam, SetValueIsACompleteEditOfTheBackingUnlessItsEditIsOpen) {
    Log log;
    RecordingFloat backing(log, "b", String(), 0.0f, value_range<float>(0.0f, 1.0f));
    PersistentFloatParam proxy(&backing);
    proxy.SetValue(0.5f);
    // The plus signs show that the edit flag is already set when BeginEdit arrives and still set
    // when EndEdit arrives; it is cleared only after that.
    EXPECT_EQ(log, (Log{"b:B+", "b:S0.5+", "b:v0.5", "b:E+"}));
    EXPECT_FALSE(backing.m_bEditInProgress);

    log.clear();
    // Setting the flag directly stands for an edit somebody else holds open. The proxy must then
    // pass on the value alone, or it would end an edit it did not begin.
    backing.m_bEditInProgress = true;
    proxy.SetValue(0.75f);
    EXPECT_EQ(log, (Log{"b:S0.75+", "b:v0.75"}));

    // A gesture on the proxy is not passed on.
    log.clear();
    proxy.BeginEdit();
    proxy.EndEdit();
    EXPECT_TRUE(log.empty());
}

TEST(PersistentParam, ABackingThatDiesWhileBoundIsDropped) {
    auto pBacking = std::make_unique<FloatParamMemory>(String(), 0.5f, value_range<float>(0.0f, 4.0f));
    PersistentFloatParam proxy(pBacking.get());
    Log log;
    WatchProxy(proxy, log);
    // Without a prior unbinding nothing is copied: the range falls back from 0..4 to the bare
    // 0..1, and the loss itself is not announced.
    pBacking.reset();
    EXPECT_FALSE(proxy.IsBound());
    EXPECT_EQ(proxy.GetRange(), (value_range<float>(0.0f, 1.0f)));
    proxy.SetValue(0.5f);
    EXPECT_EQ(log, Log{"v:0.5"});
    FloatParamMemory next(String(), 3.0f, value_range<float>(0.0f, 4.0f));
    // The new backing is compared with the bare memory, 0.5 in 0..1, so both range and value are
    // announced, in that order.
    proxy.Bind(&next);
    EXPECT_EQ(log, (Log{"v:0.5", "r:0..4", "v:3"}));
}
