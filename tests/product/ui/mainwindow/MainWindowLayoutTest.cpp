// The main window's layout file and pictures as the source tree and the image
// generator hold them: the fixed places and sizes, every window inside its
// parent, no two controls on top of each other, nothing of the main frame
// under the docked preset dialog, and pictures of the sizes the windows show
// them at.
#include "support/ResourceOverrideFolder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tinyxml.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Box {
    std::string sPath;
    int x = 0, y = 0, w = 0, h = 0;
};

bool Overlap(const Box& a, const Box& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

const std::set<std::string> kShownReadouts = {"0", "1", "6", "7", "12", "13", "18", "19"};

// Children that share their parent's space with their siblings by design:
// the panels of the stack, the bypass overlay over a panel, the readouts a
// stereo instance leaves empty, and the "Peak" and "RMS" labels in the
// readout panel's gap between its input and output readouts (checked
// against the readouts on their own).
bool IsAside(const std::string& sParent, const std::string& sName)
{
    if (sParent == "Panel Window Stack" || sName == "Bypass Overlay" || sName == "IO panel Peak text" ||
        sName == "IO panel RMS text")
        return true;
    const std::string kReadout = "I/O Readout ";
    return sName.rfind(kReadout, 0) == 0 && sName != "I/O Readout Panel" &&
           kShownReadouts.count(sName.substr(kReadout.size())) == 0;
}

class LayoutFile {
public:
    LayoutFile()
    {
        const std::string sPath = SCRALL_RESOURCES_DIR "/UI/Layout/Layout_MainWindow.layout";
        m_bLoaded = m_document.LoadFile(sPath.c_str());
    }

    bool IsLoaded() const { return m_bLoaded; }
    const TiXmlElement* GetRoot() const { return m_document.FirstChildElement(); }

    // Every window with its path ("Parent/Child") and its rectangle in its
    // parent.
    std::map<std::string, Box> Collect() const
    {
        std::map<std::string, Box> boxes;
        Walk(GetRoot(), "", boxes);
        return boxes;
    }

    static Box Read(const TiXmlElement* pElement, const std::string& sPath)
    {
        Box box;
        box.sPath = sPath;
        pElement->QueryIntAttribute("X", &box.x);
        pElement->QueryIntAttribute("Y", &box.y);
        pElement->QueryIntAttribute("Width", &box.w);
        pElement->QueryIntAttribute("Height", &box.h);
        return box;
    }

private:
    static void Walk(const TiXmlElement* pParent, const std::string& sPrefix, std::map<std::string, Box>& boxes)
    {
        for (const TiXmlElement* p = pParent->FirstChildElement("Child"); p; p = p->NextSiblingElement("Child")) {
            const std::string sPath = sPrefix + p->Attribute("Name");
            boxes[sPath] = Read(p, sPath);
            Walk(p, sPath + "/", boxes);
        }
    }

    TiXmlDocument m_document;
    bool m_bLoaded = false;
};

TEST(MainWindowLayoutTest, FixedPlacesAndSizes)
{
    LayoutFile file;
    ASSERT_TRUE(file.IsLoaded());
    ASSERT_STREQ(file.GetRoot()->Value(), "HvCanvasLayout-1");
    const std::map<std::string, Box> boxes = file.Collect();
    const struct {
        const char* pPath;
        int x, y, w, h;  // below 0: not fixed
    } cases[] = {
        {"Panel Window Stack", 45, 44, 726, 453},
        {"Panel Window Stack/Panel Filter 1", 0, 0, 726, 453},
        {"Panel Window Stack/Panel Delay", 0, 0, 726, 453},
        {"Global Mix Slider Group", 779, 473, 137, 46},
        {"Navigation Button Set/Nav Button FILT1", -1, -1, 50, 50},
        {"Navigation Button Set/Nav Button DLY", -1, -1, 50, 50},
        {"I/O Panel/Input IOLevelMeter", -1, -1, 25, 274},
        {"I/O Panel/Output IOLevelMeter", -1, -1, 25, 274},
        {"I/O Panel/Left Input Gain Slider", -1, -1, -1, 237},
        {"I/O Panel/Right Output Gain Slider", -1, -1, -1, 237},
        {"I/O Panel/I/O Readout Panel", -1, -1, 186, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pPath);
        const auto it = boxes.find(c.pPath);
        ASSERT_NE(it, boxes.end());
        const int expected[4] = {c.x, c.y, c.w, c.h};
        const int actual[4] = {it->second.x, it->second.y, it->second.w, it->second.h};
        for (int k = 0; k < 4; ++k) {
            if (expected[k] >= 0) {
                EXPECT_EQ(actual[k], expected[k]) << "field " << k;
            }
        }
    }
    // The I/O panel right of the panel area, the mix slider below its right end.
    const Box& io = boxes.at("I/O Panel");
    EXPECT_GT(io.x, 45 + 726 - 1);
    EXPECT_LE(io.y + io.h, 473);
    EXPECT_LE(779 + 137, io.x + io.w + 10);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(boxes.count("I/O Panel/I/O Readout Panel/I/O Readout " + std::to_string(i)), 1u) << i;
    for (const char* pTag : {"FILT1", "SCRALL", "FILT2", "CONV", "DYN", "DLY"}) {
        EXPECT_EQ(boxes.count(std::string("Module ") + pTag + " Label Bitmap"), 1u) << pTag;
        EXPECT_EQ(boxes.count(std::string("Panel ") + pTag + " Active Light Button"), 1u) << pTag;
    }
}

// Walks each window's children: inside it, and apart from each other.
void CheckChildren(const TiXmlElement* pParent, const std::string& sParent, int nWidth, int nHeight)
{
    std::vector<Box> vPlaced;
    for (const TiXmlElement* p = pParent->FirstChildElement("Child"); p; p = p->NextSiblingElement("Child")) {
        const std::string sName = p->Attribute("Name");
        const Box box = LayoutFile::Read(p, sParent + "/" + sName);
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.w > 0 && box.h > 0 && box.x + box.w <= nWidth &&
                    box.y + box.h <= nHeight)
            << box.sPath << " lies outside its parent";
        if (!IsAside(sParent, sName)) {
            for (const Box& other : vPlaced)
                EXPECT_FALSE(Overlap(box, other)) << box.sPath << " overlaps " << other.sPath;
            vPlaced.push_back(box);
        }
        CheckChildren(p, sName, box.w, box.h);
    }
}

