/*
 * Checks the Util::System queries against fixed tables, the platform layer and the name of the
 * test program, and checks that Util::ErrorContext keeps its first failure. Some of the system
 * values belong to the whole process, so the test that changes one puts it back before it ends.
 */
#include "base/ErrorContext.h"
#include "base/SystemInfo.h"

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(SystemInfo, LanguageIndex)
{
    // Codes match as a whole and without regard to case: "JA" gives 1 like "ja", while "ja_JP"
    // gives 7, the index that the unmatched codes here share.
    const struct {
        const char* pCode;
        int iIndex;
    } aCases[] = {{"en", 0}, {"ja", 1}, {"JA", 1}, {"De", 2}, {"fr", 3}, {"it", 4}, {"es", 5}, {"ko", 6},
                  {"ja_JP", 7}, {"en-US", 7}, {"", 7}, {"e", 7}, {"zh", 7}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pCode);
        EXPECT_EQ(Util::System::GetLanguageIndex(c.pCode), c.iIndex);
    }
    EXPECT_EQ(Util::System::GetLanguageIndex(String()), 7);
}

TEST(SystemInfo, OSVersionComesFromTheKernel)
{
    int iMajor = 0, iMinor = 0, iPatch = 0;
    ASSERT_TRUE(Platform::SystemInfo::GetKernelVersion(iMajor, iMinor, iPatch));
    int32_t aVersion[3] = {-1, -1, -1};
    ASSERT_TRUE(Util::System::GetOSVersion(aVersion[0], aVersion[1], aVersion[2]));
    EXPECT_EQ(aVersion[0], iMajor);
    EXPECT_EQ(aVersion[1], iMinor);
    EXPECT_EQ(aVersion[2], iPatch);
    EXPECT_EQ(Util::System::GetOSVersionString(), String("Linux %1.%2.%3").Arg(iMajor).Arg(iMinor).Arg(iPatch));
    EXPECT_EQ(Util::System::GetOSVersionCode(), 0);
}

TEST(SystemInfo, ProcessFacts)
{
    // Both names are that of the running executable, so renaming the test binary breaks these two
    // lines.
    EXPECT_EQ(Util::System::GetProcessName(), "base_tests");
    EXPECT_EQ(Util::System::GetHostName(), "base_tests");
    EXPECT_TRUE(Util::System::GetHostVersion().IsEmpty());
    EXPECT_EQ(Util::System::GetProcessorCount(), Platform::SystemInfo::GetProcessorCount());
    EXPECT_TRUE(Util::System::HasVectorUnit());
    // The 99 shows that a refused query still writes its output: the counter comes back as 0.
    uint64_t uCounter = 99;
    EXPECT_FALSE(Util::System::QueryCounter(3, uCounter));
    EXPECT_EQ(uCounter, 0u);
}

TEST(SystemInfo, CounterMaskIsProcessWide)
{
    EXPECT_EQ(Util::System::GetCounterMask(), 0u);
    // With a thread-local mask, a value set on another thread would not be seen here. The join
    // makes sure that the write comes first.
    std::thread([] { Util::System::SetCounterMask(~uint64_t(0)); }).join();
    EXPECT_EQ(Util::System::GetCounterMask(), ~uint64_t(0));
    Util::System::SetCounterMask(0);
}

TEST(ErrorContext, FirstFailureWins)
{
    Util::ErrorContext context("Creating clip");
    EXPECT_EQ(context.GetOperation(), "Creating clip");
    EXPECT_FALSE(context.HasFailed());
    EXPECT_TRUE(context.GetStep().IsEmpty());
    EXPECT_FALSE(context.GetCode().m_bValid);
    EXPECT_EQ(context.GetDetail(), 0);

    context.SetFailure("Opening temp file", -43, 7);
    // The second report is dropped as a whole: the code and detail stay at -43 and 7, not -36 and
    // 9.
    context.SetFailure("Writing header", -36, 9);
    EXPECT_TRUE(context.HasFailed());
    EXPECT_EQ(context.GetStep(), "Opening temp file");
    EXPECT_EQ(context.GetCode(), checked_value<int32_t>(-43));
    EXPECT_EQ(context.GetDetail(), 7);
}

} // namespace
