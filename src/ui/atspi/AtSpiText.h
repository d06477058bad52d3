#pragma once

#include "platform/ui/Backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace UI {
namespace AtSpi {

// The Text interface's reading of a UTF-8 text: its stretches around an
// offset by the protocol's boundary types and granularities, the boxes of
// its characters, and what changed between two texts. Offsets count code
// points. Any offset or type a client sends is taken: one outside the text
// gives an empty stretch, an unknown type none.

struct TextRange {
    int32_t iStart = 0;
    int32_t iEnd = 0;
};

// The protocol's boundary types and granularities.
enum Boundary : uint32_t {
    kBoundaryChar = 0,
    kBoundaryWordStart = 1,
    kBoundaryWordEnd = 2,
    kBoundarySentenceStart = 3,
    kBoundarySentenceEnd = 4,
    kBoundaryLineStart = 5,
    kBoundaryLineEnd = 6,
};
enum Granularity : uint32_t {
    kGranularityChar = 0,
    kGranularityWord = 1,
    kGranularitySentence = 2,
    kGranularityLine = 3,
    kGranularityParagraph = 4,
};

enum class Around { kBefore, kAt, kAfter };

// The stretch between two boundaries of the type that holds the offset, or
// the one before or after it; false for an unknown type.
bool TextAround(const std::string& sText, int32_t iOffset, uint32_t uBoundary, Around around, TextRange& range);
// The character, word, sentence, line or paragraph at the offset (a word or
// sentence: the one before it when the offset lies between two); false for
// an unknown granularity.
bool StringAt(const std::string& sText, int32_t iOffset, uint32_t uGranularity, TextRange& range);

// Where the characters lie across an object: the left edge of each and the
// end of the text, in screen columns, one more than the characters; a
// character may lie outside the object (scrolled out of its view).
using Columns = std::vector<int64_t>;
// The characters sharing the rectangle's width evenly.
Columns EvenColumns(const Native::ViewRect& rect, int32_t iCount);
// The box of [iStart, iEnd), clamped to the text, as high as the rectangle;
// an empty stretch is a box of no width where it lies.
Native::ViewRect RangeBox(const Native::ViewRect& rect, const Columns& vColumns, int32_t iStart, int32_t iEnd);
// The character whose box holds the point; -1 outside the rectangle or
// beside the text.
int32_t OffsetAtPoint(const Native::ViewRect& rect, const Columns& vColumns, int64_t x, int64_t y);

// What turned one text into the other: the characters from iStart on that
// went, then those that came in their place.
struct TextEdit {
    int32_t iStart = 0;
    std::string sDeleted;
    std::string sInserted;
};
TextEdit Difference(const std::string& sOld, const std::string& sNew);

} // namespace AtSpi
} // namespace UI
