/*
 * Finds stretches of a UTF-8 text, places its characters on the screen and works out the edit
 * between two texts, counting in characters, not bytes. TextAround and StringAt each build a
 * Reading, which splits the text and sorts its characters into kinds once. TextAround then picks
 * between neighbouring boundaries, while StringAt picks a run or scans for line breaks. RangeBox
 * and OffsetAtPoint need no text: they work on column edges such as EvenColumns makes. No state
 * outlives a call, so the whole text is read anew each time.
 */
#include "ui/atspi/AtSpiText.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace UI {
namespace AtSpi {

namespace {

// The text's characters, each its UTF-8 bytes, counted as CharacterCount
// counts them: every byte but a continuation byte starts one.
std::vector<std::string> Characters(const std::string& sText)
{
    std::vector<std::string> vChars;
    for (char c : sText) {
        // The top two bits are 10 only in a continuation byte, so C3 A9 makes one entry. A
        // continuation byte with no character before it is dropped.
        if ((uint8_t(c) & 0xC0) != 0x80)
            vChars.emplace_back(1, c);
        else if (!vChars.empty())
            vChars.back() += c;
    }
    return vChars;
}

// How the boundaries see a character. Any character beyond ASCII but the
// no-break space is taken as a letter.
enum class Kind { kSpace, kBreak, kLetter, kJoiner, kStop, kOther };

Kind KindOf(const std::string& sChar)
{
    if (sChar == "\xC2\xA0")
        return Kind::kSpace;
    // More than one byte means beyond ASCII, so a typographic apostrophe keeps a word whole, and
    // an ellipsis character ends no sentence.
    if (sChar.size() != 1)
        return Kind::kLetter;
    const char c = sChar[0];
    if (c == '\n')
        return Kind::kBreak;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
        return Kind::kSpace;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return Kind::kLetter;
    // Inside a word between letters or digits: "12.5", "1,000", "don't".
    if (c == '.' || c == ',' || c == '\'')
        return c == '.' ? Kind::kStop : Kind::kJoiner;
    if (c == '!' || c == '?')
        return Kind::kStop;
    return Kind::kOther;
}

class Reading {
public:
    explicit Reading(const std::string& sText) : m_vChars(Characters(sText)), m_iCount(int32_t(m_vChars.size()))
    {
        for (const std::string& sChar : m_vChars)
            m_vKinds.push_back(KindOf(sChar));
    }

    int32_t Count() const { return m_iCount; }

    // A line break counts as space too. The index is not checked here: callers keep it from 0 to
    // below the count.
    bool IsSpace(int32_t i) const { return m_vKinds[size_t(i)] == Kind::kSpace || IsBreak(i); }
    bool IsBreak(int32_t i) const { return m_vKinds[size_t(i)] == Kind::kBreak; }
    bool IsWord(int32_t i) const
    {
        const Kind kind = m_vKinds[size_t(i)];
        if (kind == Kind::kLetter)
            return true;
        // Of the stops only a full stop can be part of a word; "!" and "?" never are, even between
        // letters.
        if (kind != Kind::kJoiner && !(kind == Kind::kStop && m_vChars[size_t(i)] == "."))
            return false;
        // Both neighbours must be letters themselves, so the dot in "12.5" is in the word, but
        // neither dot in "a..b" is.
        return i > 0 && i + 1 < m_iCount && m_vKinds[size_t(i - 1)] == Kind::kLetter &&
               m_vKinds[size_t(i + 1)] == Kind::kLetter;
    }
    // A sentence ends after its stop, or before a line break.
    bool EndsSentence(int32_t p) const
    {
        // Here p is a position between characters: p - 1 is the one before it, p the one after.
        if (p <= 0 || p > m_iCount)
            return false;
        if (p < m_iCount && IsBreak(p) && !IsSpace(p - 1))
            return true;
        // In "Wait... no" only position 7 ends a sentence, as a dot follows the earlier ones. The
        // stop in "3.5" is part of a word and ends none.
        return m_vKinds[size_t(p - 1)] == Kind::kStop && !IsWord(p - 1) && (p == m_iCount || IsSpace(p));
    }

    // The boundaries of a type from 0 to the count; empty for an unknown one.
    std::vector<int32_t> Boundaries(uint32_t uBoundary) const
    {
        // The ends are bounds of every known type, and the set sorts and drops duplicates. "Hi
        // you" gives 0, 3, 6 by word starts and 0, 2, 6 by word ends; an empty text gives the
        // single bound 0.
        std::set<int32_t> bounds = {0, m_iCount};
        for (int32_t p = 0; p <= m_iCount; ++p) {
            switch (uBoundary) {
            case kBoundaryChar:
                bounds.insert(p);
                break;
            case kBoundaryWordStart:
                if (p < m_iCount && IsWord(p) && (p == 0 || !IsWord(p - 1)))
                    bounds.insert(p);
                break;
            case kBoundaryWordEnd:
                if (p > 0 && IsWord(p - 1) && (p == m_iCount || !IsWord(p)))
                    bounds.insert(p);
                break;
            case kBoundarySentenceStart:
                if (p < m_iCount && !IsSpace(p) && SentenceStartsAt(p))
                    bounds.insert(p);
                break;
            case kBoundarySentenceEnd:
                if (EndsSentence(p))
                    bounds.insert(p);
                break;
            case kBoundaryLineStart:
                if (p > 0 && IsBreak(p - 1))
                    bounds.insert(p);
                break;
            case kBoundaryLineEnd:
                if (p < m_iCount && IsBreak(p))
                    bounds.insert(p);
                break;
            default:
                // Position 0 is visited even in an empty text, so an unknown type is found out
                // there too.
                return {};
            }
        }
        return std::vector<int32_t>(bounds.begin(), bounds.end());
    }

