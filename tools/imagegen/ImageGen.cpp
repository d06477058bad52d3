// Draws the editor's images into UI/png/ under the given folder, which the
// build then packs into the bundle's resource archive. Each picture is a few
// flat shapes drawn with AGG and written as 8-bit RGBA PNG, the same on
// every run, so no image is kept with the sources.
//
//   scrall-imagegen FOLDER
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_gsv_text.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An RGBA picture (bytes red, green, blue, alpha; straight alpha) with the
// AGG pipeline over it.
class Picture {
public:
    Picture(int nWidth, int nHeight)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_vPixels(size_t(nWidth) * size_t(nHeight) * 4u, 0),
          m_buffer(m_vPixels.data(), unsigned(nWidth), unsigned(nHeight), nWidth * 4), m_format(m_buffer),
          m_renderer(m_format)
    {
    }
    // The AGG objects point into each other: never copied or moved.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    template <class Source>
    void Fill(Source& source, const agg::rgba8& colour)
    {
        agg::rasterizer_scanline_aa<> rasterizer;
        agg::scanline_u8 scanline;
        rasterizer.add_path(source);
        agg::render_scanlines_aa_solid(rasterizer, scanline, m_renderer, colour);
    }

    template <class Source>
    void Stroke(Source& source, double dWidth, const agg::rgba8& colour)
    {
        agg::conv_stroke<Source> stroke(source);
        stroke.width(dWidth);
        Fill(stroke, colour);
    }

    // A filled shape with a one-pixel outline around it.
    void Outlined(agg::path_storage& path, const agg::rgba8& fill, const agg::rgba8& outline)
    {
        Stroke(path, 2.0, outline);
        Fill(path, fill);
    }

