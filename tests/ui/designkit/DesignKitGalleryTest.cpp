// One of each design-kit widget laid out headless in the product palette:
// named pixels are checked against the palette's colours blended as the
// widgets' alphas say, and the picture is written as a PNG for people to
// look at (it is compared with nothing).

#include "ui/designkit/HVAccessibleOrvaneProperTab.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/designkit/OrvaneAlpha.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneDialogWindow.h"
#include "ui/designkit/OrvaneEditBox.h"
#include "ui/designkit/OrvaneLegend.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperComboBoxPopup.h"
#include "ui/designkit/OrvaneProperComboButton.h"
#include "ui/designkit/OrvaneProperFocusIndicator.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperRadioButton.h"
#include "ui/designkit/OrvaneProperScrollBar.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTabGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/designkit/OrvaneSplitter.h"
#include "ui/designkit/OrvaneThumbScrubText.h"
#include "ui/designkit/OrvaneToolTip.h"
#include "ui/designkit/OrvaneWidgetCreators.h"

#include "DesignKitTestSupport.h"
#include "HeadlessEditorSupport.h"
#include "params/BoolParamMemory.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParamMemory.h"
#include "ui/palette/SCRALLPALETTE.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using DesignKitTest::PixelAt;
using UI::Point;

// Shared by the root window, the drawing surface and the checked points, which are therefore all
// in the same pixels.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The setjmp region holds no C++ object and changes no local it reads after
// a jump.
bool WriteRows(png_structp pPng, png_infop pInfo, int nWidth, int nHeight, std::FILE* pFile, png_bytep* ppRows)
{
    // No error handler is given to libpng, so a failure in the calls below jumps back to here and
    // setjmp returns non-zero. The jump target is valid only while this function runs, so the
    // calls that write have to stay inside it.
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    // The order is fixed by libpng: output file, header fields, header, rows, end.
    png_init_io(pPng, pFile);
    png_set_IHDR(pPng, pInfo, png_uint_32(nWidth), png_uint_32(nHeight), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    png_write_image(pPng, ppRows);
    png_write_end(pPng, nullptr);
    return true;
}

// Straight 8-bit RGB rows through libpng; false when anything fails.
bool WritePNG(const UI::DIBits& bits, const std::string& sPath)
{
    // Binary mode matters, as text mode would change newline bytes inside the compressed data on
    // some platforms.
    std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile)
        return false;
    // Three bytes per pixel, 921600 for 640 by 480. The factors are widened to size_t before they
    // are multiplied, so a large picture does not overflow int.
    std::vector<png_byte> vRGB(size_t(bits.m_nWidth) * size_t(bits.m_nHeight) * 3u);
    for (int y = 0; y < bits.m_nHeight; ++y)
        for (int x = 0; x < bits.m_nWidth; ++x) {
            const uint32_t u = PixelAt(bits, x, y);
            // Rows follow each other without padding: pixel x 2, y 1 at width 640 starts at (640 +
            // 2) * 3 = 1926.
            png_byte* p = &vRGB[(size_t(y) * size_t(bits.m_nWidth) + size_t(x)) * 3u];
            // Pixels are 0xAARRGGBB. Each cast keeps the low 8 bits, so the shifts pick red, green
            // and blue and the alpha byte is dropped.
            p[0] = png_byte(u >> 16);
            p[1] = png_byte(u >> 8);
            p[2] = png_byte(u);
        }
    // These pointers lead into vRGB, which must not be resized until the rows are written.
    std::vector<png_bytep> vRows(size_t(bits.m_nHeight));
    for (int y = 0; y < bits.m_nHeight; ++y)
        vRows[size_t(y)] = &vRGB[size_t(y) * size_t(bits.m_nWidth) * 3u];
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
    // The checks run from left to right, so a struct that could not be created stops the chain
    // before libpng gets a null pointer. The destroy call below accepts null for either one.
    const bool bOk = pPng && pInfo && WriteRows(pPng, pInfo, bits.m_nWidth, bits.m_nHeight, pFile, vRows.data());
    png_destroy_write_struct(&pPng, &pInfo);
    // The close comes first in the expression, so the file is closed even after a failed write.
    // Its result counts as well, because buffered data may only reach the disk here.
    return std::fclose(pFile) == 0 && bOk;
}

