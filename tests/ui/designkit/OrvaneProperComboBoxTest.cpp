/*
 * Drives a combo box through direct mouse calls and popup choices, and checks how its selection,
 * its parameter and its popup stay in step. The box lives in a headless editor because its popup
 * opens a host window of its own. A bound box takes its items from the parameter's value names and
 * writes a choice back as an edit, while an unbound one keeps the selection to itself. Further
 * tests cover the mini buttons, the widths that fit the items and the look of a disabled box.
 */
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperComboBoxPopup.h"

#include "DesignKitTestSupport.h"
#include "HeadlessEditorSupport.h"
#include "params/EnumParamMemory.h"
#include "ui/core/Text.h"
#include "ui/graphics/Font.h"

#include <vector>

namespace {

using DesignKitTest::ColorNear;
using DesignKitTest::PixelAt;
using UI::OrvaneProperComboBox;
using UI::Point;

// Counts the edits the host would see.
class CountingEnum : public Controller::EnumParamMemory {
public:
    CountingEnum(unsigned uDefault, const value_range<unsigned>& range, const std::vector<String>& vNames)
        : EnumParamMemory(uDefault, range, vNames)
    {
    }
    // The two edit calls are only counted and not passed on to the base class.
    void BeginEdit() override { ++m_nBegins; }
    void EndEdit() override { ++m_nEnds; }
    // Counts the write and then passes it on, so the parameter still holds the new value. Writes
    // that repeat the current value count too.
    void SetValue(const unsigned int& uValue) override
    {
        ++m_nSets;
        EnumParamMemory::SetValue(uValue);
    }
    int m_nBegins = 0, m_nEnds = 0, m_nSets = 0;
};

class OrvaneProperComboBoxTest : public DesignKitTest::HeadlessEditorFixture {
protected:
    // The values start at 2 while the items start at 0, so an item's index is its value less 2.
    // The default of 3 is item 1, "Three".
    OrvaneProperComboBoxTest() : m_param(3, value_range<unsigned>(2, 5), {"Two", "Three", "Four", "Five"}) {}
    // Needed before a box is made, since it creates the frame and root window that Make passes on.
    void SetUp() override { OpenEditor(); }
    OrvaneProperComboBox* Make(Controller::EnumParam* pParam, const char* pLabel = "")
    {
        auto* pBox = new OrvaneProperComboBox(m_pFrame, m_pRoot, "Bands ComboBox", pLabel, pParam);
        // At 120 x 20 and x = 60, this is the size and place behind the button rectangles, the
        // label position and the popup row worked out in the tests.
        pBox->SetRect(60, 30, 120, 20);
        return pBox;
    }
    CountingEnum m_param;
};

TEST_F(OrvaneProperComboBoxTest, BoundItsItemsAreTheValueNamesAndAChoiceSetsTheParameter)
{
    OrvaneProperComboBox* pBox = Make(&m_param);
    EXPECT_EQ(pBox->GetItemTexts(), (std::vector<String>{"Two", "Three", "Four", "Five"}));
    EXPECT_EQ(pBox->GetSelection(), checked_value<unsigned>(1u));
    m_param.SetValue(4);
    EXPECT_EQ(pBox->GetSelection(), checked_value<unsigned>(2u));
    EXPECT_EQ(m_param.m_nBegins, 0) << "a change from elsewhere makes no edit";

    std::vector<String> vStatus;
    pBox->m_sigStatusText.connect([&vStatus](const String& text) { vStatus.push_back(text); });
    pBox->m_statusPrefix = "Bands";
    // The change to 4 above was counted as well, so the counter is cleared before the choice.
    m_param.m_nSets = 0;
    pBox->OnPopupItemChosen(0);
    // Item 0 stands for the lowest value of the range, 2.
    EXPECT_EQ(m_param.GetValue(), 2u);
    EXPECT_EQ(pBox->GetSelection(), checked_value<unsigned>(0u));
    // An edit left open would show here as a begin without its end.
    EXPECT_EQ(m_param.m_nBegins, m_param.m_nEnds);
    EXPECT_EQ(m_param.m_nSets, 2) << "the choice, then the selection signal's second write";
    EXPECT_EQ(vStatus, std::vector<String>{"Bands: Two"});

    // Unbound, the items stay and a choice is only local.
    pBox->SetParam(nullptr);
    EXPECT_FALSE(pBox->IsBound());
    EXPECT_EQ(pBox->GetItemCount(), 4u);
    pBox->OnPopupItemChosen(3);
    EXPECT_EQ(pBox->GetSelection(), checked_value<unsigned>(3u));
    // Item 3 would have been value 5, so a 2 here shows that the choice no longer reaches the
    // parameter.
    EXPECT_EQ(m_param.GetValue(), 2u);
}

TEST_F(OrvaneProperComboBoxTest, AnEmptyBoxIgnoresPresses)
{
    OrvaneProperComboBox* pBox = Make(nullptr);
    // The press is reported as handled although there is nothing to show. No popup opens, and the
    // box must not keep the mouse captured.
    EXPECT_TRUE(pBox->LeftDown(Point(10, 10), 0x02));
    EXPECT_FALSE(pBox->GetPopup()->IsOpen());
    EXPECT_NE(m_pFrame->GetCaptureWindow(), pBox);
}

TEST_F(OrvaneProperComboBoxTest, MiniButtonsStepAndStopAtTheEnds)
{
    // Up on w = 120: hit {94, 105, 0, 9}; down {94, 105, 11, 19}.
    struct Case {
        // Up normally moves to the next index and down to the previous one, and the reversed flag
        // swaps them. From 1 of 4 items, up gives 2 and down gives 0. At the ends the selection
        // stays where it is and does not wrap: up from 3 stays 3, down from 0 stays 0.
        bool bReversed;
        unsigned uStart;
        Point press;
        unsigned uExpected;
    } const cases[] = {
        {false, 3, Point(100, 4), 3}, {true, 3, Point(100, 4), 2}, {false, 1, Point(100, 4), 2},
        {false, 1, Point(100, 15), 0}, {true, 0, Point(100, 15), 1}, {false, 0, Point(100, 15), 0},
    };
    OrvaneProperComboBox* pBox = Make(nullptr);
    pBox->SetItems({"A", "B", "C", "D"});
    // The drawn arrows are 12 x 7 and smaller than the areas that take the press, so a click just
    // above or below an arrow still counts.
    EXPECT_EQ(pBox->GetMiniUpRect(), UI::Rect(94, 105, 2, 8));
    EXPECT_EQ(pBox->GetMiniDownRect(), UI::Rect(94, 105, 11, 17));
    EXPECT_EQ(pBox->GetMainButtonRect(), UI::Rect(109, 118, 1, 16));
    int nChoices = 0;
    pBox->m_sigChanged.connect([&nChoices]() { ++nChoices; });
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bReversed << " " << c.uStart << " " << c.press.y);
        pBox->SetPressedState(true, c.bReversed);
        pBox->SetSelection(checked_value<unsigned>(c.uStart));
        // Cleared after the starting selection is set, so that only the click is counted.
        nChoices = 0;
        EXPECT_TRUE(pBox->LeftDown(c.press, 0x02));
        EXPECT_FALSE(pBox->GetPopup()->IsOpen());
        EXPECT_TRUE(pBox->LeftUp(c.press, 0));
        EXPECT_EQ(pBox->GetSelection(), checked_value<unsigned>(c.uExpected));
        EXPECT_EQ(nChoices, 1) << "a user choice, also at the end";
        // The release has to give up the mouse, or later presses would still go to this box.
        EXPECT_EQ(m_pFrame->GetCaptureWindow(), nullptr);
    }
}

