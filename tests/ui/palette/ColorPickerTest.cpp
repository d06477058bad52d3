/*
 * Drives a colour picker by calling its mouse handlers and raising its children's signals
 * directly, then reads the outcome from its own signals, markers and child widgets. The strip
 * covers one HSL component and the field the other two, so a colour set from outside moves to
 * steps that both can show. Further tests paint the two gradients into memory bitmaps and compare
 * single pixels with values worked out from the HSL formulas. Rects are written left, right, top,
 * bottom here, and both ends lie inside.
 */
#include "ui/palette/ColorPicker.h"

#include "ui/widgets/ButtonTestSupport.h"

#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/core/Palette.h"
#include "ui/designkit/OrvaneEditBox.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperRadioButton.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"
#include "ui/palette/ColorPickerGradients.h"
#include "ui/palette/ColorText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace UI;

// Creates a picker on the test frame and records its signals, all colour changes in m_vChanged and
// those made by the user in m_vUser. The slots are connected after construction, so signals sent
// while the picker is being built are not recorded.
class ColorPickerTest : public ButtonTest::WidgetTest {
protected:
    ColorPickerTest()
    {
        m_canvas.SetPalette(new Palette);
        InstallFont(13.0f);
        m_pPicker = new OrvaneColorPicker(&GetFrame(), nullptr, "ColorPicker");
        m_pPicker->m_sigColorChanged.connect([this](unsigned int u) { m_vChanged.push_back(u); });
        m_pPicker->m_sigUserColorChanged.connect([this](unsigned int u) { m_vUser.push_back(u); });
    }
    // Drops the signals collected so far, so that the checks after it see just the calls that
    // follow.
    void Forget()
    {
        m_vChanged.clear();
        m_vUser.clear();
    }
    // The index is the place in GetModeButtons: 0 for hue, 1 for saturation, 2 for brightness.
    String Label(int i) const { return m_pPicker->GetModeButtons()[size_t(i)]->GetLabelText(); }

    OrvaneColorPicker* m_pPicker;
    std::vector<unsigned> m_vChanged;
    std::vector<unsigned> m_vUser;
};

TEST_F(ColorPickerTest, LayoutOfTheDefaultSize)
{
    EXPECT_EQ(410, m_pPicker->GetWidth());
    EXPECT_EQ(300, m_pPicker->GetHeight());
    const Rect strip = m_pPicker->GetStrip()->GetRect();
    // Columns 5 to 19 are 15 pixels and rows 5 to 294 are 290. The field has 290 pixels each way
    // too, which gives the markers 0 to 289 and the divisor 289 in the tests below.
    EXPECT_EQ(Rect(5, 19, 5, 294), strip);
    EXPECT_EQ(Rect(24, 313, 5, 294), m_pPicker->GetField()->GetRect());
    EXPECT_EQ(Rect(318, 377, 5, 64), m_pPicker->GetSwatch()->GetRect());
    EXPECT_EQ(Rect(323, 372, 75, 92), m_pPicker->GetColorEdit()->GetRect());
    const auto& buttons = m_pPicker->GetModeButtons();
    ASSERT_EQ(3u, buttons.size());
    EXPECT_EQ(323, buttons[0]->GetRect().left);
    EXPECT_EQ(98, buttons[0]->GetRect().top);
    // The bottom is the last row inside a button, so + 2 leaves one free row between neighbours.
    EXPECT_EQ(buttons[0]->GetRect().bottom + 2, buttons[1]->GetRect().top);
    EXPECT_EQ(buttons[1]->GetRect().bottom + 2, buttons[2]->GetRect().top);
    EXPECT_EQ(String("Hue Button"), buttons[0]->GetName());
    EXPECT_EQ(String("Brightness Button"), buttons[2]->GetName());
    EXPECT_EQ(325, m_pPicker->GetAcceptButton()->GetRect().left);
    EXPECT_EQ(250, m_pPicker->GetAcceptButton()->GetRect().top);
    EXPECT_EQ(275, m_pPicker->GetRejectButton()->GetRect().top);
    // Nothing is shown before the first colour.
    EXPECT_TRUE(m_pPicker->GetColorEdit()->GetText().IsEmpty());
}

