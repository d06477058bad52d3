/*
 * Runs the CRC through a 256-entry lookup table built by the compiler, one table step per byte.
 * Both block functions go through the single-byte Update, so data fed in pieces gives the same
 * result as one call.
 */
#include "base/Crc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i;
        // Index 128 takes seven plain shifts to bring its bit to position 0, and the eighth step
        // leaves just 0xA001.
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
        table[i] = static_cast<uint16_t>(r);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0xC0C1 && kTable[128] == 0xA001, "CRC-16/ARC table");

} // namespace

namespace Crc16 {

void Update(uint16_t& uCrc, unsigned int uByte)
{
    uCrc = static_cast<uint16_t>((uCrc >> 8) ^ kTable[(uCrc ^ uByte) & 0xFF]);
}

void Update(uint16_t& uCrc, const void* pData, uint32_t uLength)
{
    if (!pData)
        return;
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    for (uint32_t i = 0; i < uLength; ++i)
        Update(uCrc, p[i]);
}

uint16_t Compute(const void* pData, uint32_t uLength)
{
    uint16_t uCrc = 0;
    Update(uCrc, pData, uLength);
    return uCrc;
}

} // namespace Crc16
