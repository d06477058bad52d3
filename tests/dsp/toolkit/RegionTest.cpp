/*
 * Checks regions made of polygon loops, and the sweep that cuts such a region into y spans at
 * given x columns. The helpers build geometry from loops and from index lists that say which loop
 * is an outer border and which are its holes. The Region tests cover bounds, rectangle detection,
 * moving, comparing and the byte layout written to a stream. The RegionSweep tests pass columns in
 * ascending x to Fill, which writes the spans into them. A sweep keeps its position between calls,
 * so several tests compare a continued sweep with a fresh one.
 */
#include "dsp/toolkit/Region.h"

#include "base/ByteStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DSP::PolyRegion;
using DSP::Region;
using DSP::RegionSweep;
using Loop = PolyRegion::EdgeLoop;

// Gives five vertices, the first repeated at the end, because IsRectangle rejects a loop that is
// not closed this way.
Loop Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Each poly pairs the index of its outer loop with the indices of its holes, both pointing into
// loops. The geometry is built apart and swapped in, so g leaves with whatever the new region
// held.
std::unique_ptr<Region> MakeRegion(const std::vector<PolyRegion::Poly>& polys, const std::vector<Loop>& loops,
                                   float fValue = 2.5f)
{
    std::unique_ptr<Region> p(new Region(fValue));
    PolyRegion g(polys, loops);
    p->GetGeometry().Swap(g);
    return p;
}

std::unique_ptr<Region> MakeRect() { return MakeRegion({{0, {}}}, {Rect(0, 0, 100, 5000)}); }

// The spans start empty and are the output of Fill.
std::vector<RegionSweep::Column> Columns(std::initializer_list<double> xs)
{
    std::vector<RegionSweep::Column> v;
    for (double x : xs)
        v.push_back({x, {}});
    return v;
}

using Spans = std::vector<std::pair<double, double>>;

TEST(Region, RectangleBoundsAndBand)
{
    std::unique_ptr<Region> r = MakeRect();
    EXPECT_EQ(r->GetXRange(), std::make_pair(uint64_t(0), uint64_t(100)));
    EXPECT_EQ(r->GetYRange(), std::make_pair(0.0f, 5000.0f));
    // The width is last minus first, 100 - 0, not a count that includes both ends.
    EXPECT_EQ(r->GetWidth(), 100u);
    EXPECT_TRUE(r->IsNonEmpty());
    EXPECT_TRUE(r->IsRectangle());
    // The top edge at 5000 reaches half of 10000 but not half of 44100.
    EXPECT_TRUE(r->CoversFullBand(10000.0f));
    EXPECT_FALSE(r->CoversFullBand(44100.0f));
}

