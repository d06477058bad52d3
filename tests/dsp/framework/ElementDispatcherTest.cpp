/*
 * Checks how an element registers parameters by index and name, and how values move between its
 * processing side (side 0), its UI side (side 1) and the host. Registration collects records and
 * is closed by a finish call, which creates the parameters and pushes their defaults. Later access
 * goes by record index or by name and has to match the parameter's kind. Small element classes
 * built for the purpose cover gaps, repeated names, mirrors, a recursive controller set and a
 * throwing update hook.
 */
#include "dsp/framework/ElementDispatcher.h"

#include "RecordingHost.h"
#include "TestElement.h"
#include "params/ControllerSet.h"
#include "params/FloatParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using DSP::ElementDispatcher;
using DSP::ParamValue;

namespace {

TEST(ElementDispatcher, RegistrationWritesTheDefaultAndPushesItOnce)
{
    RecordingHost host;
    TestElement element(&host);
    EXPECT_EQ(element.m_uMode, 1u);
    // One entry means one push: the handler saw the default once during construction.
    EXPECT_EQ(element.m_gainSeen, std::vector<float>{0.0f});
    EXPECT_EQ(element.m_bypassSeen, std::vector<bool>{false});
    EXPECT_EQ(element.m_modeSeen, std::vector<unsigned int>{1u});
    EXPECT_EQ(element.GetParamCount(), static_cast<uint32_t>(TestElement::kCount));
    EXPECT_TRUE(host.m_events.empty()) << "the initial push does not reach the host";

    // The constructor has already finished the registration; a repeated call must not push the
    // defaults again.
    element.FinishParamRegistration();
    EXPECT_EQ(element.m_gainSeen.size(), 1u) << "a second finish does nothing";
}

// Every parameter index of the element is used once, with a name of its own.
void ExpectRegisteredWithoutGaps(ElementDispatcher& element)
{
    SCOPED_TRACE(element.GetName().CString());
    const uint32_t uCount = element.GetParamCount();
    EXPECT_EQ(element.GetParamDispatcher().GetCount(), uCount);
    // The name at every index must be non-empty and known to the map. With the counts compared
    // above, this shows that no record lacks a parameter.
    for (uint32_t u = 0; u < uCount; ++u) {
        SCOPED_TRACE(u);
        const String sName = element.GetParamName(u);
        ASSERT_FALSE(sName.IsEmpty());
        EXPECT_EQ(element.GetParams().count(sName), 1u);
    }
    // The first index past the end yields an empty name.
    EXPECT_TRUE(element.GetParamName(uCount).IsEmpty());
}

TEST(ElementDispatcher, ElementsRegisterWithoutGaps)
{
    RecordingHost host;
    TestElement element(&host);
    ExpectRegisteredWithoutGaps(element);
}

TEST(ElementDispatcher, AccessByIndexAndNameFollowsTheKind)
{
    RecordingHost host;
    TestElement element(&host);
    // Access with the wrong kind is harmless: reads yield zero or false and writes are dropped,
    // with no conversion between kinds.
    EXPECT_EQ(element.GetFloatParam(1, TestElement::kBypass), 0.0f);
    element.SetFloatParam(1, TestElement::kBypass, 1.0f);
    EXPECT_FALSE(element.GetBoolParam(1, TestElement::kBypass));
    EXPECT_EQ(element.GetEnumParam(1, TestElement::kGain), 0u);
    // kCount is one past the last parameter and reads as zero, too.
    EXPECT_EQ(element.GetFloatParam(1, TestElement::kCount), 0.0f);

    // An unknown name reads as a float of zero, so the result alone does not tell a missing
    // parameter from one whose value is zero.
    const ParamValue missing = element.GetParamValue(1, "Nothing");
    EXPECT_EQ(missing.GetKind(), ParamValue::kFloat);
    EXPECT_EQ(missing.GetFloat(), 0.0f);
    // A bool for a float parameter and a value for an unknown name are both ignored, which also
    // means that the host gets no event.
    element.SetParamValue(1, "Gain", ParamValue(true));
    element.SetParamValue(1, "Nothing", ParamValue(1.0f));
    EXPECT_EQ(element.GetParamValue(1, "Gain").GetFloat(), 0.0f);
    EXPECT_TRUE(host.m_events.empty());

    // The one write here whose name and kind both match, hence the single host event below.
    element.SetParamValue(1, "Mode", ParamValue(2u));
    EXPECT_EQ(element.GetEnumParamValue(1, "Mode"), 2u);
    EXPECT_EQ(element.GetEnumParamValue(1, "Gain"), 0u);
    EXPECT_FALSE(element.GetBoolParamValue(1, "Mode"));
    EXPECT_EQ(element.m_uMode, 2u) << "idle host: the command ran at once";
    EXPECT_EQ(host.m_events, std::vector<std::string>{"changed Test.Mode"});

    EXPECT_EQ(element.GetFloatParamImpl("Mode"), nullptr);
    EXPECT_NE(element.GetEnumParamImpl("Mode"), nullptr);
    EXPECT_EQ(element.GetBoolParamImpl("Nothing"), nullptr);
}

// Registers what the test gives it, then finishes.
class ScriptedElement : public ElementDispatcher {
public:
    struct Reg {
        uint32_t uIndex;
        const char* pName;
    };

