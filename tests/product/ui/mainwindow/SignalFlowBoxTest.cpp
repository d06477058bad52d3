// The module boxes of the signal-flow graph, painted over black and compared
// pixel by pixel with a map built from the boxes' geometry: outline, lines,
// and the arrow heads' triangles (whose slanted edges may fall either way).
#include "ui/widgets/ButtonTestSupport.h"

#include "product/ui/mainwindow/MidSideBox.h"
#include "product/ui/mainwindow/MultiBandBox.h"
#include "ui/core/Palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// In a map kMaybe accepts any pixel except one classed as outline; as a result of Classify it
// means a red between the bands, which satisfies no other expectation.
enum class Kind { kNone, kOutline, kLine, kMaybe };

// One horizontal band of the box. The centre must lie at least two rows inside the box when bArrow
// is set, because ExpectedMap writes five rows without a bounds check.
struct Lane {
    int nCentre;
    bool bLine;
    bool bArrow;
};

// A vertical line in column x, with both end rows included. Neighbouring pieces may share a row,
// as 12 to 36 and 36 to 60 do.
struct Bus {
    int x;
    int nFrom;
    int nTo;
};

// What each pixel of a W x H box must show.
std::vector<Kind> ExpectedMap(int nWidth, int nHeight, const std::vector<Lane>& lanes, const std::vector<Bus>& buses)
{
    // Row by row, starting empty. Later writes replace earlier ones, so the order outline, arrow,
    // line, bus decides what a shared pixel must show.
    std::vector<Kind> map(size_t(nWidth) * size_t(nHeight), Kind::kNone);
    auto at = [&](int x, int y) -> Kind& { return map[size_t(y) * size_t(nWidth) + size_t(x)]; };
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            if (x == 0 || y == 0 || x == nWidth - 1 || y == nHeight - 1)
                at(x, y) = Kind::kOutline;
    const int cx = nWidth / 2;
    for (const Lane& lane : lanes) {
        // For width 24 and centre 12 the arrow covers columns 9 to 15 and rows 10 to 14. The whole
        // block is first left open, then the pixels that do not depend on slanted edges are
        // pinned: the straight back and the tip.
        if (lane.bArrow) {
            for (int y = lane.nCentre - 2; y <= lane.nCentre + 2; ++y)
                for (int x = cx - 3; x <= cx + 3; ++x)
                    at(x, y) = Kind::kMaybe;
            for (int y = lane.nCentre - 2; y <= lane.nCentre + 2; ++y)
                at(cx - 3, y) = Kind::kLine;
            at(cx + 3, lane.nCentre) = Kind::kLine;
        }
        // Set after the arrow, so the centre row is a definite line right through the open block,
        // and the line also replaces the outline at both side edges.
        if (lane.bLine)
            for (int x = 0; x < nWidth; ++x)
                at(x, lane.nCentre) = Kind::kLine;
    }
    // Buses run in the outermost columns, so they must come last to replace the outline there.
    for (const Bus& bus : buses)
        for (int y = bus.nFrom; y <= bus.nTo; ++y)
            at(bus.x, y) = Kind::kLine;
    return map;
}

// White over black: the outline's alpha 55 gives about 55, a line's 205 at
// least 205; nothing stays 0.
Kind Classify(uint32_t uPixel)
{
    // Red alone is enough while the primary colour is white, since all three channels are then
    // equal over black.
    const int nRed = int((uPixel >> 16) & 0xFF);
    if (nRed <= 1)
        return Kind::kNone;
    if (nRed >= 50 && nRed <= 60)
        return Kind::kOutline;
    if (nRed >= 200)
        return Kind::kLine;
    // Reds of 2 to 49, 61 to 199 land here, such as the partly covered pixels of a slanted edge.
    return Kind::kMaybe;
}

