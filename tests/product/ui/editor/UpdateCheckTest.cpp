// When the updater is due: its interval against its last check, strictly,
// from its own preference domain.

#include "product/ui/editor/UpdateCheck.h"

#include "base/ConfigFile.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Writes one stored state per case into the updater's preference domain, then asks IsDue at a
// single fixed time, so no answer depends on the real clock. A second test pins the name of that
// domain.
constexpr int64_t kNow = 1800000000;

// A flag that is false leaves its key unwritten, so the number beside it goes unused.
struct Case {
    const char* pWhat;
    bool bInterval;
    uint32_t uInterval;
    bool bLastCheck;
    int64_t lastCheck;
    bool bDue;
};

TEST(UpdateCheckTest, DueOnlyOnceTheChosenIntervalHasPassed)
{
    const Case kCases[] = {
        {"no interval stored", false, 0, true, kNow - 10000000, false},
        {"never", true, 0, true, kNow - 10000000, false},
        {"daily, exactly a day ago", true, 1, true, kNow - 86400, false},
        {"daily, a day and a second ago", true, 1, true, kNow - 86401, true},
        {"weekly, six days ago", true, 2, true, kNow - 6 * 86400, false},
        {"weekly, eight days ago", true, 2, true, kNow - 8 * 86400, true},
        {"weekly, never checked", true, 2, false, 0, true},
        {"monthly, 30 days ago", true, 3, true, kNow - 30 * 86400, false},
        {"monthly, 32 days ago", true, 3, true, kNow - 32 * 86400, true},
        {"unknown interval", true, 4, false, 0, false},
        {"daily, last check in the future", true, 1, true, kNow + 86400 * 3, false},
    };
    for (const Case& c : kCases) {
        // Made anew for each case, because a case that writes no interval or no last check relies
        // on finding the key absent.
        TemporaryPreferences preferences("update-check");
        {
            Util::ConfigFile store(UI::UpdateCheck::GetDomain());
            if (c.bInterval)
                store.SetUInt("UpdateInterval", c.uInterval);
            // The time is stored as 32 bits. The largest value here, kNow plus three days, is
            // 1800259200 and still fits below 2147483647.
            if (c.bLastCheck)
                store.SetInt("LastUpdateCheckTime", static_cast<int32_t>(static_cast<uint32_t>(c.lastCheck)));
            store.Synchronize();
        }
        EXPECT_EQ(UI::UpdateCheck::IsDue(kNow), c.bDue) << c.pWhat;
    }
}

TEST(UpdateCheckTest, TheDomainIsTheUpdatersOwn)
{
    EXPECT_EQ(UI::UpdateCheck::GetDomain(), String("com.Halvorn.Updater"));
}

} // namespace
