#pragma once

#include <string>

// Where a file reached through symbolic links really lies, so that it can be
// replaced or set aside there and the links stay.
namespace Platform {

// [any] The path itself when it is not a symbolic link; otherwise the name
// the last link of the chain gives (a relative one taken from that link's
// folder), whether or not a file is there yet. Empty, with errno set, when
// a link cannot be read or the chain does not end.
std::string FollowLinks(const std::string& path);

} // namespace Platform
