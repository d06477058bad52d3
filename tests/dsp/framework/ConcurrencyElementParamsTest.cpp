#include "dsp/framework/ElementDispatcher.h"

#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Set on the processing thread, so that the test can tell which thread ran a
// parameter command's processing step.
thread_local bool t_bProcessingThread = false;

// A host whose processing flag the processing thread raises around each
// call, so that the UI thread sometimes queues its commands and sometimes
// tries the lock and runs them itself.
class ThreadedHost : public FakeElementHost {
public:
    std::atomic<bool> m_bActive{false};
    int m_nValueChanges = 0; // UI thread only

    bool IsProcessingActive() override { return m_bActive.load(); }
    bool IsEditorOpen() override { return true; }
    void ParamValueChanged(DSP::Element*, const String&) override { ++m_nValueChanges; }
};

// The UI drives "Knob" (a float sequence) and "Switch" (toggles); the
// processing side counts "Meter" up once per block, publishing each value
// after it is stored.
class StressElement : public DSP::ElementDispatcher {
public:
    static constexpr uint32_t kMaxSets = 1u << 22; // exact in float
    enum Index : uint32_t { kKnob, kSwitch, kMeter };

    explicit StressElement(DSP::ElementHost* pHost) : ElementDispatcher(pHost, "Stress", 0, 0, 0, 48000.0f)
    {
        m_received.assign(kMaxSets + 1, 0.0f);
        RegisterFloatParam(kKnob, "Knob", value_range<float>(0.0f, static_cast<float>(kMaxSets)), 0.0f, &m_fKnob,
                           [this](float f) {
                               if (m_uReceived < m_received.size())
                                   m_received[m_uReceived] = f;
                               ++m_uReceived;
                               ++(t_bProcessingThread ? m_uOnProcessingThread : m_uOnUIThread);
                           });
        RegisterBoolParam(kSwitch, "Switch", false, &m_bSwitch, [this](bool) { ++m_uToggles; });
        RegisterFloatParam(kMeter, "Meter", value_range<float>(0.0f, 1.0e9f), 0.0f, &m_fMeter);
        FinishParamRegistration();
        // The initial push is not a UI-side set.
        m_uReceived = 0;
        m_uToggles = 0;
    }

    // Processing side (under the processing lock) only.
    std::vector<float> m_received;
    size_t m_uReceived = 0;
    size_t m_uToggles = 0;
    size_t m_uOnProcessingThread = 0;
    size_t m_uOnUIThread = 0;
    float m_fNextMeter = 0.0f;
    std::atomic<float> m_fPublishedMeter{0.0f};

protected:
    void OnProcess(uint32_t, float**) override
    {
        m_fNextMeter += 1.0f;
        SetFloatParam(0, kMeter, m_fNextMeter);
        m_fPublishedMeter.store(m_fNextMeter, std::memory_order_release);
    }

private:
    float m_fKnob = 0.0f;
    bool m_bSwitch = false;
    float m_fMeter = 0.0f;
};

TEST(ConcurrencyElementParams, UISetsArriveOnceInOrderAndPollsNeverGoBack)
{
    ThreadedHost host;
    StressElement element(&host);
    std::atomic<bool> bStop{false};

    std::thread processing([&] {
        t_bProcessingThread = true;
        std::vector<float> channel(64, 0.0f);
        float* pChannel = channel.data();
        while (!bStop.load()) {
            host.m_bActive.store(true);
            element.Process(64, &pChannel);
            host.m_bActive.store(false);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // A failed assertion returns early: stop the processing thread on every way out.
    struct StopOnExit {
        std::atomic<bool>& bStop;
        std::thread& thread;
        ~StopOnExit()
        {
            bStop.store(true);
            if (thread.joinable())
                thread.join();
        }
    } stopOnExit{bStop, processing};

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    uint32_t uSets = 0;
    uint32_t uToggles = 0;
    bool bSwitch = false;
    float fLastMeter = 0.0f;
    uint32_t uPolls = 0;
    while (uSets < StressElement::kMaxSets && std::chrono::steady_clock::now() < end) {
        ++uSets;
        element.SetFloatParam(1, StressElement::kKnob, static_cast<float>(uSets));
        if (uSets % 7 == 0) {
            bSwitch = !bSwitch;
            ++uToggles;
            element.SetBoolParam(1, StressElement::kSwitch, bSwitch);
        }
        if (uSets % 32 == 0) {
            const float fPublished = element.m_fPublishedMeter.load(std::memory_order_acquire);
            element.PumpUICommands();
            element.UpdateUIFromProcessing();
            ++uPolls;
            const float fMeter = element.GetFloatParam(1, StressElement::kMeter);
            ASSERT_GE(fMeter, fPublished) << "the poll missed a value stored before it";
            ASSERT_GE(fMeter, fLastMeter) << "the poll went back to an older value";
            fLastMeter = fMeter;
            ASSERT_EQ(element.GetFloatParam(1, StressElement::kKnob), static_cast<float>(uSets))
                << "the poll overwrote a change in flight";
            ASSERT_EQ(element.GetBoolParam(1, StressElement::kSwitch), bSwitch);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }
    bStop.store(true);
    processing.join();

    // Idle now: the pump runs what is still queued and deletes what came back.
    for (int i = 0; i < 3; ++i)
        element.PumpUICommands();
    EXPECT_EQ(host.InFlight(), 0u);
    EXPECT_GT(uPolls, 0u);
    EXPECT_GT(fLastMeter, 0.0f) << "the processing thread ran";

    // Both roads were taken: queued for the processing thread, and run by
    // the UI thread under the processing lock while processing was idle.
    EXPECT_GT(element.m_uOnProcessingThread, 0u);
    EXPECT_GT(element.m_uOnUIThread, 0u);
    ASSERT_EQ(element.m_uReceived, uSets);
    for (uint32_t u = 0; u < uSets; ++u)
        ASSERT_EQ(element.m_received[u], static_cast<float>(u + 1)) << "set " << u + 1;
    EXPECT_EQ(element.m_uToggles, uToggles);
    EXPECT_EQ(element.GetFloatParam(0, StressElement::kKnob), static_cast<float>(uSets));
    EXPECT_EQ(host.m_nValueChanges, static_cast<int>(uSets + uToggles));
}

} // namespace