TEST(MainWindowLayoutTest, EveryWindowInsideItsParentAndNoneOverlapping)
{
    LayoutFile file;
    ASSERT_TRUE(file.IsLoaded());
    CheckChildren(file.GetRoot(), "", 977, 626);

    const std::map<std::string, Box> boxes = file.Collect();
    const Box& panel = boxes.at("I/O Panel/I/O Readout Panel");
    for (const char* pLabel : {"I/O Panel/IO panel Peak text", "I/O Panel/IO panel RMS text"}) {
        for (const std::string& sIndex : kShownReadouts) {
            Box readout = boxes.at("I/O Panel/I/O Readout Panel/I/O Readout " + sIndex);
            readout.x += panel.x;
            readout.y += panel.y;
            EXPECT_FALSE(Overlap(boxes.at(pLabel), readout)) << pLabel << " overlaps readout " << sIndex;
        }
    }
    // Each side's dotted separator, midway between the left edges of its "L"
    // and "R" labels, runs between its left and right readouts.
    const struct {
        const char *pLeftLabel, *pRightLabel;
        int nLeftReadout;
    } kSides[] = {{"in L", "in R", 0}, {"out L", "out R", 6}};
    for (const auto& side : kSides) {
        const int nSeparator = (boxes.at(std::string("I/O Panel/IO panel ") + side.pLeftLabel + " text").x +
                                boxes.at(std::string("I/O Panel/IO panel ") + side.pRightLabel + " text").x) /
                               2;
        for (int nRow : {0, 12}) {
            const std::string sReadout = "I/O Panel/I/O Readout Panel/I/O Readout ";
            const Box& left = boxes.at(sReadout + std::to_string(side.nLeftReadout + nRow));
            const Box& right = boxes.at(sReadout + std::to_string(side.nLeftReadout + nRow + 1));
            EXPECT_LT(panel.x + left.x + left.w - 1, nSeparator) << side.pLeftLabel;
            EXPECT_GT(panel.x + right.x, nSeparator) << side.pRightLabel;
        }
    }
}

