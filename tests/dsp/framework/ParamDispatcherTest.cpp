/*
 * Exercises a ParamDispatcher through a mailbox that holds commands instead of running them, so a
 * test can look at the state between a change on the UI side and its arrival on the processing
 * side. Side 1 is the UI, with its own copy of each value; side 0 works on the variable given at
 * registration. A UI set posts a command unless the record has a UI callback. A processing set
 * stores at once, then PollChanges brings it to the UI copy and EmitChanges fires the signal. The
 * FloatRecord fixture logs callbacks, links, signals and host notices for comparison.
 */
#include "dsp/framework/ParamDispatcher.h"

#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/DSPCommandMailbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using DSP::ParamDispatcher;
using DSP::ParamValue;

namespace {

// Holds posted commands until the test runs their processing steps, the way
// the processing thread's drain would.
class HeldMailbox : public DSP::DSPCommandMailbox {
public:
    // Takes ownership of the command and leaves it unexecuted, so the UI side can be seen to have
    // changed while the storage has not.
    void PostCommand(DSP::DSPCommand* pCommand) override { m_held.emplace_back(pCommand); }

    // Runs the held commands in the order they were posted, which decides the final storage when
    // several carry values for one record. An exception from a step leaves the list as it was.
    void RunProcessingSteps()
    {
        for (auto& pCommand : m_held)
            EXPECT_FALSE(pCommand->ExecuteProcess()) << "a parameter command has no UI step";
        m_held.clear();
    }

    // Public so that a test can count the commands or run one at a time.
    std::vector<std::unique_ptr<DSP::DSPCommand>> m_held;
};

// One float record over a variable, with everything it does written down.
struct FloatRecord : ::testing::Test {
    // The null last argument leaves the record without a UI callback, and that is what makes a UI
    // set post a command. Everything else is attached afterwards, since it needs the index that
    // AddFloatParam returns.
    void SetUp() override
    {
        m_uIndex = m_dispatcher.AddFloatParam(&m_fStorage, value_range<float>(0.0f, 100.0f),
                                              [this](float f) { m_processed.push_back(f); }, nullptr);
        m_dispatcher.AddLink(m_uIndex, ParamDispatcher::Link<float>([this](DSP::ElementThreadID id, float f) {
                                 m_links.push_back({id, f});
                             }));
        m_dispatcher.SetHostNotifier(m_uIndex, ParamDispatcher::Callback<float>([this](float) { ++m_nNotified; }));
        m_dispatcher.GetFloatSignal(m_uIndex)->connect([this](const float& f) { m_signalled.push_back(f); });
    }

    // Reads side 1, which differs from m_fStorage while a command is held or a processing change
    // has not been polled.
    float UICopy() const { return m_dispatcher.Get(1, m_uIndex).GetFloat(); }