class SignalFlowBoxTest : public ButtonTest::WidgetTest {
protected:
    SignalFlowBoxTest()
    {
        // With white over black a pixel's value equals the alpha: 255 * 55 / 255 = 55. The bands
        // in Classify depend on this colour.
        m_canvas.SetPalette(new UI::Palette);
        m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0xFFFFFFFFu);
    }

    UI::DIBits::Ptr PaintOverBlack(UI::Window& box)
    {
        UI::MemoryDrawContext dc("Box");
        dc.Resize(UI::Point(box.GetWidth(), box.GetHeight()));
        box.Paint(dc);
        return dc.GetBitsCopy();
    }

    // The map must have been built with the box's own width and height, as it is indexed by them.
    void ExpectPicture(UI::Window& box, const std::vector<Kind>& expected)
    {
        UI::DIBits::Ptr pBits = PaintOverBlack(box);
        int nWrong = 0;
        for (int y = 0; y < box.GetHeight(); ++y)
            for (int x = 0; x < box.GetWidth(); ++x) {
                const Kind want = expected[size_t(y) * size_t(box.GetWidth()) + size_t(x)];
                const Kind got = Classify(ButtonTest::PixelAt(*pBits, x, y));
                const bool bOk = want == Kind::kMaybe ? got != Kind::kOutline : got == want;
                // The counter moves only for a wrong pixel, and the first eight are described; the
                // rest are just counted, so a shifted picture does not flood the log.
                if (!bOk && nWrong++ < 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is 0x" << std::hex
                                  << ButtonTest::PixelAt(*pBits, x, y) << std::dec << ", expected kind "
                                  << int(want);
            }
        EXPECT_EQ(nWrong, 0);
    }
};

TEST_F(SignalFlowBoxTest, SingleBoxShowsTheThroughLineAndArrowOnlyWhileActive)
{
    UI::MidSideBox box(&GetFrame(), nullptr, String("Box"));
    box.SetRect(0, 0, 24, 24);
    EXPECT_FALSE(box.IsActive());
    EXPECT_FALSE(box.IsMultiBand());
    EXPECT_EQ(box.GetBandCount(), 1u);
    ExpectPicture(box, ExpectedMap(24, 24, {}, {}));
    box.SetActive(true);
    // Back of the arrow at x = 9 from y = 10 to 14, tip at (15, 12).
    ExpectPicture(box, ExpectedMap(24, 24, {{12, true, true}}, {}));
    UI::DIBits::Ptr pBits = PaintOverBlack(box);
    EXPECT_EQ(Classify(ButtonTest::PixelAt(*pBits, 16, 11)), Kind::kNone);
    EXPECT_EQ(Classify(ButtonTest::PixelAt(*pBits, 8, 11)), Kind::kNone);
}