    // Makes the pixels of the block [x0, x1) × [y0, y1) transparent.
    void Clear(int x0, int y0, int x1, int y1)
    {
        for (int y = std::max(0, y0); y < std::min(m_nHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(m_nWidth, x1); ++x)
                std::memset(&m_vPixels[(size_t(y) * size_t(m_nWidth) + size_t(x)) * 4u], 0, 4);
    }

    bool Write(const std::string& sPath) const
    {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(m_nWidth);
        image.height = png_uint_32(m_nHeight);
        image.format = PNG_FORMAT_RGBA;
        const bool bWritten =
            png_image_write_to_file(&image, sPath.c_str(), 0, m_vPixels.data(), m_nWidth * 4, nullptr) != 0;
        if (!bWritten)
            std::fprintf(stderr, "scrall-imagegen: cannot write %s: %s\n", sPath.c_str(), image.message);
        png_image_free(&image);
        return bWritten;
    }

private:
    typedef agg::pixfmt_rgba32_plain PixelFormat;

    int m_nWidth;
    int m_nHeight;
    std::vector<unsigned char> m_vPixels;
    agg::rendering_buffer m_buffer;
    PixelFormat m_format;
    agg::renderer_base<PixelFormat> m_renderer;
};

const agg::rgba8 kWhite(255, 255, 255, 255);
const agg::rgba8 kBlack(0, 0, 0, 255);
// The face of the small view buttons that sit on a display.
const agg::rgba8 kIconFace(0x2c, 0x2d, 0x32, 255);

// Variant 1 adds a plus, variant 2 a minus: white bars five pixels long
// with a black shadow one pixel down and to the right, their top left at
// the pixel (x, y).
void DrawBadge(Picture& picture, int nVariant, int x, int y)
{
    if (nVariant == 0)
        return;
    auto bars = [nVariant](double dLeft, double dTop) {
        agg::path_storage path;
        auto bar = [&path](double dBarLeft, double dBarTop, double dWidth, double dHeight) {
            path.move_to(dBarLeft, dBarTop);
            path.line_to(dBarLeft + dWidth, dBarTop);
            path.line_to(dBarLeft + dWidth, dBarTop + dHeight);
            path.line_to(dBarLeft, dBarTop + dHeight);
            path.close_polygon();
        };
        bar(dLeft, dTop + 2.0, 5.0, 1.0);
        if (nVariant == 1) {
            bar(dLeft + 2.0, dTop, 1.0, 2.0);
            bar(dLeft + 2.0, dTop + 3.0, 1.0, 2.0);
        }
        return path;
    };
    agg::path_storage shadow = bars(x + 1.0, y + 1.0);
    picture.Fill(shadow, kBlack);
    agg::path_storage face = bars(double(x), double(y));
    picture.Fill(face, kWhite);
}

// An arrow pointer with its tip at the hot spot (0, 0), trailing a dotted
// loop; 19 × 23, or 19 × 25 with a badge at the lower left.
bool WriteLasso(int nVariant, const std::string& sPath)
{
    Picture picture(19, nVariant == 0 ? 23 : 25);
    agg::ellipse loop(12.5, 15.5, 5.0, 4.5, 32);
    agg::conv_dash<agg::ellipse> dots(loop);
    dots.add_dash(1.5, 1.5);
    picture.Stroke(dots, 2.5, kWhite);
    picture.Stroke(dots, 1.0, kBlack);
    agg::path_storage arrow;
    arrow.move_to(1.0, 1.0);
    arrow.line_to(1.0, 13.0);
    arrow.line_to(4.0, 10.0);
    arrow.line_to(6.5, 15.0);
    arrow.line_to(8.0, 14.3);
    arrow.line_to(5.8, 9.5);
    arrow.line_to(9.5, 9.5);
    arrow.close_polygon();
    picture.Outlined(arrow, kWhite, kBlack);
    DrawBadge(picture, nVariant, 1, 18);
    return picture.Write(sPath);
}

// A stick from the upper left to the lower right whose upper-left end sits
// near the hot spot (7, 6), with small marks around that end; 19 × 18.
bool WriteWand(int nVariant, const std::string& sPath)
{
    Picture picture(19, 18);
    agg::path_storage stick;
    stick.move_to(7.0, 6.0);
    stick.line_to(17.0, 16.0);
    picture.Stroke(stick, 4.0, kBlack);
    picture.Stroke(stick, 1.6, kWhite);
    agg::path_storage marks;
    const double dMarks[][4] = {{7.0, 0.5, 7.0, 3.0}, {1.5, 6.0, 4.0, 6.0}, {3.0, 2.0, 4.8, 3.8},
                                {11.0, 2.0, 9.2, 3.8}, {3.0, 10.0, 4.8, 8.2}};
    for (const auto& mark : dMarks) {
        marks.move_to(mark[0], mark[1]);
        marks.line_to(mark[2], mark[3]);
    }
    picture.Stroke(marks, 2.5, kWhite);
    picture.Stroke(marks, 1.0, kBlack);
    DrawBadge(picture, nVariant, 1, 11);
    return picture.Write(sPath);
}

// A white triangle as an alpha mask, 6 × 8, its tip in the middle of the
// outer column (half a pixel in, so that the tip keeps its point): the
// arrows at both ends of a button that cycles through values.
bool WriteCycleOverlay(bool bLeft, const std::string& sPath)
{
    Picture picture(6, 8);
    agg::path_storage triangle;
    const double dTip = bLeft ? 0.5 : 5.5;
    const double dBase = bLeft ? 6.0 : 0.0;
    triangle.move_to(dTip, 4.0);
    triangle.line_to(dBase, 0.0);
    triangle.line_to(dBase, 8.0);
    triangle.close_polygon();
    picture.Fill(triangle, kWhite);
    return picture.Write(sPath);
}

// The file explorer's expander: a triangle filling 11 × 11, pointing right
// (collapsed) or down (expanded); white at alpha 160, opaque when selected.
bool WriteExplorerArrow(bool bDown, bool bSelected, const std::string& sPath)
{
    Picture picture(11, 11);
    agg::path_storage triangle;
    if (bDown) {
        triangle.move_to(0.0, 2.0);
        triangle.line_to(11.0, 2.0);
        triangle.line_to(5.5, 9.5);
    } else {
        triangle.move_to(2.0, 0.0);
        triangle.line_to(9.5, 5.5);
        triangle.line_to(2.0, 11.0);
    }
    triangle.close_polygon();
    picture.Fill(triangle, agg::rgba8(255, 255, 255, bSelected ? 255 : 160));
    return picture.Write(sPath);
}

// The file explorer's folder icon, 12 × 10: a tab over a body, white at
// alpha 160, opaque when selected.
bool WriteExplorerFolder(bool bSelected, const std::string& sPath)
{
    Picture picture(12, 10);
    agg::path_storage folder;
    folder.move_to(0.0, 1.0);
    folder.line_to(5.0, 1.0);
    folder.line_to(6.0, 2.0);
    folder.line_to(12.0, 2.0);
    folder.line_to(12.0, 10.0);
    folder.line_to(0.0, 10.0);
    folder.close_polygon();
    picture.Fill(folder, agg::rgba8(255, 255, 255, bSelected ? 255 : 160));
    return picture.Write(sPath);
}


// A block of whole pixels of a mask, right and bottom exclusive: left open
// or filled.
struct Block {
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};

// A filled axis-aligned rectangle of whole pixels, right and bottom exclusive.
void FillBlock(Picture& picture, double x0, double y0, double x1, double y1, const agg::rgba8& colour)
{
    agg::path_storage block;
    block.move_to(x0, y0);
    block.line_to(x1, y0);
    block.line_to(x1, y1);
    block.line_to(x0, y1);
    block.close_polygon();
    picture.Fill(block, colour);
}

// A rounded rectangle's outline path, corners of radius r.
agg::path_storage RoundedPath(double x0, double y0, double x1, double y1, double r)
{
    agg::path_storage shape;
    shape.move_to(x0 + r, y0);
    shape.line_to(x1 - r, y0);
    shape.curve3(x1, y0, x1, y0 + r);
    shape.line_to(x1, y1 - r);
    shape.curve3(x1, y1, x1 - r, y1);
    shape.line_to(x0 + r, y1);
    shape.curve3(x0, y1, x0, y1 - r);
    shape.line_to(x0, y0 + r);
    shape.curve3(x0, y0, x0 + r, y0);
    shape.close_polygon();
    return shape;
}

// A display's frame mask: a two-pixel white rim with rounded corners and a
// transparent inside, so that the tinted frame leaves the light screen
// behind the traces it holds.
bool WriteRimMask(int nWidth, int nHeight, const std::string& sPath)
{
    Picture picture(nWidth, nHeight);
    agg::path_storage rim = RoundedPath(1.0, 1.0, nWidth - 1.0, nHeight - 1.0, 6.0);
    picture.Stroke(rim, 2.0, kWhite);
    return picture.Write(sPath);
}

// A white chevron pointing right, 6 × 9: the "more" mark of a category row.
bool WriteCategoryMoreArrow(const std::string& sPath)
{
    Picture picture(6, 9);
    agg::path_storage chevron;
    chevron.move_to(1.0, 0.5);
    chevron.line_to(5.0, 4.5);
    chevron.line_to(1.0, 8.5);
    picture.Stroke(chevron, 2.0, kWhite);
    return picture.Write(sPath);
}

// A back arrow pointing left, 20 × 32: normal in the upper half, pressed
// (darker) in the lower.
bool WriteBackButton(const std::string& sPath)
{
    Picture picture(20, 32);
    const agg::rgba8 colours[2] = {agg::rgba8(220, 220, 220, 255), agg::rgba8(120, 120, 120, 255)};
    for (int nHalf = 0; nHalf < 2; ++nHalf) {
        const double y = 16.0 * nHalf;
        agg::path_storage arrow;
        arrow.move_to(3.0, y + 8.0);
        arrow.line_to(10.0, y + 2.0);
        arrow.line_to(10.0, y + 5.5);
        arrow.line_to(17.0, y + 5.5);
        arrow.line_to(17.0, y + 10.5);
        arrow.line_to(10.0, y + 10.5);
        arrow.line_to(10.0, y + 14.0);
        arrow.close_polygon();
        picture.Fill(arrow, colours[nHalf]);
    }
    return picture.Write(sPath);
}

// The filter curve's nine-slice frame mask, 48 × 48 with borders left 5,
// right 25, top 5 and bottom 25: a two-pixel rim all round, the rest open
// so that the spectrum, the curve, the grid and the rulers' dark labels
// show on the light screen beneath it.
bool WriteFilterCurveBackground(const std::string& sPath)
{
    Picture picture(48, 48);
    FillBlock(picture, 0.0, 0.0, 48.0, 2.0, kWhite);
    FillBlock(picture, 0.0, 2.0, 2.0, 48.0, kWhite);
    FillBlock(picture, 46.0, 2.0, 48.0, 48.0, kWhite);
    FillBlock(picture, 2.0, 46.0, 46.0, 48.0, kWhite);
    return picture.Write(sPath);
}


// The design kit's white masks, tinted at run time: one polygon (points in
// pixel-edge coordinates), or a list of them, filled into a picture of the
// given size.
bool WriteDesignKitMask(int nWidth, int nHeight, const std::vector<std::vector<double>>& vPolygons,
                        const std::string& sPath)
{
    Picture picture(nWidth, nHeight);
    for (const std::vector<double>& vPoints : vPolygons) {
        agg::path_storage polygon;
        for (size_t u = 0; u + 1 < vPoints.size(); u += 2) {
            if (u == 0)
                polygon.move_to(vPoints[u], vPoints[u + 1]);
            else
                polygon.line_to(vPoints[u], vPoints[u + 1]);
        }
        polygon.close_polygon();
        picture.Fill(polygon, kWhite);
    }
    return picture.Write(sPath);
}

// The close cross, 12 × 12: two white strokes corner to corner.
bool WriteButtonClose(const std::string& sPath)
{
    Picture picture(12, 12);
    agg::path_storage cross;
    cross.move_to(1.5, 1.5);
    cross.line_to(8.5, 8.5);
    cross.move_to(8.5, 1.5);
    cross.line_to(1.5, 8.5);
    picture.Stroke(cross, 1.6, kWhite);
    return picture.Write(sPath);
}

// The radio button's box, 11 × 11: a white ring, with a dot when on.
bool WriteRadioButton(bool bOn, const std::string& sPath)
{
    Picture picture(11, 11);
    agg::ellipse ring(5.5, 5.5, 4.5, 4.5, 32);
    picture.Stroke(ring, 2.0, kWhite);
    if (bOn) {
        agg::ellipse dot(5.5, 5.5, 2.5, 2.5, 24);
        picture.Fill(dot, kWhite);
    }
    return picture.Write(sPath);
}

// The check box's link overlay, 12 × 12: two interlocked white rings.
bool WriteCheckboxLinkOverlay(const std::string& sPath)
{
    Picture picture(12, 12);
    agg::ellipse first(4.5, 6.0, 3.5, 2.5, 24);
    agg::ellipse second(7.5, 6.0, 3.5, 2.5, 24);
    picture.Stroke(first, 1.6, kWhite);
    picture.Stroke(second, 1.6, kWhite);
    return picture.Write(sPath);
}

// The small tab's left end, 8 × 17: the edge is a white line slanting up
// from the bottom-left corner to the top edge; the fill is the inside of it.
bool WriteTabLeftEnd(bool bEdge, const std::string& sPath)
{
    Picture picture(8, 17);
    if (bEdge) {
        agg::path_storage edge;
        edge.move_to(0.5, 17.0);
        edge.line_to(3.5, 0.5);
        edge.line_to(8.0, 0.5);
        picture.Stroke(edge, 1.0, kWhite);
    } else {
        agg::path_storage fill;
        fill.move_to(1.0, 17.0);
        fill.line_to(4.0, 1.0);
        fill.line_to(8.0, 1.0);
        fill.line_to(8.0, 16.0);
        fill.line_to(1.0, 16.0);
        fill.close_polygon();
        picture.Fill(fill, kWhite);
    }
    return picture.Write(sPath);
}

// The large tab's end caps, 12 × 24: white with the outer top corner
// rounded (radius 5).
bool WriteTabLargeEnd(bool bRight, const std::string& sPath)
{
    Picture picture(12, 24);
    agg::path_storage cap;
    const double r = 5.0;
    // The quarter circle about (r, r), mirrored for the right cap.
    auto x = [bRight](double dX) { return bRight ? 12.0 - dX : dX; };
    cap.move_to(x(0.0), 24.0);
    for (int nStep = 0; nStep <= 8; ++nStep) {
        const double dAngle = 3.14159265358979 * (1.0 + nStep / 16.0);
        cap.line_to(x(r + r * std::cos(dAngle)), r + r * std::sin(dAngle));
    }
    cap.line_to(x(12.0), 0.0);
    cap.line_to(x(12.0), 24.0);
    cap.close_polygon();
    picture.Fill(cap, kWhite);
    return picture.Write(sPath);
}

// Opaque art of the dialog frame in the palette's greys: a dark face with
// a lighter one-pixel rim along the outer edges. Corners are 13 × 13, the
// edge fills 1 × 13 (top, bottom) and 13 × 1 (left, right), the background
// 1 × 1. The flags tell which outer edges carry the rim.
bool WriteDialogFramePiece(int nWidth, int nHeight, bool bRimLeft, bool bRimRight, bool bRimTop, bool bRimBottom,
                           const std::string& sPath)
{
    Picture picture(nWidth, nHeight);
    const agg::rgba8 face(0x36, 0x36, 0x36, 255);
    const agg::rgba8 rim(0x86, 0x86, 0x86, 255);
    const double w = nWidth, h = nHeight;
    FillBlock(picture, 0.0, 0.0, w, h, face);
    if (bRimLeft)
        FillBlock(picture, 0.0, 0.0, 1.0, h, rim);
    if (bRimRight)
        FillBlock(picture, w - 1.0, 0.0, w, h, rim);
    if (bRimTop)
        FillBlock(picture, 0.0, 0.0, w, 1.0, rim);
    if (bRimBottom)
        FillBlock(picture, 0.0, h - 1.0, w, h, rim);
    return picture.Write(sPath);
}

// The ripple border's tile, 16 × 16, opaque: two greys in diagonal bands
// four pixels wide, so that neighbouring tiles join into one pattern.
bool WriteRippleTile(const std::string& sPath)
{
    Picture picture(16, 16);
    FillBlock(picture, 0.0, 0.0, 16.0, 16.0, agg::rgba8(0x2a, 0x2a, 0x2a, 255));
    for (int nBand = -4; nBand < 4; nBand += 2) {
        agg::path_storage band;
        const double x = nBand * 4.0;
        band.move_to(x, 16.0);
        band.line_to(x + 16.0, 0.0);
        band.line_to(x + 20.0, 0.0);
        band.line_to(x + 4.0, 16.0);
        band.close_polygon();
        picture.Fill(band, agg::rgba8(0x48, 0x48, 0x48, 255));
    }
    return picture.Write(sPath);
}

// The tab masks and the dialog frame's and ripple's art.
bool WriteDesignKitTabsAndDialogs(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    bool bOk = true;
    for (const char* pState : {"Active", "Inactive"}) {
        const std::string sState(pState);
        bOk = WriteTabLeftEnd(true, path("OrvaneProperTab_Left_Edge_" + sState)) && bOk;
        bOk = WriteTabLeftEnd(false, path("OrvaneProperTab_Left_Fill_" + sState)) && bOk;
        bOk = WriteTabLargeEnd(false, path("OrvaneProperTab_Large_Left_" + sState)) && bOk;
        bOk = WriteTabLargeEnd(true, path("OrvaneProperTab_Large_Right_" + sState)) && bOk;
    }
    bOk = WriteDialogFramePiece(13, 13, true, false, true, false, path("OrvaneDialogFrame_Top_Left")) && bOk;
    bOk = WriteDialogFramePiece(13, 13, false, true, true, false, path("OrvaneDialogFrame_Top_Right")) && bOk;
    bOk = WriteDialogFramePiece(13, 13, true, false, false, true, path("OrvaneDialogFrame_Bottom_Left")) && bOk;
    bOk = WriteDialogFramePiece(13, 13, false, true, false, true, path("OrvaneDialogFrame_Bottom_Right")) && bOk;
    bOk = WriteDialogFramePiece(1, 13, false, false, true, false, path("OrvaneDialogFrame_Top_Fill")) && bOk;
    bOk = WriteDialogFramePiece(1, 13, false, false, false, true, path("OrvaneDialogFrame_Bottom_Fill")) && bOk;
    bOk = WriteDialogFramePiece(13, 1, true, false, false, false, path("OrvaneDialogFrame_Left_Fill")) && bOk;
    bOk = WriteDialogFramePiece(13, 1, false, true, false, false, path("OrvaneDialogFrame_Right_Fill")) && bOk;
    bOk = WriteDialogFramePiece(1, 1, false, false, false, false, path("OrvaneDialogFrame_Background")) && bOk;
    bOk = WriteRippleTile(path("OrvaneRipple_Tile")) && bOk;
    return bOk;
}

// Writes every design-kit mask of the buttons, menus, combo and scroll bars.
bool WriteDesignKitMasks(const std::filesystem::path& folder)
{
    auto path = [&folder](const char* pName) { return (folder / (std::string(pName) + ".png")).string(); };
    bool bOk = true;
    // Triangles: up, down, left and right pointing, filling their picture
    // but for a margin.
    bOk = WriteDesignKitMask(12, 7, {{2, 6, 6, 1, 10, 6}}, path("OrvaneProperComboBox_MiniButton_UpArrow")) && bOk;
    bOk = WriteDesignKitMask(12, 7, {{2, 1, 10, 1, 6, 6}}, path("OrvaneProperComboBox_MiniButton_DownArrow")) && bOk;
    bOk = WriteDesignKitMask(7, 4, {{0, 0, 7, 0, 3.5, 4}}, path("OrvaneProperComboBox_Button_Arrow")) && bOk;
    bOk = WriteDesignKitMask(4, 7, {{0, 0, 4, 3.5, 0, 7}}, path("OrvaneProperMenu_RightArrowSelected")) && bOk;
    bOk = WriteDesignKitMask(4, 7, {{0, 0, 4, 3.5, 0, 7}}, path("OrvaneProperMenu_RightArrowUnselected")) && bOk;
    bOk = WriteDesignKitMask(16, 16, {{4, 10, 8, 5, 12, 10}}, path("ButtonTabCollapse")) && bOk;
    bOk = WriteDesignKitMask(16, 16, {{4, 6, 12, 6, 8, 11}}, path("ButtonTabExpand")) && bOk;
    bOk = WriteDesignKitMask(12, 16, {{2, 6, 10, 6, 6, 11}}, path("ButtonDropdown")) && bOk;
    bOk = WriteDesignKitMask(12, 16, {{2, 10, 6, 5, 10, 10}}, path("ButtonDropdownUp")) && bOk;
    bOk = WriteButtonClose(path("ButtonClose")) && bOk;
    bOk = WriteRadioButton(false, path("OrvaneProperRadioButton_Off")) && bOk;
    bOk = WriteRadioButton(true, path("OrvaneProperRadioButton_On")) && bOk;
    bOk = WriteCheckboxLinkOverlay(path("CheckboxLinkOverlay")) && bOk;
    bOk = WriteDesignKitMask(12, 12, {{1, 1, 11, 1, 11, 11, 1, 11}}, path("CheckBox_Fill")) && bOk;
    bOk = WriteDesignKitMask(12, 16, {{2, 10, 6, 5, 10, 10}}, path("OrvaneProperScrollBar_Arrow_Up")) && bOk;
    bOk = WriteDesignKitMask(12, 16, {{2, 6, 10, 6, 6, 11}}, path("OrvaneProperScrollBar_Arrow_Down")) && bOk;
    bOk = WriteDesignKitMask(16, 12, {{10, 2, 10, 10, 5, 6}}, path("OrvaneProperScrollBar_Arrow_Left")) && bOk;
    bOk = WriteDesignKitMask(16, 12, {{6, 2, 11, 6, 6, 10}}, path("OrvaneProperScrollBar_Arrow_Right")) && bOk;
    return bOk;
}

// The control curve's point, handle and fraction-dot masks and the number
// overlays: white rings and discs centred in their pictures, an upward
// handle cap, and seven-segment digits 1 to 6 of 5 x 7 pixels.
bool WriteControlCurveImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    auto disc = [](int nSize, double dRadius, const std::string& sPath) {
        Picture picture(nSize, nSize);
        agg::ellipse shape(nSize / 2.0, nSize / 2.0, dRadius, dRadius, 48);
        agg::path_storage outline;
        outline.concat_path(shape);
        picture.Fill(outline, kWhite);
        return picture.Write(sPath);
    };
    auto ring = [](int nSize, const std::string& sPath) {
        Picture picture(nSize, nSize);
        agg::ellipse shape(nSize / 2.0, nSize / 2.0, nSize / 2.0 - 1.0, nSize / 2.0 - 1.0, 48);
        agg::path_storage outline;
        outline.concat_path(shape);
        picture.Stroke(outline, 1.5, kWhite);
        return picture.Write(sPath);
    };
    bool bOk = true;
    for (const char* pState : {"Selected", "Unselected"}) {
        const std::string sBase = std::string("OrvaneControlCurve_Point_") + pState;
        bOk = ring(13, path(sBase + "_Border")) && bOk;
        bOk = disc(9, 4.5, path(sBase + "_Fill")) && bOk;
        bOk = disc(25, 12.5, path(sBase + "_Underlay")) && bOk;
    }
    bOk = WriteDesignKitMask(9, 5, {{0, 5, 4.5, 0, 9, 5}}, path("OrvaneControlCurve_Handle_Top")) && bOk;
    bOk = disc(7, 3.5, path("OrvaneControlCurve_FracDot")) && bOk;
    // Segments a to g of each digit: top, upper right, lower right, bottom,
    // lower left, upper left, middle.
    const char* const pSegments[] = {"bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc"};
    for (int nDigit = 1; nDigit <= 6; ++nDigit) {
        Picture picture(5, 7);
        for (const char* p = pSegments[nDigit - 1]; *p; ++p) {
            switch (*p) {
                case 'a': FillBlock(picture, 0, 0, 5, 1, kWhite); break;
                case 'b': FillBlock(picture, 4, 0, 5, 4, kWhite); break;
                case 'c': FillBlock(picture, 4, 3, 5, 7, kWhite); break;
                case 'd': FillBlock(picture, 0, 6, 5, 7, kWhite); break;
                case 'e': FillBlock(picture, 0, 3, 1, 7, kWhite); break;
                case 'f': FillBlock(picture, 0, 0, 1, 4, kWhite); break;
                case 'g': FillBlock(picture, 0, 3, 5, 4, kWhite); break;
            }
        }
        bOk = picture.Write(path("ControlCurve_PointOverlay" + std::to_string(nDigit))) && bOk;
    }
    return bOk;
}