TEST_F(ColorPickerTest, SetColorSnapsToTheGradientSteps)
{
    struct Case {
        uint32_t uGiven;
        std::vector<unsigned> vExpected;
    };
    // Full red has lightness 0.5, and 0.5 × 289 = 144.5 goes to step 145. There green and blue
    // become 0.0035 × 255 = 0.88, rounded to 1, hence 0xFFFF0101. The first signal still has the
    // exact colour, made opaque. Grey 0x80 lands on step 145 as well, but 0.5017 × 255 = 127.9
    // rounds back to 128.
    const Case cases[] = {
        // The lightness moves to the field's step 145/289.
        {0x80FF0000u, {0xFFFF0000u, 0xFFFF0101u, 0xFFFF0101u}},
        {0xFF000000u, {0xFF000000u, 0xFF000000u}},
        {0xFF808080u, {0xFF808080u, 0xFF808080u, 0xFF808080u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uGiven);
        // Each case starts from the same unrelated colour, and Forget removes the signals of that
        // step, so the expected list belongs to the tested call alone.
        m_pPicker->SetColor(0xFF123456u);
        Forget();
        m_pPicker->SetColor(c.uGiven);
        EXPECT_EQ(c.vExpected, m_vChanged);
        // SetColor is a change made by the program, so the user signal stays silent even when
        // snapping sends more than one colour change.
        EXPECT_TRUE(m_vUser.empty());
        // The picker keeps the snapped colour, so GetColor may differ from what was passed in.
        EXPECT_EQ(c.vExpected.back(), m_pPicker->GetColor());
    }
}

TEST_F(ColorPickerTest, ReadoutsShowTheColour)
{
    m_pPicker->SetColor(0xFF2010A0u);
    // With red 32, green 16 and blue 160 the hue is 240 + 60 × 16 / 144 = 246.7, the saturation
    // 144 / 176 = 0.82 and the lightness 176 / 510 = 0.35. B therefore shows the HSL lightness;
    // the HSV value would be 63%. The bytes C2 B0 are the degree sign in UTF-8.
    EXPECT_EQ(String("H: 247\xC2\xB0"), Label(0));
    EXPECT_EQ(String("S: 82%"), Label(1));
    EXPECT_EQ(String("B: 35%"), Label(2));
    // The edit box, without a hash sign, and the swatch both follow the snapped colour and not the
    // argument of SetColor.
    EXPECT_EQ(ColorToText(m_pPicker->GetColor(), false), m_pPicker->GetColorEdit()->GetText());
    EXPECT_EQ(m_pPicker->GetColor(), m_pPicker->GetSwatch()->GetColor());
}

TEST_F(ColorPickerTest, TypedColourTextAppliesOrIsRestored)
{
    m_pPicker->SetColor(0xFF808080u);
    Forget();
    OrvaneEditBox* pEdit = m_pPicker->GetColorEdit();
    pEdit->SetText("000000");
    pEdit->m_sigEdited();
    ASSERT_FALSE(m_vChanged.empty());
    // One edit gives exactly one user signal. The general signal may come several times for it, so
    // just its last value is compared.
    EXPECT_EQ(std::vector<unsigned>{0xFF000000u}, m_vUser);
    EXPECT_EQ(0xFF000000u, m_vChanged.back());

    Forget();
    // Text that is no colour must send neither signal, and the box goes back to the text of the
    // current colour.
    pEdit->SetText("no colour");
    pEdit->m_sigEdited();
    EXPECT_TRUE(m_vChanged.empty());
    EXPECT_TRUE(m_vUser.empty());
    EXPECT_EQ(String("000000"), pEdit->GetText());
}

TEST_F(ColorPickerTest, DragsStayOnTheGradients)
{
    OrvaneColorPickerGradient1D* pStrip = m_pPicker->GetStrip();
    pStrip->LeftDown(Point(3, 100), 0);
    EXPECT_EQ(&GetFrame(), pStrip->GetFrame());
    EXPECT_EQ(pStrip, GetFrame().GetCaptureWindow());
    // Markers count from the bottom: row 100 of 290 gives 289 - 100 = 189.
    EXPECT_EQ(189, pStrip->m_nMarker);
    // While the strip has the capture the mouse may leave it, and the position is held to the
    // ends: row 500 gives marker 0, row -40 gives 289. The top end is hue 360 itself, a value that
    // the conversion test below rules out for RGBToHSL.
    pStrip->Move(Point(3, 500), 0);
    EXPECT_EQ(0, pStrip->m_nMarker);
    EXPECT_DOUBLE_EQ(0.0, m_pPicker->GetHSL()[0]);
    pStrip->Move(Point(3, -40), 0);
    EXPECT_EQ(289, pStrip->m_nMarker);
    EXPECT_DOUBLE_EQ(360.0, m_pPicker->GetHSL()[0]);
    EXPECT_FALSE(m_vUser.empty());
    pStrip->LeftUp(Point(3, -40), 0);
    EXPECT_EQ(nullptr, GetFrame().GetCaptureWindow());
    // Without the capture a move is not the strip's.
    EXPECT_FALSE(pStrip->Move(Point(3, 10), 0));
    EXPECT_EQ(289, pStrip->m_nMarker);

    OrvaneColorPickerGradient2D* pField = m_pPicker->GetField();
    // The press is clamped too, not just the moves: x -30 goes to column 0, and y 400, below the
    // field, to marker row 0.
    pField->LeftDown(Point(-30, 400), 0);
    EXPECT_EQ(Point(0, 0), pField->m_marker);
    pField->Move(Point(900, -900), 0);
    EXPECT_EQ(Point(289, 289), pField->m_marker);
    // With the hue on the strip, the field's column sets the saturation and its row the lightness,
    // so the top right corner makes both 1.
    EXPECT_DOUBLE_EQ(1.0, m_pPicker->GetHSL()[1]);
    EXPECT_DOUBLE_EQ(1.0, m_pPicker->GetHSL()[2]);
    pField->LeftUp(Point(), 0);
    EXPECT_EQ(nullptr, GetFrame().GetCaptureWindow());
}

TEST_F(ColorPickerTest, ModeSwitch)
{
    m_pPicker->SetColor(0xFF2010A0u);
    const OrvaneColorPicker::HSL before = m_pPicker->GetHSL();
    Forget();
    // Mode 0 is already active and 7 is no mode, so neither call may send a signal.
    m_pPicker->SetMode(0);
    m_pPicker->SetMode(7);
    EXPECT_TRUE(m_vChanged.empty());

    m_pPicker->SetMode(2);
    EXPECT_EQ(2, m_pPicker->GetStrip()->m_nMode);
    EXPECT_EQ(2, m_pPicker->GetField()->m_nMode);
    // The strip now owns the lightness, and the field keeps it as the constant for its hue and
    // saturation axes.
    EXPECT_DOUBLE_EQ(m_pPicker->GetHSL()[2], m_pPicker->GetField()->m_fFixed);
    // The strip now shows lightness at the hue and saturation on the field.
    EXPECT_DOUBLE_EQ(m_pPicker->GetHSL()[0], m_pPicker->GetStrip()->m_fOtherA);
    EXPECT_DOUBLE_EQ(m_pPicker->GetHSL()[1], m_pPicker->GetStrip()->m_fOtherB);
    // The components snap to the new axes and may shift by up to a step: 360 / 289 = 1.25 for the
    // hue, 1 / 289 = 0.0035 for the others. The tolerances lie just above that.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(before[size_t(i)], m_pPicker->GetHSL()[size_t(i)], i == 0 ? 1.3 : 0.004);
    // Changing the mode does not count as the user choosing a colour.
    EXPECT_TRUE(m_vUser.empty());
}

// Each click must pass through as one signal. The second reject shows that the first did not end
// the connection.
TEST_F(ColorPickerTest, AcceptAndCancelOnlySignal)
{
    int nAccepted = 0;
    int nRejected = 0;
    m_pPicker->m_sigAccepted.connect([&] { ++nAccepted; });
    m_pPicker->m_sigRejected.connect([&] { ++nRejected; });
    m_pPicker->GetAcceptButton()->m_sigClicked();
    m_pPicker->GetRejectButton()->m_sigClicked();
    m_pPicker->GetRejectButton()->m_sigClicked();
    EXPECT_EQ(1, nAccepted);
    EXPECT_EQ(2, nRejected);
}

TEST(ColorPickerHSL, ConversionsAgree)
{
    // The greys, black and white have no hue of their own, and at black and white the usual
    // saturation formula has a zero divisor. 0xFFA01020 has more blue than green, so its hue of
    // -6.7 must wrap to 353.3.
    const uint32_t colours[] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                0xFF2010A0u, 0xFF363636u, 0xFFB17D0Du, 0xFF10A020u, 0xFFA01020u};
    for (uint32_t u : colours) {
        SCOPED_TRACE(u);
        const OrvaneColorPicker::HSL hsl = OrvaneColorPicker::RGBToHSL(u);
        EXPECT_GE(hsl[0], 0.0);
        EXPECT_LT(hsl[0], 360.0);
        const std::array<double, 3> rgb = OrvaneColorPicker::HSLToRGB(hsl);
        // HSLToRGB returns parts on a scale of 0 to 255 that need not be whole, so they are
        // rounded before the exact comparison.
        EXPECT_EQ((u >> 16) & 0xFF, unsigned(std::lround(rgb[0])));
        EXPECT_EQ((u >> 8) & 0xFF, unsigned(std::lround(rgb[1])));
        EXPECT_EQ(u & 0xFF, unsigned(std::lround(rgb[2])));
    }
}

