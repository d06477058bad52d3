// The module panels' displays as a user sees them with the steady tone
// playing: every trace stands out from the screen beside it by at least
// 3:1 (relative luminance), the filter curves' red composite too.
#include "EditorShotFixture.h"
#include "support/Contrast.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

using EditorShots::Picture;

struct Area {
    int left, top, right, bottom;
};

class DisplayContrastTest : public EditorShots::EditorShotFixture {
protected:
    DisplayContrastTest() : EditorShotFixture("display-contrast") {}

    // The editor with the steady tone after the events: the docked preset
    // dialog closed (the frame drops clicks while a window fades in or out),
    // then the given clicks, 1.5 s apart, and 2.5 s for the displays to
    // fill. After each click the pointer rests off every control, so that no
    // tool tip fades in while the next click comes.
    bool Shoot(const std::string& sTag, const std::vector<std::pair<int, int>>& vClicks, Picture& shot)
    {
        const std::string sEvents = (m_folder / (sTag + ".events")).string();
        {
            std::ofstream events(sEvents);
            events << "wait 500\nmouse click 688 428\nmouse move 965 615\nwait 2000\n";
            for (const auto& click : vClicks)
                events << "mouse click " << click.first << " " << click.second
                       << "\nmouse move 965 615\nwait 1500\n";
            events << "wait 1000\n";
        }
        return EditorShotFixture::Shoot(sTag, std::string(), sEvents, 1.0, shot);
    }

    // The screen of the area: its commonest colour.
    static uint32_t Background(const Picture& shot, const Area& a)
    {
        std::map<uint32_t, int> counts;
        for (int y = a.top; y <= a.bottom; ++y)
            for (int x = a.left; x <= a.right; ++x)
                ++counts[shot.Colour(x, y)];
        uint32_t uBest = 0;
        int nBest = -1;
        for (const auto& entry : counts)
            if (entry.second > nBest) {
                nBest = entry.second;
                uBest = entry.first;
            }
        return uBest;
    }

    // The pixels of the area that stand out from its screen by 3:1.
    static int Visible(const Picture& shot, const Area& a, uint32_t uBackground)
    {
        int n = 0;
        for (int y = a.top; y <= a.bottom; ++y)
            for (int x = a.left; x <= a.right; ++x)
                n += Contrast::Ratio(shot.Colour(x, y), uBackground) >= 3.0;
        return n;
    }
};

// The pixels of the area that stand out from its screen by 4.5:1: a text's
// ink.
int Legible(const Picture& shot, const Area& a, uint32_t uBackground)
{
    int n = 0;
    for (int y = a.top; y <= a.bottom; ++y)
        for (int x = a.left; x <= a.right; ++x)
            n += Contrast::Ratio(shot.Colour(x, y), uBackground) >= 4.5;
    return n;
}

// The navigation buttons, left to right, and the module lights under them.
std::pair<int, int> Nav(int i) { return {45 + 84 * i + 25, 525}; }
std::pair<int, int> Light(int i) { return {62 + 84 * i + 8, 588}; }

TEST_F(DisplayContrastTest, TheFilterCurvesShowTheirSpectrumNodesAndRedCompositeBypassedOrNot)
{
    const Area curve{60, 60, 720, 395};
    for (int i : {0, 2}) {
        for (bool bOn : {false, true}) {
            SCOPED_TRACE(testing::Message() << "filter panel " << i << (bOn ? " on" : " bypassed"));
            std::vector<std::pair<int, int>> vClicks{Nav(i)};
            if (bOn)
                vClicks.push_back(Light(i));
            Picture shot;
            ASSERT_TRUE(Shoot("filter" + std::to_string(i) + (bOn ? "on" : "off"), vClicks, shot));
            const uint32_t uScreen = Background(shot, curve);
            // The spectrum's line, the zero line, six node dots.
            EXPECT_GT(Visible(shot, curve, uScreen), 500);
            // The composite: red pixels, the strongest of them 3:1 or more.
            double dRed = 0.0;
            int nRed = 0;
            for (int y = curve.top; y <= curve.bottom; ++y) {
                for (int x = curve.left; x <= curve.right; ++x) {
                    const uint32_t u = shot.Colour(x, y);
                    if (int(u >> 16) > int((u >> 8) & 0xff) + 60) {
                        ++nRed;
                        dRed = std::max(dRed, Contrast::Ratio(u, uScreen));
                    }
                }
            }
            EXPECT_GT(nRed, 300);
            EXPECT_GE(dRed, 3.0);
        }
    }
}

