/*
 * Checks a CRC-16 that starts at 0, through known results and through the rule that the running
 * value alone carries the state, so data may be fed in pieces of any size.
 */
#include "base/Crc16.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc16, CheckValueOfDigitsInOneCallOrByteByByte)
{
    const char* pDigits = "123456789";
    EXPECT_EQ(Crc16::Compute(pDigits, 9), 0xBB3D);

    uint16_t uCrc = 0;
    for (int i = 0; i < 9; ++i)
        Crc16::Update(uCrc, static_cast<unsigned char>(pDigits[i]));
    EXPECT_EQ(uCrc, 0xBB3D);
}

TEST(Crc16, TableEntriesShowThroughSingleBytes)
{
    // From 0, folding byte i gives table entry i.
    EXPECT_EQ(Crc16::Compute("\x01", 1), 0xC0C1);
    EXPECT_EQ(Crc16::Compute("\x80", 1), 0xA001);
}

TEST(Crc16, NullOrEmptyDataIsZeroAndLeavesCrcUnchanged)
{
    // A null pointer gives 0 even with a length of 5.
    EXPECT_EQ(Crc16::Compute(nullptr, 5), 0);
    EXPECT_EQ(Crc16::Compute("abc", 0), 0);

    uint16_t uCrc = 0x1234;
    Crc16::Update(uCrc, "abc", 0);
    EXPECT_EQ(uCrc, 0x1234);
}

TEST(Crc16, OnlyLowByteOfArgumentCounts)
{
    uint16_t uA = 0x5555, uB = 0x5555;
    // 0x141 and 0x41 differ only above the low byte, so both must fold in the same byte.
    Crc16::Update(uA, 0x141u);
    Crc16::Update(uB, 0x41u);
    EXPECT_EQ(uA, uB);
}

TEST(Crc16, SplitUpdatesEqualOneCall)
{
    const char* pText = "font: Sans 12 bold";
    const uint32_t uLen = static_cast<uint32_t>(std::strlen(pText));
    uint16_t uCrc = 0;
    Crc16::Update(uCrc, pText, 5);
    Crc16::Update(uCrc, pText + 5, uLen - 5);
    EXPECT_EQ(uCrc, Crc16::Compute(pText, uLen));
}