TEST_F(SignalFlowBoxTest, MultiBandBoxDrawsLanesBottomUpAndBusesToEverySoundingLane)
{
    // The fields up to vBypassed set the box up; lanes and buses are the picture it must then
    // give. Band numbers count from 0 at the bottom.
    struct Case {
        const char* pName;
        int nHeight;
        unsigned uBands;
        bool bActive, bSplit, bJoin;
        std::vector<unsigned> vMuted, vBypassed;
        std::vector<Lane> lanes;
        std::vector<Bus> buses;
    };
    // Each band is 24 rows high, so in a box of 72 band 0 is centred on row 60 and band 2 on row
    // 12. Buses start from the middle of the box, with the split in column 0 and the join in
    // column 23. With the lowest of four bands muted they reach from 12 to 60 through the middle
    // row 48, and leave out row 84. A muted band loses its lane; a bypassed one loses only its
    // arrow.
    const Case cases[] = {
        {"three bands", 72, 3, true, true, true, {}, {},
         {{60, true, true}, {36, true, true}, {12, true, true}},
         {{0, 12, 36}, {0, 36, 60}, {23, 12, 36}, {23, 36, 60}}},
        {"top band muted", 72, 3, true, true, true, {2}, {},
         {{60, true, true}, {36, true, true}},
         {{0, 36, 60}, {23, 36, 60}}},
        {"middle band bypassed", 72, 3, true, true, true, {}, {1},
         {{60, true, true}, {36, true, false}, {12, true, true}},
         {{0, 12, 36}, {0, 36, 60}, {23, 12, 36}, {23, 36, 60}}},
        {"split bus only", 72, 3, true, true, false, {}, {},
         {{60, true, true}, {36, true, true}, {12, true, true}},
         {{0, 12, 36}, {0, 36, 60}}},
        {"four bands, upper two muted", 96, 4, true, true, true, {2, 3}, {},
         {{84, true, true}, {60, true, true}},
         {{0, 48, 60}, {0, 60, 84}, {23, 48, 60}, {23, 60, 84}}},
        {"four bands, lowest muted", 96, 4, true, true, true, {0}, {},
         {{60, true, true}, {36, true, true}, {12, true, true}},
         {{0, 12, 36}, {0, 36, 48}, {0, 48, 60}, {23, 12, 36}, {23, 36, 48}, {23, 48, 60}}},
        {"two bands", 48, 2, true, false, true, {}, {},
         {{36, true, true}, {12, true, true}},
         {{23, 12, 24}, {23, 24, 36}}},
        {"one band has no bus", 24, 1, true, true, true, {}, {}, {{12, true, true}}, {}},
        {"inactive shows the outline only", 72, 3, false, true, true, {2}, {1}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // A new box for each case, so no mute or bypass carries over from the one before.
        UI::MultiBandBox box(&GetFrame(), nullptr, String("Box"));
        EXPECT_TRUE(box.IsMultiBand());
        EXPECT_EQ(box.GetBandCount(), 4u);
        box.SetRect(0, 0, 24, c.nHeight);
        box.SetBandCount(c.uBands);
        EXPECT_EQ(box.GetBandCount(), c.uBands);
        box.SetActive(c.bActive);
        box.SetSplitLinesShown(c.bSplit);
        box.SetJoinLinesShown(c.bJoin);
        for (unsigned uBand : c.vMuted)
            box.SetBandMute(uBand, true);
        for (unsigned uBand : c.vBypassed)
            box.SetBandBypass(uBand, true);
        ExpectPicture(box, ExpectedMap(24, c.nHeight, c.lanes, c.buses));
    }
}

TEST_F(SignalFlowBoxTest, OnlyTheSingleBoxOutlineFollowsAPaletteChange)
{
    // Red has to be in place before the boxes are built, because the test tells colours kept from
    // that time from those read again after the change to blue.
    m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0xFFFF0000u);
    UI::MidSideBox single(&GetFrame(), nullptr, String("Single"));
    UI::MultiBandBox multi(&GetFrame(), nullptr, String("Multi"));
    single.SetRect(0, 0, 24, 24);
    multi.SetRect(0, 0, 24, 24);
    // One band in 24 rows puts the line on row 12, so the same two points serve both boxes.
    multi.SetBandCount(1);
    single.SetActive(true);
    multi.SetActive(true);
    m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0xFF0000FFu);
    UI::DIBits::Ptr pSingle = PaintOverBlack(single);
    UI::DIBits::Ptr pMulti = PaintOverBlack(multi);
    // Outline at (5, 0), line at (5, 12).
    EXPECT_EQ(ButtonTest::PixelAt(*pSingle, 5, 0) & 0xFFFFFFu, 0x000037u);
    // 0xCD is 205, the line's alpha, and 0x37 is 55, the outline's. Column 5 is clear of the
    // arrow, which begins at column 9.
    EXPECT_EQ(ButtonTest::PixelAt(*pSingle, 5, 12) & 0xFFFFFFu, 0xCD0000u);
    EXPECT_EQ(ButtonTest::PixelAt(*pMulti, 5, 0) & 0xFFFFFFu, 0x370000u);
    EXPECT_EQ(ButtonTest::PixelAt(*pMulti, 5, 12) & 0xFFFFFFu, 0xCD0000u);
}

} // namespace
