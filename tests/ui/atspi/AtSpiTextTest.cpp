/*
 * Checks how text offsets, screen columns and edits are worked out for assistive technology, by
 * walking tables of cases through free functions. UTF-8 text goes in and ranges counted in
 * characters come out, from TextAround by boundary type and from StringAt by granularity. Column
 * edges, either shared out by EvenColumns or written by hand, feed both RangeBox, which turns a
 * range into a rectangle, and OffsetAtPoint, which goes the other way. Difference compares two
 * whole texts. The tests share no state, so they can run in any order.
 */
#include "ui/atspi/AtSpiText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace UI::AtSpi;

// One call of TextAround and the range it must give. The end is exclusive, so an empty range has
// iStart equal to iEnd.
struct AroundCase {
    const char* pText;
    int32_t iOffset;
    uint32_t uBoundary;
    Around around;
    int32_t iStart;
    int32_t iEnd;
};

// The stretches around an offset, in characters ("é" is one), at the ends
// of the text and beyond them.
TEST(AtSpiTextTest, TheTextAroundAnOffsetFollowsEachBoundaryType)
{
    // The second sentence starts at 10, after the space at 9. Split by sentence starts, the text
    // is 0..10 and 10..18; split by sentence ends, it is 0..9 and 9..18, the space moving to the
    // second piece.
    const char* pSentences = "Hi there. Next one";
    // In "12.5 dB" words start at 0 and 5 and end at 4 and 7, so offset 4 is still in 0..5 by word
    // starts but already in 4..7 by word ends. An offset equal to the length still finds the last
    // word or line, while one outside the text gives an empty range at the nearer end: 5 in "Gain"
    // gives 4..4.
    const AroundCase kCases[] = {
        {"12.5 dB", 0, kBoundaryChar, Around::kAt, 0, 1},
        {"12.5 dB", 0, kBoundaryChar, Around::kBefore, 0, 0},
        {"12.5 dB", 6, kBoundaryChar, Around::kAfter, 7, 7},
        {"12.5 dB", 7, kBoundaryChar, Around::kAt, 7, 7},
        {"12.5 dB", 7, kBoundaryChar, Around::kBefore, 6, 7},
        {"\xC3\xA9t\xC3\xA9", 1, kBoundaryChar, Around::kAt, 1, 2},
        // A number's point is inside its word; a word start takes the
        // spaces after it, a word end the spaces before.
        {"12.5 dB", 1, kBoundaryWordStart, Around::kAt, 0, 5},
        {"12.5 dB", 5, kBoundaryWordStart, Around::kAt, 5, 7},
        {"12.5 dB", 5, kBoundaryWordStart, Around::kBefore, 0, 5},
        {"12.5 dB", 1, kBoundaryWordStart, Around::kAfter, 5, 7},
        {"12.5 dB", 7, kBoundaryWordStart, Around::kAt, 5, 7},
        {"12.5 dB", 4, kBoundaryWordEnd, Around::kAt, 4, 7},
        {"12.5 dB", 2, kBoundaryWordEnd, Around::kAt, 0, 4},
        {"  Gain", 0, kBoundaryWordStart, Around::kAt, 0, 2},
        {pSentences, 3, kBoundarySentenceStart, Around::kAt, 0, 10},
        {pSentences, 12, kBoundarySentenceStart, Around::kAt, 10, 18},
        {pSentences, 12, kBoundarySentenceStart, Around::kBefore, 0, 10},
        {pSentences, 3, kBoundarySentenceEnd, Around::kAt, 0, 9},
        {pSentences, 12, kBoundarySentenceEnd, Around::kAt, 9, 18},
        {"one\ntwo", 5, kBoundaryLineStart, Around::kAt, 4, 7},
        {"one\ntwo", 1, kBoundaryLineStart, Around::kAt, 0, 4},
        {"one\ntwo", 1, kBoundaryLineStart, Around::kAfter, 4, 7},
        {"one\ntwo", 5, kBoundaryLineEnd, Around::kAt, 3, 7},
        {"Curve Shape", 11, kBoundaryLineStart, Around::kAt, 0, 11},
        // Nothing to read, and offsets a peer may send.
        {"", 0, kBoundaryLineStart, Around::kAt, 0, 0},
        {"", 0, kBoundaryChar, Around::kBefore, 0, 0},
        {"Gain", -1, kBoundaryWordStart, Around::kAt, 0, 0},
        {"Gain", 5, kBoundaryLineStart, Around::kAt, 4, 4},
        {"Gain", INT_MAX, kBoundaryChar, Around::kAfter, 4, 4},
        {"Gain", INT_MIN, kBoundaryChar, Around::kBefore, 0, 0},
    };
    for (const AroundCase& c : kCases) {
        // No row expects -9, so a call that returns true without filling in the range fails the
        // checks below.
        TextRange range{-9, -9};
        ASSERT_TRUE(TextAround(c.pText, c.iOffset, c.uBoundary, c.around, range));
        EXPECT_EQ(range.iStart, c.iStart) << c.pText << " @" << c.iOffset << " type " << c.uBoundary;
        EXPECT_EQ(range.iEnd, c.iEnd) << c.pText << " @" << c.iOffset << " type " << c.uBoundary;
    }
    // An unknown boundary type makes the call return false, unlike a bad offset, which succeeds
    // with an empty range.
    TextRange range;
    EXPECT_FALSE(TextAround("Gain", 0, 7, Around::kAt, range));
    EXPECT_FALSE(TextAround("Gain", 0, UINT32_MAX, Around::kAt, range));
}