// --- The gradients' pixels ------------------------------------------------------

class GradientTest : public ButtonTest::WidgetTest {};

// The field's colour at a pixel, from the formulas (hue mode).
uint32_t FieldPixel(double fHue, int x, int row, int nSide)
{
    // The first and last pixel stand for 0 and 1, hence nSide - 1; nSide must be at least 2. Rows
    // run downwards but lightness upwards: with nSide 40, row 0 gives 1 and row 39 gives 0.
    const double s = double(x) / double(nSide - 1);
    const double l = double(nSide - 1 - row) / double(nSide - 1);
    const std::array<double, 3> rgb = OrvaneColorPicker::HSLToRGB({{fHue, s, l}});
    return 0xFF000000u | unsigned(std::lround(rgb[0])) << 16 | unsigned(std::lround(rgb[1])) << 8 |
           unsigned(std::lround(rgb[2]));
}

TEST_F(GradientTest, FieldWritesOnlyInsideTheClip)
{
    OrvaneColorPickerGradient2D field(&GetFrame(), nullptr, "Field");
    field.SetRect(0, 0, 40, 40);
    field.m_fFixed = 200.0;
    field.m_marker = Point(-100, -100); // the cross stays out of the picture
    MemoryDrawContext dc("Gradient");
    dc.Resize(Point(60, 50));
    dc.SetOrigin(Point(10, 5));
    // The clip is in bitmap coordinates and is not shifted by the origin. Its corner (20, 12) is
    // the field's pixel (10, 7), because the origin is (10, 5).
    const Rect clip(20, 29, 12, 19);
    dc.SetClipRect(clip);
    // Taken before painting, so that pixels outside the clip can be checked as unchanged without
    // assuming their colour.
    const DIBits::Ptr pBefore = dc.GetBitsCopy();
    field.Paint(dc);
    const DIBits::Ptr pAfter = dc.GetBitsCopy();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool bInside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
            if (!bInside)
                ASSERT_EQ(ButtonTest::PixelAt(*pBefore, x, y), ButtonTest::PixelAt(*pAfter, x, y)) << x << "," << y;
            else
                ASSERT_EQ(FieldPixel(200.0, x - 10, y - 5, 40), ButtonTest::PixelAt(*pAfter, x, y)) << x << "," << y;
        }
}