TEST_F(DisplayContrastTest, TheMiniSpectraWaveformsAndEchoGraphStandOutAndTheirEndLabelsRead)
{
    const Area kNoLabel{0, 0, -1, -1};
    const struct {
        const char* pTag;
        std::vector<std::pair<int, int>> vClicks;
        Area area;
        int nAtLeast;
        // The lower frequency end's label ("20Hz"), bypassed or not.
        Area label;
    } cases[] = {
        {"distortion spectrum", {Nav(1)}, {90, 50, 720, 145}, 150, {82, 148, 115, 160}},
        {"distortion waveform", {Nav(1), {65, 85}}, {90, 50, 720, 145}, 300, kNoLabel},
        {"box modeler spectrum", {Nav(3), Light(3)}, {50, 50, 730, 170}, 150, {52, 171, 85, 184}},
        {"delay curve", {Nav(5)}, {50, 50, 730, 160}, 300, {52, 165, 95, 180}},
        // The plot alone, without its rulers: the dry stem and the echoes.
        {"delay echo graph", {Nav(5), Light(5), {750, 83}}, {66, 58, 690, 157}, 100, kNoLabel},
        {"dynamics meter", {Nav(4), Light(4)}, {90, 50, 720, 180}, 300, kNoLabel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pTag);
        Picture shot;
        std::string sTag(c.pTag);
        for (char& ch : sTag)
            ch = ch == ' ' ? '-' : ch;
        ASSERT_TRUE(Shoot(sTag, c.vClicks, shot));
        EXPECT_GT(Visible(shot, c.area, Background(shot, c.area)), c.nAtLeast);
        if (c.label.right >= c.label.left) {
            EXPECT_GT(Legible(shot, c.label, Background(shot, c.label)), 25) << "end label";
        }
    }
}

TEST_F(DisplayContrastTest, TheTransferCurveAndTheWaveshaperPointsStandOut)
{
    const struct {
        const char* pTag;
        std::vector<std::pair<int, int>> vClicks;
        Area area;
        // The coloured trace: the red curve, the orange points.
        int nColoured;
        // Near-black point fills.
        int nDark;
    } cases[] = {
        {"dynamics-transfer-curve", {Nav(4), Light(4)}, {57, 238, 264, 445}, 200, 30},
        {"waveshaper", {Nav(1)}, {227, 230, 406, 409}, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pTag);
        Picture shot;
        ASSERT_TRUE(Shoot(c.pTag, c.vClicks, shot));
        const uint32_t uScreen = Background(shot, c.area);
        int nColoured = 0, nDark = 0;
        for (int y = c.area.top; y <= c.area.bottom; ++y) {
            for (int x = c.area.left; x <= c.area.right; ++x) {
                const uint32_t u = shot.Colour(x, y);
                if (Contrast::Ratio(u, uScreen) < 3.0)
                    continue;
                nColoured += int(u >> 16) > int(u & 0xff) + 60;
                nDark += shot.Brightness(x, y) < 40;
            }
        }
        EXPECT_GT(nColoured, c.nColoured);
        EXPECT_GE(nDark, c.nDark);
    }
}