    // Declared before the dispatcher, which is built with its address. Members are destroyed in
    // reverse order, so the mailbox also outlives it.
    HeldMailbox m_mailbox;
    ParamDispatcher m_dispatcher{&m_mailbox};
    // Starting value of both sides: the UI copy reads 50 after registration without a set or a
    // poll.
    float m_fStorage = 50.0f;
    uint32_t m_uIndex = 0;
    std::vector<float> m_processed;
    // The first element is the side that ran the link, 1 for the UI and 0 for processing.
    std::vector<std::pair<DSP::ElementThreadID, float>> m_links;
    std::vector<float> m_signalled;
    int m_nNotified = 0;
};

// The clamp from 150 to 100 comes before the value is copied, posted or signalled, so both sides
// and the listeners see the same number.
TEST_F(FloatRecord, UISetClampsPostsSignalsAndNotifiesThenProcessingStepStores)
{
    m_dispatcher.Set(1, m_uIndex, ParamValue(150.0f));
    EXPECT_EQ(UICopy(), 100.0f);
    EXPECT_EQ(m_fStorage, 50.0f) << "the processing side waits for the command";
    EXPECT_TRUE(m_dispatcher.HasPendingChange(m_uIndex));
    ASSERT_EQ(m_mailbox.m_held.size(), 1u);
    EXPECT_EQ(m_signalled, std::vector<float>{100.0f});
    EXPECT_EQ(m_nNotified, 1);

    m_mailbox.RunProcessingSteps();
    EXPECT_EQ(m_fStorage, 100.0f);
    EXPECT_EQ(m_processed, std::vector<float>{100.0f});
    EXPECT_FALSE(m_dispatcher.HasPendingChange(m_uIndex));
    // One set runs the link twice: with id 1 inside Set, then with id 0 when the command's
    // processing step stores the value.
    ASSERT_EQ(m_links.size(), 2u);
    EXPECT_EQ(m_links[0], std::make_pair(DSP::ElementThreadID(1), 100.0f));
    EXPECT_EQ(m_links[1], std::make_pair(DSP::ElementThreadID(0), 100.0f));

    EXPECT_FALSE(m_dispatcher.PollChanges()) << "the storage equals the UI copy";
    // Set has already fired the signal for this change, so no changed flag may be left; a count of
    // 2 would mean that listeners were told twice.
    m_dispatcher.EmitChanges();
    EXPECT_EQ(m_signalled.size(), 1u);
}

// A repeated value must not fill the mailbox or tell the host of a change that did not happen.
TEST_F(FloatRecord, UISetToTheCurrentCopyOnlyRunsTheLinks)
{
    m_dispatcher.Set(1, m_uIndex, ParamValue(50.0f));
    EXPECT_TRUE(m_mailbox.m_held.empty());
    EXPECT_TRUE(m_signalled.empty());
    EXPECT_EQ(m_nNotified, 0);
    ASSERT_EQ(m_links.size(), 1u);
    EXPECT_EQ(m_links[0].second, 50.0f);
}

// Pending changes are counted, not just flagged: two sets raise the count to 2 and the first
// executed command leaves it at 1. A plain flag would be cleared too early.
TEST_F(FloatRecord, PollLeavesTheCopyAloneWhileChangesAreInFlight)
{
    m_dispatcher.Set(1, m_uIndex, ParamValue(10.0f));
    m_dispatcher.Set(1, m_uIndex, ParamValue(20.0f));
    EXPECT_EQ(UICopy(), 20.0f);
    ASSERT_EQ(m_mailbox.m_held.size(), 2u);

    // The first command applied, the second not yet: the storage holds 10.
    EXPECT_FALSE(m_mailbox.m_held[0]->ExecuteProcess());
    EXPECT_EQ(m_fStorage, 10.0f);
    EXPECT_TRUE(m_dispatcher.HasPendingChange(m_uIndex));
    // The storage holds 10 and the UI copy 20. A poll that copied the storage now would make the
    // UI jump back to 10 until the second command ran.
    EXPECT_FALSE(m_dispatcher.PollChanges());
    EXPECT_EQ(UICopy(), 20.0f);

    EXPECT_FALSE(m_mailbox.m_held[1]->ExecuteProcess());
    m_mailbox.m_held.clear();
    EXPECT_EQ(m_fStorage, 20.0f);
    EXPECT_FALSE(m_dispatcher.HasPendingChange(m_uIndex));
    // The two sets have already signalled, so the test compares with the count so far.
    const size_t uSignalsBefore = m_signalled.size();
    EXPECT_FALSE(m_dispatcher.PollChanges());
    m_dispatcher.EmitChanges();
    EXPECT_EQ(m_signalled.size(), uSignalsBefore);
}

// A change from side 0 needs no command: Set writes the storage and runs the processing callback
// before it returns. The UI follows in two steps, PollChanges for the copy and EmitChanges for the
// signal.
TEST_F(FloatRecord, ProcessingSetReachesTheUIAtTheNextPollWithoutTellingTheHost)
{
    m_dispatcher.Set(0, m_uIndex, ParamValue(70.0f));
    EXPECT_EQ(m_fStorage, 70.0f);
    EXPECT_EQ(m_processed, std::vector<float>{70.0f});
    EXPECT_EQ(UICopy(), 50.0f);
    EXPECT_TRUE(m_signalled.empty());

    EXPECT_TRUE(m_dispatcher.PollChanges());
    EXPECT_EQ(UICopy(), 70.0f);
    EXPECT_TRUE(m_signalled.empty()) << "signals fire in EmitChanges";
    m_dispatcher.EmitChanges();
    EXPECT_EQ(m_signalled, std::vector<float>{70.0f});
    m_dispatcher.EmitChanges();
    EXPECT_EQ(m_signalled.size(), 1u) << "changed flag cleared";
    EXPECT_EQ(m_nNotified, 0);
}

TEST_F(FloatRecord, ProcessingSetOfTheStoredValueOnlyRunsTheLinks)
{
    m_dispatcher.Set(0, m_uIndex, ParamValue(50.0f));
    EXPECT_TRUE(m_processed.empty());
    EXPECT_EQ(m_links.size(), 1u);
}

TEST_F(FloatRecord, NaNIsRefusedOnEverySide)
{
    // NaN compares false with every number and unequal to itself, so neither a plain test against
    // the bounds nor a check for an unchanged value stops it. It has to be refused at all four
    // entry points.
    const float fNaN = std::nanf("");
    m_dispatcher.Set(1, m_uIndex, ParamValue(fNaN));
    m_dispatcher.Set(0, m_uIndex, ParamValue(fNaN));
    m_dispatcher.PublishFloatToUI(m_uIndex, fNaN);
    m_dispatcher.StoreFloatForProcessing(m_uIndex, fNaN);
    EXPECT_EQ(UICopy(), 50.0f);
    EXPECT_EQ(m_fStorage, 50.0f);
    EXPECT_TRUE(m_links.empty());
    EXPECT_TRUE(m_mailbox.m_held.empty());
    EXPECT_TRUE(m_signalled.empty());
    EXPECT_TRUE(m_processed.empty());
    EXPECT_EQ(m_nNotified, 0);
    EXPECT_FALSE(m_dispatcher.HasPendingChange(m_uIndex));
}

// Publishing puts 150 into the UI copy as it is, signals and notifies the host, but posts no
// command. Storing limits 150 to 100 and leaves the callback and the links alone.
TEST_F(FloatRecord, PublishStoresUnclampedAndStoreClamps)
{
    m_dispatcher.PublishFloatToUI(m_uIndex, 150.0f);
    EXPECT_EQ(UICopy(), 150.0f);
    EXPECT_EQ(m_fStorage, 50.0f);
    EXPECT_EQ(m_signalled, std::vector<float>{150.0f});
    EXPECT_EQ(m_nNotified, 1);
    EXPECT_TRUE(m_mailbox.m_held.empty());

    m_dispatcher.StoreFloatForProcessing(m_uIndex, 150.0f);
    EXPECT_EQ(m_fStorage, 100.0f);
    EXPECT_TRUE(m_processed.empty());
    EXPECT_TRUE(m_links.empty());
}

TEST_F(FloatRecord, WrongIndexOrKindChangesNothing)
{
    // The fixture registers one record, so m_uIndex + 1 is past the end. The next two calls use
    // the valid index with a bool and an unsigned value, which do not match a float record.
    m_dispatcher.Set(1, m_uIndex + 1, ParamValue(10.0f));
    m_dispatcher.Set(1, m_uIndex, ParamValue(true));
    m_dispatcher.Set(0, m_uIndex, ParamValue(3u));
    EXPECT_EQ(UICopy(), 50.0f);
    EXPECT_EQ(m_fStorage, 50.0f);
    EXPECT_TRUE(m_links.empty());
    // A read past the end gives a float value of zero, whereas the signal getters answer null, so
    // their result needs a check before connecting.
    const ParamValue missing = m_dispatcher.Get(1, m_uIndex + 1);
    EXPECT_EQ(missing.GetKind(), ParamValue::kFloat);
    EXPECT_EQ(missing.GetFloat(), 0.0f);
    EXPECT_EQ(m_dispatcher.GetBoolSignal(m_uIndex), nullptr);
    EXPECT_EQ(m_dispatcher.GetFloatSignal(m_uIndex + 1), nullptr);
    EXPECT_FALSE(m_dispatcher.HasPendingChange(m_uIndex + 1));
}

TEST_F(FloatRecord, ProcessingStepLowersTheCountEvenWhenTheCallbackThrows)
{
    HeldMailbox mailbox;
    ParamDispatcher dispatcher(&mailbox);
    float fStorage = 0.0f;
    const uint32_t uIndex = dispatcher.AddFloatParam(&fStorage, value_range<float>(0.0f, 1.0f),
                                                     [](float) { throw std::runtime_error("callback"); }, nullptr);
    dispatcher.Set(1, uIndex, ParamValue(0.5f));
    ASSERT_EQ(mailbox.m_held.size(), 1u);
    // If the count stayed at 1 after the exception, later polls would go on leaving the UI copy of
    // this record alone.
    EXPECT_THROW(mailbox.m_held[0]->ExecuteProcess(), std::runtime_error);
    EXPECT_FALSE(dispatcher.HasPendingChange(uIndex));
}

// With a UI callback registered, a set of 7 is clamped to 3 and handed to that callback, while the
// storage stays at 1. The pending count must stay at zero, since there is no command to lower it
// again.
TEST(ParamDispatcher, UICallbackReplacesTheCommand)
{
    HeldMailbox mailbox;
    ParamDispatcher dispatcher(&mailbox);
    unsigned int uStorage = 1;
    std::vector<unsigned int> uiCalls;
    const uint32_t uIndex =
        dispatcher.AddEnumParam(&uStorage, value_range<unsigned int>(0, 3), nullptr,
                                [&](unsigned int u) { uiCalls.push_back(u); });
    int nSignals = 0;
    dispatcher.GetEnumSignal(uIndex)->connect([&](const unsigned int&) { ++nSignals; });
    dispatcher.Set(1, uIndex, ParamValue(7u));
    EXPECT_EQ(uiCalls, std::vector<unsigned int>{3u});
    EXPECT_TRUE(mailbox.m_held.empty());
    EXPECT_FALSE(dispatcher.HasPendingChange(uIndex));
    EXPECT_EQ(nSignals, 1);
    EXPECT_EQ(uStorage, 1u);
}

// The float record has null callbacks, which must be skipped, so its log entry comes from the link
// alone, with id 0 for the processing side. std::to_string prints six decimals, hence 0.250000.
TEST(ParamDispatcher, PushInitialValuesCallsEveryCallbackAndLinkWithTheStoredValue)
{
    HeldMailbox mailbox;
    ParamDispatcher dispatcher(&mailbox);
    bool bStorage = true;
    float fStorage = 0.25f;
    std::vector<std::string> log;
    const uint32_t uBool = dispatcher.AddBoolParam(&bStorage, value_range<bool>(false, true),
                                                   [&](bool b) { log.push_back(b ? "bool true" : "bool false"); },
                                                   nullptr);
    const uint32_t uFloat = dispatcher.AddFloatParam(&fStorage, value_range<float>(0.0f, 1.0f), nullptr, nullptr);
    dispatcher.AddLink(uFloat, ParamDispatcher::Link<float>([&](DSP::ElementThreadID id, float f) {
                           log.push_back("link " + std::to_string(id) + " " + std::to_string(f));
                       }));
    EXPECT_EQ(uBool, 0u);
    EXPECT_EQ(uFloat, 1u);
    dispatcher.PushInitialValues();
    EXPECT_EQ(log, (std::vector<std::string>{"bool true", "link 0 0.250000"}));
}

TEST(ParamDispatcher, PollReportsWhetherAnyRecordChanged)
{
    HeldMailbox mailbox;
    ParamDispatcher dispatcher(&mailbox);
    float fA = 0.0f;
    float fB = 0.0f;
    const uint32_t uA = dispatcher.AddFloatParam(&fA, value_range<float>(0.0f, 1.0f), nullptr, nullptr);
    const uint32_t uB = dispatcher.AddFloatParam(&fB, value_range<float>(0.0f, 1.0f), nullptr, nullptr);
    std::vector<uint32_t> order;
    dispatcher.GetFloatSignal(uA)->connect([&](const float&) { order.push_back(uA); });
    dispatcher.GetFloatSignal(uB)->connect([&](const float&) { order.push_back(uB); });
    EXPECT_FALSE(dispatcher.PollChanges());
    // The sets run against the order of registration, so the expected uA, uB shows that signals
    // follow the index and not the time of the change.
    dispatcher.Set(0, uB, ParamValue(0.5f));
    dispatcher.Set(0, uA, ParamValue(0.5f));
    EXPECT_TRUE(dispatcher.PollChanges());
    dispatcher.EmitChanges();
    EXPECT_EQ(order, (std::vector<uint32_t>{uA, uB}));
}

} // namespace