TEST(MainWindowLayoutTest, NothingButThePanelAreaUnderTheDockedPresetDialog)
{
    LayoutFile file;
    ASSERT_TRUE(file.IsLoaded());
    Box dialog;
    dialog.x = 209;
    dialog.y = 56;
    dialog.w = 521;
    dialog.h = 390;
    for (const TiXmlElement* p = file.GetRoot()->FirstChildElement("Child"); p; p = p->NextSiblingElement("Child")) {
        const Box box = LayoutFile::Read(p, p->Attribute("Name"));
        if (box.sPath != "Panel Window Stack") {
            EXPECT_FALSE(Overlap(box, dialog)) << box.sPath;
        }
    }
}

// Width and height of a generated picture; 0 x 0 when it cannot be read.
std::pair<int, int> PictureSize(const std::filesystem::path& path, std::vector<uint8_t>* pPixels = nullptr)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {0, 0};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> vPixels(PNG_IMAGE_SIZE(image));
    const bool bRead = png_image_finish_read(&image, nullptr, vPixels.data(), 0, nullptr) != 0;
    if (pPixels)
        *pPixels = vPixels;
    return bRead ? std::make_pair(int(image.width), int(image.height)) : std::make_pair(0, 0);
}

TEST(MainWindowLayoutTest, PicturesHaveTheSizesTheirWindowsShow)
{
    ResourceOverrideFolder folder("mainwindow-images");
    ASSERT_TRUE(folder.RunImageGenerator(SCRALL_IMAGEGEN));
    const std::filesystem::path png = folder.GetPath() / "UI" / "png";
    const struct {
        const char* pName;
        int w, h;
    } cases[] = {
        {"Scrall2_bg", 977, 626},      {"button_large_presets", 36, 4 * 36}, {"button_limiter", 60, 4 * 24},
        {"Presets_Label", 56, 12},     {"Filter 1_Label", 60, 14},           {"Scrall_Label", 60, 14},
        {"Filter_2_Label", 60, 14},    {"Convolve_Label", 60, 14},           {"Dynamics_Label", 60, 14},
        {"Delay_Label", 60, 14},       {"slider_handle_wetdry", 15, 30},
    };
    LayoutFile file;
    ASSERT_TRUE(file.IsLoaded());
    const std::map<std::string, Box> boxes = file.Collect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(PictureSize(png / (std::string(c.pName) + ".png")), std::make_pair(c.w, c.h));
    }
    // The windows that show one state of a strip or a label are its size.
    const struct {
        const char* pWindow;
        int w, h;
    } shown[] = {{"Global Preset Button", 36, 36}, {"LimiterOnOffButton", 60, 24}, {"Global Preset Label", 56, 12},
                 {"Module FILT1 Label Bitmap", 60, 14}, {"Module DLY Label Bitmap", 60, 14}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.pWindow);
        EXPECT_EQ(boxes.at(s.pWindow).w, s.w);
        EXPECT_EQ(boxes.at(s.pWindow).h, s.h);
    }
    // The on states (strips 1 and 2) are lit, the off states (0 and 3) not:
    // the brightest red of each strip's middle row.
    std::vector<uint8_t> vPixels;
    ASSERT_EQ(PictureSize(png / "button_large_presets.png", &vPixels), std::make_pair(36, 144));
    for (int b = 0; b < 4; ++b) {
        const int y = 36 * b + 18;
        int nRed = 0;
        for (int x = 0; x < 36; ++x)
            nRed = std::max(nRed, int(vPixels[(size_t(y) * 36 + size_t(x)) * 4]));
        EXPECT_EQ(nRed > 200, b == 1 || b == 2) << "strip " << b;
    }
}

} // namespace