// The distortion's FILTER page, its filter on or off (off, the page's cover
// lies over it): the red composite, the two shelves' points and the
// spectrum stand out, and a chosen point's readouts read.
TEST_F(DisplayContrastTest, TheDistortionFilterPageShowsItsCurvePointsSpectrumAndReadoutsFilterOnOrOff)
{
    const Area display{222, 222, 588, 452};
    const std::pair<int, int> kTab{350, 209}, kPower{378, 209};
    // The shelves' points at their defaults, on the 0 dB row.
    const int kPointX[2] = {321, 490}, kPointY = 327;
    const auto nearPoint = [&](int x) { return std::abs(x - kPointX[0]) <= 8 || std::abs(x - kPointX[1]) <= 8; };
    for (bool bOn : {false, true}) {
        SCOPED_TRACE(bOn ? "filter on" : "filter off");
        std::vector<std::pair<int, int>> vClicks{Nav(1), kTab};
        if (bOn)
            vClicks.push_back(kPower);
        Picture shot;
        ASSERT_TRUE(Shoot(bOn ? "postfilter-on" : "postfilter-off", vClicks, shot));
        const uint32_t uScreen = Background(shot, display);
        double dRed = 0.0;
        int nRed = 0, nSpectrum = 0;
        for (int y = display.top; y <= display.bottom; ++y) {
            for (int x = display.left; x <= display.right; ++x) {
                const uint32_t u = shot.Colour(x, y);
                const double dRatio = Contrast::Ratio(u, uScreen);
                if (int(u >> 16) > int((u >> 8) & 0xff) + 60) {
                    ++nRed;
                    dRed = std::max(dRed, dRatio);
                }
                // The spectrum: what stands out off the composite's rows and
                // the points.
                if (std::abs(y - kPointY) > 6 && !nearPoint(x))
                    nSpectrum += dRatio >= 3.0;
            }
        }
        EXPECT_GT(nRed, 300);
        EXPECT_GE(dRed, 3.0);
        EXPECT_GT(nSpectrum, 80);
        for (int x : kPointX) {
            EXPECT_GT(Visible(shot, {x - 5, kPointY - 5, x + 5, kPointY + 5}, uScreen), 40) << "point at " << x;
        }

        // The high shelf's point chosen: its level and frequency readouts.
        vClicks.push_back({kPointX[1], kPointY});
        ASSERT_TRUE(Shoot(bOn ? "postfilter-readouts-on" : "postfilter-readouts-off", vClicks, shot));
        const Area level{500, 335, 580, 355}, frequency{480, 436, 560, 453};
        EXPECT_GT(Legible(shot, level, Background(shot, level)), 12) << "level readout";
        EXPECT_GT(Legible(shot, frequency, Background(shot, frequency)), 25) << "frequency readout";
    }
}

TEST_F(DisplayContrastTest, TheRulerLabelsAndTheGainLegendReadBypassedOrNot)
{
    const struct {
        const char* pTag;
        std::vector<std::pair<int, int>> vClicks;
        Area area;
        int nAtLeast;
    } cases[] = {
        // The filter's spectrum level scale, its curve's level scale and its
        // frequency scale.
        {"filter-spectrum-ruler", {Nav(0)}, {52, 70, 81, 369}, 150},
        {"filter-spectrum-ruler-on", {Nav(0), Light(0)}, {52, 70, 81, 369}, 150},
        {"filter-curve-ruler", {Nav(0)}, {735, 70, 764, 369}, 150},
        {"filter-curve-ruler-on", {Nav(0), Light(0)}, {735, 70, 764, 369}, 150},
        {"filter-freq-ruler", {Nav(0)}, {60, 403, 739, 417}, 150},
        {"filter-freq-ruler-on", {Nav(0), Light(0)}, {60, 403, 739, 417}, 150},
        // The dynamics' gain reduction level scale.
        {"dynamics-ruler", {Nav(4)}, {52, 55, 79, 174}, 80},
        {"dynamics-ruler-on", {Nav(4), Light(4)}, {52, 55, 79, 174}, 80},
        // The gain reduction legend's "Gain" (bypassed, the panel's cover
        // dims it as every control).
        {"dynamics-legend-on", {Nav(4), Light(4)}, {560, 56, 597, 72}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pTag);
        Picture shot;
        ASSERT_TRUE(Shoot(c.pTag, c.vClicks, shot));
        EXPECT_GT(Legible(shot, c.area, Background(shot, c.area)), c.nAtLeast);
    }
}