// The I/O strip's glyphs, white on transparent, each filling the columns
// left to right of its strip at rows 0 to h - 1: seven segments for the
// digits, strokes for the rest.
void DrawIOGlyph(Picture& picture, char c, int l, int r, int h)
{
    const int m = (h - 1) / 2;
    auto block = [&](int x0, int y0, int x1, int y1) { FillBlock(picture, x0, y0, x1 + 1, y1 + 1, kWhite); };
    const char* pSegments = "";
    switch (c) {
    case '0': pSegments = "abcdef"; break;
    case '1': pSegments = "bc"; break;
    case '2': pSegments = "abged"; break;
    case '3': pSegments = "abgcd"; break;
    case '4': pSegments = "fgbc"; break;
    case '5': pSegments = "afgcd"; break;
    case '6': pSegments = "afgedc"; break;
    case '7': pSegments = "abc"; break;
    case '8': pSegments = "abcdefg"; break;
    case '9': pSegments = "abcdfg"; break;
    case 'I': block(l, 0, r, h - 1); return;
    case 'n': block(l, m, l, h - 1); block(l, m, r, m); block(r, m, r, h - 1); return;
    case 'f': block(l + 1, 0, l + 1, h - 1); block(l + 1, 0, r, 0); block(l, m, r, m); return;
    case '.': block(l, h - 1, r, h - 1); return;
    case '-': block(l, m, r, m); return;
    case '(': block(l, 1, l, h - 2); block(l + 1, 0, r, 0); block(l + 1, h - 1, r, h - 1); return;
    case ')': block(r, 1, r, h - 2); block(l, 0, r - 1, 0); block(l, h - 1, r - 1, h - 1); return;
    case '+': block(l, m, r, m); block((l + r) / 2, m - (r - l) / 2, (l + r) / 2, m + (r - l) / 2); return;
    default: return;
    }
    for (const char* p = pSegments; *p; ++p) {
        switch (*p) {
        case 'a': block(l, 0, r, 0); break;
        case 'b': block(r, 0, r, m); break;
        case 'c': block(r, m, r, h - 1); break;
        case 'd': block(l, h - 1, r, h - 1); break;
        case 'e': block(l, m, l, h - 1); break;
        case 'f': block(l, 0, l, m); break;
        case 'g': block(l, m, r, m); break;
        }
    }
}

