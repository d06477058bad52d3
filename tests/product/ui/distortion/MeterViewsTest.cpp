// The scrolling waveform's handling of the monitor's results, the results it
// must drop, its drawing, and the inactive covers' visibility.
#include "DistortionTestSupport.h"

#include "dsp/meters/ScrollingWaveformMonitor.h"
#include "product/ui/distortion/InactiveOverlay.h"
#include "product/ui/distortion/ScrollingWaveform.h"
#include "ui/graphics/DrawContext.h"

#include <vector>

namespace {

using DistortionTest::PanelFixture;
using Rings = std::vector<std::vector<std::vector<float>>>;

// Builds one view under an owner window. The tests feed it made-up rings through OnMonitorData
// rather than running audio. The fixture deletes the owner and leaves the view, whose parent it
// is, alone.
class MeterViewsTest : public PanelFixture {
protected:
    // Call it at most once per test: a second call would overwrite m_pOwner, and the destructor
    // could no longer reach the first owner.
    UI::ScrollingWaveform& MakeView(int nWidth, int nHeight)
    {
        m_pOwner = new UI::Window(m_pFrame, nullptr, String("Owner"));
        m_pOwner->SetRect(0, 0, 300, 200);
        // The 4 is the band count, so bands 0 to 3 exist.
        m_pView = new UI::ScrollingWaveform(m_pFrame, m_pOwner, String("Waveform"),
                                            &Canopy().GetScrollingWaveformMonitor(), 4);
        m_pView->SetRect(0, 0, nWidth, nHeight);
        return *m_pView;
    }
    // Four rings of w columns per channel, each column the value given.
    static Rings MakeRings(unsigned uChannels, unsigned w, float fMin, float fMax)
    {
        // Indexed as ring, channel, column. Even rings hold minima and odd rings maxima; ring 3 is
        // the output maximum that the tests shape by hand.
        Rings rings(4, std::vector<std::vector<float>>(uChannels));
        for (unsigned r = 0; r < 4; ++r)
            for (auto& channel : rings[r])
                channel.assign(w, (r % 2) == 0 ? fMin : fMax);
        return rings;
    }
    // Runs before PanelFixture's destructor. In a test that never called MakeView the pointer is
    // null, and deleting null does nothing.
    ~MeterViewsTest() override { delete m_pOwner; }

