/*
 * These tests exercise the I/O strip's slider, readout panel and glyph text one at a time on a
 * headless frame, without the panel that normally holds them. Mouse and wheel events are sent
 * straight to the widgets, and results are read from positions, return values and recorded
 * signals. The drawing checks paint a widget into memory and look at single pixels or lit columns.
 * Images have to be generated before a widget loads them, which the base fixture's SetUp takes
 * care of.
 */
#include "product/ui/io/IOPanelGlyphText.h"
#include "product/ui/io/IOReadoutPanel.h"
#include "product/ui/io/IOSlider.h"

#include "product/ui/io/IOTestSupport.h"

#include <gtest/gtest.h>

namespace {

using UI::Point;

class IOWidgetsTest : public IOTest::IOFixture {
protected:
    // The panel's fader: 237 rows with the 21-row thumb.
    UI::IOSlider& MakeSlider(int nHeight = 237)
    {
        m_pSlider = std::make_unique<UI::IOSlider>(&GetFrame(), nullptr, "Left Input Gain Slider", 1);
        m_pSlider->SetRect(0, 0, 1, nHeight);
        // The image supplies the thumb, so it decides the travel: 237 - 21 = 216 positions. The
        // slider starts one pixel wide and grows to the thumb's width here.
        m_pSlider->SetImage("UI/png/Hardware_IOSlider.png");
        return *m_pSlider;
    }
    // The slider has to go before the base class drops the generated images, and before the frame
    // it was created on.
    void TearDown() override
    {
        m_pSlider.reset();
        IOTest::IOFixture::TearDown();
    }
    std::unique_ptr<UI::IOSlider> m_pSlider;
};

// Position 0 is at the bottom, so the thumb's top equals maximum minus position. The test follows
// that relation through presses, drags and a resize.
TEST_F(IOWidgetsTest, SliderTravelsOnePositionPerPixelOfThumbTravel)
{
    UI::IOSlider& slider = MakeSlider();
    EXPECT_EQ(slider.GetWidth(), 21) << "widened to the thumb";
    EXPECT_EQ(slider.GetMaximum(), 216u);
    EXPECT_EQ(slider.GetThumbRect().top, 216);
    // The bottom edge is inclusive: 216 + 21 - 1 = 236.
    EXPECT_EQ(slider.GetThumbRect().bottom, 236);
    slider.SetPosition(216);
    EXPECT_EQ(slider.GetThumbRect().top, 0);
    slider.SetPosition(0);

    // A press away from the thumb puts its centre under the pointer.
    std::vector<uint32_t> user;
    slider.m_sigUserPositionChanged.connect([&](uint32_t u) { user.push_back(u); });
    EXPECT_TRUE(slider.LeftDown(Point(10, 100), 0));
    // The thumb's centre is 10 rows below its top, so a press at 100 puts the top at 90 and the
    // position at 216 - 90 = 126. Moving up 10 rows adds 10.
    EXPECT_EQ(slider.GetPosition(), 126u);
    // Drags keep the grab offset; the release ends the gesture.
    slider.Move(Point(10, 90), 0x20);
    EXPECT_EQ(slider.GetPosition(), 136u) << "Command drags move as plain ones";
    slider.LeftUp(Point(10, 90), 0);
    // Two entries: the release at the same point adds no further change.
    EXPECT_EQ(user, (std::vector<uint32_t>{126, 136}));

    // A smaller slider rescales the position.
    slider.SetPosition(100);
    slider.SetRect(0, 0, 21, 129);
    EXPECT_EQ(slider.GetMaximum(), 108u);
    // The maximum is now 129 - 21 = 108, and 100 * 108 / 216 = 50.
    EXPECT_EQ(slider.GetPosition(), 50u);
}

// With 0x20 a wheel notch counts a tenth of a position, and the tenths are collected until they
// make a whole one. With 0x10 the step is coarse.
TEST_F(IOWidgetsTest, SliderWheelStepsFineAndCoarse)
{
    UI::IOSlider& slider = MakeSlider();
    int nUser = 0, nFinished = 0;
    slider.m_sigUserPositionChanged.connect([&](uint32_t) { ++nUser; });
    slider.m_sigReleased.connect([&] { ++nFinished; });
    for (int i = 0; i < 9; ++i)
        slider.Wheel(Point(5, 5), 120, 0x20);
    // Nine tenths are not yet a position.
    EXPECT_EQ(slider.GetPosition(), 0u);
    // A plain step drops the collected fraction.
    slider.Wheel(Point(5, 5), 120, 0);
    EXPECT_EQ(slider.GetPosition(), 1u);
    for (int i = 0; i < 9; ++i)
        slider.Wheel(Point(5, 5), 120, 0x20);
    // Had the plain step kept the earlier 0.9, the first of these nine would already have moved
    // the slider to 2. It takes the tenth one.
    EXPECT_EQ(slider.GetPosition(), 1u);
    slider.Wheel(Point(5, 5), 120, 0x20);
    EXPECT_EQ(slider.GetPosition(), 2u);

    slider.SetPosition(210);
    // Cleared after SetPosition, so the counts below belong to the wheel alone.
    nUser = nFinished = 0;
    EXPECT_TRUE(slider.Wheel(Point(5, 5), 120, 0x10));
    // The coarse step is cut off at the maximum. It still counts as one change and one finished
    // gesture.
    EXPECT_EQ(slider.GetPosition(), 216u);
    EXPECT_EQ(nUser, 1);
    EXPECT_EQ(nFinished, 1);
    // At the end a step emits nothing.
    slider.Wheel(Point(5, 5), 120, 0);
    EXPECT_EQ(nUser, 1);
}

// Presses with modifiers and double clicks become requests instead of drags. Each request records
// a letter, so the final comparison checks both the choice and the order.
TEST_F(IOWidgetsTest, SliderResetAndRecallRequests)
{
    UI::IOSlider& slider = MakeSlider();
    std::vector<char> events;
    slider.m_sigReset.connect([&] { events.push_back('r'); });
    slider.m_sigRecall.connect([&] { events.push_back('c'); });
    slider.m_sigResetRequested.connect([&] { events.push_back('o'); });
    slider.m_sigPressed.connect([&] { events.push_back('p'); });
    // The recall is emitted although the press returns false.
    EXPECT_FALSE(slider.LeftDown(Point(10, 220), 0x10)) << "Shift-click goes on to the parent";
    EXPECT_TRUE(slider.LeftDblClk(Point(10, 220), 0x10));
    EXPECT_TRUE(slider.LeftDblClk(Point(10, 220), 0));
    // A press with 0x02 asks for the same reset as a plain double click.
    EXPECT_TRUE(slider.LeftDown(Point(10, 220), 0x02));
    // The Option key is read from the platform and not from the event's flags, so it is set here.
    // It leads to a different signal than the 0x02 press.
    m_altPlatform.m_bAlt = true;
    EXPECT_TRUE(slider.LeftDown(Point(10, 220), 0));
    EXPECT_FALSE(slider.LeftDown(Point(10, 220), 0x10)) << "Shift is tested first";
    // No 'p' appears: none of these clicks begins a normal press, and the position stays at 0.
    EXPECT_EQ(events, (std::vector<char>{'c', 'c', 'r', 'r', 'o', 'c'}));
    EXPECT_EQ(slider.GetPosition(), 0u);
}

TEST_F(IOWidgetsTest, ReadoutPanelTipsBackgroundsAndClicks)
{
    UI::IOReadoutPanel panel(&GetFrame(), nullptr, "I/O Readout Panel", 0, true);
    panel.SetRect(0, 0, 134, 32);
    // A glyph text keeps its height unless sized as a whole.
    panel.GetReadout(0)->SetSize(20, 8);
    panel.GetReadout(7)->SetSize(20, 8);
    // Readout 7 now covers columns 40 to 59 and readout 0 columns 0 to 19, so the samples at x =
    // 45 and x = 5 fall into one each.
    panel.GetReadout(7)->SetRect(40, 0, 20, 8);
    panel.SetToolTips(false, false);
    EXPECT_EQ(panel.GetReadout(0)->GetToolTip(), String("Peak Input: L"));
    EXPECT_EQ(panel.GetReadout(3)->GetToolTip(), String("Peak Input: R"));
    EXPECT_EQ(panel.GetReadout(18)->GetToolTip(), String("RMS Output: L"));
    EXPECT_EQ(panel.GetReadout(24)->GetToolTip(), String());
    panel.SetToolTips(true, true);
    // Readout 0 loses the tip it had in the other mode, so switching has to clear old tips as well
    // as set new ones.
    EXPECT_EQ(panel.GetReadout(0)->GetToolTip(), String());
    EXPECT_EQ(panel.GetReadout(25)->GetToolTip(), String("Output loudness [LUFS]"));
    EXPECT_EQ(panel.GetReadout(27)->GetToolTip(), String("Output loudness range [LU]"));

    // Only a readout that shows something gets its tinted background.
    EXPECT_EQ(PixelAt(*Snapshot(panel), 45, 4), 0u);
    panel.SetReadout(7, "-3.0", 2);
    // The stored colour is multiplied by alpha: red 247 * 32 / 255 is about 31 and blue 32 * 32 /
    // 255 about 4. The tolerance of 2 leaves room for rounding.
    const uint32_t uTint = PixelAt(*Snapshot(panel), 45, 4);
    // 0xF71F20 at alpha 32 of 255 over nothing.
    EXPECT_NEAR(double((uTint >> 16) & 0xFF), 0xF7 * 32 / 255.0, 2.0);
    EXPECT_NEAR(double(uTint & 0xFF), 0x20 * 32 / 255.0, 2.0);
    EXPECT_EQ(PixelAt(*Snapshot(panel), 5, 4), 0u);

    std::vector<unsigned> sides;
    int nRight = 0;
    panel.m_sigClicked.connect([&](unsigned u) { sides.push_back(u); });
    panel.m_sigRightClicked.connect([&] { ++nRight; });
    // Clicks report the side, not the readout: 7 belongs to side 1. A double click reports again,
    // and a click on the panel over readout 0 gives side 0.
    panel.GetReadout(7)->LeftDown(Point(1, 1), 0);
    panel.GetReadout(7)->LeftDblClk(Point(1, 1), 0);
    EXPECT_TRUE(panel.LeftDown(Point(5, 4), 0));
    // No readout lies under this point, so a left click is refused and adds no side, while a right
    // click is accepted there.
    EXPECT_FALSE(panel.LeftDown(Point(100, 20), 0));
    EXPECT_TRUE(panel.RightDown(Point(100, 20), 0));
    EXPECT_EQ(sides, (std::vector<unsigned>{1, 1, 0}));
    EXPECT_EQ(nRight, 1);
}

// The lit columns of a glyph text's picture.
std::pair<int, int> LitColumns(const UI::DIBits& bits)
{
    // Both ends are inclusive and any alpha above zero counts as lit. An unlit picture returns -1
    // for both, which the callers' last - first + 1 would turn into a width of 1.
    int nFirst = -1, nLast = -1;
    for (int x = 0; x < bits.m_nWidth; ++x)
        for (int y = 0; y < bits.m_nHeight; ++y)
            if (bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)] >> 24) {
                if (nFirst < 0)
                    nFirst = x;
                nLast = x;
            }
    return {nFirst, nLast};
}

