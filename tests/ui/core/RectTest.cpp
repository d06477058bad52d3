/*
 * Checks the integer geometry of Rect and Point: empty rectangles, intersection, union, conversion
 * to EditorRect and to text, and distance. Rect takes its edges as left, right, top, bottom, with
 * right and bottom inclusive, so a width is right - left + 1 and an empty rectangle has its right
 * edge one below its left. EditorRect instead excludes its right and bottom edges and stores them
 * as 16-bit values.
 */
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace UI {
// Has to be in namespace UI, where GoogleTest finds it through the argument's type.
void PrintTo(const Rect& r, std::ostream* pOut)
{
    *pOut << "{" << r.left << ", " << r.right << ", " << r.top << ", " << r.bottom << "}";
}
} // namespace UI

namespace {

using UI::Rect;

TEST(Rect, DefaultIsEmptyWithZeroSize)
{
    const Rect r;
    EXPECT_EQ(r, Rect(0, -1, 0, -1));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.GetWidth(), 0);
    EXPECT_EQ(r.GetHeight(), 0);
}

TEST(Rect, IntersectKeepsEmptyOverlapsAtZeroSize)
{
    struct Case {
        Rect a, b, expected;
    };
    // The larger left edge and the smaller right edge are taken, and the right one is then raised
    // to at least left - 1: for 0 to 9 and 20 to 29, right 9 becomes 19. In the last row, right -
    // left would overflow an int, so the limit has to be found without that subtraction.
    const Case aCases[] = {
        {Rect(0, 9, 0, 9), Rect(20, 29, 0, 9), Rect(20, 19, 0, 9)},   // apart: width 0, never negative
        {Rect(0, 9, 0, 9), Rect(10, 19, 0, 9), Rect(10, 9, 0, 9)},    // touching
        {Rect(0, 10, 0, 9), Rect(10, 19, 0, 9), Rect(10, 10, 0, 9)},  // one shared column
        {Rect(0, 9, 0, 9), Rect(0, 9, 30, 39), Rect(0, 9, 30, 29)},   // apart vertically
        {Rect(0, 99, 0, 99), Rect(10, 20, 30, 40), Rect(10, 20, 30, 40)},
        {Rect(INT_MIN, INT_MIN, 0, 9), Rect(INT_MAX, INT_MAX, 0, 9), Rect(INT_MAX, INT_MAX - 1, 0, 9)},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " & " + ::testing::PrintToString(c.b));
        EXPECT_EQ(Rect::Intersect(c.a, c.b), c.expected);
        EXPECT_EQ(Rect::Intersect(c.b, c.a), c.expected);
    }
}