// A glyph strip of "0123456789Inf.-()+" at the given inclusive columns.
bool WriteIOGlyphStrip(const int (*pColumns)[2], int nHeight, const std::string& sPath)
{
    const char kGlyphs[] = "0123456789Inf.-()+";
    Picture picture(pColumns[17][1] + 1, nHeight);
    for (int i = 0; i < 18; ++i)
        DrawIOGlyph(picture, kGlyphs[i], pColumns[i][0], pColumns[i][1], nHeight);
    return picture.Write(sPath);
}

// Four stacked button states, the on and pressed bands lighter, with the
// glyph the callback draws in each band.
template <class DrawGlyph>
void DrawButtonBands(Picture& picture, double x0, double x1, int nBand, DrawGlyph drawGlyph)
{
    const int shades[4] = {70, 150, 110, 190};
    for (int b = 0; b < 4; ++b) {
        const double y0 = b * nBand;
        const agg::rgba8 face(shades[b], shades[b], shades[b], 255);
        FillBlock(picture, x0, y0, x1, y0 + nBand, agg::rgba8(20, 20, 20, 255));
        FillBlock(picture, x0 + 1, y0 + 1, x1 - 1, y0 + nBand - 1, face);
        drawGlyph(y0);
    }
}

// The I/O strip's pictures: scanlines, the fader thumb, the zoom buttons
// (zoom out left, zoom in right), the lock buttons and the glyph strips.
bool WriteIOImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const char* pName) { return (folder / (std::string(pName) + ".png")).string(); };
    bool bOk = true;
    {
        Picture scanlines(11, 267);
        for (int y = 1; y < 267; y += 2)
            FillBlock(scanlines, 0, y, 11, y + 1, kBlack);
        bOk = scanlines.Write(path("IOPanel_Scanlines")) && bOk;
    }
    {
        Picture thumb(21, 21);
        FillBlock(thumb, 0, 0, 21, 21, agg::rgba8(30, 30, 30, 255));
        FillBlock(thumb, 1, 1, 20, 20, agg::rgba8(170, 170, 175, 255));
        FillBlock(thumb, 1, 6, 20, 8, agg::rgba8(120, 120, 125, 255));
        FillBlock(thumb, 1, 13, 20, 15, agg::rgba8(120, 120, 125, 255));
        FillBlock(thumb, 1, 10, 20, 11, kWhite);
        bOk = thumb.Write(path("Hardware_IOSlider")) && bOk;
    }
    {
        const int nBand = 16;
        Picture zoom(40, 4 * nBand);
        DrawButtonBands(zoom, 0, 20, nBand, [&](double y0) { FillBlock(zoom, 6, y0 + 7, 14, y0 + 9, kWhite); });
        DrawButtonBands(zoom, 20, 40, nBand, [&](double y0) {
            FillBlock(zoom, 26, y0 + 7, 34, y0 + 9, kWhite);
            FillBlock(zoom, 29, y0 + 4, 31, y0 + 12, kWhite);
        });
        bOk = zoom.Write(path("Hardware_Zoom_Buttons")) && bOk;
    }
    {
        const int nBand = 16;
        Picture lock(16, 4 * nBand);
        DrawButtonBands(lock, 0, 16, nBand, [&](double y0) {
            FillBlock(lock, 4, y0 + 7, 12, y0 + 13, kWhite);
            FillBlock(lock, 5, y0 + 3, 6, y0 + 7, kWhite);
            FillBlock(lock, 10, y0 + 3, 11, y0 + 7, kWhite);
            FillBlock(lock, 5, y0 + 3, 11, y0 + 4, kWhite);
        });
        bOk = lock.Write(path("button_lock")) && bOk;
    }
    static const int kSmallest[18][2] = {{0, 3},   {4, 6},   {8, 11},  {12, 15}, {16, 19}, {21, 24},
                                         {25, 28}, {29, 32}, {34, 37}, {38, 41}, {43, 44}, {45, 48},
                                         {49, 51}, {53, 54}, {55, 57}, {58, 60}, {62, 64}, {65, 68}};
    static const int kSmall[18][2] = {{0, 4},   {5, 8},   {15, 19}, {25, 29},  {32, 36},   {40, 44},
                                      {45, 49}, {49, 53}, {60, 64}, {67, 71},  {78, 79},   {80, 84},
                                      {92, 95}, {96, 97}, {98, 101}, {104, 106}, {107, 109}, {111, 114}};
    static const int kLarge[18][2] = {{0, 5},   {6, 9},   {11, 16}, {19, 24}, {25, 29}, {30, 35},
                                      {36, 41}, {42, 46}, {47, 52}, {53, 58}, {59, 60}, {61, 66},
                                      {69, 73}, {75, 76}, {78, 80}, {82, 85}, {86, 88}, {90, 93}};
    bOk = WriteIOGlyphStrip(kSmallest, 6, path("IOPanelGlyphsSmallest")) && bOk;
    bOk = WriteIOGlyphStrip(kSmall, 8, path("IOPanelGlyphsSmall")) && bOk;
    bOk = WriteIOGlyphStrip(kLarge, 9, path("IOPanelGlyphs")) && bOk;
    return bOk;
}

// The thumb wheel's six phases, 20 x 24 art in opaque greys: a lit drum
// with dark ridges 4 pixels apart that move down by a sixth of their
// spacing from one phase to the next, so stepping through the frames turns
// the wheel.
bool WriteThumbwheelFrame(int nPhase, const std::string& sPath)
{
    Picture picture(20, 24);
    const agg::rgba8 kCase(0x26, 0x26, 0x26, 255);
    const agg::rgba8 kDrum(0x6e, 0x6e, 0x6e, 255);
    const agg::rgba8 kRidge(0x36, 0x36, 0x36, 255);
    const agg::rgba8 kShine(0x86, 0x86, 0x86, 255);
    FillBlock(picture, 0, 0, 20, 24, kCase);
    FillBlock(picture, 3, 1, 17, 23, kDrum);
    FillBlock(picture, 5, 1, 7, 23, kShine);
    for (int k = -1; k < 6; ++k) {
        const double y = 1.0 + 4.0 * k + 4.0 * nPhase / 6.0;
        FillBlock(picture, 3, std::max(1.0, y), 17, std::min(23.0, y + 1.0), kRidge);
    }
    return picture.Write(sPath);
}

