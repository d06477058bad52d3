#include "dsp/filters/PreFilter.h"

#include "dsp/filters/FilterNodeEngine.h"
#include "dsp/filters/PreFilterControllerSet.h"
#include "dsp/framework/FakeElementHost.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using DSP::PreFilter::PreFilter;

namespace {

// A host whose processing flag the processing thread raises around each
// block, so that UI commands are sometimes queued and sometimes run at once
// under the lock.
class ThreadedHost : public FakeElementHost {
public:
    std::atomic<bool> m_bActive{false};

    bool IsProcessingActive() override { return m_bActive.load(); }
    bool IsEditorOpen() override { return true; }
};

// The editor drags nodes, reads curves and modulation values and toggles
// the audition while the processing thread runs blocks; each side touches
// only its own engine, and the last edits reach the processing side.
TEST(ConcurrencyPreFilter, EditingWhileProcessing)
{
    TemporaryPreferences prefs("prefilter-concurrency");
    ThreadedHost host;
    PreFilter element(&host, 1, " 1", 48000.0f);
    auto& set = dynamic_cast<Controller::PreFilter::ControllerSet&>(element.GetControllerSet());
    element.SetBoolParam(1, PreFilter::kBypass, false);
    for (uint32_t n = 0; n < PreFilter::kNodeCount; ++n)
        element.SetEnumParam(1, PreFilter::NodeParamIndex(n, PreFilter::kTriggerType), n % 3);
    element.StartFracUpdates();

    std::atomic<bool> bStop{false};
    std::atomic<bool> bFinite{true};
    std::thread processing([&] {
        std::vector<float> left(512), right(512);
        uint32_t uPhase = 0;
        while (!bStop.load()) {
            for (uint32_t i = 0; i < 512; ++i, ++uPhase)
                left[i] = right[i] = 0.3f * std::sin(0.05f * static_cast<float>(uPhase % 100000));
            float* channels[] = {left.data(), right.data()};
            host.m_bActive = true;
            element.Process(512, channels);
            for (float f : left)
                if (!std::isfinite(f))
                    bFinite = false;
        }
        host.m_bActive = false;
    });

    float fLastFreq = 0.0f;
    for (int i = 0; i < 400; ++i) {
        const uint32_t n = static_cast<uint32_t>(i) % PreFilter::kNodeCount;
        Controller::FilterNodeController* pNode = set.GetFilterNodeController(n);
        pNode->BeginEdit();
        fLastFreq = 100.0f + 10.0f * static_cast<float>(i);
        pNode->SetPoint(fLastFreq, static_cast<float>(i % 25), 1.0f, 0.5f);
        DSP::FilterNodeParams p = pNode->GetValue();
        p.m_uType = static_cast<uint32_t>(i) % 23;
        pNode->SetValue(p);
        pNode->EndEdit();
        element.SetBoolParam(1, PreFilter::kAltSoloActive, i % 50 == 0);
        EXPECT_FALSE(element.GetNodeTransferFunction(n, i % 2 == 0).m_Coefficients.empty());
        element.PumpUICommands();
        const float fFrac = element.GetModulationFrac(n);
        EXPECT_TRUE(fFrac >= 0.0f && fFrac <= 1.0f) << fFrac;
    }
    bStop = true;
    processing.join();

    // Whatever is still queued drains with the next block.
    float* none[] = {nullptr, nullptr};
    element.Process(0, none);
    element.PumpUICommands();
    EXPECT_TRUE(bFinite.load());
    const uint32_t uLast = 399 % PreFilter::kNodeCount;
    EXPECT_EQ(element.GetFloatParam(0, PreFilter::NodeParamIndex(uLast, PreFilter::kFilterFreq)), fLastFreq);
    EXPECT_EQ(element.GetEnumParam(0, PreFilter::NodeParamIndex(uLast, PreFilter::kFilterType)), 399u % 23u);
}

} // namespace