// Glyphs are cut from one strip per size, so a wrong cut shows up as a wrong height, width or
// position of the drawn text.
TEST_F(IOWidgetsTest, GlyphTextCutsItsStripAtTheColumns)
{
    struct Case {
        unsigned uSize;
        const char* pStrip;
        int nHeight;
    };
    for (const Case& c : {Case{0, "UI/png/IOPanelGlyphsSmallest.png", 6}, Case{1, "UI/png/IOPanelGlyphsSmall.png", 8},
                          Case{5, "UI/png/IOPanelGlyphs.png", 9}}) {
        EXPECT_EQ(String(UI::IOPanelGlyphText::StripName(c.uSize)), String(c.pStrip));
        UI::IOPanelGlyphText text(&GetFrame(), nullptr, "Scale Mark 0", {0xFFFFFFFFu}, 0, c.uSize);
        EXPECT_EQ(text.GetHeight(), c.nHeight) << c.uSize;
        // Rectangles include their last row, so a glyph of height 8 ends at row 7.
        EXPECT_EQ(text.GetGlyphRects()[7].bottom, c.nHeight - 1);
    }
    // "-12" in the small strip: 4 + 4 + 5 columns, centred in 40.
    UI::IOPanelGlyphText mark(&GetFrame(), nullptr, "Scale Mark 1", {0xFFFFFFFFu}, 0, 1);
    mark.SetWidth(40);
    mark.SetText("-12");
    std::pair<int, int> lit = LitColumns(*Snapshot(mark));
    // The minus lights its first column and the 2 its last, so the lit width equals the full 13
    // columns here.
    EXPECT_EQ(lit.second - lit.first + 1, 13);
    EXPECT_NEAR(lit.first, (40 - 13) / 2, 1);
    // Letters outside the glyph set take no room: "1" lights only its
    // right column, so 9 columns of glyphs show 6 lit ones.
    mark.SetText("12 dB");
    lit = LitColumns(*Snapshot(mark));
    EXPECT_EQ(lit.second - lit.first + 1, 6);
    // "12" takes 4 + 5 = 9 columns and starts at (40 - 9) / 2 = 15. The 1 leaves three columns
    // dark, which moves the first lit one to 18.
    EXPECT_NEAR(lit.first, (40 - 9) / 2 + 3, 1);
    mark.SetText("-Inf");
    EXPECT_EQ(LitColumns(*Snapshot(mark)).second - LitColumns(*Snapshot(mark)).first + 1, 4 + 2 + 5 + 4);
}

} // namespace
