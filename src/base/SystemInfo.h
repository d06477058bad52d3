#pragma once

#include "base/String.h"

#include <cstdint>

namespace Util {

// Facts about the system and the host process. Every query may be called
// from any thread and answers a neutral value (0, false, the null String, or
// untouched outputs) instead of failing.
class System {
public:
    System() = delete;

    // [any] 1 to 6 for OS X 10.3 to 10.8, 0 for any other system: always 0 here.
    static int GetOSVersionCode();
    // [any] The kernel's version numbers; false with the outputs untouched
    // when they cannot be read.
    static bool GetOSVersion(int32_t& iMajor, int32_t& iMinor, int32_t& iThird);
    // [any] "Linux %1.%2.%3" with the kernel's version numbers; null when they
    // cannot be read.
    static String GetOSVersionString();

    // [any] At least 1.
    static unsigned GetProcessorCount();
    // [any] Always true: every processor this runs on has a vector unit.
    static bool HasVectorUnit();
    // [any] The process's short name; null when unknown.
    static String GetProcessName();
    // [any] The host application's name: its process name.
    static String GetHostName();
    // [any] The host application's version: the null String, since a Linux
    // host carries none that a plug-in could read.
    static String GetHostVersion();
    // [any]
    static int GetProcessId();
    // [any] Whether a graphical session exists; callers show no message box
    // without one.
    static bool HasLoginSession();

    // [any] No performance counters here: stores 0 and returns false.
    static bool QueryCounter(int iCounter, uint64_t& uOut);
    // [any] One process-wide word, initially 0, read and written without a lock.
    static void SetCounterMask(uint64_t uMask);
    static uint64_t GetCounterMask();

    // [any] "en" 0, "ja" 1, "de" 2, "fr" 3, "it" 4, "es" 5, "ko" 6, compared
    // whole after lowering ASCII letters; anything else 7.
    static int GetLanguageIndex(const String& code);
};

} // namespace Util