// One call of StringAt and its expected range; there is no before or after here, only the piece at
// the offset.
struct StringCase {
    const char* pText;
    int32_t iOffset;
    uint32_t uGranularity;
    int32_t iStart;
    int32_t iEnd;
};

// The piece at an offset: between two words or sentences, the one before;
// at the end, the last one (where a caret after typing stands).
TEST(AtSpiTextTest, TheStringAtAnOffsetIsThePieceThatHoldsItOrTheOneBefore)
{
    // Pieces leave out what separates them: the space at 4 in "12.5 dB" gives the word 0..4, and
    // the first line of "one\ntwo" is 0..3, where TextAround's line start gives 0..4. With no word
    // before the offset, as at 1 in "  Gain", the range is empty at the offset itself.
    const StringCase kCases[] = {
        {"12.5 dB", 2, kGranularityChar, 2, 3},
        {"12.5 dB", 7, kGranularityChar, 7, 7},
        {"12.5 dB", 2, kGranularityWord, 0, 4},
        {"12.5 dB", 4, kGranularityWord, 0, 4},
        {"12.5 dB", 7, kGranularityWord, 5, 7},
        {"  Gain", 1, kGranularityWord, 1, 1},
        {"x \xC3\xA9t\xC3\xA9 y", 3, kGranularityWord, 2, 5},
        {"Hi there. Next one", 4, kGranularitySentence, 0, 9},
        {"Hi there. Next one", 9, kGranularitySentence, 0, 9},
        {"Hi there. Next one", 16, kGranularitySentence, 10, 18},
        {"one\ntwo", 1, kGranularityLine, 0, 3},
        {"one\ntwo", 7, kGranularityLine, 4, 7},
        {"one\ntwo", 5, kGranularityParagraph, 4, 7},
        {"", 0, kGranularityLine, 0, 0},
        {"Gain", -3, kGranularityWord, 0, 0},
        {"Gain", 99, kGranularityLine, 4, 4},
    };
    for (const StringCase& c : kCases) {
        TextRange range{-9, -9};
        ASSERT_TRUE(StringAt(c.pText, c.iOffset, c.uGranularity, range));
        EXPECT_EQ(range.iStart, c.iStart) << c.pText << " @" << c.iOffset << " granularity " << c.uGranularity;
        EXPECT_EQ(range.iEnd, c.iEnd) << c.pText << " @" << c.iOffset << " granularity " << c.uGranularity;
    }
    TextRange range;
    EXPECT_FALSE(StringAt("Gain", 0, 5, range));
}

// A text that tells no columns shares the object's rectangle; every box
// lies inside it, whatever offsets come, and a point finds the character
// drawn there.
TEST(AtSpiTextTest, CharacterBoxesShareTheRectangle)
{
    UI::Native::ViewRect rect;
    rect.x = 100;
    rect.y = 50;
    rect.width = 40;
    rect.height = 12;
    // Four characters share a width of 40, so the edges are 100, 110, 120, 130 and 140. Offsets
    // are held to 0..4 and a reversed pair is put in order: 3..1 gives the same box as 1..3, at
    // 110 and 20 wide.
    const struct {
        int32_t iStart, iEnd;
        int32_t x, width;
    } kBoxes[] = {
        {0, 1, 100, 10}, {3, 4, 130, 10}, {0, 4, 100, 40}, {1, 3, 110, 20}, {4, 5, 140, 0},
        {3, 1, 110, 20}, {-5, 2, 100, 20}, {2, INT_MAX, 120, 20}, {INT_MIN, INT_MAX, 100, 40},
    };
    for (const auto& c : kBoxes) {
        const UI::Native::ViewRect box = RangeBox(rect, EvenColumns(rect, 4), c.iStart, c.iEnd);
        EXPECT_EQ(box.x, c.x) << c.iStart << ".." << c.iEnd;
        EXPECT_EQ(box.width, c.width) << c.iStart << ".." << c.iEnd;
        EXPECT_EQ(box.y, 50);
        EXPECT_EQ(box.height, 12);
    }
    // With no characters the box shrinks to zero width at the rectangle's left edge.
    const UI::Native::ViewRect empty = RangeBox(rect, EvenColumns(rect, 0), 0, 1);
    EXPECT_EQ(empty.x, 100);
    EXPECT_EQ(empty.width, 0);

    // The left and top edges belong to the rectangle, the right and bottom ones do not: x 139 is
    // character 3 and 140 is none, y 61 hits and 62 misses.
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 4), 100, 50), 0);
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 4), 125, 61), 2);
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 4), 139, 55), 3);
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 4), 140, 55), -1);
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 4), 99, 55), -1);
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 4), 120, 62), -1);
    // The cast comes before the multiplication, which would overflow in 32 bits. The point must
    // miss rather than wrap round to some character.
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 4), int64_t(INT_MAX) * 2, 55), -1);
    EXPECT_EQ(OffsetAtPoint(rect, EvenColumns(rect, 0), 120, 55), -1);
}

