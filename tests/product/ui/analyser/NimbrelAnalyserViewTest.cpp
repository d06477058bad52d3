/*
 * Drives the spectrum view on a test canvas and checks its curve, bars, held peaks, channel use
 * and repaints. Data reaches the view by two paths: sines run through a real meter block by block,
 * with its commands pumped after each, or hand-built records passed straight to OnMeterResults
 * where exact bins matter. Pictures are painted into memory and searched for lit or red pixels.
 * The meter has to be made before the view, which is given a plain pointer to it, and the view has
 * to go first. After a new display mode is set, OnAxisChanged has to be called before the view is
 * checked.
 */
#include "product/ui/analyser/NimbrelAnalyserView.h"

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "product/dsp/Analyser.h"
#include "plugin/Plugin.h"
#include "product/dsp/AnalyserTestHost.h"
#include "product/ui/editor/DSPFrame.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Box.h"
#include "ui/core/UITestSupport.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/graphics/DIBits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <random>
#include <vector>

using DSP::Meter::SpectrumMeter::NimbrelSpectrum;

namespace {

const double kPi = 3.14159265358979323846;

class SpectrumViewTest : public UITest::FrameTest {
protected:
    // A stereo meter of the mode; mode 1 is the product's mid-only one.
    NimbrelSpectrum& MakeMeter(uint32_t uMode)
    {
        m_pMeter = std::make_unique<NimbrelSpectrum>(&m_host, 1, uMode, 48000.0f);
        m_pMeter->SetActive(true);
        return *m_pMeter;
    }
    // Over the view's own axes unless one is given; drawn in white at full
    // strength.
    UI::NimbrelSpectrumUI& MakeView(UI::FreqScale* pFreqScale = nullptr)
    {
        m_canvas.SetPaletteColor("PrimarySpectrumColor", 0xFFFFFFFFu);
        m_canvas.SetPaletteAlpha("SpectrumActiveAlpha", 255);
        m_canvas.SetPaletteAlpha("SpectrumBackgroundAlpha", 128);
        // A second call builds the new view before the assignment destroys the old one, so for a
        // moment both exist on the meter. Tests that need the old view gone first reset m_pView
        // themselves.
        m_pView = std::make_unique<UI::NimbrelSpectrumUI>(&GetFrame(), nullptr, "Filter Spectrum", m_pMeter.get(),
                                                          pFreqScale, 48000.0f, nullptr);
        return *m_pView;
    }
    // A stereo sine through the meter in blocks of 512, pumping after each.
    void Feed(double dAmplitude, double dFrequency, size_t uFrames, double dRightFrequency = 0.0)
    {
        if (dRightFrequency == 0.0)
            dRightFrequency = dFrequency;
        std::vector<float> left(512), right(512);
        float* channels[] = {left.data(), right.data()};
        // Frames are rounded up to whole blocks: 48000 runs 94 blocks, which is 48128 frames,
        // while 16384 is exactly 32.
        for (size_t p = 0; p < uFrames; p += 512) {
            for (size_t i = 0; i < 512; ++i) {
                // The phase comes from the running position and not from the index in the block,
                // so the sine goes on without a jump across blocks and across calls. A jump would
                // spread energy into other bins.
                left[i] = float(dAmplitude * std::sin(2 * kPi * dFrequency * double(m_uPosition + i) / 48000.0));
                right[i] = float(dAmplitude * std::sin(2 * kPi * dRightFrequency * double(m_uPosition + i) / 48000.0));
            }
            m_uPosition += 512;
            m_pMeter->Process(512, channels);
            m_pMeter->PumpUICommands();
        }
        m_pMeter->Process(0, nullptr);
        m_pMeter->PumpUICommands();
    }
    UI::DIBits::Ptr Snapshot(UI::Window& window)
    {
        UI::MemoryDrawContext dc("Snapshot");
        // The context takes the window's size and is cleared first, so a pixel the window leaves
        // alone reads as 0; the check of the empty picture relies on that.
        dc.Resize(UI::Point(window.GetWidth(), window.GetHeight()));
        dc.Clear();
        window.Paint(dc);
        return dc.GetBitsCopy();
    }
    void TearDown() override
    {
        // The view goes while its meter still exists, then one pump handles commands its
        // destruction may have queued, and the meter goes last. Without a meter there is nothing
        // to pump.
        m_pView.reset();
        if (m_pMeter)
            m_pMeter->PumpUICommands();
        m_pMeter.reset();
    }

