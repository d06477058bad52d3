#pragma once

#include <string>
#include <vector>

namespace Platform {

// [any] The user's preferred languages, most wanted first, from the
// environment as gettext reads it: LANGUAGE split at ':', else the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty. Each entry is cut
// at its first '_', '.' or '@' ("fr_CA.UTF-8" gives "fr"); empty entries are
// dropped. Empty when nothing is set.
std::vector<std::string> GetPreferredLanguages();

} // namespace Platform
