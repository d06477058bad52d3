/*
 * These tests operate an open I/O panel through its sliders, buttons and setters, then compare the
 * resulting gain parameters, readout texts and undo step names. Each test calls Open before
 * touching the panel; parameters are checked directly after an action, while gain readout texts
 * are read after a Pump. The locked and unlocked cases follow the same pair of channel gains
 * through their shared offset. The last test works on pixels instead: it paints the panel into
 * memory and measures where glyphs and separators land.
 */
#include "product/ui/io/IOEditorSupport.h"

#include "base/ConfigFile.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/ui/io/IOLevelMeter.h"
#include "product/ui/io/IOPanelGlyphText.h"
#include "product/ui/io/IOReadoutPanel.h"
#include "product/ui/io/IOSlider.h"
#include "ui/graphics/DrawContext.h"
#include "ui/widgets/GlyphText.h"
#include "ui/widgets/OnOffButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using UI::IOPanel;

// The helpers look things up again on each call and keep no pointers, so they can be used at any
// point after Open. The sole state added here is the list of undo step names.
class IOPanelTest : public IOEditorTest::IOEditorFixture {
protected:
    // The name has to match a float parameter of the gain element exactly, because the looked-up
    // pointer is dereferenced directly.
    Controller::FloatParam& Float(const char* pName) { return *Gain().GetFloatController(pName); }
    Controller::BoolParam& Bool(const char* pName) { return *Gain().GetBoolController(pName); }
    String Readout(IOPanel::Signal c) { return Panel().GetGainReadout(c)->GetText(); }
    // Step names in the order they were emitted, so back() is the latest one.
    std::vector<std::string> m_undo;
    // Call this once per test, after Open. A second call would add a second connection and record
    // each step twice.
    void Watch()
    {
        Panel().m_sigUndoStep.connect([this](const String& s) { m_undo.push_back(s.CString()); });
    }
    // A press on the thumb, a move by dy rows and the release.
    void Drag(IOPanel::Signal c, int dy)
    {
        // The thumb's place is read once, before the press. The thumb moves with the drag, so
        // reading it again for the move or the release would shift the target. Positive dy goes
        // down and lowers the gain.
        UI::IOSlider& slider = *Panel().GetSlider(c);
        const UI::Rect thumb = slider.GetThumbRect();
        const UI::Point centre(10, (thumb.top + thumb.bottom) / 2);
        slider.LeftDown(centre, 0);
        slider.Move(UI::Point(centre.x, centre.y + dy), 0);
        slider.LeftUp(UI::Point(centre.x, centre.y + dy), 0);
    }
    // Rows of travel for a gain change on a 216-position fader.
    static int Rows(float fFrom, float fTo) { return int(std::lround((fFrom - fTo) / 30.0f * 216.0f)); }
};

// While a side is locked, the right gain is the left gain plus the offset. The test keeps an
// offset of 2 dB and checks that a drag, a recall and a direct setting carry both channels along.
TEST_F(IOPanelTest, LockedSideMovesBothChannelsAndKeepsTheOffset)
{
    Open();
    Watch();
    // With the locked gain still at 0, an offset of 2 puts the right channel at 0 + 2 = +2.0 dB.
    Float("Gain Input Locked Offset").SetValue(2.0f);
    Pump();
    EXPECT_EQ(Readout(IOPanel::kRightInput), String("+2.0"));
    // 18 rows of the 216-position fader: -2.5 dB exactly.
    Drag(IOPanel::kLeftInput, Rows(0.0f, -2.5f));
    // One row is worth 30 / 216 = 0.139 dB, so 18 rows down give 18 * 30 / 216 = 2.5 dB. The right
    // channel lands on -2.5 + 2.0 = -0.5.
    EXPECT_FLOAT_EQ(Float("Gain Input Locked").GetValue(), -2.5f);
    EXPECT_FLOAT_EQ(Float("Gain Input Left").GetValue(), -2.5f);
    EXPECT_FLOAT_EQ(Float("Gain Input Right").GetValue(), -0.5f);
    // This has to stop the test when nothing was recorded, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(m_undo.empty());
    // A locked side reports both channels in one step. Unlike the readouts, step names carry no
    // plus sign.
    EXPECT_EQ(m_undo.back(), "Input Gain: -2.5 dB / -0.5 dB");
    EXPECT_FALSE(Float("Gain Input Left").m_bEditInProgress) << "the release ends the drag's edits";

    // A Shift-click recalls the gain before the drag, and then the drag's.
    Panel().GetSlider(IOPanel::kLeftInput)->LeftDown(UI::Point(10, 5), 0x10);
    // The recall swaps the current gain with the remembered one, which is why the second
    // Shift-click returns to -2.5. It is an undo step of its own and moves the right channel too,
    // from -0.5 back to 2.0.
    EXPECT_FLOAT_EQ(Float("Gain Input Left").GetValue(), 0.0f);
    EXPECT_EQ(m_undo.back(), "Input Gain: 0.0 dB / 2.0 dB");
    Panel().GetSlider(IOPanel::kLeftInput)->LeftDown(UI::Point(10, 5), 0x10);
    EXPECT_FLOAT_EQ(Float("Gain Input Left").GetValue(), -2.5f);

    // Setting the left channel is enough: the right one follows to -3.0 + 2.0 = -1.0.
    Panel().SetGain(IOPanel::kLeftInput, -3.0f);
    EXPECT_FLOAT_EQ(Float("Gain Input Right").GetValue(), -1.0f);
    Pump();
    EXPECT_EQ(Readout(IOPanel::kLeftInput), String("-3.0"));
    EXPECT_EQ(Readout(IOPanel::kRightInput), String("-1.0"));
}