TEST_F(OrvaneProperComboBoxTest, WidthsForTheItems)
{
    OrvaneProperComboBox* pBox = Make(nullptr);
    // 100 is the width used when there is no text to measure: with no items at all, and below with
    // items but none selected.
    EXPECT_EQ(pBox->GetWidthForSelectedItem(), 100);
    EXPECT_EQ(pBox->GetWidthForLongestItem(), 100);
    pBox->SetItems({"Low", "Bandpass"});
    EXPECT_EQ(pBox->GetWidthForSelectedItem(), 100) << "no selection";
    pBox->SetSelection(checked_value<unsigned>(0u));
    UI::Font* pFont = m_canvas.GetFont(checked_value<unsigned>(), false);
    ASSERT_NE(pFont, nullptr);
    // The text gets 26 pixels on top of its own width for the margins and the main button.
    EXPECT_EQ(pBox->GetWidthForSelectedItem(), pFont->GetStringWidth("Low") + 26);
    EXPECT_EQ(pBox->GetWidthForLongestItem(), pFont->GetStringWidth("Bandpass") + 26);
    pBox->SetPressedState(true, false);
    // The mini buttons add their 12 pixels, 26 + 12 = 38, and the button area then ends at 93,
    // just before they start at 94.
    EXPECT_EQ(pBox->GetWidthForSelectedItem(), pFont->GetStringWidth("Low") + 38);
    EXPECT_EQ(pBox->GetButtonRect(), UI::Rect(0, 93, 0, 19));
}

