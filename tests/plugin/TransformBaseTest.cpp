/*
 * Drives the transform base class through a small derived transform that records what the base
 * asks of it: preparation at a new sample rate, blocks to process, and the resets of settling.
 * Probe elements, the settle observer and the transform's own hook write to one log, so a single
 * comparison checks the order across all three. The profiler tests compare against a count shared
 * by the whole process, so they work with differences from a starting value.
 */
#include "plugin/TransformBase.h"

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/toolkit/DelayLine.h"
#include "dsp/framework/BufferProfiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An element that only notes how it was reset; settling asks nothing else.
class ResetProbe : public DSP::Element {
public:
    // The log is kept by reference, so it must outlive each reset made through the probe.
    ResetProbe(Log& log, const char* pName) : m_log(log), m_sName(pName) {}

    // The two resets leave different texts, which is how a test tells a plain reset from a forced
    // one.
    void Reset() override { m_log.push_back(m_sName + " Reset"); }
    void ForceReset() override { m_log.push_back(m_sName + " ForceReset"); }

    String GetName() const override { return m_sName.c_str(); }
    void PumpUICommands() override {}
    void UpdateUIFromProcessing() override {}
    bool CanChangeFormat() const override { return false; }
    void SetFormat(DSP::ChannelConfig, float) override {}
    float GetSampleRate() const override { return 44100.0f; }
    DSP::ChannelConfig GetChannelConfig() const override { return 1; }
    uint32_t GetChannelCount() const override { return 2; }
    uint32_t GetLatency(DSP::ElementThreadID) override { return 0; }
    uint32_t GetMaximumLatency() override { return 0; }
    uint32_t GetParamCount() const override { return 0; }
    DSP::ParamValue GetParamValue(DSP::ElementThreadID, const String&) const override { return DSP::ParamValue(); }
    void SetParamValue(DSP::ElementThreadID, const String&, const DSP::ParamValue&) override {}
    DSP::ElementParamMap& GetParams() override { return m_params; }
    const DSP::ElementParamMap& GetParams() const override { return m_params; }
    // There is no controller set to return a reference to, so a call here ends the test run at
    // once rather than going on with a made-up object.
    Controller::ControllerSet& GetControllerSet() override { std::abort(); }
    void Suspend() override {}
    void Resume() override {}
    bool HasVariableStateSize() const override { return false; }
    uint32_t GetExtraStateSize() const override { return 0; }
    void SaveDefaultExtraState(uint8_t*, uint32_t) override {}
    uint32_t GetDefaultExtraStateSize() const override { return 0; }
    void SaveExtraState(uint8_t*, uint32_t) override {}
    void LoadExtraState(const uint8_t*, uint32_t) override {}
    void Process(uint32_t, float**) override {}
    bool IsEnabled(DSP::ElementThreadID) const override { return true; }
    uint32_t GetMaxBlockSize() const override { return 4096; }

private:
    Log& m_log;
    std::string m_sName;
    DSP::ElementParamMap m_params;
};

// An element set that builds nothing by itself: its map holds what Add put there, so the expected
// logs need not allow for other elements.
class ProbeSet : public DSP::DSPSetImpl {
public:
    ProbeSet() : DSP::DSPSetImpl(nullptr) {}
    void BuildElements() override {}
    // The name is both the map key and the text in the log. Adding a second probe under the same
    // name would replace the first.
    void Add(Log& log, const char* pName) { GetElementMap()[pName] = std::make_shared<ResetProbe>(log, pName); }
};

// Records what the base asks of a derived transform.
class RecordingTransform : public DSP::TransformBase {
public:
    RecordingTransform() : DSP::TransformBase(nullptr) {}

    DSP::DSPSetImpl& GetDSPSet() override { return m_set; }
    DSP::ParamSetImpl& GetParamSet() override { std::abort(); }
    bool IsElementActive(uint32_t, const String&) override { return true; }

    // What could be seen from inside one Prepare call. The profiler count and pointer have to be
    // taken at that moment, since after SetSampleRate returns they no longer show the order of
    // replacing and preparing.
    struct Prepared {
        uint32_t uConfig;
        float fRate;
        uint32_t uProfilersAtPrepare;
        DSP::BufferProfiler* pProfiler;
    };
    std::vector<Prepared> m_prepared;
    // Holds the caller's channel pointer and not the samples, so it is good for comparing
    // addresses.
    std::vector<std::pair<uint32_t, float**>> m_blocks;
    bool m_bThrow = false;
    ProbeSet m_set;
    // Shared by the probes added to the set, the hook below and, when a test passes it as user
    // data, the observer.
    Log m_log;
    using DSP::TransformBase::GetDelayLines;

    void AfterSettle() override { m_log.push_back("AfterSettle"); }

protected:
    void Prepare(uint32_t uConfig, float fRate) override
    {
        m_prepared.push_back({uConfig, fRate, DSP::BufferProfiler::GetSettings().GetProfilerCount(), GetProfiler()});
    }
    void ProcessBlock(uint32_t uFrames, float** ppChannels) override
    {
        // Noted before the throw, so a block that fails is still counted as having arrived.
        m_blocks.emplace_back(uFrames, ppChannels);
        if (m_bThrow)
            throw std::runtime_error("block failed");
    }
};

} // namespace