TEST(Rect, UnionIgnoresEmptyOperands)
{
    const Rect empty(5, 4, 7, 6);
    const Rect other_empty(1, 0, 1, 0);
    EXPECT_EQ(Rect::Union(empty, Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    // With both operands empty the second is returned as it stands, not a default Rect.
    EXPECT_EQ(Rect::Union(empty, other_empty), other_empty);
    EXPECT_EQ(Rect::Union(Rect(1, 2, 3, 4), empty), Rect(1, 2, 3, 4));
    EXPECT_EQ(Rect::Union(Rect(0, 9, 0, 9), Rect(20, 29, -5, 3)), Rect(0, 29, -5, 9));
}

TEST(Rect, EditorRectRoundTrip)
{
    // The exclusive edges are one larger: right 99 becomes 100 and bottom 49 becomes 50.
    const UI::EditorRect e = Rect::ToEditorRect(Rect(0, 99, 0, 49));
    EXPECT_EQ(e.top, 0);
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.bottom, 50);
    EXPECT_EQ(e.right, 100);
    EXPECT_EQ(Rect::FromEditorRect(e), Rect(0, 99, 0, 49));

    // Values are cut to 16 bits on the way out and sign-extended on the way in.
    const UI::EditorRect cut = Rect::ToEditorRect(Rect(-3, 32767, 65536 + 7, 70000));
    EXPECT_EQ(cut.left, -3);
    // 32767 + 1 = 32768 does not fit in 16 signed bits and wraps to -32768; the bottom edge 70001
    // wraps to 4465.
    EXPECT_EQ(cut.right, -32768);
    EXPECT_EQ(cut.top, 7);
    EXPECT_EQ(cut.bottom, static_cast<int16_t>(70001 - 65536));
    // EditorRect lists top, left, bottom, right, so right is -2 - 1 = -3 and bottom is -1 - 1 =
    // -2.
    EXPECT_EQ(Rect::FromEditorRect(UI::EditorRect{-10, -20, -1, -2}), Rect(-20, -3, -10, -2));
}

TEST(Rect, TextFormRoundTrips)
{
    // The corners are written as x,y pairs, followed by the size, here 109 - 10 + 1 = 100 by 50.
    EXPECT_EQ(Rect::ToString(Rect(10, 109, 20, 69)), "[(10,20)-(109,69) 100x50]");
    EXPECT_EQ(Rect::ToString(Rect()), "[(0,0)-(-1,-1) 0x0]");
    for (const Rect& r : {Rect(10, 109, 20, 69), Rect(), Rect(-5, -5, -7, 3), Rect(INT_MIN, INT_MIN + 9, 0, 0)}) {
        SCOPED_TRACE(Rect::ToString(r).CString());
        bool bOk = false;
        EXPECT_EQ(Rect::FromString(Rect::ToString(r), &bOk), r);
        EXPECT_TRUE(bOk);
    }
}

TEST(Rect, FromStringRefusesMismatchesAndMalformedText)
{
    struct Case {
        const char* pText;
        bool bOk;
        Rect expected;
    };
    // The size repeats what the corners say and has to agree: 101 is refused because 10 to 109 is
    // 100 wide. Nothing after the height is checked, not even the closing bracket. Numbers beyond
    // the range of int are refused, not wrapped.
    const Case aCases[] = {
        {"[(10,20)-(109,69) 100x50]trailing", true, Rect(10, 109, 20, 69)},
        {"[(10,20)-(109,69) 100x50", true, Rect(10, 109, 20, 69)},
        {"[( 10, +20)-(109,69)   100x 50]", true, Rect(10, 109, 20, 69)},
        {"[(10,20)-(109,69)100x50]", true, Rect(10, 109, 20, 69)}, // a blank matches no blank too
        {"[(10,20)-(109,69) 101x50]", false, Rect()},
        {"[(10,20)-(109,69) 100x49]", false, Rect()},
        {"[(10,20)-(109,69) 100]", false, Rect()},
        {"(10,20)-(109,69) 100x50", false, Rect()},
        {"[(10;20)-(109,69) 100x50]", false, Rect()},
        {"[(10,20)-(109,69) 100x5000000000]", false, Rect()},
        {"[(2147483648,0)-(0,0) 1x1]", false, Rect()},
        {"", false, Rect()},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pText);
        // Starts as the opposite of the expected result, so a call that leaves the flag unset
        // fails.
        bool bOk = !c.bOk;
        EXPECT_EQ(Rect::FromString(c.pText, &bOk), c.expected);
        EXPECT_EQ(bOk, c.bOk);
        // The flag is optional; without it a refusal shows only as the default Rect.
        EXPECT_EQ(Rect::FromString(c.pText), c.expected);
    }
}

TEST(Point, DistanceTo)
{
    EXPECT_EQ(UI::Point::DistanceTo(UI::Point(0, 0), UI::Point(3, 4)), 5.0f);
    EXPECT_EQ(UI::Point::DistanceTo(UI::Point(3, 4), UI::Point(0, 0)), 5.0f);
    EXPECT_EQ(UI::Point::DistanceTo(UI::Point(-7, 2), UI::Point(-7, 2)), 0.0f);
    // The root of 2 is not exact in a float, hence the tolerant comparison; the distances above
    // are whole numbers.
    EXPECT_FLOAT_EQ(UI::Point::DistanceTo(UI::Point(0, 0), UI::Point(1, 1)), 1.41421356f);
}

} // namespace