TEST_F(GradientTest, FieldBeyondTheBitmapStaysInside)
{
    // A field larger than the bitmap and placed partly outside it.
    OrvaneColorPickerGradient2D field(&GetFrame(), nullptr, "Field");
    field.SetRect(0, 0, 100, 100);
    MemoryDrawContext dc("Gradient");
    dc.Resize(Point(30, 30));
    // The field now covers columns -20 to 79 and rows 10 to 109 of a bitmap that has just 0 to 29
    // each way.
    dc.SetOrigin(Point(-20, 10));
    // This clip reaches past the bitmap on every side, so it cannot keep the painting inside; the
    // bitmap's own bounds have to.
    dc.SetClipRect(Rect(-50, 200, -50, 200));
    field.Paint(dc);
    const DIBits::Ptr pAfter = dc.GetBitsCopy();
    EXPECT_EQ(0xFF000000u, ButtonTest::PixelAt(*pAfter, 0, 9));
    // Bitmap pixel (0, 10) is field column 20, row 0. Lightness is 1 there, which is white at any
    // hue, so the 120 passed here does not affect the result.
    EXPECT_EQ(FieldPixel(120.0, 20, 0, 100), ButtonTest::PixelAt(*pAfter, 0, 10));
}

// A context that is no memory context: it hands every call to one.
class ForwardingContext : public DrawContext {
public:
    explicit ForwardingContext(MemoryDrawContext& inner) : DrawContext("Forwarding"), m_inner(inner) {}
    void Resize(const Point& size) override { m_inner.Resize(size); }
    void BlitRects(const std::vector<Rect>& rects, void* p1, void* p2) override { m_inner.BlitRects(rects, p1, p2); }
    void BlitRect(const Rect& rect, void* p1, void* p2) override { m_inner.BlitRect(rect, p1, p2); }
    void Clear() override { m_inner.Clear(); }
    Point GetHostOffset() const override { return m_inner.GetHostOffset(); }
    void SetHostOffset(const Point& offset) override { m_inner.SetHostOffset(offset); }
    Rect GetClipRect() const override { return m_inner.GetClipRect(); }
    void SetClipRect(const Rect& rect) override { m_inner.SetClipRect(rect); }
    Rect GetUpdateRect() const override { return m_inner.GetUpdateRect(); }
    void SetUpdateRect(const Rect& rect) override { m_inner.SetUpdateRect(rect); }
    Point GetOrigin() const override { return m_inner.GetOrigin(); }
    void SetOrigin(const Point& origin) override { m_inner.SetOrigin(origin); }
    void FillRect(const Rect& rect, int nMode, uint32_t uColor, uint8_t uAlpha) override
    {
        // Counts the calls that arrive, before any clipping by the inner context. The other
        // drawing calls are not counted.
        ++m_nFills;
        m_inner.FillRect(rect, nMode, uColor, uAlpha);
    }
    void FillRoundRect(const Rect& rect, int nRadius, int nMode, uint32_t uColor, uint8_t uAlpha) override
    {
        m_inner.FillRoundRect(rect, nRadius, nMode, uColor, uAlpha);
    }
    void DrawLine(const Point& from, const Point& to, uint32_t uColor, bool bAntiAliased, uint8_t uAlpha) override
    {
        m_inner.DrawLine(from, to, uColor, bAntiAliased, uAlpha);
    }
    void SetPixel(const Point& point, uint32_t uColor, uint8_t uAlpha) override { m_inner.SetPixel(point, uColor, uAlpha); }
    void DrawBitmap(const DIBits& bits, const Rect& source, const Point& destination, uint8_t uAlpha) override
    {
        m_inner.DrawBitmap(bits, source, destination, uAlpha);
    }
    void DrawSection(const boost::shared_ptr<Native::DIBSection>& pSection, const Rect& source,
                     const Point& destination, bool bUseAlpha, uint8_t uAlpha) override
    {
        m_inner.DrawSection(pSection, source, destination, bUseAlpha, uAlpha);
    }
    void DrawFromContext(const MemoryDrawContext& context, const Rect& source, const Point& destination,
                         bool bUseAlpha, uint8_t uAlpha) override
    {
        m_inner.DrawFromContext(context, source, destination, bUseAlpha, uAlpha);
    }
    void DrawFromContextLayered(const MemoryDrawContext& context, const Rect& source, const Point& destination,
                                bool bUseAlpha, uint8_t uAlpha) override
    {
        m_inner.DrawFromContextLayered(context, source, destination, bUseAlpha, uAlpha);
    }
    void DrawBitmapDithered(const DIBits& bits, const Rect& source, const Point& destination, uint8_t uAlpha) override
    {
        m_inner.DrawBitmapDithered(bits, source, destination, uAlpha);
    }
    void DrawText(const Font& font, const Point& point, const String& text, uint32_t uColor, uint8_t uAlpha) override
    {
        m_inner.DrawText(font, point, text, uColor, uAlpha);
    }
    void DrawTextInRect(const Font& font, const Rect& rect, const Point& point, const String& text, uint32_t uColor,
                        uint8_t uAlpha, int nHAlign, int nVAlign) override
    {
        m_inner.DrawTextInRect(font, rect, point, text, uColor, uAlpha, nHAlign, nVAlign);
    }

