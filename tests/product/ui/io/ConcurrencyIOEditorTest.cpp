/*
 * Runs audio on a processing thread while the test thread pumps the run loop, and checks that the
 * levels reach the meters and readouts of an open editor. Render() sends a sine through the
 * plug-in in place, keeps the loudest output sample and returns after further pulses have carried
 * the last readings to the cells. One test compares the cells with that measured output before and
 * after a fader drag; the other opens and closes editors during processing and then checks the
 * last one. An editor must be open before Render(), which counts the pulses of the newest root.
 */
#include "product/ui/io/IOEditorSupport.h"

#include "base/Atomic.h"
#include "plugin/ThreadController.h"
#include "product/ui/io/IOLevelMeter.h"
#include "product/ui/io/IOReadoutPanel.h"
#include "product/ui/io/IOSlider.h"
#include "ui/widgets/GlyphText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using UI::IOLevelMeter;
using UI::IOPanel;

const double kPi = 3.14159265358979323846;

// A steady 440 Hz sine at -12 dBFS on both channels, rendered in blocks of
// 512 on a processing thread at about real time while the UI thread pumps.
class ConcurrencyIOEditor : public IOEditorTest::IOEditorFixture {
protected:
    void Render(double dSeconds, double dAmplitude = std::pow(10.0, -12.0 / 20.0))
    {
        std::atomic<bool> bDone{false};
        // Rounds to whole blocks: 1.0 s is 93.75 blocks and renders 94, 0.3 s is 28.125 and
        // renders 28.
        const size_t uBlocks = size_t(dSeconds * 48000.0 / 512.0 + 0.5);
        std::thread processing([&] {
            std::vector<float> left(512), right(512);
            float* channels[2] = {left.data(), right.data()};
            for (size_t b = 0; b < uBlocks; ++b) {
                for (size_t i = 0; i < 512; ++i)
                    left[i] = right[i] =
                        float(dAmplitude * std::sin(2.0 * kPi * 440.0 * double(m_uPosition + i) / 48000.0));
                // The position runs on across blocks and Render() calls, so the sine has no phase
                // jump where one joins the next.
                m_uPosition += 512;
                {
                    // Held for the processing call but not for the sleep, so whatever else needs
                    // this lock can get it between blocks.
                    std::lock_guard<Atomic::CriticalSection> lock(
                        m_pPlugin->GetThreadController().GetProcessingLock());
                    m_pPlugin->onProcessInPlace(512, channels, nullptr, false, false, 0, nullptr, nullptr);
                }
                float fPeak = 0.0f;
                // Processing was in place, so the buffer now holds the output, of which the left
                // channel is measured.
                for (float f : left)
                    fPeak = std::max(fPeak, std::fabs(f));
                {
                    std::lock_guard<std::mutex> guard(m_peakLock);
                    m_fRenderedPeak = std::max(m_fRenderedPeak, fPeak);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            bDone = true;
        });
        // The pulses run from this thread's loop, so it has to pump here; waiting in join() would
        // hold them up until the audio had ended.
        while (!bDone)
            Platform::RunLoop::Main().Pump(5);
        processing.join();
        // The last readings travel with the next pulses (those of a quarter
        // second), however late they come; the time is only a guard.
        const int nPulses = IOEditorTest::Roots().back()->m_nPulses + 7;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (IOEditorTest::Roots().back()->m_nPulses < nPulses && std::chrono::steady_clock::now() < end)
            Platform::RunLoop::Main().Pump(5);
    }
    float TakeRenderedPeakDb()
    {
        // Reading restarts the measurement, so a result covers the blocks since the previous call.
        // After pure silence it is 20 times log10 of 0, minus infinity.
        std::lock_guard<std::mutex> guard(m_peakLock);
        const float f = 20.0f * std::log10(m_fRenderedPeak);
        m_fRenderedPeak = 0.0f;
        return f;
    }
    String Cell(unsigned i) { return Panel().GetReadoutPanel()->GetReadout(i)->GetText(); }
    // A text that is not a number gives -1000, far outside the tolerances used here, so a
    // comparison with a real level fails.
    float CellDb(unsigned i) { return Cell(i).ToFloat().IsValid() ? Cell(i).ToFloat().Get() : -1000.0f; }

    size_t m_uPosition = 0;
    std::mutex m_peakLock;
    float m_fRenderedPeak = 0.0f;
};

TEST_F(ConcurrencyIOEditor, SteadySineReachesTheMetersAndTheOutputFaderLowersIt)
{
    IOEditorTest::IORoot& root = Open();
    IOLevelMeter& input = *Panel().GetMeter(0);
    // Silence first: unlit bars and "-Inf".
    Render(0.2, 0.0);
    EXPECT_EQ(input.GetBarRow(0), -1);
    EXPECT_EQ(Cell(6), String("-Inf"));
    EXPECT_EQ(Cell(12), String("-Inf"));
    TakeRenderedPeakDb();

    Render(1.0);
    EXPECT_GT(root.m_nPulses, 10);
    const int32_t iRow = input.AmplitudeToRow(IOLevelMeter::DbToAmplitude(-12.0f));
    for (unsigned c = 0; c < 2; ++c) {
        EXPECT_NEAR(input.GetBarRow(c), iRow, 1) << c;
        EXPECT_EQ(Cell(c), String("-12.0")) << "input peak " << c;
        // The RMS cell is expected to show the sine's peak level, not the 3 dB less of a plain
        // root mean square.
        EXPECT_EQ(Cell(12 + c), String("-12.0")) << "input RMS " << c;
    }
    // The maximum peak holds the loudest sample rendered so far.
    const float fRendered = TakeRenderedPeakDb();
    EXPECT_NEAR(CellDb(6), fRendered, 0.1) << "output peak";
    const float fOutputRms = CellDb(18);
    // A separate stretch without the start of the sine gives the base for the -6 dB comparison of
    // the rendered output below.
    Render(0.3);
    const float fSteady = TakeRenderedPeakDb();

    // The output fader, locked, dragged to -6 dB: 43 rows of its travel.
    UI::IOSlider& fader = *Panel().GetSlider(IOPanel::kLeftOutput);
    const UI::Rect thumb = fader.GetThumbRect();
    const UI::Point centre(10, (thumb.top + thumb.bottom) / 2);
    fader.LeftDown(centre, 0);
    fader.Move(UI::Point(10, centre.y + 43), 0);
    fader.LeftUp(UI::Point(10, centre.y + 43), 0);
    // The left fader was dragged, so a change of the right gain shows that the two are locked
    // together.
    ASSERT_FLOAT_EQ(Panel().GetGain(IOPanel::kRightOutput), -6.0f);
    // Past the gain's ramp.
    Render(0.3);
    // Drops the peak measured during the ramp, so that the next one covers the lowered level
    // alone.
    TakeRenderedPeakDb();
    Render(1.0);
    EXPECT_NEAR(CellDb(18), fOutputRms - 6.0f, 0.1) << "output RMS";
    EXPECT_NEAR(TakeRenderedPeakDb(), fSteady - 6.0f, 0.1) << "rendered output";
    // The maximum peak keeps the louder past until a click resets it.
    EXPECT_NEAR(CellDb(6), fRendered, 0.1);
    Panel().GetReadoutPanel()->GetReadout(6)->LeftDown(UI::Point(1, 1), 0);
    Render(0.5);
    // The last measurement was taken just before the click, so this one covers the same 0.5 s as
    // the restarted maximum.
    EXPECT_NEAR(CellDb(6), TakeRenderedPeakDb(), 0.1);
    EXPECT_NEAR(CellDb(6), fSteady - 6.0f, 0.1);
}

TEST_F(ConcurrencyIOEditor, OpenAndCloseWhileProcessingLeavesTheLastEditorsMetersMoving)
{
    std::atomic<bool> bStop{false};
    std::thread processing([&] {
        std::vector<float> left(256), right(256);
        float* channels[2] = {left.data(), right.data()};
        size_t uPosition = 0;
        while (!bStop) {
            for (size_t i = 0; i < 256; ++i)
                left[i] = right[i] = float(0.25 * std::sin(2.0 * kPi * 440.0 * double(uPosition + i) / 48000.0));
            uPosition += 256;
            {
                std::lock_guard<Atomic::CriticalSection> lock(m_pPlugin->GetThreadController().GetProcessingLock());
                m_pPlugin->onProcessInPlace(256, channels, nullptr, false, false, 0, nullptr, nullptr);
            }
            // 256 samples last about 5.3 ms, so with a 2 ms sleep blocks come often enough to fall
            // into the opening and closing.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int i = 0; i < 10; ++i) {
        Open();
        for (int n = 0; n < 5; ++n)
            Platform::RunLoop::Main().Pump(5);
        m_pPlugin->CloseEditor(false);
        Platform::RunLoop::Main().Pump(0);
    }
    IOEditorTest::IORoot& last = Open();
    // The pulses of 0.6 s, however late they come; the time is only a guard.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (last.m_nPulses < 18 && std::chrono::steady_clock::now() < end)
        Platform::RunLoop::Main().Pump(5);
    bStop = true;
    // The thread uses the plug-in and the local flag, so it must end before either is destroyed.
    processing.join();
    EXPECT_NEAR(Panel().GetMeter(0)->GetBarRow(0), Panel().GetMeter(0)->AmplitudeToRow(0.25f), 2);
    // An amplitude of 0.25 is -12.04 dB, which reads as -12.0.
    EXPECT_EQ(Cell(0), String("-12.0"));
}

} // namespace