// The colour drawn over the background with an alpha, to within rounding.
uint32_t Over(uint32_t uBackground, uint32_t uColor, unsigned uAlpha)
{
    // Works on one channel in place; adding 127 before the division rounds to the nearest value.
    // Colour 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150. The result never
    // exceeds 255 for an alpha of 0 to 255, so it cannot spill into the next channel; a larger
    // alpha would wrap in 255u - uAlpha.
    auto channel = [&](int nShift) {
        const unsigned b = (uBackground >> nShift) & 0xFFu, c = (uColor >> nShift) & 0xFFu;
        return ((c * uAlpha + b * (255u - uAlpha) + 127u) / 255u) << nShift;
    };
    // The result is opaque whatever the inputs' alpha bytes hold, so the background passed in has
    // to be opaque too.
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

class DesignKitGalleryTest : public DesignKitTest::HeadlessEditorFixture {
protected:
    // Palette, fonts, images and widget creators are all in place before OpenEditor. A failed
    // ASSERT here leaves SetUp, and gtest then skips the test body, so no widget is built on a
    // half-prepared canvas.
    void SetUp() override
    {
        UI::SCRALLPALETTE* pPalette = new UI::SCRALLPALETTE();
        pPalette->Fill();
        m_canvas.SetPalette(pPalette);
        ASSERT_TRUE(UI::MainWindowFontSet::Build(&m_canvas, 1));
        // Emplaced here rather than built with the fixture. As a member of the derived class it is
        // destroyed before the base fixture.
        m_resources.emplace("dkb-gallery");
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
        UI::InstallOrvaneWidgetCreators(&m_canvas);
        OpenEditor();
        m_pRoot->SetRect(0, 0, kWidth, kHeight);
    }
    // Returns the palette value with its own alpha byte; a caller that needs an opaque colour has
    // to set the top byte itself.
    uint32_t Color(const char* pKey) const { return m_canvas.GetPaletteColor(pKey).m_val; }
    uint8_t Alpha(const char* pKey) const { return m_canvas.GetPaletteAlpha(pKey).m_val; }
    // A top-level window of its own (popup, tip, focus frame) painted into
    // the gallery at a place.
    static void PaintAt(UI::DrawContext& dc, UI::Window& window, const Point& at)
    {
        // Origin and clip belong to the shared context, so both are put back afterwards; otherwise
        // the next window would be drawn shifted and cut to this one.
        const Point origin = dc.GetOrigin();
        const UI::Rect clip = dc.GetClipRect();
        dc.SetOrigin(at);
        // UI::Rect takes left, right, top, bottom with inclusive edges, hence the - 1: a window
        // 154 wide at x 8 ends at column 161.
        dc.SetClipRect(UI::Rect(at.x, at.x + window.GetWidth() - 1, at.y, at.y + window.GetHeight() - 1));
        window.Paint(dc);
        dc.SetOrigin(origin);
        dc.SetClipRect(clip);
    }

    std::optional<ResourceOverrideFolder> m_resources;
};

TEST_F(DesignKitGalleryTest, OneOfEachWidgetInTheProductPalette)
{
    UI::Frame* pFrame = m_pFrame;
    UI::Window* pRoot = m_pRoot;
    Controller::EnumParamMemory mode(0, std::vector<String>{"Peak", "RMS"});
    // The value is the band count, not an index: the captions start at 2, so 3 selects the second
    // one, which the combo box text confirms further down.
    Controller::EnumParamMemory bands(3, value_range<unsigned int>(2, 5), {"2 bands", "3 bands", "4 bands", "5 bands"});
    Controller::EnumParamMemory scale(0, std::vector<String>{"Linear", "Log"});
    Controller::BoolParamMemory bypass(true);
    Controller::BoolParamMemory sync(true);
    Controller::FloatParamMemory gain("dB", 0.0f, value_range<float>(-24.0f, 24.0f));
    Controller::FloatParamMemory freq("Hz", 1000.0f, value_range<float>(20.0f, 20000.0f));

    auto* pPush = new UI::OrvaneProperPushButton(pFrame, pRoot, "Reset PushButton", "Reset");
    // SetRect takes x, y, width and height, unlike the UI::Rect constructor, so this button covers
    // columns 10 to 71 and rows 10 to 25. The points checked at the end depend on these places.
    pPush->SetRect(10, 10, 62, 16);
    auto* pClose = new UI::OrvaneProperPushButton(pFrame, pRoot, "Close PushButton", "");
    pClose->SetRect(80, 10, 16, 16);
    pClose->SetGlyph(UI::OrvaneProperPushButton::kGlyphClose);
    auto* pCycle = new UI::OrvaneProperComboButton(pFrame, pRoot, "Mode ComboButton", &mode);
    pCycle->SetRect(104, 10, 70, 16);
    auto* pOnOff = new UI::OrvaneProperOnOffButton(pFrame, pRoot, "Bypass", "Bypass", &bypass);
    pOnOff->SetRect(182, 10, 62, 16);
    // The fill is set on the button itself; the check of the switch fill reads the same palette
    // key, so the two have to change together.
    pOnOff->m_onFillColor = m_canvas.GetPaletteColor("BypassButtonOnFillColor");
    auto* pRadio = new UI::OrvaneProperRadioButton(pFrame, pRoot, "Linear", "Linear", &scale, 0,
                                                   checked_value<uint32_t>());
    // Position is chosen here, but the size is the one the button has given itself.
    pRadio->SetRect(252, 12, pRadio->GetWidth(), pRadio->GetHeight());
    UI::OrvaneProperCheckBox::Options options;
    options.m_bFillImage = true;
    auto* pCheck = new UI::OrvaneProperCheckBox(pFrame, pRoot, "Sync", "Sync", &sync, options);
    pCheck->SetRect(330, 10, 100, 16);

    auto* pEdit = new UI::OrvaneEditBox(pFrame, pRoot, "Name Edit", "Preset 1", 0, false);
    pEdit->SetRect(10, 40, 150, pEdit->GetHeight());
    auto* pCombo = new UI::OrvaneProperComboBox(pFrame, pRoot, "Bands ComboBox", "Bands", &bands);
    pCombo->SetRect(230, 40, 120, 20);
    EXPECT_EQ(pCombo->GetText(), "3 bands");
    // Orientation 1: a row between panes above and below.
    auto* pSplitter = new UI::OrvaneSplitter(pFrame, pRoot, "Splitter", 1, false);
    // A single row high, so only points at y 70 can hit it.
    pSplitter->SetRect(10, 70, 340, 1);
    auto* pList = new UI::OrvaneProperListBox(pFrame, pRoot, "History", true, checked_value<uint32_t>(),
                                              checked_value<uint32_t>(), checked_value<uint32_t>(),
                                              checked_value<uint32_t>(), 0);
    pList->SetRect(440, 40, 150, 90);
    for (const char* pItem : {"Load preset", "Gain change", "Band moved"})
        pList->AddItem(pItem);
    pList->SetItemSelected(1, true);
    auto* pBar = new UI::OrvaneProperScrollBar(pFrame, pRoot, "Scroll Bar", 1);
    pBar->SetRect(610, 10, 16, 200);
    pBar->SetRange(std::make_pair(0, 123), 30, 40);

    auto* pGroup = new UI::OrvaneProperSliderGroup(pFrame, pRoot, "Gain SliderGroup", "Gain", 0, &gain);
    pGroup->SetRect(60, 90, 150, 20);
    auto* pScrub = new UI::OrvaneScrubText(pFrame, pRoot, "Freq ScrubText", &freq);
    pScrub->SetRect(290, 90, 70, 16);
    UI::OrvaneThumbScrubText::Settings thumb;
    thumb.label = "Freq";
    thumb.unit = "Hz";
    auto* pThumb = new UI::OrvaneThumbScrubText(pFrame, pRoot, "Freq ThumbScrubText", &freq, thumb);
    pThumb->SetRect(380, 150, pThumb->GetWidth(), pThumb->GetHeight());

    std::vector<UI::OrvaneProperTab*> vTabs;
    for (const char* pCaption : {"Modules", "Audio"}) {
        vTabs.push_back(new UI::OrvaneProperTab(pFrame, pRoot, String("%1 Tab").Arg(pCaption), pCaption, 0, 0, false,
                                                checked_value<unsigned>()));
        // The tab is already in the list, so size() - 1 is its index: the first starts at 10, the
        // second at 114, which leaves 4 free columns between them.
        vTabs.back()->SetRect(10 + 104 * int(vTabs.size() - 1), 160, 100, 17);
    }
    // Neither of the two tabs is selected by hand. The check at (50, 160) expects the first one to
    // be drawn as active once the group holds them.
    new UI::OrvaneProperTabGroup(pFrame, pRoot, "Pages", vTabs, nullptr);
    auto* pLarge = new UI::OrvaneProperTab(pFrame, pRoot, "Global Tab", "Global", 2, 0, false,
                                           checked_value<unsigned>());
    pLarge->SetRect(230, 153, 100, pLarge->GetHeight());
    // This tab belongs to no group, so it has to be selected explicitly.
    pLarge->SetSelected(true);

    auto* pLegend = new UI::OrvaneLegend(pFrame, pRoot, "Legend", false);
    pLegend->AddItem(Color("PrimarySpectrumColor"), "Input");
    pLegend->AddItem(Color("SecondarySpectrumColor"), "Output");
    pLegend->SetRect(10, 200, 200, 20);
    pLegend->SetEnabled(true);

    auto* pDialog = new UI::OrvaneDialogWindow(pFrame, pRoot, "Dialog Window", 30, true, true, checked_value<int>());
    pDialog->SetRect(300, 240, 320, 220);
    auto* pOK = new UI::OrvaneDialogButton(pFrame, pDialog, "OK Button", String("OK"));
    // The parent is the dialog, so the place is counted from its corner: 220, 150 here is 520, 390
    // in the gallery.
    pOK->SetRect(220, 150, 60, 20);

    auto* pMenu = new UI::OrvaneProperMenu(pFrame, pRoot, "Context Menu");
    for (const char* pItem : {"Copy", "Paste", "Reset to default"})
        pMenu->AddItem(pItem);
    pMenu->SetSeparatorAfter(checked_value<unsigned>(1u));
    // The size depends on the items and the separator, so this comes after both and before
    // GetWidth and GetHeight are read.
    pMenu->UpdateSize();
    pMenu->SetRect(10, 260, pMenu->GetWidth(), pMenu->GetHeight());
    pMenu->Show();

    // The combo's popup, the tip and the focus frame live in frames of their
    // own; they are painted into the gallery where they would show.
    UI::ComboBoxPopup* pPopup = pCombo->GetPopup();
    // The combo box makes its popup itself, so the cast checks that it is the design-kit type. The
    // same holds for the focus indicator of the frame below.
    ASSERT_NE(dynamic_cast<UI::OrvaneProperComboBoxPopup*>(pPopup), nullptr);
    const Point popupSize = pPopup->GetPreferredSize();
    // Placed at 0, 0 because PaintAt supplies the place in the gallery by moving the origin.
    pPopup->SetRect(0, 0, popupSize.x, popupSize.y);
    pPopup->SetHighlightedIndex(checked_value<unsigned>(2u));
    auto* pTip = new UI::OrvaneToolTip(pFrame);
    pTip->SetText("Frequency of the band");
    auto* pFocus = dynamic_cast<UI::OrvaneProperFocusIndicator*>(pFrame->GetFocusIndicator());
    ASSERT_NE(pFocus, nullptr);
    // Two pixels wider than the edit box on every side: 150 + 4 = 154. Painted at (8, 38), it
    // surrounds the box at (10, 40) and leaves the border pixel checked there uncovered.
    pFocus->SetRect(0, 0, 154, pEdit->GetHeight() + 4);

    UI::MemoryDrawContext dc("Gallery");
    dc.Resize(Point(kWidth, kHeight));
    // Made opaque because Over mixes RGB only and its result is compared with the finished pixels.
    const uint32_t uBackground = Color("FrameBackgroundColor") | 0xFF000000u;
    dc.FillRect(UI::Rect(0, kWidth - 1, 0, kHeight - 1), 1, uBackground, 255);
    // The root and its children are painted first; the separate windows go on top, as they would
    // on screen.
    UI::Window::PaintChild(dc, pRoot);
    // The combo box covers rows 40 to 59, so the first row of the popup lies on its last one.
    PaintAt(dc, *pPopup, Point(230, 59));
    PaintAt(dc, *pTip, Point(440, 140));
    PaintAt(dc, *pFocus, Point(8, 38));
    const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
    ASSERT_TRUE(pBits);
    // EXPECT rather than ASSERT, so the colours are still checked when the picture cannot be
    // written.
    EXPECT_TRUE(WritePNG(*pBits, SCRALL_GALLERY_PNG));

    // Alphas come from two sources: the buttons and the check box have palette alpha keys of their
    // own, while most other parts derive theirs from the colour through OrvaneColorAlpha. Using
    // the wrong source gives a wrong expected colour.
    auto scaled = [](uint32_t uColor) { return unsigned(UI::OrvaneColorAlpha(uColor)); };
    const uint32_t uMenuUnselected = Color("MenuUnselectedColor");
    // The separator lies on the menu body, not on the bare background, so its expected colour
    // takes two blends: body over background, then separator over body.
    const uint32_t uMenuBody = Over(uBackground, uMenuUnselected, scaled(uMenuUnselected));
    // Points are gallery coordinates, so moving a widget above means moving its points here. The
    // list border is checked in its bottom row, 40 + 90 - 1 = 129, and the menu separator 43 rows
    // below the menu top at 260. The dialog rim is a fixed colour and does not follow the palette.
    const struct {
        const char* pName;
        Point point;
        uint32_t uExpected;
    } named[] = {
        {"push button outline", Point(10, 10), Over(uBackground, Color("ButtonOutlineColor"), Alpha("ButtonUnpressedAlpha"))},
        {"push button fill", Point(12, 11), Over(uBackground, Color("ButtonFillColor"), Alpha("ButtonUnpressedAlpha"))},
        {"on switch frame", Point(182, 10), Over(uBackground, Color("ButtonHighlightColor"), Alpha("ButtonPressedAlpha"))},
        {"on switch fill", Point(184, 11), Over(uBackground, Color("BypassButtonOnFillColor"), Alpha("ButtonPressedAlpha"))},
        {"check box frame", Point(330, 10), Over(uBackground, Color("TouchscreenPrimaryColor"), Alpha("CheckBoxCheckedOutlineAlpha"))},
        {"edit box border", Point(10, 40), Over(uBackground, Color("EditBoxNormalBorderColor"), scaled(Color("EditBoxNormalBorderColor")))},
        {"combo box outline", Point(230, 40), Over(uBackground, Color("ComboBoxOutlineColor"), scaled(Color("ComboBoxOutlineColor")))},
        {"scroll bar track", Point(614, 150), Over(uBackground, Color("ScrollBarTrackColor"), scaled(Color("ScrollBarTrackColor")))},
        {"list border", Point(440, 129), Color("ListBoxNormalBorderColor") | 0xFF000000u},
        {"splitter", Point(200, 70), Over(uBackground, Color("ListSeparatorColor"), scaled(Color("ListSeparatorColor")))},
        {"selected tab top edge", Point(50, 160), Over(uBackground, Color("TabLineActiveColor"), scaled(Color("TabLineActiveColor")))},
        {"menu separator, double", Point(15, 260 + 43), Over(uMenuBody, Color("SeparatorColor"), scaled(Color("SeparatorColor")))},
        {"dialog frame corner rim", Point(330, 247), 0xFF868686u},
        {"focus bracket", Point(8, 38), Over(uBackground, Color("FocusIndicatorColor"), scaled(Color("FocusIndicatorColor")))},
    };
    // The comparison allows a small difference, since repeated blending may round differently from
    // Over. A mismatch is reported by name and the loop goes on, so one run shows all the wrong
    // parts.
    for (const auto& n : named)
        EXPECT_TRUE(DesignKitTest::ColorNear(n.uExpected, PixelAt(*pBits, n.point.x, n.point.y))) << n.pName;
}

} // namespace
