/*
 * Exercises parameter handles at three levels: ElementParam values that may or may not be bound,
 * the dispatcher-backed parameters behind them, and the host gestures raised by an edit. Bound
 * handles are taken from a TestElement on an idle RecordingHost, where a write reaches both sides
 * at once. The dispatcher-backed ones are built directly on a ParamDispatcher with a NullMailbox,
 * and within a test they share one registered record.
 */
#include "dsp/framework/ElementParam.h"

#include "RecordingHost.h"
#include "TestElement.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/DSPCommandMailbox.h"
#include "dsp/framework/ElementDispatcherParam.h"
#include "dsp/framework/ParamDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using DSP::ElementParam;
using DSP::ElementParamEnum;

namespace {

TEST(ElementParam, UnboundHandlesAnswerEmpty)
{
    ElementParam<float> unboundFloat;
    // The lower bound lies above the upper one, so the range contains no value and cannot be
    // mistaken for a real one.
    EXPECT_EQ(unboundFloat.GetRange(), value_range<float>(1.0f, 0.0f));
    EXPECT_EQ(unboundFloat.GetValue(1), 0.0f);
    EXPECT_EQ(unboundFloat.GetDefault(), 0.0f);
    // Compares addresses, not contents: an unbound handle hands out a reference to the one shared
    // default info.
    EXPECT_EQ(&unboundFloat.GetInfo(), &DSP::ElementParamInfo::GetDefault());
    EXPECT_EQ(unboundFloat.GetInfo().GetPersistence(), 0);
    EXPECT_EQ(unboundFloat.GetInfo().GetHostNumber(), 25u);
    EXPECT_EQ(unboundFloat.GetImpl(), nullptr);
    // A write through an unbound handle has nowhere to go and must be dropped without a crash, so
    // the next read still gives 0.
    unboundFloat.SetValue(1, 3.0f);
    EXPECT_EQ(unboundFloat.GetValue(1), 0.0f);

    ElementParam<bool> unboundBool;
    EXPECT_EQ(unboundBool.GetRange(), value_range<bool>(true, false));
    ElementParamEnum unboundEnum;
    EXPECT_TRUE(unboundEnum.GetValueName(0).IsEmpty());

    EXPECT_TRUE(unboundFloat == ElementParam<float>());
    EXPECT_TRUE(unboundFloat.Matches(nullptr, String()));
    EXPECT_FALSE(unboundFloat.Matches(nullptr, "Gain"));
}

TEST(ElementParam, BoundHandlesMatchTheirElementAndName)
{
    RecordingHost host;
    TestElement element(&host);
    TestElement other(&host, "Other");
    // The map holds variants: at() throws for an unknown name and std::get throws if the parameter
    // is of another type.
    const auto& gain = std::get<ElementParam<float>>(element.GetParams().at("Gain"));
    EXPECT_TRUE(gain.Matches(&element, "Gain"));
    EXPECT_FALSE(gain.Matches(&element, "gain")) << "names compare exactly";
    EXPECT_FALSE(gain.Matches(&other, "Gain"));
    EXPECT_TRUE(gain == ElementParam<float>(gain));
    // Same name and type, but on another element, so equality has to take the element into
    // account.
    EXPECT_FALSE(gain == std::get<ElementParam<float>>(other.GetParams().at("Gain")));
    EXPECT_FALSE(gain == ElementParam<float>());

    // Gain stops at 24, so writing 30 stores 24. Both sides are read back to show that they hold
    // the limited value.
    gain.SetValue(1, 30.0f);
    EXPECT_EQ(gain.GetValue(1), 24.0f);
    EXPECT_EQ(gain.GetValue(0), 24.0f) << "idle host: applied at once";
}

// Takes ownership of each posted command and deletes it without running it, so dispatcher tests
// neither leak commands nor need a processing side.
class NullMailbox : public DSP::DSPCommandMailbox {
public:
    void PostCommand(DSP::DSPCommand* pCommand) override { delete pCommand; }
};

TEST(ElementDispatcherParamEnum, ValueNamesCoverTheRangeOnly)
{
    NullMailbox mailbox;
    DSP::ParamDispatcher dispatcher(&mailbox);
    unsigned int uStorage = 2;
    const uint32_t uIndex = dispatcher.AddEnumParam(&uStorage, value_range<unsigned int>(2, 4), nullptr, nullptr);
    const DSP::ElementParamInfo info;

    // Names are indexed from the low end of the range: value 2 reads entry 0 and value 4 reads
    // entry 4 - 2 = 2. The null entry for 3 means that this value has no name.
    const char* const kNames[] = {"Two", nullptr, "Four"};
    DSP::ElementDispatcherParamEnum named("Mode", nullptr, &dispatcher, uIndex, value_range<unsigned int>(2, 4), 2,
                                          kNames, info);
    const struct {
        unsigned int uValue;
        // 1 and 5 lie just outside the range and must not index the array; in unsigned arithmetic
        // 1 - 2 would wrap to a huge offset.
        const char* pName;
    } kCases[] = {{1, ""}, {2, "Two"}, {3, ""}, {4, "Four"}, {5, ""}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.uValue);
        EXPECT_EQ(named.GetValueName(c.uValue), c.pName);
    }

