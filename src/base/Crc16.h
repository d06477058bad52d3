#pragma once

#include <cstdint>

// CRC-16/ARC (reflected polynomial 0xA001, no final XOR): the hash the font
// cache keys its descriptions by. The table is built at compile time, so
// first uses on two threads at once are safe.
namespace Crc16 {

// The CRC of the data from initial value 0; 0 for null data or length 0.
uint16_t Compute(const void* pData, uint32_t uLength);

// Folds one byte (its low 8 bits) into the CRC.
void Update(uint16_t& uCrc, unsigned int uByte);

// Folds each byte in order into the CRC; length 0 leaves it unchanged.
void Update(uint16_t& uCrc, const void* pData, uint32_t uLength);

} // namespace Crc16
