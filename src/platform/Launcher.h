#pragma once

#include <string>

// Hands URLs and paths to the desktop's default applications. Programs are
// started with posix_spawnp and an argument vector, never through a shell, so
// no text given here can become a command. A started child inherits only
// standard input, output and error, and is reaped by a background thread so
// that the caller never waits for it.
namespace Platform {
namespace Launcher {

// [any] Opens a URL with its default application ("xdg-open"). A "file:" URL
// with a query or a fragment, which xdg-open would drop, goes to the default
// web browser instead, as one argument. Returns whether a program could be
// started; what the program then does is not reported. Empty texts and texts
// beginning with "-" (which a program would read as an option) are refused.
bool OpenURL(const std::string& sURL);

// [any] Shows a file or folder in the file manager: a folder is opened
// itself, a file by opening the folder that holds it. The path must be
// absolute. Returns whether the file manager could be started.
bool RevealPath(const std::string& sPath);

// [any] Test hook: replaces the program that opens URLs and the program that
// stands for the default browser (an empty text restores the system's
// choice). Lets tests start a recording script instead of a real browser.
void SetProgramsForTesting(const std::string& sOpener, const std::string& sBrowser);

// [any] Waits until every child started so far has been reaped, for at most
// the given time; returns whether none is left. For tests and orderly exit.
bool WaitForChildren(unsigned uTimeoutMs);

} // namespace Launcher
} // namespace Platform