    // Hides the frame fixture's member of the same name, which is why the redraw test spells out
    // UITest::FrameTest::m_host. It is declared before the meter, which gets its address, so it is
    // destroyed later.
    AnalyserTestHost m_host;
    std::unique_ptr<NimbrelSpectrum> m_pMeter;
    std::unique_ptr<UI::NimbrelSpectrumUI> m_pView;
    size_t m_uPosition = 0;
};

TEST_F(SpectrumViewTest, SineShowsItsPeakAtItsColumnAndLevel)
{
    MakeMeter(1);
    UI::NimbrelSpectrumUI& view = MakeView();
    view.SetRect(0, 0, 400, 150);
    const UI::DIBits::Ptr pEmpty = Snapshot(view);
    for (size_t i = 0; i < size_t(pEmpty->m_nWidth) * size_t(pEmpty->m_nHeight); ++i)
        ASSERT_EQ(pEmpty->m_pBits[i], 0u) << "nothing before the first result";

    Feed(std::pow(10.0, -12.0 / 20.0), 1000.0, 48000);
    ASSERT_GT(view.GetPointCount(), 0u);
    const std::vector<float>& values = view.GetMainValues();
    // The expected row comes from the view's own linear peak value turned into dB, so the check is
    // about the drawing and does not depend on how exactly the meter measures -12 dB.
    const size_t uPeak = size_t(std::max_element(values.begin(), values.end()) - values.begin());
    const double dPeakDb = 20.0 * std::log10(double(values[uPeak]));
    const UI::DIBits::Ptr pBits = Snapshot(view);
    // Rows are scanned from the top, and the first pixel with an alpha above 32 of 255 ends both
    // loops; fainter edge pixels are passed over. With nothing lit the column stays -1 and the
    // check of the column fails.
    int nTopRow = pBits->m_nHeight, nTopColumn = -1;
    for (int y = 0; y < pBits->m_nHeight && nTopColumn < 0; ++y)
        for (int x = 0; x < pBits->m_nWidth; ++x)
            if ((pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] >> 24) > 0x20) {
                nTopRow = y;
                nTopColumn = x;
                break;
            }
    EXPECT_NEAR(nTopColumn, view.FreqToPixel(1000.0f, true).Get(), 2);
    EXPECT_NEAR(nTopRow, view.GetMagScale()->DbToPixel(false, dPeakDb), 1.5);
}