    // The runs of a kind of stretch, in order.
    std::vector<TextRange> Words() const
    {
        std::vector<TextRange> vRuns;
        for (int32_t p = 0; p < m_iCount; ++p) {
            if (!IsWord(p))
                continue;
            TextRange run{p, p};
            while (run.iEnd < m_iCount && IsWord(run.iEnd))
                ++run.iEnd;
            vRuns.push_back(run);
            // The character at the run's end is no word character, so the loop's own step past it
            // misses nothing.
            p = run.iEnd;
        }
        return vRuns;
    }

    std::vector<TextRange> Sentences() const
    {
        std::vector<TextRange> vRuns;
        int32_t p = 0;
        while (p < m_iCount) {
            while (p < m_iCount && IsSpace(p))
                ++p;
            if (p == m_iCount)
                break;
            // Taking the first character at once makes each round advance.
            TextRange run{p, p + 1};
            while (run.iEnd < m_iCount && !EndsSentence(run.iEnd))
                ++run.iEnd;
            // Set before the trimming below, so the next round starts past the spaces cut off
            // here. "Hi. Yo" gives [0, 3) and [4, 6).
            p = run.iEnd;
            while (run.iEnd > run.iStart && IsSpace(run.iEnd - 1))
                --run.iEnd;
            vRuns.push_back(run);
        }
        return vRuns;
    }

private:
    // After the start or a sentence's end, and the spaces behind it.
    bool SentenceStartsAt(int32_t p) const
    {
        int32_t q = p;
        // Steps back over the spaces but stops at a sentence's end. In "Hi. Yo" position 4 goes
        // back to 3, an end, so a sentence starts at 4.
        while (q > 0 && IsSpace(q - 1) && !EndsSentence(q))
            --q;
        return q == 0 || EndsSentence(q) || (q > 0 && IsBreak(q - 1));
    }

