#pragma once

#include <string>

// Facts about the running system and process.
namespace Platform {
namespace SystemInfo {

// [any] The kernel release's first three numbers ("6.1.0-18-amd64" gives
// 6, 1, 0; a missing number reads as 0). False, with the outputs untouched,
// when uname fails or the release does not begin with a number.
bool GetKernelVersion(int& iMajor, int& iMinor, int& iPatch);

// [any] The reading of a kernel release text that GetKernelVersion uses.
bool ParseKernelRelease(const char* pRelease, int& iMajor, int& iMinor, int& iPatch);

// [any] The number of processors online; at least 1.
unsigned GetProcessorCount();

// [any] The process's short name (its program file name without the
// folder); empty when unknown.
std::string GetProcessName();

// [any] The process id.
int GetProcessId();

// [any] Whether a graphical login session is at hand: DISPLAY or
// WAYLAND_DISPLAY is set and not empty.
bool HasLoginSession();

} // namespace SystemInfo
} // namespace Platform
