/*
 * Builds the expected ID of a font description by hand and compares it with ComputeID, then pins
 * where AlignTextRect puts a box of text. The fields are turned into bytes in a fixed order,
 * hashed by a separate CRC routine and shifted into the upper half of a 32-bit value. The tests
 * therefore fix the order, the width and the byte order of what ComputeID hashes, and a change to
 * any of these shows up as a different ID.
 */
#include "ui/graphics/FontDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using UI::AlignTextRect;
using UI::FontDescription;
using UI::Point;
using UI::Rect;

// CRC-16/ARC bit by bit, independent of the library's table.
uint16_t Crc16Bitwise(const std::vector<unsigned char>& bytes)
{
    // The register starts at 0, so an empty input hashes to 0. 0xA001 is the polynomial 0x8005
    // with its bits reversed, which is why each byte enters at the low end and bits leave to the
    // right.
    uint16_t crc = 0;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void PushU32(std::vector<unsigned char>& bytes, uint32_t u)
{
    // Low byte first whatever the host's order is: 2 is pushed as 02 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

TEST(FontDescription, IdIsTheCrcOfTheFieldsInTheUpperHalf)
{
    FontDescription d;
    d.m_fontFile = FilePath("/fonts/a.ttf");
    d.m_faceIndex = checked_value<int>(2);
    d.m_faceName = "Arial";
    d.m_fPointSize = 11.5f;
    d.m_uSystemRenderer = 0;
    d.m_uAntialias = 1;
    d.m_uSmoothing = 3;
    d.m_bBold = true;
    d.m_bUnderline = true;

    std::vector<unsigned char> bytes;
    // A string goes in as its bare characters, with no length before it and no terminator after
    // it.
    for (const char* p = "/fonts/a.ttf"; *p; ++p)
        bytes.push_back(static_cast<unsigned char>(*p));
    PushU32(bytes, 2);
    for (const char* p = "Arial"; *p; ++p)
        bytes.push_back(static_cast<unsigned char>(*p));
    // The size is hashed by its bit pattern as a float, not as a rounded number, so 11.5 and 11.0
    // give different bytes.
    uint32_t uSize;
    const float fSize = 11.5f;
    std::memcpy(&uSize, &fSize, 4);
    PushU32(bytes, uSize);
    PushU32(bytes, 0);
    PushU32(bytes, 1);
    PushU32(bytes, 3);
    // Each flag takes one byte, not four. The two ones are the bold and underline flags set above;
    // the zeros are the two flags left at their defaults.
    for (unsigned char flag : {0, 1, 0, 1})
        bytes.push_back(flag);
    EXPECT_EQ(d.ComputeID(), static_cast<uint32_t>(Crc16Bitwise(bytes)) << 16);

    // No file and no name take no bytes; an invalid index counts as -1.
    FontDescription plain;
    std::vector<unsigned char> plainBytes;
    PushU32(plainBytes, 0xFFFFFFFFu);
    const float fTwelve = 12.0f;
    std::memcpy(&uSize, &fTwelve, 4);
    PushU32(plainBytes, uSize);
    for (int i = 0; i < 3; ++i)
        PushU32(plainBytes, 0);
    for (int i = 0; i < 4; ++i)
        plainBytes.push_back(0);
    EXPECT_EQ(plain.ComputeID(), static_cast<uint32_t>(Crc16Bitwise(plainBytes)) << 16);
    // The CRC has 16 bits and is shifted up by 16, so the lower half stays zero.
    EXPECT_EQ(plain.ComputeID() & 0xFFFF, 0u);
}

TEST(FontDescription, CondensedAndFallbackTakeNoPartInTheId)
{
    FontDescription base;
    base.m_faceName = "Arial";
    const uint32_t uBase = base.ComputeID();
    // The bool tells whether the change must alter the ID. Setting the face index to 0 counts as a
    // change, because the unset index is hashed as -1.
    const std::vector<std::pair<bool, std::function<void(FontDescription&)>>> changes = {
        {false, [](FontDescription& d) { d.m_bCondensed = true; }},
        {false, [](FontDescription& d) { d.m_fallbackFaceName = "Tahoma"; }},
        {true, [](FontDescription& d) { d.m_fontFile = FilePath("/x.ttf"); }},
        {true, [](FontDescription& d) { d.m_faceIndex = checked_value<int>(0); }},
        {true, [](FontDescription& d) { d.m_faceName = "Arial Narrow"; }},
        {true, [](FontDescription& d) { d.m_fPointSize = 11.0f; }},
        {true, [](FontDescription& d) { d.m_uSystemRenderer = 1; }},
        {true, [](FontDescription& d) { d.m_uAntialias = 1; }},
        {true, [](FontDescription& d) { d.m_uSmoothing = 1; }},
        {true, [](FontDescription& d) { d.m_bAutohint = true; }},
        {true, [](FontDescription& d) { d.m_bBold = true; }},
        {true, [](FontDescription& d) { d.m_bItalic = true; }},
        {true, [](FontDescription& d) { d.m_bUnderline = true; }},
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // Every row starts from a fresh copy, so the changes don't add up. A 16-bit CRC can give
        // two descriptions the same ID, so the rows marked true hold for these particular values.
        FontDescription d = base;
        changes[i].second(d);
        EXPECT_EQ(d.ComputeID() != uBase, changes[i].first);
    }
}

TEST(FontDescription, AlignTextRectPlacesByTheRule)
{
    // Rect takes left, right, top, bottom, and its edges are inclusive: a width of 10 from 50 ends
    // at 59, and a width of 0 from 5 gives right 4.
    struct Case {
        int w, h, x, y, hAlign, vAlign;
        Rect align;
        Rect expected;
    };
    const Rect none;
    // Centring across rounds half the width up: 50 - 5 = 45 for width 10, but 50 - 6 = 44 for
    // width 11. Down the page it rounds half the height down: in a box of 20 rows with y = 5,
    // height 14 starts at 5 + 10 - 7 = 8 and height 13 at 5 + 10 - 6 = 9. With a box, the point is
    // an offset from the aligned position: 3 + 125 - 5 = 123. A horizontal value of 7 acts like 2.
    const Case cases[] = {
        {10, 14, 50, 7, 0, 0, none, Rect(50, 59, 7, 20)},
        {10, 14, 50, 0, 1, 0, none, Rect(45, 54, 0, 13)},
        {11, 14, 50, 0, 1, 0, none, Rect(44, 54, 0, 13)},
        {10, 14, 50, 0, 2, 0, none, Rect(40, 49, 0, 13)},
        {10, 14, 50, 0, 7, 0, none, Rect(40, 49, 0, 13)},
        {10, 14, 0, 5, 0, 1, Rect(0, 9, 0, 19), Rect(0, 9, 8, 21)},
        {10, 13, 0, 5, 0, 1, Rect(0, 9, 0, 19), Rect(0, 9, 9, 21)},
        {10, 14, 0, 20, 0, 1, none, Rect(0, 9, 13, 26)},
        {10, 14, 0, 20, 0, 2, none, Rect(0, 9, 6, 19)},
        {10, 14, 3, 0, 1, 0, Rect(100, 149, 0, 9), Rect(123, 132, 0, 13)},
        {11, 14, 0, 0, 1, 0, Rect(100, 149, 0, 9), Rect(119, 129, 0, 13)},
        {0, 14, 5, 0, 0, 0, none, Rect(5, 4, 0, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " align " << c.hAlign << "," << c.vAlign);
        const Rect r = AlignTextRect(c.w, c.h, Point(c.x, c.y), c.hAlign, c.vAlign, c.align);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

} // namespace