TEST_F(SpectrumViewTest, BandTypesDrawOneBarPerBand)
{
    // An axis past the top third-octave band's lower edge (20480 Hz).
    UI::FreqScale axis(String("Freq Scale"), false);
    axis.m_nSections = 1;
    axis.SetRangeLimits(value_range<float>(20.0f, 26000.0f));
    axis.SetRange(value_range<float>(20.0f, 26000.0f), true);
    axis.SetScaleType(3);
    NimbrelSpectrum& meter = MakeMeter(1);
    UI::NimbrelSpectrumUI& view = MakeView(&axis);
    view.SetRect(0, 0, 600, 100);
    const std::pair<unsigned, unsigned> cases[] = {{1, 31}, {2, 25}, {3, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The type is set both on the controller and as the meter's own parameter. Then 32 blocks
        // are fed before the view is asked, so that results of the new type can arrive.
        meter.GetEnumController("Spectrum Type")->SetValue(c.first);
        meter.SetEnumParam(0, NimbrelSpectrum::kType, c.first);
        Feed(0.25, 1000.0, 16384);
        EXPECT_EQ(view.GetSpectrumType(), c.first);
        Snapshot(view);
        EXPECT_EQ(view.GetDrawnBarCount(), c.second);
    }
    // The first view was given a pointer to the local axis, so it must not live on into TearDown,
    // when the axis is gone.
    m_pView.reset();
    // On the view's own axis, up to 20 kHz, the top band begins at the
    // right edge and is left out.
    UI::NimbrelSpectrumUI& own = MakeView();
    own.SetRect(0, 0, 600, 100);
    meter.GetEnumController("Spectrum Type")->SetValue(1);
    meter.SetEnumParam(0, NimbrelSpectrum::kType, 1);
    Feed(0.25, 1000.0, 16384);
    Snapshot(own);
    EXPECT_EQ(own.GetDrawnBarCount(), 30u);
}

TEST_F(SpectrumViewTest, ChannelUsersFollowTheDisplayMode)
{
    struct Case {
        unsigned uMode;
        std::vector<uint32_t> users; // of channels 0 to 3
    };
    // A four-channel meter: mode 6 adds the side, mode 5 moves to left and right.
    NimbrelSpectrum& meter = MakeMeter(0);
    UI::NimbrelSpectrumUI& view = MakeView();
    // The order matters, as a mode must also give back the channels of the one before. Going from
    // 6 to 5 has to turn {1, 1, 0, 0} into {0, 0, 1, 1}; a missed release would leave ones in the
    // first two places.
    for (const Case& c : {Case{0, {1, 0, 0, 0}}, Case{6, {1, 1, 0, 0}}, Case{5, {0, 0, 1, 1}}, Case{1, {1, 0, 0, 0}}}) {
        meter.GetEnumController("Spectrum Display Mode")->SetValue(c.uMode);
        view.OnAxisChanged();
        for (uint32_t u = 0; u < 4; ++u)
            EXPECT_EQ(meter.GetChannelUsers(u), c.users[u]) << "mode " << c.uMode << " channel " << u;
    }
    meter.GetEnumController("Spectrum Display Mode")->SetValue(6);
    view.OnAxisChanged();
    // Destruction stops the meter but leaves its users.
    m_pView.reset();
    EXPECT_EQ(meter.GetChannelUsers(0), 1u);
    EXPECT_EQ(meter.GetChannelUsers(1), 1u);
}

TEST_F(SpectrumViewTest, MidOnlyMeterUsesChannelZeroInEveryMode)
{
    NimbrelSpectrum& meter = MakeMeter(1);
    UI::NimbrelSpectrumUI& view = MakeView();
    for (unsigned uMode = 0; uMode <= 6; ++uMode) {
        meter.GetEnumController("Spectrum Display Mode")->SetValue(uMode);
        view.OnAxisChanged();
        EXPECT_EQ(view.GetMainChannel().Get(), 0u) << uMode;
        for (uint32_t u = 1; u < 4; ++u)
            EXPECT_EQ(meter.GetChannelUsers(u), 0u) << uMode;
    }
}

TEST_F(SpectrumViewTest, ANewViewAfterTheLastOneStartsTheMeterAgain)
{
    MakeMeter(1);
    MakeView().SetRect(0, 0, 200, 75);
    Feed(0.25, 1000.0, 8192);
    EXPECT_GT(m_pView->GetPointCount(), 0u);
    m_pView.reset();
    // Runs the meter with no view at all, so that what the first view's destruction queued gets
    // its turn before the second view is built.
    Feed(0.25, 1000.0, 8192);
    UI::NimbrelSpectrumUI& next = MakeView();
    Feed(0.25, 1000.0, 16384);
    EXPECT_GT(next.GetPointCount(), 0u) << "the stopped command must not keep the next view waiting";
}

TEST_F(SpectrumViewTest, TwoDeliveriesAfterProcessingStopsThenThePictureStays)
{
    // A view in a plug-in's frame: the freeze follows the plug-in's
    // processing state.
    TemporaryPreferences preferences("scrall-spectrum-test");
    Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1);
    UI::DSPFrame frame(&m_canvas, UI::Point(), &plugin, "Test DSP Frame", UI::Rect(0, 199, 0, 74), nullptr);
    MakeMeter(1);
    UI::NimbrelSpectrumUI view(&frame, nullptr, "Filter Spectrum", m_pMeter.get(), nullptr, 48000.0f, nullptr);
    DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult record;
    record.m_uFFTSize = 512;
    record.m_uDisplayCount = 257;
    // Calls the view directly, past the meter's queue. With the 257 bins (512 / 2 + 1) at one
    // level, bin 10 speaks for the whole curve, and the result is what the view holds after the
    // delivery.
    auto deliver = [&](float fLevel) {
        record.m_vChannelValues[0].assign(257, fLevel);
        view.OnMeterResults(m_pMeter.get(), {&record});
        return view.GetMainValues()[10];
    };
    EXPECT_FALSE(plugin.IsProcessingActive());
    EXPECT_EQ(deliver(0.1f), 0.1f);
    EXPECT_EQ(deliver(0.2f), 0.2f);
    EXPECT_EQ(deliver(0.3f), 0.2f) << "the picture stays";
    EXPECT_EQ(deliver(0.4f), 0.2f);
    // Processing again: shown at once.
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    float* channels[] = {left.data(), right.data()};
    plugin.onProcessInPlace(64, channels, nullptr, false, false, 0, nullptr, nullptr);
    EXPECT_EQ(deliver(0.5f), 0.5f);
    // A batch shows its last record only.
    DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult first = record;
    // 0.9 comes before 0.6, so a view that took the first record or the maximum of both would show
    // 0.9.
    first.m_vChannelValues[0].assign(257, 0.9f);
    record.m_vChannelValues[0].assign(257, 0.6f);
    view.OnMeterResults(m_pMeter.get(), {&first, &record});
    EXPECT_EQ(view.GetMainValues()[10], 0.6f);
}