// Without the lock each channel moves alone and the offset is recomputed as right minus left. It
// is kept up to date so that it describes the present difference.
TEST_F(IOPanelTest, UnlockedSideRecordsTheDifference)
{
    Open();
    Watch();
    Bool("Output Lock").SetValue(false);
    Panel().SetGain(IOPanel::kLeftOutput, -4.0f);
    // Rows(0, 5) is -36, a drag upwards. The right channel starts at 0 because the earlier left
    // setting did not move it.
    Drag(IOPanel::kRightOutput, Rows(0.0f, 5.0f));
    EXPECT_FLOAT_EQ(Float("Gain Output Right").GetValue(), 5.0f);
    // Right minus left: 5 - (-4) = 9.
    EXPECT_FLOAT_EQ(Float("Gain Output Locked Offset").GetValue(), 9.0f);
    EXPECT_FLOAT_EQ(Float("Gain Output Left").GetValue(), -4.0f);
    // An unlocked step names the one channel that moved, in contrast to the paired text of a
    // locked side.
    EXPECT_EQ(m_undo.back(), "Right Output Gain: 5.0 dB");

    // A double click resets the one channel, keeping the other.
    Panel().GetSlider(IOPanel::kRightOutput)->LeftDblClk(UI::Point(10, 5), 0);
    EXPECT_FLOAT_EQ(Float("Gain Output Right").GetValue(), 0.0f);
    // The reset recomputes the difference as well: 0 - (-4) = 4.
    EXPECT_FLOAT_EQ(Float("Gain Output Locked Offset").GetValue(), 4.0f);
    EXPECT_FLOAT_EQ(Float("Gain Output Left").GetValue(), -4.0f);
    EXPECT_EQ(m_undo.back(), "Right Output Gain Reset");

    // Typed values are clamped by the gain, the offset from the unclamped
    // difference.
    Panel().SetGain(IOPanel::kLeftOutput, -200.0f);
    EXPECT_FLOAT_EQ(Float("Gain Output Left").GetValue(), -144.0f);
    // The locked gain follows the left channel even while the side is unlocked.
    EXPECT_FLOAT_EQ(Float("Gain Output Locked").GetValue(), -144.0f);
    // The difference, 0 - (-200) = 200, is beyond the offset's range, so the offset stops at its
    // upper limit of 30.
    EXPECT_FLOAT_EQ(Float("Gain Output Locked Offset").GetValue(), 30.0f);
    Pump();
    EXPECT_EQ(Readout(IOPanel::kLeftOutput), String("-144.0"));
    // The fader's 216 positions span 30 dB, so -144 lies below its scale. The readout above still
    // shows the full value, hence it can't be derived from the slider position.
    EXPECT_EQ(Panel().GetSlider(IOPanel::kLeftOutput)->GetPosition(), 0u) << "the thumb parks at the bottom";
}