// The thumb wheel's arrows, an 8 x 24 mask: one triangle up at the top,
// one down at the bottom.
bool WriteThumbScrubArrows(const std::string& sPath)
{
    return WriteDesignKitMask(8, 24, {{1, 9, 4, 4, 7, 9}, {1, 15, 7, 15, 4, 20}}, sPath);
}

bool WriteThumbScrubImages(const std::filesystem::path& folder)
{
    bool bOk = true;
    for (int nPhase = 0; nPhase < 6; ++nPhase) {
        const std::string sName = "Thumbwheel_Frame" + std::to_string(nPhase + 1) + ".png";
        bOk = WriteThumbwheelFrame(nPhase, (folder / sName).string()) && bOk;
    }
    bOk = WriteThumbScrubArrows((folder / "OrvaneThumbScrubText_Arrows.png").string()) && bOk;
    return bOk;
}

// Upper-case text in AGG's stroked vector font, cap height nHeight, its
// left end at x and its baseline at y.
void DrawCaption(Picture& picture, const char* pText, double x, double y, double dHeight, const agg::rgba8& colour)
{
    agg::gsv_text text;
    text.size(dHeight, dHeight * 0.8);
    text.flip(true);
    text.start_point(x, y);
    text.text(pText);
    picture.Stroke(text, 1.2, colour);
}

// The width AGG's vector font gives the text at that cap height.
double CaptionWidth(const char* pText, double dHeight)
{
    agg::gsv_text text;
    text.size(dHeight, dHeight * 0.8);
    text.text(pText);
    return text.text_width();
}

// A caption centred in the box [x0, x1] x [y0, y1].
void DrawCentredCaption(Picture& picture, const char* pText, double x0, double x1, double y0, double y1,
                        double dHeight, const agg::rgba8& colour)
{
    const double dWidth = CaptionWidth(pText, dHeight);
    DrawCaption(picture, pText, (x0 + x1 - dWidth) / 2.0, (y0 + y1 + dHeight) / 2.0, dHeight, colour);
}

// The main window's own pictures: the background with its panel area, I/O
// well and bars; the preset and limiter buttons (four stacked states: off,
// on pressed, on, off pressed); the preset and module labels; the mix
// slider's thumb.
bool WriteMainWindowImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const char* pName) { return (folder / (std::string(pName) + ".png")).string(); };
    const agg::rgba8 kLit(0xff, 0x9a, 0x2e, 255);
    const agg::rgba8 kDim(0x9a, 0x9a, 0x9a, 255);
    bool bOk = true;
    {
        Picture background(977, 626);
        FillBlock(background, 0, 0, 977, 626, agg::rgba8(0x1c, 0x1d, 0x20, 255));
        // The top bar and the bottom strip.
        FillBlock(background, 0, 0, 977, 44, agg::rgba8(0x2a, 0x2c, 0x30, 255));
        FillBlock(background, 0, 43, 977, 44, agg::rgba8(0x0c, 0x0c, 0x0e, 255));
        FillBlock(background, 0, 497, 977, 626, agg::rgba8(0x24, 0x25, 0x29, 255));
        // The panel area's rim, one pixel outside it, and the light screen
        // inside: the displays' dark traces lie on it where the panels'
        // frames leave it open.
        FillBlock(background, 44, 43, 772, 498, agg::rgba8(0x3a, 0x3c, 0x42, 255));
        FillBlock(background, 45, 44, 771, 497, agg::rgba8(0xe2, 0xe4, 0xe8, 255));
        // The I/O well and the mix slider's groove.
        FillBlock(background, 775, 44, 967, 396, agg::rgba8(0x10, 0x10, 0x12, 255));
        FillBlock(background, 779, 493, 916, 499, agg::rgba8(0x08, 0x08, 0x09, 255));
        DrawCaption(background, "MIX", 838, 468, 8, kDim);
        DrawCaption(background, "DRY", 779, 468, 7, kDim);
        DrawCaption(background, "WET", 897, 468, 7, kDim);
        DrawCaption(background, "SCRALL 2", 822, 600, 14, agg::rgba8(0xd0, 0xd0, 0xd4, 255));
        bOk = background.Write(path("Scrall2_bg")) && bOk;
    }
    const int kShades[4][3] = {{60, 60, 64}, {120, 80, 40}, {150, 100, 50}, {50, 50, 54}};
    auto writeStates = [&](const char* pName, int nWidth, int nBand, const char* pCaption) {
        Picture picture(nWidth, 4 * nBand);
        for (int b = 0; b < 4; ++b) {
            const double y0 = b * nBand;
            FillBlock(picture, 0, y0, nWidth, y0 + nBand, agg::rgba8(12, 12, 14, 255));
            FillBlock(picture, 1, y0 + 1, nWidth - 1, y0 + nBand - 1,
                      agg::rgba8(kShades[b][0], kShades[b][1], kShades[b][2], 255));
            const bool bOn = b == 1 || b == 2;
            if (pCaption)
                DrawCentredCaption(picture, pCaption, 0, nWidth, y0, y0 + nBand, 8, bOn ? kLit : kDim);
            else
                FillBlock(picture, nWidth / 2.0 - 5, y0 + nBand / 2.0 - 5, nWidth / 2.0 + 5, y0 + nBand / 2.0 + 5,
                          bOn ? kLit : kDim);
        }
        return picture.Write(path(pName));
    };
    bOk = writeStates("button_large_presets", 36, 36, nullptr) && bOk;
    bOk = writeStates("button_limiter", 60, 24, "LIMIT") && bOk;
    {
        Picture label(56, 12);
        DrawCentredCaption(label, "PRESETS", 0, 56, 0, 12, 7, kDim);
        bOk = label.Write(path("Presets_Label")) && bOk;
    }
    const struct {
        const char* pFile;
        const char* pCaption;
    } kLabels[6] = {{"Filter 1_Label", "FILTER 1"}, {"Scrall_Label", "SCRALL"}, {"Filter_2_Label", "FILTER 2"},
                    {"Convolve_Label", "CONVOLVE"}, {"Dynamics_Label", "DYNAMICS"}, {"Delay_Label", "DELAY"}};
    for (const auto& entry : kLabels) {
        Picture label(60, 14);
        DrawCentredCaption(label, entry.pCaption, 0, 60, 0, 14, 7, kDim);
        bOk = label.Write(path(entry.pFile)) && bOk;
    }
    {
        Picture thumb(15, 30);
        FillBlock(thumb, 0, 0, 15, 30, agg::rgba8(30, 30, 30, 255));
        FillBlock(thumb, 1, 1, 14, 29, agg::rgba8(170, 170, 175, 255));
        FillBlock(thumb, 7, 3, 8, 27, kWhite);
        bOk = thumb.Write(path("slider_handle_wetdry")) && bOk;
    }
    return bOk;
}

// The main frame's controls: the global bypass and the module lights (four
// stacked states: off, on pressed, on, off pressed), the bypass label, the
// glare over the touch screen, and the six navigation buttons (50 x 50
// states in the same order).
bool WriteMainFrameImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    const agg::rgba8 kLit(0xff, 0x9a, 0x2e, 255);
    const agg::rgba8 kDim(0x8a, 0x8a, 0x8e, 255);
    const int kFaces[4][3] = {{44, 45, 50}, {70, 50, 30}, {86, 62, 36}, {34, 35, 40}};
    auto writeStates = [&](const std::string& sName, int nSize, const char* pCaption, double dCaption) {
        Picture picture(nSize, 4 * nSize);
        for (int b = 0; b < 4; ++b) {
            const double y0 = b * nSize;
            const bool bOn = b == 1 || b == 2;
            FillBlock(picture, 0, y0, nSize, y0 + nSize, agg::rgba8(10, 10, 12, 255));
            FillBlock(picture, 1, y0 + 1, nSize - 1, y0 + nSize - 1,
                      agg::rgba8(kFaces[b][0], kFaces[b][1], kFaces[b][2], 255));
            if (pCaption)
                DrawCentredCaption(picture, pCaption, 0, nSize, y0, y0 + nSize, dCaption, bOn ? kLit : kDim);
            else
                FillBlock(picture, nSize / 2.0 - 3, y0 + nSize / 2.0 - 3, nSize / 2.0 + 3, y0 + nSize / 2.0 + 3,
                          bOn ? kLit : agg::rgba8(20, 20, 22, 255));
        }
        return picture.Write(path(sName));
    };
    // The global bypass lights while the plug-in is bypassed: it names that
    // state, never "on".
    bool bOk = writeStates("button_large_bypass", 36, "BYPASS", 6);
    bOk = writeStates("button_small_power", 16, nullptr, 0) && bOk;
    const char* const kNavCaptions[6] = {"F1", "SC", "F2", "CV", "DY", "DL"};
    for (int i = 0; i < 6; ++i)
        bOk = writeStates("button_large_" + std::to_string(i + 1), 50, kNavCaptions[i], 12) && bOk;
    {
        Picture label(50, 12);
        DrawCentredCaption(label, "BYPASS", 0, 50, 0, 12, 7, kDim);
        bOk = label.Write(path("Bypass_Label")) && bOk;
    }
    {
        // A faint white sheen fading to the right.
        Picture glare(200, 120);
        for (int x = 0; x < 200; x += 4)
            FillBlock(glare, x, 0, x + 4, 120, agg::rgba8(255, 255, 255, static_cast<uint8_t>(40 - x / 5)));
        bOk = glare.Write(path("Hardware_Touchscreen_Glare")) && bOk;
    }
    return bOk;
}
} // namespace

