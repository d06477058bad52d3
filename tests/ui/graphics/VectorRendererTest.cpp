/*
 * Checks the vector renderer by drawing shapes into memory contexts and reading the pixels back.
 * Simple shapes are compared with coverage worked out by hand. Kept strokes, strips and repeated
 * gamma curves are compared with a second drawing that takes the plain route, and polylines with a
 * stroke made by AGG directly. Several tests take a snapshot first and expect it unchanged, which
 * shows that clipped, degenerate or invalid input leaves the bitmap alone. White on opaque black
 * is used where a channel is to be read as coverage.
 */
#include "ui/graphics/VectorRenderer.h"

#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"

#include <agg_conv_stroke.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_gray.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace UI;

namespace {

// Coordinates are those of the bitmap, unaffected by the context's origin, and are not range
// checked. The context must have been resized, or there is no section to read.
uint32_t PixelAt(const MemoryDrawContext& context, int32_t x, int32_t y)
{
    boost::shared_ptr<Native::DIBSection> pSection = context.GetSectionShared();
    return pSection->GetPixels()[y * pSection->GetStride() + x];
}

// Copies whole strides, padding included, so writes past the visible right edge show up in
// comparisons too. Index i stands for column i % stride and row i / stride.
std::vector<uint32_t> Snapshot(const MemoryDrawContext& context)
{
    boost::shared_ptr<Native::DIBSection> pSection = context.GetSectionShared();
    return std::vector<uint32_t>(pSection->GetPixels(),
                                 pSection->GetPixels() + pSection->GetStride() * pSection->GetHeight());
}

} // namespace

TEST(VectorRenderer, PolygonCoverageAtAHalfPixelEdge)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(40, 40));
    VectorRenderer renderer("Test", &context);
    // The right edge at 20.5 covers half of column 20, which gives about 128 of 255. The bottom
    // edge at 20.0 ends exactly above row 20, so that row stays black.
    const float x[] = {10.0f, 20.5f, 20.5f, 10.0f};
    const float y[] = {10.0f, 10.0f, 20.0f, 20.0f};
    renderer.FillPolygon(x, y, 4, 0xFFFFFFFFu);
    for (int32_t row = 10; row <= 19; ++row) {
        for (int32_t col = 10; col <= 19; ++col)
            EXPECT_EQ(PixelAt(context, col, row), 0xFFFFFFFFu) << col << "," << row;
        EXPECT_NEAR(static_cast<int>(PixelAt(context, 20, row) & 0xFF), 128, 1);
        EXPECT_EQ(PixelAt(context, 21, row), 0xFF000000u);
        EXPECT_EQ(PixelAt(context, 9, row), 0xFF000000u);
    }
    EXPECT_EQ(PixelAt(context, 15, 9), 0xFF000000u);
    EXPECT_EQ(PixelAt(context, 15, 20), 0xFF000000u);
}

TEST(VectorRenderer, OriginMovesAndClipCutsTheDrawing)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(200, 100));
    context.SetOrigin(Point(100, 50));
    // The clip is in bitmap coordinates and does not move with the origin, as the absolute
    // positions tested below show.
    context.SetClipRect(Rect(100, 105, 40, 60));
    const std::vector<uint32_t> before = Snapshot(context);
    VectorRenderer renderer("Test", &context);
    renderer.DrawLine(0xFFFFFFFFu, 0.0f, 0.0f, 10.0f, 0.0f, 2.0f);
    renderer.FillCircle(0xFFFFFFFFu, 0.0f, 0.0f, 30.0f);
    // The shapes are centred on or start from (100, 50) in the bitmap, so this pixel is inside
    // both the circle and the clip.
    EXPECT_EQ(PixelAt(context, 103, 50), 0xFFFFFFFFu);
    const std::vector<uint32_t> after = Snapshot(context);
    for (size_t i = 0; i < after.size(); ++i) {
        // 208 is the stride of the 200 pixel wide bitmap, so index 209 is column 1 of row 1. The
        // numbers have to change together with the size above.
        const int32_t x = static_cast<int32_t>(i % 208), y = static_cast<int32_t>(i / 208);
        if (x < 100 || x > 105 || y < 40 || y > 60) {
            ASSERT_EQ(after[i], before[i]) << x << "," << y;
        }
    }

    // An origin far outside the bitmap draws nothing and touches nothing.
    context.SetClipRect(Rect(0, 199, 0, 99));
    // The clip has just been opened to the whole bitmap, so the origin alone keeps the line out of
    // it.
    context.SetOrigin(Point(-5000, 9000));
    VectorRenderer far("Far", &context);
    far.DrawLine(0xFFFF0000u, 0.0f, 0.0f, 100.0f, 0.0f, 3.0f);
    EXPECT_EQ(Snapshot(context), after);
}

