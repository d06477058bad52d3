#include "base/PoolAllocator.h"
#include "base/ZeroPageBuffer.h"

#include "support/ResidentPages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <vector>

TEST(ZeroPageStorage, BlocksAreZeroAlignedAndWritableAtEverySize)
{
    for (size_t uBytes : {size_t(1), size_t(63), size_t(65), size_t(64 * 1024 - 1), size_t(64 * 1024), size_t(1) << 20}) {
        SCOPED_TRACE(uBytes);
        auto* p = static_cast<uint8_t*>(ZeroPageStorage::Allocate(uBytes));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % ZeroPageStorage::kAlignment, 0u);
        size_t uNonZero = 0;
        for (size_t i = 0; i < uBytes; ++i)
            uNonZero += p[i] != 0;
        EXPECT_EQ(uNonZero, 0u);
        p[0] = 1;
        p[uBytes - 1] = 2;
        ZeroPageStorage::Free(p, uBytes);
    }
    EXPECT_EQ(ZeroPageStorage::Allocate(0), nullptr);
}

// The point of the storage: a large block costs resident memory only where
// it is written, also inside the scratch pools built on it.
TEST(ZeroPageStorage, LargeBlocksBecomeResidentOnlyWhereWritten)
{
    const size_t uBytes = size_t(1) << 20;
    const size_t uPage = size_t(sysconf(_SC_PAGESIZE));
    ZeroPageBuffer<uint8_t> buffer(uBytes);
    EXPECT_EQ(ResidentPages(buffer.data(), uBytes), 0u);
    buffer[3 * uPage + 5] = 1;
    EXPECT_EQ(ResidentPages(buffer.data(), uBytes), 1u);
    ZeroPageBuffer<uint8_t> copy(buffer);
    EXPECT_EQ(copy[3 * uPage + 5], 1);
    EXPECT_EQ(copy[3 * uPage + 6], 0);

    // Asked for, a small block is kept off the heap the same way, also in a copy.
    ZeroPageBuffer<uint8_t> small(4 * uPage, OwnPages());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small.data()) % uPage, 0u);
    EXPECT_EQ(ResidentPages(small.data(), 4 * uPage), 0u);
    small[uPage] = 1;
    EXPECT_EQ(ResidentPages(small.data(), 4 * uPage), 1u);
    ZeroPageBuffer<uint8_t> smallCopy(small);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(smallCopy.data()) % uPage, 0u);
    EXPECT_EQ(smallCopy[uPage], 1);

    Util::PoolAllocator pool(String("Test"), uint32_t(uBytes));
    auto* pSlice = static_cast<uint8_t*>(pool.Allocate(uint32_t(uPage)));
    EXPECT_EQ(ResidentPages(pSlice, uBytes), 0u);
    pSlice[0] = 1;
    EXPECT_EQ(ResidentPages(pSlice, uBytes), 1u);
}