// The framed window's nine-part border: corners 48 x 29, the top and
// bottom edges 16 x 29, the left and right edges 48 x 16, stretched along
// their length at run time. A dark rim with a lighter bevel one pixel in;
// the glare masks are white with a soft falloff, tinted by their alpha.
bool WriteScrallFrameImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / ("ScrallFrame_" + sName + ".png")).string(); };
    const agg::rgba8 kRim(0x2a, 0x2c, 0x30, 255);
    const agg::rgba8 kEdge(0x0c, 0x0c, 0x0e, 255);
    const agg::rgba8 kBevel(0x4a, 0x4c, 0x52, 255);
    const agg::rgba8 kInner(0x0d, 0x0d, 0x0d, 255);
    // One border part: the frame's outer edge on the sides named, the inner edge
    // (towards the interior) on the opposite sides, so that the parts meet.
    auto border = [&](const std::string& sName, int w, int h, bool bLeft, bool bRight, bool bTop, bool bBottom) {
        Picture picture(w, h);
        FillBlock(picture, 0, 0, w, h, kRim);
        if (bLeft)
            FillBlock(picture, 0, 0, 1, h, kEdge);
        if (bRight)
            FillBlock(picture, w - 1, 0, w, h, kEdge);
        if (bTop)
            FillBlock(picture, 0, 0, w, 1, kEdge);
        if (bBottom)
            FillBlock(picture, 0, h - 1, w, h, kEdge);
        if (bLeft)
            FillBlock(picture, 1, bTop ? 1 : 0, 2, bBottom ? h - 1 : h, kBevel);
        if (bTop)
            FillBlock(picture, bLeft ? 1 : 0, 1, bRight ? w - 1 : w, 2, kBevel);
        // The interior's lip: a dark line where the part meets the inside.
        if (!bLeft && bRight && !bTop && !bBottom)
            FillBlock(picture, 0, 0, 1, h, kInner);
        if (bLeft && !bRight && !bTop && !bBottom)
            FillBlock(picture, w - 1, 0, w, h, kInner);
        if (bTop && !bBottom && !bLeft && !bRight)
            FillBlock(picture, 0, h - 1, w, h, kInner);
        if (bBottom && !bTop && !bLeft && !bRight)
            FillBlock(picture, 0, 0, w, 1, kInner);
        return picture.Write(path(sName));
    };
    bool bOk = border("TopLeft", 48, 29, true, false, true, false);
    bOk = border("TopRight", 48, 29, false, true, true, false) && bOk;
    bOk = border("BottomLeft", 48, 29, true, false, false, true) && bOk;
    bOk = border("BottomRight", 48, 29, false, true, false, true) && bOk;
    bOk = border("Top", 16, 29, false, false, true, false) && bOk;
    bOk = border("Bottom", 16, 29, false, false, false, true) && bOk;
    bOk = border("Left", 48, 16, true, false, false, false) && bOk;
    bOk = border("Right", 48, 16, false, true, false, false) && bOk;
    for (const char* pCorner : {"TopLeft", "TopRight", "BottomLeft", "BottomRight"}) {
        Picture glare(20, 20);
        for (int r = 10; r >= 1; --r) {
            agg::ellipse dot(10, 10, r, r, 32);
            glare.Fill(dot, agg::rgba8(255, 255, 255, static_cast<uint8_t>(2 + (10 - r))));
        }
        bOk = glare.Write(path(std::string("Glare_") + pCorner)) && bOk;
    }
    return bOk;
}

// The dynamics panel's frames and fills, white masks tinted by the main
// window, and its small buttons: zoom plus and minus, and the gain-reduction
// and detection-filter icons of the meter choice.
bool WriteDynamicsImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    auto mask = [&path](const std::string& sName, int nWidth, int nHeight, double dRadius, Block open) {
        Picture picture(nWidth, nHeight);
        agg::rounded_rect shape(0, 0, nWidth, nHeight, dRadius);
        shape.normalize_radius();
        picture.Fill(shape, kWhite);
        picture.Clear(open.nLeft, open.nTop, open.nRight, open.nBottom);
        return picture.Write(path(sName));
    };
    // The controls' frame (at the panel's (45, 193)) and fill (at (49, 198))
    // leave the transfer curve's square, 208 px at (57, 238), open, so that
    // its red curve, its points and its dark labels lie on the light screen.
    bool bOk = WriteRimMask(726, 144, path("3 button minispectrum frame"));
    bOk = mask("dynamics controls frame", 726, 268, 6, {12, 45, 220, 253}) && bOk;
    bOk = mask("dynamics controls fill", 718, 258, 4, {8, 40, 216, 248}) && bOk;
    bOk = mask("allbands multiband bar frame", 726, 44, 6, {}) && bOk;
    bOk = mask("allbands multiband bar fill", 718, 35, 4, {}) && bOk;
    // Four band columns across the panel's width, each wide enough for its
    // threshold column, its captions and its scrub column side by side.
    bOk = mask("allbands band x frame", 177, 220, 6, {}) && bOk;
    bOk = mask("allbands band x fill", 169, 201, 4, {}) && bOk;
    const agg::rgba8 kLit(0xff, 0x9a, 0x2e, 255);
    const agg::rgba8 kDim(0x9a, 0x9a, 0x9e, 255);
    const agg::rgba8 kFace(0x2c, 0x2d, 0x32, 255);
    for (bool bSelected : {false, true}) {
        const std::string sState = bSelected ? " selected" : " unselected";
        const agg::rgba8& ink = bSelected ? kLit : kDim;
        for (bool bPlus : {true, false}) {
            Picture button(16, 16);
            FillBlock(button, 0, 0, 16, 16, kFace);
            FillBlock(button, 4, 7, 12, 9, ink);
            if (bPlus)
                FillBlock(button, 7, 4, 9, 12, ink);
            bOk = button.Write(path(std::string(bPlus ? "+" : "-") + " button" + sState)) && bOk;
        }
        const std::string sUnderscored = bSelected ? "_selected" : "_unselected";
        {
            // A falling gain trace over a baseline.
            Picture icon(24, 18);
            FillBlock(icon, 0, 0, 24, 18, kFace);
            FillBlock(icon, 3, 14, 21, 15, ink);
            agg::path_storage trace;
            trace.move_to(3, 5);
            trace.line_to(9, 5);
            trace.line_to(13, 11);
            trace.line_to(21, 9);
            icon.Stroke(trace, 1.5, ink);
            bOk = icon.Write(path("gainreduction" + sUnderscored)) && bOk;
        }
        {
            // A band-pass response between two slopes.
            Picture icon(24, 18);
            FillBlock(icon, 0, 0, 24, 18, kFace);
            agg::path_storage response;
            response.move_to(3, 15);
            response.line_to(8, 6);
            response.line_to(16, 6);
            response.line_to(21, 15);
            icon.Stroke(response, 1.5, ink);
            bOk = icon.Write(path("filter view icon" + sState)) && bOk;
        }
    }
    return bOk;
}

// The crossover handle of the multiband strip, a white mask tinted at run
// time: a three-pixel line down the strip's height with a grip in the middle.
bool WriteMiniSpectrumHandle(const std::string& sPath)
{
    Picture handle(9, 100);
    FillBlock(handle, 3, 0, 6, 100, kWhite);
    FillBlock(handle, 0, 38, 9, 62, kWhite);
    return handle.Write(sPath);
}

// A white rounded rectangle filling the picture: the module panels' frame
// and fill masks, tinted with the frame colours at run time; an opening
// shows what lies beneath the panel.
bool WriteRoundedMask(int nWidth, int nHeight, double dRadius, const std::string& sPath, Block open = {})
{
    Picture picture(nWidth, nHeight);
    agg::path_storage shape;
    const double w = nWidth, h = nHeight, r = dRadius;
    const double dCorners[4][3] = {{w - r, r, -0.5}, {w - r, h - r, 0.0}, {r, h - r, 0.5}, {r, r, 1.0}};
    for (int nCorner = 0; nCorner < 4; ++nCorner) {
        for (int nStep = 0; nStep <= 6; ++nStep) {
            const double dAngle = 3.14159265358979 * (dCorners[nCorner][2] + nStep / 12.0);
            const double x = dCorners[nCorner][0] + r * std::cos(dAngle);
            const double y = dCorners[nCorner][1] + r * std::sin(dAngle);
            if (nCorner == 0 && nStep == 0)
                shape.move_to(x, y);
            else
                shape.line_to(x, y);
        }
    }
    shape.close_polygon();
    picture.Fill(shape, kWhite);
    picture.Clear(open.nLeft, open.nTop, open.nRight, open.nBottom);
    return picture.Write(sPath);
}