    UI::Window* m_pOwner = nullptr;
    UI::ScrollingWaveform* m_pView = nullptr;
};

TEST_F(MeterViewsTest, ResultsFillTheBandOldestColumnFirst)
{
    UI::ScrollingWaveform& view = MakeView(8, 40);
    // The channel count comes from the running instance, so the position vectors and the rings are
    // sized by it instead of by a fixed number.
    const unsigned n = unsigned(Canopy().GetScrollingWaveformMonitor().GetDisplayChannelCount());
    ASSERT_GE(n, 1u);
    Rings rings = MakeRings(n, 8, 0.0f, 0.0f);
    // Output maximum of column k is k / 8; the oldest column is 5.
    for (unsigned k = 0; k < 8; ++k)
        rings[3][0][k] = float(k) / 8.0f;
    // Band 2, with input positions 0 and output positions 5. The two differ, so reading the output
    // ring from the input position would shift the columns and fail.
    view.OnMonitorData(2, std::vector<unsigned int>(n, 0), std::vector<unsigned int>(n, 5), rings);
    for (unsigned e = 0; e < 8; ++e) {
        // For e = 0 this is column 5: v = 0.625, and the pixel is 40 - 1.625 / 2 * 40 = 7.5. At e
        // = 3 the index wraps to column 0, v = 0, at mid height 20.
        const float v = float((5 + e) % 8) / 8.0f;
        EXPECT_FLOAT_EQ(view.GetColumnMax(2, 0, e), 40.0f - (v + 1.0f) / 2.0f * 40.0f) << e;
        // Silence maps to mid height.
        EXPECT_FLOAT_EQ(view.GetColumnMin(2, 0, e), 20.0f) << e;
    }
    // Silence written to band 0 would read 20, so 0 shows that the buffer was not written at all.
    EXPECT_FLOAT_EQ(view.GetColumnMax(0, 0, 0), 0.0f) << "other bands keep their buffers";
}

TEST_F(MeterViewsTest, ResultsThatDoNotFitTheViewAreDropped)
{
    UI::ScrollingWaveform& view = MakeView(8, 40);
    const unsigned n = unsigned(Canopy().GetScrollingWaveformMonitor().GetDisplayChannelCount());
    const std::vector<unsigned int> zeros(n, 0);
    const struct {
        const char* pWhat;
        unsigned uBand;
        std::vector<unsigned int> in, out;
        Rings rings;
    } cases[] = {
        {"rings shorter than the view", 0, zeros, zeros, MakeRings(n, 5, 1.0f, 1.0f)},
        {"output position past the width", 0, zeros, std::vector<unsigned int>(n, 8), MakeRings(n, 8, 1.0f, 1.0f)},
        {"input position past the width", 0, std::vector<unsigned int>(n, 9), zeros, MakeRings(n, 8, 1.0f, 1.0f)},
        {"a band the view has no record of", 4, zeros, zeros, MakeRings(n, 8, 1.0f, 1.0f)},
        {"more channels than the view", 0, std::vector<unsigned int>(n + 1, 0),
         std::vector<unsigned int>(n + 1, 0), MakeRings(n + 1, 8, 1.0f, 1.0f)},
        {"missing rings", 0, zeros, zeros, Rings(2, std::vector<std::vector<float>>(n, std::vector<float>(8, 1.0f)))},
    };
    for (const auto& c : cases) {
        view.OnMonitorData(c.uBand, c.in, c.out, c.rings);
        EXPECT_FLOAT_EQ(view.GetColumnMax(0, 0, 3), 0.0f) << c.pWhat;
    }
    // The band stays for a band past the count.
    view.SetBand(2);
    // Band 2 was chosen first so that keeping it can be told from falling back to 0 or clamping to
    // the last band, 3.
    view.SetBand(9);
    EXPECT_EQ(view.GetShownBand(), 2u);
}

TEST_F(MeterViewsTest, AFullScaleBandFillsTheViewAndAnInactiveViewDrawsNothing)
{
    UI::ScrollingWaveform& view = MakeView(20, 30);
    m_pCanvas->SetPaletteColor("DefaultWaveformColor", 0xFF40C040u);
    const unsigned n = unsigned(Canopy().GetScrollingWaveformMonitor().GetDisplayChannelCount());
    // Full scale spans the whole height: the maximum 1 maps to 30 - 2 / 2 * 30 = 0 and the minimum
    // -1 to 30.
    view.OnMonitorData(0, std::vector<unsigned int>(n, 0), std::vector<unsigned int>(n, 0),
                       MakeRings(n, 20, -1.0f, 1.0f));
    auto paint = [&] {
        UI::MemoryDrawContext dc("Waveform");
        // Two pixels larger than the 20 by 30 view each way, which leaves room for the one pixel
        // shift of the drawing.
        dc.Resize(UI::Point(22, 32));
        dc.Clear();
        view.Paint(dc);
        return dc.GetBitsCopy();
    };
    const UI::DIBits::Ptr pBits = paint();
    // Rows are m_nStride pixels apart, which need not equal the width. The mask drops alpha, so
    // the comparison is on colour alone.
    const auto pixel = [&](const UI::DIBits& bits, int x, int y) {
        return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)] & 0xFFFFFFu;
    };
    // Shifted one pixel right and down; top to bottom in the colour.
    for (int y = 2; y <= 29; ++y)
        EXPECT_NE(pixel(*pBits, 10, y), 0u) << y;
    view.SetActive(false);
    // A fresh, cleared context, so nothing of the first picture can remain in it.
    const UI::DIBits::Ptr pOff = paint();
    EXPECT_EQ(pixel(*pOff, 10, 15), 0u);
}

// Results that come while the view is hidden are kept, and the view shows
// them as it would have had it been shown all along.
TEST_F(MeterViewsTest, ResultsThatCameWhileHiddenShowWhenTheViewDoes)
{
    UI::ScrollingWaveform& view = MakeView(20, 30);
    m_pCanvas->SetPaletteColor("DefaultWaveformColor", 0xFF40C040u);
    const unsigned n = unsigned(Canopy().GetScrollingWaveformMonitor().GetDisplayChannelCount());
    // Column 3 is the oldest for input and output alike, so the picture also depends on where the
    // rings start.
    const std::vector<unsigned int> starts(n, 3);
    Rings quiet = MakeRings(n, 20, -0.25f, 0.25f);
    // A ramp from 0 to 0.475 in the output maximum: no two columns are equal, so a shifted start
    // would change the values.
    for (unsigned k = 0; k < 20; ++k)
        quiet[3][0][k] = float(k) / 40.0f;
    auto paint = [&] {
        UI::MemoryDrawContext dc("Waveform");
        dc.Resize(UI::Point(22, 32));
        dc.Clear();
        view.Paint(dc);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        // Copies the whole buffer, row padding included, so that two paintings can be compared
        // with one ==.
        return std::vector<uint32_t>(pBits->m_pBits.get(),
                                     pBits->m_pBits.get() + size_t(pBits->m_nStride) * size_t(pBits->m_nHeight));
    };
    view.OnMonitorData(0, starts, starts, quiet);
    const std::vector<uint32_t> shown = paint();
    // The loud result has to come in between. Without it a view that ignored results while hidden
    // would still hold the quiet ones, and the last comparison would pass for the wrong reason.
    view.OnMonitorData(0, starts, starts, MakeRings(n, 20, -1.0f, 1.0f));
    const std::vector<uint32_t> loud = paint();
    // Stops here if the two results look alike, since the comparison after hiding would then prove
    // nothing.
    ASSERT_NE(loud, shown);

    // The owner is hidden, not the view itself; the view is out of sight through its parent.
    m_pOwner->Hide();
    view.OnMonitorData(0, starts, starts, quiet);
    m_pOwner->Show();
    EXPECT_EQ(paint(), shown);
    // The oldest column is 3 with value 3 / 40 = 0.075, so the pixel is 30 - 1.075 / 2 * 30 =
    // 13.875.
    EXPECT_FLOAT_EQ(view.GetColumnMax(0, 0, 0), 30.0f - (3.0f / 40.0f + 1.0f) / 2.0f * 30.0f);
}