// The topmost row lit above a threshold in a column, or the height.
int TopRow(const UI::DIBits& bits, int x)
{
    // Rows are stepped by the stride, which may exceed the width. The column is not range-checked,
    // so callers keep x inside the bitmap. An unlit column gives the height, which lies below
    // every real row, so the minimums taken by callers need no special case.
    for (int y = 0; y < bits.m_nHeight; ++y)
        if ((bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)] >> 24) > 0x20)
            return y;
    return bits.m_nHeight;
}

TEST_F(SpectrumViewTest, StereoMaximumShowsTheLouderOfLeftAndRight)
{
    NimbrelSpectrum& meter = MakeMeter(0);
    UI::NimbrelSpectrumUI& view = MakeView();
    view.SetRect(0, 0, 400, 150);
    meter.GetEnumController("Spectrum Display Mode")->SetValue(5);
    view.OnAxisChanged();
    Feed(0.25, 1000.0, 48000, 5000.0);
    const UI::DIBits::Ptr pBits = Snapshot(view);
    const int c1 = view.FreqToPixel(1000.0f, true).Get(), c5 = view.FreqToPixel(5000.0f, true).Get();
    int nTop1 = pBits->m_nHeight, nTop5 = pBits->m_nHeight;
    for (int dx = -2; dx <= 2; ++dx) {
        nTop1 = std::min(nTop1, TopRow(*pBits, c1 + dx));
        nTop5 = std::min(nTop5, TopRow(*pBits, c5 + dx));
    }
    // Both tones stand out well above the curve between them.
    const int nBetween = TopRow(*pBits, (c1 + c5) / 2);
    EXPECT_NEAR(nTop1, nTop5, 4);
    EXPECT_LT(nTop1 + 20, nBetween);
    EXPECT_LT(nTop5 + 20, nBetween);

    // Left only (mode 4 shows the main channel): the right tone is gone.
    meter.GetEnumController("Spectrum Display Mode")->SetValue(4);
    view.OnAxisChanged();
    Feed(0.25, 1000.0, 48000, 5000.0);
    const UI::DIBits::Ptr pMid = Snapshot(view);
    int nMid5 = pMid->m_nHeight;
    for (int dx = -2; dx <= 2; ++dx)
        nMid5 = std::min(nMid5, TopRow(*pMid, c5 + dx));
    // A tone in one channel alone loses half its amplitude in a mid of (L + R) / 2, about 6 dB.
    // Its peak has to sit more than 3 rows lower, but need not vanish.
    EXPECT_GT(nMid5, nTop5 + 3) << "the sum shows the right tone at half its level";
}

