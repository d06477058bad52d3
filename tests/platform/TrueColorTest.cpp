#include "platform/TrueColor.h"

#include <gtest/gtest.h>

// Channels of 8, 6 and 5 bits read as the same 8-bit levels at their ends
// and middles, wherever they sit in the pixel.
TEST(TrueColor, ChannelsOfEveryWidthSpanTheFullRange)
{
    struct Case {
        unsigned long m_uMask;
        unsigned long m_uPixel;
        uint32_t m_uExpected;
    };
    const Case cases[] = {
        {0xFF0000u, 0x123456u, 0x12u}, {0x00FF00u, 0x123456u, 0x34u}, {0x0000FFu, 0x1234FFu, 0xFFu},
        {0xF800u, 0xF800u, 255u},      {0xF800u, 0x07FFu, 0u},        {0xF800u, 0x8000u, 132u},
        {0x07E0u, 0x07E0u, 255u},      {0x07E0u, 0x0400u, 130u},      {0x001Fu, 0x0010u, 132u},
        {0u, 0xFFFFFFu, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::TrueColorChannel(c.m_uPixel, c.m_uMask), c.m_uExpected)
            << std::hex << "mask " << c.m_uMask << " pixel " << c.m_uPixel;
}
