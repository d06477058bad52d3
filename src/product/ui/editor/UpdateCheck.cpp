/*
 * Decides from the updater's stored preferences whether a check is due: the chosen interval
 * selects a number of seconds, which the time since the last check must exceed.
 */
#include "product/ui/editor/UpdateCheck.h"

#include "base/ConfigFile.h"
#include "base/Time.h"

namespace UI {
namespace UpdateCheck {

String GetDomain()
{
    return String("com.%1.%2").Arg("Halvorn").Arg("Updater");
}

bool IsDue()
{
    return IsDue(Util::Time::Now());
}

bool IsDue(int64_t nowSeconds)
{
    Util::ConfigFile store(GetDomain());
    float fInterval = 0.0f;
    switch (store.GetUInt("UpdateInterval", 0)) {
    case 1:
        fInterval = 86400.0f;
        break;
    case 2:
        fInterval = 604800.0f;
        break;
    case 3:
        fInterval = 2678400.0f;
        break;
    default:
        return false;
    }
    const uint32_t uLastCheck = static_cast<uint32_t>(store.GetInt("LastUpdateCheckTime", 0));
    // Without a stored check time the default is 0, so the elapsed time is the whole span since
    // 1970 and exceeds even the longest interval.
    const float fElapsed = static_cast<float>(nowSeconds - static_cast<int64_t>(uLastCheck));
    return fElapsed > fInterval;
}

bool LaunchUpdater(bool bSilent)
{
    (void)bSilent;
    return false;
}

} // namespace UpdateCheck
} // namespace UI