    // Held by reference and not owned, so the inner context must outlive this one. Origin and clip
    // are stored there alone.
    MemoryDrawContext& m_inner;
    int m_nFills = 0;
};

TEST_F(GradientTest, OtherContextsGetTheSamePictureByFills)
{
    OrvaneColorPickerGradient2D field(&GetFrame(), nullptr, "Field");
    field.SetRect(0, 0, 12, 9);
    // Mode 2 fixes the lightness, here at 0.3, and spreads hue and saturation over the field.
    field.m_nMode = 2;
    field.m_fFixed = 0.3;
    field.m_marker = Point(6, 4);
    const Rect clip(4, 13, 3, 9);
    MemoryDrawContext direct("Direct");
    direct.Resize(Point(16, 12));
    direct.SetOrigin(Point(2, 1));
    direct.SetClipRect(clip);
    field.Paint(direct);
    MemoryDrawContext inner("Inner");
    inner.Resize(Point(16, 12));
    ForwardingContext other(inner);
    other.SetOrigin(Point(2, 1));
    other.SetClipRect(clip);
    field.Paint(other);
    // One fill for each of the 108 field pixels, although the clip shows just 10 × 7 = 70 of them:
    // the painting leaves the clipping to the context.
    EXPECT_EQ(12 * 9, other.m_nFills);
    const DIBits::Ptr pDirect = direct.GetBitsCopy();
    const DIBits::Ptr pFilled = inner.GetBitsCopy();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(ButtonTest::PixelAt(*pDirect, x, y), ButtonTest::PixelAt(*pFilled, x, y)) << x << "," << y;
    // Outside the clip both kept the new bitmap's black.
    EXPECT_EQ(0xFF000000u, ButtonTest::PixelAt(*pFilled, 3, 5));
    // Lightness 0.3 is never black, so this pixel in the clip's lower left corner proves that the
    // field was painted there.
    EXPECT_NE(0xFF000000u, ButtonTest::PixelAt(*pFilled, 4, 9));
}