TEST(VectorRenderer, ColourAlphaIsTheOpacity)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(30, 30));
    const std::vector<uint32_t> before = Snapshot(context);
    const float x[] = {2.0f, 20.0f, 20.0f, 2.0f};
    const float y[] = {2.0f, 2.0f, 20.0f, 20.0f};
    VectorRenderer renderer("Test", &context);
    // The top byte is zero, so the white polygon must leave no trace.
    renderer.FillPolygon(x, y, 4, 0x00FFFFFFu);
    EXPECT_EQ(Snapshot(context), before);
    renderer.FillPolygon(x, y, 4, 0xFF336699u);
    EXPECT_EQ(PixelAt(context, 10, 10), 0xFF336699u);
    // A single point encloses no area; white would show over the colour already there.
    renderer.FillPolygon(x, y, 1, 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(context, 10, 10), 0xFF336699u);
}

// Dash and gap 10 on a length of 95, scaled: 4.75 periods round to 5, so
// both become 10 * 5 / 4.75; a dash ends where that length says.
TEST(VectorRenderer, ScaledDashesFitWholePeriods)
{
    MemoryDrawContext context("Test");
    context.Resize(Point(120, 20));
    VectorRenderer renderer("Test", &context);
    const float x[] = {0.0f, 95.0f};
    const float y[] = {10.0f, 10.0f};
    // One period is 20, and 95 / 20 = 4.75 rounds to 5. Dash and gap become about 10.53 each, so
    // the first dash ends at 10.53 and the second runs from 21.05 to 31.58.
    renderer.DrawDashedPolyline(x, y, 2, 0xFFFFFFFFu, true, 2.0f, 10.0f, 10.0f, 0.0f, 1.0f);
    const float fDash = 10.0f * 5.0f / 4.75f; // about 10.53
    EXPECT_EQ(PixelAt(context, 5, 10), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(context, 9, 10), 0xFFFFFFFFu);
    EXPECT_NE(PixelAt(context, 10, 10), 0xFF000000u); // 10.53 reaches into column 10
    // Column 15 lies in the middle of the first gap.
    EXPECT_EQ(PixelAt(context, 15, 10), 0xFF000000u);
    // 2 x 10.53 is cut to 21, and two more give column 23, well inside the second dash.
    EXPECT_EQ(PixelAt(context, static_cast<int>(2 * fDash) + 2, 10), 0xFFFFFFFFu);

    MemoryDrawContext unscaled("Test");
    unscaled.Resize(Point(120, 20));
    VectorRenderer plain("Test", &unscaled);
    plain.DrawDashedPolyline(x, y, 2, 0xFFFFFFFFu, false, 2.0f, 10.0f, 10.0f, 0.0f, 1.0f);
    // Unscaled, the dash ends exactly at 10, so column 10 stays black where the scaled one reached
    // into it.
    EXPECT_EQ(PixelAt(unscaled, 10, 10), 0xFF000000u);

    // A period of no length is refused instead of looping.
    plain.DrawDashedPolyline(x, y, 2, 0xFFFF0000u, true, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // The pixel is still white from the call before; red would mean that the zero period had been
    // drawn.
    EXPECT_EQ(PixelAt(unscaled, 5, 10), 0xFFFFFFFFu);
}

TEST(VectorRenderer, FillCircleUsesTheGammaLastSet)
{
    // Both runs fill the same circle, but in one of them a DrawCircle call has set a gamma on the
    // renderer before. FillCircle takes no gamma of its own and so picks up what is there.
    auto draw = [](bool bGammaFirst) {
        MemoryDrawContext context("Test");
        context.Resize(Point(40, 40));
        VectorRenderer renderer("Test", &context);
        if (bGammaFirst)
            renderer.DrawCircle(0xFFFFFFFFu, 5.0f, 5.0f, 1.0f, 2.0f, 2.0f);
        renderer.FillCircle(0xFFFFFFFFu, 25.3f, 25.6f, 6.2f);
        return Snapshot(context);
    };
    const std::vector<uint32_t> linear = draw(false), curved = draw(true);
    int nDarker = 0;
    for (size_t i = 0; i < linear.size(); ++i) {
        // 48 is the stride for a width of 40. Columns below 15 are skipped because the small
        // circle around (5, 5) exists in one run only.
        const int32_t x = static_cast<int32_t>(i % 48);
        if (x < 15)
            continue;
        // A power above 1 lowers partial coverage and leaves none and full as they are, so no
        // pixel may get brighter.
        EXPECT_LE(curved[i] & 0xFF, linear[i] & 0xFF);
        nDarker += (curved[i] & 0xFF) < (linear[i] & 0xFF);
    }
    // At least one edge pixel must be darker, or the gamma had no effect and the check above
    // proved nothing.
    EXPECT_GT(nDarker, 0);
}

// Each exponent's curve, whether just worked out or met again after others
// (more than are kept), maps a pixel's coverage as the power itself does.
TEST(VectorRenderer, EveryGammaMapsCoverageByItsPower)
{
    auto draw = [](float fGamma) {
        MemoryDrawContext context("Test");
        context.Resize(Point(40, 40));
        VectorRenderer renderer("Test", &context);
        const float x[] = {4.0f, 17.3f, 30.0f};
        const float y[] = {6.2f, 31.7f, 12.4f};
        renderer.DrawPolyline(x, y, 3, 0xFFFFFFFFu, 1.3f, fGamma);
        return Snapshot(context);
    };
    // With exponent 1 the coverage is unchanged, so the blue channel here is the input for the
    // curves below.
    const std::vector<uint32_t> linear = draw(1.0f);
    const std::vector<float> vGammas = {0.5f, 0.6f, 0.7f, 0.75f, 0.8f, 0.9f, 1.2f, 1.5f, 2.0f, 3.0f};
    std::vector<std::vector<uint32_t>> vFirst;
    for (float fGamma : vGammas)
        vFirst.push_back(draw(fGamma));
    // All exponents have been drawn once by now, and the second round runs backwards, mixing
    // recent curves with ones met long before. The decrement inside the condition ends the loop
    // after index 0 without wrapping the unsigned counter.
    for (size_t g = vGammas.size(); g-- > 0;) {
        EXPECT_EQ(draw(vGammas[g]), vFirst[g]) << vGammas[g];
        int nPartial = 0;
        for (size_t i = 0; i < linear.size(); ++i) {
            const double dCover = double(linear[i] & 0xFF) / 255.0;
            // Coverage 128 at exponent 2 should give 255 x (128 / 255)^2, about 64.25. The
            // tolerance of 1.5 leaves room for rounding to whole steps.
            EXPECT_NEAR(double(vFirst[g][i] & 0xFF), 255.0 * std::pow(dCover, double(vGammas[g])), 1.5)
                << vGammas[g] << " at " << i;
            nPartial += dCover > 0.0 && dCover < 1.0;
        }
        // Pixels with no or full coverage fit any exponent, so enough partly covered ones are
        // needed for the test to mean something.
        EXPECT_GT(nPartial, 20);
    }
}

TEST(VectorRenderer, NothingWithoutABitmapOrWithBadNumbers)
{
    MemoryDrawContext empty("Empty");
    VectorRenderer none("None", &empty);
    none.DrawLine(0xFFFFFFFFu, 0.0f, 0.0f, 10.0f, 10.0f, 1.0f);
    // Drawing without a bitmap must not create one.
    EXPECT_FALSE(empty.GetSectionShared());

    MemoryDrawContext context("Test");
    context.Resize(Point(20, 20));
    const std::vector<uint32_t> before = Snapshot(context);
    VectorRenderer renderer("Test", &context);
    // Not a number, a negative argument and a coordinate far beyond the bitmap are each refused
    // without touching a pixel.
    renderer.DrawLine(0xFFFFFFFFu, 0.0f, std::nanf(""), 10.0f, 10.0f, 1.0f);
    renderer.DrawCircle(0xFFFFFFFFu, 5.0f, 5.0f, 1.0f, -3.0f, 1.0f);
    renderer.FillCircle(0xFFFFFFFFu, 1e30f, 5.0f, 3.0f);
    EXPECT_EQ(Snapshot(context), before);
}

// A kept stroke blends the same pixels as one stroked anew, whatever lies
// beneath, and follows every change of what its coverage depends on.
TEST(VectorRenderer, KeptStrokeCoverageMatchesAFreshStroke)
{
    struct Case {
        const char* m_pName;
        float m_fLift;
        Point m_origin;
        Rect m_clip;
        float m_fWidth;
        uint32_t m_uColor;
    };
    // The order matters, as one StrokeCoverage goes through all rows. The second row repeats the
    // first and can reuse its coverage, and the third changes the colour alone. Later rows alter
    // points, origin, clip and width. The clip of the last but one is a two by two corner that the
    // line does not reach, and the final row checks that such an empty result is not kept for the
    // old input.
    const Case cases[] = {
        {"first", 0.0f, Point(0, 0), Rect(0, 79, 0, 59), 1.5f, 0xFFC04040u},
        {"again", 0.0f, Point(0, 0), Rect(0, 79, 0, 59), 1.5f, 0xFFC04040u},
        {"other colour", 0.0f, Point(0, 0), Rect(0, 79, 0, 59), 1.5f, 0x80FFFFFFu},
        {"points moved", 3.25f, Point(0, 0), Rect(0, 79, 0, 59), 1.5f, 0xFFC04040u},
        {"origin moved", 3.25f, Point(7, 2), Rect(0, 79, 0, 59), 1.5f, 0xFFC04040u},
        {"clip cut", 3.25f, Point(7, 2), Rect(20, 50, 10, 40), 1.5f, 0xFFC04040u},
        {"wider", 3.25f, Point(7, 2), Rect(20, 50, 10, 40), 2.5f, 0xFFC04040u},
        {"clipped away", 3.25f, Point(7, 2), Rect(78, 79, 0, 1), 2.5f, 0xFFC04040u},
        {"back", 0.0f, Point(0, 0), Rect(0, 79, 0, 59), 1.5f, 0xFFC04040u},
    };
    // Lives outside the loop so that coverage from one case is there to be reused, or wrongly
    // reused, in the next.
    StrokeCoverage kept;
    MemoryDrawContext fresh("Fresh"), reused("Kept");
    fresh.Resize(Point(80, 60));
    reused.Resize(Point(80, 60));
    for (size_t c = 0; c < sizeof(cases) / sizeof(cases[0]); ++c) {
        const Case& test = cases[c];
        std::vector<float> vX, vY;
        for (int i = 0; i <= 64; ++i) {
            vX.push_back(float(i) + 0.5f);
            vY.push_back(30.0f + 20.0f * std::sin(float(i) * 0.15f) + test.m_fLift);
        }
        // Both contexts get the same background for a given case, so a difference can come only
        // from the stroke. Refilling also removes the line of the previous case.
        for (MemoryDrawContext* pContext : {&fresh, &reused}) {
            // A background that differs on every pass, as a spectrum's does.
            boost::shared_ptr<Native::DIBSection> pSection = pContext->GetSectionShared();
            for (int32_t y = 0; y < pSection->GetHeight(); ++y)
                for (int32_t x = 0; x < pSection->GetWidth(); ++x)
                    pSection->GetPixels()[y * pSection->GetStride() + x] =
                        0xFF000000u | uint32_t((x * 7 + y * 13 + int(c) * 31) & 0xFF) << 8;
            pContext->SetOrigin(test.m_origin);
            pContext->SetClipRect(test.m_clip);
        }
        {
            VectorRenderer renderer("Fresh", &fresh);
            renderer.DrawPolyline(vX.data(), vY.data(), unsigned(vX.size()), test.m_uColor, test.m_fWidth, 0.8f);
        }
        {
            VectorRenderer renderer("Kept", &reused);
            renderer.DrawPolyline(vX.data(), vY.data(), unsigned(vX.size()), test.m_uColor, test.m_fWidth, 0.8f,
                                  &kept);
        }
        EXPECT_EQ(Snapshot(reused), Snapshot(fresh)) << test.m_pName;
    }
}

// Painting through one strip of the shape bounds gives, inside the strip,
// the pixels that painting through the whole bounds gives, and nothing
// outside it: for strokes (fresh, kept, cut to the columns near the clip,
// and one whose x falls back, drawn whole) and fills.
TEST(VectorRenderer, AStripOfTheBoundsPaintsWhatTheWholeDoesThere)
{
    std::vector<float> vX, vY, vBackX;
    uint32_t uSeed = 7;
    for (int i = 0; i < 150; ++i) {
        // A fixed seed gives the same points in every run. The unsigned product wraps modulo 2 to
        // the 32nd, which is well defined.
        uSeed = uSeed * 1664525u + 1013904223u;
        // The first 20 points are 4.3 apart, from -2 to 79.7, and the other 130 only 0.9 apart,
        // from 84 to about 200. The line thus has a sparse part, a part with more than one point
        // per column, and a start left of the origin.
        vX.push_back(i < 20 ? float(i) * 4.3f - 2.0f : 84.0f + float(i - 20) * 0.9f);
        // The top 24 bits divided by 2 to the 24th lie in [0, 1), so y runs from 5 to just under
        // 55.
        vY.push_back(5.0f + float(uSeed >> 8) / float(1u << 24) * 50.0f);
        // Point 75 takes the x of point 70, 129.0, although point 74 is already at 132.6. This
        // single step back breaks the left to right order.
        vBackX.push_back(i == 75 ? vX[70] : vX.back());
    }
    // Shared by the whole drawing and all strips of shape 1, so coverage kept under one clip meets
    // a different clip in the next call.
    StrokeCoverage kept;
    auto draw = [&](MemoryDrawContext& context, int nShape) {
        VectorRenderer renderer("Strip", &context);
        if (nShape == 0)
            renderer.DrawPolyline(vX.data(), vY.data(), unsigned(vX.size()), 0xFFE0C080u, 1.05f, 0.75f);
        else if (nShape == 1)
            renderer.DrawPolyline(vX.data(), vY.data(), unsigned(vX.size()), 0xC0E0C080u, 2.0f, 0.9f, &kept);
        else if (nShape == 2)
            renderer.DrawPolylineOverColumns(vX.data(), vY.data(), unsigned(vX.size()), 0xFFE0C080u, 1.05f, 0.75f);
        else if (nShape == 3)
            renderer.DrawPolylineOverColumns(vBackX.data(), vY.data(), unsigned(vX.size()), 0xFFE0C080u, 1.05f,
                                             0.75f);
        else
            renderer.FillPolygon(vX.data(), vY.data(), unsigned(vX.size()), 0x80E0C080u);
    };
    const Rect bounds(3, 216, 2, 61);
    for (int nShape = 0; nShape < 5; ++nShape) {
        MemoryDrawContext whole("Whole");
        whole.Resize(Point(220, 64));
        whole.SetOrigin(Point(3, 2));
        whole.SetClipRect(bounds);
        whole.SetShapeBounds(checked_value<Rect>(bounds));
        draw(whole, nShape);
        const std::vector<uint32_t> expected = Snapshot(whole);
        // Strips are 13 columns wide and 13 apart, so together they cover columns 3 to 216 without
        // gap or overlap. The last one starts at 211 and is cut to 6 columns.
        for (int nLeft = 3; nLeft < 217; nLeft += 13) {
            MemoryDrawContext strip("Strip");
            strip.Resize(Point(220, 64));
            strip.SetOrigin(Point(3, 2));
            // The top edge varies too: 9 + nLeft % 5 gives row 12 for the strip at 3 and row 10
            // for the one at 16.
            const Rect clip(nLeft, std::min(216, nLeft + 12), 9 + nLeft % 5, 50);
            strip.SetClipRect(clip);
            // The shape bounds stay those of the whole drawing; the clip is what differs between
            // the two contexts.
            strip.SetShapeBounds(checked_value<Rect>(bounds));
            const std::vector<uint32_t> before = Snapshot(strip);
            draw(strip, nShape);
            const std::vector<uint32_t> got = Snapshot(strip);
            const size_t uStride = size_t(strip.GetSectionShared()->GetStride());
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 220; ++x) {
                    const bool bInside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
                    const size_t u = size_t(y) * uStride + size_t(x);
                    // Inside the strip the whole drawing is the reference, outside it the strip's
                    // own bitmap before drawing.
                    ASSERT_EQ(got[u], (bInside ? expected : before)[u])
                        << "shape " << nShape << " strip at " << nLeft << " pixel " << x << "," << y;
                }
        }
    }
}