// The legend's dark patch goes with the legend: in the crossover and
// side-chain views its place shows the display's light screen.
TEST_F(DisplayContrastTest, TheGainLegendsPatchLeavesWithTheLegend)
{
    const Area legend{558, 54, 692, 74}, beside{400, 54, 540, 74};
    for (int nViewIconY : {89, 113}) {
        SCOPED_TRACE(nViewIconY);
        Picture shot;
        ASSERT_TRUE(Shoot("dynamics-view-" + std::to_string(nViewIconY), {Nav(4), Light(4), {750, nViewIconY}}, shot));
        EXPECT_EQ(Background(shot, legend), Background(shot, beside));
    }
}

TEST_F(DisplayContrastTest, TheFilterMiniInfoRowAndTheDelayPointReadoutAreLegible)
{
    const struct {
        const char* pTag;
        std::vector<std::pair<int, int>> vClicks;
        Area area;
        int nAtLeast;
    } cases[] = {
        // Node 2 chosen: its shape's name, then its frequency, gain and Q.
        {"filter-mini-info-shape", {Nav(0), Light(0), {157, 227}}, {352, 433, 450, 453}, 50},
        {"filter-mini-info-fields", {Nav(0), Light(0), {157, 227}}, {480, 433, 765, 453}, 100},
        // The info area open, node 2 chosen and its LFO on: the target
        // node's frequency, gain and Q.
        {"filter-target-fields",
         {Nav(0), Light(0), {62, 442}, {157, 168}, {243, 323}, {94, 400}},
         {606, 386, 672, 450},
         60},
        // A press on the delay's low cut: "Low Cut: 80.0 Hz 0.79 Q".
        {"delay-readout", {Nav(5), Light(5), {106, 106}}, {60, 55, 250, 70}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pTag);
        Picture shot;
        ASSERT_TRUE(Shoot(c.pTag, c.vClicks, shot));
        EXPECT_GT(Legible(shot, c.area, Background(shot, c.area)), c.nAtLeast);
    }
}

// The mini info row's values and their units stand on one baseline.
TEST_F(DisplayContrastTest, TheFilterMiniInfoUnitsStandOnTheirValuesBaseline)
{
    Picture shot;
    ASSERT_TRUE(Shoot("filter-mini-info-units", {Nav(0), Light(0), {157, 227}}, shot));
    const Area row{480, 433, 765, 453};
    const uint32_t uScreen = Background(shot, row);
    // The lowest row of ink between the columns.
    const auto baseline = [&](int nLeft, int nRight) {
        int nLowest = -1;
        for (int y = row.top; y <= row.bottom; ++y)
            for (int x = nLeft; x <= nRight; ++x)
                if (Contrast::Ratio(shot.Colour(x, y), uScreen) >= 4.5)
                    nLowest = y;
        return nLowest;
    };
    // 160 Hz, 0.0 dB, 0.20 Q.
    const struct {
        const char* pUnit;
        int nValueLeft, nValueRight, nUnitLeft, nUnitRight;
    } pairs[] = {{"Hz", 508, 528, 531, 544}, {"dB", 581, 599, 602, 615}, {"Q", 640, 665, 668, 676}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.pUnit);
        const int nValue = baseline(p.nValueLeft, p.nValueRight);
        ASSERT_GT(nValue, 0);
        EXPECT_NEAR(baseline(p.nUnitLeft, p.nUnitRight), nValue, 1);
    }
}

} // namespace