TEST_F(GradientTest, NarrowAxesGiveFiniteValues)
{
    // Sizes 0 and 1 leave no distance to divide by and must give 0. Size 2 has a single step,
    // which spans the whole range.
    for (int nSize : {0, 1, 2}) {
        SCOPED_TRACE(nSize);
        OrvaneColorPickerGradient1D strip(&GetFrame(), nullptr, "Strip");
        OrvaneColorPickerGradient2D field(&GetFrame(), nullptr, "Field");
        strip.SetRect(0, 0, 4, nSize);
        field.SetRect(0, 0, nSize, nSize);
        // The start values of -1 match no expected result, so a signal that fails to come in the
        // first mode is noticed.
        double fStripValue = -1.0;
        std::pair<double, double> fieldValues(-1.0, -1.0);
        strip.m_sigValueChanged.connect([&](bool, double v) { fStripValue = v; });
        field.m_sigValuesChanged.connect([&](bool, double a, double b) { fieldValues = {a, b}; });
        for (int nMode : {0, 1}) {
            strip.m_nMode = nMode;
            field.m_nMode = nMode;
            strip.SetValue(nMode == 0 ? 360.0 : 1.0);
            // Point(5, 5) lies beyond each of these fields, so the marker is clamped; with size 2
            // it becomes (1, 1), the upper end of both axes.
            field.SetMarker(Point(5, 5), false);
            EXPECT_TRUE(std::isfinite(fStripValue));
            EXPECT_TRUE(std::isfinite(fieldValues.first));
            EXPECT_TRUE(std::isfinite(fieldValues.second));
            // The hue spans 360 and the other components 1; the strip shows
            // the hue in mode 0, the field in mode 1.
            const double fWide = nSize == 2 ? 360.0 : 0.0;
            const double fUnit = nSize == 2 ? 1.0 : 0.0;
            EXPECT_DOUBLE_EQ(nMode == 0 ? fWide : fUnit, fStripValue);
            EXPECT_DOUBLE_EQ(nMode == 0 ? fUnit : fWide, fieldValues.first);
            EXPECT_DOUBLE_EQ(fUnit, fieldValues.second);
        }
        // Painting them draws nothing out of place (and does not divide by 0).
        MemoryDrawContext dc("Narrow");
        dc.Resize(Point(8, 8));
        dc.SetClipRect(Rect(0, 7, 0, 7));
        strip.Paint(dc);
        field.Paint(dc);
    }
}