// The product tab's masks: the frame and filter tabs rise from the frame
// below them with slanted sides, the fill tab is a rounded block. The tab
// tints them opaque when selected, so their alpha carries the frame
// colours' own translucency.
bool WriteScrallTabMask(int nWidth, int nHeight, bool bSlanted, const std::string& sPath)
{
    Picture picture(nWidth, nHeight);
    if (!bSlanted) {
        const double r = 3.0, w = nWidth, h = nHeight;
        agg::path_storage shape;
        shape.move_to(r, 0.0);
        shape.line_to(w - r, 0.0);
        shape.line_to(w, r);
        shape.line_to(w, h);
        shape.line_to(0.0, h);
        shape.line_to(0.0, r);
        shape.close_polygon();
        picture.Fill(shape, agg::rgba8(255, 255, 255, 0x24));
        return picture.Write(sPath);
    }
    agg::path_storage shape;
    const double w = nWidth, h = nHeight, dSlant = h / 3.0;
    shape.move_to(0.0, h);
    shape.line_to(dSlant, 0.0);
    shape.line_to(w - dSlant, 0.0);
    shape.line_to(w, h);
    shape.close_polygon();
    picture.Fill(shape, agg::rgba8(255, 255, 255, 0xE6));
    return picture.Write(sPath);
}

// The meter-view buttons, 24 x 18: band curves over a baseline for the
// mini-spectrum, an envelope for the scrolling waveform; light grey, white
// when selected, on a dark face since they sit on the light screen.
bool WriteMeterViewIcon(bool bWaveform, bool bSelected, const std::string& sPath)
{
    Picture picture(24, 18);
    agg::path_storage face = RoundedPath(0.0, 0.0, 24.0, 18.0, 3.0);
    picture.Fill(face, kIconFace);
    const agg::rgba8 colour = bSelected ? kWhite : agg::rgba8(150, 150, 150, 255);
    agg::path_storage path;
    if (bWaveform) {
        for (int x = 0; x <= 20; ++x) {
            const double dEnvelope = 6.0 * std::fabs(std::sin(x * 0.45)) * (1.0 - x / 30.0) + 1.0;
            path.move_to(2.5 + x, 9.0 - dEnvelope);
            path.line_to(2.5 + x, 9.0 + dEnvelope);
        }
        picture.Stroke(path, 0.8, colour);
    } else {
        for (int nBand = 0; nBand < 3; ++nBand) {
            const double x0 = 2.0 + nBand * 7.0;
            path.move_to(x0, 15.0);
            path.line_to(x0 + 2.0, 5.0 + nBand * 2.0);
            path.line_to(x0 + 5.0, 5.0 + nBand * 2.0);
            path.line_to(x0 + 7.0, 15.0);
        }
        path.move_to(1.0, 16.0);
        path.line_to(23.0, 16.0);
        picture.Stroke(path, 1.2, colour);
    }
    return picture.Write(sPath);
}

// The slot power button, 14 x 14: a broken ring with a bar, amber when on.
bool WritePowerButton(bool bActive, const std::string& sPath)
{
    Picture picture(14, 14);
    const agg::rgba8 colour = bActive ? agg::rgba8(0xF0, 0xA0, 0x30, 255) : agg::rgba8(110, 110, 110, 255);
    agg::path_storage ring;
    for (int nStep = 0; nStep <= 20; ++nStep) {
        const double dAngle = 3.14159265358979 * (-0.3 - 1.4 * nStep / 20.0);
        const double x = 7.0 + 4.5 * std::cos(dAngle), y = 7.5 - 4.5 * std::sin(dAngle);
        if (nStep == 0)
            ring.move_to(x, y);
        else
            ring.line_to(x, y);
    }
    picture.Stroke(ring, 1.6, colour);
    agg::path_storage bar;
    bar.move_to(7.0, 1.5);
    bar.line_to(7.0, 7.0);
    picture.Stroke(bar, 1.6, colour);
    return picture.Write(sPath);
}

// The distortion panel's frames, fills, tabs, buttons and covers, and the
// product's control-curve points.
bool WriteDistortionPanelImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    bool bOk = true;
    bOk = WriteRoundedMask(726, 32, 4.0, path("menu bar frame")) && bOk;
    bOk = WriteRimMask(726, 144, path("2 button minispectrum frame")) && bOk;
    // The waveshaper page's frame (at the panel's (45, 193)) and fill (at
    // (218, 198)) leave the curve's grid, (227, 230) to (406, 409), open to
    // the light screen, where its points and curves stand out.
    bOk = WriteRoundedMask(726, 267, 4.0, path("scrall with waveshaper frame"), {182, 37, 362, 217}) && bOk;
    bOk = WriteRoundedMask(548, 257, 3.0, path("scrall with waveshaper fill"), {9, 32, 189, 212}) && bOk;
    // The filter page's frame and fill leave the whole post-filter curve,
    // (218, 221) to (589, 453), open: its curves, points, spectrum and
    // readouts lie on the light screen.
    bOk = WriteRoundedMask(726, 267, 4.0, path("scrall with filter frame"), {173, 28, 545, 261}) && bOk;
    bOk = WriteRoundedMask(548, 257, 3.0, path("scrall with filter fill"), {0, 23, 372, 256}) && bOk;
    bOk = WriteRoundedMask(163, 223, 3.0, path("Scrall_List_Fill")) && bOk;
    bOk = WriteRoundedMask(726, 267, 4.0, path("scrall slot overlay 2")) && bOk;
    for (const char* pState : {"active", "inactive"}) {
        const std::string sState(pState);
        bOk = WriteScrallTabMask(87, 18, true, path("ScrallProperTab frame " + sState)) && bOk;
        bOk = WriteScrallTabMask(72, 18, false, path("ScrallProperTab fill " + sState)) && bOk;
        bOk = WriteScrallTabMask(113, 30, true, path("ScrallProperTab filter " + sState)) && bOk;
        bOk = WritePowerButton(sState == "active", path("tab power button " + sState)) && bOk;
    }
    for (bool bSelected : {false, true}) {
        const std::string sState = bSelected ? "selected" : "unselected";
        bOk = WriteMeterViewIcon(false, bSelected, path("crossover view icon " + sState)) && bOk;
        bOk = WriteMeterViewIcon(true, bSelected, path("waveform-view-icon-" + sState)) && bOk;
    }
    return bOk;
}

// The filter panels' info area: the frame of the tab row and of the open
// area, and the inner fills of the node table and the two modulation pages.
bool WriteFilterPanelImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    // The mini info row: solid under the button and the tabs on its left,
    // open under the node's fields, whose dark text lies on the screen.
    bool bOk = true;
    {
        Picture picture(726, 36);
        agg::path_storage rim = RoundedPath(1.0, 1.0, 725.0, 35.0, 6.0);
        picture.Stroke(rim, 2.0, kWhite);
        agg::path_storage solid = RoundedPath(0.0, 0.0, 276.0, 36.0, 4.0);
        picture.Fill(solid, kWhite);
        bOk = picture.Write(path("Filter_MiniInfoFrame"));
    }
    // The info and modulation pages' frame: solid, open under the mini info
    // row along its top (as that row's own frame) and under the target
    // node's fields, whose dark text lies on the screen.
    {
        Picture picture(726, 156);
        agg::path_storage solid = RoundedPath(0.0, 0.0, 726.0, 156.0, 4.0);
        picture.Fill(solid, kWhite);
        picture.Clear(276, 2, 724, 30);
        picture.Clear(556, 72, 632, 146);
        agg::path_storage window = RoundedPath(556.0, 72.0, 632.0, 146.0, 3.0);
        picture.Stroke(window, 2.0, kWhite);
        bOk = picture.Write(path("Filter_InfoBackgroundFrame")) && bOk;
    }
    for (const char* pFill : {"Filter_InfoBackgroundFill", "Filter_LFOBackgroundFill", "Filter_EnvBackgroundFill"})
        bOk = WriteRoundedMask(716, 121, 3.0, path(pFill)) && bOk;
    return bOk;
}

