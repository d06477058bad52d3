// The editor as the host opens it with empty preferences and data folders:
// its headless picture shows the product's main window at its defaults, and
// the input meter follows what the host plays in real time.
#include "EditorShotFixture.h"

#include <sndfile.h>

namespace {

using EditorShots::Picture;

class EditorScreenshotTest : public EditorShots::EditorShotFixture {
protected:
    EditorScreenshotTest() : EditorShotFixture("editor-screenshot") {}

    bool Shoot(const std::string& sInput, const std::string& sTag, Picture& picture)
    {
        return EditorShotFixture::Shoot(sTag, sInput, std::string(), 3.0, picture);
    }

    std::string WriteSilence()
    {
        const std::string sPath = (m_folder / "silence.wav").string();
        SF_INFO info = {};
        info.channels = 2;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* pFile = sf_open(sPath.c_str(), SFM_WRITE, &info);
        std::vector<float> vZeros(2 * 4800, 0.0f);
        sf_writef_float(pFile, vZeros.data(), 4800);
        sf_close(pFile);
        return sPath;
    }
};

// The layout's places (resources/UI/Layout/Layout_MainWindow.layout).
const int kMeterLeft = 776 + 84;
const int kMeterTop = 44 + 54;
const int kMeterWidth = 25;
const int kMeterHeight = 274;
// The row of -12 dB on the default scale.
const int kMinus12Row = 76;

// The meter's lit columns: bright at the bottom row of the bars.
std::vector<int> LitColumns(const Picture& picture)
{
    std::vector<int> vColumns;
    for (int x = kMeterLeft; x < kMeterLeft + kMeterWidth; ++x)
        if (picture.Brightness(x, kMeterTop + kMeterHeight - 60) > 120)
            vColumns.push_back(x);
    return vColumns;
}

// The first row from the top of the meter where the column is lit.
int FirstLitRow(const Picture& picture, int x)
{
    for (int y = 0; y < kMeterHeight; ++y)
        if (picture.Brightness(x, kMeterTop + y) > 120)
            return y;
    return -1;
}

TEST_F(EditorScreenshotTest, TheMainWindowAtItsDefaultsWithTheSteadyTone)
{
    Picture picture;
    ASSERT_TRUE(Shoot(std::string(), "tone", picture));
    ASSERT_EQ(picture.nWidth, 977);
    ASSERT_EQ(picture.nHeight, 626);
    // The background's dark grey column left of the panel area (its shade
    // follows the display options' glare), not the frame's black.
    const uint32_t uBackground = picture.Colour(20, 300);
    EXPECT_GT(picture.Brightness(20, 300), 0x10);
    EXPECT_LT(picture.Brightness(20, 300), 0x60);
    EXPECT_LE(int(uBackground & 0xff) - int(uBackground >> 16), 8);
    EXPECT_GE(int(uBackground & 0xff) - int(uBackground >> 16), 0);
    // The docked preset dialog at 209, 56, 521 x 390: each edge parts the
    // dialog's inside from the panel area round it.
    const struct {
        int xIn, yIn, xOut, yOut;
    } edges[] = {{215, 300, 200, 300}, {723, 300, 738, 300}, {400, 62, 400, 48}, {400, 439, 400, 454}};
    for (const auto& e : edges)
        EXPECT_NE(picture.Colour(e.xIn, e.yIn), picture.Colour(e.xOut, e.yOut)) << e.xIn << ", " << e.yIn;
    // The limiter on: its lit state's face.
    EXPECT_EQ(picture.Colour(783, 531), 0x966432u);
    // The preset button on (the dialog shown).
    EXPECT_EQ(picture.Colour(112, 6), 0x966432u);
    // Mix at 100 %: the thumb at the right end of the slider.
    EXPECT_EQ(picture.Colour(779 + 137 - 4, 473 + 10), 0xaaaaafu);
    // Only the distortion module's light is on, and its navigation button lit.
    const int kLightY = 580 + 8;
    for (int i = 0; i < 6; ++i) {
        const int x = 62 + 84 * i + 8;
        if (i != 1) {
            EXPECT_NE(picture.Colour(x, kLightY), picture.Colour(62 + 84 + 8, kLightY)) << "light " << i;
            EXPECT_NE(picture.Colour(45 + 84 * i + 25, 500 + 3 + 25), picture.Colour(45 + 84 + 25, 528)) << "nav " << i;
        }
    }
    // The input meter's two bars lit to the row of -12 dB.
    const std::vector<int> vColumns = LitColumns(picture);
    ASSERT_FALSE(vColumns.empty());
    for (int x : vColumns)
        EXPECT_EQ(FirstLitRow(picture, x), kMinus12Row) << "column " << x;
}

TEST_F(EditorScreenshotTest, ASilentInputLeavesTheMeterDark)
{
    Picture picture;
    ASSERT_TRUE(Shoot(WriteSilence(), "silent", picture));
    EXPECT_TRUE(LitColumns(picture).empty());
}

} // namespace
