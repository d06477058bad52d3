#pragma once

#include <string>

// Keeping a file that could not be used, rather than writing over it.
namespace Platform {

// [any] Renames the file to PATH.corrupt, or to the first of PATH.corrupt.1
// to PATH.corrupt.99 not yet taken, so that what it holds can still be
// rescued by hand; an earlier one set aside is never replaced. Through a
// symbolic link the file it names is set aside beside itself, and the link
// stays. Returns whether it was moved.
bool SetAside(const std::string& path);

} // namespace Platform
