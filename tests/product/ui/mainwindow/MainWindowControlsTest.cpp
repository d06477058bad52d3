// The main window's mix arithmetic, its copy and paste through the private
// clipboard format, the place of its pop-up menus and the host test.
#include "base/Clipboard.h"
#include "product/ui/mainwindow/MainWindowControls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace UI::MainWindowControls;
using UI::kSliderValueFormat;

// Checks the window's helper functions with tables of inputs and expected results, the limits
// among them. The mix, menu and name tests need no window. The clipboard test writes to a shared
// clipboard and reads it back, so each of its cases first replaces what the one before left there.
TEST(MainWindowControlsTest, MixValuesAndThumbPositions)
{
    // The position is the percentage of the maximum, as a whole number: 33.4 of 120 is 40.08 and
    // gives 40. A maximum of 0 gives position 0 for any value here.
    const struct {
        float fValue;
        unsigned uMaximum;
        unsigned uPosition;
    } toPosition[] = {
        {50.0f, 120, 60}, {33.4f, 120, 40}, {0.0f, 120, 0}, {100.0f, 120, 120},
        // Outside the fixed bounds the thumb stays at an end.
        {-20.0f, 120, 0}, {250.0f, 120, 120}, {50.0f, 0, 0},
    };
    for (const auto& c : toPosition)
        EXPECT_EQ(MixPositionForValue(c.fValue, c.uMaximum), c.uPosition) << c.fValue << " of " << c.uMaximum;
    // The way back: 45 of 120 is 37.5, a position beyond the maximum gives 100, and a maximum of 0
    // gives 0 instead of a division by zero.
    const struct {
        unsigned uPosition;
        unsigned uMaximum;
        float fValue;
    } toValue[] = {{45, 120, 37.5f}, {0, 120, 0.0f}, {120, 120, 100.0f}, {500, 120, 100.0f}, {7, 0, 0.0f}};
    for (const auto& c : toValue)
        EXPECT_FLOAT_EQ(MixValueForPosition(c.uPosition, c.uMaximum), c.fValue) << c.uPosition << " of " << c.uMaximum;
}

TEST(MainWindowControlsTest, CopyPutsTheFloatAndItsTextAndPasteReadsTheFloatFirst)
{
    UI::CopyFloatValue(nullptr, kSliderValueFormat, 42.5f);
    EXPECT_EQ(Util::Clipboard::GetText(nullptr, 100), String("42.50000"));
    std::vector<uint8_t> vBytes;
    Util::Clipboard::GetData(nullptr, kSliderValueFormat, vBytes, 100);
    // Stops the test unless there are exactly the four bytes that the memcpy reads.
    ASSERT_EQ(vBytes.size(), 4u);
    float fCopied = 0.0f;
    std::memcpy(&fCopied, vBytes.data(), 4);
    EXPECT_EQ(fCopied, 42.5f);
    EXPECT_EQ(UI::ReadPastedFloatValue(nullptr, kSliderValueFormat), checked_value<float>(42.5f));

    // Data beats text; short or oversized data gives nothing, not the text.
    const float fData = 12.25f;
    std::vector<uint8_t> vFloat(4);
    std::memcpy(vFloat.data(), &fData, 4);
    const struct {
        std::vector<uint8_t> vData;
        const char* pText;
        checked_value<float> expected;
    } cases[] = {
        {vFloat, "75", checked_value<float>(12.25f)},
        {{1, 2, 3}, "75", checked_value<float>()},
        {std::vector<uint8_t>(10001, 0), "75", checked_value<float>()},
        {{}, "75", checked_value<float>(75.0f)},
        {{}, "loud", checked_value<float>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pText);
        SCOPED_TRACE(c.vData.size());
        // An empty vector stands for no private data at all: no format is passed, and only then is
        // the text read.
        Util::Clipboard::Put(nullptr, c.vData.empty() ? checked_value<unsigned>() : checked_value<unsigned>(kSliderValueFormat),
                             c.vData, String(c.pText));
        EXPECT_EQ(UI::ReadPastedFloatValue(nullptr, kSliderValueFormat), c.expected);
    }
}

TEST(MainWindowControlsTest, MenusStayInsideTheEditor)
{
    const struct {
        // A menu of 120 in an editor of 977 can start at 857 at most. Asked for at 900 it moves
        // left to 857, and the opening point becomes 900 - 857 = 43, still under the requested x.
        // At 857 it just fits and stays.
        int x, nMenu, nEditor;
        int nLeft, nOpeningX;
    } cases[] = {{900, 120, 977, 857, 43}, {100, 120, 977, 100, 0}, {857, 120, 977, 857, 0}, {856, 120, 977, 856, 0}};
    for (const auto& c : cases) {
        const MenuPlacement placement = PlaceMenu(c.x, c.nMenu, c.nEditor);
        EXPECT_EQ(placement.m_nLeft, c.nLeft) << c.x;
        EXPECT_EQ(placement.m_openingPoint.x, c.nOpeningX) << c.x;
        EXPECT_EQ(placement.m_openingPoint.y, 0) << c.x;
    }
}

TEST(MainWindowControlsTest, TheHostTestFindsReaperInAnyCase)
{
    // The name may have something before or after the match, but a name one letter short, or an
    // empty one, does not count.
    const struct {
        const char* pName;
        bool bReaper;
    } cases[] = {{"REAPER", true}, {"Reaper64", true}, {"reaper.exe", true}, {"scrall-host", false},
                 {"reape", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsReaperProcessName(String(c.pName)), c.bReaper) << c.pName;
}

} // namespace