    // Each entry becomes a float from 0 to 10 whose default is its position in the list plus one,
    // so a test can tell from a value which entry it came from. With a link target, every
    // registration is linked to the target's parameter 0.
    ScriptedElement(DSP::ElementHost* pHost, std::vector<Reg> regs, ElementDispatcher* pLinkTarget = nullptr)
        : ElementDispatcher(pHost, "Scripted", 1, 0, 0, 48000.0f), m_values(regs.size() + 1, 0.0f)
    {
        // The address of m_values[u] is handed to the registration, so the vector gets its full
        // size in the initializer list and must not grow afterwards.
        for (size_t u = 0; u < regs.size(); ++u) {
            ParamRegistration reg = RegisterFloatParam(regs[u].uIndex, regs[u].pName, value_range<float>(0.0f, 10.0f),
                                                       1.0f + static_cast<float>(u), &m_values[u]);
            if (pLinkTarget != nullptr)
                reg.LinkFloat(pLinkTarget, 0);
        }
        FinishParamRegistration();
    }

    // Storage behind the registered parameters, one element per list entry by position, not by
    // parameter index.
    std::vector<float> m_values;
};

TEST(ElementDispatcher, ReRegisteringAnIndexReplacesTheRegistration)
{
    RecordingHost host;
    // The second entry takes over index 0, so "First" never becomes a parameter and the count
    // stays at 1.
    ScriptedElement element(&host, {{0, "First"}, {0, "Second"}});
    EXPECT_EQ(element.GetParamCount(), 1u);
    EXPECT_NE(element.GetFloatParamImpl("Second"), nullptr);
    EXPECT_EQ(element.GetFloatParamImpl("First"), nullptr);
    EXPECT_EQ(element.GetParamName(0), "Second");
}

#ifdef NDEBUG
// With NDEBUG defined a bad registration is reported on stderr and the element stays usable.
// Builds without it stop at an assertion, which the death test in the other branch covers.
TEST(ElementDispatcher, GapsAndRepeatedNamesAreReportedAndTolerated)
{
    RecordingHost host;
    TestElement target(&host, "Target");
    testing::internal::CaptureStderr();
    // Index 2 is left out, so "D" is the third record but has index 3.
    ScriptedElement gapped(&host, {{0, "A"}, {1, "B"}, {3, "D"}}, &target);
    const std::string sGapLine = testing::internal::GetCapturedStderr();
    EXPECT_NE(sGapLine.find("gap at index 2"), std::string::npos) << sGapLine;
    // A single line: one gap is reported once.
    EXPECT_EQ(std::count(sGapLine.begin(), sGapLine.end(), '\n'), 1);
    EXPECT_EQ(gapped.GetParamCount(), 3u);
    // "D" is the third list entry and so has the default 1 + 2 = 3. Values are reached by record,
    // so it answers at 2, and 3 is already past the end.
    EXPECT_EQ(gapped.GetFloatParam(1, 2), 3.0f) << "record 2 holds the parameter of index 3";
    EXPECT_EQ(gapped.GetFloatParam(1, 3), 0.0f);
    // Names, unlike values, are looked up by the registered index, and nothing was registered at
    // index 2.
    EXPECT_TRUE(gapped.GetParamName(2).IsEmpty());
    // Links are attached to A and B (record equals index), not to D.
    gapped.SetFloatParam(1, 2, 5.0f);
    EXPECT_EQ(target.GetFloatParam(1, TestElement::kGain), 0.0f);
    // Record 1 is "B", whose index is also 1, so its link works and passes the 5 on to the
    // target's gain.
    gapped.SetFloatParam(1, 1, 5.0f);
    EXPECT_EQ(target.GetFloatParam(1, TestElement::kGain), 5.0f);

    testing::internal::CaptureStderr();
    ScriptedElement repeated(&host, {{0, "A"}, {1, "A"}});
    const std::string sRepeatLine = testing::internal::GetCapturedStderr();
    EXPECT_NE(sRepeatLine.find("\"A\" at two indices"), std::string::npos) << sRepeatLine;
    EXPECT_EQ(repeated.GetParamCount(), 1u);
    // The default of 1 belongs to the first list entry, so the first registration wins and the
    // repeated one is dropped.
    EXPECT_EQ(repeated.GetFloatParam(1, 0), 1.0f) << "only index 0 became a parameter";
}
#else
TEST(ElementDispatcherDeathTest, GapsAndRepeatedNamesAssert)
{
    // This style runs the test binary anew for the death test instead of just forking, which is
    // the more robust choice when other threads may exist.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    RecordingHost host;
    // The constructor runs in the child process; the parent only matches the child's stderr
    // against the pattern.
    EXPECT_DEATH(ScriptedElement(&host, {{0, "A"}, {1, "B"}, {3, "D"}}), "gap at index 2");
    EXPECT_DEATH(ScriptedElement(&host, {{0, "A"}, {1, "A"}}), "\"A\" at two indices");
}
#endif

// A source with a float and an enumeration, and a mirror of each.
class MirrorElement : public ElementDispatcher {
public:
    MirrorElement(DSP::ElementHost* pHost, ElementDispatcher* pSource)
        : ElementDispatcher(pHost, "Mirror", 1, 0, 0, 48000.0f)
    {
        // Takes range, default, units and value names from the source's parameter, so the source
        // has to be registered before the mirror is built.
        RegisterMirrorParam(0, "Gain Mirror", pSource, "Gain");
        RegisterMirrorParam(1, "Mode Mirror", pSource, "Mode");
        // The source has no such parameter; the entry is skipped, which leaves a count of 2.
        RegisterMirrorParam(2, "Ghost", pSource, "Nothing");
        FinishParamRegistration();
    }
};

TEST(ElementDispatcher, MirrorCopiesItsSourceAndForwardsToIt)
{
    RecordingHost host;
    TestElement source(&host, "Source");
    MirrorElement mirror(&host, &source);
    EXPECT_EQ(mirror.GetParamCount(), 2u) << "a mirror of a missing name registers nothing";

    DSP::ElementDispatcherParam<float>* pGain = mirror.GetFloatParamImpl("Gain Mirror");
    ASSERT_NE(pGain, nullptr);
    EXPECT_EQ(pGain->GetRange(), value_range<float>(-24.0f, 24.0f));
    EXPECT_EQ(pGain->GetDefault(), 0.0f);
    EXPECT_EQ(pGain->GetInfo().GetUnits(), "dB");
    DSP::ElementDispatcherParamEnum* pMode = mirror.GetEnumParamImpl("Mode Mirror");
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(pMode->GetValueName(2), "Hard");
    EXPECT_EQ(pMode->GetDefault(), 1u);

    // Forwarded to the source, and since the host is idle the value arrives in the source's own
    // member within the same call.
    mirror.SetFloatParam(1, 0, 6.0f);
    EXPECT_EQ(source.GetFloatParam(1, TestElement::kGain), 6.0f);
    EXPECT_EQ(source.m_fGain, 6.0f);
    // The link goes one way: the source moves to -6 while the mirror keeps its 6.
    source.SetFloatParam(1, TestElement::kGain, -6.0f);
    EXPECT_EQ(mirror.GetFloatParam(1, 0), 6.0f) << "the source does not forward to the mirror";
}

TEST(ElementDispatcher, ParamInfoBeforeAndAfterRegistration)
{
    RecordingHost host;
    TestElement element(&host);
    EXPECT_EQ(element.GetParamInfo("Meter Hold").GetPersistence(), 1);
    EXPECT_EQ(element.GetParamInfo("Scratch").GetPersistence(), 2);
    // GetParamInfo hands out a reference to the live record, so the change shows in the parameter
    // map.
    element.GetParamInfo("Gain").SetHostNumber(3);
    EXPECT_EQ(std::get<DSP::ElementParam<float>>(element.GetParams().at("Gain")).GetInfo().GetHostNumber(), 3u);

    // An unknown name yields a placeholder record instead of failing. Writing to it has no lasting
    // effect: the next miss shows 25 again, and the shared default is untouched.
    DSP::ElementParamInfo& missing = element.GetParamInfo("Nothing");
    EXPECT_EQ(missing.GetHostNumber(), 25u);
    missing.SetHostNumber(1);
    EXPECT_EQ(element.GetParamInfo("Nothing").GetHostNumber(), 25u) << "the miss record is fresh every time";
    EXPECT_EQ(DSP::ElementParamInfo::GetDefault().GetHostNumber(), 25u);
}

// A controller set that asks its element for the controller set.
class RecursiveElement : public ElementDispatcher {
public:
    explicit RecursiveElement(DSP::ElementHost* pHost) : ElementDispatcher(pHost, "Recursive", 1, 0, 0, 48000.0f)
    {
        FinishParamRegistration();
    }

protected:
    Controller::ControllerSet* CreateControllerSet() override
    {
        // Re-enters the call that is just creating the set. That throws, so the return below is
        // not reached.
        GetControllerSet();
        return nullptr;
    }
};

TEST(ElementDispatcher, ControllerSetIsMadeOnceAndNeverRecursively)
{
    RecordingHost host;
    TestElement element(&host);
    EXPECT_EQ(&element.GetControllerSet(), &element.GetControllerSet());

    RecursiveElement recursive(&host);
    // Caught by hand instead of with EXPECT_THROW, so that the message can be compared as well.
    try {
        recursive.GetControllerSet();
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Calling ElementDispatcher::GetControllerSet() recursively. Make sure your custom "
                               "controller set's constructor does not call through to GetControllerSet()!");
    }
}

