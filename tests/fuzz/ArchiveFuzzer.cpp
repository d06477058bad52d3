// Feeds arbitrary bytes to the resource archive's directory reader and reads
// every resource the resulting index points to, so that any entry the reader
// lets through outside the archive shows up as an out-of-bounds read.
#include "base/ResourceManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    Util::ResourceManager::Index index;
    if (!Util::ResourceManager::BuildIndex(pData, uSize, index))
        return 0;
    unsigned uSum = 0;
    for (const auto& entry : index) {
        uint32_t uOffset = static_cast<uint32_t>(entry.second);
        uint32_t uLength = static_cast<uint32_t>(entry.second >> 32);
        for (uint32_t i = 0; i < uLength; ++i)
            uSum += pData[uOffset + i];
    }
    volatile unsigned uSink = uSum;
    (void)uSink;
    return 0;
}
