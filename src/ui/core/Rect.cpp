#include "ui/core/Rect.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace UI {

namespace {

// Reads the pattern "[(%d,%d)-(%d,%d) %dx%d]" the way scanf would: a blank in
// the pattern matches any run of white space, each number may be preceded by
// white space and a sign. Unlike scanf it refuses numbers outside 32 bits.
// Returns how many numbers were read before the first mismatch.
int ScanRectText(const char* p, int32_t aValues[6])
{
    static const char kPattern[] = "[(#,#)-(#,#) #x#";
    int nRead = 0;
    for (const char* pPattern = kPattern; *pPattern != '\0'; ++pPattern) {
        if (*pPattern == ' ') {
            while (std::isspace(static_cast<unsigned char>(*p)))
                ++p;
        } else if (*pPattern == '#') {
            while (std::isspace(static_cast<unsigned char>(*p)))
                ++p;
            bool bNegative = false;
            if (*p == '+' || *p == '-')
                bNegative = *p++ == '-';
            if (!std::isdigit(static_cast<unsigned char>(*p)))
                return nRead;
            int64_t llValue = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                llValue = llValue * 10 + (*p++ - '0');
                if (llValue > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                    return nRead;
            }
            if (bNegative)
                llValue = -llValue;
            if (llValue > std::numeric_limits<int32_t>::max())
                return nRead;
            aValues[nRead++] = static_cast<int32_t>(llValue);
        } else if (*p == *pPattern) {
            ++p;
        } else {
            return nRead;
        }
    }
    return nRead;
}

} // namespace

Rect Rect::Intersect(const Rect& a, const Rect& b)
{
    Rect result(std::max(a.left, b.left), std::min(a.right, b.right), std::max(a.top, b.top),
                std::min(a.bottom, b.bottom));
    // Compared as right + 1 < left, so a left of INT32_MIN cannot overflow.
    if (static_cast<int64_t>(result.right) + 1 < result.left)
        result.right = result.left - 1;
    if (static_cast<int64_t>(result.bottom) + 1 < result.top)
        result.bottom = result.top - 1;
    return result;
}

Rect Rect::Union(const Rect& a, const Rect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return Rect(std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
                std::max(a.bottom, b.bottom));
}

String Rect::ToString(const Rect& rect)
{
    return String("[(%1,%2)-(%3,%4) %5x%6]")
        .Arg(rect.left)
        .Arg(rect.top)
        .Arg(rect.right)
        .Arg(rect.bottom)
        .Arg(rect.GetWidth())
        .Arg(rect.GetHeight());
}

Rect Rect::FromString(const String& text, bool* pbOk)
{
    if (pbOk)
        *pbOk = false;
    if (text.IsEmpty())
        return Rect();
    int32_t aValues[6];
    if (ScanRectText(text.CString(), aValues) < 6)
        return Rect();
    const int32_t iLeft = aValues[0], iTop = aValues[1], iRight = aValues[2], iBottom = aValues[3];
    const int64_t llWidth = aValues[4], llHeight = aValues[5];
    if (llWidth != int64_t(iRight) - iLeft + 1 || llHeight != int64_t(iBottom) - iTop + 1)
        return Rect();
    if (pbOk)
        *pbOk = true;
    return Rect(iLeft, iRight, iTop, iBottom);
}

Rect Rect::FromEditorRect(const EditorRect& editorRect)
{
    return Rect(editorRect.left, static_cast<int32_t>(editorRect.right) - 1, editorRect.top,
                static_cast<int32_t>(editorRect.bottom) - 1);
}

EditorRect Rect::ToEditorRect(const Rect& rect)
{
    auto low16 = [](uint32_t uValue) { return static_cast<int16_t>(static_cast<uint16_t>(uValue)); };
    EditorRect editorRect;
    editorRect.top = low16(static_cast<uint32_t>(rect.top));
    editorRect.left = low16(static_cast<uint32_t>(rect.left));
    editorRect.bottom = low16(static_cast<uint32_t>(rect.bottom) + 1u);
    editorRect.right = low16(static_cast<uint32_t>(rect.right) + 1u);
    return editorRect;
}

} // namespace UI
