#pragma once

#include <string>

// Where a file reached through symbolic links really lies, so that it can be
// replaced or set aside there and the links stay.
namespace Platform {

// [any] The path itself when it is not a symbolic link; otherwise the name
// the last link of the chain gives (a relative one taken from that link's
// folder), whether or not a file is there yet. A name of one of this
// process's descriptors ends the chain: its link text ("pipe:[12]") names
// no file. Empty, with errno set, when a link cannot be read or the chain
// does not end.
std::string FollowLinks(const std::string& path);

// [any] The descriptor of this process that the name stands for:
// /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N,
// /proc/thread-self/fd/N and /proc/PID/fd/N with this process's PID; -1
// for any other name. Whether it is open is not asked.
int DescriptorNamed(const std::string& path);

} // namespace Platform