// The topmost row of a column where the hold colour (red) dominates.
int TopRedRow(const UI::DIBits& bits, int x)
{
    for (int y = 0; y < bits.m_nHeight; ++y) {
        const uint32_t p = bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)];
        // Red has to exceed twice the green plus 20: pure red passes with 255 > 20, while white
        // fails with 255 > 530.
        if ((p >> 24) > 0x40 && ((p >> 16) & 0xFF) > 2 * ((p >> 8) & 0xFF) + 20)
            return y;
    }
    return bits.m_nHeight;
}

TEST_F(SpectrumViewTest, HeldPeakStaysWithInfiniteHoldAndFallsOtherwise)
{
    NimbrelSpectrum& meter = MakeMeter(1);
    UI::NimbrelSpectrumUI& view = MakeView();
    view.SetRect(0, 0, 400, 150);
    view.m_curveColors[1] = 0xFFFF0000u;
    meter.GetBoolController("Spectrum Show Peak Hold")->SetValue(true);
    DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult record;
    record.m_uFFTSize = 512;
    record.m_uDisplayCount = 257;
    auto deliver = [&](float fBin10) {
        record.m_vChannelValues[0].assign(257, 1e-6f);
        record.m_vChannelValues[0][10] = fBin10;
        view.OnMeterResults(m_pMeter.get(), {&record});
    };
    const int c = view.FreqToPixel(24000.0f * 10.0f / 257.0f, true).Get();
    auto heldRow = [&] {
        // Each call paints, and a held peak whose time has run out falls by being painted, so
        // calling this moves the state on and is not a mere reading.
        const UI::DIBits::Ptr pBits = Snapshot(view);
        int nTop = pBits->m_nHeight;
        for (int dx = -1; dx <= 1; ++dx)
            nTop = std::min(nTop, TopRedRow(*pBits, c + dx));
        return nTop;
    };
    for (unsigned uHold : {5u /* Infinite */, 0u /* 5 ms */}) {
        SCOPED_TRACE(uHold);
        meter.GetEnumController("Spectrum Peak Hold Time")->SetValue(uHold);
        deliver(0.5f);
        const int nLoud = heldRow();
        ASSERT_LT(nLoud, 40);
        deliver(1e-6f);
        int nLater = nLoud;
        // Each sleep of 8 ms outlasts the 5 ms hold, so six paints at a row each bring the peak
        // down well past the 2 rows asked for. With the infinite setting the same wait must leave
        // it in place.
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
            nLater = heldRow();
        }
        if (uHold == 5)
            EXPECT_EQ(nLater, nLoud) << "never falls";
        else
            EXPECT_GT(nLater, nLoud + 2) << "falls a row per drawing once held";
    }
}

} // namespace

