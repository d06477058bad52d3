// Envelope meters made and dropped on the UI thread while a processing thread
// fills the level meter's results: the shuttle alone carries the records.
#include "FilterTestSupport.h"

#include "base/Atomic.h"
#include "dsp/meters/Level.h"
#include "plugin/ThreadController.h"
#include "platform/RunLoop.h"
#include "product/ui/filter/EnvelopeLevelMeter.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace {

using namespace FilterTest;

// Processes 120 blocks on a second thread while the test's own thread makes and drops envelope
// meters on the same loudness delegate and pumps the run loop. The processing thread raises bDone
// after its last block, which ends the churn. What must remain is the panel's own meter, still
// attached to an active delegate.
class ConcurrencyFilterMeters : public FilterFixture {};

TEST_F(ConcurrencyFilterMeters, MetersComeAndGoWhileTheElementProcesses)
{
    UI::Panel::Filter& panel = Open();
    auto* pInput = dynamic_cast<DSP::Meter::Level::Level*>(
        m_pPlugin->GetDSPSet().FindElement(String("Primary Filter Input Meter")).get());
    ASSERT_NE(pInput, nullptr);
    UI::EnvelopeLevelMeter::Delegate* pDelegate = &pInput->GetLoudnessDelegate();
    std::atomic<bool> bDone{false};
    std::thread processing([&] {
        // Sized for the largest entry of kBlockSizes, 4096 frames.
        std::vector<float> left(4096), right(4096);
        float* channels[2] = {left.data(), right.data()};
        const unsigned kBlockSizes[5] = {512, 64, 1, 4096, 333};
        for (unsigned b = 0; b < 120; ++b) {
            const unsigned uFrames = kBlockSizes[b % 5];
            for (unsigned i = 0; i < uFrames; ++i)
                left[i] = right[i] = 0.25f * float(std::sin(0.05 * double(i)));
            {
                // Held for the block alone and released before the sleep, so the lock is free
                // between blocks.
                std::lock_guard<Atomic::CriticalSection> lock(m_pPlugin->GetThreadController().GetProcessingLock());
                m_pPlugin->onProcessInPlace(uFrames, channels, nullptr, false, false, 0, nullptr, nullptr);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        bDone = true;
    });
    std::vector<std::unique_ptr<UI::EnvelopeLevelMeter>> vMeters;
    unsigned uRound = 0;
    while (!bDone) {
        // Rounds 0 and 1 each add a meter and round 2 drops both, so at most two extra meters
        // exist at once.
        if (uRound++ % 3 == 2)
            vMeters.clear();
        else
            vMeters.emplace_back(new UI::EnvelopeLevelMeter(panel.GetFrame(), &panel, String("Churn Meter"), pDelegate,
                                                            nullptr));
        Platform::RunLoop::Main().Pump(2);
    }
    // Joined first, since the thread uses locals of this test by reference.
    processing.join();
    vMeters.clear();
    // The panel's own meter keeps the shuttle going.
    EXPECT_EQ(UI::EnvelopeLevelMeter::GetAttachedCount(pDelegate), 1u);
    EXPECT_TRUE(pDelegate->IsActive());
}

} // namespace