// A polyline's pixels are those of AGG's own stroke of it, rasterised in the
// outline's order: white on opaque black, each pixel's blue is the coverage.
TEST(VectorRenderer, PolylineCoverageIsAggsOwnStroke)
{
    const int kWidth = 720, kHeight = 200;
    struct Case {
        const char* m_pName;
        float m_fWidth;
        float m_fGamma;
        std::vector<float> m_vX, m_vY;
    };
    std::vector<Case> cases;
    uint32_t uSeed = 61;
    auto random = [&] {
        uSeed = uSeed * 1664525u + 1013904223u;
        return float(uSeed >> 8) / float(1u << 24);
    };
    Case spectrum{"jagged spectrum", 1.05f, 0.75f, {}, {}};
    for (int i = 0; i < 700; ++i) {
        spectrum.m_vX.push_back(float(i) + 1.5f);
        // Noise of up to 90 on a ramp that climbs by 0.2 per point and falls back at points 300
        // and 600, so neighbouring segments meet at sharp angles.
        spectrum.m_vY.push_back(40.0f + 0.2f * float(i % 300) + 90.0f * random());
    }
    cases.push_back(spectrum);
    Case smooth{"smooth curve", 1.5f, 0.8f, {}, {}};
    for (int i = 0; i <= 360; ++i) {
        smooth.m_vX.push_back(float(i) * 2.0f);
        smooth.m_vY.push_back(100.0f + 80.0f * std::sin(float(i) * 0.05f));
    }
    cases.push_back(smooth);
    Case back{"back and forth past the edges", 2.0f, 1.0f, {}, {}};
    for (int i = 0; i < 120; ++i) {
        // x runs from -30 to 750 and y from -20 to 220, beyond all four edges of the bitmap, so
        // clipping is compared as well.
        back.m_vX.push_back(-30.0f + 780.0f * random());
        back.m_vY.push_back(-20.0f + 240.0f * random());
    }
    cases.push_back(back);
    Case spiral{"crossing spiral", 3.0f, 0.9f, {}, {}};
    for (int i = 0; i < 400; ++i) {
        const float fAngle = float(i) * 0.11f, fRadius = 5.0f + 0.22f * float(i);
        // The radius grows to about 93 and is tripled in x, which keeps the spiral inside the
        // bitmap while its turns cross wide and flat.
        spiral.m_vX.push_back(360.0f + 3.0f * fRadius * std::cos(fAngle));
        spiral.m_vY.push_back(100.0f + fRadius * std::sin(fAngle));
    }
    cases.push_back(spiral);
    cases.push_back({"one segment", 1.0f, 1.0f, {10.25f, 700.75f}, {190.5f, 3.25f}});
    for (const Case& test : cases) {
        const unsigned uCount = unsigned(test.m_vX.size());
        // One byte per pixel, starting at zero, so after rendering each byte is the coverage
        // itself.
        std::vector<agg::int8u> vCoverage(size_t(kWidth) * kHeight, 0);
        {
            agg::rendering_buffer buffer(vCoverage.data(), kWidth, kHeight, kWidth);
            agg::pixfmt_gray8 format(buffer);
            agg::renderer_base<agg::pixfmt_gray8> base(format);
            agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_gray8>> solid(base);
            agg::rasterizer_scanline_aa<> rasterizer;
            // The clip box has to be set before add_path, because the rasterizer clips the outline
            // while it is being added.
            rasterizer.clip_box(0, 0, kWidth, kHeight);
            rasterizer.gamma(agg::gamma_power(test.m_fGamma));
            agg::path_storage path;
            path.move_to(test.m_vX[0], test.m_vY[0]);
            for (unsigned i = 1; i < uCount; ++i)
                path.line_to(test.m_vX[i], test.m_vY[i]);
            agg::conv_stroke<agg::path_storage> stroke(path);
            // The stroke is generated as add_path pulls its vertices, so width and join must be
            // set before that call.
            stroke.width(test.m_fWidth);
            stroke.line_join(agg::miter_join_round);
            rasterizer.add_path(stroke);
            agg::scanline_u8 scanline;
            // Full grey at full opacity over zero, so the value written is the coverage after
            // gamma.
            solid.color(agg::gray8(255));
            agg::render_scanlines(rasterizer, scanline, solid);
        }
        MemoryDrawContext context("Stroke");
        context.Resize(Point(kWidth, kHeight));
        boost::shared_ptr<Native::DIBSection> pSection = context.GetSectionShared();
        // Sets a known opaque black, padding included, so that the blue channel read below equals
        // the coverage.
        std::fill_n(pSection->GetPixels(), pSection->GetStride() * kHeight, 0xFF000000u);
        {
            VectorRenderer renderer("Stroke", &context);
            renderer.DrawPolyline(test.m_vX.data(), test.m_vY.data(), uCount, 0xFFFFFFFFu, test.m_fWidth,
                                  test.m_fGamma);
        }
        size_t uCovered = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const agg::int8u uExpected = vCoverage[size_t(y) * kWidth + size_t(x)];
                uCovered += uExpected != 0;
                ASSERT_EQ(PixelAt(context, x, y) & 0xFFu, uExpected) << test.m_pName << " at " << x << "," << y;
            }
        // Two empty pictures would match too, so a minimum of covered pixels is required.
        EXPECT_GT(uCovered, 100u) << test.m_pName;
    }
}