TEST(Region, RectangleTolerance)
{
    // The corner tolerance lies between 1e-6 and 1e-4. The closing vertex is held to a stricter
    // test: 1e-9 off is already too much.
    struct Case {
        const char* name;
        Loop loop;
        bool bRectangle;
    } cases[] = {
        {"corner moved by 1e-6", {{0, 0}, {100, 0}, {100 + 1e-6, 5000}, {0, 5000}, {0, 0}}, true},
        {"corner moved by 1e-4", {{0, 0}, {100, 0}, {100 + 1e-4, 5000}, {0, 5000}, {0, 0}}, false},
        {"without closing vertex", {{0, 0}, {100, 0}, {100, 5000}, {0, 5000}}, false},
        {"listed the other way round", {{0, 0}, {0, 5000}, {100, 5000}, {100, 0}, {0, 0}}, true},
        {"closing vertex off", {{0, 0}, {100, 0}, {100, 5000}, {0, 5000}, {0, 1e-9}}, false},
        {"a diamond", {{0, 50}, {50, 0}, {100, 50}, {50, 100}, {0, 50}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeRegion({{0, {}}}, {c.loop})->IsRectangle(), c.bRectangle);
    }
    // A hole or a second loop is never a rectangle.
    EXPECT_FALSE(MakeRegion({{0, {1}}}, {Rect(0, 0, 10, 10), Rect(2, 2, 3, 3)})->IsRectangle());
}

TEST(Region, EmptyAndNegativeRanges)
{
    Region empty(1.0f);
    // First greater than last, here 1 and 0, marks an empty range; GetWidth must give 0 for it
    // instead of an unsigned wrap-around.
    EXPECT_EQ(empty.GetXRange(), std::make_pair(uint64_t(1), uint64_t(0)));
    EXPECT_EQ(empty.GetWidth(), 0u);
    EXPECT_FALSE(empty.IsNonEmpty());
    EXPECT_FALSE(empty.CoversFullBand(10000.0f));

    // The start is clamped to 0 and the end rounded up, so -3.5 to 10.2 becomes 0 to 11.
    EXPECT_EQ(MakeRegion({{0, {}}}, {Rect(-3.5, 0, 10.2, 1)})->GetXRange(),
              std::make_pair(uint64_t(0), uint64_t(11)));
    // Wholly before the first sample: no sample is touched.
    EXPECT_EQ(MakeRegion({{0, {}}}, {Rect(-30, 0, -10, 1)})->GetXRange(), std::make_pair(uint64_t(1), uint64_t(0)));
}

TEST(Region, BoundsFromOuterLoopsOnly)
{
    // The hole sticks out of the outer loop; a bad loop index is ignored.
    std::unique_ptr<Region> r =
        MakeRegion({{0, {1}}, {7, {}}}, {Rect(10, 100, 20, 200), Rect(0, 0, 50, 500)});
    EXPECT_EQ(r->GetXRange(), std::make_pair(uint64_t(10), uint64_t(20)));
    EXPECT_EQ(r->GetYRange(), std::make_pair(100.0f, 200.0f));
    // A NaN after the first vertex is skipped.
    Loop loop = Rect(1, 2, 3, 4);
    // Vertex 2 is {3, 4}. Its x is lost, but vertex 1 at {3, 2} still supplies the maximum of 3.
    loop[2].x = std::nan("");
    std::unique_ptr<Region> n = MakeRegion({{0, {}}}, {loop});
    EXPECT_EQ(n->GetXRange(), std::make_pair(uint64_t(1), uint64_t(3)));
}

TEST(Region, TranslateCloneEquals)
{
    std::unique_ptr<Region> r = MakeRect();
    std::unique_ptr<Region> c = r->Clone();
    EXPECT_TRUE(r->Equals(*c));
    c->Translate(-10, 250.0f);
    EXPECT_FALSE(r->Equals(*c));
    // Vertex 2 starts at {100, 5000}, so the move by -10 and 250 gives {90, 5250}.
    EXPECT_EQ(c->GetGeometry().m_vLoops[0][2].x, 90.0);
    EXPECT_EQ(c->GetGeometry().m_vLoops[0][2].y, 5250.0);
    // The geometry keeps the negative bound; the clamp to sample 0 is applied in GetXRange.
    EXPECT_EQ(c->GetGeometry().m_dXMin, -10.0);
    EXPECT_EQ(c->GetYRange(), std::make_pair(250.0f, 5250.0f));
    // These are whole numbers that a double holds exactly, so moving back restores the same
    // coordinates without rounding error.
    c->Translate(10, -250.0f);
    EXPECT_TRUE(r->Equals(*c));
    c->SetValue(3.0f);
    EXPECT_FALSE(r->Equals(*c));

    // An empty range stays empty when moved.
    Region empty(0.0f);
    empty.Translate(5, 5.0f);
    EXPECT_EQ(empty.GetXRange(), std::make_pair(uint64_t(1), uint64_t(0)));

    // NaN differs from itself, so a region with this value does not even equal its own clone.
    std::unique_ptr<Region> nan = MakeRegion({{0, {}}}, {Rect(0, 0, 1, 1)}, std::nanf(""));
    EXPECT_FALSE(nan->Equals(*nan->Clone()));
}

TEST(Region, WriteLayout)
{
    // The hole comes first in the loop list and the outer border second, so a writer that mixed up
    // list order and role would fail the index checks below.
    std::unique_ptr<Region> r = MakeRegion({{1, {0}}}, {{{1.5, 2.5}}, Rect(0, 0, 10, 20)}, 0.75f);
    Util::ByteStream out(0);
    ASSERT_TRUE(r->Write(out));

    Util::ByteStream in(out.GetData());
    EXPECT_EQ(in.Extract<unsigned int>(), 0x00A7EA00u);
    EXPECT_EQ(in.Extract<unsigned char>(), 0);
    EXPECT_EQ(in.Extract<float>(), 0.75f);
    // Two loops follow, each as a vertex count and then x and y as doubles. The counts are
    // asserted, since a wrong one would shift all later reads.
    ASSERT_EQ(in.Extract<unsigned int>(), 2u);
    ASSERT_EQ(in.Extract<unsigned int>(), 1u);
    EXPECT_EQ(in.Extract<double>(), 1.5);
    EXPECT_EQ(in.Extract<double>(), 2.5);
    ASSERT_EQ(in.Extract<unsigned int>(), 5u);
    for (const PolyRegion::Point& p : Rect(0, 0, 10, 20)) {
        EXPECT_EQ(in.Extract<double>(), p.x);
        EXPECT_EQ(in.Extract<double>(), p.y);
    }
    EXPECT_EQ(in.Extract<unsigned int>(), 1u); // polys
    EXPECT_EQ(in.Extract<unsigned int>(), 1u); // outer loop
    EXPECT_EQ(in.Extract<unsigned int>(), 1u); // holes
    EXPECT_EQ(in.Extract<unsigned int>(), 0u);
    EXPECT_TRUE(in.IsAtEnd());
}

TEST(RegionSweep, RectangleColumns)
{
    std::unique_ptr<Region> r = MakeRect();
    std::unique_ptr<RegionSweep> s = RegionSweep::Create(*r);
    std::vector<RegionSweep::Column> cols = Columns({-1, 0, 50, 100, 101});
    // Fill returns the x of the last column, or 0 when there are none, as checked at the end.
    EXPECT_EQ(s->Fill(*r, cols), 101.0);
    // A vertical edge takes effect only after its own x: the column at 0 is still empty, while the
    // one at 100 still has the span.
    const Spans expected[] = {{}, {}, {{0, 5000}}, {{0, 5000}}, {}};
    for (size_t i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(cols[i].m_dX);
        EXPECT_EQ(cols[i].m_vSpans, expected[i]);
    }
    std::vector<RegionSweep::Column> none;
    EXPECT_EQ(s->Fill(*r, none), 0.0);
}

TEST(RegionSweep, HoleAndSlantedEdges)
{
    // A square with a square hole, and a triangle beside it.
    std::unique_ptr<Region> r =
        MakeRegion({{0, {1}}, {2, {}}},
                   {Rect(0, 0, 100, 100), Rect(40, 40, 60, 60), {{200, 0}, {300, 0}, {300, 100}, {200, 0}}});
    std::unique_ptr<RegionSweep> s = RegionSweep::Create(*r);
    std::vector<RegionSweep::Column> cols = Columns({10, 50, 250});
    s->Fill(*r, cols);
    EXPECT_EQ(cols[0].m_vSpans, (Spans{{0, 100}}));
    // At x = 50 the crossings are 0, 40, 60 and 100, and pairing them in order leaves the hole
    // out.
    EXPECT_EQ(cols[1].m_vSpans, (Spans{{0, 40}, {60, 100}}));
    // The slanted edge runs from {200, 0} to {300, 100}, so at x = 250 it is at height 50.
    EXPECT_EQ(cols[2].m_vSpans, (Spans{{0, 50}}));
}

TEST(RegionSweep, ForwardContinuesBackwardRestarts)
{
    std::unique_ptr<Region> r = MakeRegion({{0, {1}}}, {Rect(0, 0, 100, 100), Rect(40, 40, 60, 60)});
    // Values before, on and after each vertical edge. The count must stay even, as the loop below
    // reads them in pairs.
    const std::vector<double> xs = {-5, 0, 10, 39, 40, 41, 59.5, 60, 61, 99, 100, 101};

    // Reference: one fresh sweep per column.
    std::vector<Spans> ref;
    for (double x : xs) {
        std::vector<RegionSweep::Column> one = Columns({x});
        RegionSweep::Create(*r)->Fill(*r, one);
        ref.push_back(one[0].m_vSpans);
    }
    std::unique_ptr<RegionSweep> s = RegionSweep::Create(*r);
    for (int pass = 0; pass < 2; ++pass) {
        // Forward in steps of two columns, then the whole set again from the
        // start (which is not after the last column: the sweep starts over).
        for (size_t i = 0; i < xs.size(); i += 2) {
            std::vector<RegionSweep::Column> two = Columns({xs[i], xs[i + 1]});
            s->Fill(*r, two);
            SCOPED_TRACE(xs[i]);
            EXPECT_EQ(two[0].m_vSpans, ref[i]);
            EXPECT_EQ(two[1].m_vSpans, ref[i + 1]);
        }
    }
    // Column 6 is 59.5, inside the hole. This fixed answer keeps the test from only comparing the
    // sweep with itself.
    EXPECT_EQ(ref[6], (Spans{{0, 40}, {60, 100}}));
}

TEST(RegionSweep, RepeatedVertexDoesNotStick)
{
    // The loop repeats a vertex: a zero-length edge must not stay active.
    std::unique_ptr<Region> r =
        MakeRegion({{0, {}}}, {{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}});
    std::unique_ptr<RegionSweep> s = RegionSweep::Create(*r);
    // Column 20 lies past the right side at 10, where an edge left active would still produce a
    // crossing.
    std::vector<RegionSweep::Column> cols = Columns({5, 20});
    s->Fill(*r, cols);
    EXPECT_EQ(cols[0].m_vSpans, (Spans{{0, 10}}));
    EXPECT_TRUE(cols[1].m_vSpans.empty());
}

} // namespace