    DSP::ElementDispatcherParamEnum unnamed("Mode", nullptr, &dispatcher, uIndex, value_range<unsigned int>(2, 4), 2,
                                            nullptr, info);
    EXPECT_TRUE(unnamed.GetValueName(3).IsEmpty());

    // With the bounds swapped, 2 - 4 + 1 would wrap to 4294967295 names, so an inverted range has
    // to count as empty before any subtraction.
    DSP::ElementDispatcherParamEnum inverted("Mode", nullptr, &dispatcher, uIndex, value_range<unsigned int>(4, 2), 2,
                                             kNames, info);
    EXPECT_EQ(inverted.GetValueNameCount(), 0u);
    EXPECT_TRUE(inverted.GetValueName(3).IsEmpty());
}

// Parameters of many instances name their values alike and may share the
// names; each must still read its own, whatever the names were given in.
TEST(ElementDispatcherParamEnum, EachParameterReadsItsOwnValueNames)
{
    NullMailbox mailbox;
    DSP::ParamDispatcher dispatcher(&mailbox);
    unsigned int uStorage = 0;
    const value_range<unsigned int> range(0, 1);
    const uint32_t uIndex = dispatcher.AddEnumParam(&uStorage, range, nullptr, nullptr);
    const DSP::ElementParamInfo info;
    const auto make = [&](const char* const* ppNames) {
        return std::make_unique<DSP::ElementDispatcherParamEnum>("Mode", nullptr, &dispatcher, uIndex, range, 0,
                                                                 ppNames, info);
    };
    const struct {
        const char* pFirst;
        // The lists are chosen to collide: "ab", "c" and "a", "bc" both join to "abc", the third
        // repeats the first, and the fourth shares just its first name. Sharing keyed on the
        // joined text alone would mix them up.
        const char* pSecond;
    } kLists[] = {{"ab", "c"}, {"a", "bc"}, {"ab", "c"}, {"ab", "d"}, {"", "abc"}, {"abc", ""}};
    std::vector<std::unique_ptr<DSP::ElementDispatcherParamEnum>> params;
    for (const auto& list : kLists) {
        // Names in a buffer that is overwritten once the parameter is made.
        std::string sFirst = list.pFirst, sSecond = list.pSecond;
        const char* names[] = {sFirst.c_str(), sSecond.c_str()};
        params.push_back(make(names));
        // Same length, so the buffer stays where it is and only its text changes. A parameter that
        // had kept the pointer would now read "xx" instead of "ab".
        sFirst.assign(sFirst.size(), 'x');
        sSecond.assign(sSecond.size(), 'x');
    }
    // Read back only after all parameters exist, so that a later list which disturbed an earlier
    // one would show.
    for (size_t u = 0; u < params.size(); ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(params[u]->GetValueName(0), kLists[u].pFirst);
        EXPECT_EQ(params[u]->GetValueName(1), kLists[u].pSecond);
    }
    // Names again after every parameter that held them is gone.
    params.clear();
    const char* const kAgain[] = {"ab", "c"};
    EXPECT_EQ(make(kAgain)->GetValueName(0), "ab");
    // Shares its first name with the list before, yet the null second entry must read as empty,
    // not as "c".
    const char* const kWithNull[] = {"ab", nullptr};
    const auto pWithNull = make(kWithNull);
    EXPECT_EQ(pWithNull->GetValueName(0), "ab");
    EXPECT_TRUE(pWithNull->GetValueName(1).IsEmpty());
}

TEST(ElementDispatcherParam, AnswersItsDefaultWhenTheRecordIsOfAnotherKind)
{
    NullMailbox mailbox;
    DSP::ParamDispatcher dispatcher(&mailbox);
    bool bStorage = true;
    const uint32_t uIndex = dispatcher.AddBoolParam(&bStorage, value_range<bool>(false, true), nullptr, nullptr);
    // The index belongs to a bool record while the parameter is a float. The stored true would
    // convert to 1.0, so reading 0.75 shows that the answer is the parameter's own default.
    DSP::ElementDispatcherParam<float> param("Gain", nullptr, &dispatcher, uIndex, value_range<float>(0.0f, 1.0f),
                                             0.75f, DSP::ElementParamInfo());
    EXPECT_EQ(param.GetValue(1), 0.75f);
    EXPECT_EQ(param.GetValue(0), 0.75f);
}

TEST(ElementDispatcherParam, EditsBecomeHostGestures)
{
    RecordingHost host;
    TestElement element(&host);
    DSP::ElementDispatcherParam<float>* pGain = element.GetFloatParamImpl("Gain");
    // Ends the test here on null, before the pointer is used below.
    ASSERT_NE(pGain, nullptr);
    pGain->BeginEdit();
    pGain->EndEdit();
    // No value was set between the two calls, so the gesture consists of exactly these two events,
    // labelled with element and parameter name.
    EXPECT_EQ(host.m_events, (std::vector<std::string>{"begin Test.Gain", "end Test.Gain"}));
    EXPECT_EQ(pGain->GetElement(), &element);
    EXPECT_EQ(pGain->GetIndex(), static_cast<uint32_t>(TestElement::kGain));
}

} // namespace