namespace {

// The tick's redraw paints again only a picture that can differ from the
// last one: after a delivery, a change of a setting the drawing reads, or
// while a held peak is shown (it falls on every paint).
TEST_F(SpectrumViewTest, TheTicksRedrawSkipsAPictureThatCannotHaveChanged)
{
    NimbrelSpectrum& meter = MakeMeter(1);
    UI::NimbrelSpectrumUI& view = MakeView();
    view.SetRect(0, 0, 400, 150);
    DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult record;
    record.m_uFFTSize = 512;
    record.m_uDisplayCount = 257;
    record.m_vChannelValues[0].assign(257, 1e-3f);
    auto redraws = [&] {
        ClearHost();
        view.RedrawAll();
        return !UITest::FrameTest::m_host.m_vInvalidated.empty();
    };
    EXPECT_TRUE(redraws()) << "nothing painted yet";
    view.OnMeterResults(m_pMeter.get(), {&record});
    Snapshot(view);
    EXPECT_FALSE(redraws()) << "painted as it stands";
    view.OnMeterResults(m_pMeter.get(), {&record});
    EXPECT_FALSE(redraws()) << "a delivery of the same values";
    record.m_vChannelValues[0][5] = 1e-1f;
    // Cleared here and not through redraws(), because the delivery may invalidate by itself, and
    // that has to count too.
    ClearHost();
    view.OnMeterResults(m_pMeter.get(), {&record});
    view.RedrawAll();
    EXPECT_FALSE(UITest::FrameTest::m_host.m_vInvalidated.empty()) << "a delivery that moved the curve";
    Snapshot(view);
    Controller::BoolParam* pFill = meter.GetBoolController("Spectrum Fill");
    ASSERT_NE(pFill, nullptr);
    EXPECT_FALSE(redraws());
    pFill->SetValue(!pFill->GetValue());
    EXPECT_TRUE(redraws()) << "a setting the drawing reads";
    Snapshot(view);
    EXPECT_FALSE(redraws());
    meter.GetBoolController("Spectrum Show Peak Hold")->SetValue(true);
    Snapshot(view);
    EXPECT_TRUE(redraws()) << "a shown peak hold";
}

// A delivery repaints only the columns where the curve moved, around its
// points and range lines; the frame's composed picture, with a translucent
// layer over the view, is the one a repaint of everything gives.
TEST_F(SpectrumViewTest, ADeliveryRepaintsWhereTheCurveMovedAsAWholeRepaintWould)
{
    MakeMeter(1);
    UI::NimbrelSpectrumUI& view = MakeView();
    view.SetRect(0, 0, 200, 100);
    // The box covers columns 20 to 179 and rows 10 to 89 inside the view, so a partial repaint of
    // the view has to blend the box over it again.
    UI::Box overlay(&GetFrame(), nullptr, "Overlay", false, 0, checked_value<uint32_t>(0xFF204060u),
                    checked_value<UI::Rect>(UI::Rect(20, 179, 10, 89)), checked_value<String>());
    overlay.SetAlpha(90);
    UI::Frame& frame = GetFrame();
    const UI::Rect whole(0, 199, 0, 99);
    auto composed = [&] {
        frame.Paint(true);
        return m_dc.GetBitsCopy();
    };
    auto same = [](const UI::DIBits::Ptr& a, const UI::DIBits::Ptr& b) {
        return std::equal(a->m_pBits.get(), a->m_pBits.get() + size_t(a->m_nStride) * size_t(a->m_nHeight),
                          b->m_pBits.get());
    };
    DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult record;
    record.m_uFFTSize = 512;
    record.m_uDisplayCount = 257;
    std::mt19937 random(61);
    std::uniform_real_distribution<float> level(-90.0f, -10.0f);
    auto noise = [&](size_t uFrom, size_t uTo) {
        // The resize fills bins on the first call only. Later calls change just [uFrom, uTo) and
        // leave the other bins as they were, which keeps the early rounds local.
        record.m_vChannelValues[0].resize(257, 1e-3f);
        for (size_t i = uFrom; i < uTo; ++i)
            record.m_vChannelValues[0][i] = std::pow(10.0f, level(random) / 20.0f);
    };
    noise(0, 257);
    view.OnMeterResults(m_pMeter.get(), {&record});
    frame.Invalidate(whole, false);
    UI::DIBits::Ptr pBefore = composed();

    // First some bins move, a part of the view is repainted; then all do.
    for (int nRound = 0; nRound < 12; ++nRound) {
        noise(nRound < 4 ? 100 : 0, nRound < 4 ? 120 : 257);
        view.OnMeterResults(m_pMeter.get(), {&record});
        // Read before painting, while the rectangles are still pending. Overlaps count twice, so
        // the sum is never below the real area; the early rounds must stay under 10000 of the
        // 20000 pixels.
        uint64_t uDirty = 0;
        for (const UI::Rect& rect : frame.GetDirtyRects())
            uDirty += uint64_t(rect.GetWidth()) * uint64_t(rect.GetHeight());
        ASSERT_GT(uDirty, 0u) << "round " << nRound;
        if (nRound < 4) {
            EXPECT_LT(uDirty, 200u * 100u / 2) << "round " << nRound;
        }
        // The partial repaint is captured first, then the same state is painted in full and has to
        // match it bit for bit. The comparison with pBefore makes sure the round changed something
        // visible.
        const UI::DIBits::Ptr pIncremental = composed();
        EXPECT_FALSE(same(pIncremental, pBefore)) << "round " << nRound;
        frame.Invalidate(whole, false);
        const UI::DIBits::Ptr pWhole = composed();
        ASSERT_TRUE(same(pIncremental, pWhole)) << "round " << nRound;
        pBefore = pWhole;
    }
}

} // namespace