TEST_F(GradientTest, StripRowsFollowTheirAxis)
{
    OrvaneColorPickerGradient1D strip(&GetFrame(), nullptr, "Strip");
    // 13 rows make 12 steps of 30 degrees, counted from the bottom.
    strip.SetRect(0, 0, 6, 13);
    strip.SetValue(-5.0); // marker on the bottom row
    MemoryDrawContext dc("Strip");
    dc.Resize(Point(6, 13));
    dc.SetClipRect(Rect(0, 5, 0, 12));
    strip.Paint(dc);
    const DIBits::Ptr pBits = dc.GetBitsCopy();
    // Hue 0 on row 12 is covered by the marker; row 8 is hue 4 × 30 = 120.
    EXPECT_EQ(0xFFFFFFFFu, ButtonTest::PixelAt(*pBits, 3, 12));
    EXPECT_EQ(0xFF00FF00u, ButtonTest::PixelAt(*pBits, 3, 8));
    // Row 4 is 8 × 30 = 240, blue, and row 0 is 360, red again. Columns 0, 3 and 5 are sampled to
    // show that the colour runs across the strip's width.
    EXPECT_EQ(0xFF0000FFu, ButtonTest::PixelAt(*pBits, 0, 4));
    EXPECT_EQ(0xFFFF0000u, ButtonTest::PixelAt(*pBits, 5, 0));
}

} // namespace