// Hook that throws; the signals of changed parameters still fire.
class ThrowingHookElement : public TestElement {
public:
    using TestElement::TestElement;
    // Has to be set before the first update, because the hook writes through it without a check.
    std::vector<std::string>* m_pLog = nullptr;

protected:
    void OnParamsUpdatedFromProcessing(bool bAnyChanged) override
    {
        // Logged before the throw, so the hook's place in the order is visible even for the parent
        // that fails.
        m_pLog->push_back(GetName().CString() + std::string(bAnyChanged ? " changed" : " unchanged"));
        if (GetName() == "Parent")
            throw std::runtime_error("hook");
    }
};

TEST(ElementDispatcher, UpdateFromProcessingRefreshesChildrenFirstAndSignalsDespiteAThrowingHook)
{
    RecordingHost host;
    std::vector<std::string> log;
    ThrowingHookElement parent(&host, "Parent");
    ThrowingHookElement child(&host, "Child");
    parent.m_pLog = &log;
    child.m_pLog = &log;
    // Makes the child part of the parent's update; the one call on the parent below refreshes
    // both.
    parent.AddSubElement(&child);
    parent.GetParamDispatcher().GetFloatSignal(TestElement::kGain)->connect(
        [&](const float& f) { log.push_back("Parent signal " + std::to_string(static_cast<int>(f))); });
    // Changed on the processing side, so neither the signal nor the UI-side value follows before
    // the update.
    parent.SetFloatParam(0, TestElement::kGain, 3.0f);
    EXPECT_THROW(parent.UpdateUIFromProcessing(), std::runtime_error);
    // The child is refreshed first and has nothing new. The parent's hook then throws, yet the
    // signal for 3 still fires before the exception reaches the caller.
    EXPECT_EQ(log, (std::vector<std::string>{"Child unchanged", "Parent changed", "Parent signal 3"}));
    EXPECT_EQ(parent.GetFloatParam(1, TestElement::kGain), 3.0f);
    EXPECT_TRUE(host.m_events.empty()) << "processing-side changes are not host edits";
}

} // namespace