TEST_F(IOPanelTest, LockButtonsAndProductDisplayTypes)
{
    Open();
    Watch();
    // Index 0 is the input side. Its button starts on, so the first click unlocks and the second
    // locks again.
    UI::OnOffButton& lock = *Panel().GetLockButton(0);
    EXPECT_TRUE(lock.IsOn());
    // The button toggles the lock, then the panel names the step.
    lock.m_sigClicked();
    lock.m_sigClicked();
    // The whole list is compared, so an additional step from either click would fail here too.
    EXPECT_EQ(m_undo, (std::vector<std::string>{"Input Gain Unlock", "Input Gain Lock"}));
    EXPECT_FLOAT_EQ(Float("Gain Input Left").GetValue(), 0.0f) << "no gain changes";

    // "Peak", "RMS" and "Peak+RMS" of the global setting.
    const std::pair<unsigned, int32_t> cases[] = {{0, UI::IOLevelMeter::kPeak}, {1, UI::IOLevelMeter::kRms},
                                                  {2, UI::IOLevelMeter::kPeakRms}};
    for (const auto& c : cases) {
        // One call has to reach both meters, the input's and the output's.
        Panel().OnLevelMeterDisplayTypeChanged(c.first);
        EXPECT_EQ(Panel().GetMeter(0)->GetDisplayType(), c.second);
        EXPECT_EQ(Panel().GetMeter(1)->GetDisplayType(), c.second);
    }
    // Scale marks are absent and the zoom button exists but is hidden until something asks for
    // them.
    EXPECT_TRUE(Panel().GetScaleMarks().empty());
    EXPECT_FALSE(Panel().GetZoomButton(true)->IsVisible());
}

// A stored zoom level is forced into the range 0 to 2, and the buttons are disabled at its ends.
TEST_F(IOPanelTest, ZoomStepsAndAStoredLevelOutOfRange)
{
    // This must come before Open, so that the panel finds the stored level when it is created. 7
    // is too high and becomes 2.
    m_pPlugin->GetPreferences().SetInt("IOLevelMeter.ZoomScale", 7);
    Open();
    EXPECT_EQ(Panel().GetMeter(0)->GetZoom(), 2);
    EXPECT_FALSE(Panel().GetZoomButton(true)->IsEnabled());
    // Three steps out from level 2 go 2, 1, 0, 0: the last one has no effect.
    Panel().Zoom(false);
    Panel().Zoom(false);
    Panel().Zoom(false);
    EXPECT_EQ(Panel().GetMeter(1)->GetZoom(), 0);
    EXPECT_FALSE(Panel().GetZoomButton(false)->IsEnabled());
    // The fallback of 1 differs from the expected 0, so a level that was not stored can't pass by
    // accident.
    EXPECT_EQ(m_pPlugin->GetPreferences().GetInt("IOLevelMeter.ZoomScale", 1), 0);

    // Marks every 6 dB from -60 on the linear scale at level 1.
    Panel().Zoom(true);
    Gain();
    m_pPlugin->GetDSPSet().FindElement(String("Input/Output Level"))->GetEnumController("Peak/RMS Scale Type")->SetValue(0);
    Panel().SetScaleMarksVisible(true);
    // Protects the indexing below. Marks from -60 to 0 in steps of 6 would number 60 / 6 + 1 = 11.
    ASSERT_GE(Panel().GetScaleMarks().size(), 3u);
    EXPECT_EQ(Panel().GetScaleMarks()[0]->GetText(), String("-60"));
    EXPECT_EQ(Panel().GetScaleMarks()[1]->GetText(), String("-54"));
    EXPECT_EQ(Panel().GetScaleMarks().back()->GetText(), String("0"));
}

} // namespace

namespace {

// A pixel of a white readout glyph: the tinted backgrounds and the olive
// separator stay dark in at least one channel.
bool IsGlyphPixel(uint32_t uPixel)
{
    // Red, green and blue are tested separately and alpha is ignored. The separator's brightest
    // channel is 0x6C, just under the limit of 0x70, so raising the separator colour or lowering
    // the limit would make it count as a glyph.
    return ((uPixel >> 16) & 0xFF) >= 0x70 && ((uPixel >> 8) & 0xFF) >= 0x70 && (uPixel & 0xFF) >= 0x70;
}

// The mask drops alpha and the colour must match exactly, so a blended separator would not be
// found.
bool IsSeparatorPixel(uint32_t uPixel) { return (uPixel & 0xFFFFFFu) == 0x546C38u; }

} // namespace