TEST(TransformBase, EachSampleRateChangeReplacesThePluginProfilerBeforePreparing)
{
    // Profilers made elsewhere in the process may already be listed, so the checks use this count
    // as their base.
    const uint32_t uBefore = DSP::BufferProfiler::GetSettings().GetProfilerCount();
    {
        // The inner scope destroys the transform before the last count is taken.
        RecordingTransform transform;
        EXPECT_EQ(transform.GetProfiler(), nullptr);
        transform.SetSampleRate(1, 44100.0f);
        transform.SetSampleRate(3, 96000.0f);
        ASSERT_EQ(transform.m_prepared.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // The old profiler left the list before the new one was prepared.
            EXPECT_EQ(transform.m_prepared[i].uProfilersAtPrepare, uBefore + 1);
            EXPECT_NE(transform.m_prepared[i].pProfiler, nullptr);
        }
        // The second call's own values arrived, not those of the first.
        EXPECT_EQ(transform.m_prepared[1].uConfig, 3u);
        EXPECT_EQ(transform.m_prepared[1].fRate, 96000.0f);

        DSP::BufferProfiler* pProfiler = transform.GetProfiler();
        ASSERT_NE(pProfiler, nullptr);
        EXPECT_EQ(pProfiler->GetName(), "Plugin");
        EXPECT_EQ(pProfiler->GetGroup(), checked_value<int>(0));
        EXPECT_EQ(pProfiler->GetSampleRate(), checked_value<float>(96000.0f));
        EXPECT_FALSE(pProfiler->GetParent().IsValid());
    }
    // Destroying the transform took its profiler off the list too.
    EXPECT_EQ(DSP::BufferProfiler::GetSettings().GetProfilerCount(), uBefore);
}

TEST(TransformBase, ProfiledBlocksReachTheTransformAndItsErrorsPassThrough)
{
    RecordingTransform transform;
    float channel[4] = {};
    float* channels[1] = {channel};
    // Without a profiler as with one.
    transform.ProcessBlockProfiled(4, channels);
    transform.SetSampleRate(1, 48000.0f);
    transform.ProcessBlockProfiled(3, channels);
    transform.m_bThrow = true;
    // The exception must come out with its own type, so timing a block may not swallow or replace
    // it.
    EXPECT_THROW(transform.ProcessBlockProfiled(2, channels), std::runtime_error);
    ASSERT_EQ(transform.m_blocks.size(), 3u);
    // Compares the pointer itself: the transform gets the caller's channel array, not a copy of
    // it.
    EXPECT_EQ(transform.m_blocks[0], std::make_pair(4u, &channels[0]));
    EXPECT_EQ(transform.m_blocks[1].first, 3u);
    EXPECT_EQ(transform.m_blocks[2].first, 2u);
}

namespace {

// The user data must be a Log, as the cast is unchecked. Phase 1 is noted before an element's
// reset and phase 0 after it.
void NoteSettle(void* pUserData, DSP::Element* pElement, uint32_t uPhase)
{
    static_cast<Log*>(pUserData)->push_back(std::string(pElement->GetName().CString()) + " phase " +
                                            std::to_string(uPhase));
}

} // namespace

TEST(TransformBase, SettlingResetsTheElementsInKeyOrderUnderTheObserver)
{
    struct Case {
        const char* pName;
        bool bObserver;
        bool bForceReset;
        Log expected;
    };
    // The force flag counts only together with an observer: the second case sets it without one
    // and still expects plain resets. AfterSettle comes last, after every element.
    const Case cases[] = {
        {"no observer", false, false, {"Delay Reset", "Gain Reset", "AfterSettle"}},
        {"no observer, force flag set", false, true, {"Delay Reset", "Gain Reset", "AfterSettle"}},
        {"observer",
         true,
         false,
         {"Delay phase 1", "Delay Reset", "Delay phase 0", "Gain phase 1", "Gain Reset", "Gain phase 0",
          "AfterSettle"}},
        {"observer, force reset",
         true,
         true,
         {"Delay phase 1", "Delay ForceReset", "Delay phase 0", "Gain phase 1", "Gain ForceReset", "Gain phase 0",
          "AfterSettle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        RecordingTransform transform;
        // Added out of order: settling follows the names.
        transform.m_set.Add(transform.m_log, "Gain");
        transform.m_set.Add(transform.m_log, "Delay");
        // The observer writes to the log the probes use, which is what puts phases and resets in
        // one sequence.
        transform.SetSettleObserver(c.bObserver ? &NoteSettle : nullptr, &transform.m_log, c.bForceReset);
        transform.Settle();
        EXPECT_EQ(transform.m_log, c.expected);
    }
}

TEST(TransformBase, SettlingClearsTheDelayLines)
{
    RecordingTransform transform;
    auto pDelay = std::make_shared<DSP::DelayLine>(1000.0f, 10.0f);
    // The delay is as long as one block of 4, so a pulse at index 0 would come out at index 0 of
    // the next block.
    pDelay->SetDelay(4);
    // The test keeps its own shared pointer, so it can run the same line before and after
    // settling.
    transform.GetDelayLines().push_back(pDelay);
    float pulse[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    pDelay->Process(4, pulse);
    transform.Settle();
    float later[4] = {};
    pDelay->Process(4, later);
    EXPECT_EQ(later[0], 0.0f) << "the delayed pulse came out after settling";
    // With no elements in the set, the hook is still called.
    EXPECT_EQ(transform.m_log, Log({"AfterSettle"}));
}
