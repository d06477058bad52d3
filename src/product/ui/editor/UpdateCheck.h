#pragma once

#include "base/String.h"

#include <cstdint>

// Whether the separate updater application is due to check for updates,
// from its own preferences, and starting it. No state. UI thread.
namespace UI {
namespace UpdateCheck {

// "com.Halvorn.Updater"
String GetDomain();
// True when the chosen interval has passed (strictly) since the updater's
// last check; never for "Never" or an unknown interval.
bool IsDue();
// The same at a given calendar time, seconds since 1970.
bool IsDue(int64_t nowSeconds);
// Whether an updater was started. No updater application exists on this
// platform: nothing is started from any path, and the answer is false.
bool LaunchUpdater(bool bSilent);

} // namespace UpdateCheck
} // namespace UI