// Drawn columns: boxes as wide as their characters, a character scrolled
// out boxed outside the object, and no character beside the text nor
// outside the object, though a box reaches there.
TEST(AtSpiTextTest, CharacterBoxesLieWhereTheCharactersAreDrawn)
{
    UI::Native::ViewRect rect;
    rect.x = 100;
    rect.y = 50;
    rect.width = 40;
    rect.height = 12;
    // Six edges describe five characters: character i runs from edge i to edge i + 1, so character
    // 2 is at 104 and 11 wide. The text starts left of the rectangle (100..140) and ends right of
    // it, and the boxes are not cut to fit.
    const UI::AtSpi::Columns vScrolled = {90, 96, 104, 115, 121, 150};
    const struct {
        int32_t iStart, iEnd;
        int32_t x, width;
    } kBoxes[] = {
        {0, 1, 90, 6}, {2, 3, 104, 11}, {4, 5, 121, 29}, {1, 4, 96, 25}, {5, 6, 150, 0}, {-1, INT_MAX, 90, 60},
    };
    for (const auto& c : kBoxes) {
        const UI::Native::ViewRect box = RangeBox(rect, vScrolled, c.iStart, c.iEnd);
        EXPECT_EQ(box.x, c.x) << c.iStart << ".." << c.iEnd;
        EXPECT_EQ(box.width, c.width) << c.iStart << ".." << c.iEnd;
        EXPECT_EQ(box.y, 50);
        EXPECT_EQ(box.height, 12);
    }
    const UI::AtSpi::Columns vCentred = {112, 118, 124, 130};
    // A hit needs the point to be inside both the rectangle and a character. In vScrolled, x 93
    // lies in character 0 (90..96) but left of the rectangle, so it gives -1; an edge such as 104
    // belongs to the character on its right. In vCentred, 111 is in the rectangle but before the
    // text.
    const struct {
        const UI::AtSpi::Columns* pColumns;
        int64_t x;
        int32_t iOffset;
    } kPoints[] = {
        {&vScrolled, 93, -1}, {&vScrolled, 100, 1}, {&vScrolled, 103, 1}, {&vScrolled, 104, 2},
        {&vScrolled, 120, 3}, {&vScrolled, 139, 4}, {&vScrolled, 140, -1}, {&vCentred, 100, -1},
        {&vCentred, 111, -1}, {&vCentred, 112, 0},  {&vCentred, 129, 2},   {&vCentred, 130, -1},
    };
    for (const auto& c : kPoints)
        EXPECT_EQ(OffsetAtPoint(rect, *c.pColumns, c.x, 55), c.iOffset) << c.x;
}

// What a keystroke did to the text, as went and came.
TEST(AtSpiTextTest, TheDifferenceOfTwoTextsIsWhatWentAndWhatCame)
{
    // The common start is matched first, so "aa" to "aaa" is an insertion at 2, not at 0, and
    // equal texts give their length with nothing deleted or inserted. Characters are compared
    // whole: "\xC3\xA9" and "\xC3\xA8" share their first byte, yet the entire character is
    // replaced at 0.
    const struct {
        const char* pOld;
        const char* pNew;
        int32_t iStart;
        const char* pDeleted;
        const char* pInserted;
    } kCases[] = {
        {"0.0", "3", 0, "0.0", "3"},       {"3", "35", 1, "", "5"},          {"35", "3", 1, "5", ""},
        {"abc", "abc", 3, "", ""},         {"", "x", 0, "", "x"},            {"aXa", "aa", 1, "X", ""},
        {"aa", "aaa", 2, "", "a"},         {"\xC3\xA9x", "\xC3\xA9", 1, "x", ""},
        {"\xC3\xA9", "\xC3\xA8", 0, "\xC3\xA9", "\xC3\xA8"},
    };
    for (const auto& c : kCases) {
        const TextEdit edit = Difference(c.pOld, c.pNew);
        EXPECT_EQ(edit.iStart, c.iStart) << c.pOld << " -> " << c.pNew;
        EXPECT_EQ(edit.sDeleted, c.pDeleted) << c.pOld << " -> " << c.pNew;
        EXPECT_EQ(edit.sInserted, c.pInserted) << c.pOld << " -> " << c.pNew;
    }
}

} // namespace