    // Must stay declared before m_iCount, which the constructor initialises from its size.
    std::vector<std::string> m_vChars;
    std::vector<Kind> m_vKinds;
    int32_t m_iCount;
};

// The run that holds the offset, else the last one before it; an empty
// stretch at the offset when none does.
TextRange RunAt(const std::vector<TextRange>& vRuns, int32_t iOffset)
{
    // Relies on the runs being in order. With [0, 2) and [3, 6), offset 2 gives the first run; an
    // offset before the first run keeps this empty stretch.
    TextRange found{iOffset, iOffset};
    for (const TextRange& run : vRuns) {
        if (run.iStart > iOffset)
            break;
        found = run;
        if (iOffset < run.iEnd)
            break;
    }
    return found;
}

} // namespace

bool TextAround(const std::string& sText, int32_t iOffset, uint32_t uBoundary, Around around, TextRange& range)
{
    const Reading reading(sText);
    // Asked for before the offset is looked at, so an unknown type fails whatever the offset.
    const std::vector<int32_t> vBounds = reading.Boundaries(uBoundary);
    if (vBounds.empty())
        return false;
    const int32_t iCount = reading.Count();
    if (iOffset < 0 || iOffset > iCount) {
        const int32_t iAt = iOffset < 0 ? 0 : iCount;
        range = TextRange{iAt, iAt};
        return true;
    }
    // Stretch i lies between boundaries i and i + 1; the end of the text
    // belongs to the last one, but for characters: none is there.
    if (vBounds.size() < 2 || (uBoundary == kBoundaryChar && iOffset == iCount)) {
        // At the end of three characters, the one before is [2, 3), while the one at or after is
        // the empty [3, 3). An empty text gives [0, 0) for all three.
        const bool bBefore = around == Around::kBefore && iCount > 0;
        range = bBefore ? TextRange{iCount - 1, iCount} : TextRange{iCount, iCount};
        return true;
    }
    size_t i = 0;
    // Stopping at the last stretch keeps i + 1 a valid index. With bounds 0, 3, 6, offset 1 gives
    // stretch 0, and offsets 3 to 6 give stretch 1.
    while (i + 2 < vBounds.size() && vBounds[i + 1] <= iOffset)
        ++i;
    if (around == Around::kBefore)
        range = i > 0 ? TextRange{vBounds[i - 1], vBounds[i]} : TextRange{0, 0};
    else if (around == Around::kAfter)
        range = i + 2 < vBounds.size() ? TextRange{vBounds[i + 1], vBounds[i + 2]} : TextRange{iCount, iCount};
    else
        range = TextRange{vBounds[i], vBounds[i + 1]};
    return true;
}

bool StringAt(const std::string& sText, int32_t iOffset, uint32_t uGranularity, TextRange& range)
{
    // The granularities run from 0 to this one without a gap, so the default case below sees only
    // line and paragraph.
    if (uGranularity > kGranularityParagraph)
        return false;
    const Reading reading(sText);
    const int32_t iCount = reading.Count();
    if (iOffset < 0 || iOffset > iCount) {
        const int32_t iAt = iOffset < 0 ? 0 : iCount;
        range = TextRange{iAt, iAt};
        return true;
    }
    switch (uGranularity) {
    case kGranularityChar:
        range = iOffset < iCount ? TextRange{iOffset, iOffset + 1} : TextRange{iCount, iCount};
        break;
    case kGranularityWord:
        range = RunAt(reading.Words(), iOffset);
        break;
    case kGranularitySentence:
        range = RunAt(reading.Sentences(), iOffset);
        break;
    default: {
        // A line is a paragraph: the text breaks only where it says so.
        range = TextRange{iOffset, iOffset};
        // The break itself is left out, and an offset on it belongs to the line it closes: in
        // "ab\ncd" offset 2 gives [0, 2) and offset 3 gives [3, 5).
        while (range.iStart > 0 && !reading.IsBreak(range.iStart - 1))
            --range.iStart;
        while (range.iEnd < iCount && !reading.IsBreak(range.iEnd))
            ++range.iEnd;
        break;
    }
    }
    return true;
}

Columns EvenColumns(const Native::ViewRect& rect, int32_t iCount)
{
    iCount = std::max(iCount, 0);
    Columns vColumns;
    // One edge more than the characters. Multiplying before dividing, in 64 bits, spreads the
    // rounding and lands the last edge exactly on the right side: width 10 and three characters
    // give 0, 3, 6, 10 from x.
    for (int32_t i = 0; i <= iCount; ++i)
        vColumns.push_back(iCount > 0 ? int64_t(rect.x) + int64_t(rect.width) * i / iCount : int64_t(rect.x));
    return vColumns;
}

Native::ViewRect RangeBox(const Native::ViewRect& rect, const Columns& vColumns, int32_t iStart, int32_t iEnd)
{
    const int32_t iCount = vColumns.empty() ? 0 : int32_t(vColumns.size() - 1);
    iStart = std::max(0, std::min(iStart, iCount));
    iEnd = std::max(0, std::min(iEnd, iCount));
    // Ends given in reverse order make the same box, never a negative width.
    if (iEnd < iStart)
        std::swap(iStart, iEnd);
    Native::ViewRect box = rect;
    // Only x and width come from the columns, and they are not cut to the rectangle, so the box of
    // scrolled-out characters lies outside it.
    box.x = vColumns.empty() ? rect.x : int32_t(vColumns[size_t(iStart)]);
    box.width = vColumns.empty() ? 0 : int32_t(vColumns[size_t(iEnd)] - vColumns[size_t(iStart)]);
    return box;
}

int32_t OffsetAtPoint(const Native::ViewRect& rect, const Columns& vColumns, int64_t x, int64_t y)
{
    // The right and bottom edges are outside. The sums are made in 64 bits so that a rectangle
    // near the integer limit does not overflow.
    if (x < rect.x || y < rect.y || x >= int64_t(rect.x) + rect.width || y >= int64_t(rect.y) + rect.height)
        return -1;
    // With edges 0, 3, 6, 10, x = 3 gives character 1. A character of no width is never hit.
    for (size_t u = 0; u + 1 < vColumns.size(); ++u)
        if (x >= vColumns[u] && x < vColumns[u + 1])
            return int32_t(u);
    return -1;
}

TextEdit Difference(const std::string& sOld, const std::string& sNew)
{
    // Comparing whole characters keeps the edit from splitting one whose first bytes match.
    const std::vector<std::string> vOld = Characters(sOld), vNew = Characters(sNew);
    size_t uPrefix = 0;
    while (uPrefix < vOld.size() && uPrefix < vNew.size() && vOld[uPrefix] == vNew[uPrefix])
        ++uPrefix;
    size_t uSuffix = 0;
    // The suffix may not reach into the prefix, or repeated characters would count twice: "aa" to
    // "aaa" has prefix 2 and suffix 0, so one "a" is inserted at 2.
    while (uSuffix < vOld.size() - uPrefix && uSuffix < vNew.size() - uPrefix &&
           vOld[vOld.size() - 1 - uSuffix] == vNew[vNew.size() - 1 - uSuffix])
        ++uSuffix;
    TextEdit edit;
    edit.iStart = int32_t(uPrefix);
    for (size_t u = uPrefix; u < vOld.size() - uSuffix; ++u)
        edit.sDeleted += vOld[u];
    for (size_t u = uPrefix; u < vNew.size() - uSuffix; ++u)
        edit.sInserted += vNew[u];
    // Equal texts give two empty strings, with the start at the text's end.
    return edit;
}

} // namespace AtSpi
} // namespace UI