// The product's control-curve kit, drawn in its colours since the curves
// show it untinted: one dark border and amber fill for every point, a white
// halo underlay per state, wider for a selected point and hollow for a
// modulation target, and the fraction dot.
bool WriteProductControlCurveImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    auto circle = [](int nSize, double dRadius, double dStroke, const agg::rgba8& colour, const std::string& sPath) {
        Picture picture(nSize, nSize);
        agg::ellipse shape(nSize / 2.0, nSize / 2.0, dRadius, dRadius, 48);
        agg::path_storage outline;
        outline.concat_path(shape);
        if (dStroke > 0.0)
            picture.Stroke(outline, dStroke, colour);
        else
            picture.Fill(outline, colour);
        return picture.Write(sPath);
    };
    bool bOk = true;
    bOk = circle(13, 5.5, 1.5, agg::rgba8(0x18, 0x19, 0x1A, 255), path("ControlCurve_All_Selected_Border")) && bOk;
    bOk = circle(13, 4.0, 0.0, agg::rgba8(0xA1, 0x6D, 0x0D, 255), path("ControlCurve_All_Selected_Fill")) && bOk;
    bOk = circle(25, 12.0, 0.0, agg::rgba8(255, 255, 255, 110), path("ControlCurve_Point_Selected_Underlay")) && bOk;
    bOk = circle(25, 8.5, 0.0, agg::rgba8(255, 255, 255, 70), path("ControlCurve_Point_Unselected_Underlay")) && bOk;
    bOk = circle(25, 11.0, 2.0, agg::rgba8(255, 255, 255, 150), path("ControlCurve_Target_Selected_Underlay")) && bOk;
    bOk = circle(25, 8.0, 1.5, agg::rgba8(255, 255, 255, 100), path("ControlCurve_Target_Unselected_Underlay")) && bOk;
    bOk = circle(7, 3.5, 0.0, kWhite, path("ControlCurve_FracDot")) && bOk;
    return bOk;
}

// The box modeler's and the delay's panel art: the frame masks (a two-pixel
// rim with rounded corners, tinted at run time), their fills, the view
// icons, the warning triangle, the delete button's two faces and the echo
// graph's handle.
bool WriteBoxModelerAndDelayImages(const std::filesystem::path& folder)
{
    auto path = [&folder](const std::string& sName) { return (folder / (sName + ".png")).string(); };
    auto fill = [&](int nWidth, int nHeight, const std::string& sName) {
        Picture picture(nWidth, nHeight);
        agg::path_storage face = RoundedPath(0.0, 0.0, nWidth, nHeight, 4.0);
        picture.Fill(face, kWhite);
        return picture.Write(path(sName));
    };
    bool bOk = WriteRimMask(726, 144, path("1 button minispectrum frame"));
    bOk = WriteRoundedMask(726, 268, 6.0, path("convolve frame")) && bOk;
    bOk = fill(716, 239, "convolve fill") && bOk;
    bOk = WriteRoundedMask(726, 268, 6.0, path("delay controls frame")) && bOk;
    bOk = fill(716, 239, "delay controls fill") && bOk;
    // The view icons: a spectrum's bars, and an echo train of falling stems,
    // on a dark face of their own since they sit on the light screen.
    const agg::rgba8 kDimIcon(150, 156, 164, 255);
    auto icon = [&](bool bSpectrum, bool bSelected, const std::string& sName) {
        Picture picture(24, 18);
        agg::path_storage outline = RoundedPath(0.5, 0.5, 23.5, 17.5, 3.0);
        picture.Fill(outline, kIconFace);
        picture.Stroke(outline, 1.0, bSelected ? kWhite : kDimIcon);
        const agg::rgba8& colour = bSelected ? kWhite : kDimIcon;
        for (int i = 0; i < 5; ++i) {
            const double x = 4.0 + 3.5 * i;
            const double dTop = bSpectrum ? 5.0 + ((i * 7) % 5) * 1.6 : 4.0 + 2.2 * i;
            FillBlock(picture, x, dTop, x + (bSpectrum ? 2.5 : 1.5), 14.0, colour);
        }
        return picture.Write(path(sName));
    };
    bOk = icon(true, true, "spectrum view icon selected") && bOk;
    bOk = icon(false, true, "delay view icon selected") && bOk;
    bOk = icon(false, false, "delay view icon unselected") && bOk;
    {
        // An amber triangle with a dark exclamation mark.
        Picture warning(16, 16);
        agg::path_storage triangle;
        triangle.move_to(8.0, 1.0);
        triangle.line_to(15.0, 15.0);
        triangle.line_to(1.0, 15.0);
        triangle.close_polygon();
        warning.Fill(triangle, agg::rgba8(0xf2, 0xb1, 0x2c, 255));
        FillBlock(warning, 7.0, 5.5, 9.0, 11.0, kBlack);
        FillBlock(warning, 7.0, 12.0, 9.0, 14.0, kBlack);
        bOk = warning.Write(path("convolvewarning")) && bOk;
    }
    {
        // A cross in a circle, light above (up) and bright below (down).
        Picture button(14, 28);
        for (int nFace = 0; nFace < 2; ++nFace) {
            const double y = nFace * 14.0;
            agg::ellipse disc(7.0, y + 7.0, 6.0, 6.0, 32);
            agg::path_storage round;
            round.concat_path(disc);
            button.Fill(round, nFace ? agg::rgba8(0xe0, 0x50, 0x48, 255) : agg::rgba8(0x90, 0x94, 0x9a, 255));
            agg::path_storage cross;
            cross.move_to(4.5, y + 4.5);
            cross.line_to(9.5, y + 9.5);
            cross.move_to(9.5, y + 4.5);
            cross.line_to(4.5, y + 9.5);
            button.Stroke(cross, 1.5, kWhite);
        }
        bOk = button.Write(path("delete impulse")) && bOk;
    }
    {
        Picture head(9, 9);
        agg::ellipse disc(4.5, 4.5, 4.0, 4.0, 32);
        agg::path_storage round;
        round.concat_path(disc);
        head.Outlined(round, kWhite, kBlack);
        bOk = head.Write(path("ImpulseGraph_Head")) && bOk;
    }
    return bOk;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scrall-imagegen FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "UI" / "png";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "scrall-imagegen: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    // The colour cursors: lasso and wand, plain, adding and removing.
    const char* const pVariants[] = {"", "Plus", "Minus"};
    bool bOk = true;
    for (int nVariant = 0; nVariant < 3; ++nVariant) {
        const std::string sSuffix = std::string(pVariants[nVariant]) + ".png";
        bOk = WriteLasso(nVariant, (folder / ("CursorLasso" + sSuffix)).string()) && bOk;
        bOk = WriteWand(nVariant, (folder / ("CursorWand" + sSuffix)).string()) && bOk;
    }
    bOk = WriteCycleOverlay(true, (folder / "OrvaneButtonOverlay_CycleLeft.png").string()) && bOk;
    bOk = WriteCycleOverlay(false, (folder / "OrvaneButtonOverlay_CycleRight.png").string()) && bOk;
    // The file explorer's expanders and folder icons.
    for (bool bSelected : {false, true}) {
        const std::string sState = bSelected ? "_Selected.png" : "_Unselected.png";
        bOk = WriteExplorerArrow(false, bSelected, (folder / ("FileExplorer_ArrowRight" + sState)).string()) && bOk;
        bOk = WriteExplorerArrow(true, bSelected, (folder / ("FileExplorer_ArrowDown" + sState)).string()) && bOk;
        bOk = WriteExplorerFolder(bSelected, (folder / ("FileExplorer_Folder" + sState)).string()) && bOk;
    }
    // Category rows, the back button and the filter curve's background.
    bOk = WriteCategoryMoreArrow((folder / "CategoryMoreArrow.png").string()) && bOk;
    bOk = WriteBackButton((folder / "button_back.png").string()) && bOk;
    bOk = WriteFilterCurveBackground((folder / "Filter_CurveBackground.png").string()) && bOk;
    // The design kit's button, menu, combo and scroll-bar masks.
    bOk = WriteDesignKitMasks(folder) && bOk;
    bOk = WriteDesignKitTabsAndDialogs(folder) && bOk;
    // The control curve's points, handles and number overlays.
    bOk = WriteControlCurveImages(folder) && bOk;
    // The I/O strip's scanlines, thumb, buttons and glyph strips.
    bOk = WriteIOImages(folder) && bOk;
    // The thumb wheel's phases and arrows.
    bOk = WriteThumbScrubImages(folder) && bOk;
    // The main window's background, buttons, labels and mix thumb.
    bOk = WriteMainWindowImages(folder) && bOk;
    // The main frame's bypass, lights, label, glare and navigation buttons.
    bOk = WriteMainFrameImages(folder) && bOk;
    // The preset frame's border and glare.
    bOk = WriteScrallFrameImages(folder) && bOk;
    // The multiband strip's crossover handle.
    bOk = WriteMiniSpectrumHandle((folder / "MiniSpectrum_CrossoverHandle.png").string()) && bOk;
    // The distortion panel's frames and tabs, and the product's curve points.
    bOk = WriteDistortionPanelImages(folder) && bOk;
    bOk = WriteProductControlCurveImages(folder) && bOk;
    bOk = WriteFilterPanelImages(folder) && bOk;
    // The dynamics panel's frames, fills and small buttons.
    bOk = WriteDynamicsImages(folder) && bOk;
    // The box modeler's and the delay's frames, icons and handle.
    bOk = WriteBoxModelerAndDelayImages(folder) && bOk;
    return bOk ? 0 : 1;
}
