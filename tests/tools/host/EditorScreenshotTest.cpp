// The editor as the host opens it with empty preferences and data folders:
// its headless picture shows the product's main window at its defaults, and
// the input meter follows what the host plays in real time.
#include "host/Editor.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Picture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> vRGB;

    int Brightness(int x, int y) const
    {
        const size_t u = (size_t(y) * size_t(nWidth) + size_t(x)) * 3;
        return std::max(vRGB[u], std::max(vRGB[u + 1], vRGB[u + 2]));
    }
    uint32_t Colour(int x, int y) const
    {
        const size_t u = (size_t(y) * size_t(nWidth) + size_t(x)) * 3;
        return uint32_t(vRGB[u]) << 16 | uint32_t(vRGB[u + 1]) << 8 | vRGB[u + 2];
    }
};

bool ReadPicture(const std::string& sPath, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, sPath.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    picture.nWidth = int(image.width);
    picture.nHeight = int(image.height);
    picture.vRGB.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, picture.vRGB.data(), 0, nullptr) != 0;
}

class EditorScreenshotTest : public ::testing::Test {
protected:
    EditorScreenshotTest()
        : m_folder(std::filesystem::temp_directory_path() / ("editor-screenshot-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        for (const char* pName : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY"}) {
            const char* pValue = std::getenv(pName);
            m_vSaved.push_back({pName, pValue ? std::string(pValue) : std::string(), pValue != nullptr});
        }
    }
    ~EditorScreenshotTest() override
    {
        for (const auto& saved : m_vSaved) {
            if (saved.bSet)
                setenv(saved.sName.c_str(), saved.sValue.c_str(), 1);
            else
                unsetenv(saved.sName.c_str());
        }
        std::filesystem::remove_all(m_folder);
    }

    // A fresh home for each run, as validate's temporary home.
    bool Shoot(const std::string& sInput, const std::string& sTag, Picture& picture)
    {
        const std::filesystem::path home = m_folder / sTag;
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        Host::EditorOptions options;
        options.m_sBundle = SCRALL_BUNDLE;
        options.m_bHeadless = true;
        options.m_dSeconds = 3.0;
        options.m_sInput = sInput;
        options.m_sScreenshot = (m_folder / (sTag + ".png")).string();
        return Host::RunEditor(options) == 0 && ReadPicture(options.m_sScreenshot, picture);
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

    struct Saved {
        std::string sName;
        std::string sValue;
        bool bSet;
    };
    std::filesystem::path m_folder;
    std::vector<Saved> m_vSaved;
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