TEST_F(MeterViewsTest, CoversShowOnlyWhenAskedForAndNotSuppressed)
{
    MakePanel();
    Controller::BoolParam* pShow = m_pFrame->GetBoolParam(String("Global"), String("Global Show Panel Inactive Overlay"));
    ASSERT_NE(pShow, nullptr);
    Controller::BoolParam* pSection = Bool("Multiband Band 1 Slot 2 Enable");
    ASSERT_NE(pSection, nullptr);
    UI::Window* pOwner = new UI::Window(m_pFrame, nullptr, String("Owner"));
    pOwner->SetRect(0, 0, 100, 100);
    UI::Window* pSibling = new UI::Window(m_pFrame, pOwner, String("Sibling"));
    UI::InactiveOverlay* pCover =
        new UI::InactiveOverlay(m_pFrame, pOwner, String("Cover"), &m_pPlugin->GetDSPSet(), nullptr, String());
    EXPECT_FALSE(pCover->IsVisible()) << "no parameter";
    Controller::SetInEditBracket<bool>(*pShow, false);
    // The section is on when the cover is bound and goes off afterwards, so it is the option alone
    // that keeps the cover hidden.
    Controller::SetInEditBracket<bool>(*pSection, true);
    pCover->SetParam(pSection);
    Controller::SetInEditBracket<bool>(*pSection, false);
    EXPECT_FALSE(pCover->IsVisible()) << "the option is off";
    Controller::SetInEditBracket<bool>(*pShow, true);
    // Called by hand after the option changes. The section changes further down need no such call:
    // the cover follows its own parameter.
    pCover->UpdateVisibility();
    EXPECT_TRUE(pCover->IsVisible());
    // Puts the sibling above the cover, so the check for the last child passes only if showing the
    // cover raises it again.
    pSibling->BringToFront(nullptr);
    Controller::SetInEditBracket<bool>(*pSection, true);
    EXPECT_FALSE(pCover->IsVisible());
    Controller::SetInEditBracket<bool>(*pSection, false);
    EXPECT_TRUE(pCover->IsVisible());
    EXPECT_EQ(pOwner->GetChild(pOwner->GetChildCount() - 1), pCover) << "on top of every sibling";
    // Suppression wins although the option is on and the section is off; lifting it brings the
    // cover back without another parameter change.
    pCover->SetSuppressed(true);
    EXPECT_FALSE(pCover->IsVisible());
    pCover->SetSuppressed(false);
    EXPECT_TRUE(pCover->IsVisible());
    // Without an image: white at alpha 63 over the window.
    pCover->SetRect(0, 0, 10, 10);
    UI::MemoryDrawContext dc("Cover");
    dc.Resize(UI::Point(10, 10));
    dc.Clear();
    pCover->Paint(dc);
    const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
    // The lowest colour byte of the pixel at (5, 5). White at alpha 63 over a cleared context
    // gives 255 * 63 / 255 = 63, with 1 allowed for rounding.
    const uint32_t u = pBits->m_pBits[5 * size_t(pBits->m_nStride) + 5] & 0xFFu;
    EXPECT_NEAR(double(u), 63.0, 1.0);
    delete pOwner;
    // A set without "Global" counts as not asked for.
    UI::InactiveOverlay bare(m_pFrame, nullptr, String("Bare"), nullptr, pSection, String());
    // The section is off at this point, so a cover with a parameter set would depend on the
    // option; the null set is what hides this one.
    EXPECT_FALSE(bare.IsVisible());
}

} // namespace