TEST_F(OrvaneProperComboBoxTest, DisabledItHidesItsTextAndDimsWithItsLabel)
{
    // White text on a black fill lets the brightest pixel stand for the text.
    m_canvas.SetPaletteColor("ComboBoxTextColor", 0xFFFFFFFFu);
    m_canvas.SetPaletteColor("ComboBoxFillColor", 0xFF000000u);
    OrvaneProperComboBox* pBox = Make(&m_param, "Bands");
    ASSERT_NE(pBox->GetLabel(), nullptr);
    // The box starts at 60, so a label that ends at 46 leaves the 13 columns from 47 to 59 free.
    EXPECT_EQ(pBox->GetLabel()->GetRect().right, 60 - 13 - 1) << "13 pixels apart";
    // Paints the box alone and scans only its inside, from 2 to 89 across and 2 to 17 down, which
    // leaves out the border and the arrows on the right.
    auto brightest = [&]() {
        UI::MemoryDrawContext dc("Box");
        dc.Resize(Point(pBox->GetWidth(), pBox->GetHeight()));
        pBox->Paint(dc);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        unsigned uMax = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 90; ++x)
                uMax = std::max(uMax, unsigned(DesignKitTest::Red(PixelAt(*pBits, x, y))));
        return uMax;
    };
    // Well below 255, because smoothed glyph edges may not reach full white.
    EXPECT_GT(brightest(), 150u);
    pBox->SetEnabled(false);
    EXPECT_EQ(brightest(), 0u);
    // The label is a window of its own, so it has to take over the dimmed opacity along with the
    // box.
    EXPECT_EQ(pBox->GetOpacity(), 135);
    EXPECT_EQ(pBox->GetLabel()->GetOpacity(), 135);
    pBox->SetEnabled(true);
    EXPECT_EQ(pBox->GetOpacity(), 255);
}

TEST_F(OrvaneProperComboBoxTest, AReleaseOverARowOfTheOpenPopupChoosesIt)
{
    OrvaneProperComboBox* pBox = Make(&m_param);
    ASSERT_NE(dynamic_cast<UI::OrvaneProperComboBoxPopup*>(pBox->GetPopup()), nullptr)
        << "its own popup without a creator";
    // The press opens the popup and the release further down makes the choice, as in one drag from
    // the box onto a row.
    EXPECT_TRUE(pBox->LeftDown(Point(10, 10), 0x02));
    ASSERT_TRUE(pBox->GetPopup()->IsOpen());
    // Row 2 of the popup, whose top row lies on the box's bottom row.
    EXPECT_TRUE(pBox->LeftUp(Point(10, 19 + 2 * 23 + 5), 0));
    // The release point is given in the box's coordinates. With rows 23 high from y = 19 on, y =
    // 70 lies 51 pixels down, which is row 2, and 2 + 2 gives the value 4.
    EXPECT_EQ(m_param.GetValue(), 4u);
    EXPECT_FALSE(pBox->GetPopup()->IsOpen());
}

} // namespace