// The typed reads answer what Get's value answers, for each side, each kind
// and an index past the end, so that elements may use either.
TEST(ParamDispatcher, TypedReadsAgreeWithGet)
{
    HeldMailbox mailbox;
    ParamDispatcher dispatcher(&mailbox);
    float fStorage = 3.5f;
    bool bStorage = true;
    unsigned int uStorage = 7;
    dispatcher.AddFloatParam(&fStorage, value_range<float>(0.0f, 10.0f), nullptr, nullptr);
    dispatcher.AddBoolParam(&bStorage, value_range<bool>(false, true), nullptr, nullptr);
    dispatcher.AddEnumParam(&uStorage, value_range<unsigned int>(0, 9), nullptr, nullptr);
    // The UI copies differ from the processing side until the commands run.
    dispatcher.Set(1, 0, ParamValue(8.25f));
    dispatcher.Set(1, 1, ParamValue(false));
    dispatcher.Set(1, 2, ParamValue(2u));
    // Side 0 still reads 3.5, true and 7 while side 1 reads 8.25, false and 2, so a typed read of
    // the wrong side would show. Index 3 is past the three records.
    for (DSP::ElementThreadID side : {DSP::ElementThreadID(0), DSP::ElementThreadID(1)})
        for (uint32_t uIndex : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE("side " + std::to_string(side) + ", index " + std::to_string(uIndex));
            const ParamValue value = dispatcher.Get(side, uIndex);
            // The reads are also made on records of another kind: GetBool on the float record has
            // to give what ParamValue::GetBool gives for a float value.
            EXPECT_EQ(dispatcher.GetFloat(side, uIndex), value.GetFloat());
            EXPECT_EQ(dispatcher.GetBool(side, uIndex), value.GetBool());
            EXPECT_EQ(dispatcher.GetEnum(side, uIndex), value.GetEnum());
        }
    EXPECT_EQ(dispatcher.GetFloat(0, 0), 3.5f);
    EXPECT_EQ(dispatcher.GetFloat(1, 0), 8.25f);
    EXPECT_TRUE(dispatcher.GetBool(0, 1));
    EXPECT_EQ(dispatcher.GetEnum(1, 2), 2u);
}