TEST_F(IOPanelTest, ReadoutsStandApartOnEitherSideOfTheirSeparator)
{
    Open();
    UI::IOPanel& panel = Panel();
    UI::IOReadoutPanel& readouts = *panel.GetReadoutPanel();
    // The readout panel's place within the I/O panel. The cells' rectangles are relative to it,
    // which is why area.left and area.top are added to them below.
    const UI::Rect area = readouts.GetRect();
    // The values differ in length, sign and glyph widths, so the gap is checked with narrow and
    // wide numbers.
    for (const char* pValue : {"-Inf", "-96.0", "-12.0", "+10.4", "-0.1"}) {
        SCOPED_TRACE(pValue);
        // Left and right peak and RMS readouts of both sides.
        for (unsigned uIndex : {0u, 1u, 6u, 7u, 12u, 13u, 18u, 19u})
            readouts.SetReadout(uIndex, pValue, 0);
        UI::MemoryDrawContext dc("Snapshot");
        dc.Resize(UI::Point(panel.GetWidth(), panel.GetHeight()));
        dc.Clear();
        panel.Paint(dc);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        // The stride counts pixels here, since m_pBits is indexed by pixel and not by byte.
        auto pixel = [&](int x, int y) { return pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)]; };

        std::vector<int> vSeparators;
        // Rectangles include their right and bottom edges, hence the <= comparisons. The break
        // records a column once however many separator pixels it has.
        for (int x = area.left; x <= area.right; ++x) {
            for (int y = area.top; y <= area.bottom; ++y) {
                if (IsSeparatorPixel(pixel(x, y))) {
                    vSeparators.push_back(x);
                    break;
                }
            }
        }
        // Two columns in total means one separator per side, one pixel wide. They are found from
        // left to right, so index 0 is the first side.
        ASSERT_EQ(vSeparators.size(), 2u);
        for (unsigned uSide = 0; uSide < 2; ++uSide) {
            for (unsigned uRow = 0; uRow < 2; ++uRow) {
                // Rows are 12 indices apart and sides 6. Row 1 of side 1 starts at 12 + 6 = 18,
                // with its right cell at 19, matching the readouts filled above.
                const unsigned uLeft = 12 * uRow + 6 * uSide;
                const UI::Rect left = readouts.GetReadout(uLeft)->GetRect();
                const UI::Rect right = readouts.GetReadout(uLeft + 1)->GetRect();
                const int nSeparator = vSeparators[uSide];
                EXPECT_LT(area.left + left.right, nSeparator) << "the left cell ends before the separator";
                EXPECT_GT(area.left + right.left, nSeparator) << "the right cell starts after it";
                // Every glyph pixel of the row lies in one of the two cells,
                // none in the separator's column, and background parts them.
                int nLeftEnd = -1, nRightStart = 1 << 20;
                // The scan covers both cells and the space between them, so a glyph that spills
                // out of its cell is seen as well.
                for (int y = area.top + left.top; y <= area.top + left.bottom; ++y) {
                    for (int x = area.left + left.left; x <= area.left + right.right; ++x) {
                        if (!IsGlyphPixel(pixel(x, y)))
                            continue;
                        ASSERT_NE(x, nSeparator) << "a glyph on the separator at row " << y;
                        if (x < nSeparator) {
                            ASSERT_TRUE(x >= area.left + left.left && x <= area.left + left.right)
                                << "outside the left cell at " << x;
                            nLeftEnd = std::max(nLeftEnd, x);
                        } else {
                            ASSERT_TRUE(x >= area.left + right.left && x <= area.left + right.right)
                                << "outside the right cell at " << x;
                            nRightStart = std::min(nRightStart, x);
                        }
                    }
                }
                // If either number were missing, its start value of -1 or 1 << 20 would make the
                // gap below look huge and pass.
                ASSERT_GE(nLeftEnd, 0) << "the left number shows";
                ASSERT_LT(nRightStart, 1 << 20) << "the right number shows";
                // Counts the columns strictly between the numbers: ends at 40 and 43 leave 2. The
                // separator's own column is included in the count.
                EXPECT_GE(nRightStart - nLeftEnd - 1, 2) << "background between the numbers";
            }
        }
    }
}
